// Message maps: each class that handles messages or commands declares a
// static table of entries; an entry matches a message (or a command or
// notification) and holds a small function that unpacks the message's
// arguments and calls the class's handler. The tables of a class and its
// bases are searched from the most derived class down.
//
// Handlers are named without qualification, as in ON_COMMAND(ID_X, OnX);
// the compiler checks each handler's signature against its entry.
#pragma once

#include "classlib/classlib_base.h"
#include "classlib/geometry.h"

// Notification codes of OnCmdMsg: a command, and the update of its user
// interface state (pExtra is the CCmdUI). Notifications pass
// MAKELONG(code, WM_NOTIFY), reflected ones MAKELONG(code, WM_REFLECT_BASE + message).
#define CN_COMMAND 0
#define CN_UPDATE_COMMAND_UI (-1)
#define WM_REFLECT_BASE 0xBC00
// The colour request of every kind of control (WM_CTLCOLORBTN .. WM_CTLCOLORSTATIC)
// is handled under this one message number, as the 16-bit system did.
#ifndef WM_CTLCOLOR
#define WM_CTLCOLOR 0x0019
#endif
// Sent at idle time to the main window and its descendants: WPARAM TRUE asks
// command-UI states to be disabled where no handler exists.
#define WM_IDLEUPDATECMDUI 0x0363
// Sent by RepositionBars to each bar: LPARAM is the AFX_SIZEPARENTPARAMS.
#define WM_SIZEPARENT 0x0361
// Sent to the descendants of a frame when its views are first shown.
#define WM_INITIALUPDATE 0x0364
// Posted to a thread to run its idle processing once more.
#define WM_KICKIDLE 0x036A

// The layout of WM_SIZEPARENT: each bar takes its part of rect (and adds
// its size to sizeTotal); hDWP is null when the layout is only a query.
struct AFX_SIZEPARENTPARAMS {
  HDWP hDWP;
  RECT rect;
  SIZE sizeTotal;
  BOOL bStretch;
};

// What an entry's function receives and returns.
struct MessageCall {
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  UINT id;         // the command or control id
  void* extra;     // CCmdUI* of an update, NotifyCall* of a notification
  LRESULT result;  // the message's result, set by the entry's function
};

struct NotifyCall {
  NMHDR* header;
  LRESULT* result;
};

// WM_CTLCOLOR's LPARAM: the original message's device context and control.
struct CtlColorCall {
  HDC hdc;
  HWND hwnd;
  UINT type;  // CTLCOLOR_BTN ... CTLCOLOR_STATIC
};

// Returns FALSE when the handler declined (the _EX forms) so the search goes on.
typedef BOOL (*MessageThunk)(CCmdTarget* target, MessageCall& call);

struct MessageMapEntry {
  UINT message;  // window message, WM_COMMAND, WM_NOTIFY or WM_REFLECT_BASE + one of them
  UINT code;     // 16-bit notification code; 0xFFFF for command-UI updates
  UINT firstId;
  UINT lastId;
  MessageThunk thunk;  // null ends a table
};

struct MessageMap {
  const MessageMap* (*pfnGetBaseMap)();
  const MessageMapEntry* entries;
};

struct AFX_CMDHANDLERINFO {
  CCmdTarget* pTarget;
};

namespace classlib_detail {
// Objects for message arguments: permanent ones when the handle has one,
// else temporary ones that live until the thread's next idle time.
CWnd* WndArg(HWND hwnd);
CDC* DcArg(HDC hdc);
CMenu* MenuArg(HMENU hmenu);
CScrollBar* ScrollBarArg(HWND hwnd);  // null for a window's own scroll bars
const UINT kUpdateCode = 0xFFFF;
}  // namespace classlib_detail

#define DECLARE_MESSAGE_MAP()                   \
 protected:                                     \
  static const MessageMap* GetThisMessageMap(); \
  const MessageMap* GetMessageMap() const override;

