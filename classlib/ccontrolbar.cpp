/*
 * Gives bars along a frame's edges their layout, borders, docking and command routing. Creation
 * registers the bar with its frame, and destroying the window takes it out again. During layout
 * one AFX_SIZEPARENTPARAMS record is handed to the bars, and each visible aligned bar cuts its
 * strip from the rectangle left in it. NonClientInsets is the common measure for sizing and for
 * the non-client area, so the drawing code has to agree with it. DelayShow requests wait in
 * m_nStateFlags until RecalcDelayShow applies them.
 */
#include "classlib/ccontrolbar.h"

#include <algorithm>

#include "classlib/cdockbar.h"
#include "classlib/cdockcontext.h"
#include "classlib/cframewnd.h"

IMPLEMENT_DYNAMIC(CControlBar, CWnd)

BEGIN_MESSAGE_MAP(CControlBar, CWnd)
ON_WM_CREATE()
ON_WM_DESTROY()
ON_MESSAGE(WM_SIZEPARENT, OnSizeParent)
ON_MESSAGE(WM_IDLEUPDATECMDUI, OnIdleUpdateCmdUI)
ON_WM_NCCALCSIZE()
ON_WM_NCPAINT()
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONDBLCLK()
END_MESSAGE_MAP()

namespace {

// Room the gripper takes across a docked bar: a 6-pixel ridge and its margin.
const int kGripperSize = 8;

// Sends the message to the bar's owner when the bar itself did not handle it.
bool IsForwardedToOwner(UINT message) {
  return message == WM_COMMAND || message == WM_NOTIFY || message == WM_DRAWITEM ||
         message == WM_MEASUREITEM || message == WM_DELETEITEM;
}

// The window that sent a WM_COMMAND or WM_NOTIFY, null for menus and accelerators.
HWND SenderOf(UINT message, LPARAM lParam) {
  if (message == WM_NOTIFY) return reinterpret_cast<NMHDR*>(lParam)->hwndFrom;
  if (message == WM_COMMAND) return reinterpret_cast<HWND>(lParam);
  return nullptr;
}

}  // namespace

CControlBar::CControlBar() = default;

CControlBar::~CControlBar() {
  if (m_hWnd) DestroyWindow();
  // OnDestroy clears m_pDockSite, so this serves a bar that got its site from PrepareCreate but
  // whose window was not created.
  if (m_pDockSite) m_pDockSite->RemoveControlBar(this);
  delete m_pDockContext;
}

void CControlBar::PrepareCreate(CWnd* pParentWnd, DWORD dwStyle) {
  m_dwStyle = dwStyle & CBRS_ALL;
  CFrameWnd* frame = pParentWnd ? pParentWnd->AsFrameWnd() : nullptr;
  // The parent may be the frame itself or a window inside it; in the second case the frame around
  // that window becomes the dock site.
  if (!frame && pParentWnd) frame = pParentWnd->GetParentFrame();
  m_pDockSite = frame;
  if (!m_hWndOwner) m_hWndOwner = SafeHwnd(pParentWnd);
}

int CControlBar::OnCreate(LPCREATESTRUCT lpcs) {
  // A failure here ends the creation before the bar has been added to the frame's list.
  if (Default() == -1) return -1;
  // A bar made without PrepareCreate still belongs to the frame it was made in.
  CWnd* parent = FromHandle(lpcs->hwndParent);
  if (!m_pDockSite && parent) {
    m_pDockSite = parent->AsFrameWnd() ? parent->AsFrameWnd() : parent->GetParentFrame();
  }
  if (!m_hWndOwner) m_hWndOwner = lpcs->hwndParent;
  if (m_pDockSite) m_pDockSite->AddControlBar(this);
  return 0;
}

void CControlBar::OnDestroy() {
  if (m_pDockBar) m_pDockBar->RemoveControlBar(this);
  // Clearing this pointer and m_pDockSite keeps later code, such as the destructor, from removing
  // the bar a second time.
  m_pDockBar = nullptr;
  if (m_pDockSite) m_pDockSite->RemoveControlBar(this);
  m_pDockSite = nullptr;
  Default();
}

void CControlBar::PostNcDestroy() {
  // The object is gone after this, so nothing may touch a member once it returns.
  if (m_bAutoDelete) delete this;
}

