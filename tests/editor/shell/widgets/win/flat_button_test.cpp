// Flat buttons: icons from resources, hover tracking with the mouse capture,
// and the tooltip.
#include "classlib/test_app.h"
#include "editor/shell/widgets/widgets_resource.h"
#include "editor/shell/widgets/win/ckwe_flatbutton.h"
#include "support/win_gtest.h"
#include "widget_test_support.h"

namespace {

class FlatButton : public ::testing::Test {
 protected:
  void SetUp() override {
    frame = MakeActiveFrame(CRect(60, 60, 300, 200));
    ASSERT_NE(frame, nullptr);
    ASSERT_TRUE(button.Create(L"&Open", WS_CHILD | WS_VISIBLE | BS_DEFPUSHBUTTON,
                              CRect(10, 10, 90, 40), frame, 2001));
  }
  void TearDown() override {
    if (frame && ::IsWindow(frame->m_hWnd)) frame->DestroyWindow();
  }
  CFrameWnd* frame = nullptr;
  CKWE_FlatButton button;
};

TEST_F(FlatButton, CreationMakesItOwnerDrawnAndKeepsTheDefaultStyle) {
  EXPECT_EQ(button.GetStyle() & BS_TYPEMASK, static_cast<DWORD>(BS_OWNERDRAW));
  EXPECT_TRUE(button.GetDefault());
}

TEST_F(FlatButton, IconsFromResourcesShowInEveryState) {
  ASSERT_TRUE(button.SetIconRes(IDI_KWE_GRID_EDIT, IDI_KWE_GRID_EDIT));
  EXPECT_NE(button.GetIcon(0), nullptr);
  EXPECT_NE(button.GetIcon(1), nullptr);
  EXPECT_EQ(button.GetIconSize(), CSize(16, 16));
  ASSERT_TRUE(button.SetIconRes(IDI_KWE_GRID_REMOVE, 0));
  EXPECT_EQ(button.GetIcon(1), button.GetIcon(0));  // one handle, destroyed once
  button.UpdateWindow();
}

TEST_F(FlatButton, HoverStartsOnlyWithoutAPressedButtonAndEndsWithTheCapture) {
  button.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(5, 5));
  EXPECT_FALSE(button.IsHovering());
  button.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
  ASSERT_TRUE(button.IsHovering());
  EXPECT_EQ(::GetCapture(), button.m_hWnd);
  ::ReleaseCapture();
  EXPECT_FALSE(button.IsHovering());
  button.SetFlat(FALSE);  // the classic look does not hover
  button.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
  EXPECT_FALSE(button.IsHovering());
}

// The tip of the button's tool, empty while no tooltip holds one.
CString TipOf(HWND button) {
  for (HWND h = nullptr; (h = ::FindWindowExW(nullptr, h, TOOLTIPS_CLASSW, nullptr));) {
    WCHAR text[80] = {};
    TOOLINFOW info = {};
    info.cbSize = sizeof(info);
    info.hwnd = button;
    info.uId = 1;
    info.lpszText = text;
    if (::SendMessageW(h, TTM_GETTOOLCOUNT, 0, 0) != 1) continue;
    ::SendMessageW(h, TTM_GETTEXTW, 80, reinterpret_cast<LPARAM>(&info));
    if (text[0]) return CString(text);
  }
  return CString();
}

// The tooltip, a top-level window, is made when the pointer first comes:
// with the last text set before, and changed at once afterwards.
TEST_F(FlatButton, ATooltipIsMadeOnFirstNeed) {
  button.SetTooltip(nullptr);
  button.SetTooltip(L"Open a file");
  button.SetTooltip(L"Open another file");
  EXPECT_EQ(TipOf(button.m_hWnd), CString());
  MSG move = {button.m_hWnd, WM_MOUSEMOVE, 0, MAKELPARAM(5, 5), 0, {0, 0}};
  button.PreTranslateMessage(&move);
  EXPECT_EQ(TipOf(button.m_hWnd), CString(L"Open another file"));
  button.SetTooltip(L"Open the last file");
  EXPECT_EQ(TipOf(button.m_hWnd), CString(L"Open the last file"));
}

}  // namespace
