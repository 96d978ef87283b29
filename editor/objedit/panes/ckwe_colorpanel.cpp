/*
 * Shows one pane for the colour being edited and carries its edits back into a colour state held
 * here. ShowPaneForColorSpace works out the colour family, has the matching pane created on first
 * use and loads it; CommitPane is the way back and acts only on an unbound panel. Panes live as
 * long as the panel once created. The shown pane is committed before another is loaded, when the
 * panel is hidden and when a dialog reads the result, because loading a pane writes over its
 * controls.
 */
#include "editor/objedit/panes/ckwe_colorpanel.h"

#include "editor/objedit/ckwe_selection.h"
#include "editor/objedit/kwe_colorpanes.h"
#include "editor/objedit/panes/ckwe_colorpane.h"
#include "editor/objedit/panes/panes_resource.h"
#include "editor/shell/dialogs/kwe_defaultcolors.h"
#include "editor/shell/widgets/win/ckwe_propertygrid.h"
#include "pdf/colour/cpdf_colorspace.h"

BEGIN_MESSAGE_MAP(CKWE_ColorPanel, CKWE_PaneDlg)
ON_WM_SHOWWINDOW()
ON_WM_WINDOWPOSCHANGED()
END_MESSAGE_MAP()

CKWE_ColorPanel::CKWE_ColorPanel(CWnd* pParentWnd)
    : CKWE_PaneDlg(IDD_KWE_COLOR_PANEL, pParentWnd) {}

CKWE_ColorPanel::~CKWE_ColorPanel() {
  for (CKWE_ColorPane*& pane : m_panes) {
    delete pane;
    pane = nullptr;
  }
}

BOOL CKWE_ColorPanel::OnInitDialog() {
  CKWE_PaneDlg::OnInitDialog();
  // The grid drops the panel at its own size under the row.
  CRect rect;
  GetWindowRect(&rect);
  m_nFixedWidth = rect.Width();
  m_nFixedHeight = rect.Height();
  return TRUE;
}

void CKWE_ColorPanel::SetMode(BOOL bFill) {
  m_bFill = bFill;
  if (m_hWnd) SetDlgItemText(IDC_PANE_PANEL_BOX, bFill ? L"Fill Color" : L"Stroke Color");
}

// The state is stored even before the window exists, but no pane is loaded then: a caller that
// sets the colour first has to call ShowPaneForColorSpace once the panel is created.
void CKWE_ColorPanel::SetColor(const CPDF_ColorState& state, BOOL bFill, float fillAlpha,
                               float strokeAlpha, int displayFamily, BOOL bOwnSpace,
                               BOOL bBound) {
  m_bFill = bFill;
  SetColorState(state, fillAlpha, strokeAlpha, displayFamily, bOwnSpace, bBound);
  if (!m_hWnd) return;
  SetMode(bFill);
  ShowPaneForColorSpace();
}

void CKWE_ColorPanel::SetColorState(const CPDF_ColorState& state, float fillAlpha,
                                    float strokeAlpha, int displayFamily, int ownSpace,
                                    int bound) {
  m_colorState = state;
  m_fFillAlpha = fillAlpha;
  m_fStrokeAlpha = strokeAlpha;
  m_nDisplayFamily = displayFamily;
  m_bOwnSpace = ownSpace;
  m_bBound = bound;
}

// The mode alone decides which half of the state is edited. A state without data gives null, and
// ShowPaneForColorSpace then returns without touching the panes.
const CPDF_StateColor* CKWE_ColorPanel::EditedColor() const {
  const CPDF_ColorStateData* data = m_colorState.GetObject();
  if (!data) return nullptr;
  return m_bFill ? &data->fill : &data->stroke;
}

// Kinds count from 1 in the order of m_panes, so the CMYK pane sits in slot 1. A pane whose window
// cannot be created keeps its slot, and the next request tries Create again.
CKWE_ColorPane* CKWE_ColorPanel::PaneFor(int kind) {
  if (kind == KWE_PANE_NONE) return nullptr;
  CKWE_ColorPane*& pane = m_panes[kind - 1];
  if (!pane) {
    switch (kind) {
      case KWE_PANE_RGB: pane = new CKWE_RGBPane(this); break;
      case KWE_PANE_CMYK: pane = new CKWE_CMYKPane(this); break;
      case KWE_PANE_GRAY: pane = new CKWE_GrayPane(this); break;
      default: pane = new CKWE_IndexedPane(this); break;
    }
  }
  if (!pane->m_hWnd && !pane->Create(pane->m_nTemplateId, this)) return nullptr;
  return pane;
}

void CKWE_ColorPanel::SetSelection(CKWE_Selection* selection) {
  SetOwner(selection);
  for (CKWE_ColorPane* pane : m_panes) {
    if (pane) pane->SetOwner(selection);
  }
}

