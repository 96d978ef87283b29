/*
 * Builds Huffman tables from constant lines or from a stream, reads integers with them, and reads
 * the symbol codes of text regions. A table is held as parallel arrays of prefix length, range
 * length and range start, and QZ_Jbig2AssignCodes derives the codes from the lengths alone.
 * DecodeValue matches stream bits against those codes, then adds the range bits that follow. Line
 * order matters: the lower range, upper range and OOB lines come last and are recognised by
 * position. Table initialisation reports failure only through ok, so test it before decoding.
 */
#include "codec/jbig2/cqz_jbig2huffman.h"

#include <algorithm>
#include <type_traits>

#include "codec/jbig2/cqz_jbig2context.h"

namespace {

using Line = CQZ_Jbig2HuffmanLine;

// Each table: its ordinary lines, the lower range line, the upper range line
// and, with an OOB code, the OOB line. PREFLEN 0 marks a range it lacks.
const Line kTableB1[] = {{1, 4, 0}, {2, 8, 16}, {3, 16, 272}, {0, 32, -1}, {3, 32, 65808}};
const Line kTableB2[] = {{1, 0, 0},  {2, 0, 1},   {3, 0, 2},   {4, 3, 3},
                         {5, 6, 11}, {0, 32, -1}, {6, 32, 75}, {6, 0, 0}};
const Line kTableB3[] = {{8, 8, -256}, {1, 0, 0},     {2, 0, 1},   {3, 0, 2}, {4, 3, 3},
                         {5, 6, 11},   {8, 32, -257}, {7, 32, 75}, {6, 0, 0}};
const Line kTableB4[] = {{1, 0, 1},  {2, 0, 2},   {3, 0, 3},  {4, 3, 4},
                         {5, 6, 12}, {0, 32, -1}, {5, 32, 76}};
const Line kTableB5[] = {{7, 8, -255}, {1, 0, 1},  {2, 0, 2},     {3, 0, 3},
                         {4, 3, 4},    {5, 6, 12}, {7, 32, -256}, {6, 32, 76}};
const Line kTableB6[] = {{5, 10, -2048}, {4, 9, -1024}, {4, 8, -512},   {4, 7, -256}, {5, 6, -128},
                         {5, 5, -64},    {4, 5, -32},   {2, 7, 0},      {3, 7, 128},  {3, 8, 256},
                         {4, 9, 512},    {4, 10, 1024}, {6, 32, -2049}, {6, 32, 2048}};
const Line kTableB7[] = {{4, 9, -1024}, {3, 8, -512}, {4, 7, -256},  {5, 6, -128},   {5, 5, -64},
                         {4, 5, -32},   {4, 5, 0},    {5, 5, 32},    {5, 6, 64},     {4, 7, 128},
                         {3, 8, 256},   {3, 9, 512},  {3, 10, 1024}, {5, 32, -1025}, {5, 32, 2048}};
const Line kTableB8[] = {
    {8, 3, -15}, {9, 1, -7},  {8, 1, -5},  {9, 0, -3},   {7, 0, -2},   {4, 0, -1},    {2, 1, 0},
    {5, 0, 2},   {6, 0, 3},   {3, 4, 4},   {6, 1, 20},   {4, 4, 22},   {4, 5, 38},    {5, 6, 70},
    {5, 7, 134}, {6, 7, 262}, {7, 8, 390}, {6, 10, 646}, {9, 32, -16}, {9, 32, 1670}, {2, 0, 0}};
const Line kTableB9[] = {{8, 4, -31},   {9, 2, -15}, {8, 2, -11}, {9, 1, -7},    {7, 1, -5},
                         {4, 1, -3},    {3, 1, -1},  {3, 1, 1},   {5, 1, 3},     {6, 1, 5},
                         {3, 5, 7},     {6, 2, 39},  {4, 5, 43},  {4, 6, 75},    {5, 7, 139},
                         {5, 8, 267},   {6, 8, 523}, {7, 9, 779}, {6, 11, 1291}, {9, 32, -32},
                         {9, 32, 3339}, {2, 0, 0}};
const Line kTableB10[] = {{7, 4, -21}, {8, 0, -5},    {7, 0, -4},    {5, 0, -3},   {2, 2, -2},
                          {5, 0, 2},   {6, 0, 3},     {7, 0, 4},     {8, 0, 5},    {2, 6, 6},
                          {5, 5, 70},  {6, 5, 102},   {6, 6, 134},   {6, 7, 198},  {6, 8, 326},
                          {6, 9, 582}, {6, 10, 1094}, {7, 11, 2118}, {8, 32, -22}, {8, 32, 4166},
                          {2, 0, 0}};
const Line kTableB11[] = {{1, 0, 1},  {2, 1, 2},  {4, 0, 4},  {4, 1, 5},   {5, 1, 7},
                          {5, 2, 9},  {6, 2, 13}, {7, 2, 17}, {7, 3, 21},  {7, 4, 29},
                          {7, 5, 45}, {7, 6, 77}, {0, 32, 0}, {7, 32, 141}};
const Line kTableB12[] = {{1, 0, 1},  {2, 0, 2},  {3, 1, 3},  {5, 0, 5},  {5, 1, 6},
                          {6, 1, 8},  {7, 0, 10}, {7, 1, 11}, {7, 2, 13}, {7, 3, 17},
                          {7, 4, 25}, {8, 5, 41}, {0, 32, 0}, {8, 32, 73}};
const Line kTableB13[] = {{1, 0, 1},  {3, 0, 2},  {4, 0, 3},  {5, 0, 4},   {4, 1, 5},
                          {3, 3, 7},  {6, 1, 15}, {6, 2, 17}, {6, 3, 21},  {6, 4, 29},
                          {6, 5, 45}, {7, 6, 77}, {0, 32, 0}, {7, 32, 141}};
const Line kTableB14[] = {{3, 0, -2}, {3, 0, -1}, {1, 0, 0}, {3, 0, 1},
                          {3, 0, 2},  {0, 32, 0}, {0, 32, 0}};
const Line kTableB15[] = {{7, 4, -24}, {6, 2, -8},   {5, 1, -4}, {4, 0, -2}, {3, 0, -1},
                          {1, 0, 0},   {3, 0, 1},    {4, 0, 2},  {5, 1, 3},  {6, 2, 5},
                          {7, 4, 9},   {7, 32, -25}, {7, 32, 25}};

struct Standard {
  const Line* lines;
  uint32_t count;
  int htoob;
};
// Takes the line count from sizeof, so t must be the array itself, not a pointer to it.
#define PW_TABLE(t, oob) \
  { t, sizeof(t) / sizeof(t[0]), oob }
// Indexed directly by QZ_Jbig2StandardTable, whose values start at 1; entry 0 only fills the gap.
const Standard kStandardTables[16] = {
    {nullptr, 0, 0},        PW_TABLE(kTableB1, 0),  PW_TABLE(kTableB2, 1),  PW_TABLE(kTableB3, 1),
    PW_TABLE(kTableB4, 0),  PW_TABLE(kTableB5, 0),  PW_TABLE(kTableB6, 0),  PW_TABLE(kTableB7, 0),
    PW_TABLE(kTableB8, 1),  PW_TABLE(kTableB9, 1),  PW_TABLE(kTableB10, 1), PW_TABLE(kTableB11, 0),
    PW_TABLE(kTableB12, 0), PW_TABLE(kTableB13, 0), PW_TABLE(kTableB14, 0), PW_TABLE(kTableB15, 0)};
#undef PW_TABLE

}  // namespace

