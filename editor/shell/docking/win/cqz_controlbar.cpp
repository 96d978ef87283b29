/*
 * Implements a dockable bar that the user can resize, along its row against its neighbours and in
 * depth against the frame's view. OnWindowPosChanging notes the dock bar it sits in, and that id
 * decides which stored size is in force. During layout CalcDynamicLayout requests a refit, and the
 * row's first visible bar of this class shares out the length in CalcFixedLayout through FitRow.
 * OnNcCalcSize sets the edges that can be dragged; a press on one starts tracking, mouse moves
 * change the stored sizes, and the end of tracking asks the dock site for a new layout.
 */
#include "editor/shell/docking/win/cqz_controlbar.h"

#include <algorithm>

#include "classlib/afx_globals.h"
#include "classlib/cdockcontext.h"
#include "classlib/cframewnd.h"
#include "classlib/cminidockframewnd.h"
#include "editor/shell/docking/qz_dockrow.h"

IMPLEMENT_DYNAMIC(CQZ_ControlBar, CControlBar)

BEGIN_MESSAGE_MAP(CQZ_ControlBar, CControlBar)
ON_WM_CREATE()
ON_WM_NCCALCSIZE()
ON_WM_NCPAINT()
ON_WM_NCHITTEST()
ON_WM_NCLBUTTONDOWN()
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONDBLCLK()
ON_WM_LBUTTONUP()
ON_WM_RBUTTONDOWN()
ON_WM_MOUSEMOVE()
ON_WM_CAPTURECHANGED()
ON_WM_WINDOWPOSCHANGING()
ON_WM_SETTINGCHANGE()
ON_WM_SIZE()
ON_WM_PAINT()
ON_WM_CLOSE()
ON_MESSAGE(WM_SETTEXT, OnSetText)
END_MESSAGE_MAP()

namespace {

// Length of a stretched bar: the whole frame.
const int kStretchLength = 32767;
// The bar style keeps the CBRS_ bits; the window style the rest, less
// CBRS_GRIPPER's bit.
const DWORD kBarStyleBits = 0x0040FFFF;
// The two masks share no bit and together cover all 32. CBRS_GRIPPER has the value of WS_DLGFRAME,
// so left in the window style it would give the bar a dialog frame.
const DWORD kWindowStyleBits = 0xFFBF0000;
// Room a depth drag always leaves to the frame's view.
const int kViewRoom = 2;

bool IsHorzHit(int hit) { return hit == HTLEFT || hit == HTRIGHT; }
bool IsTrailingHit(int hit) { return hit == HTRIGHT || hit == HTBOTTOM; }

DWORD EdgeFlagOf(int hit) {
  switch (hit) {
    case HTLEFT:
      return kQZ_EdgeLeft;
    case HTRIGHT:
      return kQZ_EdgeRight;
    case HTTOP:
      return kQZ_EdgeTop;
    case HTBOTTOM:
      return kQZ_EdgeBottom;
    default:
      return 0;
  }
}

bool IsCornerHit(int hit) {
  return hit == HTTOPLEFT || hit == HTTOPRIGHT || hit == HTBOTTOMLEFT || hit == HTBOTTOMRIGHT;
}

}  // namespace

CQZ_ControlBar::CQZ_ControlBar() = default;

CQZ_ControlBar::~CQZ_ControlBar() = default;

BOOL CQZ_ControlBar::Create(const WCHAR* pszTitle, CWnd* pParentWnd, UINT nID, DWORD dwStyle) {
  PrepareCreate(pParentWnd, dwStyle & kBarStyleBits);
  const WCHAR* cls = AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursorW(nullptr, IDC_ARROW),
                                         ::GetSysColorBrush(COLOR_BTNFACE), nullptr);
  DWORD windowStyle = (dwStyle & kWindowStyleBits) | WS_CLIPCHILDREN;
  CWnd::CreateEx(0, cls, pszTitle, windowStyle, CRect(0, 0, 0, 0), pParentWnd, nID);
  return m_hWnd != nullptr;
}

