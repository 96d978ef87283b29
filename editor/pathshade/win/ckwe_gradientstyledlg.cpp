/*
 * Runs a gradient editor made of a stop bar, a colour swatch, a position field and a scrolled list
 * of preset thumbnails. Mouse and key input changes the stop bar or loads a preset into it;
 * OnStopsChanged then rebuilds m_pFunction and, with auto-apply checked, calls the applier.
 * Handlers do not draw, they invalidate rectangles, and OnEraseBkgnd composes the client area from
 * the current state. PaintPresets also records the hit rectangles that ClickPreset tests, so the
 * list has to be drawn once before a press can find a preset.
 */
#include "editor/pathshade/win/ckwe_gradientstyledlg.h"

#include <algorithm>
#include <cstdio>

#include "classlib/common_dialogs.h"
#include "editor/pathshade/win/shading_resource.h"
#include "pdf/object/cpdf_dictionary.h"
#include "render/ge/cqz_bitmap.h"

namespace {

constexpr int kThumb = KWE_THUMBNAIL_SIZE;
constexpr int kCell = KWE_PRESET_CELL;
// The stop area reaches 5 pixels beyond the strip and 20 below it.
constexpr int kStopAreaSide = 5;
constexpr int kStopAreaBelow = 20;

BITMAPINFO ThumbnailHeader() {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = kThumb;
  info.bmiHeader.biHeight = kThumb;  // bottom-up rows
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 24;
  info.bmiHeader.biCompression = BI_RGB;
  return info;
}

// LineTo leaves out its end point, so the pixel at (x1, y1) is not drawn.
void Line(HDC dc, int x0, int y0, int x1, int y1) {
  ::MoveToEx(dc, x0, y0, nullptr);
  ::LineTo(dc, x1, y1);
}

// A polyline in a one-pixel pen of the colour; the old pen comes back.
void PenLines(HDC dc, COLORREF color, const POINT* points, int count) {
  // The old pen goes back into the context before the delete, because GDI cannot free a pen that
  // is still selected.
  HPEN pen = ::CreatePen(PS_SOLID, 1, color);
  HGDIOBJ old = ::SelectObject(dc, pen);
  ::Polyline(dc, points, count);
  ::SelectObject(dc, old);
  ::DeleteObject(pen);
}

// Right and bottom edges lie outside, so adjoining rectangles share no point, and the zero
// rectangle ControlRect gives for a missing control contains none.
bool Inside(const RECT& rect, CPoint point) {
  return point.x >= rect.left && point.x < rect.right && point.y >= rect.top &&
         point.y < rect.bottom;
}

}  // namespace

// The stop bar's window side.
bool CKWE_GradientStopBarWnd::ChooseColor(KWE_ColorRef initial, KWE_ColorRef* chosen) {
  CColorDialog dialog(initial, CC_FULLOPEN, nullptr);
  // On cancel the caller's colour is left untouched.
  if (dialog.DoModal() != IDOK) return false;
  *chosen = dialog.GetColor();
  return true;
}

void CKWE_GradientStopBarWnd::Draw(HDC dc) const {
  // The strip is filled again at each drawing, so a changed stop needs only an invalidation to
  // show. FillStrip is not const while Draw is, hence the cast.
  const_cast<CKWE_GradientStopBarWnd*>(this)->FillStrip();
  if (const CQZ_Bitmap* strip = GetStrip()) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = strip->GetWidth();
    info.bmiHeader.biHeight = -strip->GetHeight();  // rows top to bottom
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    info.bmiHeader.biCompression = BI_RGB;
    ::SetDIBitsToDevice(dc, GetRect().left, GetRect().top, strip->GetWidth(), strip->GetHeight(), 0,
                        0, 0, strip->GetHeight(), strip->GetBuffer(), &info, DIB_RGB_COLORS);
  }
  // The frame follows the strip because its dark line runs over the last row and column of the
  // rectangle (b - 1 and r - 1). The selection mark comes last, on top of the markers.
  DrawFrame(dc);
  for (int i = 0; i < GetCount(); ++i) DrawMarker(dc, *GetStop(i));
  DrawSelectionMark(dc);
}