void CControlBar::SetBarStyle(DWORD dwStyle) {
  if (m_dwStyle == dwStyle) return;
  DWORD old = m_dwStyle;
  m_dwStyle = dwStyle;
  // Runs with m_dwStyle already changed, so an override sees the new style in the member and the
  // old one as argument.
  OnBarStyleChange(old, dwStyle);
  if (m_hWnd) {  // borders and gripper live in the non-client area
    ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0,
                   SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
  }
}

void CControlBar::SetBorders(int cxLeft, int cyTop, int cxRight, int cyBottom) {
  m_cxLeftBorder = cxLeft;
  m_cyTopBorder = cyTop;
  m_cxRightBorder = cxRight;
  m_cyBottomBorder = cyBottom;
}

CRect CControlBar::GetBorders() const {
  // Four widths carried in a CRect, not a rectangle with a position.
  return CRect(m_cxLeftBorder, m_cyTopBorder, m_cxRightBorder, m_cyBottomBorder);
}

// Returns the width taken on each side, not a rectangle. A docked horizontal bar with a left
// border width of 6, a 3D left edge and a gripper gives left = 6 + 2 + 8 = 16.
CRect CControlBar::NonClientInsets() const {
  int edge = (m_dwStyle & CBRS_BORDER_3D) ? 2 : 1;
  CRect insets(m_cxLeftBorder, m_cyTopBorder, m_cxRightBorder, m_cyBottomBorder);
  if (m_dwStyle & CBRS_BORDER_LEFT) insets.left += edge;
  if (m_dwStyle & CBRS_BORDER_TOP) insets.top += edge;
  if (m_dwStyle & CBRS_BORDER_RIGHT) insets.right += edge;
  if (m_dwStyle & CBRS_BORDER_BOTTOM) insets.bottom += edge;
  // DrawGripper tests the same two bits; if the tests differed, the gripper would be drawn without
  // room or leave a gap.
  if ((m_dwStyle & CBRS_GRIPPER) && !(m_dwStyle & CBRS_FLOATING)) {
    if (m_dwStyle & CBRS_ORIENT_HORZ) {
      insets.left += kGripperSize;
    } else {
      insets.top += kGripperSize;
    }
  }
  return insets;
}

void CControlBar::CalcInsideRect(CRect& rect, BOOL) const {
  CRect insets = NonClientInsets();
  rect.left += insets.left;
  rect.top += insets.top;
  rect.right -= insets.right;
  rect.bottom -= insets.bottom;
}

CSize CControlBar::CalcFixedLayout(BOOL bStretch, BOOL bHorz) {
  CRect insets = NonClientInsets();
  // The base class knows no content, so a bar's thickness here is just its insets.
  CSize size(insets.left + insets.right, insets.top + insets.bottom);
  if (bStretch) {
    if (bHorz) {
      // Stands for as long as possible; OnSizeParent cuts it down to the room there is.
      size.cx = 32767;
    } else {
      size.cy = 32767;
    }
  }
  return size;
}

CSize CControlBar::CalcDynamicLayout(int, DWORD dwMode) {
  return CalcFixedLayout((dwMode & LM_STRETCH) != 0, (dwMode & LM_HORZ) != 0);
}

void CControlBar::EnableDocking(DWORD dwDockStyle) {
  m_dwDockStyle = dwDockStyle;
  // Made once and kept when docking is enabled again with other sides; the destructor deletes it.
  if (!m_pDockContext) m_pDockContext = new CDockContext(this);
  if (!m_hWndOwner && m_hWnd) m_hWndOwner = ::GetParent(m_hWnd);
}

UINT_PTR CControlBar::GetPlaceHolder() {
  static UINT_PTR s_last = 0;  // user-interface thread only
  if (!m_nPlaceHolder) {
    // Cycles through 1 to kDockPlaceHolderLimit - 1 and skips 0, which marks a bar without a
    // number. With a limit of 5, 3 is followed by 4 and 4 by 1.
    s_last = s_last % (kDockPlaceHolderLimit - 1) + 1;
    m_nPlaceHolder = s_last;
  }
  return m_nPlaceHolder;
}

BOOL CControlBar::IsFloating() const { return m_pDockBar && m_pDockBar->m_bFloating; }

CFrameWnd* CControlBar::GetDockingFrame() const {
  CFrameWnd* frame = GetParentFrame();
  return frame ? frame : m_pDockSite;
}

BOOL CControlBar::IsVisible() const {
  // A pending request counts as already carried out, so callers see the state the next layout will
  // bring.
  if (m_nStateFlags & delayHide) return FALSE;
  return (m_nStateFlags & delayShow) || (m_hWnd && (GetStyle() & WS_VISIBLE));
}