// Codes of one length are consecutive in index order, and each length starts at twice the end of
// the previous one. Lengths 1, 2, 3, 0, 3 (table B1) give 0, 10, 110, no code, 111.
bool QZ_Jbig2AssignCodes(const int32_t* lengths, uint32_t count, uint32_t* codes) {
  uint32_t length_count[kJbig2MaxPrefixLength + 1] = {};
  int32_t max_length = 0;
  for (uint32_t i = 0; i < count; ++i) {
    // Must come before the count below, because the length is used as an index into length_count.
    if (lengths[i] < 0 || lengths[i] > kJbig2MaxPrefixLength) return false;
    ++length_count[lengths[i]];
    max_length = std::max(max_length, lengths[i]);
  }
  // Entries without a code take no code space; left in, their count would shift the first code of
  // length 1.
  length_count[0] = 0;
  uint64_t first_code = 0;
  for (int32_t length = 1; length <= max_length; ++length) {
    first_code = (first_code + length_count[length - 1]) * 2;
    // A length has 2^length codes. Three codes of length 1 fail here, as 0 + 3 > 2, while a set
    // that leaves codes unused passes. The 64-bit arithmetic is needed at length 32, where the
    // limit is 2^32.
    if (first_code + length_count[length] > (uint64_t(1) << length)) return false;
    uint64_t code = first_code;
    for (uint32_t i = 0; i < count; ++i)
      if (lengths[i] == length) codes[i] = uint32_t(code++);
  }
  for (uint32_t i = 0; i < count; ++i)
    if (lengths[i] == 0) codes[i] = 0;
  return true;
}

