/*
 * Ties window handles to CWnd objects and routes window messages to them. CreateEx binds an object
 * through a hook and SubclassWindow binds one to an existing window; both install WindowProcedure
 * and keep the old procedure in m_pfnSuper. WindowProcedure finds the object in the thread's
 * handle map and calls WindowProc, which tries OnWndMsg and falls back to DefWindowProc. Several
 * messages about a control are first offered to the control's own object through OnChildNotify.
 * WM_NCDESTROY ends the binding in EndOfWindow. The rest serves tooltips, styles, text, scrolling
 * and the layout of bars.
 */
#include "classlib/cwnd.h"

#include <cstdlib>

#include "classlib/afx_globals.h"
#include "classlib/cexception.h"
#include "classlib/cwinthread.h"
#include "classlib/thread_state.h"

IMPLEMENT_DYNCREATE(CWnd, CCmdTarget)
IMPLEMENT_DYNAMIC(CScrollBar, CWnd)

using classlib_detail::CurrentThreadState;
using classlib_detail::ThreadState;

BEGIN_MESSAGE_MAP(CWnd, CCmdTarget)
ON_WM_MEASUREITEM()
ON_WM_DRAWITEM()
END_MESSAGE_MAP()

namespace classlib_detail {

CWnd* WndArg(HWND hwnd) { return CWnd::FromHandle(hwnd); }
CDC* DcArg(HDC hdc) { return CDC::FromHandle(hdc); }
CMenu* MenuArg(HMENU hmenu) { return CMenu::FromHandle(hmenu); }

CScrollBar* ScrollBarArg(HWND hwnd) {
  if (!hwnd) return nullptr;
  if (CWnd* own = CWnd::FromHandlePermanent(hwnd)) {
    if (CScrollBar* bar = dynamic_cast<CScrollBar*>(own)) return bar;
  }
  // CScrollBar adds no data to CWnd: a temporary CWnd serves as one.
  return static_cast<CScrollBar*>(CWnd::FromHandle(hwnd));
}

}  // namespace classlib_detail

namespace {

bool IsCtlColorMessage(UINT message) {
  return message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC;
}

bool IsMouseMessage(UINT message) {
  return (message >= WM_MOUSEFIRST && message <= WM_MOUSELAST) ||
         (message >= WM_NCMOUSEMOVE && message <= WM_NCMBUTTONDBLCLK);
}

// The control that sent a message its parent may reflect back to it.
HWND ReflectionSender(HWND self, UINT message, WPARAM wParam, LPARAM lParam) {
  // Null means that nothing is reflected. Owner-drawn menu items have no control window, so they
  // are excluded.
  switch (message) {
    case WM_DRAWITEM: {
      auto* d = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
      return d->CtlType == ODT_MENU ? nullptr : d->hwndItem;
    }
    case WM_MEASUREITEM: {
      auto* m = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
      // WM_MEASUREITEM carries no window handle, so the control is looked up by its ID.
      return m->CtlType == ODT_MENU ? nullptr : ::GetDlgItem(self, static_cast<int>(m->CtlID));
    }
    case WM_COMPAREITEM:
      return reinterpret_cast<COMPAREITEMSTRUCT*>(lParam)->hwndItem;
    case WM_DELETEITEM:
      return reinterpret_cast<DELETEITEMSTRUCT*>(lParam)->hwndItem;
    case WM_HSCROLL:
    case WM_VSCROLL:
    case WM_CHARTOITEM:
    case WM_VKEYTOITEM:
      // For a window's own scroll bars lParam is null, so their messages are not reflected.
      return reinterpret_cast<HWND>(lParam);
    default:
      (void)wParam;
      return nullptr;
  }
}

void SendToDescendants(HWND parent, UINT message, WPARAM wParam, LPARAM lParam, BOOL bDeep,
                       BOOL bOnlyPerm) {
  // A child gets the message before its own descendants. With bOnlyPerm a child without a
  // permanent object is passed over, but a deep search still goes on below it.
  for (HWND child = ::GetTopWindow(parent); child; child = ::GetNextWindow(child, GW_HWNDNEXT)) {
    if (!bOnlyPerm || CWnd::FromHandlePermanent(child))
      ::SendMessageW(child, message, wParam, lParam);
    if (bDeep && ::GetTopWindow(child))
      SendToDescendants(child, message, wParam, lParam, bDeep, bOnlyPerm);
  }
}

// Records the enabled state an update handler gives a command.
class ProbeCmdUI : public CCmdUI {
 public:
  void Enable(BOOL bOn) override {
    m_bEnabled = bOn;
    m_bEnableChanged = TRUE;
  }
  // Checks, radio marks and text are ignored, since only the enabled state is being asked for.
  void SetCheck(int) override {}
  void SetRadio(BOOL) override {}
  void SetText(const WCHAR*) override {}
  BOOL m_bEnabled = TRUE;
};

}  // namespace

