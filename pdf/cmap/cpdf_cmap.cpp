/*
 * Turns the bytes of a string into codes and the codes into CIDs, and loads the data behind this
 * for predefined CMaps. LoadPredefined derives the coding and code space from the name, then
 * Reload finds the codes in a built-in list or, failing that, in the data file. Publish comes
 * last, since CIDFromCharCode reads the result without a lock. Strings go through GetNextChar,
 * which splits them by code space, and each code then goes to CIDFromCharCode. A predefined CMap
 * that did not load still splits strings but maps each code to CID 0.
 */
#include "pdf/cmap/cpdf_cmap.h"

#include <algorithm>
#include <cstring>

#include "pdf/cmap/cpdf_cjkdatafile.h"
#include "pdf/cmap/cpdf_cmapmanager.h"
#include "pdf/cmap/pdf_cmapwords.h"
#include "pdf/font/cpdf_fontglobals.h"
#include "pdf/parser/cpdf_wordparser.h"

namespace {

// Record layouts of CMaps in the data file.
constexpr uint8_t kDenseRecord = 0;
constexpr uint8_t kRangeRecord = 2;

// The numbers in the rows are those of the PDF_CHARSET_, PDF_CODING_ and PDF_CODESPACE_ constants,
// so renumbering these means changing the table too.
struct PDF_CMapCoding {
  const char* base_name;
  int32_t charset;
  int32_t coding;
  int32_t codespace_kind;
  int32_t lead_range_count;
  // Both bounds are inclusive. An unused pair is zero-filled, so lead_range_count must be exact or
  // byte 0 would become a lead byte.
  uint8_t lead_ranges[2][2];
};

// The base names of the predefined CMaps with their collection, coding
// and code space; the first matching row wins.
const PDF_CMapCoding PDF_CMapCodingTable[] = {
    {"GB-EUC", 1, 1, 2, 1, {{0xA1, 0xFE}}},
    {"GBpc-EUC", 1, 1, 2, 1, {{0xA1, 0xFC}}},
    {"GBK-EUC", 1, 1, 2, 1, {{0x81, 0xFE}}},
    {"GBKp-EUC", 1, 1, 2, 1, {{0x81, 0xFE}}},
    {"GBK2K-EUC", 1, 1, 2, 1, {{0x81, 0xFE}}},
    {"GBK2K", 1, 1, 2, 1, {{0x81, 0xFE}}},
    {"UniGB-UCS2", 1, 5, 1, 0, {}},
    {"UniGB-UTF16", 1, 7, 1, 0, {}},
    {"B5pc", 2, 2, 2, 1, {{0xA1, 0xFC}}},
    {"HKscs-B5", 2, 2, 2, 1, {{0x88, 0xFE}}},
    {"ETen-B5", 2, 2, 2, 1, {{0xA1, 0xFE}}},
    {"ETenms-B5", 2, 2, 2, 1, {{0xA1, 0xFE}}},
    {"UniCNS-UCS2", 2, 5, 1, 0, {}},
    {"UniCNS-UTF16", 2, 7, 1, 0, {}},
    {"83pv-RKSJ", 3, 3, 2, 2, {{0x81, 0x9F}, {0xE0, 0xFC}}},
    {"90ms-RKSJ", 3, 3, 2, 2, {{0x81, 0x9F}, {0xE0, 0xFC}}},
    {"90msp-RKSJ", 3, 3, 2, 2, {{0x81, 0x9F}, {0xE0, 0xFC}}},
    {"90pv-RKSJ", 3, 3, 2, 2, {{0x81, 0x9F}, {0xE0, 0xFC}}},
    {"Add-RKSJ", 3, 3, 2, 2, {{0x81, 0x9F}, {0xE0, 0xFC}}},
    {"Ext-RKSJ", 3, 3, 2, 2, {{0x81, 0x9F}, {0xE0, 0xFC}}},
    {"EUC", 3, 3, 2, 2, {{0x8E, 0x8E}, {0xA1, 0xFE}}},
    {"H", 3, 3, 1, 0, {}},
    {"V", 3, 3, 1, 0, {}},
    {"UniJIS-UCS2", 3, 5, 1, 0, {}},
    {"UniJIS-UCS2-HW", 3, 5, 1, 0, {}},
    {"UniJIS-UTF16", 3, 7, 1, 0, {}},
    {"KSC-EUC", 4, 4, 2, 1, {{0xA1, 0xFE}}},
    {"KSCms-UHC", 4, 4, 2, 1, {{0x81, 0xFE}}},
    {"KSCms-UHC-HW", 4, 4, 2, 1, {{0x81, 0xFE}}},
    {"KSCpc-EUC", 4, 4, 2, 1, {{0xA1, 0xFD}}},
    {"UniKS-UCS2", 4, 5, 1, 0, {}},
    {"UniKS-UTF16", 4, 7, 1, 0, {}},
};

// The index plus one is the charset number, so the order is fixed: Japan1 at index 2 gives 3.
const char* const kCharsetNames[] = {"GB1", "CNS1", "Japan1", "Korea1", "UCS"};

// Bytes of a code by its value.
int32_t BytesOfCode(uint32_t code) {
  if (code < 0x100) return 1;
  if (code <= 0xFFFF) return 2;
  if (code < 0x1000000) return 3;
  return 4;
}

// Zeroed so that a code without a mapping gives CID 0. The caller owns the table and must check
// for null.
uint16_t* NewTable() {
  void* table = QZ_AllocEx(PDF_CMAP_TABLE_SIZE * sizeof(uint16_t), QZ_ALLOC_MAYFAIL);
  if (table) memset(table, 0, PDF_CMAP_TABLE_SIZE * sizeof(uint16_t));
  return static_cast<uint16_t*>(table);
}

// Codes of a record of the data file into a table.
void FillFromRecord(const CPDF_CJKDataRecord& record, uint16_t* table) {
  const uint32_t count = record.ReadU32(16);
  const uint32_t entries = record.ReadU32(20);
  // Count and offset are read from the record itself, so reads are held to the bytes it has; an
  // offset at or past the end leaves room for no entries.
  const uint32_t room = entries < record.GetSize() ? record.GetSize() - entries : 0;
  if (record.ReadU8(5) == kDenseRecord) {
    const uint32_t first = record.ReadU32(8);
    if (first >= PDF_CMAP_TABLE_SIZE) return;
    // With first 0xFFF0 and a count of 100, the table's end cuts n to 16.
    const uint32_t n = std::min({count, PDF_CMAP_TABLE_SIZE - first, room / 2});
    for (uint32_t i = 0; i < n; ++i) table[first + i] = record.ReadU16(entries + 2 * i);
    return;
  }
  // Each entry is three 16-bit numbers: first code, number of codes, first CID. The entry 0x20,
  // 95, 1 maps codes 0x20 to 0x7E to CIDs 1 to 95.
  const uint32_t n = std::min(count, room / 6);
  for (uint32_t j = 0; j < n; ++j) {
    const uint32_t first = record.ReadU16(entries + 6 * j);
    const uint32_t codes = record.ReadU16(entries + 6 * j + 2);
    const uint16_t cid = record.ReadU16(entries + 6 * j + 4);
    for (uint32_t i = 0; i < codes && first + i < PDF_CMAP_TABLE_SIZE; ++i) {
      table[first + i] = static_cast<uint16_t>(cid + i);
    }
  }
}

}  // namespace

