/*
 * Ties CMenu objects to menu handles through the current thread's menu map and finds the CMenu
 * that answers for an owner-drawn item. Attach and Detach update the map and m_hMenu together, and
 * loading and destroying a menu go through them. TrackPopupMenuEx notes the popup being shown in
 * the thread state, and FindOwnerDrawMenu searches that popup before the window's menu bar.
 */
#include "classlib/cmenu.h"

#include "classlib/afx_globals.h"
#include "classlib/cwnd.h"
#include "classlib/gdi_objects.h"
#include "classlib/thread_state.h"

IMPLEMENT_DYNCREATE(CMenu, CObject)

using classlib_detail::CurrentThreadState;

namespace {

// Popups nest only a few levels in practice; the limit guards against a
// menu that (through a bad program) contains itself.
const int kMaxMenuDepth = 16;

// The nearest permanent menu on the way from root down to the menu that
// holds the item (by id, or the menu itself when target is given).
CMenu* SearchMenu(HMENU menu, UINT id, HMENU target, CMenu* nearest, int depth) {
  // The root has depth 0, so depths 0 to 16 are searched and depth 17 is refused.
  if (!menu || depth > kMaxMenuDepth) return nullptr;
  if (CMenu* own = CMenu::FromHandlePermanent(menu)) nearest = own;
  // Tested after nearest is updated, so a target that is itself permanent is its own answer. With
  // no permanent menu on the way down the result is null, which callers take as not found.
  if (target && menu == target) return nearest;
  int count = ::GetMenuItemCount(menu);
  for (int i = 0; i < count; ++i) {
    HMENU sub = ::GetSubMenu(menu, i);
    if (sub) {
      if (CMenu* found = SearchMenu(sub, id, target, nearest, depth + 1)) return found;
    } else if (!target && ::GetMenuItemID(menu, i) == id) {
      return nearest;
    }
  }
  return nullptr;
}

CMenu* SearchWindowMenus(HWND hWnd, UINT id, HMENU target) {
  HMENU tracking = CurrentThreadState().trackingMenu;
  if (CMenu* found = SearchMenu(tracking, id, target, nullptr, 0)) return found;
  return SearchMenu(hWnd ? ::GetMenu(hWnd) : nullptr, id, target, nullptr, 0);
}

}  // namespace

CMenu* CMenu::FromHandle(HMENU hMenu) { return CurrentThreadState().menus->FromHandle(hMenu); }

CMenu* CMenu::FromHandlePermanent(HMENU hMenu) {
  return CurrentThreadState().menus->Permanent(hMenu);
}

void CMenu::DeleteTempMap() { CurrentThreadState().menus->DeleteTemporary(); }

BOOL CMenu::Attach(HMENU hMenu) {
  // A failed create or load arrives here as null; the object then keeps the menu it had.
  if (!hMenu) return FALSE;
  DestroyMenu();
  m_hMenu = hMenu;
  CurrentThreadState().menus->SetPermanent(hMenu, this);
  return TRUE;
}

HMENU CMenu::Detach() {
  HMENU h = m_hMenu;
  if (h) CurrentThreadState().menus->RemovePermanent(h);
  m_hMenu = nullptr;
  return h;
}

BOOL CMenu::LoadMenu(const WCHAR* pszResourceName) {
  return Attach(::LoadMenuW(AfxResourceHandle(), pszResourceName));
}

BOOL CMenu::DestroyMenu() {
  // Detaching first takes the handle out of the map before it dies, so no lookup can find this
  // object under a destroyed handle. A second call finds no handle and returns FALSE.
  HMENU h = Detach();
  return h ? ::DestroyMenu(h) : FALSE;
}

BOOL CMenu::AppendMenu(UINT nFlags, UINT_PTR nIDNewItem, const CBitmap* pBmp) {
  // MF_BITMAP makes the last argument a bitmap handle instead of text. The menu does not own the
  // bitmap, so it must outlive the item; pBmp must not be null.
  return ::AppendMenuW(m_hMenu, nFlags | MF_BITMAP, nIDNewItem,
                       reinterpret_cast<const WCHAR*>(pBmp->m_hObject));
}

BOOL CMenu::SetMenuItemBitmaps(UINT nPosition, UINT nFlags, const CBitmap* pUnchecked,
                               const CBitmap* pChecked) {
  return ::SetMenuItemBitmaps(m_hMenu, nPosition, nFlags,
                              pUnchecked ? static_cast<HBITMAP>(*pUnchecked) : nullptr,
                              pChecked ? static_cast<HBITMAP>(*pChecked) : nullptr);
}

UINT CMenu::GetMenuItemCount() const {
  // The system call returns -1 on failure, which would become a huge count if cast directly.
  int n = ::GetMenuItemCount(m_hMenu);
  return n > 0 ? static_cast<UINT>(n) : 0;
}

int CMenu::GetMenuString(UINT nIDItem, CString& rString, UINT nFlags) const {
  int length = ::GetMenuStringW(m_hMenu, nIDItem, nullptr, 0, nFlags);
  if (length <= 0) {
    rString.Empty();
    return 0;
  }
  // The first call's length leaves out the terminator but this limit includes it: for "Open" it
  // returned 4, and 5 is passed.
  int n = ::GetMenuStringW(m_hMenu, nIDItem, rString.GetBuffer(length), length + 1, nFlags);
  rString.ReleaseBuffer(n);
  return n;
}

BOOL CMenu::TrackPopupMenu(UINT nFlags, int x, int y, CWnd* pWnd, const RECT* pExclude) {
  TPMPARAMS params = {};
  params.cbSize = sizeof(params);
  if (pExclude) params.rcExclude = *pExclude;
  return TrackPopupMenuEx(nFlags, x, y, pWnd, pExclude ? &params : nullptr);
}

BOOL CMenu::TrackPopupMenuEx(UINT nFlags, int x, int y, CWnd* pWnd, TPMPARAMS* pParams) {
  HMENU& tracking = CurrentThreadState().trackingMenu;
  HMENU outer = tracking;
  // Owner-drawn items are measured and drawn during the call below, so the popup is recorded
  // before it. Putting outer back afterwards lets a popup shown from within another one's tracking
  // return to it.
  tracking = m_hMenu;
  BOOL result = ::TrackPopupMenuEx(m_hMenu, nFlags, x, y, CWnd::SafeHwnd(pWnd), pParams);
  tracking = outer;
  return result;
}

CMenu* CMenu::FindOwnerDrawMenu(HWND hWnd, UINT nID) {
  return SearchWindowMenus(hWnd, nID, nullptr);
}

CMenu* CMenu::FindOwnerDrawMenu(HWND hWnd, HMENU hItemMenu) {
  if (CMenu* own = FromHandlePermanent(hItemMenu)) return own;
  // The id 0 is not compared while a target menu is given.
  return SearchWindowMenus(hWnd, 0, hItemMenu);
}