// Binds the object of CreateEx to its window when the system announces the
// window, before the window's first message.
struct CreationHook {
  static LRESULT CALLBACK Proc(int code, WPARAM wParam, LPARAM lParam) {
    ThreadState& state = CurrentThreadState();
    // For this code wParam is the new window's handle. creating is cleared at the first window, so
    // that child windows made while this one handles WM_CREATE are not bound to the same object.
    if (code == HCBT_CREATEWND && state.creating) {
      CWnd* wnd = state.creating;
      state.creating = nullptr;
      wnd->BindToWindow(reinterpret_cast<HWND>(wParam));
    }
    return ::CallNextHookEx(nullptr, code, wParam, lParam);
  }
};

CWnd::CWnd() = default;

CWnd::~CWnd() {
  // Only the permanent object of a window destroys it. A temporary object merely refers to a
  // window, so deleting one must leave the window alone.
  if (m_hWnd && FromHandlePermanent(m_hWnd) == this) DestroyWindow();
}

// The result may be a temporary object, which idle processing deletes: use it at once and do not
// store it.
CWnd* CWnd::FromHandle(HWND hWnd) { return CurrentThreadState().windows->FromHandle(hWnd); }

CWnd* CWnd::FromHandlePermanent(HWND hWnd) { return CurrentThreadState().windows->Permanent(hWnd); }

void CWnd::DeleteTempMap() { CurrentThreadState().windows->DeleteTemporary(); }

BOOL CWnd::Attach(HWND hWndNew) {
  // A window has at most one permanent object per map, so a handle that already has one is
  // refused.
  if (!hWndNew || FromHandlePermanent(hWndNew)) return FALSE;
  m_hWnd = hWndNew;
  CurrentThreadState().windows->SetPermanent(hWndNew, this);
  return TRUE;
}

HWND CWnd::Detach() {
  HWND h = m_hWnd;
  if (h && FromHandlePermanent(h) == this) CurrentThreadState().windows->RemovePermanent(h);
  m_hWnd = nullptr;
  return h;
}

void CWnd::BindToWindow(HWND hWnd) {
  Attach(hWnd);
  WNDPROC old = reinterpret_cast<WNDPROC>(
      ::SetWindowLongPtrW(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CWnd::WindowProcedure)));
  // m_pfnSuper stays null when the window already had WindowProcedure, because calling that as the
  // old procedure would recurse without end. DefWindowProc then uses the system's default
  // procedure.
  if (old != &CWnd::WindowProcedure) m_pfnSuper = old;
}

BOOL CWnd::SubclassWindow(HWND hWnd) {
  if (!Attach(hWnd)) return FALSE;
  // The handle is already attached here, but messages still go to the old procedure until the next
  // statement.
  PreSubclassWindow();
  WNDPROC old = reinterpret_cast<WNDPROC>(
      ::SetWindowLongPtrW(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CWnd::WindowProcedure)));
  if (old != &CWnd::WindowProcedure) m_pfnSuper = old;
  return TRUE;
}

BOOL CWnd::SubclassDlgItem(UINT nID, CWnd* pParent) {
  HWND item = ::GetDlgItem(SafeHwnd(pParent), static_cast<int>(nID));
  return item ? SubclassWindow(item) : FALSE;
}

HWND CWnd::UnsubclassWindow() {
  // The old procedure goes back before Detach, which clears m_hWnd.
  if (m_pfnSuper) ::SetWindowLongPtrW(m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_pfnSuper));
  m_pfnSuper = nullptr;
  return Detach();
}

BOOL CWnd::PreCreateWindow(CREATESTRUCT& cs) {
  if (!cs.lpszClass) {
    // A class background given as a system colour is the colour's index plus 1, so that colour 0
    // differs from no brush.
    cs.lpszClass = AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursorW(nullptr, IDC_ARROW),
                                       reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1));
  }
  return TRUE;
}

BOOL CWnd::Create(const WCHAR* pszClassName, const WCHAR* pszWindowName, DWORD dwStyle,
                  const RECT& rect, CWnd* pParentWnd, UINT nID, void* pContext) {
  return CreateEx(0, pszClassName, pszWindowName, dwStyle | WS_CHILD, rect, pParentWnd, nID,
                  pContext);
}

BOOL CWnd::CreateEx(DWORD dwExStyle, const WCHAR* pszClassName, const WCHAR* pszWindowName,
                    DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID, void* lpParam) {
  // The rectangle holds edges while window creation wants a size: {10, 20, 110, 70} becomes x 10,
  // y 20, width 100 and height 50. The child ID travels in the menu parameter.
  return CreateEx(dwExStyle, pszClassName, pszWindowName, dwStyle, rect.left, rect.top,
                  rect.right - rect.left, rect.bottom - rect.top, SafeHwnd(pParentWnd),
                  reinterpret_cast<HMENU>(static_cast<UINT_PTR>(nID)), lpParam);
}

