// The colour-stop bar: adding, selecting, dragging, deleting and colouring
// stops, and the strip painted from them.
#include <gtest/gtest.h>

#include "editor/pathshade/ckwe_gradientstopbar.h"
#include "render/ge/cqz_bitmap.h"

namespace {

// A strip 200 pixels wide from x 10; markers sit from y 34 to 43.
constexpr int kLeft = 10, kRight = 210, kMarkerY = 38;

class Bar : public CKWE_GradientStopBar {
 public:
  explicit Bar(int right = kRight) {
    SetRect({kLeft, 10, right, 30});
    SetDefaultStops();
  }
  bool ChooseColor(KWE_ColorRef initial, KWE_ColorRef* chosen) override {
    ++dialogs;
    *chosen = answer ? answer : initial;
    return answer != 0;
  }
  // A press on the stop at column x, moves to (x + dx, marker row + dy).
  int Drag(int x, int dx, int dy) {
    OnLButtonDown(x, kMarkerY);
    return OnMouseMove(x + dx, kMarkerY + dy);
  }
  KWE_ColorRef answer = 0;
  int dialogs = 0;
};

TEST(StopBar, ClickInTheMarkerRowAddsAStopAtItsPlace) {
  Bar bar;
  bar.SetDefaultColor(KWE_RGB(1, 2, 3));
  EXPECT_EQ(bar.OnLButtonDown(60, kMarkerY), KWE_STOPBAR_ADDED);
  ASSERT_EQ(bar.GetCount(), 3);
  EXPECT_EQ(bar.GetSelected(), 1);
  EXPECT_FLOAT_EQ(bar.GetSelectedPosition(), 0.25f);
  EXPECT_EQ(bar.GetSelectedColor(), KWE_RGB(1, 2, 3));
  EXPECT_EQ(bar.OnLButtonUp(), KWE_STOPBAR_CHANGED);
  EXPECT_EQ(bar.OnLButtonUp(), KWE_STOPBAR_NOTHING);
  // Just outside the strip, but still in the row: nothing; above the row too.
  for (int x : {kLeft - 3, kRight + 3}) EXPECT_EQ(bar.OnLButtonDown(x, 48), KWE_STOPBAR_NOTHING);
  EXPECT_EQ(bar.OnLButtonDown(100, 20), KWE_STOPBAR_NOTHING);
  EXPECT_EQ(bar.GetSelected(), -1);
  EXPECT_EQ(bar.GetCount(), 3);
}

TEST(StopBar, OverlappingMarkersSelectTheEarlierStop) {
  Bar bar;
  bar.OnLButtonDown(100, kMarkerY + 8);  // adds a stop at column 100
  bar.OnLButtonDown(104, kMarkerY + 8);  // its marker overlaps the first
  ASSERT_EQ(bar.GetCount(), 4);
  EXPECT_EQ(bar.OnLButtonDown(102, kMarkerY), KWE_STOPBAR_SELECTED);
  EXPECT_EQ(bar.GetSelected(), 1);
}

TEST(StopBar, DraggingMovesClampsAndReorders) {
  struct Case {
    const char* name;
    int dx;
    float position;
    int index;
  } cases[] = {
      {"sideways", 30, 0.4f, 1},
      {"beyond the left edge", -200, 0.0f, 1},  // lands after the stop at 0
      {"beyond the right edge", 300, 1.0f, 3},  // a stop on another's place goes after it
      {"past a neighbour", 120, 0.85f, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Bar bar;
    bar.OnLButtonDown(60, kMarkerY);   // stop at 0.25
    bar.OnLButtonDown(170, kMarkerY);  // stop at 0.8
    bar.OnLButtonUp();
    EXPECT_EQ(bar.Drag(60, c.dx, 3), KWE_STOPBAR_MOVED);
    EXPECT_EQ(bar.GetSelected(), c.index);
    EXPECT_FLOAT_EQ(bar.GetSelectedPosition(), c.position);
    EXPECT_EQ(bar.GetCount(), 4);
    EXPECT_EQ(bar.OnLButtonUp(), KWE_STOPBAR_CHANGED);
  }
}

TEST(StopBar, DraggingOffDeletesButKeepsTwoStops) {
  Bar bar;
  EXPECT_EQ(bar.Drag(kRight, 0, 25), KWE_STOPBAR_MOVED);  // 25 is still on the bar
  EXPECT_EQ(bar.OnMouseMove(kRight, kMarkerY + 26), KWE_STOPBAR_DRAGGED_OFF);
  EXPECT_EQ(bar.GetCount(), 2);
  EXPECT_EQ(bar.OnMouseMove(kRight, kMarkerY + 40), KWE_STOPBAR_NOTHING);  // the drag ended
  bar.OnLButtonUp();
  bar.OnLButtonDown(110, kMarkerY);
  EXPECT_EQ(bar.Drag(110, 0, -26), KWE_STOPBAR_DRAGGED_OFF);
  EXPECT_EQ(bar.GetCount(), 2);
  EXPECT_EQ(bar.GetSelected(), 0);  // the stop before the deleted one
}

TEST(StopBar, DeletingTheSelectedStop) {
  Bar bar;
  EXPECT_FALSE(bar.DeleteSelectedStop());  // nothing selected
  bar.OnLButtonDown(kLeft, kMarkerY);
  EXPECT_FALSE(bar.DeleteSelectedStop());  // two stops stay
  bar.OnLButtonDown(50, kMarkerY);
  bar.OnLButtonDown(kLeft, kMarkerY);
  EXPECT_TRUE(bar.DeleteSelectedStop());
  EXPECT_EQ(bar.GetSelected(), 0);
  EXPECT_EQ(bar.GetCount(), 2);
  EXPECT_FLOAT_EQ(bar.GetStopPosition(0), 0.2f);
}

TEST(StopBar, DoubleClickChangesAColourOnlyWhenItDiffers) {
  Bar bar;
  const KWE_ColorRef green = bar.GetStopColor(0);
  EXPECT_EQ(bar.OnLButtonDblClk(kLeft, kMarkerY), KWE_STOPBAR_NOTHING);  // cancelled
  bar.answer = green;
  EXPECT_EQ(bar.OnLButtonDblClk(kLeft, kMarkerY), KWE_STOPBAR_NOTHING);  // the same colour
  bar.answer = KWE_RGB(9, 9, 9);
  EXPECT_EQ(bar.OnLButtonDblClk(kLeft, kMarkerY), KWE_STOPBAR_RECOLORED);
  EXPECT_EQ(bar.GetStopColor(0), KWE_RGB(9, 9, 9));
  EXPECT_EQ(bar.OnLButtonDblClk(100, kMarkerY), KWE_STOPBAR_NOTHING);  // no marker there
  EXPECT_EQ(bar.dialogs, 3);
}

TEST(StopBar, StopsFromSegmentsAndTheirValues) {
  Bar bar;
  bar.SetStopsFromSegments(
      {{0, 0.5f, KWE_RGB(1, 0, 0), 0}, {0.5f, 1, KWE_RGB(2, 0, 0), KWE_RGB(3, 0, 0)}});
  ASSERT_EQ(bar.GetCount(), 3);
  EXPECT_EQ(bar.GetSelected(), -1);
  const std::vector<KWE_GradientStopValue> values = bar.GetStopValues();
  EXPECT_FLOAT_EQ(values[1].position, 0.5f);
  EXPECT_EQ(values[1].color, KWE_RGB(2, 0, 0));
  EXPECT_EQ(values[2].color, KWE_RGB(3, 0, 0));
}

TEST(StopBar, StripIsConstantOutsideTheStops) {
  Bar bar;
  bar.SetStopsFromSegments({{0.25f, 0.75f, KWE_RGB(255, 0, 0), KWE_RGB(0, 0, 255)}});
  bar.FillStrip();
  const CQZ_Bitmap* strip = bar.GetStrip();
  ASSERT_NE(strip, nullptr);
  auto red = [strip](int x) { return strip->GetScanline(5)[x * 3 + 2]; };
  EXPECT_EQ(red(0), 255);
  EXPECT_EQ(red(49), 255);
  EXPECT_EQ(red(100), 127);
  EXPECT_EQ(red(151), 0);
  EXPECT_EQ(red(199), 0);
}

TEST(StopBarEdges, AStripOfNoWidthNeverLosesAStopInADrag) {
  Bar bar(kLeft);
  EXPECT_EQ(bar.PositionFromX(500), 0.0f);
  EXPECT_EQ(bar.Drag(kLeft, 40, 2), KWE_STOPBAR_MOVED);
  EXPECT_EQ(bar.GetCount(), 2);
  EXPECT_EQ(bar.OnMouseMove(kLeft + 80, kMarkerY + 30), KWE_STOPBAR_DRAGGED_OFF);
  EXPECT_EQ(bar.GetCount(), 2);
}

}  // namespace