int32_t PDF_CharsetFromOrdering(CQZ_String8View ordering) {
  for (int32_t i = 0; i < 5; ++i) {
    if (ordering == CQZ_String8View(kCharsetNames[i])) return i + 1;
  }
  return PDF_CHARSET_NONE;
}

void PDF_ReleaseCMap(CPDF_CMap* cmap) {
  // An empty name marks a CMap parsed from a stream, since LoadEmbedded does not set name_.
  if (cmap && cmap->GetName().IsEmpty()) delete cmap;
}

// Only the table is owned; embedded_ points into a built-in list and is not freed.
CPDF_CMap::~CPDF_CMap() { QZ_Free(table_.load()); }

bool CPDF_CMap::SetCodingFromName(CQZ_String8View base) {
  for (const PDF_CMapCoding& row : PDF_CMapCodingTable) {
    if (base != CQZ_String8View(row.base_name)) continue;
    charset_ = row.charset;
    coding_ = row.coding;
    codespace_kind_ = row.codespace_kind;
    // For 90ms-RKSJ this marks 0x81 to 0x9F and 0xE0 to 0xFC, so 0xB1 stays a code of one byte.
    for (int32_t r = 0; r < row.lead_range_count; ++r) {
      for (int32_t byte = row.lead_ranges[r][0]; byte <= row.lead_ranges[r][1]; ++byte) {
        lead_bytes_[byte] = 1;
      }
    }
    return true;
  }
  return false;
}

