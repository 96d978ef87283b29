/*
 * Scrolls credits by drawing into an off-screen bitmap and copying that to the window. Start sets
 * the timer; the first tick paints a full screen of lines and pauses, and each scroll step then
 * shifts the buffer, draws the part of the current line that has come into view at the bottom, and
 * hands over to Compose. Compose lays the text column over the tiled background by treating the
 * fill colour as see-through. While no timer runs, painting shows a static page from the same
 * script and buffer. The line offset, column width and line height carry over from tick to tick.
 */
#include "editor/shell/bars/win/ckwe_creditsctrl.h"

#include <cstdlib>
#include <string>
#include <vector>

#include "classlib/afx_globals.h"

namespace {

// Marks the background in the buffer (transparent with a background
// picture) and the transparent parts of pictures otherwise.
constexpr COLORREF kKeyColor = RGB(192, 192, 192);
constexpr int kColumnInset = 6;
constexpr int kFirstScreenWeight = 400;
constexpr int kStaticPageWeight = 700;
constexpr int kMaxPaletteColors = 256;

// Both character types are 16 bits wide on Windows. The pointer lasts only as long as the string,
// so the string must outlive the call it is passed to.
const WCHAR* Text(const std::u16string& s) { return reinterpret_cast<const WCHAR*>(s.c_str()); }
int Length(const std::u16string& s) { return static_cast<int>(s.size()); }

}  // namespace

IMPLEMENT_DYNAMIC(CKWE_CreditsCtrl, CStatic)

BEGIN_MESSAGE_MAP(CKWE_CreditsCtrl, CStatic)
ON_WM_TIMER()
ON_WM_PAINT()
ON_WM_ERASEBKGND()
ON_WM_DESTROY()
END_MESSAGE_MAP()

CKWE_CreditsCtrl::CKWE_CreditsCtrl()
    : m_crColors{0, RGB(255, 0, 0), RGB(255, 255, 0), RGB(0, 255, 255), RGB(255, 255, 255)},
      m_nHeights{21, 19, 15, 12},
      m_nDelays{70, 40, 10} {}

CKWE_CreditsCtrl::~CKWE_CreditsCtrl() = default;

void CKWE_CreditsCtrl::SetText(const WCHAR* pszText, WCHAR chSeparator) {
  m_script.SetText(reinterpret_cast<const char16_t*>(pszText), static_cast<char16_t>(chSeparator));
  m_nOffset = 0;
}

// An index outside 0 to 2 is ignored. The delay is read when Start sets the timer, so a change
// made while scrolling does not alter the running timer.
void CKWE_CreditsCtrl::SetSpeed(int nIndex, int nDelay) {
  if (nIndex < 0 || nIndex > 2) return;
  if (nDelay != 0) m_nDelays[nIndex] = nDelay;
  m_nSpeed = nIndex;
}

// Entry 0 is the fill behind the text and entry 4 also draws the first screen; the line styles
// index the same table.
void CKWE_CreditsCtrl::SetColor(int nIndex, COLORREF crColor) {
  if (nIndex >= 0 && nIndex < 5) m_crColors[nIndex] = crColor;
}

void CKWE_CreditsCtrl::SetFontHeight(int nIndex, int nHeight) {
  if (nIndex >= 0 && nIndex < 4) m_nHeights[nIndex] = nHeight;
}

