/*
 * Runs the mouse drag of a docking container from the press to the drop. StartDrag builds docked
 * and floating candidate rectangles for both orientations, and Track then pumps messages until the
 * drag ends. Each mouse move shifts the rectangles, asks CanDock what a drop would do there and
 * redraws the outline. The answer stays in m_dwOverDockStyle, and EndDrag acts on it:
 * kQZ_OverTabStrip merges, alignment bits dock and 0 floats.
 */
#include "editor/shell/docking/win/cqz_dockcontext.h"

#include "classlib/cdockbar.h"
#include "classlib/cframewnd.h"
#include "classlib/cminidockframewnd.h"
#include "editor/shell/docking/win/cqz_dockcontainer.h"
#include "editor/shell/docking/win/cqz_mdiframewnd.h"

namespace {

// A drag starting this far below the bar's top inside its floating size
// keeps the bar's corner; otherwise the outline hangs from the cursor.
const int kAnchorProbeY = 20;
const int kAnchorOffsetX = 30;
// The floating outline sits inside the frame's borders by this much.
const int kFrameOutlineInset = 2;
// Bar styles of a container made from a dragged-out tab.
const DWORD kNewBarExtraStyle = CBRS_SIZE_DYNAMIC | CBRS_TOOLTIPS | CBRS_FLYBY;

// Mouse messages carry client coordinates of the window they went to, while the drag rectangles
// are in screen coordinates.
CPoint ScreenPointOf(const MSG& msg) {
  CPoint point(msg.lParam);
  ::ClientToScreen(msg.hwnd, &point);
  return point;
}

bool IsHorzStyle(DWORD style) { return (style & CBRS_ORIENT_HORZ) != 0; }

CSize FrameSize() {
  return CSize(::GetSystemMetrics(SM_CXFRAME) - 1, ::GetSystemMetrics(SM_CYFRAME) - 1);
}

}  // namespace

CQZ_DockContext::CQZ_DockContext(CQZ_DockContainer* pBar, CWnd* pOwnerFrame)
    : CDockContext(pBar), m_pOwnerFrame(pOwnerFrame) {}

CQZ_DockContext::~CQZ_DockContext() { DestroyCreatedBars(); }

CQZ_DockContainer* CQZ_DockContext::Container() const {
  return static_cast<CQZ_DockContainer*>(m_pBar);
}

// The list is emptied before the first delete, so a nested or second call finds nothing left to
// delete.
void CQZ_DockContext::DestroyCreatedBars() {
  std::vector<CQZ_DockContainer*> bars;
  bars.swap(m_createdBars);
  for (CQZ_DockContainer* bar : bars) delete bar;
}

void CQZ_DockContext::StartDrag(CPoint pt) {
  m_bDragging = TRUE;
  InitLoop();
  // Turns off right-to-left mirroring on the drawing context, so the outline lands at plain screen
  // coordinates.
  if (m_pDC) ::SetLayout(m_pDC->GetSafeHdc(), 0);
  m_pTarget = nullptr;
  m_hWndTarget = nullptr;
  CRect window;
  m_pBar->GetWindowRect(&window);
  m_ptLast = pt;
  if (m_dwStyle & CBRS_SIZE_DYNAMIC) {
    CSize h = m_pBar->CalcDynamicLayout(0, LM_HORZ | LM_HORZDOCK);
    CSize v = m_pBar->CalcDynamicLayout(0, LM_VERTDOCK);
    CSize f = m_pBar->CalcDynamicLayout(0, LM_HORZ | LM_MRUWIDTH);
    CRect probe(window.TopLeft(), f);
    // With the corner at (100,100) and a floating size of 200 x 150, a press at (150,110) probes
    // (150,130), which is inside, and the corner stays. A press at (400,110) probes (400,130),
    // which is outside, so the outline starts at (370,130).
    CPoint anchor = probe.PtInRect(CPoint(pt.x, pt.y + kAnchorProbeY))
                        ? window.TopLeft()
                        : CPoint(pt.x - kAnchorOffsetX, pt.y + kAnchorProbeY);
    m_rectDragHorz = CRect(anchor, h);
    m_rectDragVert = CRect(anchor, v);
    m_rectFrameDragHorz = m_rectFrameDragVert = CRect(anchor, f);
  } else if (m_dwStyle & CBRS_SIZE_FIXED) {
    CSize h = m_pBar->CalcDynamicLayout(-1, LM_HORZ | LM_HORZDOCK);
    CSize v = m_pBar->CalcDynamicLayout(-1, LM_VERTDOCK);
    m_rectDragHorz = m_rectFrameDragHorz = CRect(window.TopLeft(), h);
    m_rectDragVert = m_rectFrameDragVert = CRect(window.TopLeft(), v);
  } else {
    bool horz = IsHorzStyle(m_dwStyle);
    CSize s = m_pBar->CalcDynamicLayout(-1, horz ? LM_VERTDOCK : LM_HORZ | LM_HORZDOCK);
    // The current orientation keeps the real window rectangle; only the other one is computed,
    // centred on the cursor across the bar's thickness. A horizontal bar 40 pixels high grabbed at
    // x = 500 gets a vertical rectangle whose left edge is 480.
    if (horz) {
      m_rectDragHorz = window;
      m_rectDragVert = CRect(CPoint(pt.x - window.Height() / 2, window.top), s);
    } else {
      m_rectDragVert = window;
      m_rectDragHorz = CRect(CPoint(window.left, pt.y - window.Width() / 2), s);
    }
    m_rectFrameDragHorz = m_rectDragHorz;
    m_rectFrameDragVert = m_rectDragVert;
  }
  AddFrameBorders(m_rectFrameDragHorz);
  AddFrameBorders(m_rectFrameDragVert);
  m_rectFrameDragHorz.DeflateRect(kFrameOutlineInset, kFrameOutlineInset);
  m_rectFrameDragVert.DeflateRect(kFrameOutlineInset, kFrameOutlineInset);
  m_dwOverDockStyle = CanDock(pt);
  // The offset is zero here because m_ptLast is already pt, so this call only draws the first
  // outline.
  Move(pt);
  Track();
}