BOOL CWnd::CreateEx(DWORD dwExStyle, const WCHAR* pszClassName, const WCHAR* pszWindowName,
                    DWORD dwStyle, int x, int y, int nWidth, int nHeight, HWND hWndParent,
                    HMENU nIDorHMenu, void* lpParam) {
  // CREATESTRUCTW lists height before width and y before x, hence this order. PreCreateWindow may
  // change the fields, so the creation below reads them from cs and not from the arguments.
  CREATESTRUCTW cs = {
      lpParam, AfxInstanceHandle(),     nIDorHMenu,    hWndParent,   nHeight,  nWidth, y,
      x,       static_cast<LONG>(dwStyle), pszWindowName, pszClassName, dwExStyle};
  if (!PreCreateWindow(cs)) {
    // No window exists yet, so no WM_NCDESTROY will follow and PostNcDestroy has to be called
    // here.
    PostNcDestroy();
    return FALSE;
  }
  HookWindowCreate();
  HWND created = ::CreateWindowExW(cs.dwExStyle, cs.lpszClass, cs.lpszName,
                                   static_cast<DWORD>(cs.style), cs.x, cs.y, cs.cx, cs.cy,
                                   cs.hwndParent, cs.hMenu, cs.hInstance, cs.lpCreateParams);
  UnhookWindowCreate();
  // A failed creation has ended in WM_NCDESTROY and PostNcDestroy, which may
  // have deleted this object: it is not touched again.
  return created != nullptr;
}

void CWnd::HookWindowCreate() {
  ThreadState& state = CurrentThreadState();
  if (!state.creationHook) {
    state.creationHook =
        ::SetWindowsHookExW(WH_CBT, &CreationHook::Proc, nullptr, ::GetCurrentThreadId());
  }
  state.creating = this;
}

void CWnd::UnhookWindowCreate() {
  ThreadState& state = CurrentThreadState();
  state.creating = nullptr;
  // After a nested creation the inner call has already removed the hook, so the outer call finds
  // null here. The outer object was bound earlier, at its own HCBT_CREATEWND.
  if (state.creationHook) ::UnhookWindowsHookEx(state.creationHook);
  state.creationHook = nullptr;
}

BOOL CWnd::DestroyWindow() {
  HWND h = m_hWnd;
  if (!h) return FALSE;
  // This is read before the call because DestroyWindow sends WM_NCDESTROY before it returns, and
  // the object may be gone by then.
  bool permanent = FromHandlePermanent(h) == this;
  BOOL destroyed = ::DestroyWindow(h);
  // A permanent object was detached (and maybe deleted) by its last message.
  if (!permanent) m_hWnd = nullptr;
  return destroyed;
}

LRESULT CALLBACK CWnd::WindowProcedure(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
  CWnd* wnd = FromHandlePermanent(hWnd);
  if (!wnd) return ::DefWindowProcW(hWnd, message, wParam, lParam);
  ThreadState& state = CurrentThreadState();
  // Window procedures nest: a handler that sends a message can re-enter this function. The outer
  // message is saved and put back so that Default and GetCurrentMessage see the right one after
  // the inner call returns.
  MSG outer = state.current;
  state.current = {hWnd, message, wParam, lParam, 0, {0, 0}};
  LRESULT result = 0;
  try {
    result = wnd->WindowProc(message, wParam, lParam);
  } catch (CException* e) {
    // Exceptions must not cross the system's window procedure frames.
    e->ReportError();
    e->Delete();
    // A result of -1 from WM_CREATE makes the system destroy the window and fail its creation.
    result = message == WM_CREATE ? -1 : 0;
  }
  // This comes after the handlers, which still need m_hWnd. EndOfWindow may delete the object, so
  // wnd is not used below.
  if (message == WM_NCDESTROY) wnd->EndOfWindow();
  state.current = outer;
  return result;
}

void CWnd::EndOfWindow() {
  HWND h = m_hWnd;
  // The old procedure is put back only while WindowProcedure is still in place; if the window was
  // subclassed again later, writing here would cut out that newer procedure.
  if (m_pfnSuper &&
      reinterpret_cast<WNDPROC>(::GetWindowLongPtrW(h, GWLP_WNDPROC)) == &CWnd::WindowProcedure) {
    ::SetWindowLongPtrW(h, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_pfnSuper));
  }
  m_pfnSuper = nullptr;
  Detach();
  // The end of a thread's main window ends the thread's message loop.
  CWinThread* thread = AfxThread();
  if (thread && thread->m_pMainWnd == this) {
    thread->m_pMainWnd = nullptr;
    ::PostQuitMessage(0);
  }
  // This call comes last because an override may delete the object.
  PostNcDestroy();
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  LRESULT result = 0;
  if (!OnWndMsg(message, wParam, lParam, &result)) result = DefWindowProc(message, wParam, lParam);
  return result;
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (m_pfnSuper) return ::CallWindowProcW(m_pfnSuper, m_hWnd, message, wParam, lParam);
  return ::DefWindowProcW(m_hWnd, message, wParam, lParam);
}