void CControlBar::DelayShow(BOOL bShow) {
  // Dropping the earlier request first lets the latest one win: hiding and then showing a visible
  // bar leaves nothing pending.
  m_nStateFlags &= ~(delayHide | delayShow);
  bool visible = m_hWnd && (GetStyle() & WS_VISIBLE);
  if (bShow && !visible) m_nStateFlags |= delayShow;
  if (!bShow && visible) m_nStateFlags |= delayHide;
}

// Returns the window style as it is once the pending request is applied. Without a layout record
// the change happens at once, with a record but no hDWP it is merely reported, and with an hDWP it
// joins that batch unless the bar floats.
DWORD CControlBar::RecalcDelayShow(AFX_SIZEPARENTPARAMS* lpLayout) {
  DWORD style = GetStyle();
  if (!(m_nStateFlags & (delayShow | delayHide))) return style;
  bool show = (m_nStateFlags & delayShow) != 0;
  if (lpLayout && !lpLayout->hDWP) {  // a query changes nothing
    return show ? (style | WS_VISIBLE) : (style & ~WS_VISIBLE);
  }
  m_nStateFlags &= ~(delayShow | delayHide);
  UINT flags = (show ? SWP_SHOWWINDOW : SWP_HIDEWINDOW) | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER |
               SWP_NOACTIVATE;
  bool floating = IsFloating();
  if (lpLayout && lpLayout->hDWP && !floating) {
    // The call may return a different handle, so it must be stored for the bars that follow. A
    // floating bar stays out because the windows of one batch must share a parent.
    lpLayout->hDWP = ::DeferWindowPos(lpLayout->hDWP, m_hWnd, nullptr, 0, 0, 0, 0, flags);
  } else {
    ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0, flags);
  }
  if (floating) {  // the floating frame shows while it holds a visible bar
    CFrameWnd* mini = GetParentFrame();
    if (mini) {
      bool any = m_pDockBar->GetDockedVisibleCount() > 0;
      mini->ShowWindow(any ? SW_SHOWNOACTIVATE : SW_HIDE);
      if (any) mini->RecalcLayout();
    }
  }
  return show ? (style | WS_VISIBLE) : (style & ~WS_VISIBLE);
}

