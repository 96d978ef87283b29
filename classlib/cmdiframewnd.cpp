#include "classlib/cmdiframewnd.h"

#include "classlib/afx_globals.h"
#include "classlib/cdoctemplate.h"
#include "classlib/cdocument.h"
#include "classlib/cview.h"

IMPLEMENT_DYNAMIC(CMDIFrameWnd, CFrameWnd)
IMPLEMENT_DYNCREATE(CMDIChildWnd, CFrameWnd)

BEGIN_MESSAGE_MAP(CMDIFrameWnd, CFrameWnd)
ON_COMMAND_RANGE(ID_WINDOW_ARRANGE, ID_WINDOW_TILE_VERT, OnWindowCommand)
ON_UPDATE_COMMAND_UI_RANGE(ID_WINDOW_ARRANGE, ID_WINDOW_TILE_VERT, OnUpdateWindowCommand)
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(CMDIChildWnd, CFrameWnd)
ON_WM_CREATE()
ON_WM_MDIACTIVATE()
ON_WM_SIZE()
END_MESSAGE_MAP()

namespace {

bool IsKeyMessage(UINT message) { return message >= WM_KEYFIRST && message <= WM_KEYLAST; }

}  // namespace

// The main frame.

HMENU CMDIFrameWnd::GetWindowMenuPopup(HMENU hMenuBar) {
  int count = hMenuBar ? ::GetMenuItemCount(hMenuBar) : 0;
  return count >= 2 ? ::GetSubMenu(hMenuBar, count - 2) : nullptr;
}

BOOL CMDIFrameWnd::OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext*) {
  return CreateClient(lpcs, CMenu::FromHandle(GetWindowMenuPopup(lpcs->hMenu)));
}

BOOL CMDIFrameWnd::CreateClient(LPCREATESTRUCT, CMenu* pWindowMenu) {
  CLIENTCREATESTRUCT client = {pWindowMenu ? pWindowMenu->m_hMenu : nullptr,
                               AFX_IDM_FIRST_MDICHILD};
  m_hWndMDIClient = ::CreateWindowExW(
      WS_EX_CLIENTEDGE, L"MDICLIENT", nullptr,
      WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS | WS_VSCROLL | WS_HSCROLL, 0, 0, 0,
      0, m_hWnd, reinterpret_cast<HMENU>(static_cast<UINT_PTR>(AFX_IDW_PANE_FIRST)),
      AfxInstanceHandle(), &client);
  return m_hWndMDIClient != nullptr;
}

LRESULT CMDIFrameWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCPAINT && m_bTitleHeld) {
    m_bCaptionHeld = TRUE;
    return 0;
  }
  // The system's frame would stretch the client over the whole client area,
  // over the bars, before the layout puts it back between them: every bar
  // it passed over would be painted again. The layout places the client.
  if (message == WM_SIZE) return ::DefWindowProcW(m_hWnd, message, wParam, lParam);
  return ::DefFrameProcW(m_hWnd, m_hWndMDIClient, message, wParam, lParam);
}