// Passes on the message as it arrived, whatever a handler has done to its own arguments. It reads
// the thread's current message, so it has a meaning only inside a message handler.
LRESULT CWnd::Default() {
  const MSG& m = CurrentThreadState().current;
  return DefWindowProc(m.message, m.wParam, m.lParam);
}

const MSG* CWnd::GetCurrentMessage() { return &CurrentThreadState().current; }

// TRUE means handled, with the answer in *pResult; FALSE makes WindowProc call DefWindowProc.
// WM_COMMAND and WM_NOTIFY are matched by ID and code through OnCmdMsg, colour messages are
// repacked, and the others may be offered to the sending control before this window's map.
BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  if (message == WM_COMMAND) {
    if (!OnCommand(wParam, lParam)) return FALSE;
    if (pResult) *pResult = 0;
    return TRUE;
  }
  if (message == WM_NOTIFY) {
    LRESULT result = 0;
    if (!OnNotify(wParam, lParam, &result)) return FALSE;
    if (pResult) *pResult = result;
    return TRUE;
  }
  if (IsCtlColorMessage(message)) return OnCtlColorMessage(message, wParam, lParam, pResult);
  if (ReflectToSender(message, wParam, lParam, pResult)) return TRUE;
  MessageCall call = {message, wParam, lParam, 0, nullptr, 0};
  if (!DispatchToMap(message, 0, 0, call, nullptr)) return FALSE;
  if (pResult) *pResult = call.result;
  return TRUE;
}

BOOL CWnd::ReflectToSender(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  HWND sender = ReflectionSender(m_hWnd, message, wParam, lParam);
  if (!sender || sender == m_hWnd) return FALSE;
  CWnd* child = FromHandlePermanent(sender);
  return child && child->OnChildNotify(message, wParam, lParam, pResult);
}

BOOL CWnd::OnCtlColorMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  HWND control = reinterpret_cast<HWND>(lParam);
  CWnd* child = control != m_hWnd ? FromHandlePermanent(control) : nullptr;
  if (child && child->OnChildNotify(message, wParam, lParam, pResult)) return TRUE;
  // The separate colour messages become one WM_CTLCOLOR with the control type as an offset:
  // WM_CTLCOLORMSGBOX gives 0, WM_CTLCOLOREDIT 1 and WM_CTLCOLORSTATIC 6. The structure lives on
  // the stack, so handlers must not keep its address.
  CtlColorCall color = {reinterpret_cast<HDC>(wParam), control, message - WM_CTLCOLORMSGBOX};
  MessageCall call = {WM_CTLCOLOR, wParam, reinterpret_cast<LPARAM>(&color), 0, nullptr, 0};
  if (!DispatchToMap(WM_CTLCOLOR, 0, 0, call, nullptr)) return FALSE;
  if (pResult) *pResult = call.result;
  return TRUE;
}

BOOL CWnd::IsCommandEnabled(UINT nID) {
  // m_bEnabled starts as TRUE, so a command whose enabled state no handler sets counts as enabled.
  ProbeCmdUI probe;
  probe.m_nID = nID;
  probe.DoUpdate(this, FALSE);
  return probe.m_bEnabled;
}

BOOL CWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
  UINT id = LOWORD(wParam);
  HWND control = reinterpret_cast<HWND>(lParam);
  int code = CN_COMMAND;
  // A control puts its notification code in the high word of wParam: 0x000103E8 is code 1 from ID
  // 1000. Menus and accelerators send no control handle and are dispatched as CN_COMMAND.
  if (control) {
    CWnd* child = control != m_hWnd ? FromHandlePermanent(control) : nullptr;
    if (child && child->OnChildNotify(WM_COMMAND, wParam, lParam, nullptr)) return TRUE;
    code = HIWORD(wParam);
  } else if (!IsCommandEnabled(id)) {
    return TRUE;  // a menu item or accelerator of a disabled command does nothing
  }
  return OnCmdMsg(id, code, nullptr, nullptr);
}

BOOL CWnd::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  NMHDR* header = reinterpret_cast<NMHDR*>(lParam);
  if (!header) return FALSE;
  HWND sender = header->hwndFrom;
  CWnd* child = sender && sender != m_hWnd ? FromHandlePermanent(sender) : nullptr;
  if (child && child->OnChildNotify(WM_NOTIFY, wParam, lParam, pResult)) return TRUE;
  NotifyCall notify = {header, pResult};
  // The low word is the code and the high word is WM_NOTIFY, which keeps notifications apart from
  // WM_COMMAND codes of the same number. NM_CLICK, which is -2, keeps its low 16 bits and gives
  // 0x004EFFFE.
  return OnCmdMsg(static_cast<UINT>(header->idFrom),
                  static_cast<int>(MAKELONG(header->code, WM_NOTIFY)), &notify, nullptr);
}