BOOL CQZ_ControlBar::CreateSized(const WCHAR* pszTitle, CWnd* pParentWnd, int cx, int cy,
                                 UINT nID, DWORD dwStyle) {
  m_sizeHorz = m_sizeVert = m_sizeFloat = CSize(cx, cy);
  return Create(pszTitle, pParentWnd, nID, dwStyle);
}

int CQZ_ControlBar::OnCreate(LPCREATESTRUCT lpcs) {
  return CControlBar::OnCreate(lpcs) == -1 ? -1 : 0;
}

BOOL CQZ_ControlBar::IsFloating() const { return !IsHorzDocked() && !IsVertDocked(); }

BOOL CQZ_ControlBar::IsHorzDocked() const {
  return m_nDockBarId == kQZ_DockBarTop || m_nDockBarId == kQZ_DockBarBottom;
}

BOOL CQZ_ControlBar::IsVertDocked() const {
  return m_nDockBarId == kQZ_DockBarLeft || m_nDockBarId == kQZ_DockBarRight;
}

// True when the drag runs along the row, changing lengths; false when it changes the depth. In a
// top dock the left and right edges run along the row, in a left dock the top and bottom ones.
BOOL CQZ_ControlBar::IsRowTracking() const {
  bool horzHit = IsHorzHit(m_nTrackHitCode);
  return IsHorzDocked() ? horzHit : !horzHit;
}

int CQZ_ControlBar::EdgeHitCode(int nIndex) {
  static const int codes[] = {HTLEFT, HTTOP, HTRIGHT, HTBOTTOM};
  return nIndex >= 0 && nIndex < 4 ? codes[nIndex] : 0;
}

int CQZ_ControlBar::GetLength() const { return IsHorzDocked() ? m_sizeHorz.cx : m_sizeVert.cy; }

int CQZ_ControlBar::GetMinLength() const {
  return IsHorzDocked() ? m_sizeMinHorz.cx : m_sizeMinVert.cy;
}

void CQZ_ControlBar::SetLength(int nLength) {
  if (IsHorzDocked()) {
    m_sizeHorz.cx = nLength;
  } else {
    m_sizeVert.cy = nLength;
  }
}

BOOL CQZ_ControlBar::GetTrackEdge(int left, int top, int right, int bottom, int nHitCode,
                                  CRect* pRect) const {
  if (!(m_dwEdgeFlags & EdgeFlagOf(nHitCode))) return FALSE;
  const int w = m_nEdgeWidth;
  CRect r(left, top, right, bottom);
  switch (nHitCode) {
    case HTLEFT:
      r.right = left + w;
      break;
    case HTRIGHT:
      r.left = right - w;
      break;
    case HTTOP:
      r.bottom = top + w;
      break;
    default:
      r.top = bottom - w;
      break;
  }
  // In a vertical dock the side strips own the corners: with an edge width of 4 and a rectangle of
  // 100 by 200 at 0, 0, the bottom strip spans x 4 to 96 and y 196 to 200.
  if ((nHitCode == HTTOP || nHitCode == HTBOTTOM) && !IsHorzDocked()) r.DeflateRect(w, 0);
  *pRect = r;
  return TRUE;
}

// The dock bar keeps its rows in one array with null entries between them. For null, A, B, null,
// C, null the row of B runs from index 1 to 2 and its own index is 2. The three results stay -1
// when the bar has no dock bar or is not in its array.
void CQZ_ControlBar::GetRowBounds(int* pnFirst, int* pnLast, int* pnOwn) const {
  *pnFirst = *pnLast = *pnOwn = -1;
  CDockBar* dock = DockBar();
  if (!dock) return;
  int own = dock->FindBar(const_cast<CQZ_ControlBar*>(this));
  if (own < 0) return;
  int first = own;
  while (first > 0 && dock->m_arrBars[first - 1] != nullptr) --first;
  int last = own;
  while (last + 1 < dock->m_arrBars.GetSize() && dock->m_arrBars[last + 1] != nullptr) ++last;
  *pnFirst = first;
  *pnLast = last;
  *pnOwn = own;
}