// Also resets capacity_, so that the next Reserve allocates again instead of trusting the freed
// arrays, and clears ok until a new initialisation succeeds.
void CQZ_Jbig2HuffmanTable::Release() {
  allocator->Free(codes);
  allocator->Free(preflen);
  allocator->Free(rangelen);
  allocator->Free(rangelow);
  codes = nullptr;
  preflen = rangelen = nullptr;
  rangelow = nullptr;
  ntemp = capacity_ = 0;
  htoob = ok = 0;
}

bool CQZ_Jbig2HuffmanTable::Reserve(uint32_t lines) {
  if (lines <= capacity_) return true;
  // Growing by at least 16 lines spares add_line a reallocation per line: capacity goes 0, 16, 32
  // as lines are added one at a time.
  uint32_t grown = std::max(lines, capacity_ + 16);
  // Stores each new pointer at once, since the old block is gone after a successful Realloc. If a
  // later array fails, capacity_ keeps its old value, which all four arrays still satisfy, and
  // Release frees whatever they point to.
  auto grow = [&](auto*& array) {
    using T = std::remove_reference_t<decltype(*array)>;
    void* block = allocator->Realloc(array, sizeof(T) * grown);
    if (!block) return false;
    array = static_cast<T*>(block);
    return true;
  };
  if (!grow(codes) || !grow(preflen) || !grow(rangelen) || !grow(rangelow)) return false;
  capacity_ = grown;
  return true;
}

void CQZ_Jbig2HuffmanTable::InitFromLines(const CQZ_Jbig2HuffmanLine* lines, uint32_t count,
                                          int oob) {
  Release();
  // On failure ok is still 0 from Release.
  if (!Reserve(count)) return;
  for (uint32_t i = 0; i < count; ++i) {
    preflen[i] = lines[i].preflen;
    rangelen[i] = lines[i].rangelen;
    rangelow[i] = lines[i].rangelow;
  }
  ntemp = count;
  htoob = oob;
  ok = QZ_Jbig2AssignCodes(preflen, ntemp, codes);
}

void CQZ_Jbig2HuffmanTable::InitStandard(QZ_Jbig2StandardTable table) {
  const Standard& standard = kStandardTables[table];
  InitFromLines(standard.lines, standard.count, standard.htoob);
}

CQZ_Jbig2HuffmanTable* CQZ_Jbig2HuffmanTable::NewStandard(IQZ_Jbig2Allocator* allocator,
                                                          QZ_Jbig2StandardTable table) {
  CQZ_Jbig2HuffmanTable* result = QZ_Jbig2New<CQZ_Jbig2HuffmanTable>(allocator);
  if (!result) return nullptr;
  result->InitStandard(table);
  // Covers both a failed allocation and lengths that were rejected, so a caller gets either a
  // usable table or null.
  if (!result->ok) {
    QZ_Jbig2Delete(result);
    return nullptr;
  }
  return result;
}

