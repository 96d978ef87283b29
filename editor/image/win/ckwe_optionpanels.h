// The option panels of the image tool: small child dialogs of a slider
// with a numeric edit per number, sorted lists and check boxes, each
// applying its settings through the tool's KWE_ToolOptions. A number is
// applied when its edit reports EN_VSCROLL; its slider only sets the edit.
// One class serves every panel; the panels differ by their table.
#pragma once

#include "classlib/cdialog.h"
#include "editor/image/kwe_tooloptions.h"
#include "editor/shell/widgets/win/ckwe_flatbutton.h"
#include "editor/shell/widgets/win/ckwe_numericedit.h"

class CKWE_ImageTool;

// An ASCII text as the window text.
CString KWE_AsciiText(const char* text);
// Fills a sorted list box of a dialog with the list's names and selects
// its initial entry.
void KWE_FillChoiceList(HWND dialog, int id, const KWE_ChoiceList& choices);

// What a setting does with a value (a number, a list position, a check
// state) for the panel's tool.
using KWE_ApplySetting = void (*)(KWE_ToolOptions& options, int tool, int value);

struct KWE_NumberSetting {
  UINT edit;
  UINT slider;
  int min, max, initial;
  KWE_ApplySetting apply;
};

struct KWE_ListSetting {
  UINT list;
  const KWE_ChoiceList* choices;
  KWE_ApplySetting apply;
};

struct KWE_CheckSetting {
  UINT check;
  bool initial;
  KWE_ApplySetting apply;
};

// Most numbers a panel has.
constexpr int KWE_PANEL_MAX_NUMBERS = 2;

struct KWE_PanelTable {
  UINT templ;
  int tool;
  KWE_NumberSetting numbers[KWE_PANEL_MAX_NUMBERS];
  int number_count;
  KWE_ListSetting list;    // list 0: none
  KWE_CheckSetting check;  // check 0: none
  UINT brush_button;       // 0: none
  UINT hidden[3];          // controls hidden at start (0 ends)
};

class CKWE_ImageOptionPanel : public CDialog {
 public:
  CKWE_ImageOptionPanel(const KWE_PanelTable& table, CKWE_ImageTool* tool);

  // Made as a hidden child of the parent, over its whole client area.
  BOOL CreatePanel(CWnd* parent);
  UINT TemplateId() const { return m_table.templ; }
  UINT BrushButtonId() const { return m_table.brush_button; }
  // The brush button's pictures: at rest and under the mouse.
  void SetBrushButtonIcons(UINT normal, UINT hover);

  BOOL OnInitDialog() override;
  void OnOK() override {}
  void OnCancel() override {}

 protected:
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  afx_msg void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
  DECLARE_MESSAGE_MAP()

  // After a setting has been applied.
  virtual void SettingChanged(UINT control) { (void)control; }
  void FocusCanvas();
  KWE_ToolOptions& Options();

  const KWE_PanelTable& m_table;
  CKWE_ImageTool* m_pTool;

 private:
  void NumberChanged(int index);
  CKWE_NumericEdit m_edits[KWE_PANEL_MAX_NUMBERS];
  CKWE_FlatButton m_brushButton;
  // The edits' reports while the panel fills itself are not the user's.
  bool m_bInitialising = false;
};

// The panels, in the order the Options bar makes them.
class CKWE_CloneStampOptionsPanel : public CKWE_ImageOptionPanel {
 public:
  explicit CKWE_CloneStampOptionsPanel(CKWE_ImageTool* tool);
};
class CKWE_BurnOptionsPanel : public CKWE_ImageOptionPanel {
 public:
  explicit CKWE_BurnOptionsPanel(CKWE_ImageTool* tool);
};
class CKWE_DodgeOptionsPanel : public CKWE_ImageOptionPanel {
 public:
  explicit CKWE_DodgeOptionsPanel(CKWE_ImageTool* tool);
};
class CKWE_MagicWandOptionsPanel : public CKWE_ImageOptionPanel {
 public:
  explicit CKWE_MagicWandOptionsPanel(CKWE_ImageTool* tool);
};
class CKWE_PaintBucketOptionsPanel : public CKWE_ImageOptionPanel {
 public:
  explicit CKWE_PaintBucketOptionsPanel(CKWE_ImageTool* tool);
};
// The eraser enables its controls by mode.
class CKWE_EraserOptionsPanel : public CKWE_ImageOptionPanel {
 public:
  explicit CKWE_EraserOptionsPanel(CKWE_ImageTool* tool);
  BOOL OnInitDialog() override;

 protected:
  void SettingChanged(UINT control) override;

 private:
  void EnableForMode();
};
class CKWE_EyedropperOptionsPanel : public CKWE_ImageOptionPanel {
 public:
  explicit CKWE_EyedropperOptionsPanel(CKWE_ImageTool* tool);
};
class CKWE_BrushOptionsPanel : public CKWE_ImageOptionPanel {
 public:
  explicit CKWE_BrushOptionsPanel(CKWE_ImageTool* tool);
};
class CKWE_CloneBrushOptionsPanel : public CKWE_ImageOptionPanel {
 public:
  explicit CKWE_CloneBrushOptionsPanel(CKWE_ImageTool* tool);
};

// The Layer panel's contents: opacity, fill and blend mode of the floating
// layer, which the editor of the active canvas recomposes at once.
class CKWE_LayerBlendPanel : public CKWE_ImageOptionPanel {
 public:
  explicit CKWE_LayerBlendPanel(CKWE_ImageTool* tool);

 protected:
  void SettingChanged(UINT control) override;
};
