// The image tool's tool box, Color panel and Histogram panel under wine,
// bound to an image tool without a controller: what a press on each kind
// of button does to the settings, the numbers and sliders on the edited
// colour, the histogram and the percentage boxes, and that Enter and Esc
// leave every panel open.
#include <algorithm>
#include <vector>

#include "classlib/cframewnd.h"
// After windows.h, which the class library brings.
#include <commctrl.h>

#include "editor/image/image_resource.h"
#include "editor/image/kwe_imagecolors.h"
#include "editor/image/win/ckwe_histogrampanel.h"
#include "editor/image/win/ckwe_imagecolorpanel.h"
#include "editor/image/win/ckwe_imagetool.h"
#include "editor/image/win/ckwe_imagetoolbox.h"
#include "render/ge/cqz_bitmap.h"
#include "support/win_gtest.h"
#include "tests/classlib/test_app.h"
#include "widget_test_support.h"

namespace {

constexpr DWORD kBarStyle = WS_CHILD | WS_VISIBLE;

// The first line of an edit: a numeric edit's number.
CString FirstLine(HWND edit) {
  WCHAR line[64] = {};
  *reinterpret_cast<WORD*>(line) = 63;
  const LRESULT n = ::SendMessageW(edit, EM_GETLINE, 0, reinterpret_cast<LPARAM>(line));
  line[n >= 0 && n < 64 ? n : 0] = 0;
  return line;
}

void Press(HWND button) {
  ::SendMessageW(button, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 2));
  ::SendMessageW(button, WM_LBUTTONUP, 0, MAKELPARAM(2, 2));
}

// Answers every colour dialog with Cancel from a timer of the modal loop,
// counting the dialogs seen; the timer keeps looking until the click is over.
int g_dialogsCancelled = 0;
// A dialog still on screen a tick after its Cancel is not counted again.
std::vector<HWND> g_cancelledDialogs;

BOOL CALLBACK CancelDialog(HWND top, LPARAM) {
  WCHAR name[16] = {};
  ::GetClassNameW(top, name, 16);
  if (!::IsWindowVisible(top) || lstrcmpW(name, L"#32770")) return TRUE;
  if (std::find(g_cancelledDialogs.begin(), g_cancelledDialogs.end(), top) ==
      g_cancelledDialogs.end()) {
    g_cancelledDialogs.push_back(top);
    ++g_dialogsCancelled;
  }
  ::PostMessageW(top, WM_COMMAND, IDCANCEL, 0);
  return FALSE;
}

void CALLBACK CancelTimer(HWND, UINT, UINT_PTR, DWORD) {
  ::EnumThreadWindows(::GetCurrentThreadId(), CancelDialog, 0);
}

// A click at a point of a window while a timer cancels the dialog it opens;
// the number of dialogs it opened.
int ClickCancellingDialogs(HWND window, POINT p) {
  g_dialogsCancelled = 0;
  g_cancelledDialogs.clear();
  const UINT_PTR timer = ::SetTimer(nullptr, 0, 50, CancelTimer);
  ::SendMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(p.x, p.y));
  ::SendMessageW(window, WM_LBUTTONUP, 0, MAKELPARAM(p.x, p.y));
  ::KillTimer(nullptr, timer);
  return g_dialogsCancelled;
}

// A point of a child's rectangle in its parent's client coordinates.
POINT InChild(HWND parent, int id, int dx, int dy) {
  RECT r{};
  ::GetWindowRect(::GetDlgItem(parent, id), &r);
  ::MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
  return POINT{dx >= 0 ? r.left + dx : r.right + dx, dy >= 0 ? r.top + dy : r.bottom + dy};
}

class ImagePanels : public ::testing::Test {
 protected:
  void SetUp() override { frame_ = MakeActiveFrame(CRect(0, 0, 500, 500)); }
  void TearDown() override {
    if (frame_) frame_->DestroyWindow();
  }
  KWE_ImageSettings& Settings() { return tool_.Settings(); }