#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                      \
  const MessageMap* theClass::GetMessageMap() const { return GetThisMessageMap(); } \
  const MessageMap* theClass::GetThisMessageMap() {                                 \
    typedef theClass ThisClass;                                                     \
    typedef baseClass TheBaseClass;                                                 \
    static const MessageMapEntry entries[] = {
#define END_MESSAGE_MAP()                                                    \
  { 0, 0, 0, 0, nullptr }                                                    \
  }                                                                          \
  ;                                                                          \
  static const MessageMap map = {&TheBaseClass::GetThisMessageMap, entries}; \
  return &map;                                                               \
  }

// The function of an entry: `self` is the target as the map's class.
#define PW_THUNK(...)                                     \
  [](CCmdTarget* pw_target, MessageCall& call) -> BOOL {  \
    ThisClass* self = static_cast<ThisClass*>(pw_target); \
    (void)self;                                           \
    (void)call;                                           \
    __VA_ARGS__                                           \
  }
#define PW_WINDOW_ENTRY(msg, ...)                      \
  { msg, 0, 0, 0, PW_THUNK(__VA_ARGS__ return TRUE;) } \
  ,
#define PW_W(type) (reinterpret_cast<type>(call.wParam))
#define PW_L(type) (reinterpret_cast<type>(call.lParam))
#define PW_LO(v) static_cast<UINT>(LOWORD(v))
#define PW_HI(v) static_cast<UINT>(HIWORD(v))
#define PW_MOUSE_ENTRY(msg, fn) \
  PW_WINDOW_ENTRY(msg, self->fn(static_cast<UINT>(call.wParam), CPoint(call.lParam));)
#define PW_KEY_ENTRY(msg, fn) \
  PW_WINDOW_ENTRY(            \
      msg, self->fn(static_cast<UINT>(call.wParam), PW_LO(call.lParam), PW_HI(call.lParam));)

// Window messages.
#define ON_WM_CREATE() \
  PW_WINDOW_ENTRY(WM_CREATE, call.result = self->OnCreate(PW_L(LPCREATESTRUCT));)
#define ON_WM_NCCREATE() \
  PW_WINDOW_ENTRY(WM_NCCREATE, call.result = self->OnNcCreate(PW_L(LPCREATESTRUCT));)
#define ON_WM_DESTROY() PW_WINDOW_ENTRY(WM_DESTROY, self->OnDestroy();)
#define ON_WM_NCDESTROY() PW_WINDOW_ENTRY(WM_NCDESTROY, self->OnNcDestroy();)
#define ON_WM_CLOSE() PW_WINDOW_ENTRY(WM_CLOSE, self->OnClose();)
#define ON_WM_SIZE()                                                             \
  PW_WINDOW_ENTRY(WM_SIZE, self->OnSize(static_cast<UINT>(call.wParam),          \
                                        static_cast<short>(LOWORD(call.lParam)), \
                                        static_cast<short>(HIWORD(call.lParam)));)
#define ON_WM_MOVE()                                                             \
  PW_WINDOW_ENTRY(WM_MOVE, self->OnMove(static_cast<short>(LOWORD(call.lParam)), \
                                        static_cast<short>(HIWORD(call.lParam)));)
#define ON_WM_MOVING()                                                                     \
  PW_WINDOW_ENTRY(WM_MOVING, self->OnMoving(static_cast<UINT>(call.wParam), PW_L(LPRECT)); \
                  call.result = TRUE;)
#define ON_WM_PAINT() PW_WINDOW_ENTRY(WM_PAINT, self->OnPaint();)
#define ON_WM_ERASEBKGND()       \
  PW_WINDOW_ENTRY(WM_ERASEBKGND, \
                  call.result = self->OnEraseBkgnd(classlib_detail::DcArg(PW_W(HDC)));)
#define ON_WM_NCCALCSIZE()       \
  PW_WINDOW_ENTRY(WM_NCCALCSIZE, \
                  self->OnNcCalcSize(static_cast<BOOL>(call.wParam), PW_L(NCCALCSIZE_PARAMS*));)
#define ON_WM_NCPAINT() PW_WINDOW_ENTRY(WM_NCPAINT, self->OnNcPaint();)
#define ON_WM_NCACTIVATE() \
  PW_WINDOW_ENTRY(WM_NCACTIVATE, call.result = self->OnNcActivate(static_cast<BOOL>(call.wParam));)