// Takes the bar's strip from the shared rectangle. With 800 x 600 free, a stretched top bar 28
// high gets (0, 0, 800, 28), the rectangle's top moves to 28 and sizeTotal.cy grows by 28, so the
// next bar finds 572 left.
LRESULT CControlBar::OnSizeParent(WPARAM, LPARAM lParam) {
  auto* layout = reinterpret_cast<AFX_SIZEPARENTPARAMS*>(lParam);
  DWORD style = RecalcDelayShow(layout);
  if (!(style & WS_VISIBLE) || !(m_dwStyle & CBRS_ALIGN_ANY)) return 0;
  CRect avail(layout->rect);
  bool horz = (m_dwStyle & CBRS_ORIENT_HORZ) != 0;
  DWORD mode = (layout->bStretch ? LM_STRETCH : 0) | (horz ? LM_HORZ | LM_HORZDOCK : LM_VERTDOCK);
  CSize size = CalcDynamicLayout(-1, mode);
  // Clipping turns the 32767 of a stretched bar into the real length and keeps the remaining
  // rectangle from turning inside out.
  size.cx = std::min<LONG>(size.cx, avail.Width());
  size.cy = std::min<LONG>(size.cy, avail.Height());
  CRect r(avail.TopLeft(), size);
  if (m_dwStyle & CBRS_ALIGN_TOP) {
    layout->rect.top += size.cy;
    layout->sizeTotal.cy += size.cy;
  } else if (m_dwStyle & CBRS_ALIGN_BOTTOM) {
    r.OffsetRect(0, avail.Height() - size.cy);
    layout->rect.bottom -= size.cy;
    layout->sizeTotal.cy += size.cy;
  } else if (m_dwStyle & CBRS_ALIGN_LEFT) {
    layout->rect.left += size.cx;
    layout->sizeTotal.cx += size.cx;
  } else {
    r.OffsetRect(avail.Width() - size.cx, 0);
    layout->rect.right -= size.cx;
    layout->sizeTotal.cx += size.cx;
  }
  // Without a batch the call is a query: the rectangle and totals have changed, but no window
  // moves.
  if (layout->hDWP) {
    layout->hDWP = ::DeferWindowPos(layout->hDWP, m_hWnd, nullptr, r.left, r.top, r.Width(),
                                    r.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
  }
  return 0;
}

LRESULT CControlBar::OnIdleUpdateCmdUI(WPARAM wParam, LPARAM) {
  if (!(GetStyle() & WS_VISIBLE)) return 0;
  CFrameWnd* target = m_pDockSite ? m_pDockSite : GetParentFrame();
  if (!target) return 0;
  OnUpdateCmdUI(target, static_cast<BOOL>(wParam));
  // A dock bar's children are bars, which handle this message for themselves.
  if (!IsDockBar()) UpdateChildControls(target, static_cast<BOOL>(wParam));
  return 0;
}

void CControlBar::UpdateChildControls(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) {
  for (HWND child = ::GetTopWindow(m_hWnd); child; child = ::GetNextWindow(child, GW_HWNDNEXT)) {
    int id = ::GetDlgCtrlID(child);
    // Skips children whose id cannot be a 16-bit command id, among them static labels with -1.
    if (id == 0 || id == -1 || id > 0xFFFF) continue;
    CWnd* control = FromHandle(child);
    if (control->AsControlBar()) continue;
    CCmdUI ui;
    ui.m_nID = static_cast<UINT>(id);
    ui.m_pOther = control;
    // The bar's own update handlers come first, with no automatic disabling; the frame is asked
    // just when none of them handled the item.
    if (ui.DoUpdate(this, FALSE)) continue;
    // Push buttons without a handler are disabled; other controls keep their state.
    UINT code = static_cast<UINT>(::SendMessageW(child, WM_GETDLGCODE, 0, 0));
    BOOL pushButton = (code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) != 0;
    ui.DoUpdate(pTarget, bDisableIfNoHndler && pushButton);
  }
}

void CControlBar::OnNcCalcSize(BOOL, NCCALCSIZE_PARAMS* pParams) {
  CRect insets = NonClientInsets();
  RECT& r = pParams->rgrc[0];
  r.left += insets.left;
  r.top += insets.top;
  // A window smaller than its insets gets an empty client area instead of one with its right edge
  // left of its left edge.
  r.right = std::max(r.left, r.right - insets.right);
  r.bottom = std::max(r.top, r.bottom - insets.bottom);
}

void CControlBar::OnNcPaint() { EraseNonClient(); }

void CControlBar::EraseNonClient() {
  HDC hdc = ::GetWindowDC(m_hWnd);
  if (!hdc) return;
  CRect window;
  GetWindowRect(&window);
  CRect client;
  GetClientRect(&client);
  // The window DC has its origin at the window's corner, so the client area goes to screen
  // coordinates and then back by that corner: a window at (100, 50) with its client at (108, 52)
  // excludes from (8, 2).
  ClientToScreen(&client);
  client.OffsetRect(-window.left, -window.top);
  // Must follow the client's shift, which still needs the window's screen position.
  window.OffsetRect(-window.left, -window.top);
  ::ExcludeClipRect(hdc, client.left, client.top, client.right, client.bottom);
  CDC* dc = CDC::FromHandle(hdc);
  CRect r = window;
  // Shrinks r past the edges it draws, so the fill below does not paint over them and the gripper
  // starts inside them.
  DrawBorders(dc, r);
  ::FillRect(hdc, &r, ::GetSysColorBrush(COLOR_BTNFACE));
  DrawGripper(dc, r);
  ::ReleaseDC(m_hWnd, hdc);
}

void CControlBar::DrawBorders(CDC* pDC, CRect& rect) {
  HDC hdc = pDC->GetSafeHdc();
  DWORD edges = m_dwStyle & CBRS_BORDER_ANY;
  if (!edges) return;
  UINT flags = 0;
  if (edges & CBRS_BORDER_LEFT) flags |= BF_LEFT;
  if (edges & CBRS_BORDER_TOP) flags |= BF_TOP;
  if (edges & CBRS_BORDER_RIGHT) flags |= BF_RIGHT;
  if (edges & CBRS_BORDER_BOTTOM) flags |= BF_BOTTOM;
  // The etched edge is two pixels thick and the flat one a single pixel, matching the widths
  // NonClientInsets reserves.
  if (m_dwStyle & CBRS_BORDER_3D) {
    ::DrawEdge(hdc, &rect, EDGE_ETCHED, flags | BF_ADJUST);
  } else {
    ::DrawEdge(hdc, &rect, BDR_SUNKENOUTER, flags | BF_FLAT | BF_MONO | BF_ADJUST);
  }
}

void CControlBar::DrawGripper(CDC* pDC, const CRect& rect) {
  if (!(m_dwStyle & CBRS_GRIPPER) || (m_dwStyle & CBRS_FLOATING)) return;
  CRect ridge = rect;
  ridge.left += m_cxLeftBorder;
  ridge.top += m_cyTopBorder;
  if (m_dwStyle & CBRS_ORIENT_HORZ) {
    // The ridge is 3 pixels thick and set in by 2, within the strip NonClientInsets reserves for
    // the gripper.
    ridge.left += 2;
    ridge.right = ridge.left + 3;
    ridge.top += 2;
    ridge.bottom -= 2;
  } else {
    ridge.top += 2;
    ridge.bottom = ridge.top + 3;
    ridge.left += 2;
    ridge.right -= 2;
  }
  ::DrawEdge(pDC->GetSafeHdc(), &ridge, BDR_RAISEDINNER, BF_RECT);
}

void CControlBar::OnLButtonDown(UINT, CPoint point) {
  if (m_pDockBar && m_pDockContext) {
    // A drag leaves the bar's window, so it is tracked in screen coordinates.
    ClientToScreen(&point);
    m_pDockContext->StartDrag(point);
  } else {
    Default();
  }
}

void CControlBar::OnLButtonDblClk(UINT, CPoint) {
  if (m_pDockBar && m_pDockContext) {
    m_pDockContext->ToggleDocking();
  } else {
    Default();
  }
}

BOOL CControlBar::PreTranslateMessage(MSG* pMsg) {
  // Looking at messages before dispatch also catches the mouse over child controls, whose moves do
  // not reach the bar's own window procedure. The message is watched, not consumed.
  if ((m_dwStyle & CBRS_FLYBY) &&
      (pMsg->message == WM_MOUSEMOVE || pMsg->message == WM_MOUSELEAVE) &&
      (pMsg->hwnd == m_hWnd || ::IsChild(m_hWnd, pMsg->hwnd))) {
    UpdateFlyBy(pMsg);
  }
  return CWnd::PreTranslateMessage(pMsg);
}

void CControlBar::UpdateFlyBy(const MSG* pMsg) {
  // Stays -1 for WM_MOUSELEAVE, which brings back the idle text below.
  int id = -1;
  if (pMsg->message == WM_MOUSEMOVE) {
    CPoint point(pMsg->lParam);
    ::MapWindowPoints(pMsg->hwnd, m_hWnd, &point, 1);
    id = HitTestCommand(point);
  }
  // Moves within one item end here, so the frame is told just when the item changes.
  if (id == m_nFlyById) return;
  m_nFlyById = id;
  if (id > 0) {  // the mouse's leaving the bar ends the text
    // A leave request is used up once WM_MOUSELEAVE has been sent, so it is renewed for each new
    // item.
    TRACKMOUSEEVENT track = {sizeof(track), TME_LEAVE, m_hWnd, 0};
    ::TrackMouseEvent(&track);
  }
  CFrameWnd* frame = m_pDockSite ? m_pDockSite : GetParentFrame();
  if (frame) frame->SetMessageText(id > 0 ? static_cast<UINT>(id) : AFX_IDS_IDLEMESSAGE);
}

LRESULT CControlBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // Commands and notifications of the bar's own child controls reach the
  // owner unless the bar handles them.
  if (IsForwardedToOwner(message)) {
    HWND sender = SenderOf(message, lParam);
    // SenderOf names a sender just for WM_COMMAND and WM_NOTIFY. The owner-draw messages and menu
    // commands have none and count as the bar's own; a WM_NOTIFY without a sender does not.
    bool fromChild = sender ? ::GetParent(sender) == m_hWnd : message != WM_NOTIFY;
    if (fromChild) {
      LRESULT result = 0;
      if (OnWndMsg(message, wParam, lParam, &result)) return result;
      HWND owner = m_hWndOwner ? m_hWndOwner : SafeHwnd(m_pDockSite);
      // An owner equal to the bar itself would send the message round in an endless loop.
      if (owner && owner != m_hWnd) return ::SendMessageW(owner, message, wParam, lParam);
    }
  }
  return CWnd::WindowProc(message, wParam, lParam);
}
