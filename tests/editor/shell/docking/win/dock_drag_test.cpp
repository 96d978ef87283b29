// Dragging containers in the harness frame: onto another container's strip
// (merged into its tabs), a tab out into a floating "New Bar" and back onto
// a free side, a drop on an occupied side, and drags ended by Escape, a lost
// capture or a target destroyed under the drag.
#include <vector>

#include "classlib/test_app.h"
#include "docking_harness.h"
#include "editor/shell/docking/win/cqz_minidockframewnd.h"
#include "support/win_gtest.h"

namespace {

class DockDrag : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(h.Build()); }

  // Drags the container from its strip to the drop point (screen), the
  // messages given posted between the move and the release.
  void Drag(CQZ_DockContainer& bar, CPoint drop, bool fromTab,
            const std::vector<MSG>& during = {}) {
    // StartDrag runs the drag to its end before it returns, so the mouse messages are queued
    // beforehand. The extra messages are posted between the move and the release, and so arrive in
    // the middle of the drag.
    CQZ_DockContext* context = bar.GetDockContext();
    ASSERT_NE(context, nullptr);
    context->m_bFromTab = fromTab;
    CPoint grab = WindowRectOf(bar).TopLeft() + CSize(20, 8);
    PostMouse(bar, WM_MOUSEMOVE, drop);
    for (const MSG& msg : during) ::PostMessageW(msg.hwnd, msg.message, msg.wParam, msg.lParam);
    PostMouse(bar, WM_LBUTTONUP, drop);
    context->StartDrag(grab);
    // The context outlives the drag, so the flag is reset, or a later drag of the whole container
    // would start as a tab drag.
    context->m_bFromTab = FALSE;
    h.Settle();
  }
  CPoint StripOf(const CQZ_DockContainer& bar) {
    return WindowRectOf(bar).TopLeft() + CSize(120, 12);
  }
  CPoint MiddleOfFrame() {
    CRect client;
    h.frame->GetClientRect(&client);
    CPoint middle = client.CenterPoint();
    h.frame->ClientToScreen(&middle);
    return middle;
  }
  CPoint RightEdgeOfFrame() {
    CRect client;
    h.frame->GetClientRect(&client);
    CPoint edge(client.right - 20, client.top + 80);
    h.frame->ClientToScreen(&edge);
    return edge;
  }
  // Checks after a drag that nobody holds the capture and that every container that still has a
  // window belongs to a dock bar. A destroyed container has a null handle and is skipped.
  void ExpectNoDragLeft() {
    EXPECT_EQ(::GetCapture(), nullptr);
    for (CQZ_DockContainer* bar : {&h.bookmarks, &h.properties, &h.layers}) {
      if (!bar->m_hWnd) continue;
      EXPECT_TRUE(bar->m_pDockBar != nullptr) << "a container left without a dock bar";
    }
  }

  DockingHarness h;
};

// The merge moves the tab and makes its list a child of the target. The source stays behind empty
// and hidden, so its side counts as free.
TEST_F(DockDrag, AContainerDroppedOnAnotherStripBecomesItsTabs) {
  Drag(h.layers, StripOf(h.bookmarks), false);
  ASSERT_EQ(h.bookmarks.GetTabCount(), 2);
  EXPECT_EQ(h.bookmarks.FindTab(1)->m_strTitle, L"Pages");
  EXPECT_EQ(h.layers.GetTabCount(), 0);
  EXPECT_FALSE(h.layers.IsWindowVisible());
  EXPECT_EQ(::GetParent(h.layerList.m_hWnd), h.bookmarks.m_hWnd);
  EXPECT_FALSE(h.frame->IsSideOccupied(CBRS_ALIGN_RIGHT));
  ExpectNoDragLeft();
}

