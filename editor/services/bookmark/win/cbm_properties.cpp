/*
 * Edits the style and colour of one bookmark in a modal property sheet and offers a drop-down
 * palette for the colour. The sheet's owner calls SetItem before DoModal; the values pass to the
 * page, which keeps them while the user works and hands them back through GetStyle and GetColor
 * after IDOK. Nothing here writes to the bookmark's dictionary. The palette is a dialog of its own
 * that holds the mouse capture, so that a click outside it closes it. Page and palette both run on
 * templates held in memory, which must stay loaded as long as their dialogs use them.
 */
#include "editor/services/bookmark/win/cbm_properties.h"

#include "editor/services/bookmark/cbm_outlineitem.h"
#include "editor/services/bookmark/win/cbm_panel.h"
#include "editor/services/modres/win/ckwe_winmoduleresources.h"

namespace {

// Module texts.
constexpr int kSheetTitle = 19801;
constexpr int kNoColorText = 19802;
constexpr int kOtherColorText = 19803;
constexpr int kOkText = 19804;
constexpr int kCancelText = 19805;
constexpr int kPageTitle = 19810;
// The order matters: a text's position here is its row in the page's combo box, and the row number
// is taken as the style value 0 to 3.
constexpr int kStyleTexts[] = {19806, 19807, 19808, 19809};

// Colours of the palette's drawing.
constexpr COLORREF kHotColor = RGB(159, 170, 242);
constexpr COLORREF kSwatchFrame = RGB(196, 171, 121);
constexpr int kSwatchSize = 24;  // the swatch when the button shows no image yet
// The palette font's height in tenths of a point without a template font.
constexpr int kPaletteFontTenths = 90;

// The result points into the given text and is good only as long as that text lives. A temporary
// passed straight into a call lasts until the call returns, which is how most callers here use it.
const WCHAR* W(const CQZ_String16& text) { return reinterpret_cast<const WCHAR*>(text.c_str()); }

RECT ToRect(const CQZ_RectI& r) { return RECT{r.left, r.top, r.right, r.bottom}; }

const DLGTEMPLATE* AsTemplate(const KWE_ResourceBytes& bytes) {
  return bytes.data ? reinterpret_cast<const DLGTEMPLATE*>(bytes.data) : nullptr;
}

// Gives empty bytes when no resources object can be made, which AsTemplate turns into null. The
// bytes stay in use after the resources object is released, and the holder hands them back through
// FreeTemplate.
KWE_ResourceBytes LoadTemplate(uint32_t id) {
  KWE_ResourceBytes bytes;
  if (CKWE_WinModuleResources* resources = BM_CreateResources()) {
    bytes = resources->LoadEntry(id, KWE_RES_DIALOG);
    resources->Release();
  }
  return bytes;
}

void FreeTemplate(KWE_ResourceBytes* bytes) {
  if (CKWE_WinModuleResources* resources = BM_CreateResources()) {
    resources->FreeResource(bytes);
    resources->Release();
  }
}

// The point size of a DIALOGEX template's font, 0 when it names none.
int TemplateFontPoints(const KWE_ResourceBytes& bytes) {
  // The fixed part of a DIALOGEX template takes 26 bytes: version and signature, help id, extended
  // style, style at offset 12, item count and four coordinates. Shorter data cannot hold the
  // fields read below.
  if (!bytes.data || bytes.size < 26) return 0;
  const auto* words = reinterpret_cast<const WORD*>(bytes.data);
  if (words[0] != 1 || words[1] != 0xFFFF) return 0;  // not a DIALOGEX
  DWORD style = *reinterpret_cast<const DWORD*>(bytes.data + 12);
  if (!(style & DS_SETFONT)) return 0;
  // Three fields of varying length stand before the font. Each is either 0xFFFF plus an ordinal,
  // four bytes, or a zero-terminated wide string, where a lone zero word means empty. With no
  // menu, the default class and an empty title, pos goes 26, 28, 30, 32 and the point size is read
  // at 32.
  size_t pos = 26;  // after the header: menu, class and title follow
  for (int field = 0; field < 3; ++field) {
    if (pos + 2 > bytes.size) return 0;
    WORD first = *reinterpret_cast<const WORD*>(bytes.data + pos);
    if (first == 0xFFFF) {
      pos += 4;
      continue;
    }
    while (pos + 2 <= bytes.size && *reinterpret_cast<const WORD*>(bytes.data + pos) != 0) pos += 2;
    pos += 2;
  }
  // A string without its terminator leaves pos at or past the end, so the size is checked once
  // more before the read.
  return pos + 2 <= bytes.size ? *reinterpret_cast<const WORD*>(bytes.data + pos) : 0;
}

void FillSwatch(HDC dc, const CQZ_RectI& rect, COLORREF color) {
  RECT r = ToRect(rect);
  HBRUSH brush = ::CreateSolidBrush(color);
  ::FillRect(dc, &r, brush);
  ::DeleteObject(brush);
  // The frame is drawn with a null brush, since Rectangle would otherwise fill the inside and
  // cover the colour just painted. The old pen goes back into the DC before the new one is
  // deleted, because a selected pen cannot be freed.
  HPEN pen = ::CreatePen(PS_SOLID, 1, kSwatchFrame);
  HGDIOBJ oldPen = ::SelectObject(dc, pen);
  HGDIOBJ oldBrush = ::SelectObject(dc, ::GetStockObject(NULL_BRUSH));
  ::Rectangle(dc, r.left, r.top, r.right, r.bottom);
  ::SelectObject(dc, oldBrush);
  ::SelectObject(dc, oldPen);
  ::DeleteObject(pen);
}

// DT_VCENTER takes effect only together with DT_SINGLELINE, and DT_NOPREFIX shows an ampersand in
// a text as it is instead of underlining the next letter.
void DrawCentred(HDC dc, const CQZ_RectI& rect, const CQZ_String16& text) {
  RECT r = ToRect(rect);
  ::DrawTextW(dc, W(text), -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
}

}  // namespace

// The colour button.
void CBMSwatchButton::DrawItem(LPDRAWITEMSTRUCT item) {
  HDC dc = item->hDC;
  RECT face = item->rcItem;
  UINT state = DFCS_BUTTONPUSH | ((item->itemState & ODS_SELECTED) ? DFCS_PUSHED : 0) |
               ((item->itemState & ODS_DISABLED) ? DFCS_INACTIVE : 0);
  ::DrawFrameControl(dc, &face, DFC_BUTTON, state);
  // Without a bitmap, or when its size cannot be read, the button shows just its face and the
  // focus mark.
  BITMAP info = {};
  if (m_bitmap && ::GetObjectW(m_bitmap, sizeof(info), &info)) {
    HDC memory = ::CreateCompatibleDC(dc);
    HGDIOBJ old = ::SelectObject(memory, m_bitmap);
    // Centres the bitmap in the face: a face from 0 to 40 and a bitmap 24 wide give x = (0 + 40 -
    // 24) / 2 = 8. A bitmap larger than the face gets a negative offset and is cut evenly on both
    // sides.
    int x = (face.left + face.right - info.bmWidth) / 2, y = (face.top + face.bottom - info.bmHeight) / 2;
    ::BitBlt(dc, x, y, info.bmWidth, info.bmHeight, memory, 0, 0, SRCCOPY);
    ::SelectObject(memory, old);
    ::DeleteDC(memory);
  }
  if (item->itemState & ODS_FOCUS) {
    RECT focus = face;
    ::InflateRect(&focus, -3, -3);
    ::DrawFocusRect(dc, &focus);
  }
}

// The palette.
CBMColorPalette::CBMColorPalette(IQZ_PanelToolMgr* manager, const RECT& anchor, CWnd* parent,
                                 bool offerNoColor)
    : m_pManager(manager), m_anchor(anchor), m_bOfferNoColor(offerNoColor) {
  m_pParentWnd = parent;
}

// The template is freed here too, since DoModal returns early without freeing it when the dialog
// cannot be set up from a loaded template.
CBMColorPalette::~CBMColorPalette() {
  if (m_font) ::DeleteObject(m_font);
  FreeTemplate(&m_template);
}

// The template must stay loaded until the base DoModal returns, because OnInitDialog reads the
// font size from it. Set m_color and m_bNoColor before the call; they decide which item is hot at
// the start.
INT_PTR CBMColorPalette::DoModal() {
  m_template = LoadTemplate(BM_IDD_PALETTE);
  if (!AsTemplate(m_template) || !InitModalIndirect(AsTemplate(m_template), m_pParentWnd))
    return IDCANCEL;
  INT_PTR result = CDialog::DoModal();
  FreeTemplate(&m_template);
  return result;
}

// Worked out afresh from the present client area on each call, so that painting, hit testing and
// invalidation agree on where the items lie. Before the window exists the client area is empty.
BM_PaletteLayout CBMColorPalette::Layout() const {
  BM_PaletteLayout layout;
  RECT client = {};
  if (m_hWnd) ::GetClientRect(m_hWnd, &client);
  layout.client = CQZ_RectI{client.left, client.top, client.right, client.bottom};
  layout.barHeight = m_nBarHeight;
  layout.offerNoColor = m_bOfferNoColor;
  return layout;
}

// Settles font, bar height, hot item and window size in that order, as the size depends on the bar
// height and the bar height on the font. It ends by taking the mouse capture, without which clicks
// outside the window would not arrive to close the palette.
BOOL CBMColorPalette::OnInitDialog() {
  CDialog::OnInitDialog();
  int points = TemplateFontPoints(m_template);
  LOGFONTW lf = {};
  // For now lfHeight holds tenths of a point. Twelve tenths for each template point make the font
  // a fifth larger than the template asks: 8 points give 96, that is 9.6 points.
  lf.lfHeight = points ? 12 * points : kPaletteFontTenths;
  lf.lfCharSet = DEFAULT_CHARSET;
  const WCHAR face[] = {'T', 'a', 'h', 'o', 'm', 'a', 0};
  for (int i = 0; face[i]; ++i) lf.lfFaceName[i] = face[i];
  // A point font: the height in tenths of a point turned into pixels.
  HDC screen = ::GetDC(nullptr);
  int dpi = ::GetDeviceCaps(screen, LOGPIXELSY);
  ::ReleaseDC(nullptr, screen);
  int tenths = lf.lfHeight;
  // 720 is 72 points to the inch times ten. 96 tenths at 96 dpi give 96 * 96 / 720 = 12.8, rounded
  // to 13; the minus sign asks for a character height rather than a cell height.
  lf.lfHeight = -::MulDiv(tenths, dpi, 720);
  m_font = ::CreateFontIndirectW(&lf);
  // The bar height is asked for in whole points, so 96 tenths count as 9.
  m_nBarHeight = BM_PaletteBarHeight(tenths / 10);
  m_nHotItem = BM_PaletteHotItem(m_color, m_bNoColor);
  int width = 0, height = 0;
  BM_PaletteWindowSize(::GetSystemMetrics(SM_CXEDGE), ::GetSystemMetrics(SM_CYEDGE), m_nBarHeight,
                       m_bOfferNoColor, &width, &height);
  RECT work = {};
  ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  // The anchor and the work area are both in screen coordinates. SPI_GETWORKAREA describes the
  // primary monitor without its taskbar.
  CQZ_RectI placed =
      BM_PlacePalette(width, height, CQZ_RectI{m_anchor.left, m_anchor.top, m_anchor.right,
                                               m_anchor.bottom},
                      CQZ_RectI{work.left, work.top, work.right, work.bottom});
  ::SetWindowPos(m_hWnd, nullptr, placed.left, placed.top, width, height,
                 SWP_NOZORDER | SWP_NOACTIVATE);
  ::SetCapture(m_hWnd);
  return TRUE;
}

void CBMColorPalette::InvalidateItem(int item) {
  RECT r = ToRect(Layout().ItemRect(item));
  ::InvalidateRect(m_hWnd, &r, TRUE);
}

// For each item the hot background goes down first and the text or swatch after it, or the
// highlight would cover them. One brush serves the whole pass and is deleted at the end.
void CBMColorPalette::Paint(HDC dc) {
  BM_PaletteLayout layout = Layout();
  HGDIOBJ oldFont = ::SelectObject(dc, m_font);
  ::SetBkMode(dc, TRANSPARENT);
  ::SetTextColor(dc, RGB(0, 0, 0));
  HBRUSH hot = ::CreateSolidBrush(kHotColor);
  auto fillHot = [&](int item) {
    if (item != m_nHotItem) return;
    RECT r = ToRect(layout.ItemRect(item));
    ::FillRect(dc, &r, hot);
  };
  if (m_bOfferNoColor) {
    fillHot(BM_PALETTE_NO_COLOR);
    DrawCentred(dc, layout.ItemRect(BM_PALETTE_NO_COLOR), BM_LoadTextW(m_pManager, kNoColorText));
    CQZ_RectI s = layout.SwatchRect(BM_PALETTE_NO_COLOR);
    FillSwatch(dc, s, RGB(255, 255, 255));
    HPEN red = ::CreatePen(PS_SOLID, 3, RGB(255, 0, 0));
    HGDIOBJ oldPen = ::SelectObject(dc, red);
    ::MoveToEx(dc, s.left + 1, s.bottom - 2, nullptr);
    ::LineTo(dc, s.right - 2, s.top + 1);
    ::SelectObject(dc, oldPen);
    ::DeleteObject(red);
    FillSwatch(dc, s, CLR_INVALID);  // the frame again over the line's ends
  }
  fillHot(BM_PALETTE_OTHER_COLOR);
  DrawCentred(dc, layout.ItemRect(BM_PALETTE_OTHER_COLOR),
              BM_LoadTextW(m_pManager, kOtherColorText));
  for (int item = BM_PALETTE_FIRST_CELL; item <= BM_PALETTE_LAST_CELL; ++item) {
    fillHot(item);
    FillSwatch(dc, layout.SwatchRect(item), BM_PaletteItemColor(item, m_color));
  }
  FillSwatch(dc, layout.SwatchRect(BM_PALETTE_OTHER_COLOR), m_color);
  ::DeleteObject(hot);
  ::SelectObject(dc, oldFont);
}

void CBMColorPalette::OnMouseMove(POINT point) {
  if (::GetCapture() != m_hWnd) ::SetCapture(m_hWnd);
  int item = Layout().HitTest(point.x, point.y);
  // Between items and outside the window the last hot item stays lit. The early return also spares
  // a repaint while the pointer moves within one item.
  if (item == BM_PALETTE_NONE || item == m_nHotItem) return;
  int old = m_nHotItem;
  m_nHotItem = item;
  InvalidateItem(old);
  InvalidateItem(item);
}

// Stores the choice and closes the palette. The other-colour item opens the system colour dialog,
// for which the capture must be let go so that the mouse can reach it. Cancelling that dialog
// cancels the palette as well and leaves m_color as it was.
void CBMColorPalette::Choose(int item) {
  if (item == BM_PALETTE_OTHER_COLOR) {
    CHOOSECOLORW choose = {};
    // The sixteen custom colours start black and live on the stack, so those a user mixes are gone
    // once the dialog closes.
    COLORREF custom[16] = {};
    choose.lStructSize = sizeof(choose);
    choose.hwndOwner = m_hWnd;
    choose.rgbResult = m_color;
    choose.lpCustColors = custom;
    choose.Flags = CC_FULLOPEN | CC_RGBINIT;
    ::ReleaseCapture();
    if (!::ChooseColorW(&choose)) {
      EndDialog(IDCANCEL);
      return;
    }
    m_color = choose.rgbResult;
    m_bNoColor = false;
    EndDialog(IDOK);
    return;
  }
  m_color = BM_PaletteItemColor(item, m_color);
  // This flag sets "no colour" apart from a real colour of the same value, so a caller that offers
  // the item has to look at it before m_color.
  m_bNoColor = item == BM_PALETTE_NO_COLOR;
  EndDialog(IDOK);
}

void CBMColorPalette::OnLeftButton(POINT point) {
  RECT client;
  ::GetClientRect(m_hWnd, &client);
  if (!::PtInRect(&client, point)) {
    EndDialog(IDCANCEL);
    return;
  }
  int item = Layout().HitTest(point.x, point.y);
  // The item under the click must already be the hot one, so a choice takes a mouse move onto the
  // item first, unless it was lit from the start.
  if (item != BM_PALETTE_NONE && item == m_nHotItem) Choose(item);
}

LRESULT CBMColorPalette::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // The coordinates are signed: with the capture held, a point left of or above the window is
  // negative. x = -5 arrives as 0xFFFB and would read as 65531 without the cast.
  POINT point = {static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
  switch (message) {
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = ::BeginPaint(m_hWnd, &ps);
      Paint(dc);
      ::EndPaint(m_hWnd, &ps);
      return 0;
    }
    case WM_MOUSEMOVE:
      OnMouseMove(point);
      return 0;
    case WM_LBUTTONDOWN:
      OnLeftButton(point);
      return 0;
    case WM_RBUTTONDOWN: {
      RECT client;
      ::GetClientRect(m_hWnd, &client);
      // A right click outside closes the palette like a left one; inside it does nothing.
      if (!::PtInRect(&client, point)) EndDialog(IDCANCEL);
      return 0;
    }
    case WM_DESTROY:
      if (::GetCapture() == m_hWnd) ::ReleaseCapture();
      break;
    default:
      break;
  }
  return CDialog::WindowProc(message, wParam, lParam);
}