#define ON_WM_NCHITTEST() \
  PW_WINDOW_ENTRY(WM_NCHITTEST, call.result = self->OnNcHitTest(CPoint(call.lParam));)
#define ON_WM_NCLBUTTONDOWN() PW_MOUSE_ENTRY(WM_NCLBUTTONDOWN, OnNcLButtonDown)
#define ON_WM_NCLBUTTONUP() PW_MOUSE_ENTRY(WM_NCLBUTTONUP, OnNcLButtonUp)
#define ON_WM_NCLBUTTONDBLCLK() PW_MOUSE_ENTRY(WM_NCLBUTTONDBLCLK, OnNcLButtonDblClk)
#define ON_WM_NCRBUTTONDOWN() PW_MOUSE_ENTRY(WM_NCRBUTTONDOWN, OnNcRButtonDown)
#define ON_WM_NCRBUTTONUP() PW_MOUSE_ENTRY(WM_NCRBUTTONUP, OnNcRButtonUp)
#define ON_WM_NCMBUTTONDOWN() PW_MOUSE_ENTRY(WM_NCMBUTTONDOWN, OnNcMButtonDown)
#define ON_WM_NCMOUSEMOVE() PW_MOUSE_ENTRY(WM_NCMOUSEMOVE, OnNcMouseMove)
#define ON_WM_LBUTTONDOWN() PW_MOUSE_ENTRY(WM_LBUTTONDOWN, OnLButtonDown)
#define ON_WM_LBUTTONUP() PW_MOUSE_ENTRY(WM_LBUTTONUP, OnLButtonUp)
#define ON_WM_LBUTTONDBLCLK() PW_MOUSE_ENTRY(WM_LBUTTONDBLCLK, OnLButtonDblClk)
#define ON_WM_RBUTTONDOWN() PW_MOUSE_ENTRY(WM_RBUTTONDOWN, OnRButtonDown)
#define ON_WM_RBUTTONUP() PW_MOUSE_ENTRY(WM_RBUTTONUP, OnRButtonUp)
#define ON_WM_RBUTTONDBLCLK() PW_MOUSE_ENTRY(WM_RBUTTONDBLCLK, OnRButtonDblClk)
#define ON_WM_MBUTTONDOWN() PW_MOUSE_ENTRY(WM_MBUTTONDOWN, OnMButtonDown)
#define ON_WM_MBUTTONUP() PW_MOUSE_ENTRY(WM_MBUTTONUP, OnMButtonUp)
#define ON_WM_MBUTTONDBLCLK() PW_MOUSE_ENTRY(WM_MBUTTONDBLCLK, OnMButtonDblClk)
#define ON_WM_MOUSEMOVE() PW_MOUSE_ENTRY(WM_MOUSEMOVE, OnMouseMove)
#define ON_WM_MOUSEWHEEL()                                                                        \
  PW_WINDOW_ENTRY(WM_MOUSEWHEEL, call.result = self->OnMouseWheel(                                \
                                     PW_LO(call.wParam), static_cast<short>(HIWORD(call.wParam)), \
                                     CPoint(call.lParam));)
#define ON_WM_MOUSELEAVE() PW_WINDOW_ENTRY(WM_MOUSELEAVE, self->OnMouseLeave();)
#define ON_WM_MOUSEACTIVATE()                                                              \
  PW_WINDOW_ENTRY(WM_MOUSEACTIVATE,                                                        \
                  call.result = self->OnMouseActivate(classlib_detail::WndArg(PW_W(HWND)), \
                                                      PW_LO(call.lParam), PW_HI(call.lParam));)
#define ON_WM_KEYDOWN() PW_KEY_ENTRY(WM_KEYDOWN, OnKeyDown)
#define ON_WM_KEYUP() PW_KEY_ENTRY(WM_KEYUP, OnKeyUp)
#define ON_WM_SYSKEYDOWN() PW_KEY_ENTRY(WM_SYSKEYDOWN, OnSysKeyDown)
#define ON_WM_SYSKEYUP() PW_KEY_ENTRY(WM_SYSKEYUP, OnSysKeyUp)
#define ON_WM_CHAR() PW_KEY_ENTRY(WM_CHAR, OnChar)
#define ON_WM_SYSCHAR() PW_KEY_ENTRY(WM_SYSCHAR, OnSysChar)
#define ON_WM_GETDLGCODE() PW_WINDOW_ENTRY(WM_GETDLGCODE, call.result = self->OnGetDlgCode();)
#define ON_WM_SETFOCUS() \
  PW_WINDOW_ENTRY(WM_SETFOCUS, self->OnSetFocus(classlib_detail::WndArg(PW_W(HWND)));)
