// The Color page of the Options dialog: a fill and a stroke colour panel.
#include "editor/shell/dialogs/win/ckwe_optionpages.h"
// After windows.h, as every use of the states in this file is.
#include "editor/shell/dialogs/dialogs_resource.h"
#include "editor/shell/dialogs/kwe_defaultcolors.h"
#include "pdf/colour/cpdf_colorspace.h"

// The Color page.

BEGIN_MESSAGE_MAP(CKWE_FillStrokeColorDlg, CDialog)
ON_WM_SHOWWINDOW()
END_MESSAGE_MAP()

CKWE_FillStrokeColorDlg::CKWE_FillStrokeColorDlg() : CDialog(IDD_FILL_STROKE_COLOR) {}

// Both panels get the same colour state; the TRUE or FALSE after it tells the panel whether it
// stands for the fill or the stroke. Call this after any change to the members, as the panels are
// not updated otherwise.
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
  // Without a colour state there is nothing to edit, so the panels are left as they are.
  if (!m_colorState.GetObject() || !m_hWnd) return;
  if (m_panelFill.m_hWnd) m_panelFill.ShowWindow(SW_SHOW);
  if (m_panelStroke.m_hWnd) m_panelStroke.ShowWindow(SW_SHOW);
}

// The panel becomes a child of the box, so x and y count from the box's client corner. A box 200
// wide and a panel 100 wide give x = 100 - 50 + 5 = 55.
void CKWE_FillStrokeColorDlg::PlacePanel(CKWE_ColorPanel* panel, int boxId) {
  CWnd* box = GetDlgItem(boxId);
  if (!box || !panel->Create(panel->m_nTemplateId, box)) return;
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
  // SetColors may have run before the panels had windows, so the colours are handed over again now
  // that they exist.
  HandOver();
  Invalidate();
  return TRUE;
}

void CKWE_FillStrokeColorDlg::OnShowWindow(BOOL bShow, UINT nStatus) {
  CDialog::OnShowWindow(bShow, nStatus);
  // Hiding the page takes the panel colours into m_colorState, so a later HandOver does not bring
  // back older ones.
  if (!bShow) CommitColors();
}

void CKWE_FillStrokeColorDlg::CommitPanel(CKWE_ColorPanel* panel, bool fill) {
  std::vector<float> components;
  float alpha = 1;
  // A panel that yields no colour leaves the state and the alpha untouched.
  if (!panel->GetPaneColor(&components, &alpha) || components.empty()) return;
  int mode = fill ? m_nFillMode : m_nStrokeMode;
  // Any mode other than RGB is stored as CMYK.
  int family = mode == PDF_CS_DEVICERGB ? PDF_CS_DEVICERGB : PDF_CS_DEVICECMYK;
  CPDF_ColorSpace* space = CPDF_ColorSpace::GetStockCS(family);
  const CPDF_ColorStateData* data = m_colorState.GetObject();
  if (m_bOriginalCS && data) {
    // The colour's own space, when the pane's components fit it.
    CPDF_ColorSpace* own = fill ? data->fill.space : data->stroke.space;
    // The family must match because the components were read for that family; a space of another
    // family would misread their number and meaning.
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

// The pending panel colours are committed first. If the page's window was never made, *target
// keeps its value.
void CKWE_FillStrokeColorDlg::StoreColors(CPDF_ColorState* target) {
  CommitColors();
  if (m_colorState.GetObject() && m_hWnd) *target = m_colorState;
}