  CFrameWnd* frame_ = nullptr;
  CKWE_ImageTool tool_;
};

TEST_F(ImagePanels, TheToolBoxShowsAllButtonsWithIconsAndPressesChooseTools) {
  CKWE_ImageToolBoxBar bar;
  ASSERT_TRUE(bar.Create(frame_, IDD_IMAGE_TOOLBOX_BAR, kBarStyle, KWE_IDW_IMAGE_TOOLBOX));
  ASSERT_TRUE(bar.Attach(&tool_));
  HWND box = bar.Box()->m_hWnd;
  const KWE_ToolBoxButton* buttons = KWE_ToolBoxButtons();
  for (size_t i = 0; i < KWE_TOOLBOX_BUTTONS; ++i) {
    auto* button =
        dynamic_cast<CKWE_FlatButton*>(CWnd::FromHandlePermanent(::GetDlgItem(box, buttons[i].id)));
    ASSERT_NE(button, nullptr) << buttons[i].id;
    EXPECT_TRUE(::IsWindowVisible(button->m_hWnd)) << buttons[i].id;
    EXPECT_NE(button->GetIcon(0), nullptr) << buttons[i].id;
    EXPECT_EQ(button->GetIconSize(), CSize(20, 20)) << buttons[i].id;
  }

  struct Step {
    int id;
    int current, previous;
  };
  const Step steps[] = {
      {IDC_ITOOL_ERASER, KWE_ITOOL_ERASER, KWE_ITOOL_BRUSH},
      {IDC_ITOOL_ZOOM, KWE_ITOOL_ZOOM, KWE_ITOOL_ERASER},
      {IDC_ITOOL_ZOOM, KWE_ITOOL_ZOOM, KWE_ITOOL_ZOOM},
      {IDC_ITOOL_WAND, KWE_ITOOL_WAND, KWE_ITOOL_ZOOM},
      {IDC_ICMD_FLIP_H, KWE_ITOOL_WAND, KWE_ITOOL_ZOOM},  // a command: no editor, nothing
  };
  for (const Step& s : steps) {
    Press(::GetDlgItem(box, s.id));
    EXPECT_EQ(Settings().current_tool, s.current) << s.id;
    EXPECT_EQ(Settings().previous_tool, s.previous) << s.id;
  }

  // The swap button exchanges the colours; twice restores them.
  Settings().foreground = RGB(10, 20, 30);
  Press(::GetDlgItem(box, IDC_ICMD_SWAP));
  EXPECT_EQ(Settings().foreground, COLORREF(RGB(255, 255, 255)));
  EXPECT_EQ(Settings().background, COLORREF(RGB(10, 20, 30)));
  Press(::GetDlgItem(box, IDC_ICMD_SWAP));
  EXPECT_EQ(Settings().foreground, COLORREF(RGB(10, 20, 30)));

  // A click on the corner where the swatches overlap and one on the back
  // swatch's free corner each open the colour dialog; cancelled, nothing
  // changes, whatever the alternate target.
  Settings().alternate_target = 1;
  EXPECT_EQ(ClickCancellingDialogs(box, InChild(box, IDC_ITOOLBOX_BACK, 1, 1)), 1);
  EXPECT_EQ(ClickCancellingDialogs(box, InChild(box, IDC_ITOOLBOX_BACK, -2, -2)), 1);
  EXPECT_EQ(Settings().foreground, COLORREF(RGB(10, 20, 30)));
  EXPECT_EQ(Settings().background, COLORREF(RGB(255, 255, 255)));

  // The enlarged view greys the wand's button.
  bar.EnableToolButton(KWE_ITOOL_WAND, false);
  EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(box, IDC_ITOOL_WAND)));
  bar.EnableToolButton(KWE_ITOOL_WAND, true);
  EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(box, IDC_ITOOL_WAND)));

  // Enter and Esc keep the tool box open.
  for (UINT vk : {VK_RETURN, VK_ESCAPE}) {
    ::SetFocus(::GetDlgItem(box, IDC_ITOOL_BRUSH));
    PressKey(::GetDlgItem(box, IDC_ITOOL_BRUSH), vk);
    ::SendMessageW(box, WM_COMMAND, vk == VK_RETURN ? IDOK : IDCANCEL, 0);
    ::SendMessageW(bar.m_hWnd, WM_COMMAND, vk == VK_RETURN ? IDOK : IDCANCEL, 0);
    EXPECT_TRUE(::IsWindowVisible(box)) << vk;
    EXPECT_TRUE(::IsWindowVisible(bar.m_hWnd)) << vk;
  }
  bar.DestroyWindow();
}

