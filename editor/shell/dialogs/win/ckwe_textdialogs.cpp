/*
 * Runs two dialogs for editing text in a PDF font, one to split a text and one that serves as a
 * graphic keyboard, and the character grid the keyboard uses. The grid lists the font's character
 * codes in rows of cells; a click turns the mouse position into a cell, the cell into a code, and
 * hands the code to the text row of the parent dialog. Fonts must be set before the windows are
 * created, because the grid takes its scroll range from the code list in OnCreate only. The scroll
 * position counts rows, not pixels.
 */
#include "editor/shell/dialogs/win/ckwe_textdialogs.h"

#include <algorithm>
#include <cstdlib>

#include "classlib/afx_globals.h"
#include "classlib/cdc.h"
#include "editor/shell/dialogs/textdialogs_resource.h"
#include "editor/shell/dialogs/win/kwe_tint.h"
#include "base/cqz_affinematrix.h"
#include "pdf/font/cpdf_font.h"
#include "render/pdfrender/cpdf_textrenderer.h"
#include "render/win/cqz_hdcdevice.h"

namespace {

// The dialogs' own font: Arial 14 pixels, regular.
void MakeDialogFont(CFont* font) {
  // A positive height is the height of the whole character cell, internal leading included, and
  // not of the letters alone.
  font->CreateFont(14, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, FF_SWISS, L"Arial");
}

CString LoadText(UINT id) {
  CString text;
  text.LoadString(id);
  return text;
}

// A cell's box for its glyph: 25 pixels square, the glyph 4 pixels smaller.
constexpr int kCellBox = 25;
constexpr int kCellInset = 5;
constexpr uint32_t kOpaqueBlack = 0xFF000000;
// The smallest keyboard: narrower or lower client areas are widened.
constexpr int kMinKeyboardWidth = 100, kKeyboardWidth = 200;
constexpr int kMinKeyboardHeight = 150, kKeyboardHeight = 250;

}  // namespace

// Split Text.
BEGIN_MESSAGE_MAP(CKWE_SplitTextDlg, CDialog)
ON_WM_SETCURSOR()
END_MESSAGE_MAP()

CKWE_SplitTextDlg::CKWE_SplitTextDlg(CWnd* parent) : CDialog(IDD_SPLIT_TEXT, parent) {
  // Controls given this font keep only its handle, so it is a member and outlives them.
  MakeDialogFont(&m_font);
}

void CKWE_SplitTextDlg::SetFont(CPDF_Font* font) {
  // The row gets the font before it has a window; OnInitDialog creates that window later.
  m_pFont = font;
  m_wndText.SetFont(font);
}

BOOL CKWE_SplitTextDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  RECT client{};
  GetClientRect(&client);
  const RECT label{client.left + 8, client.top + 8, client.right - 8, client.top + 24};
  m_stcLabel.Create(LoadText(IDS_KWE_SPLIT_LABEL), WS_CHILD | WS_VISIBLE, label, this,
                    IDC_SPLIT_LABEL);
  m_stcLabel.SetFont(&m_font);
  const RECT row{client.left + 8, client.top + 32, client.right - 8, client.top + 96};
  m_wndText.CreateRow(LoadText(IDS_KWE_SPLIT_ROW), WS_CHILD | WS_VISIBLE | WS_TABSTOP, row, this,
                      IDC_SPLIT_ROW);
  m_wndText.SetFocus();
  // FALSE tells Windows that the focus is already set; with TRUE it would move to the first
  // control of the tab order.
  return FALSE;
}

// Windows passes this message up from child windows too, so moving the mouse anywhere over the
// dialog returns the keyboard focus to the text row.
BOOL CKWE_SplitTextDlg::OnSetCursor(CWnd*, UINT, UINT) {
  if (m_wndText.m_hWnd && ::GetFocus() != m_wndText.m_hWnd) m_wndText.SetFocus();
  return static_cast<BOOL>(Default());
}

// The character grid.
BEGIN_MESSAGE_MAP(CKWE_CharGridWnd, CWnd)
ON_WM_CREATE()
ON_WM_PAINT()
ON_WM_ERASEBKGND()
ON_WM_VSCROLL()
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONDBLCLK()
ON_WM_MOUSEMOVE()
END_MESSAGE_MAP()

void CKWE_CharGridWnd::SetFont(CPDF_Font* font) {
  m_pFont = font;
  m_codes = KWE_GridCodes(font);
}

