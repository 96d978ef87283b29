/*
 * Keeps docked bars in rows along a frame edge or inside a floating frame. DockControlBar edits
 * the entry array, using InsertPosition to turn a screen rectangle into a place, and re-parents
 * the bar; CalcFixedLayout later walks the same array and moves the windows. The two meet in the
 * bars' window positions: docking sets a rough one, and layout keeps it where it fits. Row scans
 * start at entry 1 and treat each null as the end of a row, so edits that can break the framing
 * nulls are followed by NormalizeRows.
 */
#include "classlib/cdockbar.h"

#include <algorithm>
#include <climits>

#include "classlib/afx_globals.h"
#include "classlib/cdockcontext.h"
#include "classlib/cframewnd.h"

IMPLEMENT_DYNAMIC(CDockBar, CControlBar)

BEGIN_MESSAGE_MAP(CDockBar, CControlBar)
ON_MESSAGE(WM_SIZEPARENT, OnSizeParent)
END_MESSAGE_MAP()

namespace {

// Windows maps no usable memory in the lowest 64 KB, so a value below the limit cannot be a real
// bar pointer.
bool IsPlaceHolder(void* entry) {
  auto value = reinterpret_cast<UINT_PTR>(entry);
  return value != 0 && value < kDockPlaceHolderLimit;
}

// The length a floating dock bar may use: no limit.
const int kUnboundedLength = 32767;

}  // namespace

// The single null is the leading separator; with nothing after it there are no rows.
CDockBar::CDockBar(BOOL bFloating) : m_bFloating(bFloating) { m_arrBars.Add(nullptr); }

BOOL CDockBar::Create(CWnd* pParentWnd, DWORD dwStyle, UINT nID) {
  PrepareCreate(pParentWnd, dwStyle);
  const WCHAR* cls = AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursorW(nullptr, IDC_ARROW),
                                         reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1));
  return CWnd::CreateEx(0, cls, nullptr, (dwStyle & ~CBRS_ALL) | WS_CHILD, CRect(0, 0, 0, 0),
                        pParentWnd, nID);
}

// Entries may be placeholders, so code that wants to call a bar should fetch it here and not cast
// the entry itself.
CControlBar* CDockBar::GetDockedControlBar(int nPos) const {
  void* entry = m_arrBars.GetAt(nPos);
  return entry && !IsPlaceHolder(entry) ? static_cast<CControlBar*>(entry) : nullptr;
}

int CDockBar::FindBar(CControlBar* pBar, int nPosExclude) const {
  for (int i = 0; i < m_arrBars.GetSize(); ++i) {
    if (i != nPosExclude && m_arrBars[i] == pBar) return i;
  }
  return -1;
}

int CDockBar::GetDockedCount() const {
  int count = 0;
  for (int i = 0; i < m_arrBars.GetSize(); ++i) count += GetDockedControlBar(i) != nullptr;
  return count;
}

int CDockBar::GetDockedVisibleCount() const {
  int count = 0;
  for (int i = 0; i < m_arrBars.GetSize(); ++i) {
    CControlBar* bar = GetDockedControlBar(i);
    count += bar && bar->IsVisible();
  }
  return count;
}

// Restores the framing after inserts and removals. For example null, A, null, null, B becomes
// null, A, null, B, null: the doubled separator goes, which drops the empty row, and a closing one
// is added.
void CDockBar::NormalizeRows() {
  if (m_arrBars.GetSize() == 0 || m_arrBars[0] != nullptr) m_arrBars.InsertAt(0, nullptr);
  for (int i = 1; i < m_arrBars.GetSize();) {
    if (m_arrBars[i] == nullptr && m_arrBars[i - 1] == nullptr) {
      m_arrBars.RemoveAt(i);
    } else {
      ++i;
    }
  }
  if (m_arrBars[m_arrBars.GetSize() - 1] != nullptr) m_arrBars.Add(nullptr);
}

BOOL CDockBar::RemoveControlBar(CControlBar* pBar, int nPosExclude, BOOL bAddPlaceHolder) {
  int pos = FindBar(pBar, nPosExclude);
  if (pos < 0) return FALSE;
  if (bAddPlaceHolder) {
    RemovePlaceHolder(pBar);
    // Dropping an old placeholder may have shifted the entries, so the position is looked up
    // again.
    pos = FindBar(pBar, nPosExclude);
    // The id fills the slot, so the row survives even when it held no other bar.
    m_arrBars[pos] = reinterpret_cast<void*>(pBar->GetPlaceHolder());
  } else {
    m_arrBars.RemoveAt(pos);
    NormalizeRows();
  }
  if (pBar->m_pDockBar == this) pBar->m_pDockBar = nullptr;
  return TRUE;
}