void CQZ_Jbig2HuffmanTable::InitFromStream(CQZ_Jbig2Stream* stream) {
  Release();
  ok = ParseUserTable(stream);
}

// Reads a flags byte, the low and high bounds, then the lines. Bit 0 of the flags tells of an OOB
// line, bits 1 to 3 hold the prefix field width less 1, bits 4 to 6 the range field width less 1.
// Flags 0x35 mean OOB, 3-bit prefix fields and 4-bit range fields.
bool CQZ_Jbig2HuffmanTable::ParseUserTable(CQZ_Jbig2Stream* stream) {
  uint8_t flags;
  int32_t low, high;
  if (!stream->ReadByte(flags) || !stream->ReadInteger(low) || !stream->ReadInteger(high))
    return false;
  htoob = flags & 1;
  uint32_t prefix_bits = ((flags >> 1) & 7) + 1;
  uint32_t range_bits = ((flags >> 4) & 7) + 1;
  auto add_line = [&](uint32_t prefix, int32_t range, int64_t range_low) {
    // The 3 extra places are for the lower range, upper range and OOB lines that may follow a full
    // set of ordinary ones.
    if (ntemp >= kJbig2MaxUserTableLines + 3 || !Reserve(ntemp + 1)) return false;
    preflen[ntemp] = int32_t(prefix);
    rangelen[ntemp] = range;
    rangelow[ntemp] = range_low;
    ++ntemp;
    return true;
  };
  int64_t current = low;
  // Each ordinary line starts where the previous one ended: with low 0, high 32 and two range
  // lengths of 4, the lines start at 0 and 16 and the loop ends at 32. At least one line is read,
  // even if high is not above low.
  do {
    uint32_t prefix, range;
    if (!stream->ReadBitsLenient(prefix_bits, prefix) ||
        !stream->ReadBitsLenient(range_bits, range))
      return false;
    // A range field can be 8 bits wide, so its value is bounded before it serves as a shift count
    // below.
    if (range > uint32_t(kJbig2MaxRangeLength) || ntemp >= kJbig2MaxUserTableLines) return false;
    if (!add_line(prefix, int32_t(range), current)) return false;
    current += int64_t(1) << range;
  } while (current < high);
  // These lines must be added in this order, lower, upper, OOB, because LowerRangeLine and
  // DecodeValue count back from the end. The subtraction is done in 64 bits, as low may be
  // INT32_MIN.
  uint32_t prefix;
  if (!stream->ReadBitsLenient(prefix_bits, prefix) || !add_line(prefix, 32, int64_t(low) - 1))
    return false;
  if (!stream->ReadBitsLenient(prefix_bits, prefix) || !add_line(prefix, 32, high)) return false;
  if (htoob && (!stream->ReadBitsLenient(prefix_bits, prefix) || !add_line(prefix, 0, 0)))
    return false;
  return QZ_Jbig2AssignCodes(preflen, ntemp, codes);
}

// Extends the code by one bit at a time and scans the lines for that length and code. With table
// B1, bits 10 select the line starting at 16, and the next 8 bits 00000101 make the value 21.
// Lines with prefix length 0 never match, as the search starts at 1.
int CQZ_Jbig2HuffmanDecoder::DecodeValue(const CQZ_Jbig2HuffmanTable* table, int32_t& value) {
  uint32_t code = 0;
  for (int32_t length = 1; length <= kJbig2MaxPrefixLength; ++length) {
    uint32_t bit;
    if (!stream->ReadBit(bit)) return -1;
    code = code << 1 | bit;
    for (uint32_t i = 0; i < table->ntemp; ++i) {
      if (table->preflen[i] != length || table->codes[i] != code) continue;
      // OOB returns before any range bits are read and leaves value untouched.
      if (table->htoob && i == table->ntemp - 1) return 1;
      uint32_t bits = 0;
      // Range bits that cannot be read count as 0, so the value becomes the start of the range
      // instead of an error.
      if (table->rangelen[i] > 0 && !stream->ReadBitsLenient(uint32_t(table->rangelen[i]), bits))
        bits = 0;
      // The lower range runs downwards: in table B3 it starts at -257, so range bits of 3 give
      // -260.
      int64_t result = i == table->LowerRangeLine() ? table->rangelow[i] - bits
                                                    : table->rangelow[i] + bits;
      if (result < INT32_MIN || result > INT32_MAX) return -1;
      value = int32_t(result);
      return 0;
    }
  }
  return -1;
}

