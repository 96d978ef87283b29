// The Color panel: the foreground and background swatches and three
// sliders with their numbers on the colour they edit (the active swatch,
// or the other one after an Alt pick). The colours live in the image
// tool's settings; the panel shows them and writes its edits there.
#pragma once

#include "classlib/controls.h"
#include "editor/image/win/ckwe_panelbar.h"
#include "editor/shell/widgets/win/ckwe_numericedit.h"

class CKWE_ImageColorPanel : public CKWE_PanelBar {
 public:
  // Sets up the sliders and numbers and shows the settings' colours.
  BOOL Attach(CKWE_ImageTool* tool) override;
  // Shows the edited colour in the sliders and numbers and redraws the swatches.
  void ShowColors();

 protected:
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  afx_msg void OnHScroll(UINT code, UINT pos, CScrollBar* bar);
  afx_msg void OnLButtonDown(UINT flags, CPoint point);
  afx_msg void OnPaint();
  DECLARE_MESSAGE_MAP()

 private:
  void DrawSwatches(HDC dc);
  void RedrawSwatches();
  // A number reported its value: the component of the edited colour.
  void NumberChanged(int channel);

  CSliderCtrl m_sliders[3];
  CKWE_NumericEdit m_numbers[3];
  // Numbers report from their first value on; they apply once the panel is
  // set up and not while the panel itself shows a colour in them.
  bool m_bReady = false;
  bool m_bShowing = false;
};