// The appearance page.
CPropPage_BM_Appearance::CPropPage_BM_Appearance() {
  // PSP_DLGINDIRECT makes the sheet build the page from the memory at pResource instead of a
  // resource id. The page keeps that pointer, so the template is not freed before the destructor.
  m_template = LoadTemplate(BM_IDD_APPEARANCE);
  if (const DLGTEMPLATE* dialog = AsTemplate(m_template)) {
    m_psp.dwFlags |= PSP_DLGINDIRECT;
    m_psp.pResource = dialog;
  }
}

CPropPage_BM_Appearance::~CPropPage_BM_Appearance() {
  // The button's m_bitmap is the same handle as m_swatch; the page owns it, and the button does
  // not free it.
  if (m_swatch) ::DeleteObject(m_swatch);
  FreeTemplate(&m_template);
}

// Call this before the sheet is shown, since OnInitDialog fills the controls from these members.
// The title is copied into m_strTitle because pszTitle keeps a bare pointer, which must outlive
// the local text.
void CPropPage_BM_Appearance::SetValues(IQZ_PanelToolMgr* manager, int style, uint32_t color) {
  m_pManager = manager;
  // The tab shows "Appearance"; the template has no caption of its own.
  CQZ_String16 title = BM_LoadTextW(manager, kPageTitle);
  m_strTitle = W(title);
  if (!m_strTitle.IsEmpty()) {
    m_psp.dwFlags |= PSP_USETITLE;
    m_psp.pszTitle = m_strTitle;
  }
  m_nStyle = style;
  m_color = color;
}