// Collects the visible bars of this class in the row; other control bars and hidden ones are
// passed over. *pnOwn counts within this list, not within m_arrBars, and stays -1 when this bar is
// hidden.
void CQZ_ControlBar::GetRowBars(std::vector<CQZ_ControlBar*>* pBars, int* pnOwn) const {
  pBars->clear();
  *pnOwn = -1;
  int first, last, own;
  GetRowBounds(&first, &last, &own);
  if (own < 0) return;
  for (int i = first; i <= last; ++i) {
    auto* bar = dynamic_cast<CQZ_ControlBar*>(DockBar()->GetDockedControlBar(i));
    if (!bar || !bar->IsVisible()) continue;
    if (bar == this) *pnOwn = static_cast<int>(pBars->size());
    pBars->push_back(bar);
  }
}

// Fits the row into nAvailable pixels: adds up the minimum lengths first, breaks the row where
// they no longer fit, then shares the difference among the resizable bars. FALSE means that no
// lengths were set.
BOOL CQZ_ControlBar::FitRow(int nAvailable, BOOL bHorz) {
  if ((bHorz != FALSE) != (IsHorzDocked() != FALSE)) return FALSE;
  int first, last, own;
  GetRowBounds(&first, &last, &own);
  if (own < 0) return FALSE;
  CDockBar* dock = DockBar();
  // Our dock bars place a row's bars edge to edge: the row's length is the
  // plain sum of its bars' lengths.
  int total = 0;
  // free is the room left once bars of other classes have taken theirs, while fixed sums the
  // present lengths of the resizable bars. With 500 available, another bar of 100 and two
  // resizable ones of 150 and 180, free - fixed is 400 - 330 = 70, and each of the two grows by
  // 35.
  int free = nAvailable;
  int fixed = 0;
  int depth = 0;
  for (int i = first; i <= last; ++i) {
    CControlBar* entry = dock->GetDockedControlBar(i);
    if (!entry || !entry->IsVisible()) continue;
    auto* bar = dynamic_cast<CQZ_ControlBar*>(entry);
    int minimum;
    if (bar) {
      minimum = bar->GetMinLength();
    } else {
      CRect r;
      entry->GetWindowRect(&r);
      minimum = bHorz ? r.Width() : r.Height();
    }
    total += minimum;
    if (nAvailable < total) {  // the row is too long: it breaks
      if (i < own) {
        dock->m_arrBars.InsertAt(i + 1, nullptr);
        return FALSE;
      }
      if (i > own) {
        // The break goes before bar i. free and fixed do not include it yet, and GetRowBars below
        // reads the row again up to the new break, so the bars that stay share the room.
        dock->m_arrBars.InsertAt(i, nullptr);
        last = i - 1;
        break;
      }
      SetLength(GetMinLength());
      return TRUE;
    }
    if (bar) {
      fixed += bar->GetLength();
      int barDepth = bHorz ? bar->m_sizeHorz.cy : bar->m_sizeVert.cx;
      if (barDepth >= depth) depth = barDepth;
    } else {
      free -= minimum;
    }
  }
  std::vector<CQZ_ControlBar*> bars;
  int ownIndex;
  GetRowBars(&bars, &ownIndex);
  std::vector<QZ_RowBar> lengths;
  for (CQZ_ControlBar* bar : bars) {
    if (bars.size() > 1) {
      if (bHorz) {
        bar->m_sizeHorz.cy = depth;
      } else {
        bar->m_sizeVert.cx = depth;
      }
    }
    lengths.push_back({bar->GetLength(), bar->GetMinLength(), bar->m_bJustShown != FALSE});
  }
  QZ_ShareRowLength(lengths, free - fixed);
  for (size_t i = 0; i < bars.size(); ++i) {
    bars[i]->SetLength(lengths[i].length);
    bars[i]->m_bJustShown = lengths[i].justShown;
  }
  return TRUE;
}

