// The magic wand and the paint bucket: tolerance, contiguity, the boundary
// pixels of the wand and the limits a selection sets on the bucket.
#include <gtest/gtest.h>

#include "image_test_support.h"

namespace {

// An image of two black 2 x 2 squares touching only at a corner, on white.
std::unique_ptr<CKWE_ImageLayer> CornerSquares() {
  auto layer = MakeLayer(6, 6, {255, 255, 255});
  for (int i = 0; i < 2; ++i) {
    for (int j = 0; j < 2; ++j) {
      PutGrey(*layer, 1 + i, 1 + j, 0);
      PutGrey(*layer, 3 + i, 3 + j, 0);
    }
  }
  return layer;
}

int SelectedCount(const CKWE_RasterSelection& s) {
  int n = 0;
  for (int y = 0; y < s.Mask()->GetHeight(); ++y) {
    for (int x = 0; x < s.Mask()->GetWidth(); ++x) n += s.IsSelected(x, y);
  }
  return n;
}

TEST(MagicWand, ContiguityAndTolerance) {
  struct Case {
    const char* name;
    int tolerance, contiguous, selected;
  };
  const Case cases[] = {
      {"contiguous takes the clicked square", 0, 1, 4},
      {"non-contiguous takes both", 0, 0, 8},
      {"tolerance 255 takes the whole layer", 255, 1, 36},
      {"tolerance 254 still keeps white out", 254, 0, 8},
  };
  for (const Case& c : cases) {
    auto layer = CornerSquares();
    auto s = MakeSelection(6, 6);
    layer->SelectByColor(s.get(), 1, 1, c.tolerance, c.contiguous);
    EXPECT_EQ(SelectedCount(*s), c.selected) << c.name;
  }
}

TEST(MagicWand, ALineIsAllBoundary) {
  auto layer = MakeLayer(9, 5, {255, 255, 255});
  for (int x = 1; x < 8; ++x) PutGrey(*layer, x, 2, 0);
  auto s = MakeSelection(9, 5);
  layer->SelectByColor(s.get(), 4, 2, 10, 1);
  EXPECT_EQ(s->WandRegion()->Count(), 7);
  EXPECT_EQ(s->WandRegion()->GetBounds(), (KWE_Rect{1, 7, 2, 2}));
  // A click outside the layer does nothing.
  layer->SelectByColor(s.get(), 9, 2, 10, 1);
  EXPECT_EQ(s->WandRegion()->Count(), 7);
}

TEST(MagicWand, MatchesWithinToleranceOfTheSeedNotOfNeighbours) {
  // A ramp 0, 10, 20, ...: with tolerance 15 from 0 only 0 and 10 match,
  // though every step is 10.
  auto layer = MakeLayer(8, 1);
  for (int x = 0; x < 8; ++x) PutGrey(*layer, x, 0, 10 * x);
  auto s = MakeSelection(8, 1);
  layer->SelectByColor(s.get(), 0, 0, 15, 1);
  EXPECT_EQ(SelectedCount(*s), 2);
}

TEST(PaintBucket, OpacityAndSeedMatching) {
  auto layer = CornerSquares();
  layer->PaintBucket(nullptr, 0x000000FF, KWE_BLEND_NORMAL, 255, 0, 1, 1, 1);
  EXPECT_EQ(Get(*layer, 2, 2), (Bgr{0, 0, 255}));
  EXPECT_EQ(Get(*layer, 3, 3), (Bgr{0, 0, 0})) << "the corner neighbour is not connected";
  layer->PaintBucket(nullptr, 0x00FF0000, KWE_BLEND_NORMAL, 0, 0, 0, 3, 3);
  EXPECT_EQ(Get(*layer, 3, 3), (Bgr{0, 0, 0})) << "opacity 0 leaves it";
  layer->PaintBucket(nullptr, 0x00FF0000, KWE_BLEND_NORMAL, 255, 0, 0, 3, 3);
  EXPECT_EQ(Get(*layer, 4, 4), (Bgr{255, 0, 0}));
  // A fill whose colour matches the seed still ends.
  layer->PaintBucket(nullptr, 0x00FFFFFF, KWE_BLEND_NORMAL, 255, 255, 1, 0, 0);
  EXPECT_EQ(Get(*layer, 4, 4), (Bgr{255, 255, 255}));
}

TEST(PaintBucket, StaysInsideAnActiveSelection) {
  auto layer = MakeLayer(10, 10, {50, 50, 50});
  auto s = MakeSelection(10, 10);
  SelectRect(*s, 2, 2, 6, 6);
  layer->PaintBucket(s.get(), 0, KWE_BLEND_NORMAL, 255, 0, 1, 8, 8);
  EXPECT_EQ(Get(*layer, 8, 8)[0], 50) << "a click outside the selection paints nothing";
  for (int contiguous : {1, 0}) {
    layer->PaintBucket(s.get(), 0x00000010 + contiguous, KWE_BLEND_NORMAL, 255, 255, contiguous, 3,
                       3);
    EXPECT_EQ(Get(*layer, 5, 5)[2], 0x10 + contiguous);
    EXPECT_EQ(Get(*layer, 6, 5)[2], 50) << "the fill stops at the selection's edge";
    EXPECT_EQ(Get(*layer, 1, 1)[2], 50);
  }
}

TEST(PaintBucket, ReachesTheLastColumnAndRowOfAWandSelection) {
  auto layer = MakeLayer(8, 8, {200, 200, 200});
  for (int y = 2; y <= 5; ++y) {
    for (int x = 2; x <= 5; ++x) PutGrey(*layer, x, y, 10);
  }
  auto s = MakeSelection(8, 8);
  layer->SelectByColor(s.get(), 3, 3, 0, 1);
  s->SetWandRegion(s->WandRegion(), 0, 0);
  s->BuildMask(false);
  layer->PaintBucket(s.get(), 0x00FFFFFF, KWE_BLEND_NORMAL, 255, 0, 1, 3, 3);
  EXPECT_EQ(Get(*layer, 5, 5)[0], 255);
  EXPECT_EQ(Get(*layer, 2, 2)[0], 255);
  EXPECT_EQ(Get(*layer, 6, 6)[0], 200);
}

TEST(PaintBucket, BlendModeAppliesWithTheColourOnTop) {
  auto layer = MakeLayer(2, 1, {100, 100, 100});
  layer->PaintBucket(nullptr, 0x00C8C8C8, KWE_BLEND_MULTIPLY, 128, 0, 0, 0, 0);
  // K = (200 x 100) >> 8 = 78; (128 x 78 + 100 x 127) / 255 = 88.
  EXPECT_EQ(Get(*layer, 1, 0)[0], 88);
}

TEST(FloodFill, LargeAreasUseAnExplicitStack) {
  // A serpentine corridor of 1500 x 1500 pixels: a recursive fill would run
  // millions of frames deep.
  const int n = 1500;
  auto layer = MakeLayer(n, n, {0, 0, 0});
  for (int y = 1; y < n; y += 2) {
    for (int x = 0; x < n; ++x) PutGrey(*layer, x, y, 255);
    PutGrey(*layer, (y / 2) % 2 ? 0 : n - 1, y, 0);
  }
  layer->PaintBucket(nullptr, 0x00FF00FF, KWE_BLEND_NORMAL, 255, 0, 1, 0, 0);
  // The last corridor, row n - 2, is the far end of the serpentine.
  EXPECT_EQ(Get(*layer, 0, n - 2), (Bgr{255, 0, 255}));
  EXPECT_EQ(Get(*layer, 1, n - 1), (Bgr{255, 255, 255}));
  auto s = MakeSelection(n, n);
  layer->SelectByColor(s.get(), 0, 0, 0, 1);
  EXPECT_TRUE(s->IsSelected(0, n - 2));
  EXPECT_FALSE(s->IsSelected(1, n - 1));
}

}  // namespace