BOOL CWnd::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  return ReflectChildNotify(message, wParam, lParam, pResult);
}

BOOL CWnd::ReflectChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  LRESULT ignored = 0;
  // OnCommand passes null because it needs no result; the local variable gives handlers a place to
  // write.
  if (!pResult) pResult = &ignored;
  if (message == WM_COMMAND) {
    // Reflected commands use ID 0 because the control handles its own message and needs no ID to
    // tell controls apart. The raised message number separates them from commands sent by the
    // control's own children.
    return OnCmdMsg(0, static_cast<int>(MAKELONG(HIWORD(wParam), WM_REFLECT_BASE + WM_COMMAND)),
                    nullptr, nullptr);
  }
  if (message == WM_NOTIFY) {
    NMHDR* header = reinterpret_cast<NMHDR*>(lParam);
    NotifyCall notify = {header, pResult};
    return OnCmdMsg(0, static_cast<int>(MAKELONG(header->code, WM_REFLECT_BASE + WM_NOTIFY)),
                    &notify, nullptr);
  }
  if (IsCtlColorMessage(message)) {
    CtlColorCall color = {reinterpret_cast<HDC>(wParam), reinterpret_cast<HWND>(lParam),
                          message - WM_CTLCOLORMSGBOX};
    return OnWndMsg(WM_REFLECT_BASE + WM_CTLCOLOR, 0, reinterpret_cast<LPARAM>(&color), pResult);
  }
  // The raised number matches none of the special cases in OnWndMsg, so the message goes to the
  // control's map and is not reflected again.
  return OnWndMsg(WM_REFLECT_BASE + message, wParam, lParam, pResult);
}

BOOL CWnd::ReflectLastMsg(HWND hWndChild, LRESULT* pResult) {
  CWnd* child = FromHandlePermanent(hWndChild);
  return child && child->SendChildNotifyLastMsg(pResult);
}

BOOL CWnd::SendChildNotifyLastMsg(LRESULT* pResult) {
  // While the parent's handler runs, the current message is still the parent's, so the handler can
  // pass it to the child this way.
  const MSG& m = CurrentThreadState().current;
  return OnChildNotify(m.message, m.wParam, m.lParam, pResult);
}

void CWnd::SendMessageToDescendants(UINT message, WPARAM wParam, LPARAM lParam, BOOL bDeep,
                                    BOOL bOnlyPerm) {
  SendToDescendants(m_hWnd, message, wParam, lParam, bDeep, bOnlyPerm);
}

BOOL CWnd::PreTranslateMessage(MSG*) { return FALSE; }

// Asks the message's own window first, then its parents. hWndStop is itself asked before the walk
// ends; if it is not on the path, the walk goes on to the top.
BOOL CWnd::WalkPreTranslateTree(HWND hWndStop, MSG* pMsg) {
  for (HWND h = pMsg->hwnd; h; h = ::GetParent(h)) {
    CWnd* wnd = FromHandlePermanent(h);
    if (wnd && wnd->PreTranslateMessage(pMsg)) return TRUE;
    if (h == hWndStop) break;
  }
  return FALSE;
}

CFrameWnd* CWnd::GetParentFrame() const {
  // The search starts at the parent, so a frame gets the frame around it and not itself.
  for (HWND h = ::GetParent(m_hWnd); h; h = ::GetParent(h)) {
    CWnd* wnd = FromHandlePermanent(h);
    if (CFrameWnd* frame = wnd ? wnd->AsFrameWnd() : nullptr) return frame;
  }
  return nullptr;
}

CWnd* CWnd::GetTopLevelParent() const {
  // WS_CHILD is tested before each step because GetParent on a popup returns its owner, which
  // would lead past the top-level window.
  HWND h = m_hWnd;
  while (h && (::GetWindowLongW(h, GWL_STYLE) & WS_CHILD)) h = ::GetParent(h);
  return FromHandle(h);
}

CWnd* CWnd::GetTopLevelOwner() const {
  CWnd* top = GetTopLevelParent();
  // Follows owners until a window has none: a dialog owned by a dialog yields the window at the
  // end of the chain.
  HWND h = SafeHwnd(top);
  while (HWND owner = h ? ::GetWindow(h, GW_OWNER) : nullptr) h = owner;
  return FromHandle(h);
}

CWnd* CWnd::GetDescendantWindow(int nID, BOOL bOnlyPerm) const {
  for (HWND child = ::GetTopWindow(m_hWnd); child; child = ::GetNextWindow(child, GW_HWNDNEXT)) {
    // The search is depth first: a child and its subtree come before the next sibling, and the
    // first match wins. With bOnlyPerm a matching child without a permanent object is not
    // returned, but the search continues below it.
    if (::GetDlgCtrlID(child) == nID) {
      CWnd* wnd = bOnlyPerm ? FromHandlePermanent(child) : FromHandle(child);
      if (wnd) return wnd;
    }
    if (CWnd* deeper = FromHandle(child)->GetDescendantWindow(nID, bOnlyPerm)) return deeper;
  }
  return nullptr;
}

