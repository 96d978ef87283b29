// The image tool box: the floating bar with the painting tools and the
// image commands. It keeps no state of its own: a tool button writes the
// current tool into the image tool's settings, a command button runs the
// command on the image editor of the active canvas.
#pragma once

#include "classlib/cdialogbar.h"

class CKWE_ImageTool;

// Template and bar id of the tool box.
constexpr UINT KWE_IDD_IMAGE_TOOLBOX = 6007;
constexpr UINT KWE_IDW_IMAGE_TOOLBOX = 32777;

// The tool number of a tool button, -1 for other ids.
int KWE_ToolOfButton(UINT id);
// The button of a tool number, 0 for numbers without one.
UINT KWE_ButtonOfTool(int tool);

class CKWE_ImageToolBoxBar : public CDialogBar {
 public:
  // Binds the bar, made from its template, to the image tool.
  BOOL Attach(CKWE_ImageTool* tool);
  // Checks the tool's button and no other.
  void PressToolButton(int tool);

 protected:
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

 private:
  void RunCommand(UINT id);
  CKWE_ImageTool* m_pTool = nullptr;
};
