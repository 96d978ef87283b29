/*
 * Draws a scrolling grid of name and value rows and edits the values in place. A click selects a
 * row and opens the edit box or the drop-down list over its value cell; when that control loses
 * the focus, the data exchange commits the change through the owner's callback. A refused value
 * posts a message that reopens the editor, while an accepted one refreshes the layers and repaints
 * the row. Painting, hit tests and placement all take their geometry from the widths, row height
 * and scroll position that Metrics() copies out, so a change to one of these needs a repaint.
 */
#include "editor/shell/widgets/win/ckwe_propertygrid.h"

#include <algorithm>

#include "classlib/afx_globals.h"
#include "classlib/cdataexchange.h"
#include "editor/shell/widgets/widgets_resource.h"

IMPLEMENT_DYNAMIC(CKWE_PropertyGridBase, CWnd)
IMPLEMENT_DYNAMIC(CKWE_PropertyGrid, CKWE_PropertyGridBase)
IMPLEMENT_DYNAMIC(CKWE_PropertyPageHost, CKWE_PropertyGridBase)

namespace {
// Posted to reopen the editor of a row whose value the owner refused
// (WPARAM the row, LPARAM its kind).
const UINT kReopenEditor = WM_APP + 0x2A1;
}  // namespace

// The tooltip entry takes the whole range of ids; OnToolTipNeedText itself sorts out the controls
// it knows and turns the others away.
BEGIN_MESSAGE_MAP(CKWE_PropertyGrid, CKWE_PropertyGridBase)
ON_WM_CREATE()
ON_WM_ERASEBKGND()
ON_WM_PAINT()
ON_WM_SIZE()
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONUP()
ON_WM_MOUSEMOVE()
ON_WM_KEYDOWN()
ON_WM_VSCROLL()
ON_WM_TIMER()
ON_WM_SHOWWINDOW()
ON_WM_CAPTURECHANGED()
ON_BN_CLICKED(IDC_KWE_GRID_BUTTON_EDIT, OnEditButton)
ON_BN_CLICKED(IDC_KWE_GRID_BUTTON_REMOVE, OnRemoveButton)
ON_BN_CLICKED(IDC_KWE_GRID_BUTTON_HELP, OnHelpButton)
ON_NOTIFY_EX_RANGE(TTN_NEEDTEXTW, 0, 0xFFFF, OnToolTipNeedText)
ON_MESSAGE(kReopenEditor, OnReopenEditor)
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(CKWE_PropertyPageHost, CKWE_PropertyGridBase)
ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

namespace {

// The tooltip of a row follows the mouse after this pause.
const UINT_PTR kTipTimer = 8890;
const UINT kTipDelayMs = 500;
// The grid's own tooltip tool.
const UINT_PTR kGridTool = 1;
// Height of the drop-down list's box when it opens.
const int kListDropHeight = 1000;
// What the value column keeps, with its row buttons, while the grid narrows.
const int kLeastValueWidth = 100;
// Longest tooltip text the notification's own buffer takes.
const int kTipBufferChars = 80;
// The sort mark: seven strokes two pixels apart from 16 left of the name
// column's right edge.
const int kSortMarkInset = 16;
const int kSortMarkStrokes = 7;
// Both marks fill the same band: seven strokes run down from 4 to 4 + 2 * 6 = 16, or up from 16 to
// 4. A different stroke count has to move one of the two ends.
const int kSortMarkTop = 4;
const int kSortMarkBottom = 16;

// These three arrays run in step with m_buttons: index 0 is Edit, 1 Remove and 2 Help. OnRowButton
// and ShowPane use the same numbers, so the order must stay.
const UINT kButtonIds[3] = {IDC_KWE_GRID_BUTTON_EDIT, IDC_KWE_GRID_BUTTON_REMOVE,
                            IDC_KWE_GRID_BUTTON_HELP};
const UINT kButtonIcons[3] = {IDI_KWE_GRID_EDIT, IDI_KWE_GRID_REMOVE, IDI_KWE_GRID_HELP};
const uint32_t kButtonFlags[3] = {KWE_PROPERTY_BUTTON_EDIT, KWE_PROPERTY_BUTTON_REMOVE,
                                  KWE_PROPERTY_BUTTON_HELP};

CRect ToRect(const CQZ_RectI& r) { return CRect(r.left, r.top, r.right, r.bottom); }

void Line(HDC hdc, int x1, int y1, int x2, int y2) {
  ::MoveToEx(hdc, x1, y1, nullptr);
  ::LineTo(hdc, x2, y2);
}

void FillColor(HDC hdc, const CRect& rect, COLORREF color) {
  HBRUSH brush = ::CreateSolidBrush(color);
  ::FillRect(hdc, &rect, brush);
  ::DeleteObject(brush);
}

// Draws text clipped to a cell.
void CellText(HDC hdc, const CRect& cell, int x, int y, const CString& text) {
  // IntersectClipRect can only shrink the clip region, so the saved state is what lets the next
  // cell draw outside this one.
  int saved = ::SaveDC(hdc);
  ::IntersectClipRect(hdc, cell.left, cell.top, cell.right, cell.bottom);
  ::TextOutW(hdc, x, y, text, text.GetLength());
  ::RestoreDC(hdc, saved);
}

}  // namespace

CKWE_PropertyGridBase::CKWE_PropertyGridBase(int nLayerKind, int nFontHeight)
    : m_nLayerKind(nLayerKind), m_strFaceName(L"Arial"), m_nFontHeight(nFontHeight) {}

CKWE_PropertyGridBase::~CKWE_PropertyGridBase() = default;

BOOL CKWE_PropertyGridBase::Create(const RECT& rect, CWnd* pParentWnd, UINT nID) {
  m_nWindowId = nID;
  // The class gets no background brush because the windows fill their own background in
  // OnEraseBkgnd. WS_CLIPCHILDREN below keeps that painting off the editors, buttons and panes.
  const WCHAR* cls = AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursorW(nullptr, IDC_ARROW), nullptr, nullptr);
  return CWnd::CreateEx(0, cls, nullptr, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_TABSTOP, rect,
                        pParentWnd, nID);
}

BOOL CKWE_PropertyPageHost::OnEraseBkgnd(CDC* pDC) {
  CRect client;
  GetClientRect(&client);
  FillColor(*pDC, client, RGB(255, 255, 0));
  return TRUE;
}

CKWE_PropertyGrid::CKWE_PropertyGrid() : CKWE_PropertyGrid(0, 0, TRUE, 20, TRUE, 14, nullptr, nullptr) {}

