// The frame's control bars: the list of its bars, its dock bars, docking
// and floating, showing and hiding, the layout and the status-bar message.
#include <algorithm>

#include "classlib/cdockbar.h"
#include "classlib/cexception.h"
#include "classlib/cframewnd.h"
#include "classlib/cminidockframewnd.h"

// The order decides ties. A bar that accepts top and left and names no dock bar goes to the top
// one if it exists, and a dragged rectangle touching both also gets the top.
const DWORD CFrameWnd::dwDockBarMap[4][2] = {
    {AFX_IDW_DOCKBAR_TOP, CBRS_TOP},
    {AFX_IDW_DOCKBAR_BOTTOM, CBRS_BOTTOM},
    {AFX_IDW_DOCKBAR_LEFT, CBRS_LEFT},
    {AFX_IDW_DOCKBAR_RIGHT, CBRS_RIGHT},
};

namespace {

CDockBar* AsDockBar(CControlBar* bar) {
  return bar && bar->IsDockBar() ? static_cast<CDockBar*>(bar) : nullptr;
}

// The first line of a string resource ("prompt\ntip"); empty when there is none.
CString PromptOf(UINT nID, bool tip) {
  // "Open a file\nOpen" gives "Open a file" as the prompt and "Open" as the tip. Without a line
  // break the whole string is the prompt and the tip is empty.
  CString text;
  if (nID == 0 || !text.LoadString(nID)) return CString();
  int newline = text.Find(L'\n');
  if (tip) return newline >= 0 ? text.Mid(newline + 1) : CString();
  return newline >= 0 ? text.Left(newline) : text;
}

}  // namespace

void CFrameWnd::AddControlBar(CControlBar* pBar) {
  // DockControlBar adds the bar on each docking, so a bar already listed must not be entered
  // twice.
  if (std::find(m_listControlBars.begin(), m_listControlBars.end(), pBar) ==
      m_listControlBars.end()) {
    m_listControlBars.push_back(pBar);
  }
}

void CFrameWnd::RemoveControlBar(CControlBar* pBar) {
  m_listControlBars.erase(std::remove(m_listControlBars.begin(), m_listControlBars.end(), pBar),
                          m_listControlBars.end());
}

void CFrameWnd::EnableDocking(DWORD dwDockStyle) {
  m_pFloatingFrameClass = RUNTIME_CLASS(CMiniDockFrameWnd);
  for (const auto& entry : dwDockBarMap) {
    // Sides that already have a dock bar are skipped, so a later call can add further sides
    // without disturbing the first ones.
    if (!(entry[1] & dwDockStyle & CBRS_ALIGN_ANY) || GetControlBar(entry[0])) continue;
    auto* dock = new CDockBar;
    dock->m_bAutoDelete = TRUE;
    DWORD style = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | entry[1];
    if (!dock->Create(this, style, entry[0])) {
      // The object is freed here because the exception leaves no one else holding it.
      delete dock;
      AfxThrowResourceException();
    }
  }
}

void CFrameWnd::DockControlBar(CControlBar* pBar, UINT nDockBarID, const RECT* lpRect) {
  CDockBar* dock = nullptr;
  if (nDockBarID) {
    dock = AsDockBar(GetControlBar(nDockBarID));
  } else {
    for (const auto& entry : dwDockBarMap) {
      if (!(entry[1] & pBar->m_dwDockStyle & CBRS_ALIGN_ANY)) continue;
      dock = AsDockBar(GetControlBar(entry[0]));
      if (dock) break;
    }
  }
  // When no accepted side has a dock bar, or the id isn't a dock bar's, the call does nothing and
  // the bar stays where it is.
  if (dock) DockControlBar(pBar, dock, lpRect);
}

void CFrameWnd::DockControlBar(CControlBar* pBar, CDockBar* pDockBar, const RECT* lpRect) {
  CDockBar* old = pBar->m_pDockBar;
  // The floating frame is looked up before the move, while the bar still belongs to it. Docking
  // again into the same dock bar leaves it null, so that frame isn't torn down under the bar.
  CFrameWnd* oldFloating =
      old && old->m_bFloating && old != pDockBar ? old->GetParentFrame() : nullptr;
  // The first frame a bar is docked in becomes its site and stays so, even when another frame
  // docks it later.
  if (!pBar->m_pDockSite) pBar->m_pDockSite = this;
  AddControlBar(pBar);
  if (!pDockBar->m_bFloating) {  // the bar's old places on other sides are forgotten
    for (const auto& entry : dwDockBarMap) {
      CDockBar* other = AsDockBar(GetControlBar(entry[0]));
      if (other && other != pDockBar) other->RemovePlaceHolder(pBar);
    }
  }
  pDockBar->DockControlBar(pBar, lpRect);
  if (oldFloating) {
    // Counted after the move, so 0 means the bar that just left was the last one.
    if (old->GetDockedCount() == 0) {
      oldFloating->DestroyWindow();  // an empty floating frame goes
    } else {
      oldFloating->RecalcLayout();
    }
  }
  // Only marks the layout due. Several dockings in a row cost one layout at idle time, unless a
  // caller runs it sooner.
  DelayRecalcLayout();
}

