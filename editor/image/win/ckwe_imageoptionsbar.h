// The image tool's Options bar: the floating bar that shows the option
// panel of the current painting tool, with the brush-size pop-up that sets
// the diameter and hardness of the tools with a brush tip. The tips and
// options themselves live in the tool's settings; the bar's panels and
// pop-up change them through the tool's KWE_ToolOptions.
#pragma once

#include <vector>

#include "classlib/cdialog.h"
#include "classlib/cdialogbar.h"
#include "editor/shell/widgets/win/ckwe_numericedit.h"

class CKWE_ImageOptionPanel;
class CKWE_ImageOptionsBar;
class CKWE_ImageTool;
class KWE_ToolOptions;

// Bar ids of the Options bar and the Layer panel.
constexpr UINT KWE_IDW_IMAGE_OPTIONS = 32776;
constexpr UINT KWE_IDW_IMAGE_LAYER = 32778;

// The brush-size pop-up: a bordered pop-up window below the bar.
class CKWE_BrushSizePanel : public CDialog {
 public:
  CKWE_BrushSizePanel(CKWE_ImageOptionsBar* owner, KWE_ToolOptions* options);

  // Shows the pop-up's model values (a tool was chosen).
  void ShowValues();
  void Show();
  void Hide();
  bool IsShown() const { return m_bShown; }
  CSize NaturalSize() const { return m_natural; }

  BOOL OnInitDialog() override;
  void OnOK() override {}
  void OnCancel() override {}

 protected:
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  afx_msg void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
  afx_msg void OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized);
  DECLARE_MESSAGE_MAP()

 private:
  CKWE_ImageOptionsBar* m_pOwner;
  KWE_ToolOptions* m_pOptions;
  CKWE_NumericEdit m_diameter;
  CKWE_NumericEdit m_hardness;
  CSize m_natural;
  bool m_bShown = false;
  bool m_bInitialising = false;
};

class CKWE_ImageOptionsBar : public CDialogBar {
 public:
  CKWE_ImageOptionsBar() = default;
  ~CKWE_ImageOptionsBar() override;

  // Makes the panels and the pop-up over the bar made from its template
  // and shows the brush panel.
  BOOL Attach(CKWE_ImageTool* tool);
  void HideAllPanels();
  // Shows the panel of the template alone; other templates hide them all.
  void ShowPanel(int templ);
  static int GetTemplateForTool(int tool);
  // A tool was chosen: its panel shows, and the pop-up takes the tool's tip.
  void ShowToolOptions(int tool);
  void SetShownFlag(int shown) { m_nShown = shown; }
  int GetShownFlag() const { return m_nShown; }

  // A panel's brush button opens or closes the pop-up below the bar.
  void ToggleBrushSize(CKWE_ImageOptionPanel* panel);
  // The pop-up closed: the brush buttons show their resting pictures.
  void ResetBrushButtons();
  CKWE_BrushSizePanel* BrushSizePanel() const { return m_pBrushSize; }
  CKWE_ImageOptionPanel* FindPanel(int templ) const;

 private:
  CKWE_BrushSizePanel* m_pBrushSize = nullptr;
  int m_nShown = 0;
  CKWE_ImageTool* m_pTool = nullptr;
  std::vector<CKWE_ImageOptionPanel*> m_panels;
};

// The Layer panel: the bar that holds the floating layer's blend panel.
class CKWE_LayerPanel : public CDialogBar {
 public:
  CKWE_LayerPanel() = default;
  ~CKWE_LayerPanel() override;

  BOOL Attach(CKWE_ImageTool* tool);
  void SetShownFlag(int shown) { m_nShown = shown; }

 private:
  CKWE_ImageOptionPanel* m_pBlend = nullptr;
  CKWE_ImageTool* m_pTool = nullptr;
  int m_nShown = 0;
};
