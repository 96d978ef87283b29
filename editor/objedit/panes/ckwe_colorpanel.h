// The fill and stroke colour panel: hosts one colour pane at a time, picked
// by the family of the colour being edited. Bound, it is the popup of the
// "Fill Color" and "Stroke Color" rows and its panes apply to the
// selection; unbound (inside the colour and add-text dialogs) it edits a
// colour state of its own that the dialog reads back.
#pragma once

#include <vector>

#include "editor/objedit/kwe_propertylayers.h"
#include "editor/shell/widgets/win/ckwe_panedlg.h"
#include "pdf/page/cpdf_graphicstates.h"

class CKWE_ColorPane;

class CKWE_ColorPanel : public CKWE_PaneDlg, public IKWE_ColorPanelHost {
 public:
  explicit CKWE_ColorPanel(CWnd* pParentWnd = nullptr);
  ~CKWE_ColorPanel() override;  // deletes the panes

  // Takes a reference to the state; the caption follows the mode when the
  // window exists. displayFamily: 2 RGB, 3 CMYK.
  void SetColor(const CPDF_ColorState& state, BOOL bFill, float fillAlpha, float strokeAlpha,
                int displayFamily, BOOL bOwnSpace, BOOL bBound);
  // The same without changing the mode or the caption.
  void SetColorState(const CPDF_ColorState& state, float fillAlpha, float strokeAlpha,
                     int displayFamily, int ownSpace, int bound) override;
  // Commits the shown pane; then, when a pane is shown, hands out both
  // alphas and the panel's colour state.
  void GetColor(CPDF_ColorState* state, float* fillAlpha, float* strokeAlpha);
  // The shown pane's colour; false when no pane is shown.
  bool GetPaneColor(std::vector<float>* components, float* alpha);
  // Whether the shown pane was changed since it was loaded or committed.
  bool IsPaneModified() const;
  CKWE_ColorPane* GetCurrentPane() const { return m_pCurrent; }
  void ShowPaneForColorSpace();
  void CommitPane();

  // IKWE_ColorPanelHost.
  CKWE_PaneDlg* GetPopup() override { return this; }
  // The panes keep the selection they apply to: they follow the panel's,
  // so that none keeps one the panel let go of.
  void SetSelection(CKWE_Selection* selection) override;

 protected:
  BOOL OnInitDialog() override;
  CKWE_ColorPane* PaneFor(int kind);
  const CPDF_StateColor* EditedColor() const;
  void SetMode(BOOL bFill);
  // The panel shown or hidden: the pane follows; a bound panel takes the
  // mode of the row it drops from, an unbound one commits.
  void Shown(BOOL bShow);
  float ShownAlpha() const { return m_bFill ? m_fFillAlpha : m_fStrokeAlpha; }

  afx_msg void OnShowWindow(BOOL bShow, UINT nStatus);
  // The grid shows its popup with SetWindowPos, which sends no
  // WM_SHOWWINDOW: a show or hide there runs the same steps.
  afx_msg void OnWindowPosChanged(WINDOWPOS* pPos);
  DECLARE_MESSAGE_MAP()

  CPDF_ColorState m_colorState;
  BOOL m_bOwnSpace = FALSE;
  BOOL m_bBound = FALSE;
  int m_nDisplayFamily = 2;
  CKWE_ColorPane* m_pCurrent = nullptr;
  CKWE_ColorPane* m_panes[4] = {};  // RGB, CMYK, Gray, Indexed
  float m_fFillAlpha = 1;
  float m_fStrokeAlpha = 1;
  BOOL m_bFill = TRUE;
};