void CKWE_GradientStopBarWnd::DrawFrame(HDC dc) const {
  const int l = GetRect().left, t = GetRect().top, r = GetRect().right, b = GetRect().bottom;
  const POINT dark[] = {{l - 1, b - 1}, {r - 1, b - 1}, {r - 1, t - 1}, {l - 1, t - 1}, {l - 1, b}};
  const POINT light[] = {{l - 2, b}, {r, b}, {r, t - 3}};
  const POINT grey[] = {{r, t - 2}, {l - 2, t - 2}, {l - 2, b}};
  // Dark lies innermost; white runs one pixel further out along the bottom and right, grey along
  // the top and left. For a rectangle from (10, 20) to (110, 40) the dark lines are at x 9 and
  // 109, the outer ones at x 8 and 110.
  PenLines(dc, RGB(1, 1, 1), dark, 5);
  PenLines(dc, RGB(255, 255, 255), light, 3);
  PenLines(dc, RGB(221, 221, 221), grey, 3);
}

void CKWE_GradientStopBarWnd::DrawMarker(HDC dc, const KWE_GradientStop& stop) const {
  const CQZ_RectI& m = stop.marker;
  ::Rectangle(dc, m.left, m.top, m.right, m.bottom);
  // A roof over the marker.
  const int roof[][2] = {{1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 3}, {6, 2}, {7, 1}};
  // Offsets count right from the marker's left edge and up from its top: {4, 4} is the peak, four
  // pixels above the marker.
  for (const auto& p : roof) ::SetPixel(dc, m.left + p[0], m.top - p[1], RGB(0, 0, 0));
  HBRUSH brush = ::CreateSolidBrush(stop.color);
  HGDIOBJ old = ::SelectObject(dc, brush);
  ::Rectangle(dc, m.left + 2, m.top + 2, m.right - 2, m.bottom - 2);
  ::SelectObject(dc, old);
  ::DeleteObject(brush);
}

void CKWE_GradientStopBarWnd::DrawSelectionMark(HDC dc) const {
  // The pixels below fill the roof that DrawMarker outlined. One row above the marker the outline
  // holds x 1 and 7, so 2 to 6 are filled, then 3 to 5, then 4. A null stop draws nothing.
  const KWE_GradientStop* stop = GetStop(GetSelected());
  if (!stop) return;
  const int l = stop->marker.left, t = stop->marker.top;
  for (int x = 2; x <= 6; ++x) ::SetPixel(dc, l + x, t - 1, RGB(0, 0, 0));
  for (int x = 3; x <= 5; ++x) ::SetPixel(dc, l + x, t - 2, RGB(0, 0, 0));
  ::SetPixel(dc, l + 4, t - 3, RGB(0, 0, 0));
}

// The dialog.
BEGIN_MESSAGE_MAP(CKWE_GradientStyleDlg, CDialog)
ON_WM_PAINT()
ON_WM_ERASEBKGND()
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONUP()
ON_WM_LBUTTONDBLCLK()
ON_WM_MOUSEMOVE()
ON_WM_VSCROLL()
ON_WM_KEYDOWN()
ON_COMMAND(IDC_KWE_GRADIENT_DELETE, OnDelete)
ON_COMMAND(IDC_KWE_GRADIENT_APPLY, OnApply)
ON_COMMAND(IDC_KWE_GRADIENT_AUTO_APPLY, OnAutoApply)
END_MESSAGE_MAP()

CKWE_GradientStyleDlg::CKWE_GradientStyleDlg() : CDialog(IDD_KWE_GRADIENT_STYLE, nullptr) {
  // Only the segments are set here. The thumbnails are rendered in InitPreviews and the hit
  // rectangles set in PaintPresets.
  for (KWE_GradientSegments& segments : KWE_BuildGradientPresets()) {
    KWE_GradientPreset preset;
    preset.segments = std::move(segments);
    m_presets.push_back(std::move(preset));
  }
  // Green to blue until the dialog starts with the first preset.
  m_pFunction = new CPDF_Dictionary;
  KWE_BuildStitchingFunction({{0, KWE_RGB(0, 255, 0)}, {1, KWE_RGB(0, 0, 255)}}, m_pFunction);
}