CQZ_Jbig2SymbolCodes::~CQZ_Jbig2SymbolCodes() {
  allocator->Free(lengths);
  allocator->Free(codes);
  allocator->Free(sorted);
}

// Overwrites the pointers without freeing them, so call Decode or InitFixed just once per object.
// After a partial failure the destructor frees what was obtained.
bool CQZ_Jbig2SymbolCodes::Allocate(uint32_t symbol_count) {
  count = symbol_count;
  lengths = QZ_Jbig2AllocArray<int32_t>(allocator, symbol_count);
  codes = QZ_Jbig2AllocArray<uint32_t>(allocator, symbol_count);
  sorted = QZ_Jbig2AllocArray<uint64_t>(allocator, symbol_count);
  return lengths && codes && sorted;
}

// The symbol code lengths are themselves Huffman coded with 35 run codes, whose 4-bit lengths come
// first. Run codes 0 to 31 are a length as such, 32 repeats the previous length 3 to 6 times, 33
// writes 3 to 10 zeros and 34 writes 11 to 138 zeros.
bool CQZ_Jbig2SymbolCodes::Decode(CQZ_Jbig2Stream* stream, uint32_t symbol_count) {
  constexpr uint32_t kRunCodes = 35;
  int32_t run_lengths[kRunCodes];
  uint32_t run_codes[kRunCodes];
  for (uint32_t i = 0; i < kRunCodes; ++i) {
    uint32_t bits;
    run_lengths[i] = stream->ReadBitsLenient(4, bits) ? int32_t(bits) : 0;
  }
  if (!QZ_Jbig2AssignCodes(run_lengths, kRunCodes, run_codes) || !Allocate(symbol_count))
    return false;
  uint32_t i = 0;
  while (i < symbol_count) {
    // kRunCodes stands for "no match yet"; both loops below stop once run changes.
    uint32_t code = 0, run = kRunCodes;
    for (int32_t length = 1; run == kRunCodes && length <= kJbig2MaxPrefixLength; ++length) {
      uint32_t bit;
      if (!stream->ReadBit(bit)) return false;
      code = code << 1 | bit;
      for (uint32_t r = 0; r < kRunCodes && run == kRunCodes; ++r)
        if (run_lengths[r] == length && run_codes[r] == code) run = r;
    }
    if (run == kRunCodes) return false;
    if (run < 32) {
      lengths[i++] = int32_t(run);
      continue;
    }
    uint32_t extra;
    uint32_t repeat;
    // Stays 0 for run codes 33 and 34, which mark symbols without a code.
    int32_t length = 0;
    if (run == 32) {
      if (i == 0) return false;  // nothing to repeat
      // Extra bits that cannot be read leave the shortest repeat; extra bits of 2 give 5 copies.
      repeat = 3 + (stream->ReadBitsLenient(2, extra) ? extra : 0);
      length = lengths[i - 1];
    } else if (run == 33) {
      repeat = 3 + (stream->ReadBitsLenient(3, extra) ? extra : 0);
    } else {
      repeat = 11 + (stream->ReadBitsLenient(7, extra) ? extra : 0);
    }
    // Written as a subtraction, which cannot wrap because i is below symbol_count here.
    if (repeat > symbol_count - i) return false;  // a run past the last symbol
    for (uint32_t k = 0; k < repeat; ++k) lengths[i++] = length;
  }
  return QZ_Jbig2AssignCodes(lengths, count, codes) && BuildLookup();
}