class ColorPanel : public ImagePanels {
 protected:
  void SetUp() override {
    ImagePanels::SetUp();
    ASSERT_TRUE(panel_.Create(frame_, IDD_IMAGE_COLOR, kBarStyle, 32774));
    ASSERT_TRUE(panel_.Attach(&tool_));
  }
  void TearDown() override {
    panel_.DestroyWindow();
    ImagePanels::TearDown();
  }
  HWND Item(int id) { return ::GetDlgItem(panel_.m_hWnd, id); }
  void Slide(int id, int pos) {
    ::SendMessageW(Item(id), TBM_SETPOS, TRUE, pos);
    ::SendMessageW(panel_.m_hWnd, WM_HSCROLL, MAKEWPARAM(TB_ENDTRACK, 0),
                   reinterpret_cast<LPARAM>(Item(id)));
  }
  int SliderPos(int id) { return int(::SendMessageW(Item(id), TBM_GETPOS, 0, 0)); }
  void TypeNumber(int id, const WCHAR* text) {
    ::SendMessageW(Item(id), EM_SETSEL, 0, -1);
    ::SendMessageW(Item(id), EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(L""));
    TypeText(Item(id), text);
  }

  CKWE_ImageColorPanel panel_;
};

TEST_F(ColorPanel, ASliderSetsItsNumberAndTheEditedComponent) {
  Slide(IDC_ICOLOR_RED_SLIDER, 200);
  EXPECT_EQ(FirstLine(Item(IDC_ICOLOR_RED)), L"200");
  EXPECT_EQ(Settings().foreground, COLORREF(RGB(200, 0, 0)));
  EXPECT_EQ(Settings().background, COLORREF(RGB(255, 255, 255)));
  // A number shows whole, never wrapped onto a second line of the box.
  Slide(IDC_ICOLOR_BLUE_SLIDER, 255);
  EXPECT_EQ(FirstLine(Item(IDC_ICOLOR_BLUE)), L"255");
  EXPECT_EQ(::SendMessageW(Item(IDC_ICOLOR_BLUE), EM_GETLINECOUNT, 0, 0), 3);
}

TEST_F(ColorPanel, AfterAnAltPickTheNumbersEditTheInactiveSwatch) {
  KWE_SetPickedColor(&Settings(), RGB(0, 0, 255), true);
  panel_.ShowColors();
  EXPECT_EQ(FirstLine(Item(IDC_ICOLOR_BLUE)), L"255");
  EXPECT_EQ(SliderPos(IDC_ICOLOR_BLUE_SLIDER), 255);
  EXPECT_EQ(Settings().foreground, COLORREF(RGB(0, 0, 0)));  // showing writes nothing
  TypeNumber(IDC_ICOLOR_GREEN, L"128");
  EXPECT_EQ(Settings().background, COLORREF(RGB(0, 128, 255)));
  EXPECT_EQ(Settings().foreground, COLORREF(RGB(0, 0, 0)));
  EXPECT_EQ(SliderPos(IDC_ICOLOR_GREEN_SLIDER), 128);
}

