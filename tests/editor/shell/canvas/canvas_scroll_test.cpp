// Scroll ranges past the scroll bar's 16-bit limit, scroll steps and the
// wheel's own scrolling.
#include <gtest/gtest.h>

#include "editor/shell/canvas/kwe_canvas_scroll.h"

namespace {

TEST(CanvasScroll, RangesFromTheLimitOnAreScaled) {
  KWE_ScaledRange below = KWE_ScaleScrollRange(32766);
  EXPECT_EQ(below.max, 32766);
  EXPECT_EQ(below.factor, 1.0f);
  KWE_ScaledRange at = KWE_ScaleScrollRange(32767);
  EXPECT_EQ(at.max, 32766);
  EXPECT_EQ(at.factor, 32767.0f * (1.0f / 32767.0f));
  KWE_ScaledRange big = KWE_ScaleScrollRange(327670);
  EXPECT_EQ(big.max, 32766);
  EXPECT_NEAR(big.factor, 10.0f, 1e-4);
}

TEST(CanvasScroll, StepsByCode) {
  struct Case {
    uint32_t code;
    int32_t pos, thumb, step;
    float factor;
    bool sets;
    int32_t expected;
  } cases[] = {
      {KWE_SCROLL_LINE_BACK, 10, 0, 20, 1.0f, true, 0},          // not below the minimum
      {KWE_SCROLL_PAGE_BACK, 500, 0, 20, 1.0f, true, 480},
      {KWE_SCROLL_LINE_FORWARD, 990, 0, 20, 1.0f, true, 1000},   // not above the maximum
      {KWE_SCROLL_PAGE_FORWARD, 100, 0, 100, 2.0f, true, 150},   // 100 pixels = 50 units
      {KWE_SCROLL_PAGE_FORWARD, 100, 0, 101, 4.0f, true, 125},   // 25.25 units truncated
      {KWE_SCROLL_THUMB_TRACK, 100, 321, 20, 1.0f, true, 321},
      {KWE_SCROLL_THUMB_POSITION, 100, 321, 20, 1.0f, false, 0},  // end of drag sets nothing
      {8, 100, 321, 20, 1.0f, false, 0},
  };
  for (const Case& c : cases) {
    int32_t pos = 0;
    EXPECT_EQ(KWE_ScrollStep(c.code, c.pos, c.thumb, c.step, c.factor, 0, 1000, &pos), c.sets)
        << "code " << c.code;
    if (c.sets) {
      EXPECT_EQ(pos, c.expected) << "code " << c.code;
    }
  }
}

TEST(CanvasScroll, ContentMovesByUnitsTimesFactor) {
  EXPECT_EQ(KWE_ScrolledPixels(0, 120, 2.0f), -240);
  EXPECT_EQ(KWE_ScrolledPixels(120, 0, 1.0f), 120);
  EXPECT_EQ(KWE_ScrolledPixels(3, 0, 1.5f), 4);  // 4.5 truncated toward zero
  EXPECT_EQ(KWE_ScrolledPixels(0, 3, 1.5f), -4);
}

TEST(CanvasScroll, PixelPositionsBecomeClampedUnits) {
  EXPECT_EQ(KWE_ScrollUnitsForPixels(500, 2.0f, 0, 32766), 250);
  EXPECT_EQ(KWE_ScrollUnitsForPixels(1e9, 2.0f, 0, 32766), 32766);
  // A position above the page goes to the start, not around to the end.
  EXPECT_EQ(KWE_ScrollUnitsForPixels(-40, 1.0f, 0, 32766), 0);
}

TEST(CanvasScroll, WheelDeltaOfferedToTheEditorFollowsTheFactor) {
  EXPECT_EQ(KWE_WheelDeltaForEditor(120, 1.0f), 120);
  EXPECT_EQ(KWE_WheelDeltaForEditor(-120, 2.0f), -240);
  EXPECT_EQ(KWE_WheelDeltaForEditor(120, 0.5f), 120);  // factors below 1 never apply
  // A foreign message's delta at a large factor stays on its side of zero.
  EXPECT_EQ(KWE_WheelDeltaForEditor(30000, 2.0f), INT16_MAX);
  EXPECT_EQ(KWE_WheelDeltaForEditor(-32768, 400.0f), INT16_MIN);
}

TEST(CanvasScroll, OnlyOneNotchScrollsTheCanvas) {
  int32_t pos = -1;
  EXPECT_FALSE(KWE_WheelScroll(240, 500, 0, 1000, 100, &pos));  // two notches in one message
  EXPECT_FALSE(KWE_WheelScroll(60, 500, 0, 1000, 100, &pos));
  ASSERT_TRUE(KWE_WheelScroll(-120, 500, 0, 1000, 100, &pos));
  EXPECT_EQ(pos, 620);
  ASSERT_TRUE(KWE_WheelScroll(-120, 850, 0, 1000, 100, &pos));
  EXPECT_EQ(pos, 900);  // not beyond max - page
  ASSERT_TRUE(KWE_WheelScroll(120, 50, 0, 1000, 100, &pos));
  EXPECT_EQ(pos, 0);
  EXPECT_FALSE(KWE_WheelScroll(120, 0, 0, 1000, 100, &pos));    // already at the top
  EXPECT_FALSE(KWE_WheelScroll(-120, 900, 0, 1000, 100, &pos));  // already at the end
  EXPECT_FALSE(KWE_WheelScroll(-120, 0, 0, 50, 100, &pos));      // range smaller than a page
}

}  // namespace
