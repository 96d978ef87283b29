/*
 * Runs a floating window around a dock bar, fits it to the bars inside and turns mouse actions on
 * its frame into actions of a docked bar. Create makes the window with an empty rectangle, and
 * RecalcLayout later sizes it from what m_wndDockBar calculates. The mouse handlers pass drags,
 * resizes and double-clicks to a bar's m_pDockContext and leave the rest to Default.
 */
#include "classlib/cminidockframewnd.h"

IMPLEMENT_DYNCREATE(CMiniDockFrameWnd, CMiniFrameWnd)

BEGIN_MESSAGE_MAP(CMiniDockFrameWnd, CMiniFrameWnd)
ON_WM_CLOSE()
ON_WM_NCLBUTTONDOWN()
ON_WM_NCLBUTTONDBLCLK()
ON_WM_GETMINMAXINFO()
END_MESSAGE_MAP()

namespace {
const int kUnbounded = 32767;
}

CMiniDockFrameWnd::CMiniDockFrameWnd() : m_wndDockBar(TRUE) {}

BOOL CMiniDockFrameWnd::Create(CWnd* pParent, DWORD dwBarStyle) {
  const DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU | MFS_MOVEFRAME | MFS_4THICKFRAME |
                      MFS_SYNCACTIVE | MFS_BLOCKSYSMENU;
  if (!CreateEx(0, nullptr, L"", style, CRect(0, 0, 0, 0), pParent)) return FALSE;
  // Only the alignment and CBRS_FLOAT_MULTI are taken from the caller; other style bits are
  // dropped.
  DWORD barStyle = dwBarStyle & (CBRS_ALIGN_ANY | CBRS_FLOAT_MULTI);
  if (!(barStyle & CBRS_ALIGN_ANY)) barStyle |= CBRS_ALIGN_TOP;
  if (!m_wndDockBar.Create(this, WS_CHILD | WS_VISIBLE | barStyle, AFX_IDW_DOCKBAR_FLOAT)) {
    DestroyWindow();
    return FALSE;
  }
  return TRUE;
}

void CMiniDockFrameWnd::RecalcLayout(BOOL) {
  // Resizing the windows below can lead back here, so the flag stops a nested layout. Before the
  // dock bar has a window there is nothing to measure.
  if (m_bInRecalcLayout || !m_wndDockBar.m_hWnd) return;
  m_bInRecalcLayout = TRUE;
  m_nIdleFlags = 0;
  // The frame's size is the result here, not a limit, so the bars are laid out in practically
  // endless space.
  m_wndDockBar.m_rectLayout = CRect(0, 0, kUnbounded, kUnbounded);
  CSize size =
      m_wndDockBar.CalcFixedLayout(FALSE, (m_wndDockBar.m_dwStyle & CBRS_ORIENT_HORZ) != 0);
  m_wndDockBar.SetWindowPos(nullptr, 0, 0, size.cx, size.cy, SWP_NOZORDER | SWP_NOACTIVATE);
  // The client size is grown by the borders and caption. With a 200 by 30 client, 3 pixel borders
  // and a 17 pixel caption, the rectangle becomes (-3, -20, 203, 33), so the window is 206 by 53.
  CRect outer(0, 0, size.cx, size.cy);
  ::AdjustWindowRectEx(&outer, GetStyle(), FALSE, GetExStyle());
  SetWindowPos(nullptr, 0, 0, outer.Width(), outer.Height(),
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  // The title is the first bar's.
  for (int i = 0; i < m_wndDockBar.m_arrBars.GetSize(); ++i) {
    CControlBar* bar = m_wndDockBar.GetDockedControlBar(i);
    if (!bar) continue;
    CString title;
    bar->GetWindowText(title);
    SetWindowText(title);
    break;
  }
  m_bInRecalcLayout = FALSE;
}

void CMiniDockFrameWnd::OnGetMinMaxInfo(MINMAXINFO* pMMI) {
  // Default comes first so that the minimum set below is the one that stays.
  Default();
  // The frame may be as small as its bars: only its borders and caption are fixed.
  CRect outer(0, 0, 0, 0);
  ::AdjustWindowRectEx(&outer, GetStyle(), FALSE, GetExStyle());
  pMMI->ptMinTrackSize.x = outer.Width();
  pMMI->ptMinTrackSize.y = outer.Height();
}

void CMiniDockFrameWnd::OnClose() {
  // The bars are hidden, keeping their places; the frame hides with them.
  for (int i = 0; i < m_wndDockBar.m_arrBars.GetSize(); ++i) {
    CControlBar* bar = m_wndDockBar.GetDockedControlBar(i);
    // Default is not called in this handler, so closing does not destroy the window.
    if (bar && bar->m_pDockSite) bar->m_pDockSite->ShowControlBar(bar, FALSE, FALSE);
  }
}

void CMiniDockFrameWnd::OnNcLButtonDown(UINT nHitTest, CPoint point) {
  CControlBar* bar = nullptr;
  for (int i = 0; i < m_wndDockBar.m_arrBars.GetSize() && !bar; ++i) {
    bar = m_wndDockBar.GetDockedControlBar(i);
  }
  if (bar && bar->m_pDockContext) {
    if (nHitTest == HTCAPTION) {
      // A drag bypasses Default, which would otherwise activate the window on the click.
      ActivateFrame();
      bar->m_pDockContext->StartDrag(point);
      return;
    }
    // A border can be dragged only when the bar has CBRS_SIZE_DYNAMIC; otherwise the click goes to
    // Default.
    if (nHitTest >= HTSIZEFIRST && nHitTest <= HTSIZELAST && (bar->m_dwStyle & CBRS_SIZE_DYNAMIC)) {
      bar->m_pDockContext->StartResize(static_cast<int>(nHitTest), point);
      return;
    }
  }
  Default();
}

void CMiniDockFrameWnd::OnNcLButtonDblClk(UINT nHitTest, CPoint) {
  for (int i = 0; i < m_wndDockBar.m_arrBars.GetSize(); ++i) {
    CControlBar* bar = m_wndDockBar.GetDockedControlBar(i);
    if (bar && bar->m_pDockContext && nHitTest == HTCAPTION) {
      bar->m_pDockContext->ToggleDocking();
      // Toggling can take the bar out of this frame, so the loop must not go on over the array.
      return;
    }
  }
  Default();
}