TEST_F(DockDrag, ATabDraggedOutFloatsAsANewBarAndDocksOnAFreeSide) {
  // The merge comes first for two reasons: it gives the bookmarks a second tab to drag out, and it
  // frees the right side for the last drop.
  Drag(h.layers, StripOf(h.bookmarks), false);
  h.bookmarks.SetCurrentTab(1);
  Drag(h.bookmarks, MiddleOfFrame(), true);
  EXPECT_EQ(h.bookmarks.GetTabCount(), 1);
  CQZ_DockContext* context = h.bookmarks.GetDockContext();
  // The context of the bar that the tab was dragged from keeps the list of bars it has made.
  ASSERT_EQ(context->m_createdBars.size(), 1u);
  CQZ_DockContainer* made = context->m_createdBars[0];
  CString title;
  made->GetWindowText(title);
  EXPECT_EQ(title, L"Pages");  // the tab's title; the window began as "New Bar"
  EXPECT_EQ(made->GetDlgCtrlID(), static_cast<int>(kQZ_NewBarId));
  EXPECT_TRUE(made->IsFloating());
  EXPECT_TRUE(made->GetBarStyle() & CBRS_SIZE_DYNAMIC);
  ASSERT_EQ(made->GetTabCount(), 1);
  EXPECT_EQ(made->FindTab(0)->m_pWnd, &h.layerList);
  auto* mini = dynamic_cast<CQZ_MiniDockFrameWnd*>(made->GetParentFrame());
  ASSERT_NE(mini, nullptr);
  EXPECT_TRUE(mini->IsWindowVisible());
  // The handle is kept because docking destroys the floating frame, after which the pointer may no
  // longer be used.
  HWND miniWnd = mini->m_hWnd;

  Drag(*made, RightEdgeOfFrame(), false);  // the right side is free again
  EXPECT_EQ(made->m_pDockBar, h.Dock(kQZ_DockBarRight));
  EXPECT_TRUE(made->IsVertDocked());
  EXPECT_FALSE(::IsWindow(miniWnd));
  EXPECT_EQ(WindowRectOf(*made).top, WindowRectOf(*h.Dock(kQZ_DockBarRight)).top);
  ExpectNoDragLeft();
}

TEST_F(DockDrag, AnOccupiedSideFloatsTheDropAndCtrlAlwaysFloats) {
  Drag(h.layers, RightEdgeOfFrame(), false);  // its own side holds a visible bar: itself
  EXPECT_TRUE(h.layers.IsFloating());
  auto* mini = dynamic_cast<CQZ_MiniDockFrameWnd*>(h.layers.GetParentFrame());
  ASSERT_NE(mini, nullptr);
  // With Ctrl down a free side still floats.
  MSG ctrl = {h.layers.m_hWnd, WM_KEYDOWN, VK_CONTROL, 0, 0, {0, 0}};
  Drag(h.layers, RightEdgeOfFrame(), false, {ctrl});
  EXPECT_TRUE(h.layers.IsFloating());
  Drag(h.layers, RightEdgeOfFrame(), false);
  EXPECT_TRUE(h.layers.IsVertDocked());
}

TEST_F(DockDrag, EscapeOrALostCaptureCancelsWithoutChange) {
  CRect before = WindowRectOf(h.layers);
  MSG escape = {h.layers.m_hWnd, WM_KEYDOWN, VK_ESCAPE, 0, 0, {0, 0}};
  Drag(h.layers, StripOf(h.bookmarks), false, {escape});
  EXPECT_EQ(WindowRectOf(h.layers), before);
  EXPECT_EQ(h.layers.GetTabCount(), 1);
  EXPECT_EQ(h.bookmarks.GetTabCount(), 1);
  ExpectNoDragLeft();

  // The frame's handler takes the capture and releases it again, so the dragging window loses it
  // in mid-drag.
  MSG steal = {h.frame->m_hWnd, kTakeCapture, 0, 0, 0, {0, 0}};
  Drag(h.layers, StripOf(h.bookmarks), false, {steal});
  EXPECT_EQ(WindowRectOf(h.layers), before);
  EXPECT_EQ(h.bookmarks.GetTabCount(), 1);
  EXPECT_TRUE(h.layers.IsVertDocked());
  ExpectNoDragLeft();

  MSG right = {h.layers.m_hWnd, WM_RBUTTONDOWN, 0, 0, 0, {0, 0}};
  // This one starts as a tab drag, so the list of created bars also has to stay empty after the
  // right button cancels it.
  Drag(h.layers, MiddleOfFrame(), true, {right});
  EXPECT_TRUE(h.layers.IsVertDocked());
  EXPECT_TRUE(h.layers.GetDockContext()->m_createdBars.empty());
}