TEST_F(ColorPanel, OnlyAClickOnTheActiveSwatchOpensTheColourDialog) {
  EXPECT_EQ(ClickCancellingDialogs(panel_.m_hWnd, InChild(panel_.m_hWnd, IDC_ICOLOR_FRONT, 2, 2)), 1);
  EXPECT_EQ(Settings().active_swatch, 1);
  EXPECT_EQ(ClickCancellingDialogs(panel_.m_hWnd, InChild(panel_.m_hWnd, IDC_ICOLOR_BACK, -2, -2)),
            0);
  EXPECT_EQ(Settings().active_swatch, 0);
  EXPECT_EQ(ClickCancellingDialogs(panel_.m_hWnd, InChild(panel_.m_hWnd, IDC_ICOLOR_BACK, -2, -2)),
            1);
  EXPECT_EQ(Settings().foreground, COLORREF(RGB(0, 0, 0)));
  EXPECT_EQ(Settings().background, COLORREF(RGB(255, 255, 255)));
}

TEST_F(ColorPanel, AClickOnTheInactiveSwatchOnlyActivatesItAndEnterKeepsThePanel) {
  RECT back{};
  ::GetWindowRect(Item(IDC_ICOLOR_BACK), &back);
  ::MapWindowPoints(nullptr, panel_.m_hWnd, reinterpret_cast<POINT*>(&back), 2);
  Settings().background = RGB(1, 2, 3);
  ::SendMessageW(panel_.m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON,
                 MAKELPARAM(back.right - 2, back.bottom - 2));
  EXPECT_EQ(Settings().active_swatch, 0);
  EXPECT_EQ(FirstLine(Item(IDC_ICOLOR_BLUE)), L"3");
  ::SendMessageW(panel_.m_hWnd, WM_COMMAND, IDOK, 0);
  ::SendMessageW(panel_.m_hWnd, WM_COMMAND, IDCANCEL, 0);
  EXPECT_TRUE(::IsWindowVisible(panel_.m_hWnd));
}

TEST_F(ImagePanels, TheHistogramCountsTheImageAndOkResetsTheCommittedBoxes) {
  CKWE_HistogramPanel bar;
  ASSERT_TRUE(bar.Create(frame_, IDD_IMAGE_HISTOGRAM, kBarStyle, 32775));
  ASSERT_TRUE(bar.Attach(&tool_));
  CQZ_Bitmap bitmap;
  ASSERT_TRUE(bitmap.Create(4, 3, QZ_FMT_RGB));
  bitmap.Clear(0xFF102030);
  bar.Update(&bitmap);
  const KWE_Histogram& h = bar.Percent()->Histogram();
  EXPECT_EQ(h.Count(KWE_CHANNEL_RED, 0x10), 12);
  EXPECT_EQ(h.Count(KWE_CHANNEL_BLUE, 0x30), 12);
  bar.Update(nullptr);
  EXPECT_TRUE(h.IsEmpty());

  HWND panel = bar.Percent()->m_hWnd;
  HWND green = ::GetDlgItem(panel, IDC_IPERCENT_GREEN);
  HWND ok = ::GetDlgItem(panel, IDC_IPERCENT_OK);
  EXPECT_EQ(FirstLine(green), L"100");
  EXPECT_FALSE(::IsWindowEnabled(ok));
  // The panel takes no focus: a focused box would scroll its number out of sight.
  for (int id : {IDC_IPERCENT_RED, IDC_IPERCENT_GREEN, IDC_IPERCENT_BLUE})
    EXPECT_EQ(::SendDlgItemMessageW(panel, id, EM_GETFIRSTVISIBLELINE, 0, 0), 0) << id;
  ::SendMessageW(green, EM_SETSEL, 0, -1);
  ::SendMessageW(green, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(L""));
  TypeText(green, L"250");
  EXPECT_EQ(FirstLine(green), L"250");
  EXPECT_TRUE(::IsWindowEnabled(ok));
  for (UINT id : {IDOK, IDCANCEL}) ::SendMessageW(panel, WM_COMMAND, id, 0);
  EXPECT_TRUE(::IsWindowVisible(panel));
  ::SendMessageW(ok, BM_CLICK, 0, 0);
  EXPECT_EQ(FirstLine(green), L"100");
  EXPECT_FALSE(::IsWindowEnabled(ok));
  bar.DestroyWindow();
}

}  // namespace