void CFrameWnd::FloatControlBar(CControlBar* pBar, CPoint point, DWORD dwStyle) {
  CDockBar* current = pBar->m_pDockBar;
  bool sameOrientation = current && ((current->m_dwStyle & CBRS_ORIENT_HORZ) != 0) ==
                                        ((dwStyle & CBRS_ORIENT_HORZ) != 0);
  // A lone bar keeping its orientation needs no new frame: the existing one moves and keeps its
  // size. A frame with other bars, or a change between horizontal and vertical, leads to a new
  // frame below.
  if (current && current->m_bFloating && current->GetDockedCount() == 1 && sameOrientation) {
    CFrameWnd* frame = current->GetParentFrame();  // alone in its frame: the frame moves
    frame->SetWindowPos(nullptr, point.x, point.y, 0, 0,
                        SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    frame->RecalcLayout();
    return;
  }
  CRuntimeClass* cls =
      m_pFloatingFrameClass ? m_pFloatingFrameClass : RUNTIME_CLASS(CMiniDockFrameWnd);
  CObject* object = cls->CreateObject();
  auto* frame = dynamic_cast<CMiniDockFrameWnd*>(object);
  if (!frame) {
    delete object;
    return;
  }
  if (!frame->Create(this, dwStyle)) return;  // a failed frame has deleted itself
  frame->SetWindowPos(nullptr, point.x, point.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  DockControlBar(pBar, &frame->m_wndDockBar, nullptr);
  // The new frame is laid out around the bar before it is shown, so it never appears empty or at
  // the wrong size. It is shown without activation to leave the focus where it was, and a hidden
  // bar keeps it hidden.
  frame->RecalcLayout();
  if (pBar->IsVisible()) frame->ShowWindow(SW_SHOWNOACTIVATE);
  // Closes the gap the bar left in this frame at once instead of at idle time.
  RecalcLayout();
}

void CFrameWnd::ShowControlBar(CControlBar* pBar, BOOL bShow, BOOL bDelay) {
  // The layout that applies the change is that of the bar's site, which need not be this frame.
  CFrameWnd* site = pBar->m_pDockSite ? pBar->m_pDockSite : this;
  pBar->DelayShow(bShow);
  // During a hold the request is only noted, and ReleaseLayout decides whether any bar really has
  // something left to change.
  if (site->m_nLayoutHolds > 0) {
    site->m_bBarsShownWhileHeld = TRUE;
  } else if (bDelay) {
    site->DelayRecalcLayout();
  } else {
    site->RecalcLayout();
  }
}

DWORD CFrameWnd::CanDock(CRect rect, DWORD dwDockStyle, CDockBar** ppDockBar) {
  for (const auto& entry : dwDockBarMap) {
    DWORD side = entry[1] & CBRS_ALIGN_ANY;
    if (!(side & dwDockStyle)) continue;
    CDockBar* dock = AsDockBar(GetControlBar(entry[0]));
    // A hidden dock bar is no target, although its window exists.
    if (!dock || !dock->IsWindowVisible()) continue;
    CRect area;
    dock->GetWindowRect(&area);
    // An empty dock bar is a line along its edge: it is touched across that line.
    if ((side & CBRS_ORIENT_HORZ) && area.Height() == 0) {
      if (side == CBRS_ALIGN_TOP)
        area.bottom += 1;
      else
        area.top -= 1;
    }
    if ((side & CBRS_ORIENT_VERT) && area.Width() == 0) {
      if (side == CBRS_ALIGN_LEFT)
        area.right += 1;
      else
        area.left -= 1;
    }
    CRect common;
    if (::IntersectRect(&common, &area, &rect)) {
      if (ppDockBar) *ppDockBar = dock;
      return side;
    }
  }
  // The caller's pointer is cleared on failure, so it needn't be set beforehand.
  if (ppDockBar) *ppDockBar = nullptr;
  return 0;
}

void CFrameWnd::DelayRecalcLayout(BOOL bNotify) {
  // Flags add up: once one request wants notification, a later one without it doesn't take that
  // away.
  m_nIdleFlags |= idleLayout | (bNotify ? idleNotify : 0);
}

void CFrameWnd::ReleaseLayout() {
  // Holds nest. With two, the first release leaves 1 and returns, and the second reaches 0 and
  // goes on. A release without a hold is ignored.
  if (m_nLayoutHolds == 0 || --m_nLayoutHolds > 0) return;
  // A bar hidden and shown again (or the other way) has no show or hide
  // left to make: the layout stays as it was.
  if (m_bBarsShownWhileHeld && AnyBarAwaitsShowOrHide()) DelayRecalcLayout();
  m_bBarsShownWhileHeld = FALSE;
  if (m_nIdleFlags & idleLayout) RecalcLayout((m_nIdleFlags & idleNotify) != 0);
}

BOOL CFrameWnd::AnyBarAwaitsShowOrHide() const {
  for (const CControlBar* bar : m_listControlBars)
    if (bar->m_nStateFlags & (CControlBar::delayShow | CControlBar::delayHide)) return TRUE;
  return FALSE;
}

void CFrameWnd::RecalcLayout(BOOL bNotify) {
  if (m_nLayoutHolds > 0) return DelayRecalcLayout(bNotify);
  // Moving bars can lead back here through their size messages; the nested call returns so that
  // the running pass finishes undisturbed.
  if (m_bInRecalcLayout) return;
  m_bInRecalcLayout = TRUE;
  // Cleared before the work, so that a delayed request made during the pass survives for the next
  // idle time.
  m_nIdleFlags &= ~(idleLayout | idleNotify);
  // Bars inside dock bars and floating frames get their delayed state
  // here; bars of this frame's own get it in their layout.
  std::vector<CControlBar*> bars = m_listControlBars;
  // Runs over a copy, because a bar's handling may add or remove bars and would upset iteration
  // over the frame's own list.
  for (CControlBar* bar : bars) {
    if (bar->m_hWnd && ::GetParent(bar->m_hWnd) != m_hWnd) bar->RecalcDelayShow(nullptr);
  }
  RepositionBars(0, 0xFFFF, AFX_IDW_PANE_FIRST, reposExtra, &m_rectBorder);
  m_bInRecalcLayout = FALSE;
}

LRESULT CFrameWnd::OnIdleUpdateCmdUI(WPARAM wParam, LPARAM) {
  // A layout that is due runs first, so the bars are updated in their final places and states.
  if (m_nIdleFlags & idleLayout) RecalcLayout((m_nIdleFlags & idleNotify) != 0);
  // Floating bars are not descendants of the frame: they are updated from here.
  std::vector<CControlBar*> bars = m_listControlBars;
  for (CControlBar* bar : bars) {
    if (!bar->m_hWnd || !bar->IsFloating()) continue;
    CFrameWnd* floating = bar->GetParentFrame();
    if (floating && floating != this) floating->SendMessage(WM_IDLEUPDATECMDUI, wParam);
    bar->SendMessage(WM_IDLEUPDATECMDUI, wParam);
  }
  return 0;
}

void CFrameWnd::SetMessageText(const WCHAR* pszText) {
  // The search goes through all descendants. Without a status bar the text climbs from parent
  // frame to parent frame and is dropped when there is none left.
  CWnd* bar = GetDescendantWindow(AFX_IDW_STATUS_BAR, TRUE);
  if (bar) {
    bar->SetWindowText(pszText);
    return;
  }
  CFrameWnd* parent = GetParentFrame();  // a child frame's messages go to the main frame's bar
  if (parent) parent->SetMessageText(pszText);
}

void CFrameWnd::SetMessageText(UINT nID) { SetMessageText(PromptOf(nID, false)); }

BOOL CFrameWnd::OnToolTipText(UINT, NMHDR* pNMHDR, LRESULT* pResult) {
  auto* info = reinterpret_cast<NMTTDISPINFOW*>(pNMHDR);
  UINT_PTR id = pNMHDR->idFrom;
  // With this flag idFrom is a window handle, and the string id is that window's control id.
  if (info->uFlags & TTF_IDISHWND)
    id = static_cast<UINT_PTR>(::GetDlgCtrlID(reinterpret_cast<HWND>(id)));
  // String ids have 16 bits; anything else can't name a tip, and FALSE leaves the notification to
  // others.
  if (id == 0 || id > 0xFFFF) return FALSE;
  CString tip = PromptOf(static_cast<UINT>(id), true);
  if (tip.IsEmpty()) return FALSE;
  // The text is copied because tip ends with this function. szText holds 80 characters, so a
  // longer tip is cut to 79 and the terminator.
  lstrcpynW(info->szText, tip, static_cast<int>(sizeof(info->szText) / sizeof(info->szText[0])));
  info->lpszText = info->szText;
  *pResult = 0;
  return TRUE;
}