void CQZ_DockContext::Cancel() {
  CancelLoop();
  m_pTarget = nullptr;
  m_hWndTarget = nullptr;
}

// Returns TRUE only when the left button's release finished the drag or resize; the other exits
// return FALSE and leave the bar where it was.
BOOL CQZ_DockContext::Track() {
  if (::GetCapture()) {
    Cancel();
    return FALSE;
  }
  HWND bar = m_pBar->m_hWnd;
  ::SetCapture(bar);
  // Tested before each message, since a dispatched handler may take the capture or destroy the
  // bar. The handle is a local copy, so the test does not touch m_pBar.
  while (::GetCapture() == bar) {
    MSG msg;
    // Zero means WM_QUIT, which is posted again so that the outer message loop sees it too.
    if (!::GetMessageW(&msg, nullptr, 0, 0)) {
      ::PostQuitMessage(static_cast<int>(msg.wParam));
      break;
    }
    switch (msg.message) {
      case WM_KEYDOWN:
        if (msg.wParam == VK_ESCAPE) {
          Cancel();
          return FALSE;
        }
        if (m_bDragging) OnModifierKey(static_cast<int>(msg.wParam), TRUE);
        break;
      case WM_KEYUP:
        if (m_bDragging) OnModifierKey(static_cast<int>(msg.wParam), FALSE);
        break;
      case WM_MOUSEMOVE:
        if (m_bDragging) {
          Move(ScreenPointOf(msg));
        } else {
          Stretch(ScreenPointOf(msg));
        }
        break;
      case WM_LBUTTONUP:
        if (m_bDragging) {
          EndDrag(ScreenPointOf(msg));
        } else {
          EndResize();
        }
        return TRUE;
      case WM_RBUTTONDOWN:
        Cancel();
        return FALSE;
      default:
        ::DispatchMessageW(&msg);
        break;
    }
  }
  Cancel();  // the capture went elsewhere (or the bar's window went)
  return FALSE;
}

void CQZ_DockContext::OnModifierKey(int nChar, BOOL bDown) {
  if (nChar == VK_CONTROL) {
    m_bForceFrame = bDown;
  } else if (nChar == VK_SHIFT) {
    m_bFlip = bDown;
  } else {
    return;
  }
  // Ctrl wins over Shift: while it is down no docking side is looked up. The last mouse point is
  // judged again, so the outline changes without a mouse move.
  m_dwOverDockStyle = m_bForceFrame ? 0 : CanDock(m_ptLast);
  DrawFocusRect();
}

void CQZ_DockContext::Move(CPoint pt) {
  CSize offset = pt - m_ptLast;
  m_rectDragHorz.OffsetRect(offset);
  m_rectDragVert.OffsetRect(offset);
  m_rectFrameDragHorz.OffsetRect(offset);
  m_rectFrameDragVert.OffsetRect(offset);
  m_ptLast = pt;
  // The key state is read as well as the flag, because Ctrl may have gone down before the loop
  // began.
  m_dwOverDockStyle = (::GetKeyState(VK_CONTROL) < 0 || m_bForceFrame) ? 0 : CanDock(pt);
  DrawFocusRect();
}

