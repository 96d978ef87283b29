// Huffman code tables of JBIG2 (the fifteen standard tables and tables read
// from tables segments), the value decoder, and the symbol ID code table of
// Huffman-coded text regions.
#pragma once

#include "codec/jbig2/cqz_jbig2stream.h"

// Lines of a table read from the data: real tables have a few dozen; this
// keeps a table whose range lengths are 0 over a 2^32 span from growing
// without end.
constexpr uint32_t kJbig2MaxUserTableLines = 4096;
// Longest prefix code any table may have; codes are held in 32 bits.
constexpr int32_t kJbig2MaxPrefixLength = 32;
// Longest range length: value bits are read into 32 bits.
constexpr int32_t kJbig2MaxRangeLength = 32;

struct CQZ_Jbig2HuffmanLine {
  int32_t preflen;
  int32_t rangelen;
  int32_t rangelow;
};

// The standard tables B.1 to B.15, by number.
enum QZ_Jbig2StandardTable {
  QZ_JBIG2_TABLE_B1 = 1,
  QZ_JBIG2_TABLE_B2,
  QZ_JBIG2_TABLE_B3,
  QZ_JBIG2_TABLE_B4,
  QZ_JBIG2_TABLE_B5,
  QZ_JBIG2_TABLE_B6,
  QZ_JBIG2_TABLE_B7,
  QZ_JBIG2_TABLE_B8,
  QZ_JBIG2_TABLE_B9,
  QZ_JBIG2_TABLE_B10,
  QZ_JBIG2_TABLE_B11,
  QZ_JBIG2_TABLE_B12,
  QZ_JBIG2_TABLE_B13,
  QZ_JBIG2_TABLE_B14,
  QZ_JBIG2_TABLE_B15,
};

struct CQZ_Jbig2HuffmanTable {
  IQZ_Jbig2Allocator* allocator;
  int htoob = 0;
  uint32_t ntemp = 0;
  uint32_t* codes = nullptr;
  int32_t* preflen = nullptr;
  int32_t* rangelen = nullptr;
  int64_t* rangelow = nullptr;  // 64 bits: a lower range line starts below INT32_MIN
  int ok = 0;

  explicit CQZ_Jbig2HuffmanTable(IQZ_Jbig2Allocator* allocator) : allocator(allocator) {}
  ~CQZ_Jbig2HuffmanTable() { Release(); }
  CQZ_Jbig2HuffmanTable(const CQZ_Jbig2HuffmanTable&) = delete;
  CQZ_Jbig2HuffmanTable& operator=(const CQZ_Jbig2HuffmanTable&) = delete;

  void InitStandard(QZ_Jbig2StandardTable table);
  void InitFromLines(const CQZ_Jbig2HuffmanLine* lines, uint32_t count, int htoob);
  void InitFromStream(CQZ_Jbig2Stream* stream);
  void Release();

  // A new standard table; null when memory runs out.
  static CQZ_Jbig2HuffmanTable* NewStandard(IQZ_Jbig2Allocator* allocator,
                                            QZ_Jbig2StandardTable table);
  uint32_t LowerRangeLine() const { return ntemp - (htoob ? 3 : 2); }

 private:
  bool Reserve(uint32_t lines);
  bool ParseUserTable(CQZ_Jbig2Stream* stream);
  uint32_t capacity_ = 0;
};

// Assigns canonical prefix codes to count lengths (0 means no code); false
// when a length is outside 0 to kJbig2MaxPrefixLength or the lengths
// over-subscribe the code space.
bool QZ_Jbig2AssignCodes(const int32_t* lengths, uint32_t count, uint32_t* codes);

struct CQZ_Jbig2HuffmanDecoder {
  IQZ_Jbig2Allocator* allocator;
  CQZ_Jbig2Stream* stream;

  CQZ_Jbig2HuffmanDecoder(IQZ_Jbig2Allocator* allocator, CQZ_Jbig2Stream* stream)
      : allocator(allocator), stream(stream) {}
  // 0 with a value, 1 for OOB, -1 when the data ends first or the value does
  // not fit in 32 bits.
  int DecodeValue(const CQZ_Jbig2HuffmanTable* table, int32_t& value);
};

// Symbol ID codes of a Huffman-coded text region, with a lookup by code.
struct CQZ_Jbig2SymbolCodes {
  IQZ_Jbig2Allocator* allocator;
  uint32_t count = 0;
  int32_t* lengths = nullptr;  // owned, count entries
  uint32_t* codes = nullptr;   // owned, count entries
  uint64_t* sorted = nullptr;  // owned: (length, code, index) keys for lookup

  explicit CQZ_Jbig2SymbolCodes(IQZ_Jbig2Allocator* allocator) : allocator(allocator) {}
  ~CQZ_Jbig2SymbolCodes();
  CQZ_Jbig2SymbolCodes(const CQZ_Jbig2SymbolCodes&) = delete;
  CQZ_Jbig2SymbolCodes& operator=(const CQZ_Jbig2SymbolCodes&) = delete;

  // Reads the run-length coded table of count symbols; false when it fails.
  bool Decode(CQZ_Jbig2Stream* stream, uint32_t symbol_count);
  // Codes of fixed length equal to each symbol's index.
  bool InitFixed(uint32_t symbol_count, int32_t length);
  // Reads bits until they match a code: 0 with the symbol index, -1 when the
  // data ends or no code can match.
  int ReadSymbol(CQZ_Jbig2Stream* stream, uint32_t& index) const;

 private:
  bool Allocate(uint32_t symbol_count);
  bool BuildLookup();
};

struct CQZ_Jbig2Context;
struct CQZ_Jbig2Segment;

// The tables one segment chooses: standard ones built for it and released
// with this set, user-supplied ones borrowed from the referred tables
// segments in the order they are asked for.
struct CQZ_Jbig2TableSet {
  static constexpr int kMaxTables = 8;
  IQZ_Jbig2Allocator* allocator;
  CQZ_Jbig2HuffmanTable* owned[kMaxTables] = {};
  int owned_count = 0;
  uint32_t user_taken = 0;

  explicit CQZ_Jbig2TableSet(IQZ_Jbig2Allocator* allocator) : allocator(allocator) {}
  ~CQZ_Jbig2TableSet();
  CQZ_Jbig2TableSet(const CQZ_Jbig2TableSet&) = delete;
  CQZ_Jbig2TableSet& operator=(const CQZ_Jbig2TableSet&) = delete;

  // Null when memory runs out.
  const CQZ_Jbig2HuffmanTable* Standard(QZ_Jbig2StandardTable table);
  // The next user-supplied table of the segment; null when there is none.
  const CQZ_Jbig2HuffmanTable* User(const CQZ_Jbig2Context* context,
                                    const CQZ_Jbig2Segment* segment);
};