// The asked name width is kept apart from the current one: FitColumns overwrites m_nNameWidth on
// each fit and has to start again from what the creator asked for.
CKWE_PropertyGrid::CKWE_PropertyGrid(int nNameWidth, int nValueWidth, BOOL bHeader, int nRowHeight,
                                     BOOL bGridLines, int nFontHeight,
                                     KWE_PropertyCallback pCallback, void* pUserData)
    : CKWE_PropertyGridBase(KWE_LAYER_GRID, nFontHeight),
      m_nNameWidth(nNameWidth),
      m_nValueWidth(nValueWidth),
      m_nAskedNameWidth(nNameWidth),
      m_nRowHeight(nRowHeight),
      m_bGridLines(bGridLines),
      m_bHeader(bHeader),
      m_crBackground(::GetSysColor(COLOR_BTNHIGHLIGHT)),
      m_crDisabledText(::GetSysColor(COLOR_GRAYTEXT)),
      m_crSelection(::GetSysColor(COLOR_ACTIVECAPTION)) {
  m_pCallback = pCallback;
  m_pUserData = pUserData;
}

CKWE_PropertyGrid::~CKWE_PropertyGrid() {
  // The window goes while the object is still a whole grid, so messages sent during the
  // destruction still reach this class's handlers and find its members alive.
  if (m_hWnd) DestroyWindow();
}

// The result is a copy. Code that changes a width or the scroll position must call this again
// before it asks for positions.
KWE_GridMetrics CKWE_PropertyGrid::Metrics() const {
  KWE_GridMetrics m;
  m.nameWidth = m_nNameWidth;
  m.valueWidth = m_nValueWidth;
  m.rowHeight = m_nRowHeight;
  m.header = m_bHeader != FALSE;
  m.scrollPos = m_nScrollPos;
  return m;
}

int CKWE_PropertyGrid::OnCreate(LPCREATESTRUCT lpcs) {
  if (Default() == -1) return -1;
  // The controls created below share this font. Windows keep only the font's handle, so m_font has
  // to live as long as they do.
  m_font.CreateFont(m_nFontHeight, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                    OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, FF_SWISS, m_strFaceName);
  // The controls start empty and hidden; PlaceEditor and PlaceCombo give them their size and show
  // them when a row is opened.
  CRect none(0, 0, 0, 0);
  m_edit.Create(ES_MULTILINE | ES_AUTOVSCROLL | WS_BORDER | WS_CHILD, none, this, IDC_KWE_GRID_EDIT);
  // The height of a drop-down combo box includes its opened list, while the closed box takes its
  // height from the font. An empty rectangle would leave the list no room.
  m_combo.Create(CBS_DROPDOWNLIST | WS_VSCROLL | WS_CHILD, CRect(0, 0, 0, kListDropHeight), this,
                 IDC_KWE_GRID_LIST);
  m_edit.SetFont(&m_font);
  m_combo.SetFont(&m_font);
  for (int i = 0; i < 3; ++i) {
    m_buttons[i].Create(L"", WS_CHILD | BS_PUSHBUTTON, none, this, kButtonIds[i]);
    m_buttons[i].SetIconRes(kButtonIcons[i]);
    m_buttons[i].SetFont(&m_font);
  }
  SetFont(&m_font, FALSE);
  EnableToolTips(TRUE);
  if (m_toolTip.Create(this)) {
    CRect client(0, 0, lpcs->cx, lpcs->cy);
    m_toolTip.AddTool(this, L"", &client, kGridTool);
    m_toolTip.Activate(TRUE);
  }
  return 0;
}

BOOL CKWE_PropertyGrid::PreTranslateMessage(MSG* pMsg) {
  // The tooltip control sees no mouse messages of its own, so they are relayed here, before the
  // base class can take a message and end its way.
  if (m_toolTip.m_hWnd) m_toolTip.RelayEvent(pMsg);
  return CKWE_PropertyGridBase::PreTranslateMessage(pMsg);
}

// Rows.

void CKWE_PropertyGrid::RowAdded(CKWE_PaneDlg* pane, BOOL bRepaint) {
  // Runs after m_rows has taken the new row, so the last index is the row's own. Each added row
  // also scrolls the grid back to the top.
  if (pane) {
    pane->m_pGrid = this;
    pane->m_nRow = m_rows.GetCount() - 1;
  }
  UpdateScrollBar(TRUE);
  FitColumns();
  if (bRepaint && m_hWnd) Invalidate();
}

// Measures the widest name and the "<<" button mark, then lets KWE_FitGridColumns share out the
// client width. Once the user has dragged a column border, the widths are the user's and this does
// nothing.
void CKWE_PropertyGrid::FitColumns() {
  if (!m_hWnd || m_bColumnsDragged) return;
  CRect client;
  GetClientRect(&client);
  HDC dc = ::GetDC(m_hWnd);
  // Text is measured in the font that is selected into the device context, so the grid's own font
  // has to be in place before the loop.
  HGDIOBJ old = ::SelectObject(dc, m_font.m_hObject);
  int widest = 0;
  for (int i = 0; i < m_rows.GetCount(); ++i) {
    const CString name = KWE_FromUtf8(m_rows.GetAt(i)->GetName().c_str());
    SIZE size{};
    ::GetTextExtentPoint32W(dc, name, name.GetLength(), &size);
    widest = std::max<int>(widest, size.cx);
  }
  SIZE mark{};
  ::GetTextExtentPoint32W(dc, L"<<", 2, &mark);
  ::SelectObject(dc, old);
  ::ReleaseDC(m_hWnd, dc);
  // The fourth argument is the room for the button mark, which PaintRows draws one margin and one
  // pixel right of the value column. With a mark 14 wide and a margin of 4, that is 14 + 8 + 1 =
  // 23 pixels.
  KWE_GridMetrics m = Metrics();
  KWE_FitGridColumns(m_nAskedNameWidth, widest + 2 * m_nMargin, client.Width(),
                     mark.cx + 2 * m_nMargin + 1, kLeastValueWidth, &m);
  m_nNameWidth = m.nameWidth;
  m_nValueWidth = m.valueWidth;
}

bool CKWE_PropertyGrid::AddEditItem(int kind, const char* name, const char* value, int state,
                                    const char* tip, uint32_t buttons,
                                    const KWE_PropertyLimits* limits, CKWE_PaneDlg* pane,
                                    BOOL bRepaint) {
  // A row that m_rows refuses leaves the pane, the scroll bar and the columns untouched.
  if (!m_rows.AddEditItem(kind, name, value, state, tip, buttons, limits, pane)) return false;
  RowAdded(pane, bRepaint);
  return true;
}

bool CKWE_PropertyGrid::AddListItem(int kind, const char* name, const char* options, int selected,
                                    int state, const char* tip, uint32_t buttons,
                                    CKWE_PaneDlg* pane, BOOL bRepaint) {
  if (!m_rows.AddListItem(kind, name, options, selected, state, tip, buttons, pane)) return false;
  RowAdded(pane, bRepaint);
  return true;
}

