/*
 * Runs a frame window from creation to closing: its menu, accelerators, view, title, focus and
 * commands. LoadFrame calls Create, and the window's creation runs OnCreate, which makes the view
 * and lays the frame out before Create returns. InitialUpdateFrame then picks the active view,
 * sends the initial update and shows the window. m_pViewActive is the state the rest leans on:
 * commands, focus and background erasing consult it, and the title and closing start from the
 * active frame's view. Closing goes through the application for the main window and through the
 * document for others.
 */
#include "classlib/cframewnd.h"

#include <vector>

#include "classlib/afx_globals.h"
#include "classlib/ccontrolbar.h"
#include "classlib/cdocument.h"
#include "classlib/cview.h"
#include "classlib/cwinapp.h"

IMPLEMENT_DYNCREATE(CFrameWnd, CWnd)
IMPLEMENT_DYNCREATE(CMiniFrameWnd, CFrameWnd)

BEGIN_MESSAGE_MAP(CFrameWnd, CWnd)
ON_WM_CREATE()
ON_WM_DESTROY()
ON_WM_CLOSE()
ON_WM_SIZE()
ON_WM_SETFOCUS()
ON_WM_ACTIVATE()
ON_WM_ERASEBKGND()
ON_WM_INITMENUPOPUP()
ON_WM_DROPFILES()
ON_MESSAGE(WM_IDLEUPDATECMDUI, OnIdleUpdateCmdUI)
ON_NOTIFY_EX_RANGE(TTN_GETDISPINFOW, 0, 0xFFFF, OnToolTipText)
END_MESSAGE_MAP()

const CRect CFrameWnd::rectDefault(CW_USEDEFAULT, CW_USEDEFAULT, 0, 0);

CSize CFrameWnd::CreationSize(const RECT& rect) {
  // Only the left edge is tested. Subtracting in rectDefault would compute 0 - CW_USEDEFAULT,
  // which overflows an int. An ordinary rectangle (10, 20, 110, 70) gives 100 by 50.
  if (rect.left == CW_USEDEFAULT) return CSize(CW_USEDEFAULT, CW_USEDEFAULT);
  return CSize(rect.right - rect.left, rect.bottom - rect.top);
}

namespace {

bool IsKeyMessage(UINT message) { return message >= WM_KEYFIRST && message <= WM_KEYLAST; }

// The first line of a resource string: a frame's title.
CString FirstLine(UINT nID) {
  CString text;
  text.LoadString(nID);
  // "Name\nMore" gives "Name"; a string without a line break is used whole.
  int end = text.Find(L'\n');
  return end >= 0 ? text.Left(end) : text;
}

}  // namespace

CFrameWnd::CFrameWnd() = default;

CFrameWnd::~CFrameWnd() = default;

const WCHAR* CFrameWnd::FrameClassName(UINT nIDResource, UINT nClassStyle) {
  HICON icon = ::LoadIconW(AfxResourceHandle(), MAKEINTRESOURCEW(nIDResource));
  return AfxRegisterWndClass(nClassStyle, ::LoadCursorW(nullptr, IDC_ARROW),
                             reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1), icon);
}

BOOL CFrameWnd::LoadAccelTable(const WCHAR* pszResourceName) {
  // A second call answers FALSE and keeps the first table, so its handle isn't overwritten and
  // lost.
  if (m_hAccelTable) return FALSE;
  m_hAccelTable = ::LoadAcceleratorsW(AfxResourceHandle(), pszResourceName);
  return m_hAccelTable != nullptr;
}

BOOL CFrameWnd::LoadFrame(UINT nIDResource, DWORD dwDefaultStyle, CWnd* pParentWnd,
                          CCreateContext* pContext) {
  m_nIDHelp = nIDResource;
  m_strTitle = FirstLine(nIDResource);
  // A failed creation has deleted the frame: nothing of it is touched then.
  if (!Create(FrameClassName(nIDResource, CS_DBLCLKS), m_strTitle, dwDefaultStyle, rectDefault,
              pParentWnd, MAKEINTRESOURCEW(nIDResource), 0, pContext)) {
    return FALSE;
  }
  LoadAccelTable(MAKEINTRESOURCEW(nIDResource));
  // With a context the initial update is left to the caller, because InitialUpdateFrame sends the
  // same message once the document is ready. Without one it is sent here.
  if (!pContext) SendMessageToDescendants(WM_INITIALUPDATE, 0, 0, TRUE, TRUE);
  return TRUE;
}

