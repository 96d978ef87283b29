// The object layers of the controller's property window, as the selection
// sees them (IKWE_PropertyLayers): each layer is a property grid on a tab,
// the colour rows pop up the controller's colour panel, and the settings
// come from the controller.
#pragma once

#include "editor/objedit/kwe_propertylayers.h"

class CKWE_ColorPanel;
class CKWE_Selection;
class CKWE_PropertyGrid;
class CKWE_PropertyWnd;
class CKWE_ToolMgr;
class CWnd;

class CKWE_WindowLayers : public IKWE_PropertyLayers {
 public:
  // focus: the window that gets the keyboard focus after a refill; borrowed.
  CKWE_WindowLayers(CKWE_ToolMgr* mgr, CWnd* focus) : m_pMgr(mgr), m_pFocus(focus) {}

  bool HasWindow() override;
  CKWE_PropertyRows* FindLayer(const char* name) override;
  CKWE_PropertyRows* RowsOfGrid(CKWE_PropertyGrid* grid, CQZ_String8* name) override;
  void SelectLayer(const char* name) override;
  void HideLayer(const char* name) override;
  CQZ_String8 GetSelectedLayer() override;
  void BindLayer(const char* name, KWE_PropertyCallback callback, void* userData) override;
  void RepaintLayer(const char* name) override;
  IKWE_ColorPanelHost* GetColorPanel() override;
  int GetOriginalCS() override;
  int GetDefColorCS() override;
  void GivePaneSelection(CKWE_PaneDlg* pane, CKWE_Selection* selection) override;
  void FocusEditor() override;

  CKWE_PropertyGrid* FindGrid(const char* name);

 private:
  CKWE_PropertyWnd* Window() const;

  CKWE_ToolMgr* m_pMgr;
  CWnd* m_pFocus;
};

// The object layers of the object tool, made hidden when the tools start
// (a layer that exists already is kept): "General" with the colour rows
// and the selection counts, "Text" and "Path" with colours, "Image" and
// "Shading" with the alpha row. The tools of each kind add their own rows
// to the layer they find.
void KWE_CreateObjectLayers(CKWE_PropertyWnd* window);
// The controller's colour panel, made on first use and kept until
// KWE_DestroyColorPanel.
CKWE_ColorPanel* KWE_GetColorPanel();
void KWE_DestroyColorPanel();
// The colour panel lets go of the selection it applies to: of any selection
// for null, else only of that one (its editor goes).
void KWE_DetachColorPanel(const CKWE_Selection* selection);
// The property window and the bookmark panel go with the object editing
// tools: hidden when one ends, shown again when one starts and the user
// wants them.
void KWE_ShowSidePanels(CKWE_ToolMgr* mgr, bool show);
// An object editing tool (of a page or a form) ends: the object layers are
// hidden, the colour panel lets go of the selection, the status bar's page
// controls are reset and the side panels hidden. Nothing without a
// controller.
void KWE_LeaveObjectEditing(CKWE_ToolMgr* mgr);
// The property refresh of the controller: the selection of the active
// window's object editor (a page's or a form's) refills the object layers.
void KWE_RefreshObjectLayers(CKWE_ToolMgr* mgr);