bool CKWE_PropertyGrid::SetEditItem(int kind, const char* name, const char* value, int state,
                                    const char* tip, uint32_t buttons,
                                    const KWE_PropertyLimits* limits, CKWE_PaneDlg* pane,
                                    BOOL bRepaint) {
  if (!m_rows.SetEditItem(kind, name, value, state, tip, buttons, limits, pane)) return false;
  // An update changes neither the column widths nor the scroll range; only the strip of the row
  // found by its name is repainted.
  if (bRepaint) RepaintRow(m_rows.Find(name));
  return true;
}

bool CKWE_PropertyGrid::SetListItem(int kind, const char* name, const char* options, int selected,
                                    int state, const char* tip, uint32_t buttons,
                                    CKWE_PaneDlg* pane, BOOL bRepaint) {
  if (!m_rows.SetListItem(kind, name, options, selected, state, tip, buttons, pane)) return false;
  if (bRepaint) RepaintRow(m_rows.Find(name));
  return true;
}

void CKWE_PropertyGrid::RemoveAllItems(BOOL bRepaint) {
  m_rows.RemoveAll();
  if (bRepaint && m_hWnd) Invalidate();
}

void CKWE_PropertyGrid::RepaintRow(int nRow) {
  if (!m_hWnd || nRow < 0) return;
  CRect client;
  GetClientRect(&client);
  int top = KWE_GridRowTop(Metrics(), nRow);
  // The extra pixel takes in the grid line under the row: a row at 40 with a height of 20 repaints
  // 40 to 60, and the line lies at 60.
  CRect row(client.left, top, client.right, top + m_nRowHeight + 1);
  InvalidateRect(&row);
}

// Each output pointer may be null. On a miss the result is false and the outputs keep what they
// held.
bool CKWE_PropertyGrid::HitTest(int x, int y, BOOL* pbHeader, int* pnRow, int* pnColumn) const {
  KWE_GridHit hit;
  if (!KWE_GridHitTest(Metrics(), m_rows.GetCount(), x, y, &hit)) return false;
  if (pbHeader) *pbHeader = hit.inHeader;
  if (pnRow) *pnRow = hit.row;
  if (pnColumn) *pnColumn = hit.column;
  return true;
}

// Scrolling.

void CKWE_PropertyGrid::UpdateScrollBar(BOOL bResetPosition) {
  if (!m_hWnd) return;
  CRect client;
  GetClientRect(&client);
  KWE_GridScrollRange range = KWE_GridScrollBar(Metrics(), client.Height(), m_rows.GetCount());
  // Showing or hiding the bar changes the client area, and the resulting WM_SIZE comes back here
  // through OnSize. The position is therefore settled before either ShowScrollBar call.
  if (bResetPosition) m_nScrollPos = 0;
  if (!range.shown) {
    m_nScrollPos = 0;
    ShowScrollBar(SB_VERT, FALSE);
    return;
  }
  // A taller window or a shorter list can leave the old position beyond the new end, so it is
  // clamped before the bar receives it.
  m_nScrollPos = KWE_GridClampScroll(range, m_nScrollPos);
  SCROLLINFO info = {};
  info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
  info.nMin = 0;
  info.nMax = range.maximum;
  info.nPage = static_cast<UINT>(range.page);
  info.nPos = m_nScrollPos;
  SetScrollInfo(SB_VERT, &info);
  ShowScrollBar(SB_VERT, TRUE);
}

void CKWE_PropertyGrid::OnSize(UINT, int, int) {
  // The scroll bar comes first because it changes the client width that the columns and the shown
  // pane are then fitted to.
  UpdateScrollBar(FALSE);
  FitColumns();
  RefitShownPane();
}

void CKWE_PropertyGrid::OnVScroll(UINT nSBCode, UINT nPos, CScrollBar*) {
  CRect client;
  GetClientRect(&client);
  KWE_GridMetrics m = Metrics();
  KWE_GridScrollRange range = KWE_GridScrollBar(m, client.Height(), m_rows.GetCount());
  int pos = m_nScrollPos;
  bool line = false;
  switch (nSBCode) {
    case SB_LINEUP:
      pos -= m_nRowHeight;
      line = true;
      break;
    case SB_LINEDOWN:
      pos += m_nRowHeight;
      line = true;
      break;
    case SB_PAGEUP:
      pos -= KWE_GridPageStep(m, client.Height());
      break;
    case SB_PAGEDOWN:
      pos += KWE_GridPageStep(m, client.Height());
      break;
    case SB_THUMBPOSITION:
      pos = static_cast<int>(nPos);
      break;
    default:
      return;  // the thumb scrolls when it is released
  }
  pos = KWE_GridClampScroll(range, pos);
  if (pos == m_nScrollPos) return;
  // ScrollWindow moves the picture by the opposite of the position's change: from 40 to 60 the
  // delta is -20 and the rows move up by 20.
  int delta = m_nScrollPos - pos;
  m_nScrollPos = pos;
  SetScrollPos(SB_VERT, pos);
  ScrollWindow(0, delta);
  // Page and thumb moves repaint everything, and so does a line step that arrives at the top.
  // Other line steps repaint only the uncovered strip, which ScrollWindow invalidates, and the
  // header band below.
  if (!line || (delta > 0 && pos == 0)) {
    Invalidate();
  } else if (m_bHeader) {
    // The header stays in place, yet ScrollWindow moves its picture with the rows. After a step up
    // its copy lies in the second band, so two row heights are repainted; after a step down it has
    // left at the top, and one is enough.
    CRect band(client.left, client.top, client.right, client.top + m_nRowHeight * (delta > 0 ? 2 : 1));
    InvalidateRect(&band);
  }
}

// Painting.

BOOL CKWE_PropertyGrid::OnEraseBkgnd(CDC* pDC) {
  CRect client;
  GetClientRect(&client);
  CRect rest = client;
  // The header band gets its own colour here already, so it does not flash in the row background
  // before PaintHeader draws over it.
  if (m_bHeader) {
    CRect band(client.left, client.top, client.right, client.top + m_nRowHeight);
    ::FillRect(*pDC, &band, ::GetSysColorBrush(COLOR_BTNFACE));
    rest.top = band.bottom;
  }
  FillColor(*pDC, rest, m_crBackground);
  return TRUE;
}

