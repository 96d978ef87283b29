/*
 * Tests the JBIG2 bitmap class: composing, cutting out sub-images, filling, growing and refusing
 * sizes. The larger tests compare the results with a slow answer worked out one pixel at a time,
 * using positions that straddle byte and word boundaries or hang over the edges. Pixels are packed
 * with the leftmost in the highest bit of a byte, and rows may carry padding bits past the width,
 * which several tests set on purpose.
 */
#include "codec/jbig2/cqz_jbig2image.h"

#include <gtest/gtest.h>

#include <random>

#include "tests/codec/jbig2/jbig2_test_support.h"

namespace {

// Images go back through QZ_Jbig2Delete, not operator delete. An ImagePtr must therefore be
// declared after its allocator, so that it is released first.
struct ImageDeleter {
  void operator()(CQZ_Jbig2Image* image) const { QZ_Jbig2Delete(image); }
};
using ImagePtr = std::unique_ptr<CQZ_Jbig2Image, ImageDeleter>;

// Fills whole rows of stride bytes, so the padding bits past the width are random too. The same
// seed gives the same image each time.
ImagePtr RandomImage(TestJbig2Allocator& allocator, int32_t w, int32_t h, uint32_t seed) {
  ImagePtr image(CQZ_Jbig2Image::New(&allocator, w, h));
  std::mt19937 random(seed);
  for (int32_t i = 0; i < image->stride * h; ++i) image->data[i] = uint8_t(random());
  return image;
}

// The expected result for one pixel. Both inputs must be 0 or 1, since the logical not in case 3
// only acts as XNOR on single bits.
int Reference(int d, int s, int op) {
  switch (op) {
    case 0:
      return d | s;
    case 1:
      return d & s;
    case 2:
      return d ^ s;
    case 3:
      return !(d ^ s);
    default:
      return s;
  }
}

TEST(Jbig2Image, ComposeMatchesPixelByPixelAtEveryOffsetAndOperator) {
  TestJbig2Allocator allocator;
  // Offsets around byte and word boundaries, clipped on every side.
  const int offsets[] = {-37, -9, -5, -1, 0, 1, 3, 7, 8, 13, 31, 32, 33, 60};
  for (int op = 0; op <= 4; ++op)
    for (int x : offsets)
      for (int y : {-5, 0, 4}) {
        ImagePtr source = RandomImage(allocator, 45, 11, 7);
        ImagePtr destination = RandomImage(allocator, 70, 13, 11);
        // ComposeTo overwrites the destination, so the old pixels needed by the operators are kept
        // in a copy.
        ImagePtr before(destination->Copy());
        int combined = source->ComposeTo(destination.get(), x, y, op);
        bool overlaps = x < 70 && x + 45 > 0 && y < 13 && y + 11 > 0;
        EXPECT_EQ(combined, overlaps ? 1 : 0);
        for (int dy = 0; dy < 13; ++dy)
          for (int dx = 0; dx < 70; ++dx) {
            // Maps a destination pixel back to the source. At x = -37 only source columns 37 to 44
            // land, in columns 0 to 7; at y = 4 the last two source rows fall below the 13-row
            // destination.
            int sx = dx - x, sy = dy - y;
            bool covered = sx >= 0 && sx < 45 && sy >= 0 && sy < 11;
            int expected = covered
                               ? Reference(before->GetPixel(dx, dy), source->GetPixel(sx, sy), op)
                               : before->GetPixel(dx, dy);
            ASSERT_EQ(destination->GetPixel(dx, dy), expected)
                << "op " << op << " at " << x << "," << y << " pixel " << dx << "," << dy;
          }
      }
}

TEST(Jbig2Image, ComposeOntoCallerBufferStaysInsideAnOddPitch) {
  TestJbig2Allocator allocator;
  // 13 pixels in rows of 2 bytes: any word access would run past the end.
  std::vector<uint8_t> buffer(2 * 3, 0);
  ImagePtr page(CQZ_Jbig2Image::NewWrap(&allocator, 13, 3, 2, buffer.data()));
  ImagePtr source(CQZ_Jbig2Image::New(&allocator, 40, 3));
  source->Fill(1);
  EXPECT_EQ(source->ComposeTo(page.get(), 5, 0, QZ_JBIG2_COMPOSE_OR), 1);
  EXPECT_EQ(buffer[0], 0x07);
  // Columns 5 to 12 are set: three low bits of byte 0 and five high bits of byte 1. The mask
  // leaves out the three padding bits.
  EXPECT_EQ(buffer[1] & 0xF8, 0xF8);
}

TEST(Jbig2Image, SubImageReadsZeroOutsideTheSource) {
  TestJbig2Allocator allocator;
  ImagePtr source(CQZ_Jbig2Image::New(&allocator, 20, 6));
  memset(source->data, 0xFF, size_t(source->stride) * 6);  // padding bits set too
  for (auto [x, y] : std::vector<std::pair<int, int>>{{-3, -2}, {5, 1}, {17, 0}, {32, 3}}) {
    ImagePtr sub(source->SubImage(x, y, 10, 5));
    for (int sy = 0; sy < 5; ++sy)
      for (int sx = 0; sx < 10; ++sx) {
        // From x = 17 only the first three columns are inside. The rest would read as 1 if the set
        // padding bits leaked through.
        int inside = x + sx >= 0 && x + sx < 20 && y + sy >= 0 && y + sy < 6;
        ASSERT_EQ(sub->GetPixel(sx, sy), inside) << x << "," << y << " " << sx << "," << sy;
      }
  }
}

// Padding is read straight from the row bytes, as it lies outside the image's width. For width 33,
// column 33 is byte 4, bit 6.
TEST(Jbig2Image, SubImagesOfSeveralWordsKeepEveryPixel) {
  TestJbig2Allocator allocator;
  ImagePtr source = RandomImage(allocator, 100, 4, 3);
  // At a word, within one, across the source's end and before its start.
  const int cases[][2] = {{0, 64}, {32, 68}, {7, 93}, {45, 70}, {-40, 75}, {96, 33}};
  for (auto [x, w] : cases) {
    ImagePtr sub(source->SubImage(x, 0, w, 4));
    for (int sy = 0; sy < 4; ++sy)
      for (int sx = 0; sx < w; ++sx)
        ASSERT_EQ(sub->GetPixel(sx, sy), source->GetPixel(x + sx, sy))
            << "x " << x << " width " << w << " pixel " << sx << "," << sy;
    // Bits past the width stay clear: the image is composed and compared in words.
    for (int sy = 0; sy < 4; ++sy)
      for (int sx = w; sx < sub->stride * 8; ++sx)
        ASSERT_EQ((sub->Row(sy)[sx >> 3] >> (7 - (sx & 7))) & 1, 0) << "padding " << sx;
  }
}

TEST(Jbig2Image, FillRowsAndGrowth) {
  TestJbig2Allocator allocator;
  // A zero width still yields an image object, but with no pixel data, so reads must cope with
  // null data.
  ImagePtr empty(CQZ_Jbig2Image::New(&allocator, 0, 5));
  EXPECT_EQ(empty->data, nullptr);
  EXPECT_EQ(empty->GetPixel(0, 0), 0);

  ImagePtr image(CQZ_Jbig2Image::New(&allocator, 33, 100));
  image->Fill(0);
  image->SetPixel(32, 99, 1);
  ASSERT_TRUE(image->Expand(150, 1));
  EXPECT_EQ(image->GetPixel(32, 99), 1);
  EXPECT_EQ(image->GetPixel(31, 99), 0);
  // The new rows take the fill value 1. Column 32 is the first one past a 32-bit word, and the AND
  // requires both columns to be set.
  for (int y = 100; y < 150; ++y) EXPECT_EQ(image->GetPixel(0, y) & image->GetPixel(32, y), 1);
  // Row -1 does not exist, so copying it clears row 120, which held ones from the growth.
  image->CopyRow(120, -1);
  EXPECT_EQ(image->GetPixel(5, 120), 0);
  EXPECT_EQ(image->SetPixel(33, 0, 1), 0);  // outside: nothing changes
  EXPECT_EQ(image->GetPixel(-1, 0), 0);
}

TEST(Jbig2Image, SizesBeyondTheLimitAreRefused) {
  TestJbig2Allocator allocator;
  EXPECT_EQ(CQZ_Jbig2Image::New(&allocator, -1, 5), nullptr);
  EXPECT_EQ(CQZ_Jbig2Image::New(&allocator, 1 << 16, 1 << 13), nullptr);
  EXPECT_EQ(CQZ_Jbig2Image::New(&allocator, INT32_MAX, 1), nullptr);
  // Cut to 32 bits, 2^32 would become 0, a width that New accepts, so the check has to be made in
  // 64 bits.
  EXPECT_FALSE(CQZ_Jbig2Image::SizeAllowed(int64_t(1) << 32, 1));
}

}  // namespace