void CMDIFrameWnd::RecalcLayout(BOOL bNotify) {
  if (!m_hWndMDIClient) return;
  RECT before = {};
  ::GetWindowRect(m_hWndMDIClient, &before);
  CFrameWnd::RecalcLayout(bNotify);
  RECT after = {};
  ::GetWindowRect(m_hWndMDIClient, &after);
  // The documents' frames move with a moved client; their captions and
  // borders are painted again, so none keeps pixels from the old place.
  if (before.left != after.left || before.top != after.top)
    ::RedrawWindow(m_hWndMDIClient, nullptr, nullptr,
                   RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
}

CMDIChildWnd* CMDIFrameWnd::MDIGetActive(BOOL* pbMaximized) const {
  BOOL maximized = FALSE;
  HWND active = m_hWndMDIClient
                    ? reinterpret_cast<HWND>(::SendMessageW(m_hWndMDIClient, WM_MDIGETACTIVE, 0,
                                                            reinterpret_cast<LPARAM>(&maximized)))
                    : nullptr;
  if (pbMaximized) *pbMaximized = active ? maximized : FALSE;
  CWnd* wnd = active ? FromHandlePermanent(active) : nullptr;
  return dynamic_cast<CMDIChildWnd*>(wnd);
}

void CMDIFrameWnd::MDIActivate(CWnd* pWndActivate) {
  ::SendMessageW(m_hWndMDIClient, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(SafeHwnd(pWndActivate)),
                 0);
}

CMenu* CMDIFrameWnd::MDISetMenu(CMenu* pFrameMenu, CMenu* pWindowMenu) {
  HMENU previous = reinterpret_cast<HMENU>(
      ::SendMessageW(m_hWndMDIClient, WM_MDISETMENU,
                     reinterpret_cast<WPARAM>(pFrameMenu ? pFrameMenu->m_hMenu : nullptr),
                     reinterpret_cast<LPARAM>(pWindowMenu ? pWindowMenu->m_hMenu : nullptr)));
  ::DrawMenuBar(m_hWnd);
  return CMenu::FromHandle(previous);
}

HMENU CMDIFrameWnd::SetMenuAndWindowList(HMENU hMenu) {
  if (!hMenu || !m_hWndMDIClient) return nullptr;
  if (::GetMenu(m_hWnd) == hMenu) return hMenu;
  CMenu* previous =
      MDISetMenu(CMenu::FromHandle(hMenu), CMenu::FromHandle(GetWindowMenuPopup(hMenu)));
  return previous ? previous->m_hMenu : nullptr;
}

CFrameWnd* CMDIFrameWnd::GetActiveFrame() {
  CMDIChildWnd* active = MDIGetActive();
  return active ? static_cast<CFrameWnd*>(active) : this;
}

void CMDIFrameWnd::OnUpdateFrameMenu(HMENU hMenuAlt) {
  if (CMDIChildWnd* active = MDIGetActive()) {
    active->OnUpdateFrameMenu(TRUE, active, hMenuAlt);
  } else {
    SetMenuAndWindowList(hMenuAlt ? hMenuAlt : m_hMenuDefault);
  }
}

HWND CMDIFrameWnd::MDICreate(const MDICREATESTRUCTW& mdi) {
  m_bTitleHeld = (mdi.style & WS_MAXIMIZE) != 0;
  m_bCaptionHeld = FALSE;
  BOOL maximized = FALSE;
  CMDIChildWnd* active = m_bTitleHeld ? MDIGetActive(&maximized) : nullptr;
  m_hWndRestoredBehind = active && maximized ? active->m_hWnd : nullptr;
  HWND child = reinterpret_cast<HWND>(
      ::SendMessageW(m_hWndMDIClient, WM_MDICREATE, 0, reinterpret_cast<LPARAM>(&mdi)));
  m_hWndRestoredBehind = nullptr;
  LayOutUncoveredChildren();  // the new child may not have been made, or not maximised
  if (!m_bTitleHeld) return child;
  m_bTitleHeld = FALSE;
  // A new title draws the caption and the menu bar as they are now.
  CString before, after;
  GetWindowText(before);
  OnUpdateFrameTitle(TRUE);
  GetWindowText(after);
  if (m_bCaptionHeld && after == before) RedrawCaptionAndMenuBar();
  return child;
}

void CMDIFrameWnd::LayOutUncoveredChildren() {
  BOOL maximized = FALSE;
  if (!m_hWndMDIClient || m_hWndRestoredBehind || (MDIGetActive(&maximized) && maximized)) return;
  for (HWND window = ::GetWindow(m_hWndMDIClient, GW_CHILD); window;
       window = ::GetWindow(window, GW_HWNDNEXT)) {
    auto* child = dynamic_cast<CMDIChildWnd*>(FromHandlePermanent(window));
    if (!child || !child->m_bLayoutWaits) continue;
    child->m_bLayoutWaits = FALSE;
    child->RecalcLayout();
  }
}

void CMDIFrameWnd::RedrawCaptionAndMenuBar() {
  // Only the border, caption and menu bar: the frame does not clip its
  // children, so invalidating its client area would repaint every bar and
  // panel on it as well.
  CRect window, client;
  ::GetWindowRect(m_hWnd, &window);
  ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&window), 2);
  ::GetClientRect(m_hWnd, &client);
  HRGN frame = ::CreateRectRgnIndirect(&window);
  HRGN inside = ::CreateRectRgnIndirect(&client);
  if (frame && inside && ::CombineRgn(frame, frame, inside, RGN_DIFF) != ERROR)
    ::RedrawWindow(m_hWnd, nullptr, frame, RDW_FRAME | RDW_INVALIDATE | RDW_NOCHILDREN);
  if (inside) ::DeleteObject(inside);
  if (frame) ::DeleteObject(frame);
}