// Gives up the dialog's one reference to the function, the one it got from new here or in
// UpdateFunction.
CKWE_GradientStyleDlg::~CKWE_GradientStyleDlg() { m_pFunction->Release(); }

bool CKWE_GradientStyleDlg::BuildStitchingFunction(CPDF_Dictionary* function) const {
  return KWE_BuildStitchingFunction(m_stopBar.GetStopValues(), function);
}

void CKWE_GradientStyleDlg::UpdateFunction() {
  // The new dictionary is filled before the old one is released, so m_pFunction always points to
  // an object. A pointer to the old one, kept elsewhere without a reference, may be invalid
  // afterwards.
  auto* function = new CPDF_Dictionary;
  BuildStitchingFunction(function);
  m_pFunction->Release();
  m_pFunction = function;
}

RECT CKWE_GradientStyleDlg::ControlRect(UINT id) const {
  RECT rect{};
  // Turns the control's screen rectangle into client coordinates, both corners as two points. It
  // is read at each use, so drawing and hit tests follow the control's present place.
  HWND control = ::GetDlgItem(m_hWnd, static_cast<int>(id));
  if (!control) return rect;
  ::GetWindowRect(control, &rect);
  ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&rect), 2);
  return rect;
}

int CKWE_GradientStyleDlg::ScrollMax() const {
  return KWE_PresetScrollMax(static_cast<int>(m_presets.size()));
}

BOOL CKWE_GradientStyleDlg::OnInitDialog() {
  // A repeated call would put the first preset's stops over the user's.
  if (m_bInitialised) return TRUE;
  CDialog::OnInitDialog();
  ShowPosition(0);
  // Must precede the preset's stops: it gives the bar its rectangle and default stops, which the
  // first preset then replaces, and sets the area InvalidateStops uses.
  InitPreviews();
  CheckDlgButton(IDC_KWE_GRADIENT_AUTO_APPLY, BST_CHECKED);
  ::ShowWindow(::GetDlgItem(m_hWnd, IDC_KWE_GRADIENT_APPLY), SW_HIDE);
  if (!m_presets.empty()) m_stopBar.SetStopsFromSegments(m_presets[0].segments);
  InvalidateStops();
  // UpdateFunction is called instead of OnStopsChanged, so opening the dialog applies no style.
  UpdateFunction();
  SetSwatch(m_stopBar.GetStopColor(0));
  m_bInitialised = true;
  return TRUE;
}

void CKWE_GradientStyleDlg::InitPreviews() {
  const RECT strip = ControlRect(IDC_KWE_GRADIENT_STRIP);
  m_stopBar.SetRect({strip.left, strip.top, strip.right, strip.bottom});
  m_stopBar.SetDefaultStops();
  m_stopArea = {strip.left - kStopAreaSide, strip.top, strip.right + kStopAreaSide,
                strip.bottom + kStopAreaBelow};
  for (KWE_GradientPreset& preset : m_presets)
    preset.thumbnail = KWE_RenderPresetThumbnail(preset.segments);
  HWND bar = ::GetDlgItem(m_hWnd, IDC_KWE_GRADIENT_SCROLL);
  ::SetScrollRange(bar, SB_CTL, 0, ScrollMax(), FALSE);
  ::SetScrollPos(bar, SB_CTL, 0, TRUE);
}

// The return before the base call keeps Escape from the dialog handling that would turn it into
// Cancel.
BOOL CKWE_GradientStyleDlg::PreTranslateMessage(MSG* msg) {
  // Escape neither cancels nor closes the embedded dialog.
  if (msg->message == WM_KEYDOWN && msg->wParam == VK_ESCAPE) return FALSE;
  return CDialog::PreTranslateMessage(msg);
}

