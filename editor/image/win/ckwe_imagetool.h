// The image tool (tool mode 1): the bridge from the page editor to the
// image editor. Activated with a page canvas and an image item, it opens
// the image editor on that image in a window of its own (or brings the
// open one forward), shows its floating panels and fills the "Image"
// property layer; it keeps what outlives one image editor: the panels'
// settings and the selection of the last copy.
#pragma once

#include <vector>

#include "editor/image/ckwe_imageeditmodel.h"
#include "editor/image/kwe_imagesettings.h"
#include "editor/image/kwe_tooloptions.h"
#include "editor/shell/frame/ikwe_tool.h"

class CKWE_HistogramPanel;
class CKWE_ImageColorPanel;
class CKWE_ImageEditor;
class CKWE_ImageOptionsBar;
class CKWE_ImageSelectionItem;
class CKWE_LayerPanel;
class CKWE_ImageToolBoxBar;
class CKWE_PanelBar;
class CKWE_PageCanvas;
class CQZ_String8;
class CString;

// The five panels in the order the tool creates, shows, hides and deletes them.
enum KWE_ImagePanel : int {
  KWE_PANEL_OPTIONS = 0,
  KWE_PANEL_TOOLBOX,
  KWE_PANEL_COLOR,
  KWE_PANEL_HISTOGRAM,
  KWE_PANEL_LAYER,
  KWE_PANEL_COUNT
};

class CKWE_ImageTool : public IKWE_Tool {
 public:
  CKWE_ImageTool() = default;
  ~CKWE_ImageTool() override;

  int Init(CKWE_ToolMgr* mgr) override;
  void Exit() override;
  int ShowToolBar(int) override { return 0; }
  CControlBar* GetPanelBar(unsigned int toggle) override;
  int Activate(CKWE_PageCanvas* canvas, CKWE_SelectionItem* item, int flag) override;

  void CreatePanels();
  void ShowPanels(int show);
  void ShowImageLayer(CKWE_ImageSelectionItem* item);
  void UpdateHistogram(CKWE_PageCanvas* canvas, const CQZ_Bitmap* bitmap);
  // The status hint of the current painting tool; false for the zoom tool.
  bool LoadToolHint(CString* hint) const;
  // That hint into the status bar; the bar keeps its text for the zoom tool.
  void ShowToolHint();
  int CreateImageObject(CKWE_PageCanvas* pageCanvas, CKWE_ImageSelectionItem* item);
  // The tool box shows the tool as chosen (the editor switches tools too).
  void PressToolButton(int tool);
  // Enables or greys the tool box's button of a tool.
  void EnableToolButton(int tool, bool enable);
  // The Options bar shows the tool's panel and, unless only the panel is
  // asked for (the editor switching tools itself), points the brush-size
  // pop-up at the tool's tip (the tool box calls it when a tool is chosen).
  void ShowToolOptions(int tool, bool panelOnly = false);
  // After the colours in the settings changed: the Color panel and the tool
  // box show them.
  void ShowColors();

  // A panel, null before the panels exist or when it could not be made.
  CKWE_PanelBar* Panel(int index) const { return m_panels[index]; }
  CKWE_ImageToolBoxBar* ToolBox() const;
  CKWE_ImageColorPanel* ColorPanel() const;
  CKWE_HistogramPanel* HistogramPanel() const;

  // Open image editors, so that an object going away ends its edit.
  void AddEditor(CKWE_ImageEditor* editor);
  void RemoveEditor(CKWE_ImageEditor* editor);
  CKWE_ImageEditor* FindEditor(const CKWE_SelectionItem* item) const;

  CKWE_ToolMgr* GetController() const { return m_pMgr; }
  KWE_ImageSettings& Settings() { return m_settings; }
  KWE_ToolOptions& Options() { return m_options; }
  KWE_CopiedSelection& Copied() { return m_copied; }
  bool PanelsCreated() const { return m_bPanelsCreated; }

 private:
  int ActivateAgain();
  int ActivateWithoutItem(CQZ_String8* status);
  int OpenEditor(CKWE_PageCanvas* pageCanvas, CKWE_ImageSelectionItem* item,
                 CKWE_ImageEditor** editor);
  int FinishActivation(CKWE_ImageEditor* editor, CKWE_ImageSelectionItem* item);
  void SetStatus(const CString& text);
  static CKWE_PanelBar* MakePanel(int index);

  bool m_bInitialised = false;
  CKWE_ToolMgr* m_pMgr = nullptr;
  KWE_CopiedSelection m_copied;
  bool m_bPanelsCreated = false;
  CKWE_PanelBar* m_panels[KWE_PANEL_COUNT] = {};
  KWE_ImageSettings m_settings;
  KWE_ToolOptions m_options{&m_settings};
  std::vector<CKWE_ImageEditor*> m_editors;
};

// The image tool, made with QZ_Alloc as the controller frees its tools.
IKWE_Tool* KWE_CreateImageTool();
