// The parse of a CMap embedded in a document (a CID font's Encoding stream).
#include <algorithm>

#include "pdf/cmap/cpdf_cmap.h"
#include "pdf/cmap/pdf_cmapwords.h"
#include "pdf/parser/cpdf_wordparser.h"

namespace {

enum ParserState {
  kNone,
  kCidChar,
  kCidRange,
  kRegistry,
  kOrdering,
  kSupplement,
  kWMode,
  kCodespace,
};

// Bytes of a code-space bound: its hexadecimal digits when written so,
// else by its value.
int32_t BytesOfBound(CQZ_String8View word, uint32_t value) {
  // Leading zeros count: <0041> has four digits and so two bytes, though its value would fit in
  // one. The clamp keeps the result within the four bytes a range can store.
  if (word.GetLength() > 2 && word.GetAt(0) == '<') {
    const int32_t digits = word.GetLength() - 2;
    return std::clamp((digits + 1) / 2, 1, 4);
  }
  if (value < 0x100) return 1;
  if (value <= 0xFFFF) return 2;
  return value < 0x1000000 ? 3 : 4;
}

}  // namespace

// A state machine over the words of the CMap's text. A begin operator or a key such as /WMode sets
// state_, and the words after it are read in that state until the end operator or, for a key,
// until one value has been taken. Results go straight into the CMap's fields and into the caller's
// table, which the parser does not own. Finish must follow the last word.
class CPDF_CMapParser {
 public:
  CPDF_CMapParser(CPDF_CMap* cmap, uint16_t* table) : cmap_(cmap), table_(table) {}

  void ParseWord(CQZ_String8View word) {
    // Operators and keys are tested before the state, so they are not taken for operands when a
    // section was left open.
    if (word == "begincidchar") return Enter(kCidChar);
    if (word == "begincidrange") return Enter(kCidRange);
    if (word == "endcidchar" || word == "endcidrange") return Enter(kNone);
    if (word == "/Registry") return Enter(kRegistry);
    if (word == "/Ordering") return Enter(kOrdering);
    if (word == "/Supplement") return Enter(kSupplement);
    if (word == "/WMode") return Enter(kWMode);
    if (word == "begincodespacerange") return Enter(kCodespace);
    if (word == "usecmap") return;
    switch (state_) {
      case kCidChar:
      case kCidRange:
        return AddOperand(PDF_CMapStringToCode(word));
      case kOrdering:
        // The first and last bytes are the string's delimiters: (Japan1) is looked up as Japan1.
        if (word.GetLength() >= 2) {
          cmap_->charset_ =
              PDF_CharsetFromOrdering(CQZ_String8View(word.GetPtr() + 1, word.GetLength() - 2));
        }
        return Enter(kNone);
      case kWMode:
        cmap_->vertical_ = PDF_CMapStringToCode(word) != 0;
        return Enter(kNone);
      case kRegistry:
      case kSupplement:
        return Enter(kNone);
      case kCodespace:
        if (word == "endcodespacerange") {
          SetCodespace();
          return Enter(kNone);
        }
        // Two bounds per range; those beyond the arrays' 16 places are ignored.
        if (bound_count_ < 2 * PDF_MAX_CODESPACE_RANGES) {
          const uint32_t bound = PDF_CMapStringToCode(word);
          bounds_[bound_count_] = bound;
          bound_bytes_[bound_count_] = BytesOfBound(word, bound);
          ++bound_count_;
        }
        return;
      case kNone:
        return;
    }
  }

  // Sorts the extra ranges by first code, which the binary search in ExtraCID depends on.
  void Finish() {
    CPDF_CMap::ExtraRange* begin = cmap_->extra_.GetData();
    std::sort(begin, begin + cmap_->extra_.GetSize(),
              [](const CPDF_CMap::ExtraRange& a, const CPDF_CMap::ExtraRange& b) {
                return a.first < b.first;
              });
  }

 private:
  void Enter(ParserState state) {
    state_ = state;
    // Drops an incomplete group, so its operands do not shift those of the next section.
    operand_count_ = 0;
    if (state == kCodespace) bound_count_ = 0;
  }

