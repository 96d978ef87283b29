/*
 * Draws the gripper of a docked toolbar with raw GDI calls as a row of short parallel strokes,
 * stacked down the left end of a horizontal bar and set side by side along the top of any other.
 */
#include "editor/shell/widgets/win/ckwe_toolbar.h"

IMPLEMENT_DYNAMIC(CKWE_ToolBar, CToolBar)

namespace {
// The gripper's strokes: a warm grey, every second line, inset from the ends.
const COLORREF kGripperColor = RGB(151, 142, 123);
const int kGripperEndInset = 6;
// LineTo leaves out its end point, so a stroke from 5 to 2 colors three pixels: 5, 4 and 3.
const int kStrokeFar = 5;
const int kStrokeNear = 2;
}  // namespace

CKWE_ToolBar::CKWE_ToolBar()
    : m_crMenuText(::GetSysColor(COLOR_MENUTEXT)),
      m_crFace(::GetSysColor(COLOR_BTNFACE)),
      m_crHighlight(::GetSysColor(COLOR_BTNHIGHLIGHT)) {}

void CKWE_ToolBar::DrawGripper(CDC* pDC, const CRect& rect) {
  if (!(m_dwStyle & CBRS_GRIPPER) || (m_dwStyle & CBRS_FLOATING)) return;
  HDC hdc = *pDC;
  HPEN pen = ::CreatePen(PS_SOLID, 1, kGripperColor);
  HGDIOBJ old = ::SelectObject(hdc, pen);
  ::SetBkColor(hdc, ::GetSysColor(COLOR_BTNFACE));
  if (m_dwStyle & CBRS_ORIENT_HORZ) {
    const int left = rect.left + m_cxLeftBorder;
    // With rect.top 0 and rect.bottom 26 the strokes fall at y 6, 8 and so on to 18, seven in all.
    for (int y = rect.top + kGripperEndInset; y < rect.bottom - kGripperEndInset; y += 2) {
      ::MoveToEx(hdc, left + kStrokeFar, y, nullptr);
      ::LineTo(hdc, left + kStrokeNear, y);
    }
  } else {
    const int top = rect.top + m_cyTopBorder;
    for (int x = rect.left + m_cxLeftBorder + kGripperEndInset;
         x < rect.right - m_cxRightBorder - kGripperEndInset; x += 2) {
      ::MoveToEx(hdc, x, top + kStrokeFar, nullptr);
      ::LineTo(hdc, x, top + kStrokeNear);
    }
  }
  ::SelectObject(hdc, old);
  ::DeleteObject(pen);
}