TEST_F(DockDrag, ATargetDestroyedUnderTheDragLeavesNothingHalfDocked) {
  // The message carries the address of the bar whose window is to be destroyed. The C++ object
  // belongs to the harness and lives on, so its null handle can be checked afterwards.
  MSG destroy = {h.frame->m_hWnd, kDestroyBar, 0, reinterpret_cast<LPARAM>(&h.bookmarks), 0, {0, 0}};
  Drag(h.layers, StripOf(h.bookmarks), false, {destroy});
  EXPECT_EQ(h.bookmarks.m_hWnd, nullptr);
  EXPECT_EQ(h.layers.GetTabCount(), 1);
  EXPECT_TRUE(h.layers.IsWindowVisible());
  ASSERT_NE(h.layers.m_pDockBar, nullptr);
  // The dragged container must still be a real child of the dock bar it records, not merely point
  // to it.
  EXPECT_EQ(::GetParent(h.layers.m_hWnd), h.layers.m_pDockBar->m_hWnd);
  EXPECT_EQ(::GetCapture(), nullptr);
}

TEST_F(DockDrag, DraggingATabAlongTheStripReordersAndEscapeEndsIt) {
  Drag(h.layers, StripOf(h.bookmarks), false);
  ASSERT_EQ(h.bookmarks.GetTabCount(), 2);
  CRect first = h.bookmarks.FindTab(0)->m_rect, second = h.bookmarks.FindTab(1)->m_rect;
  CPoint onFirst = first.CenterPoint(), onSecond = second.CenterPoint();
  h.bookmarks.ClientToScreen(&onSecond);
  // The press below is handled until the tab drag ends, so the move and the release have to be in
  // the queue before it is sent.
  PostMouse(h.bookmarks, WM_MOUSEMOVE, onSecond);
  PostMouse(h.bookmarks, WM_LBUTTONUP, onSecond);
  h.bookmarks.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(onFirst.x, onFirst.y));
  // The two tabs have changed places: the one from position 0 is now at 1.
  EXPECT_EQ(h.bookmarks.FindTab(1)->m_strTitle, L"Bookmark");
  EXPECT_EQ(h.bookmarks.m_nCurTab, 1);  // the dragged tab stays current
  EXPECT_EQ(::GetCapture(), nullptr);

  ::PostMessageW(h.bookmarks.m_hWnd, WM_KEYDOWN, VK_ESCAPE, 0);
  h.bookmarks.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(onFirst.x, onFirst.y));
  EXPECT_EQ(::GetCapture(), nullptr);
  EXPECT_EQ(h.bookmarks.GetTabCount(), 2);
}

}  // namespace

namespace {

TEST_F(DockDrag, ATabReleasedOverItsOwnStripEndsInANewFloatingBar) {
  Drag(h.layers, StripOf(h.bookmarks), false);
  h.bookmarks.SetCurrentTab(1);
  // The drop point is on the strip of the very bar that the tab came from. The tab does not go
  // back; it leaves and floats in a new bar.
  Drag(h.bookmarks, StripOf(h.bookmarks), true);  // its own side is occupied: by itself
  EXPECT_EQ(h.bookmarks.GetTabCount(), 1);
  ASSERT_EQ(h.bookmarks.GetDockContext()->m_createdBars.size(), 1u);
  EXPECT_TRUE(h.bookmarks.GetDockContext()->m_createdBars[0]->IsFloating());
}

}  // namespace
