/*
 * Shows and edits one row of glyphs in a scrolling window. The items and the caret live in m_row,
 * in row coordinates; painting, hit tests and caret placement subtract the scroll position to
 * reach the window. After an edit the scroll range is updated first and the caret placed
 * afterwards, because PlaceCaret limits its scrolling to that range. The Split Text variant reuses
 * the painting and the click handling, adds ruler and cut marks, and takes no keys.
 */
#include "editor/shell/dialogs/win/ckwe_glyphstringwnd.h"

#include <algorithm>

#include "classlib/afx_globals.h"
#include "classlib/cdc.h"
#include "editor/shell/dialogs/textdialogs_resource.h"
#include "base/cqz_affinematrix.h"
#include "pdf/font/cpdf_font.h"
#include "render/pdfrender/cpdf_textrenderer.h"
#include "render/win/cqz_hdcdevice.h"

namespace {

// The row's glyphs: their size in pixels and the top of their line box.
constexpr float kGlyphSize = 18;
constexpr int kLineBox = 26;
// The caret: 1 pixel wide, 20 high, 5 from the top.
constexpr int kCaretHeight = 20;
constexpr int kCaretTop = 5;
// Scroll steps in pixels.
constexpr int kLineStep = 21;
constexpr int kPageStep = 210;
constexpr uint32_t kOpaqueBlack = 0xFF000000;
// Posted by a paint that found no marker picture: the message box comes
// after the paint, once.
constexpr UINT kBitmapMissing = WM_APP + 1;
// Ruler ticks of the Split Text row.
constexpr int kMajorTickEvery = 100, kMajorTick = 9;
constexpr int kMinorTickEvery = 10, kMinorTick = 3;

}  // namespace

BEGIN_MESSAGE_MAP(CKWE_GlyphStringWnd, CWnd)
ON_WM_CREATE()
ON_WM_SETFOCUS()
ON_WM_KILLFOCUS()
ON_WM_PAINT()
ON_WM_ERASEBKGND()
ON_WM_HSCROLL()
ON_WM_MOUSEMOVE()
ON_WM_LBUTTONDOWN()
ON_WM_KEYDOWN()
ON_WM_GETDLGCODE()
ON_MESSAGE(kBitmapMissing, OnBitmapMissing)
END_MESSAGE_MAP()

LRESULT CKWE_GlyphStringWnd::OnBitmapMissing(WPARAM, LPARAM) {
  ::MessageBoxW(m_hWnd, L"Load bitmp ERROR.", L"Pagewright", MB_OK);
  return 0;
}

// Lays the row out again and moves the caret to the end, but repaints nothing; a caller that
// changes the font of a visible row must see to that.
void CKWE_GlyphStringWnd::SetFont(CPDF_Font* font) {
  m_pFont = font;
  m_row.Layout();
  m_row.SetCaret(m_row.Count());
}

BOOL CKWE_GlyphStringWnd::CreateRow(const WCHAR* title, DWORD style, const RECT& rect,
                                    CWnd* parent, UINT id) {
  const WCHAR* cls = AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursorW(nullptr, IDC_IBEAM));
  return CreateEx(WS_EX_CLIENTEDGE, cls, title, style, rect, parent, id);
}

void CKWE_GlyphStringWnd::InsertChar(uint32_t code) {
  KWE_GlyphItem item;
  item.code = code;
  CQZ_RectI box;
  if (m_pFont) m_pFont->GetCharBBox(code, box);
  item.width = KWE_GlyphWidthOfBox(box);
  m_row.Insert(item);
  UpdateScrollRange();
  PlaceCaret();
  // Repainting starts one item before the caret, as what lies further left has not moved.
  InvalidateFrom(m_row.Caret() - 1);
}

int CKWE_GlyphStringWnd::OnCreate(LPCREATESTRUCT lpcs) {
  if (CWnd::OnCreate(lpcs) == -1) return -1;
  m_row.Layout();
  UpdateScrollRange();
  InvalidateFrom(0);
  return 0;
}

UINT CKWE_GlyphStringWnd::OnGetDlgCode() {
  // The row takes the arrows and editing keys itself; Enter and Escape
  // stay the dialog's.
  return DLGC_WANTARROWS | DLGC_WANTCHARS;
}