BOOL CFrameWnd::Create(const WCHAR* pszClassName, const WCHAR* pszWindowName, DWORD dwStyle,
                       const RECT& rect, CWnd* pParentWnd, const WCHAR* pszMenuName,
                       DWORD dwExStyle, CCreateContext* pContext) {
  HMENU menu = nullptr;
  if (pszMenuName) {
    menu = ::LoadMenuW(AfxResourceHandle(), pszMenuName);
    if (!menu) {
      // A missing menu has to end like a failed window creation, with the object deleted, so that
      // callers can treat every FALSE alike and never touch the frame again.
      PostNcDestroy();
      return FALSE;
    }
  }
  if (pszWindowName) m_strTitle = pszWindowName;
  const CSize size = CreationSize(rect);
  if (!CreateEx(dwExStyle, pszClassName, pszWindowName, dwStyle, rect.left, rect.top, size.cx,
                size.cy, SafeHwnd(pParentWnd), menu, pContext)) {
    // Only the local handle is used here, since the frame object is already gone. That is also why
    // m_hMenuDefault is set only after success.
    if (menu) ::DestroyMenu(menu);
    return FALSE;
  }
  // Remembers the text the window was made with, so that UpdateFrameTitleForDocument doesn't set
  // the same caption again.
  m_strShownTitle = pszWindowName;
  m_hMenuDefault = menu;
  return TRUE;
}

BOOL CFrameWnd::PreCreateWindow(CREATESTRUCT& cs) {
  if (!cs.lpszClass) cs.lpszClass = FrameClassName(m_nIDHelp, CS_DBLCLKS);
  cs.dwExStyle |= WS_EX_WINDOWEDGE;
  return TRUE;
}

int CFrameWnd::OnCreate(LPCREATESTRUCT lpcs) {
  // The context passed to Create comes back as the window's creation parameter.
  return OnCreateHelper(lpcs, static_cast<CCreateContext*>(lpcs->lpCreateParams));
}

int CFrameWnd::OnCreateHelper(LPCREATESTRUCT lpcs, CCreateContext* pContext) {
  // The order matters: the view must exist before RecalcLayout can give it a place. A result of -1
  // makes the system destroy the window, and Create then fails.
  if (Default() == -1) return -1;
  if (!OnCreateClient(lpcs, pContext)) return -1;
  RecalcLayout();
  return 0;
}

BOOL CFrameWnd::OnCreateClient(LPCREATESTRUCT, CCreateContext* pContext) {
  // No context or no view class is not an error: the frame simply starts without a view.
  if (!pContext || !pContext->m_pNewViewClass) return TRUE;
  return CreateView(pContext, AFX_IDW_PANE_FIRST) != nullptr;
}

// The view is created with an empty rectangle and gets its size from the RecalcLayout that follows
// OnCreateClient in OnCreateHelper. The cast yields null both for a class that makes nothing and
// for one that isn't a window; deleting a null object does no harm.
CWnd* CFrameWnd::CreateView(CCreateContext* pContext, UINT nID) {
  CObject* object = pContext->m_pNewViewClass->CreateObject();
  CWnd* view = dynamic_cast<CWnd*>(object);
  if (!view) {
    delete object;
    return nullptr;
  }
  // A view that fails to be made has deleted itself with its window.
  if (!view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), this, nID,
                    pContext)) {
    return nullptr;
  }
  return view;
}

void CFrameWnd::OnDestroy() {
  // The system destroys the menu shown: that must be the frame's own, not
  // a shared one that others still use.
  if (m_hMenuDefault && ::GetMenu(m_hWnd) != m_hMenuDefault) ::SetMenu(m_hWnd, m_hMenuDefault);
  if (m_hAccelTable) ::DestroyAcceleratorTable(m_hAccelTable);
  m_hAccelTable = nullptr;
  Default();
}

