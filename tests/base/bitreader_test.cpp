/*
 * Checks a reader that takes bit fields from a byte array, highest bit first and across byte
 * boundaries. Init sets the data and its size, GetBits advances the position, and ByteAlign moves
 * it up to a byte boundary.
 */
#include "base/cqz_bitreader.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(BitReader, ReadsFieldsMostSignificantFirstAndStopsAtTheEnd) {
  // B5 C3 is 10110101 11000011: three bits give 101 = 5 and the next seven 1010111 = 87. After 12
  // bits just 0011 is left, so an 8-bit read pads it with zeros to 0x30.
  struct {
    std::vector<uint8_t> data;
    std::vector<uint32_t> widths, values;
    uint32_t end_position;
  } const cases[] = {
      {{0xB5, 0xC3}, {3, 7}, {5, 87}, 10},
      {{0x12, 0x34, 0x56, 0x78, 0x9A}, {4, 32, 4}, {0x1, 0x23456789, 0xA}, 40},
      {{0xFF, 0xFF, 0xFF, 0xFF}, {32}, {0xFFFFFFFF}, 32},
      // Past the end: zero bits, and the position stays at the end.
      {{0xB5, 0xC3}, {12, 8, 32}, {0xB5C, 0x30, 0}, 16},
      {{}, {1, 32}, {0, 0}, 0},
      // Widths outside 1 to 32 read nothing.
      {{0xB5}, {0, 33, 1}, {0, 0, 1}, 1},
  };
  for (const auto& c : cases) {
    CQZ_BitReader reader;
    reader.Init(c.data.data(), static_cast<int32_t>(c.data.size()));
    EXPECT_EQ(reader.GetBitSize(), c.data.size() * 8);
    for (size_t n = 0; n < c.widths.size(); ++n)
      EXPECT_EQ(reader.GetBits(c.widths[n]), c.values[n]) << "field " << n;
    EXPECT_EQ(reader.GetBitPosition(), c.end_position);
  }
}

TEST(BitReader, ByteAlignRoundsUpToTheNextByte) {
  const uint8_t data[] = {0xB5, 0xC3, 0x0F};
  CQZ_BitReader reader;
  reader.Init(data, 3);
  // An aligned position does not move. After 3 + 7 = 10 bits it goes to 16, where the third byte
  // starts.
  reader.ByteAlign();
  EXPECT_EQ(reader.GetBitPosition(), 0u);
  reader.GetBits(3);
  reader.GetBits(7);
  reader.ByteAlign();
  EXPECT_EQ(reader.GetBitPosition(), 16u);
  EXPECT_EQ(reader.GetBits(8), 0x0Fu);

  reader.Init(nullptr, 5);  // no data, nothing to read
  EXPECT_EQ(reader.GetBitSize(), 0u);
  reader.Init(data, -3);
  EXPECT_EQ(reader.GetBitSize(), 0u);
}

}  // namespace
