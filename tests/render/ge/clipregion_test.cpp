/*
 * Checks how CQZ_ClipRegion narrows itself by rectangles and masks and how it shares mask bitmaps
 * by reference count. A region starts as the full rectangle, becomes a mask region once a mask is
 * applied, and falls back to an empty rectangle when nothing is left.
 */
#include "render/ge/cqz_clipregion.h"

#include <gtest/gtest.h>

namespace {

CQZ_SharedBitmapRef MaskOf(int width, int height, uint8_t value) {
  CQZ_SharedBitmap* mask = new CQZ_SharedBitmap;
  // Wrapping the pointer adds no reference: the count of 1 set here is the one that ref holds,
  // which is why a region sharing the mask later brings it to 2.
  mask->ref_count = 1;
  CQZ_SharedBitmapRef ref(mask);
  EXPECT_TRUE(mask->Create(width, height, QZ_FMT_MASK8));
  mask->Clear(uint32_t(value) << 24);
  return ref;
}

void ExpectBox(const CQZ_RectI& box, int left, int top, int right, int bottom) {
  EXPECT_EQ(box.left, left);
  EXPECT_EQ(box.top, top);
  EXPECT_EQ(box.right, right);
  EXPECT_EQ(box.bottom, bottom);
}

TEST(ClipRegion, RectangleNarrowing) {
  CQZ_ClipRegion clip(100, 50);
  ExpectBox(clip.GetBox(), 0, 0, 100, 50);
  ASSERT_TRUE(clip.IntersectRect({10, -5, 60, 30}));
  ExpectBox(clip.GetBox(), 10, 0, 60, 30);
  // Columns 70 to 80 miss the box of 10 to 60. The call still succeeds, and the empty result is
  // stored as an all-zero box.
  ASSERT_TRUE(clip.IntersectRect({70, 0, 80, 10}));
  EXPECT_EQ(clip.GetKind(), QZ_CLIP_RECT);
  ExpectBox(clip.GetBox(), 0, 0, 0, 0);
}

TEST(ClipRegion, MaskOverTheSameBoxIsShared) {
  CQZ_ClipRegion clip(20, 10);
  ASSERT_TRUE(clip.IntersectRect({2, 2, 12, 8}));
  CQZ_SharedBitmapRef mask = MaskOf(10, 6, 200);
  ASSERT_TRUE(clip.IntersectMask(2, 2, mask));
  EXPECT_EQ(clip.GetKind(), QZ_CLIP_MASK);
  EXPECT_EQ(clip.GetMask().Get(), mask.Get());
  EXPECT_EQ(mask.Get()->ref_count, 2);

  // A saved copy shares the mask; narrowing makes a new mask and leaves it.
  CQZ_ClipRegion saved(clip);
  EXPECT_EQ(mask.Get()->ref_count, 3);
  // The mask's origin is device (2, 2), so its pixel (3, 0) becomes the first pixel of the
  // narrowed mask.
  mask.Get()->SetPixel(3, 0, 0x7F000000);
  ASSERT_TRUE(clip.IntersectRect({5, 0, 20, 20}));
  ExpectBox(clip.GetBox(), 5, 2, 12, 8);
  EXPECT_NE(clip.GetMask().Get(), mask.Get());
  EXPECT_EQ(clip.GetMask().Get()->GetWidth(), 7);
  EXPECT_EQ(clip.GetMask().Get()->GetScanline(0)[0], 0x7F);  // device (5, 2)
  EXPECT_EQ(saved.GetMask().Get(), mask.Get());
  // The region gave up its reference when it took the new mask; the local one and the saved copy's
  // remain.
  EXPECT_EQ(mask.Get()->ref_count, 2);
}

TEST(ClipRegion, MasksMultiplyAndDisjointMasksEmpty) {
  CQZ_ClipRegion clip(20, 20);
  ASSERT_TRUE(clip.IntersectMask(0, 0, MaskOf(10, 10, 128)));
  ASSERT_TRUE(clip.IntersectMask(5, 5, MaskOf(10, 10, 128)));
  ExpectBox(clip.GetBox(), 5, 5, 10, 10);
  // Row 4, column 4 is the last pixel of the 5 x 5 overlap, device (9, 9).
  EXPECT_EQ(clip.GetMask().Get()->GetScanline(4)[4], 64);  // 128 x 128 / 255, truncated

  ASSERT_TRUE(clip.IntersectMask(15, 15, MaskOf(3, 3, 255)));
  EXPECT_EQ(clip.GetKind(), QZ_CLIP_RECT);
  ExpectBox(clip.GetBox(), 0, 0, 0, 0);
  EXPECT_FALSE(clip.GetMask());
}

TEST(ClipRegion, MaskOfAnotherFormatClipsEverything) {
  CQZ_ClipRegion clip(20, 20);
  CQZ_SharedBitmap* bits = new CQZ_SharedBitmap;
  bits->ref_count = 1;
  CQZ_SharedBitmapRef ref(bits);
  ASSERT_TRUE(bits->Create(20, 20, QZ_FMT_MASK1));
  // Failure does not leave the old clip in place: the box becomes empty, so later drawing through
  // it paints nothing.
  EXPECT_FALSE(clip.IntersectMask(0, 0, ref));
  ExpectBox(clip.GetBox(), 0, 0, 0, 0);
}

}  // namespace