CSize CQZ_ControlBar::CalcFixedLayout(BOOL bStretch, BOOL bHorz) {
  if (bStretch) {
    return bHorz ? CSize(kStretchLength, m_sizeHorz.cy) : CSize(m_sizeVert.cx, kStretchLength);
  }
  CDockBar* dock = DockBar();
  if (dock) {
    int first, last, own;
    GetRowBounds(&first, &last, &own);
    if (own >= 0) {
      std::vector<CControlBar*> pending;
      for (int i = first; i <= last; ++i) {
        CControlBar* bar = dock->GetDockedControlBar(i);
        if (bar && (bar->m_nStateFlags & (delayShow | delayHide))) pending.push_back(bar);
      }
      // Pending shows and hides are carried out before the row is fitted: showing a docked bar
      // sets m_bJustShown in OnWindowPosChanging, and FitRow reads it to leave that bar's length
      // alone at first.
      if (!pending.empty()) {
        AFX_SIZEPARENTPARAMS layout = {};
        if (!dock->m_bFloating) layout.hDWP = ::BeginDeferWindowPos(static_cast<int>(pending.size()));
        for (CControlBar* bar : pending) bar->RecalcDelayShow(layout.hDWP ? &layout : nullptr);
        if (layout.hDWP) ::EndDeferWindowPos(layout.hDWP);
      }
    }
    CRect area = dock->m_rectLayout;
    if (area.IsRectEmpty() && m_pDockSite) m_pDockSite->GetClientRect(&area);
    int available = bHorz ? area.Width() : area.Height();
    std::vector<CQZ_ControlBar*> bars;
    int ownIndex;
    GetRowBars(&bars, &ownIndex);
    // One bar fits the row on behalf of the others, the first visible one of this class; they then
    // return the length it stored for them.
    if (IsVisible() && !IsFloating() && m_bRefitRow && ownIndex == 0) FitRow(available, bHorz);
  }
  m_bRefitRow = FALSE;
  if (bHorz) return CSize(std::max(m_sizeHorz.cx, m_sizeMinHorz.cx), m_sizeHorz.cy);
  return CSize(m_sizeVert.cx, std::max(m_sizeVert.cy, m_sizeMinVert.cy));
}

CSize CQZ_ControlBar::CalcDynamicLayout(int nLength, DWORD dwMode) {
  if (dwMode & (LM_HORZDOCK | LM_VERTDOCK)) {
    // Set before the base class runs, because CalcFixedLayout reads the request and clears it.
    if (nLength == -1) m_bRefitRow = TRUE;
    return CControlBar::CalcDynamicLayout(nLength, dwMode);
  }
  if (dwMode & (LM_MRUWIDTH | LM_COMMIT)) return m_sizeFloat;
  CFrameWnd* floatingFrame = GetParentFrame();
  // A corner drag changes width and height at once, which the single nLength cannot tell, so both
  // come from the cursor: a bar 200 wide whose frame ends at x 500 becomes 230 wide with the
  // cursor at 530.
  if (IsFloating() && m_pDockContext && IsCornerHit(m_pDockContext->m_nHitTest) && floatingFrame) {
    int hit = m_pDockContext->m_nHitTest;
    CRect bar, frame;
    GetWindowRect(&bar);
    floatingFrame->GetWindowRect(&frame);
    CPoint cursor;
    ::GetCursorPos(&cursor);
    if (hit == HTTOPLEFT || hit == HTBOTTOMLEFT) m_sizeFloat.cx = bar.Width() + frame.left - cursor.x;
    if (hit == HTTOPLEFT || hit == HTTOPRIGHT) m_sizeFloat.cy = bar.Height() + frame.top - cursor.y;
    if (hit == HTTOPRIGHT || hit == HTBOTTOMRIGHT) m_sizeFloat.cx = bar.Width() + cursor.x - frame.right;
    if (hit == HTBOTTOMLEFT || hit == HTBOTTOMRIGHT) m_sizeFloat.cy = bar.Height() + cursor.y - frame.bottom;
  } else if (dwMode & LM_LENGTHY) {
    m_sizeFloat.cy = nLength;
  } else {
    m_sizeFloat.cx = nLength;
  }
  m_sizeFloat.cx = std::max(m_sizeFloat.cx, m_sizeMinFloat.cx);
  m_sizeFloat.cy = std::max(m_sizeFloat.cy, m_sizeMinFloat.cy);
  return m_sizeFloat;
}