// The old view hears of the change while no view is active, the new one after it has been
// recorded. With bNotify FALSE only the pointer changes, and the caller has to notify the view
// itself, as InitialUpdateFrame does. A view that is already active gets no call.
void CFrameWnd::SetActiveView(CView* pViewNew, BOOL bNotify) {
  CView* old = m_pViewActive;
  if (pViewNew == old) return;
  m_pViewActive = nullptr;  // no recursion through the handlers below
  if (old && bNotify) old->OnActivateView(FALSE, pViewNew, old);
  m_pViewActive = pViewNew;
  if (pViewNew && bNotify) pViewNew->OnActivateView(TRUE, pViewNew, old);
}

CDocument* CFrameWnd::GetActiveDocument() {
  // Starts from the virtual GetActiveFrame, so in a frame that overrides it the document can
  // belong to another frame's view. A missing frame or view gives null.
  CFrameWnd* frame = GetActiveFrame();
  CView* view = frame ? frame->GetActiveView() : nullptr;
  return view ? view->GetDocument() : nullptr;
}

void CFrameWnd::InitialUpdateFrame(CDocument* pDoc, BOOL bMakeVisible) {
  CView* view = m_pViewActive;
  if (!view) {
    // The first pane may be something other than a CView; view then stays null and the later steps
    // skip it.
    view = dynamic_cast<CView*>(GetDescendantWindow(AFX_IDW_PANE_FIRST, TRUE));
    if (view) SetActiveView(view, FALSE);
  }
  SendMessageToDescendants(WM_INITIALUPDATE, 0, 0, TRUE, TRUE);
  if (bMakeVisible) {
    ActivateFrame();
    // SetActiveView would do nothing here, as the view is already recorded as active, so it is
    // told directly. This happens after the initial update and after the frame has been shown.
    if (view) view->OnActivateView(TRUE, view, view);
    // The document shows first, before the titles are set and the frame and
    // the rest of the screen are painted again.
    if (view) view->RedrawWindow(nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
  }
  // Must come before the title is set, because the title shows the number in m_nWindow.
  if (pDoc) pDoc->UpdateFrameCounts();
  OnUpdateFrameTitle(TRUE);
  if (bMakeVisible) RedrawWindow(nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
}

void CFrameWnd::ActivateFrame(int nCmdShow) {
  // With -1 a hidden frame is shown normally and a minimised one restored. A frame that is visible
  // and not minimised keeps -1 and is neither shown again nor raised; an explicit command does
  // both.
  if (nCmdShow == -1) {
    if (!IsWindowVisible()) {
      nCmdShow = SW_SHOWNORMAL;
    } else if (IsIconic()) {
      nCmdShow = SW_RESTORE;
    }
  }
  if (nCmdShow != -1) {
    ShowWindow(nCmdShow);
    BringWindowToTop();
  }
}

CControlBar* CFrameWnd::GetControlBar(UINT nID) {
  // GetDlgItem searches direct children only, so a bar inside a dock bar or a floating frame isn't
  // found here. A child without a permanent library object gives null too.
  HWND child = ::GetDlgItem(m_hWnd, static_cast<int>(nID));
  CWnd* wnd = child ? FromHandlePermanent(child) : nullptr;
  return wnd ? wnd->AsControlBar() : nullptr;
}

void CFrameWnd::OnUpdateFrameTitle(BOOL bAddToTitle) {
  if (!(GetStyle() & FWS_ADDTOTITLE)) return;
  CDocument* doc = GetActiveDocument();
  // Without a document, or with bAddToTitle FALSE, the null name brings back the plain frame
  // title.
  UpdateFrameTitleForDocument(bAddToTitle && doc ? doc->GetTitle().GetString() : nullptr);
}

// With title "App", document "a.txt" and window number 2, the result is "a.txt:2 - App" under
// FWS_PREFIXTITLE and "App - a.txt:2" otherwise. A number of 0 or less adds nothing.
void CFrameWnd::UpdateFrameTitleForDocument(const WCHAR* pszDocName) {
  CString title = m_strTitle;
  if (pszDocName) {
    CString name(pszDocName);
    if (m_nWindow > 0) name.AppendFormat(L":%d", m_nWindow);
    if (GetStyle() & FWS_PREFIXTITLE) {
      title = m_strTitle.IsEmpty() ? name : name + L" - " + m_strTitle;
    } else {
      title = m_strTitle.IsEmpty() ? name : m_strTitle + L" - " + name;
    }
  }
  // Each new text repaints the caption.
  if (title == m_strShownTitle) return;
  m_strShownTitle = title;
  SetWindowText(title);
}

void CFrameWnd::OnUpdateFrameMenu(HMENU hMenuAlt) {
  // A null hMenuAlt brings back the frame's own menu. SetMenu doesn't destroy the menu it
  // replaces, so the default one stays usable while another is shown.
  HMENU menu = hMenuAlt ? hMenuAlt : m_hMenuDefault;
  if (menu && ::GetMenu(m_hWnd) != menu) {
    ::SetMenu(m_hWnd, menu);
    ::DrawMenuBar(m_hWnd);
  }
}

BOOL CFrameWnd::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
  CView* view = GetActiveView();
  if (view && view->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
  if (CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
  CWinApp* app = AfxApp();
  return app && app->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

BOOL CFrameWnd::PreTranslateMessage(MSG* pMsg) {
  // The range covers character messages as well as key presses. A key the table translates has
  // already been sent as a command and must go no further.
  if (IsKeyMessage(pMsg->message) && m_hAccelTable &&
      ::TranslateAcceleratorW(m_hWnd, m_hAccelTable, pMsg)) {
    return TRUE;
  }
  return CWnd::PreTranslateMessage(pMsg);
}

void CFrameWnd::OnClose() {
  // Closing the documents can destroy this window and delete the object, so the handle is kept in
  // a local. Afterwards the frame is destroyed only if the handle still maps to this very object.
  HWND self = m_hWnd;
  CWinApp* app = AfxApp();
  if (app && app->m_pMainWnd == this) {
    // The main window asks for every document, then closes them all.
    if (!app->SaveAllModified()) return;
    app->CloseAllDocuments(FALSE);
    if (::IsWindow(self) && FromHandlePermanent(self) == this) DestroyWindow();
    return;
  }
  CDocument* doc = GetActiveDocument();
  if (doc && !doc->CanCloseFrame(this)) return;
  if (doc) {
    bool otherFrame = false;
    for (POSITION pos = doc->GetFirstViewPosition(); pos;) {
      // Several views inside this one frame don't count as another frame. A document also shown
      // elsewhere stays open, and only this window is destroyed.
      if (doc->GetNextView(pos)->GetParentFrame() != this) otherFrame = true;
    }
    if (!otherFrame) {  // the last frame of the document closes it
      doc->PreCloseFrame(this);
      // This destroys the frames of the document's views, this one included, so nothing of the
      // object may be used after it.
      doc->OnCloseDocument();
      return;
    }
  }
  DestroyWindow();
}

void CFrameWnd::OnSize(UINT nType, int, int) {
  Default();
  // A minimised frame has no useful client area; laying out then would squeeze the bars and the
  // view to nothing.
  if (nType != SIZE_MINIMIZED) RecalcLayout();
}

void CFrameWnd::OnSetFocus(CWnd*) {
  // Keyboard input belongs to the view, so the frame passes the focus on whenever the view has a
  // window.
  if (m_pViewActive && m_pViewActive->m_hWnd) {
    m_pViewActive->SetFocus();
  } else {
    Default();
  }
}

void CFrameWnd::OnActivate(UINT nState, CWnd*, BOOL) {
  Default();
  if (nState == WA_INACTIVE) return;
  // The window manager may raise the frame over the floating frames it
  // owns: they go back above it, the frame's owner and owned windows stay.
  for (CControlBar* bar : m_listControlBars) {
    CFrameWnd* floating = bar->m_hWnd && bar->IsFloating() ? bar->GetParentFrame() : nullptr;
    if (floating && floating != this && floating->IsWindowVisible()) {
      ::SetWindowPos(floating->m_hWnd, HWND_TOP, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_NOOWNERZORDER);
    }
  }
}

BOOL CFrameWnd::OnEraseBkgnd(CDC*) {
  // TRUE reports the background as erased. Painting it under the view would only flicker.
  if (m_pViewActive) return TRUE;  // the view covers the client area
  return static_cast<BOOL>(Default());
}

void CFrameWnd::OnInitMenuPopup(CMenu* pPopup, UINT, BOOL bSysMenu) {
  Default();
  // The system menu is left out, as its items are not the program's commands.
  if (!bSysMenu) CCmdUI::UpdateMenu(pPopup, this, m_bAutoMenuEnable);
}

void CFrameWnd::OnDropFiles(HDROP hDropInfo) {
  SetActiveWindow();
  // The index 0xFFFFFFFF asks for the number of files. All names are copied and the drop handle
  // released before the first document opens, so nothing that happens while opening can leave the
  // handle behind.
  UINT count = ::DragQueryFileW(hDropInfo, 0xFFFFFFFF, nullptr, 0);
  std::vector<CString> names;
  for (UINT i = 0; i < count; ++i) {
    // The length excludes the terminator: for 8 characters the copy is told of a buffer of 9.
    UINT length = ::DragQueryFileW(hDropInfo, i, nullptr, 0);
    CString name;
    ::DragQueryFileW(hDropInfo, i, name.GetBuffer(static_cast<int>(length)), length + 1);
    name.ReleaseBuffer(static_cast<int>(length));
    names.push_back(name);
  }
  ::DragFinish(hDropInfo);
  CWinApp* app = AfxApp();
  for (const CString& name : names) {
    if (app) app->OpenDocumentFile(name);
  }
}

BOOL CMiniFrameWnd::Create(const WCHAR* pszClassName, const WCHAR* pszWindowName, DWORD dwStyle,
                           const RECT& rect, CWnd* pParentWnd, UINT nID) {
  return CreateEx(0, pszClassName, pszWindowName, dwStyle, rect, pParentWnd, nID);
}

BOOL CMiniFrameWnd::CreateEx(DWORD dwExStyle, const WCHAR* pszClassName, const WCHAR* pszWindowName,
                             DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  const DWORD miniStyles =
      MFS_SYNCACTIVE | MFS_4THICKFRAME | MFS_THICKFRAME | MFS_MOVEFRAME | MFS_BLOCKSYSMENU;
  // The MFS_ flags share bits with class-specific window styles, so they are taken out before the
  // window is made. WS_CAPTION | MFS_THICKFRAME leaves MFS_THICKFRAME in m_dwMiniStyle and creates
  // the window with WS_CAPTION | WS_THICKFRAME.
  m_dwMiniStyle = dwStyle & miniStyles;
  dwStyle &= ~miniStyles;
  if (m_dwMiniStyle & (MFS_THICKFRAME | MFS_4THICKFRAME)) dwStyle |= WS_THICKFRAME;
  if (!pszClassName) pszClassName = FrameClassName(0, CS_DBLCLKS);
  // For a child window the menu parameter carries the control id; for other windows nID has no
  // effect.
  HMENU id = (dwStyle & WS_CHILD) ? reinterpret_cast<HMENU>(static_cast<UINT_PTR>(nID)) : nullptr;
  if (pszWindowName) m_strTitle = pszWindowName;
  return CWnd::CreateEx(dwExStyle | WS_EX_TOOLWINDOW, pszClassName, pszWindowName, dwStyle,
                        rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top,
                        SafeHwnd(pParentWnd), id);
}

// Adds the same WS_EX_TOOLWINDOW style that CreateEx adds, so the small caption is measured as it
// will appear. No menu is allowed for.
void CMiniFrameWnd::CalcBorders(RECT* lpClientRect, DWORD dwStyle, DWORD dwExStyle) {
  ::AdjustWindowRectEx(lpClientRect, dwStyle | WS_POPUP, FALSE, dwExStyle | WS_EX_TOOLWINDOW);
}