void CPropPage_BM_Appearance::DoDataExchange(CDataExchange* pDX) {
  CPropertyPage::DoDataExchange(pDX);
  DDX_Control(pDX, BM_IDC_COLOR, m_colorButton);
  DDX_Control(pDX, BM_IDC_STYLE, m_styleCombo);
}

BOOL CPropPage_BM_Appearance::OnInitDialog() {
  // The base call comes first: the combo box and button members are used right after it and must
  // be attached to their controls by then.
  CPropertyPage::OnInitDialog();
  m_styleCombo.ResetContent();
  for (int id : kStyleTexts) m_styleCombo.AddString(W(BM_LoadTextW(m_pManager, id)));
  // The mask keeps the row within the four texts; a style of 5 selects row 1.
  m_styleCombo.SetCurSel(m_nStyle & 3);
  UpdateSwatch();
  return TRUE;
}

// Builds a new bitmap for each colour rather than painting on the one the button shows. The size
// comes from the bitmap shown so far, or is 24 by 24 the first time.
void CPropPage_BM_Appearance::UpdateSwatch() {
  int width = kSwatchSize, height = kSwatchSize;
  BITMAP shown = {};
  if (HBITMAP current = m_colorButton.m_bitmap)
    if (::GetObjectW(current, sizeof(shown), &shown)) width = shown.bmWidth, height = shown.bmHeight;
  HDC screen = ::GetDC(m_hWnd);
  // Made from the window's DC: a new memory DC starts out monochrome, and a bitmap compatible with
  // it would lose the colour.
  HBITMAP swatch = ::CreateCompatibleBitmap(screen, width, height);
  HDC memory = ::CreateCompatibleDC(screen);
  HGDIOBJ old = ::SelectObject(memory, swatch);
  RECT all = {0, 0, width, height};
  ::FillRect(memory, &all, ::GetSysColorBrush(COLOR_BTNFACE));
  // The colour fills a 24-pixel square at the top left. In a bitmap 40 wide the 16 columns to its
  // right keep the button face.
  RECT square = {0, 0, kSwatchSize, kSwatchSize};
  HBRUSH brush = ::CreateSolidBrush(m_color);
  ::FillRect(memory, &square, brush);
  ::DeleteObject(brush);
  ::SelectObject(memory, old);
  ::DeleteDC(memory);
  ::ReleaseDC(m_hWnd, screen);
  // The button gets the new bitmap before the old one is deleted, so it does not hold a dead
  // handle in between.
  m_colorButton.m_bitmap = swatch;
  if (m_swatch) ::DeleteObject(m_swatch);
  m_swatch = swatch;
  m_colorButton.Invalidate();
}