#define ON_WM_KILLFOCUS() \
  PW_WINDOW_ENTRY(WM_KILLFOCUS, self->OnKillFocus(classlib_detail::WndArg(PW_W(HWND)));)
#define ON_WM_CAPTURECHANGED() \
  PW_WINDOW_ENTRY(WM_CAPTURECHANGED, self->OnCaptureChanged(classlib_detail::WndArg(PW_L(HWND)));)
#define ON_WM_SETCURSOR()                                                              \
  PW_WINDOW_ENTRY(WM_SETCURSOR,                                                        \
                  call.result = self->OnSetCursor(classlib_detail::WndArg(PW_W(HWND)), \
                                                  PW_LO(call.lParam), PW_HI(call.lParam));)
#define ON_WM_TIMER() PW_WINDOW_ENTRY(WM_TIMER, self->OnTimer(static_cast<UINT_PTR>(call.wParam));)
#define ON_WM_HSCROLL()                                                               \
  PW_WINDOW_ENTRY(WM_HSCROLL, self->OnHScroll(PW_LO(call.wParam), PW_HI(call.wParam), \
                                              classlib_detail::ScrollBarArg(PW_L(HWND)));)
#define ON_WM_VSCROLL()                                                               \
  PW_WINDOW_ENTRY(WM_VSCROLL, self->OnVScroll(PW_LO(call.wParam), PW_HI(call.wParam), \
                                              classlib_detail::ScrollBarArg(PW_L(HWND)));)
#define ON_WM_CONTEXTMENU()       \
  PW_WINDOW_ENTRY(WM_CONTEXTMENU, \
                  self->OnContextMenu(classlib_detail::WndArg(PW_W(HWND)), CPoint(call.lParam));)
#define ON_WM_INITMENUPOPUP()                                                                      \
  PW_WINDOW_ENTRY(WM_INITMENUPOPUP,                                                                \
                  self->OnInitMenuPopup(classlib_detail::MenuArg(PW_W(HMENU)), PW_LO(call.lParam), \
                                        PW_HI(call.lParam));)
#define ON_WM_MEASUREITEM()                                                                      \
  PW_WINDOW_ENTRY(WM_MEASUREITEM,                                                                \
                  self->OnMeasureItem(static_cast<int>(call.wParam), PW_L(LPMEASUREITEMSTRUCT)); \
                  call.result = TRUE;)
#define ON_WM_DRAWITEM()                                                                   \
  PW_WINDOW_ENTRY(WM_DRAWITEM,                                                             \
                  self->OnDrawItem(static_cast<int>(call.wParam), PW_L(LPDRAWITEMSTRUCT)); \
                  call.result = TRUE;)
#define ON_WM_SHOWWINDOW()                                                          \
  PW_WINDOW_ENTRY(WM_SHOWWINDOW, self->OnShowWindow(static_cast<BOOL>(call.wParam), \
                                                    static_cast<UINT>(call.lParam));)
#define ON_WM_WINDOWPOSCHANGING() \
  PW_WINDOW_ENTRY(WM_WINDOWPOSCHANGING, self->OnWindowPosChanging(PW_L(WINDOWPOS*));)
#define ON_WM_WINDOWPOSCHANGED() \
  PW_WINDOW_ENTRY(WM_WINDOWPOSCHANGED, self->OnWindowPosChanged(PW_L(WINDOWPOS*));)
#define ON_WM_GETMINMAXINFO() \
  PW_WINDOW_ENTRY(WM_GETMINMAXINFO, self->OnGetMinMaxInfo(PW_L(MINMAXINFO*));)
