/*
 * Runs a modal mouse loop that drags a control bar or resizes the floating frame around it.
 * StartDrag and StartResize both call InitLoop, set m_bDragging to tell the two modes apart,
 * prepare their rectangles and enter Track. Track feeds mouse moves to Move or Stretch and the
 * button release to EndDrag or EndResize. Every way out passes through CancelLoop, which erases
 * the outline and gives back the capture and the desktop DC. m_rectLast and m_sizeLast record the
 * outline now on screen, so DrawFocusRect can undo it when the next one is drawn.
 */
#include "classlib/cdockcontext.h"

#include "classlib/cdockbar.h"
#include "classlib/cframewnd.h"
#include "classlib/cminidockframewnd.h"

namespace {

// The point of a mouse message of the capturing window, in screen coordinates.
CPoint ScreenPointOf(const MSG& msg) {
  // lParam is relative to the client area of msg.hwnd, while all the drag and frame rectangles are
  // kept in screen coordinates.
  CPoint point(msg.lParam);
  ::ClientToScreen(msg.hwnd, &point);
  return point;
}

}  // namespace

CDockContext::CDockContext(CControlBar* pBar) : m_pBar(pBar), m_pDockSite(pBar->m_pDockSite) {}

CDockContext::~CDockContext() = default;

// Moves all four edges outward, so the top-left corner shifts too and not just the size.
void CDockContext::AddFrameBorders(CRect& rect) const {
  CMiniFrameWnd::CalcBorders(&rect, WS_THICKFRAME | WS_CAPTION);
}

// Shift inverts the orientation the bar had when the loop began: a horizontal bar (true) with
// m_bFlip set gives true != true, hence a vertical outline.
BOOL CDockContext::IsHorzOutline() const {
  bool horz = (m_dwStyle & CBRS_ORIENT_HORZ) != 0;
  return horz != (m_bFlip != FALSE);
}

// Must run before any outline is drawn: the empty m_rectLast means that nothing is on screen to
// erase. The styles are copied so that the whole loop works from one snapshot of the bar.
void CDockContext::InitLoop() {
  m_bFlip = FALSE;
  m_bForceFrame = FALSE;
  m_rectLast.SetRectEmpty();
  m_sizeLast = CSize(0, 0);
  m_bDitherLast = FALSE;
  m_dwStyle = m_pBar->m_dwStyle;
  m_dwDockStyle = m_pBar->m_dwDockStyle;
  if (!m_pDockSite) m_pDockSite = m_pBar->m_pDockSite;
  HWND desktop = ::GetDesktopWindow();
  // The DC comes from the window manager's cache and is held for the whole loop; CancelLoop
  // returns it with ReleaseDC.
  m_pDC =
      CDC::FromHandle(::GetDCEx(desktop, nullptr, DCX_WINDOW | DCX_CACHE | DCX_LOCKWINDOWUPDATE));
}

// Used for successful endings as well as cancelled ones. It leaves the drag rectangles,
// m_dwOverDockStyle and m_rectActualFrameSize alone, because EndDrag and EndResize read them
// afterwards.
void CDockContext::CancelLoop() {
  // The outline has to be erased while m_pDC is still valid; once that is null, DrawFocusRect
  // draws nothing.
  DrawFocusRect(TRUE);
  if (::GetCapture() == m_pBar->m_hWnd) ::ReleaseCapture();
  if (m_pDC) ::ReleaseDC(::GetDesktopWindow(), m_pDC->GetSafeHdc());
  m_pDC = nullptr;
  m_bDragging = FALSE;
}

// Works out the bar's size for each way it could land and keeps one rectangle for each, all
// starting at the bar's present top-left corner. Later moves only shift these rectangles, so the
// layout isn't calculated again during the drag.
void CDockContext::StartDrag(CPoint pt) {
  InitLoop();
  m_bDragging = TRUE;
  CRect rect;
  m_pBar->GetWindowRect(&rect);
  m_ptLast = pt;
  CSize horz;
  CSize vert;
  CSize frame;
  if (m_dwStyle & CBRS_SIZE_DYNAMIC) {
    horz = m_pBar->CalcDynamicLayout(0, LM_HORZ | LM_HORZDOCK);
    vert = m_pBar->CalcDynamicLayout(0, LM_VERTDOCK);
    // A dynamic bar floats at its most recently used width, so both of its frame rectangles get
    // this one size.
    frame = m_pBar->CalcDynamicLayout(0, LM_HORZ | LM_MRUWIDTH);
  } else {
    horz = m_pBar->CalcFixedLayout(FALSE, TRUE);
    vert = m_pBar->CalcFixedLayout(FALSE, FALSE);
    frame = (m_dwStyle & CBRS_ORIENT_HORZ) ? horz : vert;
  }
  m_rectDragHorz = CRect(rect.TopLeft(), horz);
  m_rectDragVert = CRect(rect.TopLeft(), vert);
  m_rectFrameDragHorz = CRect(rect.TopLeft(), (m_dwStyle & CBRS_SIZE_DYNAMIC) ? frame : horz);
  m_rectFrameDragVert = CRect(rect.TopLeft(), (m_dwStyle & CBRS_SIZE_DYNAMIC) ? frame : vert);
  AddFrameBorders(m_rectFrameDragHorz);
  AddFrameBorders(m_rectFrameDragVert);
  m_dwOverDockStyle = CanDock();
  // The offset is zero here, so this call just shows the first outline before the loop starts.
  Move(pt);
  Track();
}