void CKWE_GradientStyleDlg::OnOK() {
  // The dialog lives inside its bar: OK rebuilds the function and keeps it shown.
  UpdateFunction();
}

void CKWE_GradientStyleDlg::ShowPosition(float position) {
  char text[32];
  // Positions run as fractions and are shown as percent: 0.25 reads "25.00".
  std::snprintf(text, sizeof text, "%.2f", static_cast<double>(position) * 100);
  WCHAR wide[32] = {};
  for (int i = 0; text[i] && i < 31; ++i) wide[i] = static_cast<WCHAR>(text[i]);
  SetDlgItemText(IDC_KWE_GRADIENT_POSITION, wide);
}

// The swatch and the bar's default colour are set together, so the swatch shows the colour new
// stops get. Both are stored even before the window exists.
void CKWE_GradientStyleDlg::SetSwatch(KWE_ColorRef color) {
  m_swatch = color;
  m_stopBar.SetDefaultColor(color);
  if (!m_hWnd) return;
  const RECT swatch = ControlRect(IDC_KWE_GRADIENT_SWATCH);
  ::InvalidateRect(m_hWnd, &swatch, TRUE);
}

void CKWE_GradientStyleDlg::InvalidateStops() {
  if (m_hWnd) ::InvalidateRect(m_hWnd, &m_stopArea, TRUE);
}

void CKWE_GradientStyleDlg::OnStopsChanged() {
  // The function is rebuilt before the applier is called, so an applier that reads it finds the
  // new stops.
  UpdateFunction();
  if (IsDlgButtonChecked(IDC_KWE_GRADIENT_AUTO_APPLY) && m_pApplier)
    m_pApplier->ApplyGradientStyle();
}

// The whole dialog is drawn when its background is erased: off screen first
// (the face, the swatch, the stop bar and the visible part of the preset
// list), then onto the device context of the message.
BOOL CKWE_GradientStyleDlg::OnEraseBkgnd(CDC* dc) {
  HDC target = dc->GetSafeHdc();
  RECT client{};
  ::GetClientRect(m_hWnd, &client);
  HDC memory = ::CreateCompatibleDC(target);
  // Made compatible with the target, not with the memory context: a new memory context holds a
  // one-pixel monochrome bitmap, and a bitmap made from it would be monochrome too.
  HBITMAP bitmap = ::CreateCompatibleBitmap(target, client.right, client.bottom);
  HGDIOBJ oldBitmap = ::SelectObject(memory, bitmap);
  HBRUSH face = ::CreateSolidBrush(::GetSysColor(COLOR_BTNFACE));
  ::FillRect(memory, &client, face);
  // The Rectangle calls of the markers fill with the selected brush, so this gives their outer box
  // the face colour.
  HGDIOBJ oldBrush = ::SelectObject(memory, face);
  const RECT swatch = ControlRect(IDC_KWE_GRADIENT_SWATCH);
  HBRUSH swatchBrush = ::CreateSolidBrush(m_swatch);
  ::FillRect(memory, &swatch, swatchBrush);
  ::DeleteObject(swatchBrush);
  m_stopBar.Draw(memory);
  PaintPresets(memory, face);
  ::BitBlt(target, 0, 0, client.right, client.bottom, memory, 0, 0, SRCCOPY);
  ::SelectObject(memory, oldBrush);
  ::SelectObject(memory, oldBitmap);
  ::DeleteObject(face);
  ::DeleteObject(bitmap);
  ::DeleteDC(memory);
  return FALSE;
}

// Painting only validates: every invalidation asks for the erase that draws.
void CKWE_GradientStyleDlg::OnPaint() {
  // BeginPaint sends the pending erase message, so the drawing happens inside this call. It also
  // validates the window; without that, WM_PAINT would keep coming.
  PAINTSTRUCT paint;
  ::BeginPaint(m_hWnd, &paint);
  ::EndPaint(m_hWnd, &paint);
}