// Gives -1 for a cell outside the code list, such as the empty places after the last character in
// the bottom row.
int CKWE_CharGridWnd::GetCode(int cell) const {
  return cell >= 0 && cell < static_cast<int>(m_codes.size())
             ? static_cast<int>(m_codes[static_cast<size_t>(cell)])
             : -1;
}

BOOL CKWE_CharGridWnd::CreateGrid(const RECT& rect, CWnd* parent, UINT id) {
  // CS_DBLCLKS makes the second of two quick clicks arrive as a double click. The class has no
  // background brush, so OnEraseBkgnd paints the background.
  const WCHAR* cls = AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursorW(nullptr, IDC_ARROW));
  return CreateEx(WS_EX_CLIENTEDGE, cls, L"Font Window",
                  WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_TABSTOP, rect, parent, id);
}

int CKWE_CharGridWnd::Columns() const {
  RECT client{};
  GetClientRect(&client);
  return KWE_GridColumns(client.right);
}

int CKWE_CharGridWnd::OnCreate(LPCREATESTRUCT lpcs) {
  if (CWnd::OnCreate(lpcs) == -1) return -1;
  RECT client{};
  GetClientRect(&client);
  SetScrollRange(SB_VERT, 0,
                 KWE_GridScrollMax(static_cast<int>(m_codes.size()), Columns(), client.bottom));
  return 0;
}

// Draws one glyph in the 25 pixel box at x, y. Font measures are in thousandths of the font size.
void CKWE_CharGridWnd::DrawCell(int x, int y, uint32_t code, CDC* dc) {
  if (!m_pFont) return;
  const float size = kCellBox - 4;
  const float descent = std::abs(static_cast<float>(m_pFont->GetDescent()));
  // The baseline is lifted by the descent so that tails stay inside the box. For y = 5 and a
  // descent of -200 it is 5 + 25 - 4.2 - 2 = 23.8, cut to 23.
  const float baseline = static_cast<float>(static_cast<int>(y + kCellBox - descent * size / 1000 - 2));
  const float advance = static_cast<float>(m_pFont->GetCharWidthF(code));
  // Centres the glyph by its advance, scaled with the box size: an advance of 600 takes 15 of the
  // 25 pixels and leaves 5 on the left.
  const float left = static_cast<float>(static_cast<int>(x + (kCellBox - kCellBox * advance / 1000) / 2));
  CQZ_String8 bytes;
  m_pFont->AppendChar(&bytes, code);
  CQZ_HdcDevice device(dc->m_hDC);
  // Glyph outlines have y pointing up and the window has it pointing down; without the flip
  // characters would stand on their heads.
  CQZ_AffineMatrix flip;
  flip.Set(1, 0, 0, -1, 0, 0);
  CPDF_TextRenderer::DrawTextString(&device, left, baseline, m_pFont, size, &flip, bytes,
                                    kOpaqueBlack, 0, nullptr, nullptr);
}

void CKWE_CharGridWnd::OnPaint() {
  CPaintDC dc(this);
  const int columns = Columns();
  // The paint DC is made before this return, which marks the window as painted even when it is too
  // narrow for a column; otherwise Windows would keep sending WM_PAINT.
  if (columns <= 0) return;
  RECT clip{}, client{};
  ::GetClipBox(dc.m_hDC, &clip);
  GetClientRect(&client);
  const int scroll = ScrollPos();
  const KWE_GridRows rows = KWE_GridPaintRows(clip.top, clip.bottom, client.bottom, scroll);
  const int firstColumn = clip.left / KWE_CHAR_CELL;
  // Rounded up, so a column only partly inside the clip area is drawn too. The end is exclusive.
  const int lastColumn = std::min(columns, (clip.right + KWE_CHAR_CELL - 1) / KWE_CHAR_CELL);
  for (int row = rows.first; row < rows.end; ++row) {
    for (int column = firstColumn; column < lastColumn; ++column) {
      const int cell = row * columns + column;
      if (cell >= static_cast<int>(m_codes.size())) continue;
      const int x = column * KWE_CHAR_CELL, y = (row - scroll) * KWE_CHAR_CELL;
      // Clipping can only be narrowed, so the state is saved and restored for each cell; otherwise
      // the next cell would be cut against this one and vanish. The clip also keeps wide glyphs
      // from spilling into neighbours.
      const int saved = ::SaveDC(dc.m_hDC);
      ::IntersectClipRect(dc.m_hDC, x + 1, y + 1, x + KWE_CHAR_CELL - 1, y + KWE_CHAR_CELL - 1);
      DrawCell(x + kCellInset, y + kCellInset, m_codes[static_cast<size_t>(cell)], &dc);
      ::RestoreDC(dc.m_hDC, saved);
    }
  }
}

