// The editor's toolbar draws its own gripper: warm grey strokes on every
// second line of a docked bar.
#include "classlib/cdockbar.h"
#include "editor/shell/widgets/win/ckwe_toolbar.h"
#include "support/win_gtest.h"
#include "widget_test_support.h"

namespace {

const COLORREF kGripper = RGB(151, 142, 123);

TEST(EditorToolBar, ADockedBarShowsTheWarmGreyGripper) {
  CFrameWnd* frame = MakeActiveFrame(CRect(80, 80, 480, 300));
  ASSERT_NE(frame, nullptr);
  frame->EnableDocking(CBRS_ALIGN_ANY);
  CKWE_ToolBar bar;
  const UINT ids[] = {0xE100, 0xE101, 0, 0xE103};
  ASSERT_TRUE(bar.CreateEx(frame, TBSTYLE_FLAT, WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_GRIPPER));
  ASSERT_TRUE(bar.SetButtons(ids, 4));
  bar.EnableDocking(CBRS_ALIGN_ANY);
  frame->DockControlBar(&bar);
  frame->RecalcLayout();
  bar.RedrawWindow(nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW);
  HDC dc = ::GetWindowDC(bar.m_hWnd);
  int strokes = 0, gaps = 0;
  CRect window;
  bar.GetWindowRect(&window);
  for (int y = 6; y < window.Height() - 6; ++y) {
    COLORREF pixel = ::GetPixel(dc, 4, y);
    (pixel == kGripper ? strokes : gaps) += 1;
  }
  ::ReleaseDC(bar.m_hWnd, dc);
  EXPECT_GT(strokes, 3);
  EXPECT_GT(gaps, 3);  // every second line only
  frame->DestroyWindow();
}

}  // namespace
