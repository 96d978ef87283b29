/*
 * Tests JBIG2 Huffman decoding with standard tables, with tables read from a stream, and with
 * symbol ID codes sent as run-coded code lengths. Each test feeds literal bits or bytes through a
 * CQZ_Jbig2Stream, builds a table from them or from a standard table number, and checks that the
 * table was accepted or rejected before relying on it. DecodeValue returns 0 with a value, 1 for
 * the out-of-band code and -1 for a failure. The allocator is declared ahead of the objects given
 * its address, so it is destroyed after them.
 */
#include "codec/jbig2/cqz_jbig2huffman.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>

#include "tests/codec/jbig2/jbig2_test_support.h"

namespace {

// One code and its outcome. The value counts only when result is 0; in the out-of-band rows
// (result 1) it is a filler that is not compared.
struct DecodeCase {
  QZ_Jbig2StandardTable table;
  const char* bits;
  int result;
  int32_t value;
};

TEST(Jbig2Huffman, StandardTablesDecodeTheirCodes) {
  // The space separates the prefix from the offset bits. In B1, prefix 10 starts at 16, so offset
  // 1 gives 17. Lower range lines count downwards: 11111111 in B3 starts at -257, so offset 3
  // gives -260.
  const DecodeCase cases[] = {
      {QZ_JBIG2_TABLE_B1, "0 0101", 0, 5},
      {QZ_JBIG2_TABLE_B1, "10 00000001", 0, 17},
      {QZ_JBIG2_TABLE_B1, "110 0000000000000000", 0, 272},
      {QZ_JBIG2_TABLE_B1, "111 00000000000000000000000000000001", 0, 65809},
      {QZ_JBIG2_TABLE_B2, "111111", 1, 0},
      {QZ_JBIG2_TABLE_B2, "11110 000011", 0, 14},
      {QZ_JBIG2_TABLE_B3, "11111111 00000000000000000000000000000011", 0, -260},
      {QZ_JBIG2_TABLE_B3, "11111110 00000001", 0, -255},
      {QZ_JBIG2_TABLE_B6, "00 0000101", 0, 5},
      {QZ_JBIG2_TABLE_B6, "111110 00000000000000000000000000000001", 0, -2050},
      {QZ_JBIG2_TABLE_B8, "01", 1, 0},
      {QZ_JBIG2_TABLE_B8, "1010", 0, -1},
      {QZ_JBIG2_TABLE_B10, "10", 1, 0},
      {QZ_JBIG2_TABLE_B11, "0", 0, 1},
      {QZ_JBIG2_TABLE_B11, "1111111 00000000000000000000000000000000", 0, 141},
      {QZ_JBIG2_TABLE_B14, "101", 0, -1},
      {QZ_JBIG2_TABLE_B15, "1111110 00000000000000000000000000000000", 0, -25},
      {QZ_JBIG2_TABLE_B15, "11101 1", 0, 4},
  };
  for (const DecodeCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "B." << c.table << " " << c.bits);
    TestJbig2Allocator allocator;
    CQZ_Jbig2HuffmanTable table(&allocator);
    table.InitStandard(c.table);
    ASSERT_TRUE(table.ok);
    std::vector<uint8_t> data = Bits(c.bits);
    CQZ_Jbig2Stream stream(&allocator, data.data(), uint32_t(data.size()));
    CQZ_Jbig2HuffmanDecoder decoder(&allocator, &stream);
    int32_t value = 0;
    EXPECT_EQ(decoder.DecodeValue(&table, value), c.result);
    if (c.result == 0) {
      EXPECT_EQ(value, c.value);
    }
  }
}

// The out-of-band code of B2 is six 1-bits, so running out after four of them must give -1, not
// the 1 that stands for out-of-band.
TEST(Jbig2Huffman, DataEndingInsideAPrefixIsReported) {
  TestJbig2Allocator allocator;
  CQZ_Jbig2HuffmanTable table(&allocator);
  table.InitStandard(QZ_JBIG2_TABLE_B2);
  const uint8_t data = 0xFF;  // four 1-bits left: a prefix of the 6-bit codes
  CQZ_Jbig2Stream stream(&allocator, &data, 1);
  stream.bit_position = 4;
  CQZ_Jbig2HuffmanDecoder decoder(&allocator, &stream);
  int32_t value;
  EXPECT_EQ(decoder.DecodeValue(&table, value), -1);
}