bool CPDF_CMap::LoadPredefined(CPDF_CMapManager* manager, CQZ_String8View name, bool prompt) {
  if (name.GetLength() > 0 && name.GetAt(0) == '/') {
    name = CQZ_String8View(name.GetPtr() + 1, name.GetLength() - 1);
  }
  name_ = CQZ_String8(name);
  if (name_.Equal("Identity-H") || name_.Equal("Identity-V")) {
    coding_ = PDF_CODING_IDENTITY;
    vertical_ = name_[9] == 'V';
    // Identity needs no data, so it counts as loaded with both pointers null; its code space stays
    // at the default of two bytes.
    Publish(nullptr, nullptr);
    return true;
  }
  const int32_t length = name_.GetLength();
  vertical_ = length > 0 && name_[length - 1] == 'V';
  // Drops the "-H" or "-V" ending: "90ms-RKSJ-H" becomes "90ms-RKSJ". The names "H" and "V" are
  // too short to cut and match their own rows.
  const CQZ_String8 base = length > 2 ? name_.Left(length - 2) : name_;
  if (!SetCodingFromName(base)) return false;
  // A UTF16 CMap is looked up as its UCS2 counterpart, so "UniGB-UTF16-H" is searched for as
  // "UniGB-UCS2-H" here and in later reloads.
  if (coding_ == PDF_CODING_UTF16) {
    coding_ = PDF_CODING_UCS2;
    name_.Replace("UTF16", "UCS2");
  }
  return Reload(manager, prompt);
}

bool CPDF_CMap::Reload(CPDF_CMapManager* manager, bool prompt) {
  if (IsLoaded()) return true;
  // The name matched no row of the coding table, so there is no charset to search and a retry
  // cannot help.
  if (coding_ == PDF_CODING_NONE) return false;
  int32_t count = 0;
  const CPDF_EmbeddedCMapEntry* list =
      manager->GetFontGlobals()->GetEmbeddedCMaps(charset_, &count);
  if (const CPDF_EmbeddedCMapEntry* entry = PDF_FindEmbeddedCMap(list, count, name_)) {
    Publish(nullptr, entry);
    return true;
  }
  CPDF_CJKDataFile* file = manager->GetDataFile(prompt);
  CPDF_CJKDataRecord record;
  if (!file || !file->ReadEntry(name_, &record)) return false;
  const uint8_t layout = record.ReadU8(5);
  // Must come before FillFromRecord, which reads any layout other than the dense one as ranges.
  if (layout != kDenseRecord && layout != kRangeRecord) return false;
  uint16_t* table = NewTable();
  if (!table) return false;
  FillFromRecord(record, table);
  Publish(table, nullptr);
  return true;
}

// Runs once per CMap, as a second table would replace the first without freeing it. The pointers
// are stored before loaded_, so a reader that sees loaded_ true also sees them.
void CPDF_CMap::Publish(uint16_t* table, const CPDF_EmbeddedCMapEntry* entry) {
  if (table) table_.store(table, std::memory_order_release);
  if (entry) embedded_.store(entry, std::memory_order_release);
  loaded_.store(true, std::memory_order_release);
}

uint16_t CPDF_CMap::CIDFromCharCode(uint32_t code) const {
  // Keeps the low 16 bits: code 0x12345 gives CID 0x2345.
  if (coding_ == PDF_CODING_IDENTITY) return static_cast<uint16_t>(code);
  if (const CPDF_EmbeddedCMapEntry* entry = embedded_.load(std::memory_order_acquire)) {
    return PDF_EmbeddedCMapLookup(entry, code);
  }
  const uint16_t* table = table_.load(std::memory_order_acquire);
  if (!table) return 0;
  // Only the parser of embedded CMaps fills extra_, so with a table from the data file a code
  // above 0xFFFF gives 0.
  return code < PDF_CMAP_TABLE_SIZE ? table[code] : ExtraCID(code);
}

uint16_t CPDF_CMap::ExtraCID(uint32_t code) const {
  const ExtraRange* begin = extra_.GetData();
  const ExtraRange* end = begin + extra_.GetSize();
  // Finds the first range starting above the code; the one before it is the only candidate, which
  // relies on extra_ being sorted.
  const ExtraRange* after =
      std::upper_bound(begin, end, code,
                       [](uint32_t value, const ExtraRange& range) { return value < range.first; });
  if (after == begin) return 0;
  const ExtraRange& range = after[-1];
  // For a range with first 0x20000, count 16 and CID 500, code 0x20005 gives 505, while 0x20010 is
  // 16 past the start and gives 0.
  if (code - range.first >= range.count) return 0;
  return static_cast<uint16_t>(range.cid + (code - range.first));
}