// Shifts all four rectangles together, so the outline keeps its place under the mouse when it
// changes shape. From (100,50) to (110,45) each moves by (10,-5).
void CDockContext::Move(CPoint pt) {
  CSize offset = pt - m_ptLast;
  m_rectDragHorz.OffsetRect(offset);
  m_rectDragVert.OffsetRect(offset);
  m_rectFrameDragHorz.OffsetRect(offset);
  m_rectFrameDragVert.OffsetRect(offset);
  m_ptLast = pt;
  m_dwOverDockStyle = m_bForceFrame ? 0 : CanDock();
  DrawFocusRect();
}

// Tries the current orientation first, so a bar that fits both ways keeps the one it has. Each try
// hides the sides of the other orientation from the site, since the rectangle passed is shaped for
// one orientation only.
DWORD CDockContext::CanDock() {
  if (!m_pDockSite) return 0;
  const DWORD horzOnly = m_dwDockStyle & ~CBRS_ORIENT_VERT;
  const DWORD vertOnly = m_dwDockStyle & ~CBRS_ORIENT_HORZ;
  DWORD found = 0;
  if (IsHorzOutline() && (m_dwDockStyle & CBRS_ORIENT_HORZ)) {
    found = m_pDockSite->CanDock(m_rectDragHorz, horzOnly);
  } else if (m_dwDockStyle & CBRS_ORIENT_VERT) {
    found = m_pDockSite->CanDock(m_rectDragVert, vertOnly);
  }
  if (!found && !m_bFlip) {  // the other orientation when it fits without Shift
    if (m_dwDockStyle & CBRS_ORIENT_HORZ) found = m_pDockSite->CanDock(m_rectDragHorz, horzOnly);
    if (!found && (m_dwDockStyle & CBRS_ORIENT_VERT)) {
      found = m_pDockSite->CanDock(m_rectDragVert, vertOnly);
    }
  }
  return found;
}

// Looks up the first dock bar whose side matches the style. m_pDockSite must not be null; EndDrag
// comes here only with a nonzero style, which CanDock gives only when there is a site.
CDockBar* CDockContext::GetDockBar(DWORD dwOverDockStyle) {
  for (const auto& entry : CFrameWnd::dwDockBarMap) {
    if (!(entry[1] & dwOverDockStyle & CBRS_ALIGN_ANY)) continue;
    CControlBar* bar = m_pDockSite->GetControlBar(entry[0]);
    if (bar && bar->IsDockBar()) return static_cast<CDockBar*>(bar);
  }
  return nullptr;
}

// A docked outline is one pixel thick and a floating one nearly as thick as a sizing border, so
// the user can tell the two apart before dropping.
void CDockContext::DrawFocusRect(BOOL bRemoveRect) {
  CRect rect;
  CSize size(1, 1);
  if (!m_bDragging) {
    rect = m_rectActualFrameSize;
    size = CSize(::GetSystemMetrics(SM_CXFRAME) - 1, ::GetSystemMetrics(SM_CYFRAME) - 1);
  } else if (m_dwOverDockStyle & CBRS_ORIENT_HORZ) {
    rect = m_rectDragHorz;
  } else if (m_dwOverDockStyle & CBRS_ORIENT_VERT) {
    rect = m_rectDragVert;
  } else {
    rect = IsHorzOutline() ? m_rectFrameDragHorz : m_rectFrameDragVert;
    size = CSize(::GetSystemMetrics(SM_CXFRAME) - 1, ::GetSystemMetrics(SM_CYFRAME) - 1);
  }
  if (bRemoveRect) rect.SetRectEmpty();
  // An unchanged outline must be skipped, as drawing inverts the pixels and a needless repeat
  // would flicker.
  if (!m_pDC || (rect == m_rectLast && size == m_sizeLast)) return;
  m_pDC->DrawDragRect(rect, size, m_rectLast, m_sizeLast);  // drawing twice erases
  m_rectLast = rect;
  m_sizeLast = size;
}