void CDockBar::RemovePlaceHolder(CControlBar* pBar) {
  void* mark = reinterpret_cast<void*>(pBar->GetPlaceHolder());
  for (int i = 0; i < m_arrBars.GetSize();) {
    // After a removal the next entry slides into i, so i moves on only when nothing was removed.
    if (m_arrBars[i] == mark) {
      m_arrBars.RemoveAt(i);
    } else {
      ++i;
    }
  }
  NormalizeRows();
}

// A result of zero or more is an index inside an existing row; -n asks for a new row before entry
// n. Rows start at 1, so the two cannot be confused. Take null, A, null, B, null with A at heights
// 0 to 30 and B at 30 to 60: a top of 35 gives 3 if B lies further right than the rectangle, else
// 4, and a top of 80 gives -5, a new last row.
int CDockBar::InsertPosition(const CRect& rect) const {
  bool horz = (m_dwStyle & CBRS_ORIENT_HORZ) != 0;
  int across = horz ? rect.top : rect.left;
  int along = horz ? rect.left : rect.top;
  int rowStart = 1;
  for (int i = 1; i < m_arrBars.GetSize(); ++i) {
    if (m_arrBars[i] != nullptr) continue;
    // The row rowStart..i-1: its extent across the dock bar from its visible bars.
    int low = INT_MAX;
    int high = INT_MIN;
    for (int j = rowStart; j < i; ++j) {
      CControlBar* bar = GetDockedControlBar(j);
      if (!bar || !bar->IsVisible()) continue;
      CRect r;
      bar->GetWindowRect(&r);
      ScreenToClient(&r);
      low = std::min<int>(low, horz ? r.top : r.left);
      high = std::max<int>(high, horz ? r.bottom : r.right);
    }
    // A row with only hidden bars or placeholders leaves low above high and cannot be hit.
    if (low <= high) {
      if (across < low) return -rowStart;  // a new row before this one
      if (across < high) {
        for (int j = rowStart; j < i; ++j) {
          CControlBar* bar = GetDockedControlBar(j);
          if (!bar || !bar->IsVisible()) continue;
          CRect r;
          bar->GetWindowRect(&r);
          ScreenToClient(&r);
          if ((horz ? r.left : r.top) > along) return j;
        }
        return i;
      }
    }
    rowStart = i + 1;
  }
  return -static_cast<int>(m_arrBars.GetSize());
}