#define ON_WM_SETTINGCHANGE()       \
  PW_WINDOW_ENTRY(WM_SETTINGCHANGE, \
                  self->OnSettingChange(static_cast<UINT>(call.wParam), PW_L(LPCWSTR));)
#define ON_WM_SYSCOLORCHANGE() PW_WINDOW_ENTRY(WM_SYSCOLORCHANGE, self->OnSysColorChange();)
#define ON_WM_SYSCOMMAND() \
  PW_WINDOW_ENTRY(WM_SYSCOMMAND, self->OnSysCommand(static_cast<UINT>(call.wParam), call.lParam);)
#define ON_WM_ENABLE() PW_WINDOW_ENTRY(WM_ENABLE, self->OnEnable(static_cast<BOOL>(call.wParam));)
#define ON_WM_CANCELMODE() PW_WINDOW_ENTRY(WM_CANCELMODE, self->OnCancelMode();)
#define ON_WM_CHILDACTIVATE() PW_WINDOW_ENTRY(WM_CHILDACTIVATE, self->OnChildActivate();)
#define ON_WM_ACTIVATE()                                                                    \
  PW_WINDOW_ENTRY(WM_ACTIVATE,                                                              \
                  self->OnActivate(PW_LO(call.wParam), classlib_detail::WndArg(PW_L(HWND)), \
                                   static_cast<BOOL>(HIWORD(call.wParam)));)
// An MDI child receives the deactivated frame in WPARAM and the activated one in LPARAM.
#define ON_WM_MDIACTIVATE()                                                                \
  PW_WINDOW_ENTRY(WM_MDIACTIVATE, self->OnMDIActivate(PW_L(HWND) == self->m_hWnd,          \
                                                      classlib_detail::WndArg(PW_L(HWND)), \
                                                      classlib_detail::WndArg(PW_W(HWND)));)
#define ON_WM_DROPFILES() PW_WINDOW_ENTRY(WM_DROPFILES, self->OnDropFiles(PW_W(HDROP));)
#define ON_WM_CTLCOLOR()                                        \
  PW_WINDOW_ENTRY(                                              \
      WM_CTLCOLOR, CtlColorCall* c = PW_L(CtlColorCall*);       \
      call.result = reinterpret_cast<LRESULT>(self->OnCtlColor( \
          classlib_detail::DcArg(c->hdc), classlib_detail::WndArg(c->hwnd), c->type));)

// Messages a parent reflects back to the control that sent them. A null brush
// from CtlColor leaves the request to the parent.
#define ON_WM_CTLCOLOR_REFLECT()                                                           \
  {                                                                                        \
    WM_REFLECT_BASE + WM_CTLCOLOR, 0, 0, 0,                                                \
        PW_THUNK(CtlColorCall* c = PW_L(CtlColorCall*);                                    \
                 HBRUSH brush = self->CtlColor(classlib_detail::DcArg(c->hdc), c->type);   \
                 call.result = reinterpret_cast<LRESULT>(brush); return brush != nullptr;) \
  }                                                                                        \
  ,
#define ON_WM_DRAWITEM_REFLECT()                                                         \
  PW_WINDOW_ENTRY(WM_REFLECT_BASE + WM_DRAWITEM, self->DrawItem(PW_L(LPDRAWITEMSTRUCT)); \
                  call.result = TRUE;)
#define ON_WM_MEASUREITEM_REFLECT()                                                               \
  PW_WINDOW_ENTRY(WM_REFLECT_BASE + WM_MEASUREITEM, self->MeasureItem(PW_L(LPMEASUREITEMSTRUCT)); \
                  call.result = TRUE;)

// Any message with its raw arguments: LRESULT fn(WPARAM, LPARAM).
#define ON_MESSAGE(message, fn) \
  PW_WINDOW_ENTRY(message, call.result = self->fn(call.wParam, call.lParam);)

// Commands: void fn(); _EX: BOOL fn(UINT id); _RANGE: void fn(UINT id).
#define ON_COMMAND(nID, fn)                                                \
  { WM_COMMAND, CN_COMMAND, nID, nID, PW_THUNK(self->fn(); return TRUE;) } \
  ,