void CKWE_ColorPanel::ShowPaneForColorSpace() {
  const CPDF_StateColor* color = EditedColor();
  if (!color || !m_hWnd) return;
  auto* selection = static_cast<CKWE_Selection*>(GetOwner());
  const int common = selection ? selection->GetCommonObjectType() : 1;
  const int own = color->space ? color->space->GetFamily() : 0;
  const int family = KWE_PanelFamily(own, m_bOwnSpace, m_bBound, common, m_nDisplayFamily);
  // Hidden and committed before the next load: the same pane object may be picked again below, and
  // its SetColor would replace the edits still in its controls.
  if (m_pCurrent && m_pCurrent->m_hWnd) {
    m_pCurrent->ShowWindow(SW_HIDE);
    CommitPane();
  }
  const int components = color->space ? color->space->CountComponents() : 0;
  // With no pane for the family, or no window for it, m_pCurrent stays the previous pane, which
  // the code below shows again.
  if (CKWE_ColorPane* pane = PaneFor(KWE_PaneForFamily(family, components, m_nDisplayFamily))) {
    pane->SetOwner(GetOwner());
    pane->SetColor(*color, ShownAlpha(), m_bFill, m_bBound, m_bOwnSpace);
    m_pCurrent = pane;
  }
  if (!m_pCurrent || !m_pCurrent->m_hWnd) return;
  CRect client, size;
  GetClientRect(&client);
  m_pCurrent->GetWindowRect(&size);
  // Centred in the panel: a client 300 wide and a pane 200 wide give x = 0 + 150 - 100 = 50. The
  // pane is a child, so client coordinates are the right ones.
  const int x = client.left + client.Width() / 2 - size.Width() / 2;
  const int y = client.top + client.Height() / 2 - size.Height() / 2;
  m_pCurrent->SetWindowPos(nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_SHOWWINDOW);
  m_pCurrent->Invalidate();
}

void CKWE_ColorPanel::CommitPane() {
  if (m_bBound || !m_pCurrent || !m_pCurrent->IsModified() || !m_colorState.GetObject()) return;
  std::vector<float> components;
  float alpha = 1;
  m_pCurrent->GetColor(&components, &alpha);
  const CPDF_StateColor* color = EditedColor();
  const int count = static_cast<int>(components.size());
  // The colour's own space only when the pane's components are of its kind:
  // a CMYK pane shown for a gray colour never writes four components into
  // the gray space.
  CPDF_ColorSpace* space = nullptr;
  if (m_bOwnSpace && color && color->space && color->space->CountComponents() == count)
    space = color->space;
  else if (count == 1 || count == 3 || count == 4)
    space = CPDF_ColorSpace::GetStockCS(count == 1   ? PDF_CS_DEVICEGRAY
                                        : count == 3 ? PDF_CS_DEVICERGB
                                                     : PDF_CS_DEVICECMYK);
  // The pane's own mode picks the target, not m_bFill: SetColor may already have switched the
  // panel's mode by the time the outgoing pane is committed.
  if (m_pCurrent->IsFillMode() && count) {
    m_colorState.SetFillColor(KWE_StockColorLoader(), space, components.data(), count);
    m_fFillAlpha = alpha;
  } else if (count) {
    m_colorState.SetStrokeColor(KWE_StockColorLoader(), space, components.data(), count);
    m_fStrokeAlpha = alpha;
  }
  // Cleared after GetColor, not before, because the Indexed pane marks itself modified when it is
  // read. A second commit then finds nothing to do.
  m_pCurrent->ClearModified();
}

// The outputs are left as they were when no pane is visible. IsWindowVisible also looks at the
// parents, so a dialog has to call this while it is still on screen.
void CKWE_ColorPanel::GetColor(CPDF_ColorState* state, float* fillAlpha, float* strokeAlpha) {
  CommitPane();
  if (!m_pCurrent || !m_pCurrent->m_hWnd || !m_pCurrent->IsWindowVisible()) return;
  *fillAlpha = m_fFillAlpha;
  *strokeAlpha = m_fStrokeAlpha;
  *state = m_colorState;
}

bool CKWE_ColorPanel::GetPaneColor(std::vector<float>* components, float* alpha) {
  if (!m_pCurrent || !m_pCurrent->m_hWnd) return false;
  m_pCurrent->GetColor(components, alpha);
  return true;
}

bool CKWE_ColorPanel::IsPaneModified() const { return m_pCurrent && m_pCurrent->IsModified(); }

void CKWE_ColorPanel::OnShowWindow(BOOL bShow, UINT nStatus) {
  CKWE_PaneDlg::OnShowWindow(bShow, nStatus);
  Shown(bShow);
}

// ShowWindow can send both messages that lead here, so one change may run this twice. An empty
// selection stops it, while a missing one does not.
void CKWE_ColorPanel::Shown(BOOL bShow) {
  auto* selection = static_cast<CKWE_Selection*>(GetOwner());
  if (!m_hWnd || (selection && selection->GetCount() == 0)) return;
  if (m_pCurrent && m_pCurrent->m_hWnd) m_pCurrent->ShowWindow(bShow ? SW_SHOW : SW_HIDE);
  if (!bShow || !m_bBound) {
    CommitPane();
    return;
  }
  // The row the grid drops the panel from names the colour.
  auto* grid = dynamic_cast<CKWE_PropertyGrid*>(GetParent());
  // Any other row name leaves the mode as it was. The mode has to be set before
  // ShowPaneForColorSpace, which picks the fill or stroke colour by it.
  if (grid && grid->m_nSelectedItem >= 0) {
    CQZ_String8 row;
    grid->GetItemNameAt(grid->m_nSelectedItem, &row);
    if (row == kKWE_RowFillColor) SetMode(TRUE);
    if (row == kKWE_RowStrokeColor) SetMode(FALSE);
  }
  ShowPaneForColorSpace();
}

void CKWE_ColorPanel::OnWindowPosChanged(WINDOWPOS* pPos) {
  CKWE_PaneDlg::OnWindowPosChanged(pPos);
  if (pPos && (pPos->flags & SWP_SHOWWINDOW)) Shown(TRUE);
  if (pPos && (pPos->flags & SWP_HIDEWINDOW)) Shown(FALSE);
}
