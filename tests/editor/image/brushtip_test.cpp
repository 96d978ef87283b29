// Brush tips: the size mapping, the soft kernels at several hardnesses, the
// eraser's pencil and block kernels, the clone brush's ellipse, and the
// stamp stepping along a segment.
#include <gtest/gtest.h>

#include <vector>

#include "editor/image/ckwe_brushtip.h"
#include "editor/image/kwe_imagelimits.h"

namespace {

// A kernel as rows of weights, -1 where the mask is clear.
std::vector<std::vector<int>> Kernel(const CKWE_BrushTip& tip) {
  std::vector<std::vector<int>> rows(tip.GetHeight(), std::vector<int>(tip.GetWidth(), -1));
  for (int j = 0; j < tip.GetHeight(); ++j) {
    for (int i = 0; i < tip.GetWidth(); ++i) {
      const int cell = j * tip.GetWidth() + i;
      // A cell inside the mask may weigh 0, which stays distinct from the -1 of a cell outside it.
      if (tip.GetMask()[cell]) rows[j][i] = tip.GetWeights()[cell];
    }
  }
  return rows;
}

TEST(BrushTip, SizeValuesMapToDiameters) {
  // Pairs of size value and diameter: the difference grows from 1 to 3, then stays there, as 5
  // gives 8 and 200 gives 203.
  const int cases[][2] = {{1, 2}, {2, 3}, {3, 5}, {4, 7}, {5, 8}, {200, 203}};
  for (const auto& c : cases) EXPECT_EQ(KWE_TipDiameter(c[0]), c[1]) << c[0];
}

TEST(BrushTip, HardnessThresholdFollowsTheDiameterBands) {
  // Each row holds diameter, hardness and expected threshold. At diameter 5 even full hardness
  // gives 0.
  const int cases[][3] = {{30, 255, 242}, {7, 255, 91}, {15, 200, 166}, {5, 255, 0}};
  for (const auto& c : cases) EXPECT_EQ(KWE_HardnessThreshold(c[0], uint8_t(c[1])), c[2]);
}

TEST(BrushTip, SmallestKernelIsTheFixedTwoByTwoScaledByFlow) {
  CKWE_PaintTip tip;
  tip.Configure(255, 255, 1, 1, 0, 0, 0);
  EXPECT_EQ(Kernel(tip), (std::vector<std::vector<int>>{{128, 51}, {51, 26}}));
  // Weights scale by flow / 255 with the fraction dropped: 128 x 128 / 255 = 64, 51 x 128 / 255 =
  // 25, 26 x 128 / 255 = 13.
  tip.Configure(128, 255, 1, 1, 0, 255, 0);  // hardness has no effect here
  EXPECT_EQ(Kernel(tip), (std::vector<std::vector<int>>{{64, 25}, {25, 13}}));
  // No flow empties the weights but not the mask, so the cells read 0 and not -1.
  tip.Configure(0, 255, 1, 1, 0, 255, 0);
  EXPECT_EQ(Kernel(tip), (std::vector<std::vector<int>>{{0, 0}, {0, 0}}));
}

TEST(BrushTip, SizeFourIsComputedOnACornerCentredDisc) {
  struct Case {
    int hardness;
    std::vector<int> row3;  // the middle row, through the disc's centre
    int row1col2;
  };
  // Each row mirrors about the border between columns 3 and 4, which is where the centre lies.
  // Columns 1 to 6 pair up and column 0 has no partner, so it stays outside the mask.
  const Case cases[] = {
      {0, {-1, 28, 103, 212, 212, 103, 28}, 11},
      {128, {-1, 34, 125, 255, 255, 125, 34}, 13},
      {255, {-1, 44, 160, 255, 255, 160, 44}, 17},
  };
  for (const Case& c : cases) {
    CKWE_PaintTip tip;
    tip.Configure(255, 255, 4, 4, 0, uint8_t(c.hardness), 0);
    const auto k = Kernel(tip);
    // An assertion that stops the test, because the lines below index rows up to 6.
    ASSERT_EQ(k.size(), 7u);
    EXPECT_EQ(k[0], std::vector<int>(7, -1)) << "first row empty";
    for (int j = 0; j < 7; ++j) EXPECT_EQ(k[j][0], -1) << "first column empty";
    EXPECT_EQ(k[3], c.row3) << "hardness " << c.hardness;
    EXPECT_EQ(k[1][2], c.row1col2);
    EXPECT_EQ(k[1][1], -1);
  }
}

TEST(BrushTip, ThirtyPixelTip) {
  CKWE_PaintTip soft, hard;
  // Size value 27 gives diameter 30, so row 15 runs through the centre.
  soft.Configure(255, 255, 27, 27, 0, 0, 0);
  hard.Configure(255, 255, 27, 27, 0, 255, 0);
  ASSERT_EQ(soft.GetWidth(), 30);
  const auto s = Kernel(soft), h = Kernel(hard);
  // Without hardness the centre peaks at 0.9 of the flow; with full
  // hardness everything above the 0.051 falloff gets the whole flow.
  EXPECT_EQ(s[15][15], 229);
  EXPECT_EQ(s[15][1], 2);
  EXPECT_EQ(h[15][15], 255);
  EXPECT_EQ(h[15][3], 255);
  EXPECT_EQ(h[15][2], 194);
  EXPECT_EQ(h[15][1], 49);
  // Counts mask cells, those of weight 0 included. A circle of radius 15 covers about 707, so 697
  // is a plausible disc.
  int cells = 0;
  for (const auto& row : h) {
    for (int w : row) cells += w >= 0;
  }
  EXPECT_EQ(cells, 697);
}

TEST(EraserTip, BlockIgnoresTheSizeAndPencilDrawsADisc) {
  CKWE_EraserTip tip;
  // The size of 3 is ignored and the block is 20 x 20, which makes 399 the index of its last cell.
  tip.Configure(10, 20, 3, 3, KWE_ERASE_BLOCK, 255, 0);
  EXPECT_EQ(tip.GetWidth(), 20);
  EXPECT_EQ(tip.GetHeight(), 20);
  EXPECT_EQ(tip.GetWeights()[399], 255);
  EXPECT_EQ(tip.GetOpacity(), 255) << "block keeps opacity";

  // The pencil takes the size as its diameter directly, 6 giving 6 x 6, where the paint tip maps 4
  // to 7. All cells in the disc carry the second argument, 77, with no falloff. Reusing the tip
  // also checks that the larger block kernel is fully replaced.
  tip.Configure(10, 77, 6, 6, KWE_ERASE_PENCIL, 255, 0);
  const auto k = Kernel(tip);
  const std::vector<int> edge{-1, 77, 77, 77, 77, -1}, full(6, 77);
  EXPECT_EQ(k, (std::vector<std::vector<int>>{edge, full, full, full, full, edge}));
  EXPECT_EQ(tip.GetFlow(), 0) << "pencil does not store the flow";

  tip.Configure(10, 77, 4, 4, KWE_ERASE_PENCIL, 255, 0);
  EXPECT_EQ(Kernel(tip)[0], (std::vector<int>{-1, 77, 77, -1}));
  tip.Configure(10, 77, 7, 7, KWE_ERASE_PENCIL, 255, 0);
  EXPECT_EQ(Kernel(tip)[0], (std::vector<int>{-1, -1, 77, 77, 77, -1, -1}));
}

TEST(BrushTip, SizesFromThePanelsAreClamped) {
  CKWE_PaintTip tip;
  // Unclamped, this size would ask for a kernel of about 2^60 cells. The paint tip's size value
  // bottoms out at 0, the clone tip's sides at 1.
  tip.Configure(255, 255, 1 << 30, 1 << 30, 0, 255, 0);
  EXPECT_EQ(tip.GetWidth(), KWE_TipDiameter(KWE_TIP_MAX_SIZE_VALUE));
  tip.Configure(255, 255, -5, -5, 0, 255, 0);
  EXPECT_EQ(tip.GetSizeValue(), 0);
  CKWE_CloneBrushTip clone;
  clone.Configure(100000, -3);
  EXPECT_EQ(clone.GetWidth(), KWE_CLONE_TIP_MAX_SIDE);
  EXPECT_EQ(clone.GetHeight(), 1);
}

TEST(CloneBrushTip, EllipseFillsItsBoxWithRaisedCosineWeights) {
  CKWE_CloneBrushTip tip;
  tip.Configure(20, 10);
  const auto k = Kernel(tip);
  EXPECT_EQ(k[5][10], 255);  // the centre
  EXPECT_EQ(k[0][0], -1);    // corners lie outside
  // Accepts both -1 and 0, so the test does not fix whether the edge cell belongs to the mask.
  EXPECT_LE(k[5][0], 0) << "the edge column weighs nothing";
  EXPECT_GT(k[5][2], 0);
  EXPECT_LT(k[5][2], k[5][6]);
  EXPECT_EQ(tip.GetMode(), -1);
}

TEST(DodgeTip, KernelScalesByTheStrength) {
  CKWE_DodgeTip dodge;
  CKWE_BurnTip burn;
  EXPECT_EQ(dodge.GetMode(), KWE_MODE_DODGE);
  EXPECT_EQ(burn.GetMode(), KWE_MODE_BURN);
  // Set before Configure, which builds the kernel that is read below. Size value 2 gives a 3 x 3
  // tip, so cell 4 is its centre.
  burn.SetStrength(51);
  burn.Configure(2, 2, 128, 0, 255, 0);
  EXPECT_EQ(burn.GetWeights()[4], 51);  // 255 x 51 / 255
  EXPECT_EQ(burn.GetRange(), 0);
  EXPECT_EQ(burn.GetExposure(), 128);
}

struct StampCase {
  const char* name;
  KWE_ExactPoint from, to;
  double step;
  bool stamped;
  double exact_x, exact_y;
  int x, y;
};

TEST(StrokePoint, NextStampWalksEachSegmentClass) {
  // Off the diagonal the step is measured along the longer axis, not along the line: from (0, 0)
  // to (10, 3) a step of 4 lands on x = 4, y = 4 x 0.3 = 1.2. On a diagonal it is a true length,
  // 10 / 1.414 = 7.0721 on each axis. Pixels are rounded, not cut: 0.6 becomes 1 and 2.93 becomes
  // 3.
  const StampCase cases[] = {
      {"shallow stops at the step", {0, 0}, {10, 3}, 4, true, 4, 1.2, 4, 1},
      {"one step long", {0, 0}, {5, 0}, 5, true, 5, 0, 5, 0},
      {"shorter than the step", {0, 0}, {3, 0}, 5, false, 0, 0, 0, 0},
      {"horizontal leftward", {10, 2}, {0, 2}, 3, true, 7, 2, 7, 2},
      {"vertical upward", {2, 10}, {2, 0}, 4, true, 2, 6, 2, 6},
      {"diagonal", {0, 0}, {10, 10}, 10, true, 7.072135785007072, 7.072135785007072, 7, 7},
      {"diagonal rising", {0, 10}, {10, 0}, 10, true, 7.072135785007072, 2.927864214992928, 7, 3},
      {"steep", {0, 0}, {2, 10}, 3, true, 0.6, 3, 1, 3},
  };
  for (const StampCase& c : cases) {
    CKWE_StrokePoint tracker;
    double slope = 0;
    // Must run before NextStamp, which needs both the code and the slope filled in here.
    const int code = KWE_ClassifySegment(c.from, c.to, slope);
    int32_t x = -1, y = -1;
    const bool stamped = tracker.NextStamp(c.from, c.to, code, c.step, slope, x, y);
    ASSERT_EQ(stamped, c.stamped) << c.name;
    if (!stamped) {
      // A segment too short for a stamp must not move the tracker.
      EXPECT_EQ(tracker.exact_x, 0) << c.name;
      continue;
    }
    EXPECT_NEAR(tracker.exact_x, c.exact_x, 1e-9) << c.name;
    EXPECT_NEAR(tracker.exact_y, c.exact_y, 1e-9) << c.name;
    EXPECT_EQ(x, c.x) << c.name;
    EXPECT_EQ(y, c.y) << c.name;
  }
}

TEST(StrokePoint, SegmentClassesAndSenses) {
  double slope = 0;
  // The first number is the class: 0 horizontal, 1 diagonal, 2 shallow, 3 steep, 4 vertical. The
  // second is 1 when x falls, otherwise 0; the third is 3 when y falls, otherwise 2.
  EXPECT_EQ(KWE_ClassifySegment({5, 5}, {5, 1}, slope), KWE_SegmentCode(4, 0, 3));
  EXPECT_EQ(KWE_ClassifySegment({5, 5}, {1, 5}, slope), KWE_SegmentCode(0, 1, 2));
  EXPECT_EQ(KWE_ClassifySegment({0, 0}, {-3, 3}, slope), KWE_SegmentCode(1, 1, 2));
  EXPECT_EQ(slope, -1);
  EXPECT_EQ(KWE_ClassifySegment({0, 0}, {3, 7}, slope), KWE_SegmentCode(3, 0, 2));
  EXPECT_EQ(KWE_ClassifySegment({0, 0}, {7, -3}, slope), KWE_SegmentCode(2, 0, 3));
}

}  // namespace