void CMDIFrameWnd::OnUpdateFrameTitle(BOOL bAddToTitle) {
  if (!(GetStyle() & FWS_ADDTOTITLE) || m_bTitleHeld) return;
  BOOL maximized = FALSE;
  CMDIChildWnd* active = MDIGetActive(&maximized);
  // The last child stays the active one while it goes (the system restores
  // a maximised one on its way out): it names nothing any more.
  if (active && active->m_bLeaving) return OnLastChildGone();
  if (maximized) {
    // The system shows a maximised child's name in brackets after the
    // frame's own title, taken when that title is set: it is set again for
    // another child.
    if (active->m_hWnd != m_hWndNamedChild) m_strShownTitle.Empty();
    m_hWndNamedChild = active->m_hWnd;
    UpdateFrameTitleForDocument(nullptr);
    return;
  }
  m_hWndNamedChild = nullptr;
  CDocument* doc = active ? active->GetActiveDocument() : nullptr;
  // A child still being made has no active view yet: the title waits for it.
  if (active && !doc) return;
  UpdateFrameTitleForDocument(bAddToTitle && doc ? doc->GetTitle().GetString() : nullptr);
}

void CMDIFrameWnd::OnLastChildGone() {
  m_hWndNamedChild = nullptr;
  if (GetStyle() & FWS_ADDTOTITLE) UpdateFrameTitleForDocument(nullptr);
}

