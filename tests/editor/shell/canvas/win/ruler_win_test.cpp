// The rulers under wine: guides dragged out of a ruler onto the canvas,
// dropped outside it, or added by a double-click; the zoom guard; the ruler
// menu on the right button.
#include "canvas_harness.h"
#include "shell_test_app.h"
#include "support/win_gtest.h"

namespace {

// Sends mouse messages straight to the two rulers of a harness view and checks which guides end up
// on the canvas. Each test gets a new view, with pending messages drained and the log emptied
// before it starts. Mouse positions are in the ruler's own client area, so the tests subtract the
// ruler's thickness to get canvas pixels, and then the page origin to get the guide's position.
class RulerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(view.CreateHarness(640, 520));
    PumpPending();
    view.log.clear();
  }
  void TearDown() override { view.DestroyHarness(); }
  HarnessView view;
};

TEST_F(RulerTest, GuideDraggedOutOfTheTopRulerIsDroppedOnTheCanvas) {
  int t = view.Thickness();
  view.hRuler.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(120, t / 2));
  view.hRuler.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(120, t + 50));
  EXPECT_TRUE(view.hRuler.IsGuideShown());
  // The canvas begins where the ruler ends, so y = t + 50 in the ruler is y = 50 on the canvas,
  // while x is the same in both.
  EXPECT_EQ(view.hRuler.GetGuidePoint(), CPoint(120, 50));
  view.hRuler.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(120, t + 80));
  view.hRuler.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(120, t + 80));
  ASSERT_EQ(view.dragEnds.size(), 1u);
  EXPECT_EQ(view.dragEnds[0], CPoint(120, 80));
  ASSERT_EQ(view.canvas.Guides().Horizontal().GetSize(), 1);
  // Page positions grow upwards from originY, so a drop at canvas y 80 gives a guide at originY -
  // 80.
  EXPECT_FLOAT_EQ(view.canvas.Guides().Horizontal().GetAt(0),
                  static_cast<float>(view.originY - 80));
  EXPECT_FALSE(view.hRuler.IsGuideShown());
  EXPECT_EQ(view.canvas.GetCapture(), nullptr);
}

TEST_F(RulerTest, GuideDroppedOutsideTheCanvasIsNotAdded) {
  view.vRuler.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(3, 100));
  view.vRuler.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(4, 100));  // still over the ruler
  view.vRuler.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(4, 100));
  EXPECT_EQ(view.canvas.Guides().Vertical().GetSize(), 0);
  // The drag still ends with one report to the view; only the guide is left out.
  EXPECT_EQ(view.dragEnds.size(), 1u);
}

TEST_F(RulerTest, ClickWithoutMovingAddsNothing) {
  view.hRuler.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(120, 3));
  view.hRuler.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(120, 3));
  EXPECT_EQ(view.canvas.Guides().Horizontal().GetSize(), 0);
  // Without a mouse move no drag begins, so the release reports no drag end, unlike the one-pixel
  // move in the test above.
  EXPECT_TRUE(view.dragEnds.empty());
}

TEST_F(RulerTest, DoubleClickAddsAGuideAcrossTheRuler) {
  view.hRuler.SendMessage(WM_LBUTTONDBLCLK, 0, MAKELPARAM(view.originX + 72, 3));
  ASSERT_EQ(view.canvas.Guides().Vertical().GetSize(), 1);
  EXPECT_FLOAT_EQ(view.canvas.Guides().Vertical().GetAt(0), 72);
  // The guide stands across the ruler that was clicked: the top ruler gives a vertical one at x -
  // originX = 72, the side ruler a horizontal one at originY - y = 144.
  view.vRuler.SendMessage(WM_LBUTTONDBLCLK, 0, MAKELPARAM(3, view.originY - 144));
  ASSERT_EQ(view.canvas.Guides().Horizontal().GetSize(), 1);
  EXPECT_FLOAT_EQ(view.canvas.Guides().Horizontal().GetAt(0), 144);
}

TEST_F(RulerTest, HiddenGuidesAreShownWhenAGuideIsAdded) {
  view.guidesShown = FALSE;
  view.hRuler.SendMessage(WM_LBUTTONDBLCLK, 0, MAKELPARAM(200, 3));
  EXPECT_TRUE(view.guidesShown);
}

TEST_F(RulerTest, ZeroOrNegativeZoomIsIgnored) {
  // A valid zoom other than 1 comes first, so that keeping the old value can be told from falling
  // back to 1.
  view.hRuler.SetZoom(2.0);
  view.hRuler.SetZoom(0);
  view.hRuler.SetZoom(-1);
  EXPECT_EQ(view.hRuler.GetZoom(), 2.0);
  EXPECT_EQ(view.hRuler.SetUnit(32925), 32921);
}

TEST_F(RulerTest, RightButtonReleaseOpensTheViewsRulerMenu) {
  view.vRuler.SendMessage(WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(3, 40));
  // The press alone opens nothing; the menu belongs to the release.
  EXPECT_EQ(view.rulerMenus, 0);
  view.vRuler.SendMessage(WM_RBUTTONUP, 0, MAKELPARAM(3, 40));
  EXPECT_EQ(view.rulerMenus, 1);
}

}  // namespace
