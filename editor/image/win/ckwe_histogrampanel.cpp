/*
 * Plots the channel counts of the edited image and applies typed percentages to its colour
 * channels. Update passes the bitmap to the hosted CKWE_ColorPercentPanel, which counts it and
 * invalidates itself, so the next paint shows the new curves. Typed values collect in m_changes
 * and enable OK; a click on OK takes them, hands each to the active view's image editor and resets
 * the changed boxes.
 */
#include "editor/image/win/ckwe_histogrampanel.h"

#include <memory>

#include "editor/image/image_resource.h"
#include "editor/image/kwe_imagecolors.h"
#include "editor/image/win/ckwe_imageeditor.h"
#include "editor/image/win/ckwe_imagetool.h"
#include "editor/image/win/kwe_swatches.h"
#include "editor/shell/app/win/ckwe_toolmgr.h"
#include "render/ge/cqz_bitmap.h"

namespace {

// The index is the channel number shared by kChannelColors, m_percents, m_changes and the
// histogram, so the order red, green, blue must match in all of them.
constexpr UINT kPercentIds[3] = {IDC_IPERCENT_RED, IDC_IPERCENT_GREEN, IDC_IPERCENT_BLUE};
constexpr COLORREF kChannelColors[3] = {RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255)};
constexpr COLORREF kEmptyBack = RGB(234, 230, 213);
constexpr COLORREF kPlotBack = RGB(235, 233, 237);

int ChannelOf(UINT id) {
  for (int c = 0; c < 3; ++c) {
    if (kPercentIds[c] == id) return c;
  }
  return -1;
}

}  // namespace

BEGIN_MESSAGE_MAP(CKWE_ColorPercentPanel, CDialog)
ON_WM_PAINT()
END_MESSAGE_MAP()

BOOL CKWE_ColorPercentPanel::OnInitDialog() {
  CDialog::OnInitDialog();
  m_histogram.Clear();
  for (int c = 0; c < 3; ++c) {
    m_percents[c].SubclassDlgItem(kPercentIds[c], this);
    m_percents[c].SetRange(0, KWE_ChannelPercents::kMax, KWE_ChannelPercents::kUnchanged, 0);
  }
  ::EnableWindow(::GetDlgItem(m_hWnd, IDC_IPERCENT_OK), FALSE);
  m_bReady = true;
  return FALSE;  // the canvas keeps the focus
}

void CKWE_ColorPercentPanel::SetBitmap(const CQZ_Bitmap* bitmap) {
  // Any depth other than 24 bits clears the histogram just as a null bitmap does.
  if (bitmap && bitmap->GetBPP() == 24) {
    m_histogram.Compute(bitmap->GetBuffer(), bitmap->GetWidth(), bitmap->GetHeight(),
                        bitmap->GetPitch());
  } else {
    m_histogram.Clear();
  }
  if (m_hWnd) Invalidate();
}

BOOL CKWE_ColorPercentPanel::OnCommand(WPARAM wParam, LPARAM lParam) {
  const UINT id = LOWORD(wParam);
  const int channel = ChannelOf(id);
  if (channel >= 0 && HIWORD(wParam) == EN_VSCROLL) {
    if (m_bReady) {
      m_changes.Commit(channel, m_percents[channel].GetValue());
      // OK is only ever enabled here; Apply disables it again once the changes are taken.
      if (m_changes.AnyChanged()) ::EnableWindow(::GetDlgItem(m_hWnd, IDC_IPERCENT_OK), TRUE);
    }
    return TRUE;
  }
  if (id == IDC_IPERCENT_OK && HIWORD(wParam) == BN_CLICKED) {
    Apply();
    return TRUE;
  }
  if (KWE_IsDialogKeyCommand(wParam)) return TRUE;
  return CDialog::OnCommand(wParam, lParam);
}