// Marks the edge that faces the view, the one that drags the depth: the bottom edge in the top
// dock, the right edge in the left dock. The rectangle stays as it is.
void CQZ_ControlBar::GetEdgeRect(CRect&, UINT nDockBarId) {
  switch (nDockBarId) {
    case kQZ_DockBarTop:
      m_dwEdgeFlags |= kQZ_EdgeBottom;
      break;
    case kQZ_DockBarLeft:
      m_dwEdgeFlags |= kQZ_EdgeRight;
      break;
    case kQZ_DockBarRight:
      m_dwEdgeFlags |= kQZ_EdgeLeft;
      break;
    case kQZ_DockBarBottom:
      m_dwEdgeFlags |= kQZ_EdgeTop;
      break;
    default:
      break;
  }
}

void CQZ_ControlBar::PaintNcExtra(CDC*, int, int, int, int) {}

void CQZ_ControlBar::OnNcCalcSize(BOOL, NCCALCSIZE_PARAMS* pParams) {
  auto* mini = dynamic_cast<CMiniDockFrameWnd*>(IsFloating() ? GetParentFrame() : nullptr);
  if (mini && (mini->GetMiniStyle() & MFS_4THICKFRAME)) {
    mini->ModifyMiniStyle(MFS_4THICKFRAME, 0);
    if (CWnd* parent = GetParent()) parent->ModifyStyle(WS_CLIPCHILDREN, 0);
  }
  // The edges are worked out anew each time, since neighbours and dock change. The middle one of
  // three bars in the top dock gets left and right here and bottom from GetEdgeRect.
  m_dwEdgeFlags &= ~0xFu;
  if (!IsFloating()) {
    std::vector<CQZ_ControlBar*> bars;
    int own;
    GetRowBars(&bars, &own);
    bool horz = IsHorzDocked() != FALSE;
    if (own > 0) m_dwEdgeFlags |= horz ? kQZ_EdgeLeft : kQZ_EdgeTop;
    if (own >= 0 && own + 1 < static_cast<int>(bars.size())) {
      m_dwEdgeFlags |= horz ? kQZ_EdgeRight : kQZ_EdgeBottom;
    }
  }
  CRect proposed(pParams->rgrc[0]);
  GetEdgeRect(proposed, m_nDockBarId);
  proposed.right = std::max(proposed.left, proposed.right);
  proposed.bottom = std::max(proposed.top, proposed.bottom);
  pParams->rgrc[0] = proposed;
}

void CQZ_ControlBar::OnNcPaint() {
  HDC window = ::GetWindowDC(m_hWnd);
  if (!window) return;
  CRect outer, client;
  GetWindowRect(&outer);
  GetClientRect(&client);
  ClientToScreen(&client);
  client.OffsetRect(-outer.left, -outer.top);
  outer.OffsetRect(-outer.left, -outer.top);
  CDC memory;
  CDC* screen = CDC::FromHandle(window);
  if (memory.CreateCompatibleDC(screen) && outer.Width() > 0 && outer.Height() > 0) {
    // Made from the window DC: a new memory DC holds a monochrome bitmap, and one compatible with
    // it would lose the colours.
    HBITMAP bitmap = ::CreateCompatibleBitmap(window, outer.Width(), outer.Height());
    HGDIOBJ old = ::SelectObject(memory, bitmap);
    auto brush = reinterpret_cast<HBRUSH>(::GetClassLongPtrW(m_hWnd, GCLP_HBRBACKGROUND));
    ::FillRect(memory, &outer, brush ? brush : ::GetSysColorBrush(COLOR_BTNFACE));
    PaintNcExtra(&memory, client.left, client.top, client.right, client.bottom);
    if (client.Height() > 0) ::ExcludeClipRect(window, client.left, client.top, client.right, client.bottom);
    ::BitBlt(window, 0, 0, outer.Width(), outer.Height(), memory, 0, 0, SRCCOPY);
    ::SelectObject(memory, old);
    ::DeleteObject(bitmap);
  }
  ::ReleaseDC(m_hWnd, window);
}

