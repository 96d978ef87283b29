// The Color page of the Options dialog and the colour panels it holds.
#include <cmath>

#include "editor/shell/dialogs/win/ckwe_optionpages.h"
// After windows.h, as every use of the states in this file is.
#include "editor/shell/dialogs/dialogs_resource.h"
#include "editor/shell/dialogs/kwe_colorconvert.h"
#include "pdf/colour/cpdf_colorspace.h"

namespace {

const int kValueIds[] = {IDC_COLOR_VALUE1, IDC_COLOR_VALUE2, IDC_COLOR_VALUE3, IDC_COLOR_VALUE4};
const int kLabelIds[] = {IDC_COLOR_LABEL1, IDC_COLOR_LABEL2, IDC_COLOR_LABEL3, IDC_COLOR_LABEL4};
// The largest value typed for a component: bytes for RGB, percent for CMYK.
constexpr int kRgbMax = 255;
constexpr int kPercentMax = 100;

int ScaleOf(int family) { return family == PDF_CS_DEVICECMYK ? kPercentMax : kRgbMax; }

int Clamp(int value, int max) { return value < 0 ? 0 : value > max ? max : value; }

}  // namespace

CKWE_ColorPanel::CKWE_ColorPanel() : CDialog(IDD_COLOR_PANEL) {}

void CKWE_ColorPanel::SetColor(const CPDF_ColorState& state, BOOL fill, float fillAlpha,
                               float strokeAlpha, int mode, BOOL originalCS, BOOL) {
  m_colorState = state;
  m_bFill = fill;
  m_fFillAlpha = fillAlpha;
  m_fStrokeAlpha = strokeAlpha;
  m_nMode = mode == PDF_CS_DEVICECMYK ? PDF_CS_DEVICECMYK : PDF_CS_DEVICERGB;
  m_bOriginalCS = originalCS;
  if (!m_hWnd) return;
  CString title;
  title.LoadString(fill ? IDS_FILL_COLOR : IDS_STROKE_COLOR);
  SetDlgItemText(IDC_COLOR_PANEL_TITLE, title);
  ShowPaneForColorSpace();
}

BOOL CKWE_ColorPanel::OnInitDialog() {
  CDialog::OnInitDialog();
  for (int id : kValueIds) ::SendDlgItemMessageW(m_hWnd, id, EM_LIMITTEXT, 3, 0);
  ::SendDlgItemMessageW(m_hWnd, IDC_COLOR_ALPHA, EM_LIMITTEXT, 3, 0);
  return TRUE;
}

void CKWE_ColorPanel::ShowPaneForColorSpace() {
  const CPDF_ColorStateData* data = m_colorState.GetObject();
  if (!data || !m_hWnd) return;
  const CPDF_StateColor& color = m_bFill ? data->fill : data->stroke;
  float values[4] = {0, 0, 0, 0};
  int count = m_nMode == PDF_CS_DEVICECMYK ? 4 : 3;
  if (color.space && m_nMode == PDF_CS_DEVICECMYK) {
    color.space->GetCMYK(color.values, values[0], values[1], values[2], values[3]);
  } else if (color.space) {
    color.space->GetRGB(color.values, values[0], values[1], values[2]);
  }
  m_nPane = m_nMode;
  ShowComponents(values, count, m_bFill ? m_fFillAlpha : m_fStrokeAlpha);
}

void CKWE_ColorPanel::ShowComponents(const float* values, int count, float alpha) {
  static const WCHAR* const kRgbNames[] = {L"Red:", L"Green:", L"Blue:", L""};
  static const WCHAR* const kCmykNames[] = {L"Cyan (%):", L"Magenta (%):", L"Yellow (%):",
                                            L"Black (%):"};
  const WCHAR* const* names = count == 4 ? kCmykNames : kRgbNames;
  int scale = ScaleOf(m_nPane);
  for (int i = 0; i < 4; ++i) {
    SetDlgItemText(kLabelIds[i], names[i]);
    CWnd* edit = GetDlgItem(kValueIds[i]);
    if (edit) edit->ShowWindow(i < count ? SW_SHOW : SW_HIDE);
    if (i < count)
      SetDlgItemInt(kValueIds[i], static_cast<UINT>(std::lround(values[i] * scale)), FALSE);
  }
  SetDlgItemInt(IDC_COLOR_ALPHA, static_cast<UINT>(std::lround(alpha * kPercentMax)), FALSE);
}

bool CKWE_ColorPanel::GetPaneColor(std::vector<float>* components, float* alpha) {
  if (!m_hWnd || m_nPane == 0) return false;
  int count = m_nPane == PDF_CS_DEVICECMYK ? 4 : 3;
  int scale = ScaleOf(m_nPane);
  components->clear();
  for (int i = 0; i < count; ++i) {
    int value = static_cast<int>(GetDlgItemInt(kValueIds[i], nullptr, FALSE));
    components->push_back(static_cast<float>(Clamp(value, scale)) / scale);
  }
  int percent = static_cast<int>(GetDlgItemInt(IDC_COLOR_ALPHA, nullptr, FALSE));
  *alpha = static_cast<float>(Clamp(percent, kPercentMax)) / kPercentMax;
  return true;
}