void CWnd::OnMeasureItem(int, LPMEASUREITEMSTRUCT pMeasure) {
  if (pMeasure->CtlType == ODT_MENU) {
    if (CMenu* menu = CMenu::FindOwnerDrawMenu(m_hWnd, pMeasure->itemID)) {
      menu->MeasureItem(pMeasure);
      return;
    }
  }
  Default();
}

void CWnd::OnDrawItem(int, LPDRAWITEMSTRUCT pDraw) {
  if (pDraw->CtlType == ODT_MENU) {
    // For menu items hwndItem holds the menu's handle, so the menu is found by it and not by item
    // ID as in OnMeasureItem.
    if (CMenu* menu = CMenu::FindOwnerDrawMenu(m_hWnd, reinterpret_cast<HMENU>(pDraw->hwndItem))) {
      menu->DrawItem(pDraw);
      return;
    }
  }
  Default();
}

BOOL CWnd::EnableToolTips(BOOL bEnable) {
  m_bToolTips = bEnable;
  if (!bEnable) CancelToolTips();
  return TRUE;
}

// The point is in client coordinates. The result is the child's ID, or -1 for no tool, which
// includes children whose ID is 0 or -1. The tool itself is identified by the child's window
// handle, as TTF_IDISHWND announces.
INT_PTR CWnd::OnToolHitTest(CPoint point, TOOLINFOW* pTI) const {
  HWND child = ::ChildWindowFromPointEx(m_hWnd, point, CWP_SKIPINVISIBLE);
  if (!child || child == m_hWnd) return -1;
  int id = ::GetDlgCtrlID(child);
  if (id == 0 || id == -1) return -1;
  pTI->hwnd = m_hWnd;
  pTI->uId = reinterpret_cast<UINT_PTR>(child);
  pTI->uFlags |= TTF_IDISHWND;
  pTI->lpszText = LPSTR_TEXTCALLBACKW;
  return id;
}

void CWnd::FilterToolTipMessage(MSG* pMsg) {
  if (!m_bToolTips || !IsMouseMessage(pMsg->message)) return;
  classlib_detail::ToolTipState& tip = CurrentThreadState().toolTip;
  // The thread's windows share one tooltip control. It is destroyed along with the window that
  // owns it, so a dead handle resets the whole state and a new control is made.
  if (!tip.control || !::IsWindow(tip.control)) {
    tip = {};
    tip.control = ::CreateWindowExW(
        WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX,
        CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, SafeHwnd(GetTopLevelParent()),
        nullptr, AfxInstanceHandle(), nullptr);
    if (!tip.control) return;
  }
  CPoint point(pMsg->pt);
  ScreenToClient(&point);
  TOOLINFOW info = {};
  info.cbSize = sizeof(info);
  INT_PTR hit = OnToolHitTest(point, &info);
  // The tool is registered anew only when the hit, owner or tool ID changes; further moves over
  // the same tool just relay the event. The old tool is removed by the owner and ID it was added
  // with.
  if (hit != tip.hit || info.hwnd != tip.toolOwner || info.uId != tip.toolId) {
    TOOLINFOW old = {};
    old.cbSize = sizeof(old);
    old.hwnd = tip.toolOwner;
    old.uId = tip.toolId;
    if (tip.hit != -1) ::SendMessageW(tip.control, TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&old));
    if (hit != -1) {
      if (!info.lpszText) info.lpszText = LPSTR_TEXTCALLBACKW;
      ::SendMessageW(tip.control, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&info));
    }
    // The control has its own copy of the text by now. An OnToolHitTest override that supplies
    // text must allocate it with malloc, because it is freed here.
    if (info.lpszText && info.lpszText != LPSTR_TEXTCALLBACKW) std::free(info.lpszText);
    tip.hit = hit;
    tip.toolOwner = info.hwnd;
    tip.toolId = info.uId;
  }
  ::SendMessageW(tip.control, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(pMsg));
}

void CWnd::CancelToolTips(BOOL) {
  HWND control = CurrentThreadState().toolTip.control;
  if (control && ::IsWindow(control)) ::SendMessageW(control, TTM_POP, 0, 0);
}