void CKWE_GradientStyleDlg::PaintPresets(HDC dc, HBRUSH face) {
  const RECT area = ControlRect(IDC_KWE_GRADIENT_LIST);
  // At least one column, because the count divides below; a missing list control or one narrower
  // than a cell would give 0.
  const int columns = std::max(1, static_cast<int>((area.right - area.left) / kCell));
  // The whole list is drawn into a bitmap of its full height, and the copy at the end takes the
  // visible part, starting at row m_nScroll.
  const int height = KWE_PresetListHeight(static_cast<int>(m_presets.size()));
  HDC list = ::CreateCompatibleDC(dc);
  HBITMAP bitmap = ::CreateCompatibleBitmap(dc, KWE_PRESET_LIST_WIDTH, height);
  HGDIOBJ oldBitmap = ::SelectObject(list, bitmap);
  const RECT whole{0, 0, KWE_PRESET_LIST_WIDTH, height};
  ::FillRect(list, &whole, face);
  ::SetScrollRange(::GetDlgItem(m_hWnd, IDC_KWE_GRADIENT_SCROLL), SB_CTL, 0, ScrollMax(), FALSE);
  const BITMAPINFO header = ThumbnailHeader();
  for (size_t i = 0; i < m_presets.size(); ++i) {
    KWE_GradientPreset& preset = m_presets[i];
    // Cells fill row by row: with 3 columns, preset 4 lands in column 1 of row 1.
    const int x = kCell * (static_cast<int>(i) % columns);
    const int y = kCell * (static_cast<int>(i) / columns);
    ::SetDIBitsToDevice(list, x, y, kThumb, kThumb, 0, 0, 0, kThumb, preset.thumbnail.data(),
                        &header, DIB_RGB_COLORS);
    // Stored in client coordinates as if the list were not scrolled, so scrolling alone does not
    // change it; ClickPreset adds the scroll offset to the point instead.
    preset.hit = {area.left + x, area.top + y, area.left + x + kThumb, area.top + y + kThumb};
    Line(list, x + 62, y - 3, x + 62, y + 62);
    Line(list, x - 3, y + 62, x + 62, y + 62);
  }
  ::BitBlt(dc, area.left, area.top, std::min<int>(area.right - area.left, KWE_PRESET_LIST_WIDTH),
           area.bottom - area.top, list, 0, m_nScroll, SRCCOPY);
  ::SelectObject(list, oldBitmap);
  ::DeleteObject(bitmap);
  ::DeleteDC(list);
}

bool CKWE_GradientStyleDlg::ClickPreset(CPoint point) {
  // The visible area is tested with the point as it came, and only then is the scroll added. With
  // the list top at 10 and a scroll of 50, a press at y 30 is tested as 80, which is list row 70,
  // the row shown there.
  if (!Inside(ControlRect(IDC_KWE_GRADIENT_LIST), point)) return false;
  point.y += m_nScroll;
  for (const KWE_GradientPreset& preset : m_presets) {
    if (!Inside(preset.hit, point)) continue;
    m_stopBar.SetStopsFromSegments(preset.segments);
    InvalidateStops();
    ShowPosition(0);
    OnStopsChanged();
    return true;
  }
  // A press between thumbnails is no preset press, and OnLButtonDown passes it on to the stop bar.
  return false;
}

void CKWE_GradientStyleDlg::OnLButtonDown(UINT, CPoint point) {
  ::SetCapture(m_hWnd);
  ::SetFocus(m_hWnd);
  if (ClickPreset(point)) return;
  m_stopBar.OnLButtonDown(point.x, point.y);
  ShowPosition(m_stopBar.GetSelectedPosition());
  // Selecting the first stop leaves the colour of new stops.
  if (m_stopBar.GetSelected() > 0) SetSwatch(m_stopBar.GetSelectedColor());
  InvalidateStops();
  // The capture is given up before the modal colour dialog opens, since that dialog needs the
  // mouse. The chosen colour goes to the swatch and the bar's default colour.
  if (Inside(ControlRect(IDC_KWE_GRADIENT_SWATCH), point)) {
    ::ReleaseCapture();
    CColorDialog dialog(m_swatch, CC_FULLOPEN, this);
    if (dialog.DoModal() == IDOK) SetSwatch(dialog.GetColor());
  }
}