void CKWE_ColorPercentPanel::Apply() {
  if (!m_changes.AnyChanged()) return;
  CKWE_ImageTool* tool = m_pOwner ? m_pOwner->Tool() : nullptr;
  CKWE_ToolMgr* mgr = tool ? tool->GetController() : nullptr;
  // The cast gives null when the active view's editor is of another kind. The changes are then
  // still taken and the boxes reset, but nothing is scaled.
  auto* editor =
      dynamic_cast<CKWE_ImageEditor*>(CKWE_ToolMgr::EditorOf(mgr ? mgr->GetActiveView() : nullptr));
  for (const KWE_ChannelChange& change : m_changes.Take()) {
    if (editor) editor->ScaleChannel(change.channel, change.percent);
    m_percents[change.channel].SetRange(0, KWE_ChannelPercents::kMax,
                                        KWE_ChannelPercents::kUnchanged, 0);
  }
  ::EnableWindow(::GetDlgItem(m_hWnd, IDC_IPERCENT_OK), FALSE);
  if (m_pOwner) m_pOwner->FocusCanvas();
}

void CKWE_ColorPercentPanel::Plot(HDC dc, int h) {
  if (m_histogram.IsEmpty()) {
    const POINT axes[] = {{10, 10}, {10, h - 30}, {150, h - 30}};
    KWE_Polyline(dc, axes, 3, RGB(0, 0, 0));
    return;
  }
  const POINT axes[] = {{10, 10}, {10, h - 35}, {150, h - 35}};
  KWE_Polyline(dc, axes, 3, RGB(0, 0, 0));
  // One maximum serves all three channels, so the heights of their curves can be compared.
  const int64_t max = m_histogram.MaxAll();
  POINT points[256];
  for (int c = 0; c < 3; ++c) {
    for (int i = 0; i < 256; ++i)
      points[i] = {KWE_HistogramX(i), KWE_HistogramY(m_histogram.Count(c, i), max, h)};
    KWE_Polyline(dc, points, 256, kChannelColors[c]);
  }
}

void CKWE_ColorPercentPanel::OnPaint() {
  PAINTSTRUCT ps;
  HDC dc = ::BeginPaint(m_hWnd, &ps);
  RECT client{};
  ::GetClientRect(m_hWnd, &client);
  if (m_histogram.IsEmpty()) {
    KWE_FillRect(dc, client, kEmptyBack);
  } else {
    // The right and bottom edges of a RECT are exclusive, so this just covers the axes: at a
    // height of 200 it fills columns up to 150 and rows up to 165, where the base line lies.
    KWE_FillRect(dc, RECT{0, 0, 151, client.bottom - 34}, kPlotBack);
  }
  Plot(dc, client.bottom);
  ::EndPaint(m_hWnd, &ps);
}

BEGIN_MESSAGE_MAP(CKWE_HistogramPanel, CDialogBar)
ON_WM_PAINT()
END_MESSAGE_MAP()

CKWE_HistogramPanel::~CKWE_HistogramPanel() {
  // The window goes first, while its C++ object is still whole; deleting a null pointer does
  // nothing.
  if (m_pPercent && m_pPercent->m_hWnd) m_pPercent->DestroyWindow();
  delete m_pPercent;
}

BOOL CKWE_HistogramPanel::Attach(CKWE_ImageTool* tool) {
  // A second call is refused, so an existing percentage panel is not replaced and leaked.
  if (!CKWE_PanelBar::Attach(tool) || m_pPercent) return FALSE;
  auto percent = std::make_unique<CKWE_ColorPercentPanel>();
  percent->m_pOwner = this;
  if (!HostDialog(percent.get(), IDD_IMAGE_PERCENT)) return FALSE;
  // Ownership passes to the raw member only after hosting has succeeded; on failure the unique_ptr
  // deletes the panel.
  m_pPercent = percent.release();
  return TRUE;
}

void CKWE_HistogramPanel::Update(const CQZ_Bitmap* bitmap) {
  if (m_pPercent) m_pPercent->SetBitmap(bitmap);
}

// The empty BeginPaint and EndPaint pair is still needed: it validates the update region, without
// which Windows would keep sending WM_PAINT.
void CKWE_HistogramPanel::OnPaint() {
  // The percentage panel draws everything.
  PAINTSTRUCT ps;
  ::BeginPaint(m_hWnd, &ps);
  ::EndPaint(m_hWnd, &ps);
}