void CDockContext::OnKey(int nChar, BOOL bDown) {
  if (nChar == VK_CONTROL) {
    m_bForceFrame = bDown;
  } else if (nChar == VK_SHIFT) {
    m_bFlip = bDown;
  } else {
    return;
  }
  // Evaluated at once, so the outline reacts to a key without waiting for a mouse move.
  // Auto-repeated key-downs cause no redraw because the outline stays the same.
  m_dwOverDockStyle = m_bForceFrame ? 0 : CanDock();
  DrawFocusRect();
}

BOOL CDockContext::Track() {
  // Another window or an earlier loop owns the mouse; the outline and DC already set up by the
  // caller are given back.
  if (::GetCapture()) {
    CancelLoop();
    return FALSE;
  }
  ::SetCapture(m_pBar->m_hWnd);
  // Capture is checked on each pass because a dispatched message can take it away, which then
  // counts as a cancel.
  while (::GetCapture() == m_pBar->m_hWnd) {
    MSG msg;
    // Zero means WM_QUIT, which is posted again so that the outer message loop sees it too.
    if (!::GetMessageW(&msg, nullptr, 0, 0)) {
      ::PostQuitMessage(static_cast<int>(msg.wParam));
      break;
    }
    switch (msg.message) {
      case WM_LBUTTONUP:
        if (m_bDragging) {
          // The release point is applied first, so the drop uses the final position even if no
          // move message preceded it.
          Move(ScreenPointOf(msg));
          EndDrag();
        } else {
          Stretch(ScreenPointOf(msg));
          EndResize();
        }
        return TRUE;
      case WM_MOUSEMOVE:
        if (m_bDragging) {
          Move(ScreenPointOf(msg));
        } else {
          Stretch(ScreenPointOf(msg));
        }
        break;
      case WM_KEYDOWN:
        if (m_bDragging) OnKey(static_cast<int>(msg.wParam), TRUE);
        if (msg.wParam == VK_ESCAPE) {
          CancelLoop();
          return FALSE;
        }
        break;
      case WM_KEYUP:
        if (m_bDragging) OnKey(static_cast<int>(msg.wParam), FALSE);
        break;
      case WM_RBUTTONDOWN:
        CancelLoop();
        return FALSE;
      default:
        ::DispatchMessageW(&msg);
        break;
    }
  }
  CancelLoop();
  return FALSE;
}

// Cleans up before touching any window, so the inverted outline is gone from the screen before the
// bar moves.
void CDockContext::EndDrag() {
  CancelLoop();
  if (m_dwOverDockStyle & CBRS_ALIGN_ANY) {
    CDockBar* dock = GetDockBar(m_dwOverDockStyle);
    if (!dock) return;
    CRect rect = (m_dwOverDockStyle & CBRS_ORIENT_VERT) ? m_rectDragVert : m_rectDragHorz;
    m_uMRUDockID = static_cast<UINT>(dock->GetDlgCtrlID());
    m_rectMRUDockPos = rect;
    // Remembered in the dock bar's client coordinates, while DockControlBar below receives the
    // screen rectangle.
    dock->ScreenToClient(&m_rectMRUDockPos);
    m_pDockSite->DockControlBar(m_pBar, dock, &rect);
    m_pDockSite->RecalcLayout();
    return;
  }
  bool horz = IsHorzOutline() || (m_dwStyle & CBRS_SIZE_DYNAMIC);
  // One alignment bit is set in either case, so the stored style is never zero after a float;
  // ToggleDocking relies on zero meaning there is no remembered place.
  m_dwMRUFloatStyle =
      (horz ? CBRS_ALIGN_TOP : CBRS_ALIGN_LEFT) | (m_dwDockStyle & CBRS_FLOAT_MULTI);
  m_ptMRUFloatPos = horz ? m_rectFrameDragHorz.TopLeft() : m_rectFrameDragVert.TopLeft();
  m_pDockSite->FloatControlBar(m_pBar, m_ptMRUFloatPos, m_dwMRUFloatStyle);
}

void CDockContext::StartResize(int nHitTest, CPoint pt) {
  CFrameWnd* frame = m_pBar->GetParentFrame();
  if (!m_pBar->IsFloating() || !frame) return;
  InitLoop();
  m_bDragging = FALSE;
  m_nHitTest = nHitTest;
  m_ptLast = pt;
  frame->GetWindowRect(&m_rectRequestedSize);
  m_rectActualFrameSize = m_rectRequestedSize;
  m_rectFrameBorders.SetRectEmpty();
  AddFrameBorders(m_rectFrameBorders);  // negative left and top, positive right and bottom
  DrawFocusRect();
  Track();
}