// The caret is a shared resource of the thread's input, so it is made only while this window has
// the focus. Creating it again replaces the former one, which lets this run after every move.
void CKWE_GlyphStringWnd::PlaceCaret() {
  if (!m_hWnd || ::GetFocus() != m_hWnd) return;
  ::CreateCaret(m_hWnd, nullptr, 1, kCaretHeight);
  int x = m_row.CaretX(m_row.Caret(), ScrollPos());
  RECT client{};
  GetClientRect(&client);
  if (x < 0 || x > client.right) {
    const int old = ScrollPos();
    int min = 0, max = 0;
    GetScrollRange(SB_HORZ, &min, &max);
    // Brings the caret to 5 pixels from the right edge where the range allows. With a client 300
    // wide, scroll 0, x = 340 and max = 100, pos is 45 and x becomes 295. For a caret left of the
    // view, old = 200 and x = -30 give -125, limited to 0, and x becomes 170.
    const int pos = std::max(min, std::min(max, old + x - client.right + 5));
    SetScrollPos(SB_HORZ, pos);
    ScrollWindow(old - pos, 0);
    InvalidateFrom(m_row.Caret() - 1);
    x += old - pos;
  }
  ::SetCaretPos(x, kCaretTop);
  ::ShowCaret(m_hWnd);
}

void CKWE_GlyphStringWnd::UpdateScrollRange() {
  if (!m_hWnd) return;
  RECT client{};
  GetClientRect(&client);
  // The 5 spare pixels leave room for a caret after the last glyph: a row of 500 in a client of
  // 300 gives 205. A row that fits gives 0.
  const int max = std::max(0, m_row.RowWidth() - client.right + 5);
  SetScrollRange(SB_HORZ, 0, max);
  // m_nScrollMax starts at -1, which no computed maximum equals, so the first call repaints the
  // whole window.
  if (max < ScrollPos() || max != m_nScrollMax || m_row.Caret() == m_row.Count()) Invalidate();
  m_nScrollMax = max;
}

// Repaints from the item's left edge to the window's right edge. A negative index does nothing, 0
// takes the full width, and an index at or past the end starts where the last glyph stops. Callers
// can therefore pass caret - 1 without a test.
void CKWE_GlyphStringWnd::InvalidateFrom(int index) {
  if (index < 0 || !m_hWnd) return;
  RECT client{};
  GetClientRect(&client);
  int x = 0;
  if (index > 0) {
    x = index < m_row.Count() ? m_row.Items()[static_cast<size_t>(index)].x
                              : m_row.RowWidth() - KWE_GLYPH_ROW_MARGIN;
    x -= ScrollPos();
  }
  client.left = std::max(0, x);
  InvalidateRect(&client);
}

void CKWE_GlyphStringWnd::PaintGlyphs(CDC* dc) {
  HBITMAP marker = ::LoadBitmapW(AfxResourceHandle(), MAKEINTRESOURCEW(IDB_GLYPH_SPACING));
  if (!marker) {
    // Told once, not on every paint.
    if (!m_bBitmapFailed) {
      m_bBitmapFailed = true;
      PostMessage(kBitmapMissing);
    }
    // Without the marker picture nothing is drawn, glyphs included.
    return;
  }
  RECT clip{};
  ::GetClipBox(dc->m_hDC, &clip);
  const int scroll = ScrollPos();
  const float descent = m_pFont ? std::abs(static_cast<float>(m_pFont->GetDescent())) : 0;
  // The baseline is cut to a whole pixel: a descent of 200 gives 26 - 3.2 - 2 = 20.8, so 20.
  const float baseline = static_cast<float>(static_cast<int>(kLineBox - descent * 0.016f - 2));
  CQZ_HdcDevice device(dc->m_hDC);
  CQZ_AffineMatrix flip;
  // Glyph outlines have y pointing up and the window has it pointing down, so y is negated.
  flip.Set(1, 0, 0, -1, 0, 0);
  HDC memory = ::CreateCompatibleDC(dc->m_hDC);
  HGDIOBJ old = ::SelectObject(memory, marker);
  BITMAP info{};
  ::GetObjectW(marker, sizeof(info), &info);
  for (const KWE_GlyphItem& item : m_row.Items()) {
    const int x = item.x - scroll;
    // Items wholly outside the clip box are skipped, which keeps a scroll step on a long row
    // cheap.
    if (x > clip.right - 1 || x + item.width < clip.left) continue;
    if (item.kind == KWE_GLYPH_CHAR) {
      if (!m_pFont) continue;
      CQZ_String8 bytes;
      m_pFont->AppendChar(&bytes, item.code);
      CPDF_TextRenderer::DrawTextString(&device, static_cast<float>(x), baseline, m_pFont,
                                        kGlyphSize, &flip, bytes, kOpaqueBlack, 0, nullptr,
                                        nullptr);
    } else {
      ::BitBlt(dc->m_hDC, x + 2, info.bmHeight, info.bmWidth, info.bmHeight, memory, 0, 0,
               SRCCOPY);
    }
  }
  ::SelectObject(memory, old);
  ::DeleteDC(memory);
  ::DeleteObject(marker);
}