void CWnd::CenterWindow(CWnd* pAlternateOwner) {
  bool child = (GetStyle() & WS_CHILD) != 0;
  HWND center = pAlternateOwner ? pAlternateOwner->m_hWnd
                                : (child ? ::GetParent(m_hWnd) : ::GetWindow(m_hWnd, GW_OWNER));
  CRect window;
  GetWindowRect(&window);
  CRect area;
  CRect limit;
  // A child is placed in its parent's client coordinates, a top-level window in screen
  // coordinates.
  if (child) {
    ::GetClientRect(center, &area);
    limit = area;
  } else {
    ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &limit, 0);
    // A hidden or minimized owner gives no useful place to centre on, so the work area is used.
    if (center && ::IsWindowVisible(center) && !::IsIconic(center)) {
      ::GetWindowRect(center, &area);
    } else {
      area = limit;
    }
  }
  // A 400 by 300 window in an area from (0, 0) to (1920, 1040) lands at x 760, y 370.
  int x = area.left + (area.Width() - window.Width()) / 2;
  int y = area.top + (area.Height() - window.Height()) / 2;
  if (!child) {  // keep a top-level window on the screen's work area
    // Right and bottom are corrected before left and top, so that a window too large keeps its
    // upper left corner visible: width 2000 on a work area of 1920 gives x -40, then -80, then 0.
    if (x + window.Width() > limit.right) x = limit.right - window.Width();
    if (y + window.Height() > limit.bottom) y = limit.bottom - window.Height();
    if (x < limit.left) x = limit.left;
    if (y < limit.top) y = limit.top;
  }
  ::SetWindowPos(m_hWnd, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// The rectangle is passed as two points, its upper left and lower right corners; a null window
// stands for the screen.
void CWnd::ClientToScreen(RECT* r) const {
  ::MapWindowPoints(m_hWnd, nullptr, reinterpret_cast<POINT*>(r), 2);
}

void CWnd::ScreenToClient(RECT* r) const {
  ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(r), 2);
}

BOOL CWnd::SetWindowPos(const CWnd* pInsertAfter, int x, int y, int cx, int cy, UINT nFlags) {
  return ::SetWindowPos(m_hWnd, SafeHwnd(pInsertAfter), x, y, cx, cy, nFlags);
}

void CWnd::InvalidateRgn(CRgn* pRgn, BOOL bErase) {
  ::InvalidateRgn(m_hWnd, pRgn ? static_cast<HRGN>(*pRgn) : nullptr, bErase);
}

BOOL CWnd::RedrawWindow(const RECT* r, CRgn* pRgn, UINT flags) {
  return ::RedrawWindow(m_hWnd, r, pRgn ? static_cast<HRGN>(*pRgn) : nullptr, flags);
}

BOOL CWnd::ModifyStyle(DWORD dwRemove, DWORD dwAdd, UINT nFlags) {
  DWORD style = GetStyle();
  // dwAdd is applied last, so a bit in both arguments ends up set. Style 6 with 2 removed and 1
  // added gives 5.
  DWORD changed = (style & ~dwRemove) | dwAdd;
  if (changed == style) return FALSE;
  ::SetWindowLongW(m_hWnd, GWL_STYLE, static_cast<LONG>(changed));
  // Size, position and Z order are kept; the call exists to carry flags such as SWP_FRAMECHANGED,
  // which makes the system apply a new frame style.
  if (nFlags) {
    ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0,
                   SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | nFlags);
  }
  return TRUE;
}

BOOL CWnd::ModifyStyleEx(DWORD dwRemove, DWORD dwAdd, UINT nFlags) {
  DWORD style = GetExStyle();
  DWORD changed = (style & ~dwRemove) | dwAdd;
  if (changed == style) return FALSE;
  ::SetWindowLongW(m_hWnd, GWL_EXSTYLE, static_cast<LONG>(changed));
  if (nFlags) {
    ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0,
                   SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | nFlags);
  }
  return TRUE;
}

void CWnd::GetWindowText(CString& rString) const {
  int length = GetWindowTextLength();
  // The length leaves out the terminator, hence the + 1. The string is then cut to n, the number
  // really copied, because the announced length may be larger than the text.
  int n = ::GetWindowTextW(m_hWnd, rString.GetBuffer(length), length + 1);
  rString.ReleaseBuffer(n);
}

int CWnd::GetDlgItemText(int nID, CString& rString) const {
  HWND item = ::GetDlgItem(m_hWnd, nID);
  if (!item) {
    rString.Empty();
    return 0;
  }
  int length = ::GetWindowTextLengthW(item);
  int n = ::GetWindowTextW(item, rString.GetBuffer(length), length + 1);
  rString.ReleaseBuffer(n);
  return n;
}

void CWnd::SetFont(CFont* pFont, BOOL bRedraw) {
  SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(pFont ? pFont->m_hObject : nullptr), bRedraw);
}

CFont* CWnd::GetFont() const {
  return CFont::FromHandle(reinterpret_cast<HFONT>(SendMessage(WM_GETFONT)));
}

HICON CWnd::SetIcon(HICON hIcon, BOOL bBigIcon) {
  return reinterpret_cast<HICON>(
      SendMessage(WM_SETICON, bBigIcon ? ICON_BIG : ICON_SMALL, reinterpret_cast<LPARAM>(hIcon)));
}

BOOL CWnd::GetScrollInfo(int nBar, SCROLLINFO* pInfo, UINT nMask) const {
  pInfo->cbSize = sizeof(SCROLLINFO);
  pInfo->fMask = nMask;
  return ::GetScrollInfo(m_hWnd, nBar, pInfo);
}