// The old picture and palette are dropped before loading, so a resource that cannot be loaded
// leaves the control without a background.
BOOL CKWE_CreditsCtrl::LoadBackground(const WCHAR* pszResource) {
  m_bmpBack.DeleteObject();
  m_palette.DeleteObject();
  // A DIB section keeps the picture's own format, which the size, depth and colour table queries
  // below depend on.
  HANDLE hImage = ::LoadImageW(AfxResourceHandle(), pszResource, IMAGE_BITMAP, 0, 0,
                               LR_CREATEDIBSECTION);
  if (!hImage) return FALSE;
  m_bmpBack.Attach(hImage);
  DIBSECTION dib = {};
  if (!::GetObjectW(hImage, sizeof dib, &dib)) return FALSE;
  m_nBackWidth = dib.dsBm.bmWidth;
  m_nBackHeight = dib.dsBm.bmHeight;
  UINT nColors = dib.dsBmih.biClrUsed;
  // A count of 0 means the full table for the depth: 4 bits give 16 colours, 8 bits give 256.
  if (nColors == 0 && dib.dsBmih.biBitCount <= 8) nColors = 1u << dib.dsBmih.biBitCount;
  if (nColors > 0 && nColors <= kMaxPaletteColors) {
    std::vector<RGBQUAD> table(nColors);
    HDC mem = ::CreateCompatibleDC(nullptr);
    HGDIOBJ old = ::SelectObject(mem, hImage);
    UINT nRead = ::GetDIBColorTable(mem, 0, nColors, table.data());
    ::SelectObject(mem, old);
    ::DeleteDC(mem);
    // LOGPALETTE already contains one entry, so this holds one more than needed and is large
    // enough even when no colours were read.
    std::vector<BYTE> storage(sizeof(LOGPALETTE) + sizeof(PALETTEENTRY) * nRead);
    auto* pal = reinterpret_cast<LOGPALETTE*>(storage.data());
    pal->palVersion = 0x300;
    pal->palNumEntries = static_cast<WORD>(nRead);
    for (UINT i = 0; i < nRead; ++i)
      pal->palPalEntry[i] = {table[i].rgbRed, table[i].rgbGreen, table[i].rgbBlue, 0};
    m_palette.CreatePalette(pal);
  } else {
    // Pictures without a usable colour table get the halftone palette, for displays that work with
    // palettes.
    CClientDC screen(nullptr);
    m_palette.CreateHalftonePalette(&screen);
  }
  return TRUE;
}

// Only arms the timer and rewinds; the drawing begins with the first tick. Setting a timer with
// the same identifier again replaces the one that is running.
BOOL CKWE_CreditsCtrl::Start() {
  if (m_script.IsEmpty()) return FALSE;
  m_bmpBuffer.DeleteObject();
  m_nTimer = SetTimer(KWE_CREDITS_TIMER, static_cast<UINT>(m_nDelays[m_nSpeed]));
  m_script.Restart();
  m_nOffset = 0;
  return TRUE;
}

// Whatever fills the buffer must be the very colour Compose masks out, so both ask here. The key
// colour applies only when transparency is on and a background is loaded; otherwise it is colour
// 0.
COLORREF CKWE_CreditsCtrl::FillColor() const {
  return m_bTransparent && m_bmpBack.m_hObject ? kKeyColor : m_crColors[0];
}

// The column starts 6 pixels from the left edge and has no width until a line or picture has been
// measured.
CRect CKWE_CreditsCtrl::Column(const CRect& client) const {
  return CRect(client.left + kColumnInset, client.top,
               client.left + kColumnInset + m_nColumnWidth, client.bottom);
}

// A positive height asks for the full cell height, which is why the same number can serve as the
// distance between lines.
void CKWE_CreditsCtrl::MakeFont(CFont* pFont, int nHeight, int nWeight) const {
  pFont->CreateFont(nHeight, 0, 0, 0, nWeight, 0, 0, 0, ANSI_CHARSET, 0, 0, PROOF_QUALITY, 6,
                    L"Arial");
}

// Keeps an existing buffer unless told otherwise, because it holds the lines already scrolled into
// view. A new one starts out in the fill colour, which Compose treats as background.
void CKWE_CreditsCtrl::EnsureBuffer(CDC* pDC, const CRect& client, BOOL bRecreate) {
  if (bRecreate) m_bmpBuffer.DeleteObject();
  if (m_bmpBuffer.m_hObject) return;
  m_bmpBuffer.CreateCompatibleBitmap(pDC, client.Width(), client.Height());
  CDC mem;
  mem.CreateCompatibleDC(pDC);
  CBitmap* pOld = mem.SelectObject(&m_bmpBuffer);
  mem.FillSolidRect(&client, FillColor());
  mem.SelectObject(pOld);
}