void CDockBar::DockControlBar(CControlBar* pBar, const RECT* lpRect) {
  CDockBar* old = pBar->m_pDockBar;
  if (old) {
    if (old != this && !old->m_bFloating && m_bFloating && pBar->m_pDockContext) {
      // Floating away: the bar's place and position are kept for its return.
      CRect r;
      pBar->GetWindowRect(&r);
      old->ScreenToClient(&r);
      pBar->m_pDockContext->m_uMRUDockID = static_cast<UINT>(old->GetDlgCtrlID());
      pBar->m_pDockContext->m_rectMRUDockPos = r;
    }
    // Only a move from a fixed dock bar to a floating one leaves a placeholder; moves between
    // fixed bars, or within this one, do not.
    old->RemoveControlBar(pBar, -1, old != this && !old->m_bFloating && m_bFloating);
  }
  void* mark = reinterpret_cast<void*>(pBar->GetPlaceHolder());
  int placeHolder = -1;
  for (int i = 0; i < m_arrBars.GetSize(); ++i) {
    if (m_arrBars[i] == mark) placeHolder = i;
  }
  CPoint position(0, 0);
  if (!lpRect && placeHolder >= 0) {
    // Overwriting the placeholder leaves the separators as they were, so this branch needs no
    // NormalizeRows.
    m_arrBars[placeHolder] = pBar;
    CDockContext* context = pBar->m_pDockContext;
    // The remembered position is in the client coordinates of the dock bar it was saved from, so
    // it is used only if that was this one.
    if (context && context->m_uMRUDockID == static_cast<UINT>(GetDlgCtrlID())) {
      position = context->m_rectMRUDockPos.TopLeft();
    }
  } else {
    RemovePlaceHolder(pBar);
    int index = -static_cast<int>(m_arrBars.GetSize());
    if (lpRect) {
      CRect r(*lpRect);
      ScreenToClient(&r);
      position = r.TopLeft();
      index = InsertPosition(r);
    }
    if (index >= 0) {
      m_arrBars.InsertAt(index, pBar);
    } else {  // a row of its own before entry -index
      // With null, A, null and index -1, the new bar goes in at 1 and a null at 2, giving null,
      // bar, null, A, null.
      m_arrBars.InsertAt(-index, pBar);
      m_arrBars.InsertAt(-index + 1, nullptr);
    }
    NormalizeRows();
  }
  // The bar takes over this dock bar's alignment, replacing that of its former place.
  pBar->m_dwStyle = (pBar->m_dwStyle & ~(CBRS_ALIGN_ANY | CBRS_FLOATING)) |
                    (m_dwStyle & CBRS_ALIGN_ANY) | (m_bFloating ? CBRS_FLOATING : 0);
  pBar->m_pDockBar = this;
  // The new parent comes first because SetWindowPos reads a child's position in its parent's
  // client area. Layout later reads that position back to place the bar along its row.
  if (::GetParent(pBar->m_hWnd) != m_hWnd) pBar->SetParent(this);
  ::SetWindowPos(pBar->m_hWnd, nullptr, position.x, position.y, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

// Works row by row: next runs along the row, rowTop across it. Each row is as deep as its deepest
// visible bar, and the longest row gives the unstretched length.
CSize CDockBar::CalcFixedLayout(BOOL bStretch, BOOL bHorz) {
  CRect insets = NonClientInsets();
  bool horz = bHorz != FALSE;
  int avail = m_bFloating ? kUnboundedLength
                          : (horz ? m_rectLayout.Width() - insets.left - insets.right
                                  : m_rectLayout.Height() - insets.top - insets.bottom);
  int rowTop = 0;
  int longest = 0;
  int rowStart = 1;
  for (int i = 1; i < m_arrBars.GetSize(); ++i) {
    if (m_arrBars[i] != nullptr) continue;
    int next = 0;
    int rowDepth = 0;
    for (int j = rowStart; j < i; ++j) {
      CControlBar* bar = GetDockedControlBar(j);
      if (!bar || !bar->IsVisible()) continue;
      bool barHorz = m_bFloating ? (bar->m_dwStyle & CBRS_ORIENT_HORZ) != 0 : horz;
      DWORD mode = m_bFloating ? (barHorz ? LM_HORZ | LM_MRUWIDTH : LM_MRUWIDTH)
                               : (horz ? LM_HORZ | LM_HORZDOCK : LM_VERTDOCK);
      CSize size = (bar->m_dwStyle & CBRS_SIZE_DYNAMIC) || !m_bFloating
                       ? bar->CalcDynamicLayout(-1, mode)
                       : bar->CalcFixedLayout(FALSE, barHorz);
      CRect current;
      bar->GetWindowRect(&current);
      ScreenToClient(&current);
      int length = horz ? size.cx : size.cy;
      // A bar keeps its place along the row when it fits there.
      int pos = std::max<int>(next, horz ? current.left : current.top);
      // A bar that would run over the end is pulled back, but never over its neighbour. With 500
      // available, a bar 200 long at 400 moves to 300, or to 350 if the previous bar ends there.
      if (pos + length > avail) pos = std::max(next, avail - length);
      // In a floating frame the bars are packed from the start, whatever their old positions.
      if (m_bFloating) pos = next;
      CRect placed = horz ? CRect(CPoint(pos, rowTop), size) : CRect(CPoint(rowTop, pos), size);
      // A query computes the same size without moving anything, and bars already in place are left
      // alone.
      if (!m_bLayoutQuery && placed != current) {
        ::SetWindowPos(bar->m_hWnd, nullptr, placed.left, placed.top, placed.Width(),
                       placed.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
      }
      next = pos + length;
      rowDepth = std::max<int>(rowDepth, horz ? size.cy : size.cx);
    }
    rowTop += rowDepth;
    longest = std::max(longest, next);
    rowStart = i + 1;
  }
  int length = bStretch ? kUnboundedLength : longest;
  if (rowTop == 0) return horz ? CSize(length, 0) : CSize(0, length);  // no depth when empty
  return horz ? CSize(length + insets.left + insets.right, rowTop + insets.top + insets.bottom)
              : CSize(rowTop + insets.left + insets.right, length + insets.top + insets.bottom);
}

LRESULT CDockBar::OnSizeParent(WPARAM wParam, LPARAM lParam) {
  auto* layout = reinterpret_cast<AFX_SIZEPARENTPARAMS*>(lParam);
  // Both members are set before the base handler runs, because CalcFixedLayout reads them. A null
  // hDWP marks a request for the size only.
  m_rectLayout = layout->rect;
  m_bLayoutQuery = layout->hDWP == nullptr;
  LRESULT result = CControlBar::OnSizeParent(wParam, lParam);
  // Cleared again so that a later direct call to CalcFixedLayout does move the bars.
  m_bLayoutQuery = FALSE;
  return result;
}

LRESULT CDockBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // The dock bar itself is never dragged: its bars are.
  if (message == WM_LBUTTONDOWN || message == WM_LBUTTONDBLCLK) {
    return CWnd::DefWindowProc(message, wParam, lParam);
  }
  return CControlBar::WindowProc(message, wParam, lParam);
}
