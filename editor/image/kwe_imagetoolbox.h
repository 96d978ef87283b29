// The image tool box as data: its 23 buttons (control id, tooltip text,
// icon pair, the tool a tool button chooses) and the status hint of each
// painting tool, and what choosing a tool does to the tool numbers.
#pragma once

#include <cstddef>

#include "editor/image/kwe_imagesettings.h"

// A tool box button. Command buttons have tool -1; the swap button has no
// tooltip (0).
struct KWE_ToolBoxButton {
  int id;
  int tooltip;
  int icon;
  int hover_icon;
  int tool;
};

// The 23 buttons in template order: the 13 tool buttons first.
constexpr size_t KWE_TOOLBOX_BUTTONS = 23;
constexpr size_t KWE_TOOLBOX_TOOL_BUTTONS = 13;
const KWE_ToolBoxButton* KWE_ToolBoxButtons();

// The button of a control id, or of a tool number; null when none.
const KWE_ToolBoxButton* KWE_FindToolBoxButton(int id);
const KWE_ToolBoxButton* KWE_ToolBoxButtonOfTool(int tool);
// The string id of a painting tool's status hint; 0 for zoom and unknown numbers.
int KWE_ToolHint(int tool);

// A tool button pressed: the current tool becomes the tool; the zoom
// button first makes the current tool the previous one. Other buttons
// never touch the previous tool.
void KWE_ChooseTool(KWE_ImageSettings* settings, int tool);