LRESULT CQZ_ControlBar::OnNcHitTest(CPoint point) {
  if (IsFloating()) return HTCLIENT;
  CRect window;
  GetWindowRect(&window);
  // Edges are tried in the order left, top, right, bottom, so where two strips overlap at a corner
  // the earlier one wins.
  for (int i = 0; i < 4; ++i) {
    CRect edge;
    int code = EdgeHitCode(i);
    if (GetTrackEdge(window.left, window.top, window.right, window.bottom, code, &edge) &&
        edge.PtInRect(point)) {
      return code;
    }
  }
  return HTCLIENT;
}

void CQZ_ControlBar::OnNcLButtonDown(UINT nHitTest, CPoint point) {
  if (!m_bTracking && !IsFloating() && nHitTest >= HTSIZEFIRST && nHitTest <= HTSIZELAST) {
    // Handled here without Default, which would start the system's own sizing loop.
    StartTracking(nHitTest, point);
    return;
  }
  Default();
}

void CQZ_ControlBar::OnLButtonDown(UINT, CPoint point) {
  if (m_pDockBar && m_pDockContext) {
    if (m_pDockSite) m_pDockSite->SetActiveWindow();
    ClientToScreen(&point);
    m_pDockContext->StartDrag(point);
    return;
  }
  Default();
}

void CQZ_ControlBar::OnLButtonDblClk(UINT, CPoint) {
  if (m_pDockBar && m_pDockContext) {
    m_pDockContext->ToggleDocking();
    return;
  }
  Default();
}

void CQZ_ControlBar::OnLButtonUp(UINT, CPoint) {
  if (m_bTracking) StopTracking();
  Default();
}

void CQZ_ControlBar::OnRButtonDown(UINT, CPoint) {
  if (m_bTracking) StopTracking();
  Default();
}

void CQZ_ControlBar::OnMouseMove(UINT, CPoint point) {
  if (m_bTracking) {
    ClientToScreen(&point);
    OnTrackUpdateSize(point);
  }
  Default();
}

void CQZ_ControlBar::OnCaptureChanged(CWnd* pWnd) {
  // Capture lost to another window ends the drag. The release in StopTracking also comes through
  // here, but m_bTracking is FALSE by then.
  if (m_bTracking && SafeHwnd(pWnd) != m_hWnd) StopTracking();
  Default();
}

void CQZ_ControlBar::OnWindowPosChanging(WINDOWPOS* pPos) {
  // Forces WM_NCCALCSIZE on each position change, so that OnNcCalcSize renews the edge flags.
  pPos->flags |= SWP_FRAMECHANGED;
  Default();
  HWND parent = ::GetParent(m_hWnd);
  // The parent's control id names the dock bar. It is read before the test below, so that
  // IsFloating judges the new parent.
  m_nDockBarId = parent ? static_cast<UINT>(::GetDlgCtrlID(parent)) : 0;
  if (!IsFloating() && (pPos->flags & SWP_SHOWWINDOW)) m_bJustShown = TRUE;
}

void CQZ_ControlBar::OnSettingChange(UINT, LPCWSTR) { Default(); }

void CQZ_ControlBar::OnSize(UINT, int, int) {}

// Validating without drawing stops WM_PAINT from coming again and again.
void CQZ_ControlBar::OnPaint() { ValidateRect(nullptr); }

// Leaves out the default handling, which would destroy the bar.
void CQZ_ControlBar::OnClose() {}

LRESULT CQZ_ControlBar::OnSetText(WPARAM, LPARAM) {
  // Default stores the text first, as the lines below read it back and pass it to the floating
  // dock bar.
  LRESULT result = Default();
  auto* mini = dynamic_cast<CMiniDockFrameWnd*>(m_pDockBar && m_pDockBar->m_bFloating
                                                     ? GetParentFrame()
                                                     : nullptr);
  if (mini) {
    CString title;
    GetWindowText(title);
    m_pDockBar->SetWindowText(title);
    mini->DelayRecalcLayout();
  }
  return result;
}