// The Color page.

BEGIN_MESSAGE_MAP(CKWE_FillStrokeColorDlg, CDialog)
ON_WM_SHOWWINDOW()
END_MESSAGE_MAP()

CKWE_FillStrokeColorDlg::CKWE_FillStrokeColorDlg() : CDialog(IDD_FILL_STROKE_COLOR) {}

void CKWE_FillStrokeColorDlg::HandOver() {
  m_panelFill.SetColor(m_colorState, TRUE, m_fFillAlpha, m_fStrokeAlpha, m_nFillMode,
                       m_bOriginalCS, FALSE);
  m_panelStroke.SetColor(m_colorState, FALSE, m_fFillAlpha, m_fStrokeAlpha, m_nFillMode,
                         m_bOriginalCS, FALSE);
}

void CKWE_FillStrokeColorDlg::SetColors(const CPDF_ColorState& state, int fillMode,
                                        int strokeMode, float fillAlpha, float strokeAlpha,
                                        BOOL originalCS) {
  m_colorState = state;
  m_nFillMode = fillMode, m_nStrokeMode = strokeMode;
  m_fFillAlpha = fillAlpha, m_fStrokeAlpha = strokeAlpha;
  m_bOriginalCS = originalCS;
  HandOver();
}

void CKWE_FillStrokeColorDlg::SetModes(int fillMode, int strokeMode, BOOL originalCS) {
  m_nFillMode = fillMode, m_nStrokeMode = strokeMode;
  m_bOriginalCS = originalCS;
  HandOver();
}

void CKWE_FillStrokeColorDlg::ShowPanels() {
  if (!m_colorState.GetObject() || !m_hWnd) return;
  if (m_panelFill.m_hWnd) m_panelFill.ShowWindow(SW_SHOW);
  if (m_panelStroke.m_hWnd) m_panelStroke.ShowWindow(SW_SHOW);
}

void CKWE_FillStrokeColorDlg::PlacePanel(CKWE_ColorPanel* panel, int boxId) {
  CWnd* box = GetDlgItem(boxId);
  if (!box || !panel->Create(IDD_COLOR_PANEL, box)) return;
  CRect client, size;
  box->GetClientRect(&client);
  panel->GetWindowRect(&size);
  int x = client.left + client.Width() / 2 - size.Width() / 2 + 5;
  int y = client.top + client.Height() / 2 - size.Height() / 2 + 5;
  panel->SetWindowPos(nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
}

BOOL CKWE_FillStrokeColorDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  PlacePanel(&m_panelFill, IDC_FILL_COLOR_BOX);
  PlacePanel(&m_panelStroke, IDC_STROKE_COLOR_BOX);
  HandOver();
  Invalidate();
  return TRUE;
}

void CKWE_FillStrokeColorDlg::OnShowWindow(BOOL bShow, UINT nStatus) {
  CDialog::OnShowWindow(bShow, nStatus);
  if (!bShow) CommitColors();
}

void CKWE_FillStrokeColorDlg::CommitPanel(CKWE_ColorPanel* panel, bool fill) {
  std::vector<float> components;
  float alpha = 1;
  if (!panel->GetPaneColor(&components, &alpha) || components.empty()) return;
  int mode = fill ? m_nFillMode : m_nStrokeMode;
  int family = mode == PDF_CS_DEVICERGB ? PDF_CS_DEVICERGB : PDF_CS_DEVICECMYK;
  CPDF_ColorSpace* space = CPDF_ColorSpace::GetStockCS(family);
  const CPDF_ColorStateData* data = m_colorState.GetObject();
  if (m_bOriginalCS && data) {
    // The colour's own space, when the pane's components fit it.
    CPDF_ColorSpace* own = fill ? data->fill.space : data->stroke.space;
    if (own && own->GetFamily() == family) space = own;
  }
  int count = static_cast<int>(components.size());
  if (fill) {
    m_colorState.SetFillColor(KWE_StockColorLoader(), space, components.data(), count);
    m_fFillAlpha = alpha;
  } else {
    m_colorState.SetStrokeColor(KWE_StockColorLoader(), space, components.data(), count);
    m_fStrokeAlpha = alpha;
  }
}

void CKWE_FillStrokeColorDlg::CommitColors() {
  if (!m_colorState.GetObject()) return;
  CommitPanel(&m_panelFill, true);
  CommitPanel(&m_panelStroke, false);
}

void CKWE_FillStrokeColorDlg::StoreColors(CPDF_ColorState* target) {
  CommitColors();
  if (m_colorState.GetObject() && m_hWnd) *target = m_colorState;
}