// Skips QZ_Jbig2AssignCodes: with length 3, symbol 5 has code 101. The length must be at least 1
// and wide enough for the last index, or ReadSymbol cannot match those symbols.
bool CQZ_Jbig2SymbolCodes::InitFixed(uint32_t symbol_count, int32_t length) {
  if (!Allocate(symbol_count)) return false;
  for (uint32_t i = 0; i < symbol_count; ++i) {
    lengths[i] = length;
    codes[i] = i;
  }
  return BuildLookup();
}

// A key packs 6 bits of length, 32 of code and 26 of index into 64 bits. Symbols of length 0 sort
// to the front, where ReadSymbol never looks, since it starts at length 1.
bool CQZ_Jbig2SymbolCodes::BuildLookup() {
  // Keys order by length, then code, then index, so that the first symbol
  // with a code wins; indices fit in 26 bits (kJbig2MaxTextSymbols).
  for (uint32_t i = 0; i < count; ++i)
    sorted[i] = uint64_t(lengths[i]) << 58 | uint64_t(codes[i]) << 26 | i;
  std::sort(sorted, sorted + count);
  return true;
}

// Tries each length in turn with a binary search, so lengths and codes are not consulted, only
// sorted.
int CQZ_Jbig2SymbolCodes::ReadSymbol(CQZ_Jbig2Stream* stream, uint32_t& index) const {
  uint32_t code = 0;
  for (int32_t length = 1; length <= kJbig2MaxPrefixLength; ++length) {
    uint32_t bit;
    if (!stream->ReadBit(bit)) return -1;
    code = code << 1 | bit;
    uint64_t key = uint64_t(length) << 58 | uint64_t(code) << 26;
    // The key has index 0, so the search lands on the lowest index with this length and code, if
    // there is one. Comparing without the low 26 bits then tells a match from the next larger key.
    const uint64_t* found = std::lower_bound(sorted, sorted + count, key);
    if (found != sorted + count && (*found >> 26) == (key >> 26)) {
      index = uint32_t(*found & ((1u << 26) - 1));
      return 0;
    }
  }
  return -1;
}

// Deletes the standard tables only; those returned by User belong to their segments and must
// outlive their use here.
CQZ_Jbig2TableSet::~CQZ_Jbig2TableSet() {
  for (int i = 0; i < owned_count; ++i) QZ_Jbig2Delete(owned[i]);
}

const CQZ_Jbig2HuffmanTable* CQZ_Jbig2TableSet::Standard(QZ_Jbig2StandardTable table) {
  // A full set also gives null. Each call takes a place, even when the same table is asked for
  // twice.
  if (owned_count == kMaxTables) return nullptr;
  CQZ_Jbig2HuffmanTable* built = CQZ_Jbig2HuffmanTable::NewStandard(allocator, table);
  if (built) owned[owned_count++] = built;
  return built;
}

const CQZ_Jbig2HuffmanTable* CQZ_Jbig2TableSet::User(const CQZ_Jbig2Context* context,
                                                     const CQZ_Jbig2Segment* segment) {
  CQZ_Jbig2Segment* found = context->FindReferredSegmentOfType(segment, kJbig2Tables, user_taken);
  if (!found || !found->HuffmanTable()) return nullptr;
  // Advances only on success, so that the next call looks for the following tables segment.
  ++user_taken;
  return found->HuffmanTable();
}

// Parses the segment's data into a table and stores it as the segment's result, where
// CQZ_Jbig2TableSet::User finds it. A table that fails to parse is deleted here and never reaches
// the segment.
int CQZ_Jbig2Context::ProcessTablesSegment(CQZ_Jbig2Segment* segment) {
  CQZ_Jbig2HuffmanTable* table = QZ_Jbig2New<CQZ_Jbig2HuffmanTable>(allocator);
  if (!table) return QZ_JBIG2_ERR_LIMIT;
  table->InitFromStream(stream);
  if (!table->ok) {
    QZ_Jbig2Delete(table);
    return QZ_JBIG2_ERR_SYNTAX;
  }
  // The table's fields are read bit by bit and may end inside a byte.
  stream->Align();
  segment->SetResult(QZ_Jbig2ResultKind::kHuffmanTable, table);
  return QZ_JBIG2_OK;
}
