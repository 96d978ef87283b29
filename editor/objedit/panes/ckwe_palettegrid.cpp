/*
 * Paints the entries of an Indexed colour space row by row and reports the entry under a click to
 * the parent pane. SetColorSpace fixes the scroll range, and OnVScroll moves m_nScroll, the first
 * row shown, within it. Painting and picking both work from Columns and m_nScroll, so they have to
 * agree on the layout for a click to give the entry seen there.
 */
#include "editor/objedit/panes/ckwe_palettegrid.h"

#include "classlib/afx_globals.h"
#include "classlib/cdc.h"
#include "editor/objedit/kwe_colorpanes.h"
#include "editor/objedit/panes/ckwe_colorpane.h"
#include "pdf/colour/cpdf_colorspace.h"

BEGIN_MESSAGE_MAP(CKWE_PaletteGrid, CWnd)
ON_WM_PAINT()
ON_WM_ERASEBKGND()
ON_WM_VSCROLL()
ON_WM_LBUTTONUP()
ON_WM_LBUTTONDBLCLK()
END_MESSAGE_MAP()

BOOL CKWE_PaletteGrid::CreateGrid(const WCHAR* pszTitle, const RECT& rect, CWnd* pParentWnd,
                                  UINT nID) {
  // CS_DBLCLKS is what makes Windows send WM_LBUTTONDBLCLK at all. The class has no background
  // brush, so OnEraseBkgnd does the filling.
  const WCHAR* windowClass =
      AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursorW(nullptr, IDC_ARROW), nullptr, nullptr);
  return CWnd::CreateEx(WS_EX_CLIENTEDGE, windowClass, pszTitle,
                        WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_TABSTOP, rect, pParentWnd, nID);
}

int CKWE_PaletteGrid::Columns() const {
  if (!m_hWnd) return 0;
  CRect client;
  GetClientRect(&client);
  return KWE_PaletteColumns(client.Width());
}

// Whole rows only: with 16 pixel cells a client 100 high counts 100 / 16 = 6 rows, and the 4
// pixels left over are not counted.
int CKWE_PaletteGrid::VisibleRows() const {
  if (!m_hWnd) return 0;
  CRect client;
  GetClientRect(&client);
  return client.Height() / kKWE_PaletteCell;
}

// Call it once the window has its size: the scroll range is computed only here, from the columns
// and rows that fit. The space is not kept alive by the grid.
void CKWE_PaletteGrid::SetColorSpace(CPDF_ColorSpace* space) {
  m_pSpace = space;
  m_nScroll = 0;
  m_nScrollMax = space ? KWE_PaletteScrollMax(space->GetMaxIndex(), Columns(), VisibleRows()) : 0;
  if (!m_hWnd) return;
  ::SetScrollRange(m_hWnd, SB_VERT, 0, m_nScrollMax, FALSE);
  ::SetScrollPos(m_hWnd, SB_VERT, 0, TRUE);
  Invalidate();
}

// An Indexed colour has one component, the index itself. A channel of 0.5 gives 127.5 and is cut
// to 127. On failure the outputs stay untouched, so callers preset them to 0 and get black.
bool CKWE_PaletteGrid::EntryRGB(int index, float* r, float* g, float* b) const {
  if (!m_pSpace) return false;
  float value = static_cast<float>(index), fr = 0, fg = 0, fb = 0;
  if (!m_pSpace->GetRGB(&value, fr, fg, fb)) return false;
  *r = static_cast<float>(static_cast<int>(fr * 255));
  *g = static_cast<float>(static_cast<int>(fg * 255));
  *b = static_cast<float>(static_cast<int>(fb * 255));
  return true;
}

BOOL CKWE_PaletteGrid::OnEraseBkgnd(CDC* pDC) {
  CRect client;
  GetClientRect(&client);
  ::FillRect(pDC->m_hDC, &client, ::GetSysColorBrush(COLOR_WINDOW));
  return TRUE;
}

void CKWE_PaletteGrid::OnPaint() {
  PAINTSTRUCT ps;
  HDC dc = ::BeginPaint(m_hWnd, &ps);
  const int columns = Columns();
  const int hival = m_pSpace ? m_pSpace->GetMaxIndex() : -1;
  if (columns > 0 && m_pSpace) {
    // Only rows touching the update area are drawn: scrolled to row 3, an area from y 20 to 40
    // covers rows 3 + 1 = 4 to 3 + 2 = 5.
    const int first = m_nScroll + ps.rcPaint.top / kKWE_PaletteCell;
    const int last = m_nScroll + ps.rcPaint.bottom / kKWE_PaletteCell;
    for (int row = first; row <= last; ++row) {
      for (int column = 0; column < columns; ++column) {
        const int index = row * columns + column;
        // The highest index is itself a valid entry. The break leaves only this row; later rows
        // stop at their first column.
        if (index > hival) break;
        float r = 0, g = 0, b = 0;
        EntryRGB(index, &r, &g, &b);
        const int left = column * kKWE_PaletteCell, top = (row - m_nScroll) * kKWE_PaletteCell;
        // One pixel short on the right and bottom, so the window background shows as a grid line
        // between cells.
        RECT cell{left, top, left + kKWE_PaletteCell - 1, top + kKWE_PaletteCell - 1};
        HBRUSH brush = ::CreateSolidBrush(RGB(int(r), int(g), int(b)));
        ::FillRect(dc, &cell, brush);
        ::DeleteObject(brush);
      }
    }
  }
  ::EndPaint(m_hWnd, &ps);
}

void CKWE_PaletteGrid::OnVScroll(UINT nSBCode, UINT nPos, CScrollBar*) {
  int position = m_nScroll;
  const int page = VisibleRows() + 1;
  switch (nSBCode) {
    case SB_LINEUP: --position; break;
    case SB_LINEDOWN: ++position; break;
    case SB_PAGEUP: position -= page; break;
    case SB_PAGEDOWN: position += page; break;
    case SB_TOP: position = 0; break;
    case SB_BOTTOM: position = m_nScrollMax; break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: position = static_cast<int>(nPos); break;
    default: return;
  }
  position = position < 0 ? 0 : position > m_nScrollMax ? m_nScrollMax : position;
  if (position == m_nScroll) return;
  CRect client;
  GetClientRect(&client);
  // Negative when scrolling down: from row 5 to row 7 gives -2, which moves the picture up by 32
  // pixels. It has to be taken before m_nScroll changes.
  const int rows = m_nScroll - position;
  m_nScroll = position;
  ::SetScrollPos(m_hWnd, SB_VERT, position, TRUE);
  if (client.Height() % kKWE_PaletteCell)
    Invalidate();
  else
    ::ScrollWindowEx(m_hWnd, 0, rows * kKWE_PaletteCell, nullptr, nullptr, nullptr, nullptr,
                     SW_INVALIDATE | SW_ERASE);
}

void CKWE_PaletteGrid::PickAt(CPoint point) {
  const int hival = m_pSpace ? m_pSpace->GetMaxIndex() : -1;
  const int index = KWE_PaletteIndexAt(point.x, point.y, m_nScroll, Columns(), hival);
  // A negative index means no entry under the point, and the click is ignored.
  if (index < 0) return;
  float r = 0, g = 0, b = 0;
  EntryRGB(index, &r, &g, &b);
  if (auto* pane = dynamic_cast<CKWE_IndexedPane*>(GetParent())) pane->SetIndex(index, r, g, b);
}

void CKWE_PaletteGrid::OnLButtonUp(UINT, CPoint point) { PickAt(point); }

void CKWE_PaletteGrid::OnLButtonDblClk(UINT, CPoint point) { PickAt(point); }