// Accepts a point over the container itself or over a direct child of it, such as a panel. Only
// the strip band counts: with tab style 2 and a window top of 200, y from 200 to 224 hits and 225
// misses. The outline still shows the whole window.
BOOL CQZ_DockContext::FindTargetContainer(CPoint pt) {
  m_pTarget = nullptr;
  m_hWndTarget = nullptr;
  CWnd* under = CWnd::FromHandlePermanent(::WindowFromPoint(pt));
  auto* container = dynamic_cast<CQZ_DockContainer*>(under);
  if (!container && under) container = dynamic_cast<CQZ_DockContainer*>(CWnd::FromHandlePermanent(::GetParent(under->m_hWnd)));
  if (!container || container == m_pBar) return FALSE;
  CRect band;
  container->GetWindowRect(&band);
  CRect full = band;
  if (container->GetTabStyle() == kQZ_TabStyleTop) {
    band.bottom = band.top + kQZ_TabStripSize;
  } else {
    band.right = band.left + kQZ_TabStripSize;
  }
  if (!band.PtInRect(pt) || container->m_pOwnerFrame != m_pOwnerFrame) return FALSE;
  m_pTarget = container;
  m_hWndTarget = container->m_hWnd;
  m_rectTarget = full;
  return TRUE;
}

// The stored pointer is only compared, not followed, because the container may be gone. The handle
// lookup also catches a handle that has been reused for another window.
BOOL CQZ_DockContext::IsTargetAlive() const {
  return m_pTarget && m_hWndTarget && ::IsWindow(m_hWndTarget) &&
         CWnd::FromHandlePermanent(m_hWndTarget) == m_pTarget;
}

DWORD CQZ_DockContext::CanDock(CPoint pt) {
  if (FindTargetContainer(pt)) return kQZ_OverTabStrip;
  if (!m_pDockSite) return 0;
  const bool shift = ::GetKeyState(VK_SHIFT) < 0 || m_bFlip;
  const DWORD horzOnly = m_dwDockStyle & ~CBRS_ORIENT_VERT;
  const DWORD vertOnly = m_dwDockStyle & ~CBRS_ORIENT_HORZ;
  // Shift inverts the bar's own orientation: a horizontal bar with Shift held is tested as a
  // vertical one.
  bool horz = IsHorzStyle(m_dwStyle) != shift;
  DWORD found = 0;
  if (horz && (m_dwDockStyle & CBRS_ORIENT_HORZ)) {
    found = m_pDockSite->CanDock(m_rectDragHorz, horzOnly);
  } else if (m_dwDockStyle & CBRS_ORIENT_VERT) {
    found = m_pDockSite->CanDock(m_rectDragVert, vertOnly);
  }
  // Without Shift the sides not matched so far get a chance, but only when both rectangles name
  // the same side. With Shift held this is skipped, so the orientation asked for is not replaced
  // by another.
  if (!shift && !found) {
    if (m_dwDockStyle & CBRS_ORIENT_HORZ) {
      DWORD a = m_pDockSite->CanDock(m_rectDragVert, horzOnly);
      DWORD b = m_pDockSite->CanDock(m_rectDragHorz, horzOnly);
      if (a == b) found = a;
    }
    if (!found && (m_dwDockStyle & CBRS_ORIENT_VERT)) {
      DWORD a = m_pDockSite->CanDock(m_rectDragHorz, vertOnly);
      DWORD b = m_pDockSite->CanDock(m_rectDragVert, vertOnly);
      if (a == b) found = a;
    }
  }
  auto* frame = dynamic_cast<CQZ_MDIFrameWnd*>(m_pDockSite);
  // An occupied side gives 0, which makes the drop float.
  if (found && frame && frame->IsSideOccupied(found)) return 0;
  return found;
}

void CQZ_DockContext::DrawFocusRect() {
  const bool shift = ::GetKeyState(VK_SHIFT) < 0 || m_bFlip;
  CRect rect;
  CSize size(1, 1);
  if (m_dwOverDockStyle == kQZ_OverTabStrip) {
    rect = m_rectTarget;
    size = FrameSize();
  } else if (m_dwOverDockStyle & CBRS_ORIENT_HORZ) {
    rect = m_rectDragHorz;
  } else if (m_dwOverDockStyle & CBRS_ORIENT_VERT) {
    rect = m_rectDragVert;
  } else {
    rect = IsHorzStyle(m_dwStyle) != shift ? m_rectFrameDragHorz : m_rectFrameDragVert;
    size = FrameSize();
  }
  // An unchanged outline is not redrawn, which avoids flicker. DrawDragRect needs the previous
  // rectangle and thickness to erase the old outline, so both are saved after each draw.
  if (!m_pDC || (rect == m_rectLast && size == m_sizeLast)) return;
  m_pDC->DrawDragRect(rect, size, m_rectLast, m_sizeLast);
  m_rectLast = rect;
  m_sizeLast = size;
}