// The order matters: the script moves on first, then the buffer scrolls and gains its new rows,
// and only the finished buffer reaches the window.
void CKWE_CreditsCtrl::OnTimer(UINT_PTR nIDEvent) {
  if (nIDEvent != KWE_CREDITS_TIMER) {
    Default();
    return;
  }
  CClientDC dc(this);
  if (m_bFirstTick) {
    DrawFirstScreen(&dc);
    ::Sleep(KWE_CREDITS_FIRST_PAUSE_MS);
    m_bFirstTick = FALSE;
  }
  // While a picture scrolls in, the script is held, since its height has nothing to do with the
  // line height. When Tick reports true, the offset restarts for the next line.
  if (!m_bPicture && m_script.Tick(m_nLineHeight)) m_nOffset = 0;
  CRect client;
  GetClientRect(&client);
  ScrollStep(&dc, Column(client));
  Compose(&dc);
  Default();
}

// Draws a whole block of lines at once, in one font and colour, so that the credits do not begin
// with an empty window. It also sets the first line height and column width that the scroll steps
// build on.
void CKWE_CreditsCtrl::DrawFirstScreen(CDC* pDC) {
  CRect client;
  GetClientRect(&client);
  EnsureBuffer(pDC, client, TRUE);
  CFont font;
  MakeFont(&font, m_nHeights[3], kFirstScreenWeight);
  m_nLineHeight = m_nHeights[3];
  int nLines = m_nLineHeight > 0 ? client.Height() / m_nLineHeight : 0;
  std::u16string longest;
  std::u16string block = m_script.TakeFirstScreen(nLines, &longest);
  CDC mem;
  mem.CreateCompatibleDC(pDC);
  CBitmap* pOldBitmap = mem.SelectObject(&m_bmpBuffer);
  CFont* pOldFont = mem.SelectObject(&font);
  SIZE ext = {0, 0};
  ::GetTextExtentPoint32W(mem, Text(longest), Length(longest), &ext);
  m_nColumnWidth = KWE_WidenCreditsColumn(m_nColumnWidth, ext.cx, client.Width());
  CRect column = Column(client);
  // With a client 120 high and lines of 12, nLines is 10 and the block starts at 120 - 9 * 12 =
  // 12.
  CRect rcBlock(column.left, client.bottom - (nLines - 1) * m_nLineHeight, column.right,
                client.bottom);
  mem.SetBkMode(TRANSPARENT);
  mem.SetTextColor(m_crColors[4]);
  ::DrawTextW(mem, Text(block), Length(block), &rcBlock, DT_NOPREFIX);
  mem.SelectObject(pOldFont);
  mem.SelectObject(pOldBitmap);
  Compose(pDC);
}

void CKWE_CreditsCtrl::DrawPicture(CDC* pDest, int x, int y, int cx, int cy, CDC* pPicture,
                                   int srcY) {
  // With a background loaded, Compose does the masking later, so the key colour is copied into the
  // buffer as it is. Without transparency there is nothing to mask.
  if (!m_bTransparent || m_bmpBack.m_hObject) {
    pDest->BitBlt(x, y, cx, cy, pPicture, 0, srcY, SRCCOPY);
    return;
  }
  // The usual masked copy: key-coloured pixels leave the destination as it is.
  CDC maskDC;
  maskDC.CreateCompatibleDC(pDest);
  CBitmap mask;
  mask.CreateBitmap(cx, cy, 1, 1, nullptr);
  CBitmap* pOldMask = maskDC.SelectObject(&mask);
  // Copying colour to monochrome turns pixels equal to the source's background colour into 1 and
  // all others into 0, so the mask is 1 where the picture is transparent.
  COLORREF crOldBk = pPicture->SetBkColor(kKeyColor);
  maskDC.BitBlt(0, 0, cx, cy, pPicture, 0, srcY, SRCCOPY);
  pPicture->SetBkColor(crOldBk);
  // XOR, AND, XOR: where the mask is white the two XORs cancel and the destination survives; where
  // it is black the AND clears the pixel and the last XOR puts in the picture.
  pDest->BitBlt(x, y, cx, cy, pPicture, 0, srcY, SRCINVERT);
  COLORREF crBk = pDest->SetBkColor(RGB(255, 255, 255));
  COLORREF crText = pDest->SetTextColor(0);
  pDest->BitBlt(x, y, cx, cy, &maskDC, 0, 0, SRCAND);
  pDest->SetBkColor(crBk);
  pDest->SetTextColor(crText);
  pDest->BitBlt(x, y, cx, cy, pPicture, 0, srcY, SRCINVERT);
  maskDC.SelectObject(pOldMask);
}