void CKWE_GlyphStringWnd::OnPaint() {
  CPaintDC dc(this);
  PaintGlyphs(&dc);
}

BOOL CKWE_GlyphStringWnd::OnEraseBkgnd(CDC* dc) {
  RECT client{};
  GetClientRect(&client);
  ::FillRect(dc->m_hDC, &client, ::GetSysColorBrush(COLOR_WINDOW));
  // TRUE tells Windows that the background is done, so it is not erased again.
  return TRUE;
}

// Works out the wanted position, limits it to the range and shifts the window by the difference.
// At 100 with a maximum of 205, a page right asks for 310, gets 205, and the pixels move 105 to
// the left.
void CKWE_GlyphStringWnd::OnHScroll(UINT code, UINT pos, CScrollBar*) {
  const int old = ScrollPos();
  int min = 0, max = 0;
  GetScrollRange(SB_HORZ, &min, &max);
  int next = old;
  switch (code) {
    case SB_LINELEFT: next -= kLineStep; break;
    case SB_LINERIGHT: next += kLineStep; break;
    case SB_PAGELEFT: next -= kPageStep; break;
    case SB_PAGERIGHT: next += kPageStep; break;
    case SB_LEFT: next = min; break;
    case SB_RIGHT: next = max; break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: next = static_cast<int>(pos); break;
    // Other codes, such as the one that ends a scroll, move nothing.
    default: return;
  }
  next = std::max(min, std::min(max, next));
  SetScrollPos(SB_HORZ, next);
  ScrollWindow(old - next, 0);
}

void CKWE_GlyphStringWnd::OnSetFocus(CWnd*) {
  Default();
  // The focus has already changed when this message arrives, so the focus test in PlaceCaret
  // passes.
  PlaceCaret();
}

void CKWE_GlyphStringWnd::OnKillFocus(CWnd*) {
  Default();
  ::DestroyCaret();
}

void CKWE_GlyphStringWnd::OnMouseMove(UINT, CPoint) {
  ::SetCursor(::LoadCursorW(nullptr, IDC_IBEAM));
  Default();
}

void CKWE_GlyphStringWnd::OnLButtonDown(UINT, CPoint point) {
  // The caret is moved before the focus, so that OnSetFocus already shows it in the new gap. The
  // PlaceCaret below serves a window that had the focus before the click.
  m_row.SetCaret(m_row.HitTest(point.x, ScrollPos()));
  SetFocus();
  PlaceCaret();
  Default();
}

void CKWE_GlyphStringWnd::OnKeyDown(UINT key, UINT, UINT) {
  const int caret = m_row.Caret();
  switch (key) {
    case VK_BACK:
      // Backspace at caret 3 removes item 2, sets the caret to 2 and repaints from item 2. At
      // caret 0 there is nothing to remove.
      if (caret > 0 && m_row.DeleteAt(caret - 1)) {
        m_row.SetCaret(caret - 1);
        UpdateScrollRange();
        InvalidateFrom(caret - 1);
      }
      break;
    case VK_DELETE:
      if (m_row.DeleteAt(caret)) {
        UpdateScrollRange();
        InvalidateFrom(caret);
      }
      break;
    case VK_HOME: m_row.SetCaret(0); break;
    case VK_END: m_row.SetCaret(m_row.Count()); break;
    case VK_LEFT: m_row.SetCaret(caret - 1); break;
    case VK_RIGHT: m_row.SetCaret(caret + 1); break;
    case VK_RETURN:
      // The parent handles this at once and may close the dialog, so the method returns without
      // touching the window again.
      if (CWnd* parent = GetParent()) parent->SendMessage(WM_COMMAND, IDOK);
      return;
    case VK_ESCAPE:
      return;
    default:
      break;
  }
  PlaceCaret();
  Default();
}