// A user table's bytes: HTOOB 1, HTPS 3, HTRS 1; HTLOW as given, HTHIGH four
// above it; lines (1, 1), (2, 1); lower, upper and OOB prefix lengths 4, 4, 3.
std::vector<uint8_t> SmallUserTable(int32_t htlow) {
  // 0x05 is 0000 0101: the lowest bit is HTOOB, the next three hold HTPS - 1 = 2, and the three
  // above them hold HTRS - 1 = 0.
  std::vector<uint8_t> data = {0x05};
  // Both bounds are written as 32-bit patterns, most significant byte first; INT32_MIN gives
  // 0x80000000 and 0x80000004.
  for (uint32_t bound : {uint32_t(htlow), uint32_t(htlow) + 4})
    for (int shift = 24; shift >= 0; shift -= 8) data.push_back(uint8_t(bound >> shift));
  // Each line is a 3-bit prefix length and a 1-bit range length. A range length of 1 covers two
  // values, so the two lines cover HTLOW to HTLOW + 3 and reach HTHIGH, which ends the list. The
  // three lengths after them have no range length field.
  std::vector<uint8_t> lines = Bits("001 1 010 1 100 100 011");
  data.insert(data.end(), lines.begin(), lines.end());
  return data;
}

TEST(Jbig2Huffman, UserTableLinesAndRanges) {
  TestJbig2Allocator allocator;
  std::vector<uint8_t> data = SmallUserTable(0);
  CQZ_Jbig2Stream stream(&allocator, data.data(), uint32_t(data.size()));
  CQZ_Jbig2HuffmanTable table(&allocator);
  table.InitFromStream(&stream);
  ASSERT_TRUE(table.ok);
  ASSERT_EQ(table.ntemp, 5u);
  // In order: the two coded lines, the lower range line, the upper range line and the out-of-band
  // line. The lower range starts at HTLOW - 1 = -1 and the upper at HTHIGH = 4.
  const int32_t preflen[] = {1, 2, 4, 4, 3}, rangelen[] = {1, 1, 32, 32, 0},
                rangelow[] = {0, 2, -1, 4};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(table.preflen[i], preflen[i]);
    EXPECT_EQ(table.rangelen[i], rangelen[i]);
    // The out-of-band line stands for no number, so its rangelow is left unchecked.
    if (i < 4) {
      EXPECT_EQ(table.rangelow[i], rangelow[i]);
    }
  }
  EXPECT_EQ(table.htoob, 1);
}

TEST(Jbig2Huffman, UserTableAtTheSmallestLowerBound) {
  TestJbig2Allocator allocator;
  // The table above moved to HTLOW = -2^31: its lower range line begins one
  // below what 32 bits hold, so every value it gives is out of range.
  std::vector<uint8_t> data = SmallUserTable(INT32_MIN);
  CQZ_Jbig2Stream stream(&allocator, data.data(), uint32_t(data.size()));
  CQZ_Jbig2HuffmanTable table(&allocator);
  table.InitFromStream(&stream);
  ASSERT_TRUE(table.ok);
  EXPECT_EQ(table.rangelow[2], int64_t(INT32_MIN) - 1);
  // Codes: line 0 "0", line 1 "10", OOB "110", lower "1110", upper "1111".
  const struct {
    const char* bits;
    int result;
    int32_t value;
  } cases[] = {{"0 1", 0, INT32_MIN + 1},
               {"1110 00000000000000000000000000000000", -1, 0},
               {"1111 00000000000000000000000000000011", 0, INT32_MIN + 7}};
  // The first line starts at -2^31, so offset 1 gives -2^31 + 1. The upper range starts at HTHIGH
  // = -2^31 + 4, so offset 3 gives -2^31 + 7. The lower range fails even at offset 0.
  for (const auto& c : cases) {
    std::vector<uint8_t> code = Bits(c.bits);
    CQZ_Jbig2Stream input(&allocator, code.data(), uint32_t(code.size()));
    CQZ_Jbig2HuffmanDecoder decoder(&allocator, &input);
    int32_t value = 0;
    EXPECT_EQ(decoder.DecodeValue(&table, value), c.result) << c.bits;
    if (c.result == 0) {
      EXPECT_EQ(value, c.value) << c.bits;
    }
  }
}