void CKWE_GradientStyleDlg::OnMouseMove(UINT flags, CPoint point) {
  // The flags must be exactly the left button, so moves with Shift or Ctrl held are ignored.
  if (flags != MK_LBUTTON) return;
  if (m_stopBar.OnMouseMove(point.x, point.y) == KWE_STOPBAR_NOTHING) return;
  // A drag updates only the position and the picture. The function and the applier wait for
  // OnLButtonUp, so a drag applies its result once.
  ShowPosition(m_stopBar.GetSelectedPosition());
  InvalidateStops();
}

void CKWE_GradientStyleDlg::OnLButtonUp(UINT, CPoint) {
  // The capture may be gone already: a swatch press releases it, and the second press of a double
  // click arrives as OnLButtonDblClk, which takes none.
  if (::GetCapture() == m_hWnd) ::ReleaseCapture();
  if (m_stopBar.OnLButtonUp()) OnStopsChanged();
  InvalidateStops();
}

void CKWE_GradientStyleDlg::OnLButtonDblClk(UINT, CPoint point) {
  if (m_stopBar.OnLButtonDblClk(point.x, point.y)) OnStopsChanged();
  InvalidateStops();
}

void CKWE_GradientStyleDlg::OnVScroll(UINT code, UINT position, CScrollBar* bar) {
  if (!bar || bar->m_hWnd != ::GetDlgItem(m_hWnd, IDC_KWE_GRADIENT_SCROLL)) return;
  // The scroll position counts pixels of the list picture, so a line step moves it by one pixel.
  int scroll = m_nScroll;
  switch (code) {
    case SB_LINEUP:
      --scroll;
      break;
    case SB_LINEDOWN:
      ++scroll;
      break;
    case SB_THUMBTRACK:
      scroll = static_cast<int>(position);
      break;
    case SB_TOP:
      scroll = 0;
      break;
    case SB_BOTTOM:
      scroll = ScrollMax();
      break;
    // Page steps, the final thumb position and the end of scrolling come here and change nothing;
    // the thumb has been followed while it was tracked.
    default:
      return;
  }
  // std::clamp needs its upper bound to be no less than the lower, so a negative maximum is raised
  // to 0. A line up at 0 gives -1 and is brought back to 0.
  m_nScroll = std::clamp(scroll, 0, std::max(ScrollMax(), 0));
  ::SetScrollPos(bar->m_hWnd, SB_CTL, m_nScroll, TRUE);
  const RECT area = ControlRect(IDC_KWE_GRADIENT_LIST);
  ::InvalidateRect(m_hWnd, &area, TRUE);
}

void CKWE_GradientStyleDlg::OnKeyDown(UINT key, UINT, UINT) {
  // The key arrives here while the dialog window itself has the focus, which OnLButtonDown gives
  // it on each press.
  if (key == VK_DELETE) OnDelete();
}

void CKWE_GradientStyleDlg::OnDelete() {
  // When the bar deletes nothing, the style is neither rebuilt nor applied again.
  if (!m_stopBar.DeleteSelectedStop()) return;
  InvalidateStops();
  OnStopsChanged();
}

void CKWE_GradientStyleDlg::OnApply() {
  if (m_pApplier) m_pApplier->ApplyGradientStyle();
}

void CKWE_GradientStyleDlg::OnAutoApply() {
  // Flips the button on each click of the box. This stays in step with the box only because
  // OnInitDialog starts with the box checked and the button hidden, so both starting states must
  // change together.
  HWND apply = ::GetDlgItem(m_hWnd, IDC_KWE_GRADIENT_APPLY);
  ::ShowWindow(apply, ::IsWindowVisible(apply) ? SW_HIDE : SW_SHOW);
}