// Keeps two rectangles: the requested one follows the mouse exactly, the actual one takes the size
// the bar's layout offers. Accumulating in the requested one keeps small movements from being lost
// between two possible layouts.
void CDockContext::Stretch(CPoint pt) {
  CSize offset = pt - m_ptLast;
  m_ptLast = pt;
  if (m_nHitTest == HTLEFT || m_nHitTest == HTTOPLEFT || m_nHitTest == HTBOTTOMLEFT) {
    m_rectRequestedSize.left += offset.cx;
  }
  if (m_nHitTest == HTRIGHT || m_nHitTest == HTTOPRIGHT || m_nHitTest == HTBOTTOMRIGHT) {
    m_rectRequestedSize.right += offset.cx;
  }
  if (m_nHitTest == HTTOP || m_nHitTest == HTTOPLEFT || m_nHitTest == HTTOPRIGHT) {
    m_rectRequestedSize.top += offset.cy;
  }
  if (m_nHitTest == HTBOTTOM || m_nHitTest == HTBOTTOMLEFT || m_nHitTest == HTBOTTOMRIGHT) {
    m_rectRequestedSize.bottom += offset.cy;
  }
  bool byHeight = m_nHitTest == HTTOP || m_nHitTest == HTBOTTOM;
  // Only a pure top or bottom drag is led by height; sides and corners are led by width. The
  // borders come off first: a requested width of 216 with borders from -8 to 8 asks the bar for
  // 200.
  int length = byHeight ? m_rectRequestedSize.Height() - m_rectFrameBorders.Height()
                        : m_rectRequestedSize.Width() - m_rectFrameBorders.Width();
  CSize size = m_pBar->CalcDynamicLayout(length, LM_HORZ | (byHeight ? LM_LENGTHY : 0));
  CRect actual(CPoint(0, 0), size);
  AddFrameBorders(actual);
  // The frame grows away from the edge held still.
  bool leftEdge = m_nHitTest == HTLEFT || m_nHitTest == HTTOPLEFT || m_nHitTest == HTBOTTOMLEFT;
  bool topEdge = m_nHitTest == HTTOP || m_nHitTest == HTTOPLEFT || m_nHitTest == HTTOPRIGHT;
  // With the left edge dragged, a requested right of 500 and an actual width of 180 put the left
  // at 320, so the right edge stays put.
  CPoint origin(leftEdge ? m_rectRequestedSize.right - actual.Width() : m_rectRequestedSize.left,
                topEdge ? m_rectRequestedSize.bottom - actual.Height() : m_rectRequestedSize.top);
  m_rectActualFrameSize = CRect(origin, actual.Size());
  DrawFocusRect();
}

void CDockContext::EndResize() {
  CancelLoop();
  bool byHeight = m_nHitTest == HTTOP || m_nHitTest == HTBOTTOM;
  // Measured from the actual rectangle, not the requested one, so the committed layout is the one
  // the outline showed.
  int length = byHeight ? m_rectActualFrameSize.Height() - m_rectFrameBorders.Height()
                        : m_rectActualFrameSize.Width() - m_rectFrameBorders.Width();
  m_pBar->CalcDynamicLayout(length, LM_HORZ | LM_COMMIT | (byHeight ? LM_LENGTHY : 0));
  CFrameWnd* frame = m_pBar->GetParentFrame();
  if (!frame) return;
  frame->SetWindowPos(nullptr, m_rectActualFrameSize.left, m_rectActualFrameSize.top, 0, 0,
                      SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  frame->RecalcLayout();
}

// Does nothing without a dock site. A floating bar returns to the dock bar of its last drop, or to
// the site's default place when m_uMRUDockID is still zero or no longer names a dock bar.
void CDockContext::ToggleDocking() {
  if (!m_pDockSite) m_pDockSite = m_pBar->m_pDockSite;
  if (!m_pDockSite) return;
  if (m_pBar->IsFloating()) {
    CControlBar* dock = m_uMRUDockID ? m_pDockSite->GetControlBar(m_uMRUDockID) : nullptr;
    if (dock && dock->IsDockBar()) {
      m_pDockSite->DockControlBar(m_pBar, static_cast<CDockBar*>(dock), nullptr);
    } else {
      m_pDockSite->DockControlBar(m_pBar);
    }
    m_pDockSite->RecalcLayout();
    return;
  }
  CPoint point = m_ptMRUFloatPos;
  DWORD style = m_dwMRUFloatStyle;
  if (!style) {  // never floated: the frame opens where the bar is
    CRect rect;
    m_pBar->GetWindowRect(&rect);
    point = rect.TopLeft();
    style = CBRS_ALIGN_TOP | (m_pBar->m_dwDockStyle & CBRS_FLOAT_MULTI);
  }
  m_pDockSite->FloatControlBar(m_pBar, point, style);
}
