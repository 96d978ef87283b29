/*
 * Applies frame-wide events to the docking containers held in the frame's own dock bar, reaching
 * each panel through its container's current tab.
 */
#include "editor/shell/docking/win/cqz_minidockframewnd.h"

#include "editor/shell/docking/win/cqz_dockbar.h"
#include "editor/shell/docking/win/cqz_dockcontainer.h"

IMPLEMENT_DYNCREATE(CQZ_MiniDockFrameWnd, CMiniDockFrameWnd)

BEGIN_MESSAGE_MAP(CQZ_MiniDockFrameWnd, CMiniDockFrameWnd)
ON_WM_NCLBUTTONDOWN()
ON_WM_CLOSE()
END_MESSAGE_MAP()

void CQZ_MiniDockFrameWnd::OnNcLButtonDown(UINT nHitTest, CPoint point) {
  // Focus moves first, since the base handler can start a drag that runs its own message loop.
  SetFocus();
  CMiniDockFrameWnd::OnNcLButtonDown(nHitTest, point);
}

void CQZ_MiniDockFrameWnd::OnClose() {
  for (int i = 0; i < m_wndDockBar.m_arrBars.GetSize(); ++i) {
    auto* container = dynamic_cast<CQZ_DockContainer*>(m_wndDockBar.GetDockedControlBar(i));
    // Entries of the array that are not docking containers, null ones included, are passed over.
    if (!container) continue;
    if (CQZ_DockTab* tab = container->FindTab(container->m_nCurTab)) tab->m_bShown = FALSE;
    if (CFrameWnd* site = container->m_pDockSite) site->ShowControlBar(container, FALSE, TRUE);
  }
}

BOOL CQZ_MiniDockFrameWnd::PreTranslateMessage(MSG* pMsg) {
  if (QZ_IsEnterOrEscape(pMsg)) {
    for (int i = 0; i < m_wndDockBar.m_arrBars.GetSize(); ++i) {
      auto* container = dynamic_cast<CQZ_DockContainer*>(m_wndDockBar.GetDockedControlBar(i));
      CQZ_DockTab* tab = container ? container->FindTab(container->m_nCurTab) : nullptr;
      // The first container whose current tab has a window decides the result; later ones are not
      // asked.
      if (tab && tab->m_pWnd) return tab->m_pWnd->PreTranslateMessage(pMsg);
    }
  }
  return CMiniDockFrameWnd::PreTranslateMessage(pMsg);
}