BOOL CMDIFrameWnd::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
  CMDIChildWnd* active = MDIGetActive();
  if (active && active->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
  return CFrameWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

BOOL CMDIFrameWnd::PreTranslateMessage(MSG* pMsg) {
  if (IsKeyMessage(pMsg->message) && m_hWndMDIClient &&
      ::TranslateMDISysAccel(m_hWndMDIClient, pMsg)) {
    return TRUE;
  }
  return CFrameWnd::PreTranslateMessage(pMsg);
}

void CMDIFrameWnd::OnWindowCommand(UINT nID) {
  switch (nID) {
    case ID_WINDOW_ARRANGE:
      MDIIconArrange();
      break;
    case ID_WINDOW_CASCADE:
      MDICascade();
      break;
    case ID_WINDOW_TILE_HORZ:
      MDITile(MDITILE_HORIZONTAL);
      break;
    case ID_WINDOW_TILE_VERT:
      MDITile(MDITILE_VERTICAL);
      break;
    default:
      break;
  }
}

void CMDIFrameWnd::OnUpdateWindowCommand(CCmdUI* pCmdUI) {
  pCmdUI->Enable(MDIGetActive() != nullptr);
}

// The document frames.

BOOL CMDIChildWnd::LoadFrame(UINT nIDResource, DWORD dwDefaultStyle, CWnd* pParentWnd,
                             CCreateContext* pContext) {
  m_nIDHelp = nIDResource;
  if (pContext && pContext->m_pNewDocTemplate) {
    m_hMenuShared = pContext->m_pNewDocTemplate->m_hMenuShared;
    m_hAccelShared = pContext->m_pNewDocTemplate->m_hAccelTable;
  }
  // The window is made with its document's title: setting it afterwards
  // redraws the caption (the frame's too, for a maximised window).
  CDocument* doc = pContext ? pContext->m_pCurrentDoc : nullptr;
  return Create(FrameClassName(nIDResource, CS_DBLCLKS),
                doc ? doc->GetTitle().GetString() : nullptr, dwDefaultStyle, rectDefault,
                dynamic_cast<CMDIFrameWnd*>(pParentWnd), pContext);
}

BOOL CMDIChildWnd::PreCreateWindow(CREATESTRUCT& cs) {
  cs.style |= WS_CHILD;
  return CFrameWnd::PreCreateWindow(cs);
}

BOOL CMDIChildWnd::Create(const WCHAR* pszClassName, const WCHAR* pszWindowName, DWORD dwStyle,
                          const RECT& rect, CMDIFrameWnd* pParentWnd, CCreateContext* pContext) {
  if (!pParentWnd) pParentWnd = dynamic_cast<CMDIFrameWnd*>(AfxMainWnd());
  if (!pParentWnd || !pParentWnd->m_hWndMDIClient) {
    PostNcDestroy();
    return FALSE;
  }
  CREATESTRUCTW cs = {};
  cs.lpszClass = pszClassName;
  cs.lpszName = pszWindowName;
  cs.style = static_cast<LONG>(dwStyle | WS_CHILD);
  cs.x = rect.left;
  cs.y = rect.top;
  const CSize size = CreationSize(rect);
  cs.cx = size.cx;
  cs.cy = size.cy;
  cs.hwndParent = pParentWnd->m_hWnd;
  cs.hInstance = AfxInstanceHandle();
  cs.lpCreateParams = pContext;
  if (!PreCreateWindow(cs)) {
    PostNcDestroy();
    return FALSE;
  }
  // The child is made hidden; it is shown (and activated) below or by
  // ActivateFrame. It is made maximised when asked to, and when it joins a
  // maximised active child, so that the client does not restore the
  // documents' windows for it: maximising it afterwards would lay it out twice.
  BOOL active_maximized = FALSE;
  pParentWnd->MDIGetActive(&active_maximized);
  const DWORD maximize = active_maximized || (cs.style & WS_MAXIMIZE) ? WS_MAXIMIZE : 0;
  MDICREATESTRUCTW mdi = {cs.lpszClass,
                          cs.lpszName,
                          cs.hInstance,
                          cs.x,
                          cs.y,
                          cs.cx,
                          cs.cy,
                          (static_cast<DWORD>(cs.style) & ~(WS_MAXIMIZE | WS_VISIBLE)) | maximize,
                          reinterpret_cast<LPARAM>(pContext)};
  HookWindowCreate();
  HWND created = pParentWnd->MDICreate(mdi);
  UnhookWindowCreate();
  if (!created) return FALSE;  // a window that got as far as its end has deleted this object
  if (cs.style & WS_VISIBLE) {
    ShowWindow((cs.style & WS_MAXIMIZE) ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL);
    MDIActivate();
  }
  return TRUE;
}

int CMDIChildWnd::OnCreate(LPCREATESTRUCT lpcs) {
  auto* mdi = static_cast<MDICREATESTRUCTW*>(lpcs->lpCreateParams);
  return OnCreateHelper(lpcs, mdi ? reinterpret_cast<CCreateContext*>(mdi->lParam) : nullptr);
}

LRESULT CMDIChildWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  return ::DefMDIChildProcW(m_hWnd, message, wParam, lParam);
}

BOOL CMDIChildWnd::DestroyWindow() {
  CMDIFrameWnd* frame = GetMDIFrame();
  if (!m_hWnd || !frame || !frame->m_hWndMDIClient) return CFrameWnd::DestroyWindow();
  // The client activates the next child; this object is gone afterwards.
  ::SendMessageW(frame->m_hWndMDIClient, WM_MDIDESTROY, reinterpret_cast<WPARAM>(m_hWnd), 0);
  frame->LayOutUncoveredChildren();
  return TRUE;
}

CMDIFrameWnd* CMDIChildWnd::GetMDIFrame() const {
  HWND client = ::GetParent(m_hWnd);
  HWND frame = client ? ::GetParent(client) : nullptr;
  return dynamic_cast<CMDIFrameWnd*>(frame ? FromHandlePermanent(frame) : nullptr);
}

void CMDIChildWnd::MDIActivate() {
  if (CMDIFrameWnd* frame = GetMDIFrame()) frame->MDIActivate(this);
}

void CMDIChildWnd::MDIMaximize() {
  if (CMDIFrameWnd* frame = GetMDIFrame()) frame->MDIMaximize(this);
}

void CMDIChildWnd::MDIRestore() {
  if (CMDIFrameWnd* frame = GetMDIFrame()) frame->MDIRestore(this);
}

void CMDIChildWnd::ActivateFrame(int nCmdShow) {
  if (nCmdShow == -1) {
    if (!IsWindowVisible()) {
      nCmdShow = IsZoomed() ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL;
    } else if (IsIconic()) {
      nCmdShow = SW_RESTORE;
    }
  }
  if (nCmdShow != -1) ShowWindow(nCmdShow);
  MDIActivate();
}