// Moves the column by one step and draws the current line again at the bottom, with one step more
// of it showing. The line is identified by the script and its visible part by m_nOffset.
void CKWE_CreditsCtrl::ScrollStep(CDC* pDC, CRect column) {
  CRect client;
  GetClientRect(&client);
  EnsureBuffer(pDC, client, FALSE);
  CDC mem;
  mem.CreateCompatibleDC(pDC);
  CBitmap* pOldBitmap = mem.SelectObject(&m_bmpBuffer);
  int nStep = std::abs(m_nScrollStep);
  // This is the strip to repaint when the column still has no width; otherwise ScrollDC replaces
  // it with the area it uncovered.
  CRect strip(client.left, client.bottom - nStep, client.right, client.bottom);
  if (column.Width() > 0) {
    ::ScrollDC(mem, 0, m_nScrollStep, &client, &column, nullptr, &strip);
  }
  m_nOffset += nStep;

  const std::u16string& line = m_script.Current();
  KWE_CreditsLineStyle style = KWE_CreditsStyleOf(line);
  std::u16string text = KWE_CreditsText(line);
  CFont font;
  if (style.kind == KWE_CREDITS_PICTURE) {
    // The offset equals one step only on a line's first step, so loading is tried once. If it
    // fails, m_bPicture stays FALSE and the line passes as blank space.
    if (!m_bPicture && m_nOffset == nStep) {
      m_bmpLine.DeleteObject();
      std::u16string name = text;
      if (m_bmpLine.LoadBitmap(Text(name))) {
        BITMAP bm;
        m_bmpLine.GetBitmap(&bm);
        m_nPicWidth = bm.bmWidth;
        m_nPicHeight = bm.bmHeight;
        m_nPicX = KWE_CreditsPictureX(column.right, column.Width(), m_nPicWidth);
        m_nPicY = column.bottom;
        m_bPicture = TRUE;
      }
    }
  } else {
    int nHeight = m_nHeights[style.height_index];
    MakeFont(&font, nHeight, style.weight);
    // OnTimer passes this height to the next Tick, so it must follow the font of the line being
    // drawn.
    m_nLineHeight = nHeight;
  }

  // The uncovered strip still holds old pixels and must be filled before the new rows are drawn
  // over it.
  mem.FillSolidRect(&strip, FillColor());
  mem.SetBkMode(TRANSPARENT);
  if (m_bPicture) {
    if (m_script.MeasureCurrent() && m_nPicWidth > m_nColumnWidth) {
      m_nColumnWidth = KWE_WidenCreditsColumn(m_nColumnWidth, m_nPicWidth, client.Width());
      column.left = client.left + (client.Width() - m_nColumnWidth) / 2;
      column.right = column.left + m_nColumnWidth;
    }
    CDC picture;
    picture.CreateCompatibleDC(pDC);
    CBitmap* pOldPicture = picture.SelectObject(&m_bmpLine);
    // A picture 30 high at offset 5 shows its top 5 rows, placed against the bottom edge; from
    // offset 30 on it is whole.
    int nRows = m_nOffset < m_nPicHeight ? m_nOffset : m_nPicHeight;
    DrawPicture(&mem, m_nPicX, column.bottom - nRows, m_nPicWidth, nRows, &picture, 0);
    // GDI does not delete a bitmap that is selected into a device context, so the picture is taken
    // out before DeleteObject below.
    picture.SelectObject(pOldPicture);
    if (m_nOffset >= m_nPicHeight) {
      m_bmpLine.DeleteObject();
      m_bPicture = FALSE;
      m_nOffset = 0;
      m_script.EndPicture();
    }
  } else if (style.kind != KWE_CREDITS_PICTURE) {
    CFont* pOldFont = mem.SelectObject(&font);
    if (m_script.MeasureCurrent()) {
      SIZE ext = {0, 0};
      ::GetTextExtentPoint32W(mem, Text(text), Length(text), &ext);
      // The text below still uses the column passed in; a wider column reaches it from the next
      // step on.
      m_nColumnWidth = KWE_WidenCreditsColumn(m_nColumnWidth, ext.cx, client.Width());
    }
    mem.SetTextColor(m_crColors[style.colour_index]);
    // The rectangle is only as high as the offset, so DrawText clips the rest: at offset 3 the top
    // three pixel rows of the line show.
    CRect rcText(column.left, column.bottom - m_nOffset, column.right, column.bottom);
    ::DrawTextW(mem, Text(text), Length(text), &rcText, DT_NOPREFIX | DT_SINGLELINE);
    mem.SelectObject(pOldFont);
  }
  mem.SelectObject(pOldBitmap);
}