void CKWE_PropertyGrid::PaintRows(CDC* pDC, const CRect& client) {
  HDC hdc = *pDC;
  ::SetBkMode(hdc, TRANSPARENT);
  KWE_GridMetrics m = Metrics();
  const int valueLeft = m_nNameWidth;
  const int valueRight = m_nNameWidth + m_nValueWidth;
  for (int i = 0; i < m_rows.GetCount(); ++i) {
    int top = client.top + KWE_GridRowTop(m, i);
    // Row tops only grow with the index, so the first row below the window ends the loop; rows
    // scrolled out above are skipped one by one.
    if (top > client.bottom) break;
    if (top + m_nRowHeight < client.top) continue;
    CKWE_PropertyItem* item = m_rows.GetAt(i);
    CRect nameCell(client.left, top, valueLeft, top + m_nRowHeight);
    CRect valueCell(valueLeft, top, valueRight, top + m_nRowHeight);
    COLORREF text = ::GetSysColor(COLOR_WINDOWTEXT);
    // The selection wins over the disabled look: a disabled row that is selected shows its text in
    // the background colour on the selection colour.
    if (i == m_nSelectedItem) {
      FillColor(hdc, CRect(nameCell.left, top, valueCell.right, top + m_nRowHeight), m_crSelection);
      text = m_crBackground;
    } else if (item->m_nState == KWE_PROPERTY_DISABLED) {
      text = m_crDisabledText;
    }
    ::SetTextColor(hdc, text);
    CQZ_String8 value;
    m_rows.GetItemValueAt(i, &value);
    CellText(hdc, nameCell, m_nMargin, top + 2, KWE_FromUtf8(item->GetName().c_str()));
    CellText(hdc, valueCell, valueLeft + m_nMargin, top + 2, KWE_FromUtf8(value.c_str()));
    // The mark tells that the row has buttons. The real ones appear only with the row's editor,
    // which a disabled row does not open, so it gets no mark.
    if (item->m_dwButtons && item->m_nState != KWE_PROPERTY_DISABLED) {
      ::TextOutW(hdc, valueRight + m_nMargin + 1, top + 2, L"<<", 2);
    }
  }
}

void CKWE_PropertyGrid::PaintGridLines(CDC* pDC, const CRect& client) {
  // A row height of zero or less would keep the line loop below from ever reaching the bottom.
  if (!m_bGridLines || m_nRowHeight <= 0) return;
  HDC hdc = *pDC;
  HPEN pen = ::CreatePen(PS_DOT, 1, ::GetSysColor(COLOR_BTNFACE));
  HGDIOBJ old = ::SelectObject(hdc, pen);
  KWE_GridMetrics m = Metrics();
  // The lines start from row 0, which lies above the window once the grid is scrolled, so they
  // move with the rows. With row 0 at -10 and rows of 20, they fall at 10, 30 and 50.
  int firstTop = client.top + KWE_GridRowTop(m, 0);
  Line(hdc, m_nNameWidth, firstTop, m_nNameWidth, client.bottom);
  Line(hdc, m_nNameWidth + m_nValueWidth, firstTop, m_nNameWidth + m_nValueWidth, client.bottom);
  for (int y = firstTop + m_nRowHeight; y < client.bottom; y += m_nRowHeight) {
    Line(hdc, client.left, y, client.right, y);
  }
  ::SelectObject(hdc, old);
  ::DeleteObject(pen);
}

void CKWE_PropertyGrid::PaintHeader(CDC* pDC, const CRect& client) {
  if (!m_bHeader) return;
  HDC hdc = *pDC;
  const int R = m_nRowHeight;
  CRect band(client.left, client.top, client.right, client.top + R);
  ::FillRect(hdc, &band, ::GetSysColorBrush(COLOR_BTNFACE));
  // Four borders bound three cells: the name, the value and the untitled column where the row
  // buttons stand.
  const int borders[4] = {client.left, m_nNameWidth, m_nNameWidth + m_nValueWidth, client.right};
  HPEN light = ::CreatePen(PS_SOLID, 1, ::GetSysColor(COLOR_BTNHIGHLIGHT));
  HPEN shadow = ::CreatePen(PS_SOLID, 1, ::GetSysColor(COLOR_BTNSHADOW));
  HPEN dark = ::CreatePen(PS_SOLID, 1, ::GetSysColor(COLOR_3DDKSHADOW));
  HGDIOBJ old = ::SelectObject(hdc, light);
  for (int c = 0; c < 3; ++c) {
    CRect cell(borders[c], band.top, borders[c + 1], band.bottom);
    ::SelectObject(hdc, light);
    Line(hdc, cell.left + 1, cell.bottom - 2, cell.left + 1, cell.top + 1);
    Line(hdc, cell.left + 1, cell.top + 1, cell.right - 1, cell.top + 1);
    ::SelectObject(hdc, shadow);
    Line(hdc, cell.left + 1, cell.bottom - 2, cell.right - 2, cell.bottom - 2);
    // LineTo leaves out its end point. The bottom line above stops at right - 3, and this one runs
    // from the top down to bottom - 2, which fills the corner between them.
    Line(hdc, cell.right - 2, cell.top + 1, cell.right - 2, cell.bottom - 1);
  }
  ::SelectObject(hdc, dark);
  Line(hdc, band.left, band.bottom - 1, band.right, band.bottom - 1);
  Line(hdc, borders[1], band.top, borders[1], band.bottom);
  Line(hdc, borders[2], band.top, borders[2], band.bottom);
  ::SetBkMode(hdc, TRANSPARENT);
  ::SetTextColor(hdc, ::GetSysColor(COLOR_BTNTEXT));
  CellText(hdc, CRect(borders[0], band.top, borders[1], band.bottom), borders[0] + m_nMargin,
           band.top + m_nMargin, L"Name");
  CellText(hdc, CRect(borders[1], band.top, borders[2], band.bottom), borders[1] + m_nMargin,
           band.top + m_nMargin, L"Value");
  if (m_nSortDirection != KWE_SORT_NONE) {
    ::SelectObject(hdc, shadow);
    const int x = m_nNameWidth - kSortMarkInset;
    for (int s = 0; s < kSortMarkStrokes; ++s) {
      int length = 13 - 2 * s;  // 13 down to 1
      // The strokes share their left end and shorten from 13 to 1. Ascending starts with the
      // longest at 16 and climbs to 4, so the mark narrows upwards; descending starts at 4 and
      // narrows downwards.
      int y = m_nSortDirection == KWE_SORT_ASCENDING ? kSortMarkBottom - 2 * s : kSortMarkTop + 2 * s;
      Line(hdc, x, band.top + y, x + length, band.top + y);
    }
  }
  ::SelectObject(hdc, old);
  ::DeleteObject(light);
  ::DeleteObject(shadow);
  ::DeleteObject(dark);
}