  // Collects code and CID for a single code, or low, high and CID for a range. The count returns
  // to 0 once a group is full, so operands_ is not overrun.
  void AddOperand(uint32_t value) {
    operands_[operand_count_++] = value;
    if (state_ == kCidChar && operand_count_ == 2) {
      // A code above the table (three- and four-byte codes) is kept as an
      // extra range of one code.
      AddRange(operands_[0], operands_[0], operands_[1]);
      operand_count_ = 0;
    } else if (state_ == kCidRange && operand_count_ == 3) {
      AddRange(operands_[0], operands_[1], operands_[2]);
      operand_count_ = 0;
    }
  }

  // Codes up to 0xFFFF go into the table, the rest into extra ranges of at
  // most 65,536 codes each.
  void AddRange(uint32_t low, uint32_t high, uint32_t cid) {
    if (high < low) return;
    // The table bound also ends the loop when high is 0xFFFFFFFF, where code <= high alone would
    // hold forever.
    for (uint32_t code = low; code <= high && code < PDF_CMAP_TABLE_SIZE; ++code) {
      table_[code] = static_cast<uint16_t>(cid + (code - low));
    }
    if (high < PDF_CMAP_TABLE_SIZE || cmap_->extra_.GetSize() >= PDF_MAX_CMAP_EXTRA_RANGES) return;
    // For 0xFFF0 to 0x1000F with CID 100, the table takes CIDs 100 to 115 and the extra range
    // starts at 0x10000 with 16 codes and CID 116.
    const uint32_t first = std::max<uint32_t>(low, PDF_CMAP_TABLE_SIZE);
    const uint32_t count = std::min<uint32_t>(high - first, 0xFFFF) + 1;
    cmap_->extra_.Add({first, count, static_cast<uint16_t>(cid + (first - low))});
  }

  void SetCodespace() {
    // A last bound without a partner is dropped.
    const int32_t count = bound_count_ / 2;
    if (count == 0) return;
    // A single range of one or two bytes needs no matching: <0000> to <FFFF> becomes plain
    // two-byte codes. Only the length is kept, not the bounds.
    if (count == 1 && bound_bytes_[1] <= 2) {
      cmap_->codespace_kind_ =
          bound_bytes_[1] == 1 ? PDF_CODESPACE_ONE_BYTE : PDF_CODESPACE_TWO_BYTES;
      return;
    }
    cmap_->codespace_kind_ = PDF_CODESPACE_RANGES;
    cmap_->range_count_ = count;
    for (int32_t r = 0; r < count; ++r) {
      CPDF_CMap::CodespaceRange& range = cmap_->ranges_[r];
      // The high bound sets the length for both. <8140> and <9FFC> give low bytes 0x81, 0x40 and
      // high bytes 0x9F, 0xFC.
      range.bytes = bound_bytes_[2 * r + 1];
      for (int32_t i = 0; i < range.bytes; ++i) {
        const int32_t shift = 8 * (range.bytes - 1 - i);
        range.low[i] = static_cast<uint8_t>(bounds_[2 * r] >> shift);
        range.high[i] = static_cast<uint8_t>(bounds_[2 * r + 1] >> shift);
      }
    }
  }

  CPDF_CMap* cmap_;
  uint16_t* table_;
  ParserState state_ = kNone;
  uint32_t operands_[3] = {};
  int32_t operand_count_ = 0;
  uint32_t bounds_[2 * PDF_MAX_CODESPACE_RANGES] = {};
  int32_t bound_bytes_[2 * PDF_MAX_CODESPACE_RANGES] = {};
  int32_t bound_count_ = 0;
};

// Returns false only when the table cannot be allocated; text without any mapping still loads,
// with each code at CID 0. Call it once per CMap, as Publish does not free an earlier table.
bool CPDF_CMap::LoadEmbedded(const uint8_t* data, uint32_t size) {
  uint16_t* table =
      static_cast<uint16_t*>(QZ_AllocEx(PDF_CMAP_TABLE_SIZE * sizeof(uint16_t), QZ_ALLOC_MAYFAIL));
  if (!table) return false;
  std::fill(table, table + PDF_CMAP_TABLE_SIZE, 0);
  CPDF_CMapParser parser(this, table);
  CPDF_WordParser words(
      CQZ_String8View(data, static_cast<int32_t>(std::min<uint32_t>(size, INT32_MAX))));
  for (CQZ_String8View word = words.GetWord(); !word.IsEmpty(); word = words.GetWord()) {
    parser.ParseWord(word);
  }
  // Must precede Publish, after which readers may search the extra ranges without a lock.
  parser.Finish();
  Publish(table, nullptr);
  return true;
}