// Without a background the buffer is copied straight to the window. Otherwise only its text column
// is used: everything in it that is not the fill colour is laid over the tiled picture, and the
// joined result goes out in a single copy.
void CKWE_CreditsCtrl::Compose(CDC* pWindowDC) {
  CRect client;
  GetClientRect(&client);
  if (!m_bmpBuffer.m_hObject) return;
  CDC buffer;
  buffer.CreateCompatibleDC(pWindowDC);
  CBitmap* pOldBuffer = buffer.SelectObject(&m_bmpBuffer);
  if (!m_bmpBack.m_hObject) {
    pWindowDC->BitBlt(0, 0, client.Width(), client.Height(), &buffer, 0, 0, SRCCOPY);
    buffer.SelectObject(pOldBuffer);
    return;
  }
  CRect column = Column(client);
  int cx = column.Width(), cy = client.Height();
  BOOL bPalette = (pWindowDC->GetDeviceCaps(RASTERCAPS) & RC_PALETTE) && m_palette.m_hObject;
  CPalette* pOldPalette = nullptr;
  if (bPalette) {
    pOldPalette = pWindowDC->SelectPalette(&m_palette, FALSE);
    pWindowDC->RealizePalette();
  }
  // The column of the buffer, and a mask of its background.
  CDC columnDC, maskDC, tiledDC, backDC;
  columnDC.CreateCompatibleDC(pWindowDC);
  maskDC.CreateCompatibleDC(pWindowDC);
  tiledDC.CreateCompatibleDC(pWindowDC);
  backDC.CreateCompatibleDC(pWindowDC);
  CBitmap columnBmp, maskBmp, tiledBmp;
  // The column may still be 0 wide, so the bitmaps get a width of at least 1.
  columnBmp.CreateCompatibleBitmap(pWindowDC, cx > 0 ? cx : 1, cy);
  maskBmp.CreateBitmap(cx > 0 ? cx : 1, cy, 1, 1, nullptr);
  tiledBmp.CreateCompatibleBitmap(pWindowDC, client.Width(), cy);
  CBitmap* pOldColumn = columnDC.SelectObject(&columnBmp);
  CBitmap* pOldMask = maskDC.SelectObject(&maskBmp);
  CBitmap* pOldTiled = tiledDC.SelectObject(&tiledBmp);
  CBitmap* pOldBack = backDC.SelectObject(&m_bmpBack);
  columnDC.BitBlt(0, 0, cx, cy, &buffer, column.left, 0, SRCCOPY);
  // The mask becomes 1 where the column has the fill colour and 0 where it holds text or a
  // picture.
  COLORREF crOld = columnDC.SetBkColor(FillColor());
  maskDC.BitBlt(0, 0, cx, cy, &columnDC, 0, 0, SRCCOPY);
  columnDC.SetBkColor(crOld);
  // The size tests also keep the loops from running forever, since a width or height of 0 would
  // never advance them.
  for (int y = 0; y < cy && m_nBackHeight > 0; y += m_nBackHeight)
    for (int x = 0; x < client.Width() && m_nBackWidth > 0; x += m_nBackWidth)
      tiledDC.BitBlt(x, y, m_nBackWidth, m_nBackHeight, &backDC, 0, 0, SRCCOPY);
  // Background pixels of the column become black; text pixels of the
  // picture become black; then the two are joined.
  columnDC.SetBkColor(0);
  // A monochrome source takes its colours from the destination: 1 becomes the background colour, 0
  // the text colour. Here that blacks out the fill; the reversed colours below cut the text's
  // shape out of the tiles, so that the OR joins both unchanged.
  columnDC.SetTextColor(RGB(255, 255, 255));
  columnDC.BitBlt(0, 0, cx, cy, &maskDC, 0, 0, SRCAND);
  tiledDC.SetBkColor(RGB(255, 255, 255));
  tiledDC.SetTextColor(0);
  tiledDC.BitBlt(column.left, 0, cx, cy, &maskDC, 0, 0, SRCAND);
  tiledDC.BitBlt(column.left, 0, cx, cy, &columnDC, 0, 0, SRCPAINT);
  pWindowDC->BitBlt(0, 0, client.Width(), cy, &tiledDC, 0, 0, SRCCOPY);
  backDC.SelectObject(pOldBack);
  tiledDC.SelectObject(pOldTiled);
  maskDC.SelectObject(pOldMask);
  columnDC.SelectObject(pOldColumn);
  buffer.SelectObject(pOldBuffer);
  if (bPalette) pWindowDC->SelectPalette(pOldPalette, FALSE);
}