void CKWE_PropertyGrid::OnPaint() {
  // CPaintDC also validates the update region; without it Windows would send WM_PAINT again and
  // again.
  CPaintDC dc(this);
  CRect client;
  GetClientRect(&client);
  HGDIOBJ old = ::SelectObject(dc, m_font.m_hObject);
  // The order matters: rows that are scrolled partly under the header are drawn first, and the
  // header then covers them.
  PaintRows(&dc, client);
  PaintGridLines(&dc, client);
  PaintHeader(&dc, client);
  ::SelectObject(dc, old);
  // An open editor stays on its row.
  CKWE_PropertyItem* item = m_rows.GetAt(m_nSelectedItem);
  if (!item) return;
  if (m_edit.IsWindowVisible() && m_edit.m_nRow == m_nSelectedItem) {
    // Scrolling, new column widths or added text lines can change where the editor belongs, so
    // each paint puts it and its buttons back on the row.
    PlaceEditor(m_nSelectedItem);
    m_edit.SetReadOnly(item->m_nState == KWE_PROPERTY_READONLY);
  } else if (m_combo.IsWindowVisible() && m_combo.m_nRow == m_nSelectedItem) {
    PlaceCombo(m_nSelectedItem);
    auto* list = static_cast<CKWE_PropertyListItem*>(item);
    if (item->m_nKind == KWE_PROPERTY_CHOICE) {
      // The open list is refilled only when its entries differ from the row's options, because a
      // refill also drops the current selection. The entries are joined as the row's own text is,
      // so A and B compare as "A]%%[B".
      CString entries;
      for (int i = 0; i < m_combo.GetCount(); ++i) {
        CString entry;
        m_combo.GetLBText(i, entry);
        entries += (i ? L"]%%[" : L"") + entry;
      }
      if (KWE_ToUtf8(entries) != list->GetValueText()) FillCombo(list);
    }
    m_combo.EnableWindow(item->m_nState != KWE_PROPERTY_DISABLED);
  }
}

// Editors.

void CKWE_PropertyGrid::ShowEditControls(uint32_t buttons) {
  // Slot 0 holds the editor and the following slots the wanted buttons in index order: Edit and
  // Help give the edit box, m_buttons[0] and m_buttons[2]. Placement, hiding and the focus test
  // all go by this list, so it must be built before PlaceEditor or PlaceCombo runs.
  m_shownControls.assign(1, &m_edit);
  for (int i = 0; i < 3; ++i) {
    if (buttons & kButtonFlags[i]) {
      m_shownControls.push_back(&m_buttons[i]);
    } else {
      m_buttons[i].ShowWindow(SW_HIDE);
    }
  }
}

void CKWE_PropertyGrid::ShowComboControls(uint32_t buttons) {
  ShowEditControls(buttons);
  m_shownControls[0] = &m_combo;
}

void CKWE_PropertyGrid::HideShownControls() {
  for (CWnd* control : m_shownControls) {
    if (control->m_hWnd && control->IsWindowVisible()) control->ShowWindow(SW_HIDE);
  }
}

void CKWE_PropertyGrid::OnEditorFocusLost(CWnd* pControl, HWND hNewFocus) {
  if (IsShownControl(hNewFocus)) return;  // between the editor and its buttons
  // The editor and its buttons are hidden before the exchange, so the owner's callback runs with
  // the edit already closed.
  pControl->ShowWindow(SW_HIDE);
  HideShownControls();
  UpdateData(TRUE);
}

BOOL CKWE_PropertyGrid::IsShownControl(HWND hWnd) const {
  // Without this test, a control that has no window yet would match a focus that goes to no window
  // at all.
  if (!hWnd) return FALSE;
  for (CWnd* control : m_shownControls) {
    if (control->m_hWnd == hWnd || ::IsChild(control->m_hWnd, hWnd)) return TRUE;
  }
  return FALSE;
}