BEGIN_MESSAGE_MAP(CKWE_SplitTextWnd, CKWE_GlyphStringWnd)
ON_WM_PAINT()
ON_WM_LBUTTONDOWN()
ON_WM_KEYDOWN()
END_MESSAGE_MAP()

void CKWE_SplitTextWnd::OnPaint() {
  // Paints the row itself rather than calling the base OnPaint: a second paint context would find
  // the update region already validated and draw nothing.
  CPaintDC dc(this);
  PaintGlyphs(&dc);
  RECT client{};
  GetClientRect(&client);
  const int scroll = ScrollPos();
  HPEN ruler = ::CreatePen(PS_SOLID, 0, ::GetSysColor(COLOR_WINDOWTEXT));
  HGDIOBJ old = ::SelectObject(dc.m_hDC, ruler);
  // x counts in row pixels, so the ruler scrolls with the glyphs. At scroll 95 the first tick is x
  // = 100, drawn at 5 and 9 pixels long; the next, x = 110, is at 15 and 3 long.
  for (int x = 0; x - scroll <= client.right; x += kMinorTickEvery) {
    if (x - scroll < 0) continue;
    const int tick = x % kMajorTickEvery == 0 ? kMajorTick : kMinorTick;
    ::MoveToEx(dc.m_hDC, x - scroll, client.bottom, nullptr);
    ::LineTo(dc.m_hDC, x - scroll, client.bottom - tick);
  }
  HPEN dotted = ::CreatePen(PS_DOT, 1, RGB(0, 0, 0));
  HPEN red = ::CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
  const int bottom = client.bottom;
  // There is one more gap than there are items, hence the test with <=.
  for (int gap = 0; gap <= m_row.Count(); ++gap) {
    if (!m_row.IsMarked(gap)) continue;
    const int x = m_row.CaretX(gap, scroll);
    ::SelectObject(dc.m_hDC, dotted);
    ::MoveToEx(dc.m_hDC, x, bottom, nullptr);
    ::LineTo(dc.m_hDC, x, client.top);
    // A pair of scissors at the foot of the cut.
    ::SelectObject(dc.m_hDC, red);
    ::SelectObject(dc.m_hDC, ::GetStockObject(NULL_BRUSH));
    ::Ellipse(dc.m_hDC, x + 1, bottom - 5, x + 4, bottom);
    ::Ellipse(dc.m_hDC, x - 4, bottom - 5, x - 1, bottom);
    ::MoveToEx(dc.m_hDC, x - 2, bottom - 12, nullptr);
    ::LineTo(dc.m_hDC, x + 1, bottom - 3);
    ::MoveToEx(dc.m_hDC, x + 2, bottom - 12, nullptr);
    ::LineTo(dc.m_hDC, x - 1, bottom - 3);
  }
  ::SelectObject(dc.m_hDC, old);
  // The pens can go only now that the old one is back in the device context; GDI does not delete a
  // pen properly while it is selected.
  for (HPEN pen : {ruler, dotted, red}) ::DeleteObject(pen);
}

void CKWE_SplitTextWnd::OnLButtonDown(UINT flags, CPoint point) {
  const int gap = m_row.HitTest(point.x, ScrollPos());
  // The gaps at both ends are left out, as a cut there would split nothing off: five items allow
  // cuts at gaps 1 to 4.
  if (gap > 0 && gap < m_row.Count()) {
    m_row.ToggleMark(gap);
    Invalidate();
  }
  CKWE_GlyphStringWnd::OnLButtonDown(flags, point);
}

// Swallows the keys, so the base class's deleting and caret moves do not apply and the text to be
// split stays as it is.
void CKWE_SplitTextWnd::OnKeyDown(UINT, UINT, UINT) {}