void CMDIChildWnd::OnMDIActivate(BOOL bActivate, CWnd* pActivateWnd, CWnd*) {
  Default();
  CView* view = GetActiveView();
  if (view) view->OnActivateView(bActivate, view, view);
  OnUpdateFrameMenu(bActivate, pActivateWnd, nullptr);
  m_bLeaving = !bActivate && !pActivateWnd;
  CMDIFrameWnd* frame = GetMDIFrame();
  if (!frame) return;
  if (m_bLeaving)
    frame->OnLastChildGone();
  else
    frame->OnUpdateFrameTitle(TRUE);
}

// A window restored behind a maximised one being made is not laid out (its
// views resized and painted for nothing) until it shows again: when no
// maximised window covers it, or when it is sized itself. The system shows
// a maximised child's name in the frame's title: the frame's own text drops
// it when the child is maximised and takes it back when it is restored.
void CMDIChildWnd::OnSize(UINT nType, int cx, int cy) {
  CMDIFrameWnd* frame = GetMDIFrame();
  if (nType == SIZE_RESTORED && frame && frame->IsRestoredBehindNewChild(m_hWnd)) {
    Default();
    m_bLayoutWaits = TRUE;
    return;
  }
  m_bLayoutWaits = FALSE;
  CFrameWnd::OnSize(nType, cx, cy);
  // A maximised child fills the client, which leaves it nothing to scroll;
  // scroll bars it showed for the child's earlier place would stay beside
  // the child (and take its room) until the next restore.
  if (nType == SIZE_MAXIMIZED) ::ShowScrollBar(::GetParent(m_hWnd), SB_BOTH, FALSE);
  if (!frame) return;
  if (nType != SIZE_MAXIMIZED) frame->LayOutUncoveredChildren();
  if (nType == SIZE_MAXIMIZED || nType == SIZE_RESTORED) frame->OnUpdateFrameTitle(TRUE);
}

void CMDIChildWnd::OnUpdateFrameMenu(BOOL bActivate, CWnd* pActivateWnd, HMENU hMenuAlt) {
  CMDIFrameWnd* frame = GetMDIFrame();
  if (!frame) return;
  if (bActivate) {
    HMENU menu = hMenuAlt ? hMenuAlt : m_hMenuShared;
    frame->SetMenuAndWindowList(menu ? menu : frame->m_hMenuDefault);
  } else if (!pActivateWnd) {  // the last child goes: the frame's own menu returns
    frame->SetMenuAndWindowList(hMenuAlt ? hMenuAlt : frame->m_hMenuDefault);
  }
}

void CMDIChildWnd::OnUpdateFrameTitle(BOOL bAddToTitle) {
  if (!(GetStyle() & FWS_ADDTOTITLE)) return;
  CDocument* doc = GetActiveDocument();
  CString title;
  if (bAddToTitle && doc) {
    title = doc->GetTitle();
    if (m_nWindow > 0) title.AppendFormat(L":%d", m_nWindow);
  } else {
    GetWindowText(title);
  }
  CString current;
  GetWindowText(current);
  CMDIFrameWnd* frame = GetMDIFrame();
  if (current != title) {
    SetWindowText(title);
    // The Window menu's entry of this window was made with the text it had
    // then (none, for a window titled after its creation).
    if (frame && frame->m_hWndMDIClient)
      ::SendMessageW(frame->m_hWndMDIClient, WM_MDIREFRESHMENU, 0, 0);
  }
  if (frame) frame->OnUpdateFrameTitle(TRUE);
}

BOOL CMDIChildWnd::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
  // The view, then this frame; the main frame routes to itself and the application.
  CView* view = GetActiveView();
  if (view && view->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
  return CCmdTarget::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

BOOL CMDIChildWnd::PreTranslateMessage(MSG* pMsg) {
  // The shared accelerators send their commands to the main frame, where menus send theirs.
  CMDIFrameWnd* frame = GetMDIFrame();
  if (IsKeyMessage(pMsg->message) && m_hAccelShared && frame &&
      ::TranslateAcceleratorW(frame->m_hWnd, m_hAccelShared, pMsg)) {
    return TRUE;
  }
  return CWnd::PreTranslateMessage(pMsg);
}
