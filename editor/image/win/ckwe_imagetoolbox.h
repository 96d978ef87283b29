// The image tool box: the floating bar with the painting tools, the image
// commands and the two colour swatches. The tool numbers and colours live
// in the image tool's settings, which the editor reads; a tool button
// writes the current tool there and asks the tool to show that tool's
// options, a command button runs its command on the image editor of the
// active canvas, a swatch opens the colour dialog.
#pragma once

#include "editor/image/kwe_imagetoolbox.h"
#include "editor/image/win/ckwe_panelbar.h"
#include "editor/shell/widgets/win/ckwe_flatbutton.h"

class CKWE_ImageEditor;
class CKWE_ImageToolBoxBar;

// Bar id of the tool box.
constexpr UINT KWE_IDW_IMAGE_TOOLBOX = 32777;

// A tool box button: a flat icon button that acts when it is pressed.
class CKWE_ImageToolButton : public CKWE_FlatButton {
 protected:
  afx_msg void OnLButtonDown(UINT flags, CPoint point);
  DECLARE_MESSAGE_MAP()
};

class CKWE_ImageToolBox : public CKWE_PanelDialog {
 public:
  // Gives the tool buttons their icons and the tool's button its pressed look.
  void PressToolButton(int tool);
  void InvalidateToolButtons();
  // Draws both swatches from the settings.
  void DrawSwatches();
  // What a press on one of its buttons does (the buttons' own handler):
  // true when the button acted on the press, false when it acts on its click.
  bool ButtonPressed(int id);
  void FocusCanvas() const;

  CKWE_ImageToolBoxBar* m_pOwner = nullptr;

 protected:
  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  afx_msg void OnPaint();
  afx_msg void OnLButtonDown(UINT flags, CPoint point);
  afx_msg void OnDestroy();
  DECLARE_MESSAGE_MAP()

 private:
  CKWE_ImageTool* Tool() const;
  CKWE_ImageEditor* ActiveEditor() const;
  void ChooseTool(int tool);
  void ChooseZoom();
  void SwapColors();
  // Runs the colour dialog on one swatch's colour.
  void PickSwatchColor(bool foreground);
  void RunCommand(int id);

  CKWE_ImageToolButton m_buttons[KWE_TOOLBOX_BUTTONS];
  HDC m_hDC = nullptr;
};

class CKWE_ImageToolBoxBar : public CKWE_PanelBar {
 public:
  ~CKWE_ImageToolBoxBar() override;
  // Creates the tool box over the bar.
  BOOL Attach(CKWE_ImageTool* tool) override;
  void PressToolButton(int tool);
  void EnableToolButton(int tool, bool enable);
  void RedrawSwatches();
  CKWE_ImageToolBox* Box() const { return m_pBox; }

 private:
  CKWE_ImageToolBox* m_pBox = nullptr;
};