BOOL CKWE_CharGridWnd::OnEraseBkgnd(CDC* dc) {
  RECT client{};
  GetClientRect(&client);
  ::FillRect(dc->m_hDC, &client, ::GetSysColorBrush(COLOR_WINDOW));
  return TRUE;
}

void CKWE_CharGridWnd::OnVScroll(UINT code, UINT pos, CScrollBar*) {
  int min = 0, max = 0;
  GetScrollRange(SB_VERT, &min, &max);
  SCROLLINFO info{};
  info.cbSize = sizeof(info);
  GetScrollInfo(SB_VERT, &info, SIF_PAGE);
  const int old = ScrollPos();
  int next = old;
  switch (code) {
    case SB_LINEUP: next -= 1; break;
    case SB_LINEDOWN: next += 1; break;
    // The extra 1 makes a page step move at least one row even when the scroll bar has no page
    // size set.
    case SB_PAGEUP: next -= static_cast<int>(info.nPage) + 1; break;
    case SB_PAGEDOWN: next += static_cast<int>(info.nPage) + 1; break;
    case SB_TOP: next = min; break;
    case SB_BOTTOM: next = max; break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: next = static_cast<int>(pos); break;
    default: return;
  }
  // Kept within the range, so a line up at row 0 gives -1, returns to 0 and ends below without a
  // repaint.
  next = std::max(min, std::min(max, next));
  if (next == old) return;
  SetScrollPos(SB_VERT, next);
  // Whole rows are drawn again rather than scrolled, so none is left cut.
  m_rcHover = RECT{0, 0, 0, 0};
  // The repaint also wipes the hover tint. The hover cell was emptied for that reason: otherwise a
  // mouse still over the same place would not tint it again.
  Invalidate();
}

void CKWE_CharGridWnd::OnLButtonDown(UINT, CPoint point) {
  RECT client{};
  GetClientRect(&client);
  // Negative when the point hits no cell. A cell without a character passes this test but is
  // stopped by GetCode's -1.
  const int cell = KWE_GridCellAt(point.x, point.y, ScrollPos(), Columns(), client.bottom);
  if (cell < 0) return;
  const int code = GetCode(cell);
  // Under any other kind of parent the cast gives null and the click inserts nothing.
  auto* dialog = dynamic_cast<CKWE_GraphicKeyboardDlg*>(GetParent());
  if (code >= 0 && dialog) dialog->TextRow().InsertChar(static_cast<uint32_t>(code));
  Default();
}

// Handled as one more click, so that clicking a letter twice in quick succession enters it twice.
void CKWE_CharGridWnd::OnLButtonDblClk(UINT flags, CPoint point) { OnLButtonDown(flags, point); }

void CKWE_CharGridWnd::OnMouseMove(UINT, CPoint point) {
  RECT client{};
  GetClientRect(&client);
  // Only whole cells count; the strips left over at the right and bottom edges are not tinted.
  const int usableW = client.right / KWE_CHAR_CELL * KWE_CHAR_CELL;
  const int usableH = client.bottom / KWE_CHAR_CELL * KWE_CHAR_CELL;
  if (point.x < 0 || point.y < 0 || point.x >= usableW || point.y >= usableH) return;
  const RECT cell{point.x / KWE_CHAR_CELL * KWE_CHAR_CELL, point.y / KWE_CHAR_CELL * KWE_CHAR_CELL,
                  point.x / KWE_CHAR_CELL * KWE_CHAR_CELL + KWE_CHAR_CELL,
                  point.y / KWE_CHAR_CELL * KWE_CHAR_CELL + KWE_CHAR_CELL};
  // The tint is drawn once on entering a cell, not on every movement inside it.
  if (::EqualRect(&cell, &m_rcHover)) return;
  HDC dc = ::GetDC(m_hWnd);
  KWE_TintRect(dc, cell);
  ::ReleaseDC(m_hWnd, dc);
  // The cell just left is not drawn here; invalidating it lets OnPaint restore it without the
  // tint.
  if (!::IsRectEmpty(&m_rcHover)) InvalidateRect(&m_rcHover);
  m_rcHover = cell;
  Default();
}

