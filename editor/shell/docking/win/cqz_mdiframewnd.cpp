/*
 * Walks dwDockBarMap, whose entries pair a dock bar id with its style, both to create the dock
 * bars and to look for visible bars on them.
 */
#include "editor/shell/docking/win/cqz_mdiframewnd.h"

#include "classlib/cexception.h"
#include "editor/shell/docking/win/cqz_dockbar.h"
#include "editor/shell/docking/win/cqz_minidockframewnd.h"

IMPLEMENT_DYNCREATE(CQZ_MDIFrameWnd, CMDIFrameWnd)

BEGIN_MESSAGE_MAP(CQZ_MDIFrameWnd, CMDIFrameWnd)
ON_WM_CREATE()
END_MESSAGE_MAP()

namespace {
const DWORD kDockBarWindowStyle = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
}

int CQZ_MDIFrameWnd::OnCreate(LPCREATESTRUCT lpcs) { return CFrameWnd::OnCreate(lpcs); }

void CQZ_MDIFrameWnd::EnableDocking(DWORD dwDockStyle) {
  m_pFloatingFrameClass = RUNTIME_CLASS(CQZ_MiniDockFrameWnd);
  for (const auto& entry : dwDockBarMap) {
    // Skipping ids that already have a bar lets a later call add further sides without duplicates.
    if (!(entry[1] & dwDockStyle & CBRS_ALIGN_ANY) || GetControlBar(entry[0])) continue;
    auto* dock = new CQZ_DockBar;
    // No pointer is kept here, so the dock bar has to delete itself along with its window.
    dock->m_bAutoDelete = TRUE;
    if (!dock->Create(this, kDockBarWindowStyle | entry[1], entry[0])) {
      delete dock;
      AfxThrowResourceException();
    }
  }
}

BOOL CQZ_MDIFrameWnd::IsSideOccupied(DWORD dwDockStyle) {
  for (const auto& entry : dwDockBarMap) {
    CControlBar* bar = GetControlBar(entry[0]);
    // A side without a dock bar counts as free.
    if (!bar || !bar->IsDockBar() || !(bar->m_dwStyle & dwDockStyle)) continue;
    if (static_cast<CDockBar*>(bar)->GetDockedVisibleCount() > 0) return TRUE;
  }
  return FALSE;
}
