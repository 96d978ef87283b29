/*
 * Keeps three sliders, three number boxes and two swatches in step with the edited colour in the
 * image tool's settings. A slider's move is passed into its number box, and the box's report is
 * what writes the component and redraws the swatches here and in the toolbox. ShowColors goes the
 * other way, from the settings to the controls, and blocks those reports meanwhile.
 */
#include "editor/image/win/ckwe_imagecolorpanel.h"

#include "editor/image/image_resource.h"
#include "editor/image/kwe_imagecolors.h"
#include "editor/image/win/ckwe_imagetool.h"
#include "editor/image/win/ckwe_imagetoolbox.h"
#include "editor/image/win/kwe_swatches.h"

namespace {

constexpr UINT kSliderIds[3] = {IDC_ICOLOR_RED_SLIDER, IDC_ICOLOR_GREEN_SLIDER,
                                IDC_ICOLOR_BLUE_SLIDER};
constexpr UINT kNumberIds[3] = {IDC_ICOLOR_RED, IDC_ICOLOR_GREEN, IDC_ICOLOR_BLUE};
constexpr COLORREF kActiveEdge = RGB(0, 0, 0);
constexpr COLORREF kInactiveEdge = RGB(128, 128, 128);

// Serves both id tables, whose index is the channel number; -1 means that the id belongs to
// neither a slider nor a box of the table given.
int ChannelOf(const UINT (&ids)[3], UINT id) {
  for (int c = 0; c < 3; ++c) {
    if (ids[c] == id) return c;
  }
  return -1;
}

}  // namespace

BEGIN_MESSAGE_MAP(CKWE_ImageColorPanel, CDialogBar)
ON_WM_HSCROLL()
ON_WM_LBUTTONDOWN()
ON_WM_PAINT()
END_MESSAGE_MAP()

BOOL CKWE_ImageColorPanel::Attach(CKWE_ImageTool* tool) {
  if (!CKWE_PanelBar::Attach(tool)) return FALSE;
  for (int c = 0; c < 3; ++c) {
    if (!m_sliders[c].SubclassDlgItem(kSliderIds[c], this) ||
        !m_numbers[c].SubclassDlgItem(kNumberIds[c], this))
      return FALSE;
    m_numbers[c].SetRange(0, 255, 0, 0);
    m_sliders[c].SetRange(0, 255, TRUE);
    m_sliders[c].SetPos(0);
  }
  // Must be set before ShowColors, which returns at once while it is false.
  m_bReady = true;
  ShowColors();
  return TRUE;
}

void CKWE_ImageColorPanel::ShowColors() {
  if (!m_bReady || !Tool()) return;
  const uint32_t color = KWE_EditedColor(Tool()->Settings());
  // Stops OnCommand from taking the values set below for the user's edits and writing them back
  // into the settings.
  m_bShowing = true;
  for (int c = 0; c < 3; ++c) {
    const int v = KWE_ColorComponent(color, c);
    m_numbers[c].SetRange(0, 255, v, 0);
    m_sliders[c].SetPos(v);
  }
  m_bShowing = false;
  RedrawSwatches();
}

// Uses Tool() unchecked, so the caller has to make sure that there is one, as OnCommand does.
void CKWE_ImageColorPanel::NumberChanged(int channel) {
  const int v = m_numbers[channel].GetValue();
  KWE_SetEditedComponent(&Tool()->Settings(), channel, v);
  m_sliders[channel].SetPos(v);
  RedrawSwatches();
  if (CKWE_ImageToolBoxBar* box = Tool()->ToolBox()) box->RedrawSwatches();
}

BOOL CKWE_ImageColorPanel::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int channel = ChannelOf(kNumberIds, LOWORD(wParam));
  if (channel >= 0 && HIWORD(wParam) == EN_VSCROLL) {
    if (m_bReady && !m_bShowing && Tool()) NumberChanged(channel);
    return TRUE;
  }
  return CKWE_PanelBar::OnCommand(wParam, lParam);
}

void CKWE_ImageColorPanel::OnHScroll(UINT code, UINT, CScrollBar* bar) {
  // A null bar means the message came from no child control, and it only gets the default
  // handling.
  const int channel = bar ? ChannelOf(kSliderIds, UINT(bar->GetDlgCtrlID())) : -1;
  if (channel >= 0 && m_bReady) {
    m_numbers[channel].SetRange(0, 255, m_sliders[channel].GetPos(), 0);
    // Moving the focus during a drag would end it.
    if (code != TB_THUMBTRACK) FocusCanvas();
  }
  Default();
}

void CKWE_ImageColorPanel::OnLButtonDown(UINT, CPoint point) {
  if (!m_bReady || !Tool()) return;
  KWE_ImageSettings& s = Tool()->Settings();
  const KWE_SwatchHit hit =
      KWE_HitSwatch(KWE_SwatchRectsOf(m_hWnd, IDC_ICOLOR_FRONT, IDC_ICOLOR_BACK), point.x, point.y);
  // True leads to the colour chooser. Otherwise a click on a swatch only refreshes the display,
  // and a click beside both does nothing.
  if (KWE_ClickColorSwatch(&s, hit)) {
    const bool front = hit == KWE_SWATCH_FRONT;
    COLORREF color = front ? s.foreground : s.background;
    // Without a chosen colour the settings keep the old one.
    if (!KWE_ChooseSwatchColor(m_hWnd, &color)) return;
    KWE_SetSwatchColor(&s, front, color);
  } else if (hit == KWE_SWATCH_NONE) {
    return;
  }
  ShowColors();
  if (CKWE_ImageToolBoxBar* box = Tool()->ToolBox()) box->RedrawSwatches();
  Invalidate(FALSE);
}

void CKWE_ImageColorPanel::DrawSwatches(HDC dc) {
  if (!Tool()) return;
  const KWE_ImageSettings& s = Tool()->Settings();
  // The active swatch gets the black edge and the other the grey one; any value but 1 makes the
  // back swatch the active one.
  const bool front = s.active_swatch == 1;
  KWE_DrawSwatches(dc, KWE_SwatchRectsOf(m_hWnd, IDC_ICOLOR_FRONT, IDC_ICOLOR_BACK),
                   {s.foreground, s.background, front ? kActiveEdge : kInactiveEdge,
                    front ? kInactiveEdge : kActiveEdge});
}

// Draws at once through a window DC instead of waiting for WM_PAINT, so the swatches follow a
// slider while it is dragged. The DC must be released after use.
void CKWE_ImageColorPanel::RedrawSwatches() {
  if (!m_hWnd) return;
  HDC dc = ::GetDC(m_hWnd);
  DrawSwatches(dc);
  ::ReleaseDC(m_hWnd, dc);
}

void CKWE_ImageColorPanel::OnPaint() {
  PAINTSTRUCT ps;
  HDC dc = ::BeginPaint(m_hWnd, &ps);
  DrawSwatches(dc);
  ::EndPaint(m_hWnd, &ps);
}