#define ON_COMMAND_EX(nID, fn)                                              \
  { WM_COMMAND, CN_COMMAND, nID, nID, PW_THUNK(return self->fn(call.id);) } \
  ,
#define ON_COMMAND_RANGE(nFirst, nLast, fn)                                            \
  { WM_COMMAND, CN_COMMAND, nFirst, nLast, PW_THUNK(self->fn(call.id); return TRUE;) } \
  ,
#define ON_COMMAND_EX_RANGE(nFirst, nLast, fn)                                   \
  { WM_COMMAND, CN_COMMAND, nFirst, nLast, PW_THUNK(return self->fn(call.id);) } \
  ,

// Command-UI updates: void fn(CCmdUI*). A handler that calls ContinueRouting
// lets the next target update the item too.
#define PW_UPDATE_THUNK(fn)                                                               \
  PW_THUNK(CCmdUI* ui = static_cast<CCmdUI*>(call.extra); ui->m_bContinueRouting = FALSE; \
           self->fn(ui); return !ui->m_bContinueRouting;)
#define ON_UPDATE_COMMAND_UI(nID, fn) \
  {WM_COMMAND, classlib_detail::kUpdateCode, nID, nID, PW_UPDATE_THUNK(fn)},
#define ON_UPDATE_COMMAND_UI_RANGE(nFirst, nLast, fn) \
  {WM_COMMAND, classlib_detail::kUpdateCode, nFirst, nLast, PW_UPDATE_THUNK(fn)},

// Control notifications by WM_COMMAND: void fn(); _RANGE: void fn(UINT id).
#define ON_CONTROL(code, nID, fn)                                    \
  { WM_COMMAND, code, nID, nID, PW_THUNK(self->fn(); return TRUE;) } \
  ,
#define ON_CONTROL_RANGE(code, nFirst, nLast, fn)                                \
  { WM_COMMAND, code, nFirst, nLast, PW_THUNK(self->fn(call.id); return TRUE;) } \
  ,
#define ON_CONTROL_REFLECT(code, fn)                                               \
  { WM_REFLECT_BASE + WM_COMMAND, code, 0, 0, PW_THUNK(self->fn(); return TRUE;) } \
  ,
#define ON_CONTROL_REFLECT_EX(code, fn)                                      \
  { WM_REFLECT_BASE + WM_COMMAND, code, 0, 0, PW_THUNK(return self->fn();) } \
  ,

// WM_NOTIFY: void fn(NMHDR*, LRESULT*); _EX: BOOL fn(UINT id, NMHDR*, LRESULT*);
// _RANGE: void fn(UINT id, NMHDR*, LRESULT*).
#define PW_NOTIFY(call) static_cast<NotifyCall*>(call.extra)
#define ON_NOTIFY(code, nID, fn)                                                           \
  {                                                                                        \
    WM_NOTIFY, static_cast<WORD>(code), nID, nID,                                          \
        PW_THUNK(self->fn(PW_NOTIFY(call)->header, PW_NOTIFY(call)->result); return TRUE;) \
  }                                                                                        \
  ,
#define ON_NOTIFY_RANGE(code, nFirst, nLast, fn)                                      \
  {                                                                                   \
    WM_NOTIFY, static_cast<WORD>(code), nFirst, nLast,                                \
        PW_THUNK(self->fn(call.id, PW_NOTIFY(call)->header, PW_NOTIFY(call)->result); \
                 return TRUE;)                                                        \
  }                                                                                   \
  ,
#define ON_NOTIFY_EX(code, nID, fn)                                                           \
  {                                                                                           \
    WM_NOTIFY, static_cast<WORD>(code), nID, nID,                                             \
        PW_THUNK(return self->fn(call.id, PW_NOTIFY(call)->header, PW_NOTIFY(call)->result);) \
  }                                                                                           \
  ,
#define ON_NOTIFY_EX_RANGE(code, nFirst, nLast, fn)                                           \
  {                                                                                           \
    WM_NOTIFY, static_cast<WORD>(code), nFirst, nLast,                                        \
        PW_THUNK(return self->fn(call.id, PW_NOTIFY(call)->header, PW_NOTIFY(call)->result);) \
  }                                                                                           \
  ,