// Opens the palette at the button's screen rectangle with the present colour and without the
// no-colour item. Unless it ends with IDOK, the colour and the swatch stay as they are.
void CPropPage_BM_Appearance::OnColorButton() {
  RECT anchor;
  m_colorButton.GetWindowRect(&anchor);
  CBMColorPalette palette(m_pManager, anchor, this, false);
  palette.m_color = m_color;
  if (palette.DoModal() != IDOK) return;
  m_color = palette.m_color;
  UpdateSwatch();
}

BOOL CPropPage_BM_Appearance::OnCommand(WPARAM wParam, LPARAM lParam) {
  int id = LOWORD(wParam), code = HIWORD(wParam);
  if (id == BM_IDC_STYLE && code == CBN_SELCHANGE) {
    int selected = m_styleCombo.GetCurSel();
    // GetCurSel gives a negative value when no row is selected; the last style is kept then.
    if (selected >= 0) m_nStyle = selected;
    return TRUE;
  }
  if (id == BM_IDC_COLOR && code == BN_CLICKED) {
    OnColorButton();
    return TRUE;
  }
  return CPropertyPage::OnCommand(wParam, lParam);
}

// The sheet.
CPropSheet_BM_Properties::CPropSheet_BM_Properties(CWnd* parent) : CPropertySheet(L"", parent) {
  AddPage(&m_page);
  // Takes away the Apply button: the owner reads the values once, after the sheet has closed with
  // OK.
  m_psh.dwFlags |= PSH_NOAPPLYNOW;
}