int CQZ_ControlBar::TrackAxis(CPoint point) const {
  return IsHorzHit(m_nTrackHitCode) ? point.x : point.y;
}

void CQZ_ControlBar::StartTracking(UINT nHitTest, CPoint point) {
  SetCapture();
  RedrawWindow(nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
  m_nTrackHitCode = static_cast<int>(nHitTest);
  m_bTracking = TRUE;
  m_nTrackPos = TrackAxis(point);
  CRect window, edge;
  GetWindowRect(&window);
  GetTrackEdge(window.left, window.top, window.right, window.bottom, m_nTrackHitCode, &edge);
  // The distance from the middle of the edge to the grab point, kept so the tracker does not jump:
  // an edge centred at 198 and grabbed at 200 gives 2.
  m_nTrackOffset = m_nTrackPos - TrackAxis(edge.CenterPoint());
  m_nTrackMin = m_nTrackMax = m_nTrackPos;

  std::vector<CQZ_ControlBar*> bars;
  int own;
  GetRowBars(&bars, &own);
  m_savedTrackSizes.clear();
  for (CQZ_ControlBar* bar : bars) m_savedTrackSizes.push_back({bar, bar->m_sizeHorz, bar->m_sizeVert});
  bool horz = IsHorzDocked() != FALSE;
  if (IsRowTracking()) {
    std::vector<QZ_RowBar> lengths;
    for (CQZ_ControlBar* bar : bars) lengths.push_back({bar->GetLength(), bar->GetMinLength(), false});
    QZ_RowTrackBounds(lengths, own, IsTrailingHit(m_nTrackHitCode), m_nTrackPos, &m_nTrackMin,
                      &m_nTrackMax);
  } else {
    int minDepth = horz ? m_sizeMinHorz.cy : m_sizeMinVert.cx;
    for (CQZ_ControlBar* bar : bars) {
      minDepth = std::max<int>(minDepth, horz ? bar->m_sizeMinHorz.cy : bar->m_sizeMinVert.cx);
    }
    int shrink = std::max<int>((horz ? m_sizeHorz.cy : m_sizeVert.cx) - minDepth, 0);
    int grow = 0;
    if (m_pDockSite) {
      CRect left;
      SetRedraw(FALSE);
      m_pDockSite->RepositionBars(0, 0xFFFF, AFX_IDW_PANE_FIRST, reposQuery, &left);
      SetRedraw(TRUE);
      grow = std::max((horz ? left.Height() : left.Width()) - kViewRoom, 0);
    }
    // A top or left edge grows the bar toward smaller coordinates: at position 300 with grow 100
    // and shrink 40 the range is 200 to 340.
    if (m_nTrackHitCode == HTTOP || m_nTrackHitCode == HTLEFT) {
      m_nTrackMin -= grow;
      m_nTrackMax += shrink;
    } else {
      m_nTrackMin -= shrink;
      m_nTrackMax += grow;
    }
  }
  OnTrackInvertTracker();
}

void CQZ_ControlBar::StopTracking() {
  // Erased while m_bTracking is still TRUE, since OnTrackInvertTracker does nothing without it.
  // The flag is cleared before the capture is released, because the release sends
  // WM_CAPTURECHANGED back at once.
  OnTrackInvertTracker();
  m_bTracking = FALSE;
  m_savedTrackSizes.clear();
  if (::GetCapture() == m_hWnd) ::ReleaseCapture();
  if (m_pDockSite) m_pDockSite->DelayRecalcLayout();
}

void CQZ_ControlBar::RestoreTrackSizes() {
  for (const SavedSize& saved : m_savedTrackSizes) {
    saved.bar->m_sizeHorz = saved.horz;
    saved.bar->m_sizeVert = saved.vert;
  }
}

BOOL CQZ_ControlBar::PreTranslateMessage(MSG* pMsg) {
  if (m_bTracking && pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_ESCAPE) {
    // Restored first, since StopTracking clears the saved sizes. TRUE keeps the key from going
    // further.
    RestoreTrackSizes();
    StopTracking();
    return TRUE;
  }
  return CControlBar::PreTranslateMessage(pMsg);
}

void CQZ_ControlBar::OnTrackUpdateSize(CPoint point) {
  int pos = std::max(m_nTrackMin, std::min(TrackAxis(point), m_nTrackMax));
  if (pos == m_nTrackPos) return;
  // Inverts the tracker at the old position, which removes it; this must come before m_nTrackPos
  // changes.
  OnTrackInvertTracker();
  int delta = pos - m_nTrackPos;
  m_nTrackPos = pos;
  bool horz = IsHorzDocked() != FALSE;
  CSize size = horz ? m_sizeHorz : m_sizeVert;
  switch (m_nTrackHitCode) {
    case HTLEFT:
      size.cx -= delta;
      break;
    case HTRIGHT:
      size.cx += delta;
      break;
    case HTTOP:
      size.cy -= delta;
      break;
    default:
      size.cy += delta;
      break;
  }
  std::vector<CQZ_ControlBar*> bars;
  int own;
  GetRowBars(&bars, &own);
  if (IsRowTracking()) {
    std::vector<QZ_RowBar> lengths;
    for (CQZ_ControlBar* bar : bars) lengths.push_back({bar->GetLength(), bar->GetMinLength(), false});
    QZ_MoveRowEdge(lengths, own, IsTrailingHit(m_nTrackHitCode), delta);
    for (size_t i = 0; i < bars.size(); ++i) bars[i]->SetLength(lengths[i].length);
  } else {
    // The whole row takes the new depth. The windows keep their places until the layout after
    // StopTracking.
    for (CQZ_ControlBar* bar : bars) {
      if (horz) {
        bar->m_sizeHorz.cy = size.cy;
      } else {
        bar->m_sizeVert.cx = size.cx;
      }
    }
  }
  OnTrackInvertTracker();
}

// Draws the drag line by inverting pixels, so a second call at the same m_nTrackPos removes it.
// Calls must come in pairs, and the windows must not move between them.
void CQZ_ControlBar::OnTrackInvertTracker() {
  if (!m_bTracking || !m_pDockSite) return;
  CRect window, edge;
  GetWindowRect(&window);
  if (!GetTrackEdge(window.left, window.top, window.right, window.bottom, m_nTrackHitCode, &edge)) {
    return;
  }
  if (!IsRowTracking() && m_pDockBar) {
    CRect dock;
    m_pDockBar->GetWindowRect(&dock);
    if (IsHorzDocked()) {
      // A depth drag resizes the whole row, so the line spans the dock bar, less a pixel at each
      // end.
      edge.left = dock.left + 1;
      edge.right = dock.right - 1;
    } else {
      edge.top = dock.top + 1;
      edge.bottom = dock.bottom - 1;
    }
  }
  // With m_nTrackPos 230, offset 2 and the edge still centred at 198, the line is drawn 30 pixels
  // on.
  int shift = m_nTrackPos - (m_nTrackOffset + TrackAxis(edge.CenterPoint()));
  if (IsHorzHit(m_nTrackHitCode)) {
    edge.OffsetRect(shift, 0);
  } else {
    edge.OffsetRect(0, shift);
  }
  CRect site;
  m_pDockSite->GetWindowRect(&site);
  edge.OffsetRect(-site.left, -site.top);
  HDC hdc = ::GetDCEx(m_pDockSite->m_hWnd, nullptr, DCX_WINDOW | DCX_CACHE | DCX_LOCKWINDOWUPDATE);
  if (!hdc) return;
  HGDIOBJ old = ::SelectObject(hdc, CDC::GetHalftoneBrush()->m_hObject);
  ::PatBlt(hdc, edge.left, edge.top, edge.Width(), edge.Height(), PATINVERT);
  ::SelectObject(hdc, old);
  ::ReleaseDC(m_pDockSite->m_hWnd, hdc);
}
