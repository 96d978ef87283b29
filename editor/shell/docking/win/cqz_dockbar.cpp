/*
 * Leaves Enter and Escape key-downs untranslated by returning FALSE ahead of the base class, which
 * might consume them.
 */
#include "editor/shell/docking/win/cqz_dockbar.h"

IMPLEMENT_DYNAMIC(CQZ_DockBar, CDockBar)

BOOL QZ_IsEnterOrEscape(const MSG* pMsg) {
  return pMsg->message == WM_KEYDOWN && (pMsg->wParam == VK_RETURN || pMsg->wParam == VK_ESCAPE);
}

BOOL CQZ_DockBar::PreTranslateMessage(MSG* pMsg) {
  if (QZ_IsEnterOrEscape(pMsg)) return FALSE;
  return CControlBar::PreTranslateMessage(pMsg);
}
