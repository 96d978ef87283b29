// The gradient style dialog under wine: how it starts, what it paints, and
// what clicks on presets and stops, deleting, auto-apply, Escape and the
// scroll bar do.
#include <cstdlib>
#include <string>

#include "classlib/cframewnd.h"
#include "editor/pathshade/win/ckwe_gradientstyledlg.h"
#include "editor/pathshade/win/shading_resource.h"
#include "pdf/object/cpdf_array.h"
#include "pdf/object/cpdf_dictionary.h"
#include "shell_test_app.h"
#include "support/win_gtest.h"

namespace {

// Within 3 of the colour on each channel (the thumbnails start 1/120 in).
bool Near(COLORREF c, int r, int g, int b) {
  // The channel macros give bytes, which are promoted to int before the subtraction, so a channel
  // below the expected value gives a negative difference and not a wrapped one.
  return std::abs(GetRValue(c) - r) <= 3 && std::abs(GetGValue(c) - g) <= 3 &&
         std::abs(GetBValue(c) - b) <= 3;
}

// Counts how often the dialog hands its gradient over, which lets the tests tell a change inside
// the dialog from one that was applied.
class CountingApplier : public IKWE_GradientApplier {
 public:
  void ApplyGradientStyle() override { ++applied; }
  int applied = 0;
};

// The dialog sits in a real, visible frame window, and the tests drive it by sending messages
// straight to its window. SendMessage returns only after the message is handled, so the stops, the
// function and the apply count can be checked right after a click. Pixels read from the screen
// need a Paint after any change.
class GradientStyle : public ::testing::Test {
 protected:
  void SetUp() override {
    frame_ = new CFrameWnd;
    if (!frame_->Create(nullptr, L"gradient", WS_OVERLAPPEDWINDOW, CRect(0, 0, 420, 440))) {
      frame_ = nullptr;  // a failed frame may have deleted itself
      FAIL() << "the frame window was not made, error " << ::GetLastError();
    }
    frame_->ShowWindow(SW_SHOW);
    // Set before the window is made, so that an apply during creation would be counted too; the
    // first test expects none.
    dialog_.SetApplier(&applier_);
    ASSERT_TRUE(dialog_.Create(IDD_KWE_GRADIENT_STYLE, frame_));
    dialog_.ShowWindow(SW_SHOW);
    Paint();
  }
  void TearDown() override {
    // The dialog goes before the frame that is its parent. frame_ is null if SetUp could not make
    // the frame.
    dialog_.DestroyWindow();
    if (frame_) frame_->DestroyWindow();
  }
  void Paint() {
    ::RedrawWindow(dialog_.m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    PumpPending();
  }
  // Takes client coordinates of the dialog, the same space that Rect returns. The button goes down
  // and up at one point, so this is never a drag.
  void Click(POINT p) {
    const LPARAM at = MAKELPARAM(p.x, p.y);
    ::SendMessageW(dialog_.m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, at);
    ::SendMessageW(dialog_.m_hWnd, WM_LBUTTONUP, 0, at);
  }
  RECT Rect(int id) {
    // GetWindowRect gives screen coordinates. Mapping the RECT as two points turns both corners
    // into the dialog's client coordinates.
    RECT rect{};
    ::GetWindowRect(::GetDlgItem(dialog_.m_hWnd, id), &rect);
    ::MapWindowPoints(nullptr, dialog_.m_hWnd, reinterpret_cast<POINT*>(&rect), 2);
    return rect;
  }
  // A control's text of digits, as narrow text.
  std::string Text(int id) {
    WCHAR text[64] = {};
    ::GetDlgItemTextW(dialog_.m_hWnd, id, text, 64);
    std::string out;
    for (const WCHAR* c = text; *c; ++c) out.push_back(static_cast<char>(*c));
    return out;
  }
  // IsWindowVisible also needs every parent to be visible, so this depends on SetUp having shown
  // the frame and the dialog.
  bool Shown(int id) { return ::IsWindowVisible(::GetDlgItem(dialog_.m_hWnd, id)) != FALSE; }
  // The number of pieces between neighbouring stops, one fewer than the stops: two stops give 1,
  // five give 4. It is -1 when the function has no Functions array.
  int FunctionParts() {
    const CPDF_Array* parts = dialog_.GetFunction()->GetArray("Functions");
    return parts ? parts->GetCount() : -1;
  }
  // The row below the strip at a fraction of its width.
  POINT MarkerRow(float t) {
    const RECT strip = Rect(IDC_KWE_GRADIENT_STRIP);
    return {strip.left + LONG(t * float(strip.right - strip.left)), strip.bottom + 8};
  }

  CFrameWnd* frame_ = nullptr;
  CKWE_GradientStyleDlg dialog_;
  CountingApplier applier_;
};

TEST_F(GradientStyle, StartsWithTheFirstPresetAndAutoApply) {
  EXPECT_EQ(Text(IDC_KWE_GRADIENT_POSITION), "0.00");
  EXPECT_EQ(::IsDlgButtonChecked(dialog_.m_hWnd, IDC_KWE_GRADIENT_AUTO_APPLY), UINT(BST_CHECKED));
  EXPECT_FALSE(Shown(IDC_KWE_GRADIENT_APPLY));
  EXPECT_FALSE(Shown(IDC_KWE_GRADIENT_NEW));
  EXPECT_EQ(dialog_.StopBar().GetCount(), 2);
  EXPECT_EQ(dialog_.GetSwatchColor(), RGB(0, 0, 0));
  // Type 3 is the stitching function of PDF. It is used even for two stops, where it holds a
  // single part.
  EXPECT_EQ(dialog_.GetFunction()->GetInteger("FunctionType"), 3);
  EXPECT_EQ(FunctionParts(), 1);
  EXPECT_EQ(applier_.applied, 0);
  WriteWindowPng(frame_->m_hWnd, "gradient_style.png");  // for a person to look at
}

TEST_F(GradientStyle, PaintsThumbnailsAndTheStrip) {
  const RECT list = Rect(IDC_KWE_GRADIENT_LIST);
  // Preset 0 runs from black at its top-left to white at its bottom-right.
  const COLORREF topLeft = ScreenPixel(dialog_.m_hWnd, list.left, list.top);
  // Offset 59 is taken as the last pixel of a thumbnail in both directions. The limits 4 and 250
  // leave room because a pixel near the edge is already slightly inside the gradient.
  const COLORREF bottomRight = ScreenPixel(dialog_.m_hWnd, list.left + 59, list.top + 59);
  EXPECT_LE(GetRValue(topLeft), 4);
  EXPECT_GE(GetRValue(bottomRight), 250);
  // Preset 1 starts pale yellow.
  EXPECT_TRUE(
      Near(ScreenPixel(dialog_.m_hWnd, list.left + KWE_PRESET_CELL, list.top), 246, 241, 178));
  const RECT strip = Rect(IDC_KWE_GRADIENT_STRIP);
  const int middle = (strip.top + strip.bottom) / 2;
  // Samples just inside both ends; strip.right is exclusive, so right - 2 is the last pixel but
  // one.
  EXPECT_LE(GetRValue(ScreenPixel(dialog_.m_hWnd, strip.left + 1, middle)), 4);
  EXPECT_GE(GetRValue(ScreenPixel(dialog_.m_hWnd, strip.right - 2, middle)), 250);
}

// The dialog paints when its background is erased, into the device context
// the message brings; the swatch is filled to its edges, without a frame.
TEST_F(GradientStyle, ErasingPaintsTheDialogAndAnUnframedSwatch) {
  const RECT list = Rect(IDC_KWE_GRADIENT_LIST);
  // Preset 1 gives the swatch a colour that is neither its starting black nor the white the bitmap
  // is filled with below, so a swatch left unpainted cannot pass.
  Click({list.left + KWE_PRESET_CELL + 30, list.top + 30});
  const KWE_GradientStop* second = dialog_.StopBar().GetStop(1);
  ASSERT_NE(second, nullptr);
  // A click on a stop's marker selects it, and the swatch takes its colour. The stop is looked up
  // after the preset click because that click replaces the stops.
  Click({(second->marker.left + second->marker.right) / 2, second->marker.top + 3});
  ASSERT_EQ(dialog_.GetSwatchColor(), RGB(202, 227, 204)) << "the second stop's colour";
  RECT client{};
  ::GetClientRect(dialog_.m_hWnd, &client);
  HDC screen = ::GetDC(dialog_.m_hWnd);
  HDC memory = ::CreateCompatibleDC(screen);
  // Made compatible with the window's context, not the memory one: a new memory context holds a
  // monochrome bitmap, and a bitmap made to match it would lose the colours.
  HBITMAP bitmap = ::CreateCompatibleBitmap(screen, client.right, client.bottom);
  // The old bitmap is put back before the cleanup, since a bitmap cannot be deleted while it is
  // selected into a context.
  HGDIOBJ old = ::SelectObject(memory, bitmap);
  const RECT all{0, 0, client.right, client.bottom};
  ::FillRect(memory, &all, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
  EXPECT_EQ(::SendMessageW(dialog_.m_hWnd, WM_ERASEBKGND, WPARAM(memory), 0), 0)
      << "the background is left marked as not erased";
  const RECT swatch = Rect(IDC_KWE_GRADIENT_SWATCH);
  const COLORREF corner = ::GetPixel(memory, swatch.left, swatch.top);
  const COLORREF middle =
      ::GetPixel(memory, (swatch.left + swatch.right) / 2, (swatch.top + swatch.bottom) / 2);
  // The bitmap starts white, so black here shows that the list, too, was drawn into the context
  // the message brought.
  const COLORREF thumbnail = ::GetPixel(memory, list.left, list.top);
  ::SelectObject(memory, old);
  ::DeleteObject(bitmap);
  ::DeleteDC(memory);
  ::ReleaseDC(dialog_.m_hWnd, screen);
  EXPECT_TRUE(Near(middle, 202, 227, 204)) << "swatch middle " << std::hex << middle;
  EXPECT_TRUE(Near(corner, 202, 227, 204)) << "swatch corner " << std::hex << corner;
  EXPECT_LE(GetRValue(thumbnail), 4) << "preset 0 starts black";
}

TEST_F(GradientStyle, PresetClickReplacesTheStopsAndApplies) {
  const RECT list = Rect(IDC_KWE_GRADIENT_LIST);
  Click({list.left + KWE_PRESET_CELL + 30, list.top + 30});
  EXPECT_EQ(dialog_.StopBar().GetCount(), 5);
  // The old selection does not carry over to the new stops, and the position field reads 0.00.
  EXPECT_EQ(dialog_.StopBar().GetSelected(), -1);
  EXPECT_EQ(Text(IDC_KWE_GRADIENT_POSITION), "0.00");
  EXPECT_EQ(FunctionParts(), 4);
  EXPECT_EQ(applier_.applied, 1);
  // Between thumbnails nothing is chosen.
  Click({list.left + 62, list.top + 30});
  EXPECT_EQ(dialog_.StopBar().GetCount(), 5);
  EXPECT_EQ(applier_.applied, 1);
}

TEST_F(GradientStyle, AddedStopTakesTheSwatchAndDeletingKeepsTwo) {
  Click(MarkerRow(0.5f));
  ASSERT_EQ(dialog_.StopBar().GetCount(), 3);
  // The position is a percentage. The tolerance covers the click being rounded down to a whole
  // pixel of the strip.
  EXPECT_NEAR(std::strtod(Text(IDC_KWE_GRADIENT_POSITION).c_str(), nullptr), 50, 0.5);
  // The new stop is black like the swatch, not the grey that the gradient from black to white has
  // at its middle.
  EXPECT_EQ(dialog_.StopBar().GetSelectedColor(), RGB(0, 0, 0));
  EXPECT_EQ(FunctionParts(), 2);
  EXPECT_EQ(applier_.applied, 1);
  // The Delete key deletes the selected stop; Enter presses Delete, the
  // default button, which refuses with two stops left.
  ::SendMessageW(dialog_.m_hWnd, WM_KEYDOWN, VK_DELETE, 0);
  EXPECT_EQ(dialog_.StopBar().GetCount(), 2);
  // A deletion applies the gradient as well: one apply for the added stop and one for this.
  EXPECT_EQ(applier_.applied, 2);
  // DM_GETDEFID returns the button's id in the low word and a flag in the high word, so the flag
  // is masked off.
  EXPECT_EQ(::SendMessageW(dialog_.m_hWnd, DM_GETDEFID, 0, 0) & 0xFFFF, IDC_KWE_GRADIENT_DELETE);
  ::SendMessageW(dialog_.m_hWnd, WM_COMMAND, IDC_KWE_GRADIENT_DELETE, 0);
  EXPECT_EQ(dialog_.StopBar().GetCount(), 2);
  // A refused deletion changes nothing and must not apply anything either.
  EXPECT_EQ(applier_.applied, 2);
}

TEST_F(GradientStyle, WithoutAutoApplyOnlyApplyGivesTheStops) {
  ::SendMessageW(::GetDlgItem(dialog_.m_hWnd, IDC_KWE_GRADIENT_AUTO_APPLY), BM_CLICK, 0, 0);
  // BM_CLICK toggles the check box as a user's click would. The box starts checked, so this turns
  // auto-apply off and brings up the Apply button.
  EXPECT_TRUE(Shown(IDC_KWE_GRADIENT_APPLY));
  Click(MarkerRow(0.25f));
  EXPECT_EQ(FunctionParts(), 2) << "the dialog's function follows the stops";
  EXPECT_EQ(applier_.applied, 0);
  ::SendMessageW(::GetDlgItem(dialog_.m_hWnd, IDC_KWE_GRADIENT_APPLY), BM_CLICK, 0, 0);
  EXPECT_EQ(applier_.applied, 1);
  ::SendMessageW(::GetDlgItem(dialog_.m_hWnd, IDC_KWE_GRADIENT_AUTO_APPLY), BM_CLICK, 0, 0);
  EXPECT_FALSE(Shown(IDC_KWE_GRADIENT_APPLY));
}

TEST_F(GradientStyle, EscapeLeavesTheDialogShown) {
  MSG escape{dialog_.m_hWnd, WM_KEYDOWN, VK_ESCAPE, 0, 0, {}};
  // The message is handed over directly and never posted. False means the dialog does not consume
  // Escape; the two commands sent next are those that would close an ordinary dialog.
  EXPECT_FALSE(dialog_.PreTranslateMessage(&escape));
  ::SendMessageW(dialog_.m_hWnd, WM_COMMAND, IDCANCEL, 0);
  ::SendMessageW(dialog_.m_hWnd, WM_COMMAND, IDOK, 0);
  EXPECT_TRUE(::IsWindowVisible(dialog_.m_hWnd));
}

TEST_F(GradientStyle, ScrollBarMovesTheListWithinItsRange) {
  HWND bar = ::GetDlgItem(dialog_.m_hWnd, IDC_KWE_GRADIENT_SCROLL);
  // Sends what a scroll bar control sends its parent: the code in the low word, the thumb position
  // in the high word and the bar's handle in LPARAM. The position matters only for the thumb code.
  auto scroll = [&](int code, int position = 0) {
    ::SendMessageW(dialog_.m_hWnd, WM_VSCROLL, MAKEWPARAM(code, position), LPARAM(bar));
    return dialog_.GetScrollPosition();
  };
  EXPECT_EQ(scroll(SB_LINEUP), 0);
  EXPECT_EQ(scroll(SB_BOTTOM), 190);
  // 190 is the end of the range, so one more line down stays there, just as a line up stays at 0.
  EXPECT_EQ(scroll(SB_LINEDOWN), 190);
  EXPECT_EQ(scroll(SB_LINEUP), 189);
  // A line moves the list by 1, but a page code is expected to leave the position where it was.
  EXPECT_EQ(scroll(SB_PAGEUP), 189);
  EXPECT_EQ(scroll(SB_THUMBTRACK, 65), 65);
  // The bar's own thumb has to follow the dialog's position.
  EXPECT_EQ(::GetScrollPos(bar, SB_CTL), 65);
  // Scrolled down by a row, the top-left cell shows preset 3's first colour.
  Paint();
  const RECT list = Rect(IDC_KWE_GRADIENT_LIST);
  // Preset 3 leading the second row means that a row holds three presets, 0 to 2 in the first.
  EXPECT_TRUE(Near(ScreenPixel(dialog_.m_hWnd, list.left, list.top), 250, 229, 177));
  EXPECT_EQ(scroll(SB_TOP), 0);
}

}  // namespace