// Lists the script from its first line downwards until the client is full, without moving the
// script on. Text is bold here, whatever weight its style names.
void CKWE_CreditsCtrl::DrawStaticPage(CDC* pDC, const CRect& client) {
  pDC->FillSolidRect(&client, FillColor());
  pDC->SetBkMode(TRANSPARENT);
  int y = client.top;
  for (const std::u16string& line : m_script.Lines()) {
    if (y >= client.bottom) break;
    KWE_CreditsLineStyle style = KWE_CreditsStyleOf(line);
    std::u16string text = KWE_CreditsText(line);
    if (style.kind == KWE_CREDITS_PICTURE) {
      CBitmap picture;
      // A picture that cannot be loaded takes up no height.
      if (!picture.LoadBitmap(Text(text))) continue;
      BITMAP bm;
      picture.GetBitmap(&bm);
      CDC pictureDC;
      pictureDC.CreateCompatibleDC(pDC);
      CBitmap* pOld = pictureDC.SelectObject(&picture);
      DrawPicture(pDC, client.left + (client.Width() - bm.bmWidth) / 2, y, bm.bmWidth,
                  bm.bmHeight, &pictureDC, 0);
      pictureDC.SelectObject(pOld);
      y += bm.bmHeight;
      continue;
    }
    CFont font;
    MakeFont(&font, m_nHeights[style.height_index], kStaticPageWeight);
    CFont* pOldFont = pDC->SelectObject(&font);
    SIZE ext = {0, 0};
    // An empty line has no height of its own, so a letter is measured to keep the gap.
    if (text.empty()) {
      ::GetTextExtentPoint32W(*pDC, L"W", 1, &ext);
    } else {
      pDC->SetTextColor(m_crColors[style.colour_index]);
      CRect rcText(client.left, y, client.right, client.bottom);
      ext.cy = ::DrawTextW(*pDC, Text(text), Length(text), &rcText, DT_NOPREFIX | DT_SINGLELINE);
    }
    pDC->SelectObject(pOldFont);
    y += ext.cy;
  }
}

void CKWE_CreditsCtrl::OnPaint() {
  // Constructed even when nothing is drawn, because it validates the window; otherwise Windows
  // would go on sending paint messages.
  CPaintDC dc(this);
  if (m_nTimer) return;  // the next tick draws
  CRect client;
  GetClientRect(&client);
  // The static page is drawn once; later paints reuse the buffer.
  if (!m_bmpBuffer.m_hObject) {
    EnsureBuffer(&dc, client, FALSE);
    CDC mem;
    mem.CreateCompatibleDC(&dc);
    CBitmap* pOld = mem.SelectObject(&m_bmpBuffer);
    DrawStaticPage(&mem, client);
    mem.SelectObject(pOld);
  }
  Compose(&dc);
}

// Claims the erase as done, since painting covers the client from the buffer and a separate erase
// would flicker.
BOOL CKWE_CreditsCtrl::OnEraseBkgnd(CDC*) { return TRUE; }

void CKWE_CreditsCtrl::OnDestroy() {
  Default();
  m_script.Clear();
  m_nTimer = 0;
}