// Returns null when there is no current tab or the window cannot be created; EndDrag then places
// the whole dragged container instead.
CQZ_DockContainer* CQZ_DockContext::CreateBarFromTab() {
  CQZ_DockContainer* dragged = Container();
  CQZ_DockTab* tab = dragged->DetachCurrentTab();
  if (!tab) return nullptr;
  auto* bar = new CQZ_DockContainer;
  tab->m_nStyle = dragged->GetTabStyle();
  bar->m_nTabStyle = dragged->GetTabStyle();
  if (!bar->Create(L"New Bar", m_pDockSite, kQZ_NewBarId, kQZ_NewBarStyle)) {
    delete bar;
    dragged->AttachTab(tab);  // the tab goes back where it came from
    return nullptr;
  }
  bar->SetBarStyle(dragged->GetBarStyle() | kNewBarExtraStyle);
  bar->EnableDocking(dragged->m_dwDockStyle);
  bar->AttachTab(tab);
  // From here this context owns the container, and DestroyCreatedBars deletes it.
  m_createdBars.push_back(bar);
  return bar;
}

void CQZ_DockContext::EndDrag(CPoint pt) {
  // Not Cancel, which would clear the m_pTarget that the merge below needs.
  CancelLoop();
  CQZ_DockContainer* dragged = Container();
  if (m_dwOverDockStyle == kQZ_OverTabStrip) {
    if (!IsTargetAlive()) {
      // The target went during the drag: judge the drop point afresh.
      m_dwOverDockStyle = CanDock(pt);
      if (m_dwOverDockStyle == kQZ_OverTabStrip && !IsTargetAlive()) m_dwOverDockStyle = 0;
    }
  }
  if (m_dwOverDockStyle == kQZ_OverTabStrip && IsTargetAlive()) {
    // Only a drag begun from a tab moves a single tab; otherwise all tabs of the dragged container
    // go over.
    CQZ_DockTab* tab = m_bFromTab ? dragged->DetachCurrentTab() : nullptr;
    if (!tab || !m_pTarget->AttachTab(tab)) m_pTarget->AttachAllFrom(dragged);
    m_pTarget = nullptr;
    return;
  }
  m_pTarget = nullptr;
  CQZ_DockContainer* placed = m_bFromTab ? CreateBarFromTab() : nullptr;
  if (!placed) placed = dragged;
  if (!m_pDockSite) return;
  if (m_dwOverDockStyle & CBRS_ALIGN_ANY) {
    CDockBar* dock = GetDockBar(m_dwOverDockStyle);
    if (!dock) return;
    CRect rect;
    if (m_dwOverDockStyle & CBRS_ORIENT_VERT) {
      rect = m_rectDragVert;
      CRect dockRect;
      dock->GetWindowRect(&dockRect);
      // A dock bar top of 80 and a drag rectangle top of 215 give a shift of -135, so the bar
      // starts at 80.
      rect.OffsetRect(0, dockRect.top - rect.top);  // the start of the column
    } else {
      rect = m_rectDragHorz;
      CRect dockRect;
      dock->GetWindowRect(&dockRect);
      rect.OffsetRect(dockRect.left - rect.left, 0);  // the start of the row
    }
    UINT id = static_cast<UINT>(dock->GetDlgCtrlID());
    // A container just made from a tab remembers the position in its own dock context, if it has
    // one, so that the source container's record stays as it was.
    CDockContext* context = placed->m_pDockContext ? placed->m_pDockContext : this;
    if (id >= kQZ_DockBarTop && id <= kQZ_DockBarBottom) {
      context->m_uMRUDockID = id;
      context->m_rectMRUDockPos = rect;
      // The remembered position is relative to the dock bar, whereas rect stays in screen
      // coordinates for DockControlBar.
      dock->ScreenToClient(&context->m_rectMRUDockPos);
    }
    m_pDockSite->DockControlBar(placed, dock, &rect);
    m_pDockSite->RecalcLayout(TRUE);
    return;
  }
  const bool shift = ::GetKeyState(VK_SHIFT) < 0 || m_bFlip;
  // A dynamically sized bar floats with top alignment whatever Shift says. For others Shift flips
  // it: a vertical bar dropped with Shift held floats as a horizontal one.
  bool horz = (m_dwStyle & CBRS_SIZE_DYNAMIC) || (IsHorzStyle(m_dwStyle) != shift);
  DWORD style = (horz ? CBRS_ALIGN_TOP : CBRS_ALIGN_LEFT) | (m_dwDockStyle & CBRS_FLOAT_MULTI);
  CPoint at = horz ? m_rectFrameDragHorz.TopLeft() : m_rectFrameDragVert.TopLeft();
  m_dwMRUFloatStyle = style;
  m_ptMRUFloatPos = at;
  m_pDockSite->FloatControlBar(placed, at, style);
}