#define ON_NOTIFY_REFLECT(code, fn)                                                        \
  {                                                                                        \
    WM_REFLECT_BASE + WM_NOTIFY, static_cast<WORD>(code), 0, 0,                            \
        PW_THUNK(self->fn(PW_NOTIFY(call)->header, PW_NOTIFY(call)->result); return TRUE;) \
  }                                                                                        \
  ,
#define ON_NOTIFY_REFLECT_EX(code, fn)                                               \
  {                                                                                  \
    WM_REFLECT_BASE + WM_NOTIFY, static_cast<WORD>(code), 0, 0,                      \
        PW_THUNK(return self->fn(PW_NOTIFY(call)->header, PW_NOTIFY(call)->result);) \
  }                                                                                  \
  ,

// Control notification shorthands.
#define ON_BN_CLICKED(nID, fn) ON_CONTROL(BN_CLICKED, nID, fn)
#define ON_BN_DOUBLECLICKED(nID, fn) ON_CONTROL(BN_DOUBLECLICKED, nID, fn)
#define ON_BN_SETFOCUS(nID, fn) ON_CONTROL(BN_SETFOCUS, nID, fn)
#define ON_BN_KILLFOCUS(nID, fn) ON_CONTROL(BN_KILLFOCUS, nID, fn)
#define ON_EN_CHANGE(nID, fn) ON_CONTROL(EN_CHANGE, nID, fn)
#define ON_EN_UPDATE(nID, fn) ON_CONTROL(EN_UPDATE, nID, fn)
#define ON_EN_SETFOCUS(nID, fn) ON_CONTROL(EN_SETFOCUS, nID, fn)
#define ON_EN_KILLFOCUS(nID, fn) ON_CONTROL(EN_KILLFOCUS, nID, fn)
#define ON_EN_MAXTEXT(nID, fn) ON_CONTROL(EN_MAXTEXT, nID, fn)
#define ON_EN_HSCROLL(nID, fn) ON_CONTROL(EN_HSCROLL, nID, fn)
#define ON_EN_VSCROLL(nID, fn) ON_CONTROL(EN_VSCROLL, nID, fn)
#define ON_CBN_SELCHANGE(nID, fn) ON_CONTROL(CBN_SELCHANGE, nID, fn)
#define ON_CBN_DBLCLK(nID, fn) ON_CONTROL(CBN_DBLCLK, nID, fn)
#define ON_CBN_SETFOCUS(nID, fn) ON_CONTROL(CBN_SETFOCUS, nID, fn)
#define ON_CBN_KILLFOCUS(nID, fn) ON_CONTROL(CBN_KILLFOCUS, nID, fn)
#define ON_CBN_EDITCHANGE(nID, fn) ON_CONTROL(CBN_EDITCHANGE, nID, fn)
#define ON_CBN_EDITUPDATE(nID, fn) ON_CONTROL(CBN_EDITUPDATE, nID, fn)
#define ON_CBN_DROPDOWN(nID, fn) ON_CONTROL(CBN_DROPDOWN, nID, fn)
#define ON_CBN_CLOSEUP(nID, fn) ON_CONTROL(CBN_CLOSEUP, nID, fn)
#define ON_CBN_SELENDOK(nID, fn) ON_CONTROL(CBN_SELENDOK, nID, fn)
#define ON_CBN_SELENDCANCEL(nID, fn) ON_CONTROL(CBN_SELENDCANCEL, nID, fn)
#define ON_LBN_SELCHANGE(nID, fn) ON_CONTROL(LBN_SELCHANGE, nID, fn)
#define ON_LBN_DBLCLK(nID, fn) ON_CONTROL(LBN_DBLCLK, nID, fn)
#define ON_LBN_SETFOCUS(nID, fn) ON_CONTROL(LBN_SETFOCUS, nID, fn)
#define ON_LBN_KILLFOCUS(nID, fn) ON_CONTROL(LBN_KILLFOCUS, nID, fn)
#define ON_LBN_SELCANCEL(nID, fn) ON_CONTROL(LBN_SELCANCEL, nID, fn)
#define ON_STN_CLICKED(nID, fn) ON_CONTROL(STN_CLICKED, nID, fn)