// The graphic keyboard.
BEGIN_MESSAGE_MAP(CKWE_GraphicKeyboardDlg, CDialog)
ON_WM_SIZE()
END_MESSAGE_MAP()

CKWE_GraphicKeyboardDlg::CKWE_GraphicKeyboardDlg(CWnd* parent)
    : CDialog(IDD_GRAPHIC_KEYBOARD, parent) {
  MakeDialogFont(&m_font);
}

void CKWE_GraphicKeyboardDlg::SetFont(CPDF_Font* font) {
  m_pFont = font;
  m_wndChars.SetFont(font);
  m_wndText.SetFont(font);
}

BOOL CKWE_GraphicKeyboardDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  // Six tenths of the owner's client area, centred on it.
  if (CWnd* owner = GetParent()) {
    RECT area{};
    owner->GetClientRect(&area);
    owner->ClientToScreen(&area);
    // These are half sizes: an owner 1000 pixels wide gives w = 300 and a dialog 600 wide, from
    // 300 left of the centre to 300 right of it. An owner with no client area leaves the
    // template's size.
    const int w = (area.right - area.left) * 3 / 10, h = (area.bottom - area.top) * 3 / 10;
    const int cx = (area.left + area.right) / 2, cy = (area.top + area.bottom) / 2;
    if (w > 0 && h > 0) MoveWindow(cx - w, cy - h, 2 * w, 2 * h);
  }
  RECT c{};
  // Read after the move, since the controls are placed from this size. With a height of 400 the
  // grid runs from 89 to 350 and the buttons from 360 to 390.
  GetClientRect(&c);
  m_wndText.CreateRow(L"Text Window", WS_CHILD | WS_VISIBLE | WS_HSCROLL | WS_TABSTOP,
                      RECT{c.left + 5, c.top + 18, c.right - 10, c.top + 68}, this,
                      IDC_KEYBOARD_ROW);
  m_wndChars.CreateGrid(RECT{c.left + 5, c.top + 89, c.right - 10, c.bottom - 50}, this,
                        IDC_KEYBOARD_GRID);
  const int r = c.right / 2;
  m_btnOK.Create(L"OK", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON,
                 RECT{r - 90, c.bottom - 40, r - 10, c.bottom - 10}, this, IDOK);
  m_btnCancel.Create(L"Cancel", WS_CHILD | WS_VISIBLE | WS_TABSTOP,
                     RECT{r + 20, c.bottom - 40, r + 100, c.bottom - 10}, this, IDCANCEL);
  m_stcText.Create(L"Text Object:", WS_CHILD | WS_VISIBLE,
                   RECT{c.left + 5, c.top + 2, c.right - 10, c.top + 17}, this,
                   IDC_KEYBOARD_ROW_LABEL);
  m_stcChars.Create(L"All characters in this Font:", WS_CHILD | WS_VISIBLE,
                    RECT{c.left + 5, c.top + 71, c.right - 10, c.top + 86}, this,
                    IDC_KEYBOARD_GRID_LABEL);
  for (CWnd* control : {static_cast<CWnd*>(&m_btnOK), static_cast<CWnd*>(&m_btnCancel),
                        static_cast<CWnd*>(&m_stcText), static_cast<CWnd*>(&m_stcChars)})
    control->SetFont(&m_font);
  m_wndText.SetFocus();
  return FALSE;
}

void CKWE_GraphicKeyboardDlg::OnSize(UINT, int cx, int cy) {
  // A minimised window reports a size of zero and must not be enlarged.
  if (cx <= 0 || cy <= 0) return;
  RECT window{};
  GetWindowRect(&window);
  int width = window.right - window.left, height = window.bottom - window.top;
  const bool narrow = cx < kMinKeyboardWidth, low = cy < kMinKeyboardHeight;
  if (!narrow && !low) {
    Default();
    return;
  }
  // The limits are for the client area, the new sizes for the whole window. A client area of 80 by
  // 300 is widened to a window 200 wide with its height unchanged. The move sends WM_SIZE again,
  // and the margin between limit and new size leaves room for the frame, so that second call takes
  // the normal path.
  if (narrow) width = kKeyboardWidth;
  if (low) height = kKeyboardHeight;
  MoveWindow(0, 0, width, height);
}

CKWE_TextHelpDlg::CKWE_TextHelpDlg(CWnd* parent) : CDialog(IDD_TEXT_HELP, parent) {}