TEST(Jbig2Huffman, UserTablesFromHostileDataAreRejected) {
  struct Case {
    const char* name;
    std::vector<uint8_t> data;
  };
  const Case cases[] = {
      {"flags only", {0x00}},
      // HTRS 8 bits: a range length of 255.
      {"range length 255", {0x70, 0, 0, 0, 0, 0, 0, 1, 0, 0x1F, 0xF0, 0x00}},
      // Range length 0 over 2^31 values: billions of lines.
      {"endless lines", {0x00, 0x80, 0, 0, 0, 0x7F, 0xFF, 0xFF, 0xFF, 0xAA, 0xAA, 0xAA, 0xAA}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestJbig2Allocator allocator;
    std::vector<uint8_t> data = c.data;
    // The flags-only case must stay one byte long: padded, it would gain two bounds of 0x55555555
    // and no longer end before HTLOW.
    if (data.size() > 1) data.resize(data.size() + 4096, 0x55);  // plenty of line data
    CQZ_Jbig2Stream stream(&allocator, data.data(), uint32_t(data.size()));
    CQZ_Jbig2HuffmanTable table(&allocator);
    table.InitFromStream(&stream);
    EXPECT_FALSE(table.ok);
  }
}

// The data opens with 35 run-code lengths of 4 bits, 140 bits in all, followed by the run codes
// that spell out one code length per symbol. RUNCODE32 repeats the previous length 3 times plus
// the value of 2 extra bits: "0 1 00" gives one length of 2 and three copies, filling four
// symbols, while "0 1 11" asks for 1 + 6 = 7 and overruns them.
TEST(Jbig2Huffman, SymbolIdTable) {
  struct Case {
    const char* name;
    std::string bits;
    uint32_t symbols;
    bool ok;
    std::vector<int32_t> lengths;
  };
  // 35 run-code lengths of 4 bits: RUNCODE1 and RUNCODE32 to 34 as needed.
  auto run_lengths = [](std::map<int, int> lengths) {
    std::string bits;
    for (int i = 0; i < 35; ++i) {
      int l = lengths.count(i) ? lengths[i] : 0;
      for (int b = 3; b >= 0; --b) bits += char('0' + ((l >> b) & 1));
    }
    return bits;
  };
  // Run codes 2 and 32 of length 1: bit 0 is a length of 2, bit 1 repeats.
  std::string two_and_repeat = run_lengths({{2, 1}, {32, 1}});
  const Case cases[] = {
      {"two symbols of length 1", run_lengths({{1, 1}}) + "0 0", 2, true, {1, 1}},
      {"repeat after a length", two_and_repeat + "0 1 00", 4, true, {2, 2, 2, 2}},
      {"repeat first", two_and_repeat + "1 00", 3, false, {}},
      {"repeat past the end", two_and_repeat + "0 1 11", 4, false, {}},
      // 141 bits padded to 144: four lengths of 2, then the data ends.
      {"data ends", two_and_repeat + "0", 10, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestJbig2Allocator allocator;
    std::vector<uint8_t> data = Bits(c.bits);
    CQZ_Jbig2Stream stream(&allocator, data.data(), uint32_t(data.size()));
    CQZ_Jbig2SymbolCodes codes(&allocator);
    ASSERT_EQ(codes.Decode(&stream, c.symbols), c.ok);
    if (!c.ok) continue;
    for (uint32_t i = 0; i < c.symbols; ++i) EXPECT_EQ(codes.lengths[i], c.lengths[i]);
    uint32_t index;
    // Codes are handed out in symbol order within a length. Two lengths of 1 give 0 and 1, so the
    // second symbol is the top bit of 0x80; four lengths of 2 give 00, 01, 10 and 11, so it is the
    // 01 that opens 0x40.
    const uint8_t second = c.lengths[0] == 1 ? 0x80 : 0x40;  // the second symbol's code
    CQZ_Jbig2Stream lookup(&allocator, &second, 1);
    ASSERT_EQ(codes.ReadSymbol(&lookup, index), 0);
    EXPECT_EQ(index, 1u);
  }
}

}  // namespace
