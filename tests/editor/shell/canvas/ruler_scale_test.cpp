// The ruler's scale: spacing adapted to the zoom per unit, the first tick
// for an origin, and the tick pattern with its labels.
#include <gtest/gtest.h>

#include <set>

#include "editor/shell/canvas/kwe_ruler_scale.h"

namespace {

// The label interval is the minor step times the ticks per label: 6 * 12 = 72 points, with the
// half tick at 36.
TEST(RulerScale, PointsAtZoomOneLabelEverySeventyTwo) {
  KWE_RulerSpacing s;
  ASSERT_TRUE(KWE_AdaptRulerSpacing(KWE_RULER_POINTS, 1.0, &s));
  EXPECT_EQ(s.minor_step, 6);
  EXPECT_EQ(s.ticks_per_label, 12);
  // 72 dpi: one pixel per point.
  std::vector<KWE_RulerTick> ticks = KWE_RulerTicks(s, 1.0, 0, 300);
  ASSERT_GE(ticks.size(), 49u);
  EXPECT_EQ(ticks[1].position, 6);
  EXPECT_EQ(ticks[1].kind, KWE_TICK_MINOR);
  EXPECT_EQ(ticks[6].kind, KWE_TICK_HALF);  // 36 points
  std::vector<std::string> labels;
  for (const KWE_RulerTick& t : ticks)
    if (t.kind == KWE_TICK_LABEL) labels.push_back(KWE_RulerLabel(t.value));
  EXPECT_EQ(labels, (std::vector<std::string>{"0", "72", "144", "216", "288"}));
}

// Zoom grows by 5 percent a round, fine enough to meet every interval on the way. Only changes of
// the interval are recorded, compared with a tolerance because the steps are doubles.
TEST(RulerScale, ZoomingInOnPointsShortensTheLabelInterval) {
  std::vector<double> seen;
  for (double zoom = 1.0; zoom <= 200.0; zoom *= 1.05) {
    KWE_RulerSpacing s;
    ASSERT_TRUE(KWE_AdaptRulerSpacing(KWE_RULER_POINTS, zoom, &s));
    double interval = s.interval();
    if (seen.empty() || std::abs(seen.back() - interval) > 1e-6) seen.push_back(interval);
    if (interval > 1) {  // 1 is the last step
      // Until the interval reaches 1, ticks may be at most 15 points apart on screen; after that
      // no finer step is left and the gap grows with the zoom.
      EXPECT_LE(s.points, 15.0 + 1e-9) << zoom;
    }
  }
  ASSERT_EQ(seen.size(), 8u);
  const double expected[] = {72, 36, 24, 12, 6, 4, 2, 1};
  for (size_t i = 0; i < seen.size(); ++i) EXPECT_NEAR(seen[i], expected[i], 1e-9);
}

// At zoom 0.1 the usual 6 point step would leave ticks 0.6 points apart, far below the minimum of
// 5, so a coarser spacing and a longer label interval are needed.
TEST(RulerScale, EveryUnitKeepsTicksApartWhenZoomedOut) {
  struct Case {
    int32_t unit;
    double min_points;
  } cases[] = {{KWE_RULER_POINTS, 5},      {KWE_RULER_PICAS, 5},  {KWE_RULER_MILLIMETRES, 2.5},
               {KWE_RULER_CENTIMETRES, 2.5}, {KWE_RULER_INCHES, 4}};
  for (const Case& c : cases) {
    KWE_RulerSpacing s;
    ASSERT_TRUE(KWE_AdaptRulerSpacing(c.unit, 0.1, &s));
    EXPECT_GE(s.points, c.min_points) << c.unit;
    KWE_RulerSpacing at1;
    KWE_AdaptRulerSpacing(c.unit, 1.0, &at1);
    EXPECT_GT(s.interval(), at1.interval()) << c.unit;
  }
  KWE_RulerSpacing mm;
  KWE_AdaptRulerSpacing(KWE_RULER_MILLIMETRES, 1.0, &mm);
  EXPECT_EQ(mm.interval(), 10);  // 2.83 points per millimetre: not below 2.5, unchanged
}

TEST(RulerScale, UnknownUnitHasNoScale) {
  KWE_RulerSpacing s;
  EXPECT_FALSE(KWE_AdaptRulerSpacing(32926, 1.0, &s));
}

// The first visible tick satisfies start = origin + index * step: 100 - 16 * 6 = 4 and -100 + 17 *
// 6 = 2. The signed index keeps labels and half ticks tied to the page zero while the ruler
// scrolls.
TEST(RulerScale, FirstTickIsCountedFromThePageZero) {
  int32_t start = 0;
  int64_t index = 0;
  KWE_FirstRulerTick(100, 6, &start, &index);
  EXPECT_EQ(start, 4);
  EXPECT_EQ(index, -16);
  KWE_FirstRulerTick(-100, 6, &start, &index);
  EXPECT_EQ(start, 2);
  EXPECT_EQ(index, 17);
  KWE_FirstRulerTick(5, 6, &start, &index);
  EXPECT_EQ(start, 5);
  EXPECT_EQ(index, 0);
  // Stepping back 6 pixels at a time would take over 300 million rounds, so the index has to come
  // from a division.
  KWE_FirstRulerTick(2000000000, 6, &start, &index);  // far away: no long walk
  EXPECT_GE(start, 0);
  EXPECT_LE(start, 6);
}

TEST(RulerScale, LabelsBeforeThePageZeroArePositive) {
  KWE_RulerSpacing s;
  KWE_AdaptRulerSpacing(KWE_RULER_POINTS, 1.0, &s);
  // Page zero is at pixel 150, so the tick at position 6 lies 144 points before it.
  std::vector<KWE_RulerTick> ticks = KWE_RulerTicks(s, 1.0, 150, 300);
  std::set<std::string> labels;
  for (const KWE_RulerTick& t : ticks) {
    if (t.kind != KWE_TICK_LABEL) continue;
    labels.insert(KWE_RulerLabel(t.value));
    if (t.position == 6) {
      EXPECT_EQ(KWE_RulerLabel(t.value), "144");
    }
  }
  // 144 occurs on both sides of zero, at pixels 6 and 294; the set merges the two.
  EXPECT_EQ(labels, (std::set<std::string>{"144", "72", "0"}));
}

TEST(RulerScale, TicksCloserThanAPixelAreNotDrawn) {
  KWE_RulerSpacing s;
  KWE_AdaptRulerSpacing(KWE_RULER_POINTS, 1e-4, &s);
  // Even the adapted spacing is under a pixel at this zoom, and the result is an empty list
  // instead of a solid bar of ticks.
  EXPECT_TRUE(KWE_RulerTicks(s, 1.0, 0, 1000).empty());
}

}  // namespace