// Unlike in GetScrollInfo, fMask is left to the caller, who must set it to say which fields count.
BOOL CWnd::SetScrollInfo(int nBar, SCROLLINFO* pInfo, BOOL bRedraw) {
  pInfo->cbSize = sizeof(SCROLLINFO);
  return ::SetScrollInfo(m_hWnd, nBar, pInfo, bRedraw);
}

int CWnd::GetScrollLimit(int nBar) const {
  SCROLLINFO info = {};
  if (!GetScrollInfo(nBar, &info, SIF_RANGE | SIF_PAGE)) return 0;
  // The limit is the last position at which a full page still fits: range 0 to 99 with page 10
  // gives 99 - 9 = 90. A page of 0 subtracts nothing, and a page larger than the range gives nMin.
  int page = info.nPage > 0 ? static_cast<int>(info.nPage) - 1 : 0;
  int limit = info.nMax - page;
  return limit > info.nMin ? limit : info.nMin;
}

int CWnd::ScrollWindowEx(int dx, int dy, const RECT* pScroll, const RECT* pClip, CRgn* pRgnUpdate,
                         RECT* pUpdate, UINT flags) {
  return ::ScrollWindowEx(m_hWnd, dx, dy, pScroll, pClip,
                          pRgnUpdate ? static_cast<HRGN>(*pRgnUpdate) : nullptr, pUpdate, flags);
}

BOOL CScrollBar::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  return CWnd::Create(L"SCROLLBAR", nullptr, dwStyle, rect, pParentWnd, nID);
}

BOOL CScrollBar::GetScrollInfo(SCROLLINFO* pInfo, UINT nMask) const {
  pInfo->cbSize = sizeof(SCROLLINFO);
  pInfo->fMask = nMask;
  // SB_CTL addresses the control itself, not a scroll bar on a window's edge.
  return ::GetScrollInfo(m_hWnd, SB_CTL, pInfo);
}

// Children in the ID range are asked in Z order, through WM_SIZEPARENT, to take their part of
// layout.rect, so that order decides which bar lies outermost. What remains goes to the
// nIDLeftOver child.
void CWnd::RepositionBars(UINT nIDFirst, UINT nIDLast, UINT nIDLeftOver, UINT nFlags,
                          RECT* lpRectParam, const RECT* lpRectClient, BOOL bStretch) {
  bool query = (nFlags & ~reposNoPosLeftOver) == reposQuery;
  AFX_SIZEPARENTPARAMS layout = {};
  layout.bStretch = bStretch;
  if (lpRectClient) {
    layout.rect = *lpRectClient;
  } else {
    GetClientRect(&layout.rect);
  }
  // A query leaves hDWP null, so no move is queued through it. The 8 is only a starting size; the
  // list grows as needed.
  if (!query) layout.hDWP = ::BeginDeferWindowPos(8);
  HWND leftOver = nullptr;
  for (HWND child = ::GetTopWindow(m_hWnd); child; child = ::GetNextWindow(child, GW_HWNDNEXT)) {
    UINT id = static_cast<UINT>(::GetDlgCtrlID(child));
    // This test comes first so that the left-over window gets no WM_SIZEPARENT even if its ID lies
    // in the range. It is placed after the loop, when the bars have taken their parts.
    if (id == nIDLeftOver) {
      leftOver = child;
    } else if (id >= nIDFirst && id <= nIDLast && CWnd::FromHandlePermanent(child)) {
      ::SendMessageW(child, WM_SIZEPARENT, 0, reinterpret_cast<LPARAM>(&layout));
    }
  }
  if (query) {
    if (lpRectParam) {
      if (bStretch) {
        *lpRectParam = layout.rect;
      } else {  // the size the bars need around the left-over area
        ::SetRect(lpRectParam, 0, 0, layout.sizeTotal.cx, layout.sizeTotal.cy);
      }
    }
    return;
  }
  // Here lpRectParam holds four margins and not a rectangle: {2, 2, 2, 2} turns {0, 30, 800, 600}
  // into {2, 32, 798, 598}.
  if ((nFlags & reposExtra) && lpRectParam) {
    layout.rect.left += lpRectParam->left;
    layout.rect.top += lpRectParam->top;
    layout.rect.right -= lpRectParam->right;
    layout.rect.bottom -= lpRectParam->bottom;
  }
  if (leftOver && !(nFlags & reposNoPosLeftOver) && layout.hDWP) {
    const RECT& r = layout.rect;
    // DeferWindowPos may return a different handle, or null on failure, so its result replaces the
    // old one and is tested before EndDeferWindowPos.
    layout.hDWP = ::DeferWindowPos(layout.hDWP, leftOver, nullptr, r.left, r.top, r.right - r.left,
                                   r.bottom - r.top, SWP_NOACTIVATE | SWP_NOZORDER);
  }
  if (layout.hDWP) ::EndDeferWindowPos(layout.hDWP);
}