// Call this before DoModal, for each bookmark anew. The mask drops flag bits beyond the two style
// bits, so GetStyle gives 0 to 3. Without an item the page starts with style 0 and colour 0.
void CPropSheet_BM_Properties::SetItem(IQZ_PanelToolMgr* manager, CPDF_Dictionary* item) {
  m_pManager = manager;
  m_pItem = item;
  if (manager) SetTitle(W(BM_LoadTextW(manager, kSheetTitle)));
  if (!item) {
    m_page.SetValues(manager, 0, 0);
    return;
  }
  m_page.SetValues(manager, CBMOutlineItem::GetFlags(item) & 3, CBMOutlineItem::GetColor(item));
}

void CPropSheet_BM_Properties::ApplyTexts() {
  if (!m_pManager) return;
  ::SetWindowTextW(m_hWnd, W(BM_LoadTextW(m_pManager, kSheetTitle)));
  // The sheet itself makes the OK and Cancel buttons, so they are looked up by id in the live
  // window and skipped if absent.
  if (HWND ok = ::GetDlgItem(m_hWnd, IDOK)) ::SetWindowTextW(ok, W(BM_LoadTextW(m_pManager, kOkText)));
  if (HWND cancel = ::GetDlgItem(m_hWnd, IDCANCEL))
    ::SetWindowTextW(cancel, W(BM_LoadTextW(m_pManager, kCancelText)));
}

LRESULT CPropSheet_BM_Properties::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // The base handles the message first, so that the module's texts go on last. Both showing and
  // activating the window set them again.
  LRESULT result = CPropertySheet::WindowProc(message, wParam, lParam);
  if ((message == WM_ACTIVATE && LOWORD(wParam) != WA_INACTIVE) ||
      (message == WM_SHOWWINDOW && wParam))
    ApplyTexts();
  return result;
}