uint32_t CPDF_CMap::GetNextChar(const uint8_t* bytes, int32_t size, int32_t& offset) const {
  if (offset < 0 || offset >= size) {
    offset = size;
    return 0;
  }
  const uint32_t first = bytes[offset++];
  // At the end of the string this gives 0 and leaves offset alone, so a lone last byte 0x81
  // becomes code 0x8100.
  const auto next_byte = [&]() -> uint32_t { return offset < size ? bytes[offset++] : 0; };
  switch (codespace_kind_) {
    case PDF_CODESPACE_ONE_BYTE:
      return first;
    case PDF_CODESPACE_TWO_BYTES:
      return first << 8 | next_byte();
    case PDF_CODESPACE_LEAD_BYTES:
      return lead_bytes_[first] ? first << 8 | next_byte() : first;
  }
  // Code-space ranges: one more byte while a longer range still fits.
  uint8_t read[4] = {static_cast<uint8_t>(first)};
  uint32_t code = first;
  for (int32_t n = 1;; ++n) {
    bool longer = false;
    // The first range in declared order whose leading bytes fit decides. With <00> to <80> and
    // <8140> to <9FFC>, byte 0x81 fits only the second, so 0x40 is read too and the code is
    // 0x8140.
    for (int32_t r = 0; r < range_count_; ++r) {
      const CodespaceRange& range = ranges_[r];
      if (range.bytes < n) continue;
      bool inside = true;
      for (int32_t i = 0; i < n && inside; ++i) {
        inside = range.low[i] <= read[i] && read[i] <= range.high[i];
      }
      if (!inside) continue;
      if (range.bytes == n || n == 4) return code;
      longer = true;
      break;
    }
    // No range fits: the bytes read so far stay consumed and the code is 0, so 0x81 0x20 is
    // skipped as a pair in the example above.
    if (!longer) return 0;
    if (offset >= size) return code;
    read[n] = bytes[offset++];
    code = code << 8 | read[n];
  }
}

int32_t CPDF_CMap::CountChars(const uint8_t* bytes, int32_t size) const {
  if (size <= 0) return 0;
  switch (codespace_kind_) {
    case PDF_CODESPACE_ONE_BYTE:
      return size;
    case PDF_CODESPACE_TWO_BYTES:
      // Rounds up because GetNextChar completes an odd last byte with 0: five bytes are three
      // codes.
      return (size + 1) / 2;
  }
  int32_t count = 0;
  // Ends because each call moves offset by at least one byte.
  for (int32_t offset = 0; offset < size; ++count) GetNextChar(bytes, size, offset);
  return count;
}

int32_t CPDF_CMap::GetCharSize(uint32_t code) const {
  if (codespace_kind_ == PDF_CODESPACE_ONE_BYTE) return 1;
  if (codespace_kind_ == PDF_CODESPACE_TWO_BYTES) return 2;
  if (codespace_kind_ == PDF_CODESPACE_RANGES) {
    // The length of the shortest range holding the code: a code read from
    // a range of leading zero bytes keeps them.
    for (int32_t bytes = BytesOfCode(code); bytes <= 4; ++bytes) {
      if (InCodespace(code, bytes)) return bytes;
    }
  }
  return BytesOfCode(code);
}

bool CPDF_CMap::InCodespace(uint32_t code, int32_t bytes) const {
  // Refuses a code too large for that many bytes. The test for 4 comes first because shifting a
  // 32-bit value by 32 is undefined.
  if (bytes < 4 && code >> (8 * bytes) != 0) return false;
  for (int32_t r = 0; r < range_count_; ++r) {
    const CodespaceRange& range = ranges_[r];
    if (range.bytes != bytes) continue;
    bool inside = true;
    for (int32_t i = 0; i < bytes && inside; ++i) {
      const uint8_t byte = static_cast<uint8_t>(code >> (8 * (bytes - 1 - i)));
      // Each byte is checked on its own, not the value as a whole: 0x8230 lies between 0x8140 and
      // 0x9FFC, yet it is outside that range because 0x30 is below 0x40.
      inside = range.low[i] <= byte && byte <= range.high[i];
    }
    if (inside) return true;
  }
  return false;
}

int32_t CPDF_CMap::AppendChar(CQZ_String8* out, uint32_t code) const {
  int32_t bytes = GetCharSize(code);
  if (codespace_kind_ == PDF_CODESPACE_TWO_BYTES) bytes = 2;
  // The high byte goes first, the order GetNextChar reads: 0x8140 appends 0x81, then 0x40.
  for (int32_t i = bytes - 1; i >= 0; --i) *out += static_cast<char>(code >> (8 * i) & 0xFF);
  return bytes;
}
