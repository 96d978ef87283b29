// The clipping tool (tool mode 6) and the path tool (tool mode 4): each
// owns the docked drawing toolbar 310 and, activated on a canvas with an
// object, opens a path editor as the page editor's sub-editor; leaving the
// tool asks the editor whether it may end, writes back or discards, and
// closes it. The toolbar's commands reach the tool through the child
// frame's routing of the current tool's commands. The path tool also owns
// the "Path" layer of the property window with its dash dialog.
#pragma once

#include <new>

#include "base/cqz_memorymanager.h"
#include "classlib/ccmdtarget.h"
#include "classlib/cimagelist.h"
#include "editor/shell/frame/ikwe_tool.h"
#include "editor/shell/widgets/win/ckwe_toolbar.h"

class CKWE_DashEditDlg;
class CKWE_PageCanvas;
class CKWE_PageEditor;
class CKWE_PathEditor;

class CKWE_PathToolBase : public IKWE_Tool, public CCmdTarget {
 public:
  CKWE_PathToolBase(int mode, const WCHAR* caption) : m_nToolMode(mode), m_pszCaption(caption) {}
  ~CKWE_PathToolBase() override = default;

  int Init(CKWE_ToolMgr* mgr) override;
  int ShowToolBar(int show) override;
  int ActivateOnPage(CKWE_PageCanvas*, CKWE_Page*, int, int) override { return 0; }
  int IsToolBarVisible() override;
  // The open path editor of this tool on the active canvas, or null.
  CKWE_PathEditor* ActiveEditor() const;

 protected:
  void ShowAndDockBars();
  static CKWE_PageEditor* PageEditorOf(CKWE_PageCanvas* canvas);
  // Leaves the tool for the page editor's own mode.
  void LeaveTool();

  afx_msg void OnPathCommand(UINT id);
  afx_msg void OnPathCommand4474();
  afx_msg void OnUpdatePathCommand(CCmdUI* cmd);
  afx_msg void OnTogglePathToolBar();
  afx_msg void OnUpdateTogglePathToolBar(CCmdUI* cmd);
  DECLARE_MESSAGE_MAP()

  CKWE_ToolMgr* m_pMgr = nullptr;
  CKWE_ToolBar m_toolBar;
  CImageList m_images[2];  // disabled, normal
  int m_nToolMode;
  const WCHAR* m_pszCaption;
};

class CKWE_ClipTool : public CKWE_PathToolBase {
 public:
  CKWE_ClipTool() : CKWE_PathToolBase(KWE_TOOL_CLIP, L"Clipping") {}
  int Activate(CKWE_PageCanvas* canvas, CKWE_SelectionItem* item, int flag) override;
};

class CKWE_PathTool : public CKWE_PathToolBase {
 public:
  CKWE_PathTool() : CKWE_PathToolBase(KWE_TOOL_PATH, L"Path") {}
  // The path kind's rows filler is unhooked.
  ~CKWE_PathTool() override;
  int Init(CKWE_ToolMgr* mgr) override;
  int Activate(CKWE_PageCanvas* canvas, CKWE_SelectionItem* item, int flag) override;
  CKWE_DashEditDlg* GetDashDialog() const { return m_pDashDlg; }

 private:
  void CreatePathLayer();

  CKWE_DashEditDlg* m_pDashDlg = nullptr;  // owned
  BOOL m_bPropertyWndShown = FALSE;
};

// A tool allocated as the controller frees it.
template <class Tool>
IKWE_Tool* KWE_NewTool() {
  void* memory = QZ_Alloc(sizeof(Tool));
  return memory ? new (memory) Tool : nullptr;
}

// A docked flat toolbar from the toolbar resource, with its normal and
// disabled pictures (24 x 23, pure green transparent) in images[1] and
// images[0] and the caption; false when the bar cannot be made.
bool KWE_CreateToolBarWithImages(CKWE_ToolMgr* mgr, CKWE_ToolBar* bar, UINT resourceId,
                                 UINT normalBitmap, UINT disabledBitmap, CImageList images[2],
                                 const WCHAR* caption);

IKWE_Tool* KWE_CreatePathTool();
IKWE_Tool* KWE_CreateClipTool();
