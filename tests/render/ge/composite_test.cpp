/*
 * Tests painting onto a bitmap: from another bitmap, through a mask with a colour, as a solid
 * fill, and by way of an image stretcher that feeds a compositing sink. The direct tests draw onto
 * a target with a known background, and several turn the result into rows of characters with
 * Changes, so that a wrong edge is visible in the failure output. For the sink, Compose has to set
 * the target and rectangle before the stretcher's Start, because Start delivers the rows and the
 * target is read right after it.
 */
#include <gtest/gtest.h>

#include <vector>

#include "render/ge/cqz_bitmap.h"
#include "render/ge/cqz_blend.h"
#include "render/ge/cqz_clipregion.h"
#include "render/ge/cqz_compositingsink.h"
#include "render/ge/cqz_imagestretcher.h"

namespace {

// A picture of which target pixels changed: '.' untouched, '#' painted fully,
// '+' partly.
std::vector<std::string> Changes(const CQZ_Bitmap& b, uint32_t background, uint32_t paint) {
  std::vector<std::string> rows;
  for (int y = 0; y < b.GetHeight(); ++y) {
    std::string row;
    for (int x = 0; x < b.GetWidth(); ++x) {
      const uint32_t p = b.GetPixel(x, y);
      // The background is tested first, so a pixel painted in the background colour counts as
      // untouched.
      row += p == background ? '.' : p == paint ? '#' : '+';
    }
    rows.push_back(row);
  }
  return rows;
}

CQZ_SharedBitmapRef Mask(int width, int height, uint8_t value) {
  CQZ_SharedBitmap* mask = new CQZ_SharedBitmap;
  mask->ref_count = 1;
  CQZ_SharedBitmapRef ref(mask);
  EXPECT_TRUE(mask->Create(width, height, QZ_FMT_MASK8));
  mask->Clear(uint32_t(value) << 24);
  return ref;
}

// The visible part is what target, source and clip have in common. In the first case a source
// start of 1 leaves 3 of 4 columns, painted at 2 to 4. In the second the target starts at -2, so
// only the last two source columns show. The masked case begins at column 3, where the mask's box
// starts, and half coverage gives '+'. A source start of 4 lies past the image, paints nothing and
// still succeeds.
TEST(Composite, SourceRectanglesAreClippedToTargetSourceAndClip) {
  CQZ_Bitmap red;
  ASSERT_TRUE(red.Create(4, 4, QZ_FMT_RGB));
  red.Clear(0xFFFF0000);
  CQZ_ClipRegion clip(8, 6);
  ASSERT_TRUE(clip.IntersectRect({0, 0, 8, 4}));
  CQZ_ClipRegion masked(8, 6);
  CQZ_SharedBitmapRef mask = Mask(4, 6, 128);
  mask.Get()->SetPixel(1, 2, 0xFF000000);  // device (4, 2) fully inside
  ASSERT_TRUE(masked.IntersectMask(3, 0, mask));
  struct Case {
    int left, top, width, height, src_left, src_top;
    const CQZ_ClipRegion* clip;
    std::vector<std::string> picture;
  } cases[] = {
      {2,
       1,
       4,
       4,
       1,
       0,
       nullptr,
       {"........", "..###...", "..###...", "..###...", "..###...", "........"}},
      {-2,
       4,
       9,
       9,
       0,
       0,
       nullptr,
       {"........", "........", "........", "........", "##......", "##......"}},
      {5,
       2,
       4,
       4,
       0,
       0,
       &clip,
       {"........", "........", ".....###", ".....###", "........", "........"}},
      {1,
       0,
       5,
       3,
       0,
       0,
       &masked,
       {"...++...", "...++...", "...+#...", "........", "........", "........"}},
      {0,
       0,
       4,
       4,
       4,
       0,
       nullptr,
       {"........", "........", "........", "........", "........", "........"}},
  };
  for (const Case& c : cases) {
    // Each case gets a fresh target, so nothing painted by an earlier one can show.
    CQZ_Bitmap target;
    ASSERT_TRUE(target.Create(8, 6, QZ_FMT_ARGB));
    target.Clear(0xFF000000);
    ASSERT_TRUE(target.CompositeFrom(c.left, c.top, c.width, c.height, &red, c.src_left, c.src_top,
                                     QZ_BLEND_NORMAL, c.clip));
    EXPECT_EQ(Changes(target, 0xFF000000, 0xFFFF0000), c.picture);
  }
}

TEST(Composite, PaletteAndMaskSourcesAtBitOffsets) {
  CQZ_Bitmap bits;
  ASSERT_TRUE(bits.Create(16, 1, QZ_FMT_1BPP));
  bits.GetWritableScanline(0)[0] = 0x1F;  // pixels 3..7 white
  bits.GetWritableScanline(0)[1] = 0x00;
  CQZ_Bitmap target;
  ASSERT_TRUE(target.Create(8, 1, QZ_FMT_RGB));
  target.Clear(0xFF808080);
  // Starting at source pixel 3 gives five white pixels, then three black ones from the second
  // byte.
  ASSERT_TRUE(target.CompositeFrom(0, 0, 8, 1, &bits, 3, 0, QZ_BLEND_NORMAL, nullptr));
  // The target was gray before, so '.' here means painted black; a pixel left alone would show as
  // '+'.
  EXPECT_EQ(Changes(target, 0xFF000000, 0xFFFFFFFF), std::vector<std::string>({"#####..."}));

  CQZ_Bitmap mask;
  ASSERT_TRUE(mask.Create(16, 1, QZ_FMT_MASK1));
  // Reading from pixel 5 finds three set bits, 5 to 7, which land on target columns 2 to 4.
  mask.GetWritableScanline(0)[0] = 0x1F;
  mask.GetWritableScanline(0)[1] = 0x00;
  target.Clear(0xFF000000);
  ASSERT_TRUE(
      target.CompositeMaskFrom(2, 0, 6, 1, &mask, 0xFF00FF00, 5, 0, QZ_BLEND_NORMAL, nullptr));
  EXPECT_EQ(Changes(target, 0xFF000000, 0xFF00FF00), std::vector<std::string>({"..###..."}));

  // A colour without alpha never touches the target, nor reads the clip.
  ASSERT_TRUE(
      target.CompositeMaskFrom(0, 0, 8, 1, &mask, 0x0000FF00, 0, 0, QZ_BLEND_NORMAL, nullptr));
  EXPECT_EQ(Changes(target, 0xFF000000, 0xFF00FF00), std::vector<std::string>({"..###..."}));
  // This source is a one-bit image, not a mask, so the call is refused although the bits are laid
  // out alike.
  EXPECT_FALSE(target.CompositeMaskFrom(0, 0, 8, 1, &bits, 0xFF00FF00, 0, 0, 0, nullptr));
}

TEST(Composite, Fill) {
  struct Case {
    int format;
    uint32_t background, color, expected;
  } cases[] = {
      {QZ_FMT_MASK8, 0x00000000, 0xFF102030, 0xFF000000},  // masks take 255
      {QZ_FMT_8BPP, 0xFF000000, 0xFF0000FF, 0xFF1C1C1C},   // gray of the colour
      {QZ_FMT_RGB, 0xFF000000, 0x80FFFFFF, 0xFF808080},
      {QZ_FMT_RGB, 0xFF123456, 0x00FFFFFF, 0xFF123456},   // no alpha: nothing
      {QZ_FMT_ARGB, 0x00000000, 0x80405060, 0x80405060},  // onto transparent: exactly it
      {QZ_FMT_ARGB, 0xFF000000, 0x80FF0000, 0xFF800000},
  };
  for (const Case& c : cases) {
    CQZ_Bitmap b;
    ASSERT_TRUE(b.Create(4, 3, c.format));
    b.Clear(c.background);
    // The rectangle covers columns 1 and 2 and rows -5 to 1, so only rows 0 and 1 are painted.
    // Pixel (1, 1) is inside, while (3, 1) and (0, 2) lie outside.
    ASSERT_TRUE(b.CompositeFill(1, -5, 2, 7, c.color));
    EXPECT_EQ(b.GetPixel(1, 1), c.expected) << std::hex << c.format;
    EXPECT_EQ(b.GetPixel(3, 1), b.GetPixel(0, 2));  // outside: unchanged
  }
  CQZ_Bitmap bits;
  ASSERT_TRUE(bits.Create(8, 1, QZ_FMT_1BPP));
  // One-bit images cannot be filled this way, and the call reports that by returning false.
  EXPECT_FALSE(bits.CompositeFill(0, 0, 8, 1, 0xFFFFFFFF));
}

TEST(CompositingSink, ConstantAlphaWeightsEveryRow) {
  CQZ_Bitmap white;
  ASSERT_TRUE(white.Create(2, 2, QZ_FMT_RGB));
  white.Clear(0xFFFFFFFF);
  CQZ_Bitmap target;
  ASSERT_TRUE(target.Create(6, 6, QZ_FMT_RGB));
  target.Clear(0xFF000000);
  CQZ_CompositingSink sink;
  // The constant alpha of 128 turns white over black into 255 x 128 / 255 = 128, or 0x80. The
  // rectangle's right and bottom edges are exclusive, so (4, 4) is the last painted pixel and (5,
  // 5) is untouched.
  sink.Compose(&target, nullptr, 128, 0, {1, 1, 5, 5}, false, false, false);
  CQZ_ImageStretcher stretcher;
  EXPECT_EQ(stretcher.Start(&sink, &white, 4, 4, {0, 0, 4, 4}, 0), 0);
  EXPECT_EQ(target.GetPixel(1, 1), 0xFF808080u);
  EXPECT_EQ(target.GetPixel(4, 4), 0xFF808080u);
  EXPECT_EQ(target.GetPixel(5, 5), 0xFF000000u);
  EXPECT_EQ(target.GetPixel(0, 3), 0xFF000000u);
}

// Row r becomes column 1 + r, or 4 - r with flip_x, and pixel p of a row lands at y = 1 + p, or 3
// - p with flip_y. The green pixel, first in row 1, is therefore at (2, 1) without flips and at
// (3, 3) with both.
TEST(CompositingSink, VerticalRowsBecomeColumns) {
  // A 3-pixel row per column; row 0 is red, the others blue.
  CQZ_Bitmap rows;
  ASSERT_TRUE(rows.Create(3, 4, QZ_FMT_RGB));
  rows.Clear(0xFF0000FF);
  for (int x = 0; x < 3; ++x) rows.SetPixel(x, 0, 0xFFFF0000);
  rows.SetPixel(0, 1, 0xFF00FF00);  // marks the first pixel of row 1
  struct Case {
    bool flip_x, flip_y;
    int red_column, green_x, green_y;
  } cases[] = {{false, false, 1, 2, 1},
               {true, false, 4, 3, 1},
               {false, true, 1, 2, 3},
               {true, true, 4, 3, 3}};
  for (const Case& c : cases) {
    CQZ_Bitmap target;
    ASSERT_TRUE(target.Create(6, 5, QZ_FMT_ARGB));
    target.Clear(0);
    CQZ_ClipRegion clip(6, 5);
    CQZ_CompositingSink sink;
    // The stretched image is 3 wide and 4 high, but the target rectangle is 4 wide and 3 high,
    // because the rows are turned into columns.
    sink.Compose(&target, &clip, 255, 0, {1, 1, 5, 4}, true, c.flip_x, c.flip_y);
    CQZ_ImageStretcher stretcher;
    stretcher.Start(&sink, &rows, 3, 4, {0, 0, 3, 4}, 0);
    for (int y = 1; y < 4; ++y) EXPECT_EQ(target.GetPixel(c.red_column, y), 0xFFFF0000u);
    EXPECT_EQ(target.GetPixel(c.green_x, c.green_y), 0xFF00FF00u);
    // These two corners lie outside the rectangle and must keep the cleared value in all four
    // orientations.
    EXPECT_EQ(target.GetPixel(0, 0), 0u);
    EXPECT_EQ(target.GetPixel(5, 4), 0u);
  }
}

}  // namespace
