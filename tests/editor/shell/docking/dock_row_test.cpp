// Sharing a dock row's length among its bars and moving the edge between
// two bars.
#include <gtest/gtest.h>

#include <vector>

#include "editor/shell/docking/qz_dockrow.h"

namespace {

std::vector<int> Lengths(const std::vector<QZ_RowBar>& bars) {
  std::vector<int> lengths;
  for (const QZ_RowBar& bar : bars) lengths.push_back(bar.length);
  return lengths;
}

TEST(DockRow, ExtraLengthIsSharedPixelByPixelAndNeverBelowAMinimum) {
  std::vector<QZ_RowBar> bars = {{100, 30, false}, {100, 30, false}, {100, 30, false}};
  EXPECT_EQ(QZ_ShareRowLength(bars, 7), 0);
  EXPECT_EQ(Lengths(bars), (std::vector<int>{103, 102, 102}));

  bars = {{40, 30, false}, {200, 30, false}};
  EXPECT_EQ(QZ_ShareRowLength(bars, -60), 0);
  EXPECT_EQ(Lengths(bars), (std::vector<int>{30, 150}));

  std::vector<QZ_RowBar> single = {{100, 30, true}};
  EXPECT_EQ(QZ_ShareRowLength(single, -90), 0);  // a lone bar takes the row's length
  EXPECT_EQ(single[0].length, 10);
  EXPECT_FALSE(single[0].justShown);
}

TEST(DockRow, ABarJustShownKeepsItsLengthWhileOthersCanAbsorb) {
  std::vector<QZ_RowBar> bars = {{100, 30, true}, {100, 30, false}};
  QZ_ShareRowLength(bars, -50);
  EXPECT_EQ(Lengths(bars), (std::vector<int>{100, 50}));
  EXPECT_FALSE(bars[0].justShown);  // released once the change is absorbed

  bars = {{100, 30, true}, {40, 30, false}};
  QZ_ShareRowLength(bars, -50);  // the other bar stops at 30: the new one gives the rest
  EXPECT_EQ(Lengths(bars), (std::vector<int>{60, 30}));
}

TEST(DockRow, ARowAtItsMinimumStopsInsteadOfLooping) {
  std::vector<QZ_RowBar> bars = {{30, 30, false}, {30, 30, true}};
  EXPECT_EQ(QZ_ShareRowLength(bars, -25), -25);
  EXPECT_EQ(Lengths(bars), (std::vector<int>{30, 30}));
}

TEST(DockRow, MovingAnEdgeKeepsTheRowLengthNearestBarFirst) {
  // Three bars; the edge between bar 1 and bar 2 (bar 1's trailing edge).
  std::vector<QZ_RowBar> bars = {{100, 30, false}, {100, 30, false}, {100, 30, false}};
  int low = 0, high = 0;
  QZ_RowTrackBounds(bars, 1, true, 500, &low, &high);
  EXPECT_EQ(low, 500 - 140);
  EXPECT_EQ(high, 500 + 70);

  QZ_MoveRowEdge(bars, 1, true, 40);  // bar 1 grows, bar 2 gives
  EXPECT_EQ(Lengths(bars), (std::vector<int>{100, 140, 60}));
  QZ_MoveRowEdge(bars, 1, true, -150);  // bar 2 grows; bar 1 gives its slack, then bar 0
  EXPECT_EQ(Lengths(bars), (std::vector<int>{60, 30, 210}));
  // Bar 1's leading edge right: bar 0 grows; bar 1 has no slack, so bar 2 gives.
  QZ_MoveRowEdge(bars, 1, false, 20);
  EXPECT_EQ(Lengths(bars), (std::vector<int>{80, 30, 190}));
  // Bar 2's leading edge left: bar 2 grows; bar 1 has nothing, bar 0 gives.
  QZ_MoveRowEdge(bars, 2, false, -25);
  EXPECT_EQ(Lengths(bars), (std::vector<int>{55, 30, 215}));
  int total = 0;
  for (const QZ_RowBar& bar : bars) total += bar.length;
  EXPECT_EQ(total, 300);
}

}  // namespace
