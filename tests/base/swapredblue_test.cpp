#include "base/qz_swapredblue.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

std::vector<uint8_t> Row(int pixels) {
  std::vector<uint8_t> row(size_t(pixels) * 3);
  for (size_t i = 0; i < row.size(); ++i) row[i] = uint8_t(i * 37 + 11);
  return row;
}

std::vector<uint8_t> Swapped(const std::vector<uint8_t>& row) {
  std::vector<uint8_t> out(row.size());
  for (size_t i = 0; i + 2 < row.size(); i += 3) {
    out[i] = row[i + 2];
    out[i + 1] = row[i + 1];
    out[i + 2] = row[i];
  }
  return out;
}

// Lengths around the eight pixels moved a step, into another row and in
// place; the byte past the row is never written.
TEST(SwapRedBlue, EveryPixelOfEveryLengthInPlaceOrNot) {
  for (int pixels : {0, 1, 7, 8, 9, 15, 16, 17, 24, 1275}) {
    const std::vector<uint8_t> row = Row(pixels);
    std::vector<uint8_t> out(row.size() + 1, 0xA5);
    QZ_SwapRedBlue(out.data(), row.data(), pixels);
    EXPECT_EQ(out.back(), 0xA5) << pixels << " pixels";
    out.pop_back();
    EXPECT_EQ(out, Swapped(row)) << pixels << " pixels";
    std::vector<uint8_t> in_place = row;
    QZ_SwapRedBlue(in_place.data(), in_place.data(), pixels);
    EXPECT_EQ(in_place, Swapped(row)) << pixels << " pixels, in place";
  }
}

}  // namespace