void CKWE_PropertyGrid::PlaceEditor(int nRow) {
  // The editor grows with its text, and an empty text still takes one line.
  int lines = std::max(m_edit.GetLineCount(), 1);
  KWE_EditorPlacement place = KWE_GridPlaceEditor(Metrics(), nRow,
                                                  static_cast<int>(m_shownControls.size()) - 1,
                                                  lines, false);
  m_edit.SetWindowPos(nullptr, place.editor.left, place.editor.top,
                      place.editor.right - place.editor.left, place.editor.bottom - place.editor.top,
                      SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
  for (int i = 0; i < place.buttonCount; ++i) {
    CRect r = ToRect(place.buttons[i]);
    // Slot 0 is the editor, so button place i belongs to slot i + 1; the button count handed to
    // KWE_GridPlaceEditor leaves out that slot as well.
    m_shownControls[static_cast<size_t>(i) + 1]->SetWindowPos(
        nullptr, r.left, r.top, r.Width(), r.Height(), SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
  }
}

void CKWE_PropertyGrid::PlaceCombo(int nRow) {
  KWE_EditorPlacement place = KWE_GridPlaceEditor(Metrics(), nRow,
                                                  static_cast<int>(m_shownControls.size()) - 1, 1, true);
  m_combo.SetWindowPos(nullptr, place.editor.left, place.editor.top,
                       place.editor.right - place.editor.left, kListDropHeight,
                       SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
  for (int i = 0; i < place.buttonCount; ++i) {
    CRect r = ToRect(place.buttons[i]);
    m_shownControls[static_cast<size_t>(i) + 1]->SetWindowPos(
        nullptr, r.left, r.top, r.Width(), r.Height(), SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
  }
}

void CKWE_PropertyGrid::FillCombo(const CKWE_PropertyListItem* item) {
  // The combo has no sorting style, so AddString keeps the options in order and a combo index is
  // also an option index, as CommitCombo expects. ResetContent clears the selection, which the
  // caller has to set again.
  m_combo.ResetContent();
  for (const CQZ_String8& option : item->GetOptions())
    m_combo.AddString(KWE_FromUtf8(option.c_str()));
}

void CKWE_PropertyGrid::TakeEditText() {
  // With the flag cleared, the next exchange of modified text only reads it, sets the flag and
  // returns; the exchange after that commits. Typing is thus taken without a commit until the edit
  // ends.
  m_bEditTextTaken = FALSE;
  UpdateData(TRUE);
}

void CKWE_PropertyGrid::OpenEditor(int nRow) {
  CKWE_PropertyItem* item = m_rows.GetAt(nRow);
  if (!item) return;
  if (item->m_nKind == KWE_PROPERTY_TEXT) {
    // The row number is set first because the exchange that TakeEditText starts finds the edited
    // row through it.
    m_edit.Begin(nRow, 1);
    ShowEditControls(item->m_dwButtons);
    m_edit.SetWindowText(KWE_FromUtf8(item->GetValueText().c_str()));
    // The modify flag is what DoDataExchange takes for typing by the user, so text filled in by
    // the grid must not leave it set.
    m_edit.SetModify(FALSE);
    PlaceEditor(nRow);
    TakeEditText();
    m_edit.SetFocus();
    int end = m_edit.GetWindowTextLength();
    m_edit.SetSel(end, end);
    return;
  }
  // Any row that is not a text row is treated as a list row from here on.
  auto* list = static_cast<CKWE_PropertyListItem*>(item);
  m_combo.Begin(nRow, 1);
  m_combo.m_bChanged = FALSE;
  FillCombo(list);
  ShowComboControls(item->m_dwButtons);
  PlaceCombo(nRow);
  // SetCurSel sends no selection notification, so m_bChanged stays FALSE until the user picks an
  // entry.
  m_combo.SetCurSel(list->m_nSelected);
  m_combo.SetFocus();
}

void CKWE_PropertyGrid::DoDataExchange(CDataExchange*) {
  // The text is read before anything else, as CommitEdit works on m_strEditText and not on the
  // control.
  if (m_edit.m_hWnd) m_edit.GetWindowText(m_strEditText);
  CKWE_PropertyItem* selected = m_rows.GetAt(m_nSelectedItem);
  CKWE_PropertyItem* edited = m_rows.GetAt(m_edit.m_nRow);
  if (edited && edited->m_nKind == KWE_PROPERTY_TEXT && m_edit.m_hWnd && m_edit.GetModify()) {
    if (!m_bEditTextTaken && selected && selected->m_nKind == KWE_PROPERTY_TEXT) {
      m_bEditTextTaken = TRUE;  // the exchange of a change notification
      return;
    }
    CommitEdit();
  }
  if (m_combo.m_bChanged && selected && selected->m_nKind == KWE_PROPERTY_CHOICE) CommitCombo();
}

// DoDataExchange has already checked that the edited row exists and is a text row; the cast relies
// on it.
void CKWE_PropertyGrid::CommitEdit() {
  auto* item = static_cast<CKWE_PropertyEditItem*>(m_rows.GetAt(m_edit.m_nRow));
  // The flag is cleared before the callback runs, since an exchange started from inside it would
  // otherwise commit the same text again.
  m_edit.SetModify(FALSE);
  CQZ_String8 text = KWE_ToUtf8(m_strEditText);
  // Text typed back to what the row shows is no edit: the owner hears
  // nothing and records no step.
  if (text == item->GetValueText()) return;
  // The name is copied because the callback and the refresh may rebuild the rows. After them the
  // old item pointer must not be used, so the row is looked up again by this copy.
  CQZ_String8 name = item->GetName();
  int32_t store = 0;
  if (m_pCallback) {
    KWE_PropertyChange change;
    change.grid = this;
    change.name = name.c_str();
    change.kind = KWE_PROPERTY_TEXT;
    change.value = text.c_str();
    change.option = -1;
    change.action = KWE_PROPERTY_ACTION_COMMIT;
    change.pane = item->m_pPane;
    if (!m_pCallback(&change, m_pUserData, &store)) {
      // Refused: the editor opens again on the row with its stored value,
      // once the focus change that ended the edit is over.
      PostMessage(kReopenEditor, static_cast<WPARAM>(m_edit.m_nRow), KWE_PROPERTY_TEXT);
      return;
    }
  }
  RefreshLayers();
  item = static_cast<CKWE_PropertyEditItem*>(m_rows.GetAt(m_rows.Find(name.c_str())));
  // The callback sets store when the grid itself is to write the text into the row. Otherwise, and
  // also without a callback, the row keeps whatever value it has after the refresh.
  if (store && item && item->m_nKind == KWE_PROPERTY_TEXT) {
    item->SetEdit(name.c_str(), text.c_str(), item->m_nState, nullptr, item->m_dwButtons, nullptr,
                  item->m_pPane);
  }
  RepaintRow(m_rows.Find(name.c_str()));
}

void CKWE_PropertyGrid::CommitCombo() {
  auto* item = static_cast<CKWE_PropertyListItem*>(m_rows.GetAt(m_nSelectedItem));
  int chosen = m_combo.GetCurSel();
  m_combo.m_bChanged = FALSE;
  if (chosen == item->m_nSelected) return;
  CQZ_String8 name = item->GetName();
  CQZ_String8 option;
  item->GetOption(chosen, &option);
  int32_t store = 0;
  // A row that is not editable never reaches the callback. Its store stays 0, so the pick is
  // dropped and the row repaints with its old choice.
  if (m_pCallback && item->m_nState == KWE_PROPERTY_EDITABLE) {
    KWE_PropertyChange change;
    change.grid = this;
    change.name = name.c_str();
    change.kind = KWE_PROPERTY_CHOICE;
    change.value = option.c_str();
    change.option = chosen;
    change.action = KWE_PROPERTY_ACTION_COMMIT;
    change.pane = item->m_pPane;
    if (!m_pCallback(&change, m_pUserData, &store)) {
      PostMessage(kReopenEditor, static_cast<WPARAM>(m_nSelectedItem), KWE_PROPERTY_CHOICE);
      return;
    }
  }
  RefreshLayers();
  item = m_rows.FindListItem(name.c_str());
  if (store && item) {
    // The options are copied out first, because SetList rewrites the very row they come from.
    CQZ_String8 options = item->GetValueText();
    item->SetList(name.c_str(), options.c_str(), chosen, item->m_nState, nullptr, item->m_dwButtons,
                  item->m_pPane);
  }
  RepaintRow(m_rows.Find(name.c_str()));
}

LRESULT CKWE_PropertyGrid::OnReopenEditor(WPARAM wParam, LPARAM lParam) {
  int row = static_cast<int>(wParam);
  CKWE_PropertyItem* item = m_rows.GetAt(row);
  // The message was posted, so the rows or the selection may have changed by now; it counts only
  // if the same row is still selected and of the same kind.
  if (!item || item->m_nKind != static_cast<int>(lParam) || row != m_nSelectedItem) return 0;
  OpenEditor(row);
  // OpenEditor leaves the caret at the end; after a refusal the whole text is selected instead, so
  // the next key replaces it.
  if (item->m_nKind == KWE_PROPERTY_TEXT) m_edit.SetSel(0, -1);
  return 0;
}

void CKWE_PropertyGrid::RefreshLayers() {
  if (m_pRefresher) m_pRefresher->RefreshProperties();
}

// Mouse and keyboard.

void CKWE_PropertyGrid::SelectRow(int nRow) {
  if (nRow == m_nSelectedItem) return;
  m_nSelectedItem = nRow;
  Invalidate();
}

void CKWE_PropertyGrid::SortByName() {
  // The first click on the header sorts ascending, and each further click turns the direction
  // round.
  int direction = m_nSortDirection == KWE_SORT_ASCENDING ? KWE_SORT_DESCENDING : KWE_SORT_ASCENDING;
  // The selection follows its row, so a pane writes back into the row it belongs to.
  m_nSelectedItem = m_rows.SortByName(direction, m_nSelectedItem);
  for (int i = 0; i < m_rows.GetCount(); ++i) {
    CKWE_PropertyItem* item = m_rows.GetAt(i);
    if (item->m_pPane) item->m_pPane->m_nRow = i;
  }
  m_nSortDirection = direction;
  Invalidate();
}

void CKWE_PropertyGrid::HidePane() {
  // The pane's window is only hidden, so ShowPane can bring it back without creating it again.
  if (m_pShownPane && m_pShownPane->m_hWnd) m_pShownPane->ShowWindow(SW_HIDE);
  m_pShownPane = nullptr;
}

void CKWE_PropertyGrid::OnLButtonDown(UINT, CPoint point) {
  // Taking the focus ends an open edit before this call returns: its controls are hidden and its
  // value is committed. OpenRowAt can then open the clicked row with the same click.
  SetFocus();
  int border = KWE_GridBorderAt(Metrics(), point.x);
  if (border >= 0) {
    m_bColumnDrag = TRUE;
    m_nDragColumn = border;
    // -1 means that no drag line is on the screen yet, so nothing has to be undone at the first
    // move.
    m_nDragLineX = -1;
    SetCapture();
    ::SetCursor(::LoadCursorW(nullptr, IDC_SIZEWE));
    return;
  }
  OpenRowAt(point);
}

void CKWE_PropertyGrid::OpenRowAt(CPoint point) {
  if (m_edit.IsWindowVisible() || m_combo.IsWindowVisible()) return;
  KWE_GridHit hit;
  if (!KWE_GridHitTest(Metrics(), m_rows.GetCount(), point.x, point.y, &hit)) return;
  if (hit.inHeader) {
    if (hit.column == 0) SortByName();
    return;
  }
  SelectRow(hit.row);
  CKWE_PropertyItem* item = m_rows.GetAt(hit.row);
  // A disabled row can be selected, but it opens no editor and leaves a shown pane as it is.
  if (!item || item->m_nState == KWE_PROPERTY_DISABLED) return;
  if (m_pShownPane && m_pShownPane->m_hWnd && m_pShownPane->IsWindowVisible()) HidePane();
  OpenEditor(hit.row);
}

// Inverting the same column twice restores it, so each line drawn needs a second call with the
// same x; m_nDragLineX remembers it.
void CKWE_PropertyGrid::InvertColumnLine(int x) {
  CRect client;
  GetClientRect(&client);
  HDC hdc = ::GetDC(m_hWnd);
  ::PatBlt(hdc, x, client.top, 1, client.Height(), DSTINVERT);
  ::ReleaseDC(m_hWnd, hdc);
}

void CKWE_PropertyGrid::OnMouseMove(UINT, CPoint point) {
  if (m_bColumnDrag) {
    // Moving from 100 to 110 first inverts 100 back and then draws the line at 110.
    if (m_nDragLineX >= 0) InvertColumnLine(m_nDragLineX);
    InvertColumnLine(point.x);
    m_nDragLineX = point.x;
    ::SetCursor(::LoadCursorW(nullptr, IDC_SIZEWE));
    return;
  }
  bool onBorder = KWE_GridBorderAt(Metrics(), point.x) >= 0;
  ::SetCursor(::LoadCursorW(nullptr, onBorder ? IDC_SIZEWE : IDC_ARROW));
  KWE_GridHit hit;
  // Over the header or beside the rows the text stays empty, so the tip of the last row does not
  // linger there.
  m_strToolTip.Empty();
  if (KWE_GridHitTest(Metrics(), m_rows.GetCount(), point.x, point.y, &hit) && !hit.inHeader) {
    if (CKWE_PropertyItem* item = m_rows.GetAt(hit.row)) m_strToolTip = KWE_FromUtf8(item->GetTip().c_str());
  }
  // Setting a timer with the same id restarts its wait, so the tip text changes only when the
  // mouse has rested.
  SetTimer(kTipTimer, kTipDelayMs);
}

void CKWE_PropertyGrid::OnTimer(UINT_PTR nIDEvent) {
  if (nIDEvent != kTipTimer) {
    Default();
    return;
  }
  if (m_toolTip.m_hWnd) m_toolTip.UpdateTipText(m_strToolTip, this, kGridTool);
}

void CKWE_PropertyGrid::OnLButtonUp(UINT, CPoint point) {
  if (!m_bColumnDrag) {
    Default();
    return;
  }
  if (m_nDragLineX >= 0) InvertColumnLine(m_nDragLineX);
  m_nDragLineX = -1;
  // From now on FitColumns leaves the widths alone, also when the window is resized or rows are
  // added.
  m_bColumnsDragged = TRUE;
  if (m_nDragColumn == 0) {
    m_nNameWidth = KWE_GridNameWidthAfterDrag(point.x);
  } else {
    m_nValueWidth = KWE_GridValueWidthAfterDrag(point.x, m_nNameWidth);
  }
  // The drag flag goes before ReleaseCapture, which sends WM_CAPTURECHANGED at once;
  // OnCaptureChanged would otherwise take the finished drag for a lost one.
  m_bColumnDrag = FALSE;
  m_nDragColumn = -1;
  ::ReleaseCapture();
  ::SetCursor(::LoadCursorW(nullptr, IDC_SIZEWE));
  Invalidate();
}

void CKWE_PropertyGrid::OnCaptureChanged(CWnd* pWnd) {
  // A column drag that loses the mouse ends without changing the widths.
  if (m_bColumnDrag && SafeHwnd(pWnd) != m_hWnd) {
    if (m_nDragLineX >= 0) InvertColumnLine(m_nDragLineX);
    m_nDragLineX = -1;
    m_bColumnDrag = FALSE;
    m_nDragColumn = -1;
  }
  Default();
}

void CKWE_PropertyGrid::OnKeyDown(UINT nChar, UINT, UINT) {
  const int count = m_rows.GetCount();
  int row = m_nSelectedItem;
  // Page Up and Page Down jump to the ends like Home and End: with five rows, Page Down selects
  // row 4. The keys move only the selection and open no editor; an empty grid keeps its selection
  // as it is.
  if (count > 0) {
    switch (nChar) {
      case VK_PRIOR:
      case VK_HOME:
        row = 0;
        break;
      case VK_NEXT:
      case VK_END:
        row = count - 1;
        break;
      case VK_UP:
        if (row > 0) --row;
        break;
      case VK_DOWN:
        if (row < count - 1) ++row;
        break;
      default:
        break;
    }
  }
  SelectRow(row);
  Default();
}

void CKWE_PropertyGrid::OnShowWindow(BOOL bShow, UINT) {
  Default();
  if (bShow) {
    // Only a grid that comes on screen takes the focus: one shown inside
    // the still hidden property window (a document opening) would take
    // the keys from the page.
    if (::IsWindowVisible(::GetParent(m_hWnd))) SetFocus();
    return;
  }
  // A hidden grid closes its editors and its pane, so it does not come back with an old one still
  // open.
  m_edit.ShowWindow(SW_HIDE);
  m_combo.ShowWindow(SW_HIDE);
  HidePane();
}

// Row buttons.

void CKWE_PropertyGrid::ShowPane(CKWE_PaneDlg* pane) {
  m_edit.ShowWindow(SW_HIDE);
  m_pShownPane = pane;
  // A pane gets its window the first time it is shown; later it is only moved into this grid if it
  // has another parent.
  if (!pane->m_hWnd) {
    if (!pane->Create(pane->m_nTemplateId, this)) {
      m_pShownPane = nullptr;
      return;
    }
    pane->ModifyStyle(0, WS_BORDER, SWP_FRAMECHANGED);
  } else if (::GetParent(pane->m_hWnd) != m_hWnd) {
    pane->SetParent(this);
  }
  // The pane goes below the Edit button, which has its place because it was just clicked. The
  // window rectangle is in screen coordinates and must be converted for a child window.
  CRect button;
  m_buttons[0].GetWindowRect(&button);
  ScreenToClient(&button);
  PlacePane(pane, button.bottom, SWP_SHOWWINDOW);
}

void CKWE_PropertyGrid::PlacePane(CKWE_PaneDlg* pane, int editButtonBottom, UINT flags) {
  CRect client;
  GetClientRect(&client);
  CQZ_RectI r = KWE_GridPaneRect(client.left, client.Width(), editButtonBottom, pane->m_nFixedWidth,
                                 pane->m_nFixedHeight, pane->m_nWidthPercent, pane->m_nHeightPercent);
  pane->SetWindowPos(nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top, SWP_NOZORDER | flags);
}

// A shown pane keeps its place under its row and fits the new width.
void CKWE_PropertyGrid::RefitShownPane() {
  if (!m_pShownPane || !m_pShownPane->m_hWnd || !m_pShownPane->IsWindowVisible()) return;
  CRect placed;
  m_pShownPane->GetWindowRect(&placed);
  ScreenToClient(&placed);
  // The pane's top less one pixel stands in for the button's bottom edge, so a pane at 61 passes
  // 60 and stays there while its size follows the client area.
  PlacePane(m_pShownPane, placed.top - 1, SWP_NOACTIVATE);
}

void CKWE_PropertyGrid::OnRowButton(int nIndex) {
  CKWE_PropertyItem* item = m_rows.GetAt(m_nSelectedItem);
  if (!item) return;
  // A row with a pane handles Edit here, and the owner's callback is not asked.
  if (nIndex == 0 && item->m_pPane) {
    ShowPane(item->m_pPane);
    return;
  }
  if (!m_pCallback) return;
  CQZ_String8 name = item->GetName();
  CQZ_String8 value;
  KWE_PropertyChange change;
  change.grid = this;
  change.name = name.c_str();
  change.kind = item->m_nKind;
  change.option = -1;
  if (nIndex == 2) {
    // Help reports the row's stored value, not what is being chosen in an open list.
    m_rows.GetItemValueAt(m_nSelectedItem, &value);
    change.action = KWE_PROPERTY_BUTTON_HELP;
    change.pane = item->m_pPane;
  } else {
    CString listText;
    if (m_combo.GetCurSel() >= 0) m_combo.GetLBText(m_combo.GetCurSel(), listText);
    value = KWE_ToUtf8(listText);
    if (item->m_nKind == KWE_PROPERTY_CHOICE) change.option = m_combo.GetCurSel();
    change.action = nIndex == 0 ? KWE_PROPERTY_BUTTON_EDIT : KWE_PROPERTY_BUTTON_REMOVE;
    CKWE_PaneDlg* pane = item->m_pPane;
    // Remove names the pane only while it is on screen; Edit comes here only for a row without
    // one, so it passes null.
    change.pane = nIndex == 1 && pane && pane->m_hWnd && pane->IsWindowVisible() ? pane : nullptr;
  }
  // The pointer is taken only now, when value has its final text; an earlier one could be left
  // dangling by the assignment above.
  change.value = value.c_str();
  // Buttons only notify: neither the callback's answer nor store is used afterwards.
  int32_t store = 0;
  m_pCallback(&change, m_pUserData, &store);
}

void CKWE_PropertyGrid::OnEditButton() { OnRowButton(0); }
void CKWE_PropertyGrid::OnRemoveButton() { OnRowButton(1); }
void CKWE_PropertyGrid::OnHelpButton() { OnRowButton(2); }

BOOL CKWE_PropertyGrid::OnToolTipNeedText(UINT, NMHDR* pNMHDR, LRESULT* pResult) {
  auto* info = reinterpret_cast<NMTTDISPINFOW*>(pNMHDR);
  UINT_PTR id = pNMHDR->idFrom;
  // A tool registered by its window carries a window handle instead of an id, so the control's id
  // is fetched to fit the switch.
  if (info->uFlags & TTF_IDISHWND) id = static_cast<UINT_PTR>(::GetDlgCtrlID(reinterpret_cast<HWND>(id)));
  CString tip;
  switch (id) {
    case IDC_KWE_GRID_EDIT:
      if (CKWE_PropertyItem* item = m_rows.GetAt(m_edit.m_nRow)) tip = KWE_FromUtf8(item->GetTip().c_str());
      break;
    case IDC_KWE_GRID_LIST:
      if (CKWE_PropertyItem* item = m_rows.GetAt(m_combo.m_nRow)) tip = KWE_FromUtf8(item->GetTip().c_str());
      break;
    case IDC_KWE_GRID_BUTTON_EDIT:
      tip = L"Edit";
      break;
    case IDC_KWE_GRID_BUTTON_REMOVE:
      tip = L"Remove";
      break;
    case IDC_KWE_GRID_BUTTON_HELP:
      tip = L"Help";
      break;
    default:
      return FALSE;
  }
  // The count includes the closing zero, so a tip of 100 characters is cut to its first 79.
  lstrcpynW(info->szText, tip, kTipBufferChars);
  info->lpszText = info->szText;
  *pResult = 0;
  return TRUE;
}
