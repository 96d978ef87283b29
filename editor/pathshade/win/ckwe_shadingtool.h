// The shading tool (tool mode 7): while it is current, the shading object
// selected on the page is edited in place by the shading editor, opened as
// the page editor's sub-editor. The tool owns the "Shading Tool" toolbar
// (linear and radial), the "Path Tool" toolbar of the outline's drawing
// modes, the "Shading" layer of the property window, and the floating
// "Select Shading Style" bar hosting the gradient style dialog, whose
// stops give the editor its colour function.
#pragma once

#include "classlib/ccmdtarget.h"
#include "classlib/cdialogbar.h"
#include "classlib/cimagelist.h"
#include "editor/pathshade/ikwe_gradientsource.h"
#include "editor/pathshade/win/ckwe_gradientstyledlg.h"
#include "editor/shell/frame/ikwe_tool.h"
#include "editor/shell/widgets/win/ckwe_toolbar.h"

class CKWE_PageEditor;
class CKWE_ShadingTool;
class IKWE_ShadingEditor;

// The floating bar: an empty dialog bar the style dialog fills.
class CKWE_ShadingPropertyBar : public CDialogBar {
 public:
  ~CKWE_ShadingPropertyBar() override;
  // Makes the style dialog as a child filling the bar.
  bool AttachStyleDialog(CKWE_ShadingTool* tool, CKWE_ToolMgr* mgr);
  // Shows the bar once the messages waiting now are handled.
  void PostShow();

  CKWE_GradientStyleDlg* m_pStyleDlg = nullptr;  // owned
  CKWE_ShadingTool* m_pTool = nullptr;
  int m_bShown = 0;

 protected:
  afx_msg LRESULT OnPostedShow(WPARAM, LPARAM);
  DECLARE_MESSAGE_MAP()
};

class CKWE_ShadingTool : public IKWE_Tool,
                         public CCmdTarget,
                         public IKWE_GradientSource,
                         public IKWE_GradientApplier {
 public:
  CKWE_ShadingTool() = default;
  // Unhooks the Shading rows; deletes the bar (and the style dialog).
  ~CKWE_ShadingTool() override;

  int Init(CKWE_ToolMgr* mgr) override;
  int ShowToolBar(int show) override;
  int Activate(CKWE_PageCanvas* canvas, CKWE_SelectionItem* item, int flag) override;

  void ShowPropertyBar(int show);
  BOOL IsPropertyBarVisible() const;
  void ShowPathToolBar(int show);
  BOOL IsPathToolBarVisible() const;
  void ShowShadingToolBar(int show);
  BOOL IsShadingToolBarVisible() const;
  // Null before the first activation.
  CKWE_GradientStyleDlg* GetStyleDialog() const;
  CPDF_Dictionary* GetGradientFunction() const;

  // The style dialog's stops as a function; false without the dialog.
  bool WriteGradientFunction(CPDF_Dictionary* function) override;
  // The open shading editor takes the dialog's stops.
  void ApplyGradientStyle() override;

 protected:
  afx_msg void OnEditorCommand(UINT id);
  afx_msg void OnUpdateEditorCommand(CCmdUI* cmd);
  afx_msg void OnTogglePathToolBar();
  afx_msg void OnUpdateTogglePathToolBar(CCmdUI* cmd);
  afx_msg void OnToggleShadingToolBar();
  afx_msg void OnUpdateToggleShadingToolBar(CCmdUI* cmd);
  afx_msg void OnTogglePropertyBar();
  afx_msg void OnUpdateTogglePropertyBar(CCmdUI* cmd);
  DECLARE_MESSAGE_MAP()

 private:
  bool CreateToolBars();
  void ShowAndDockBars();
  void CreatePropertyBar();
  IKWE_ShadingEditor* ActiveEditor() const;
  void LeaveTool();

  CKWE_ToolMgr* m_pMgr = nullptr;
  int m_nToolMode = KWE_TOOL_SHADING;
  CKWE_ToolBar m_shadingBar;
  CKWE_ToolBar m_pathBar;
  CImageList m_images[4];  // path disabled, path normal, shading disabled, shading normal
  CKWE_ShadingPropertyBar* m_pPropertyBar = nullptr;  // owned
};

IKWE_Tool* KWE_CreateShadingTool();
