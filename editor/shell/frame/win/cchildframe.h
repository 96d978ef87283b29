// The MDI child frame of every document window: the first window is shown
// maximised, activating a window moves the current tool to its canvas, and
// closing asks the in-place editor and then the document; a cancelled close
// re-enters the tool it left. Its commands find their target by the routing
// rule: tool mode, then the active canvas and its editor.
#pragma once

#include "classlib/cmdiframewnd.h"

class CKWE_PageCanvas;
class CKWE_SubEditor;
class IKWE_Editor;

class CChildFrame : public CMDIChildWnd {
  DECLARE_DYNCREATE(CChildFrame)
 public:
  CChildFrame() = default;

  BOOL PreCreateWindow(CREATESTRUCT& cs) override;
  BOOL Create(const WCHAR* pszClassName, const WCHAR* pszWindowName, DWORD dwStyle,
              const RECT& rect, CMDIFrameWnd* pParentWnd, CCreateContext* pContext) override;
  // The canvas of the frame's active view, or null.
  CKWE_PageCanvas* GetCanvas() const;
  // The view and the frame's handlers come first, then the current tool's
  // own commands, then the object editor of the active canvas.
  BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;

  // The drop-down choices of the Object and Insert Object toolbars: the
  // stored choice, and the button's picture that shows it.
  void SetAlignmentChoice(int nChoice);
  void SetAddShapeChoice(int nChoice);

  int m_nAddShapeChoice = 0;
  int m_nAlignmentChoice = 0;

 private:
  void FitIntoClientArea();
  // The size type of the last size message; none before the first.
  UINT m_nLastSizeType = UINT(-1);

 protected:
  afx_msg int OnCreate(LPCREATESTRUCT lpcs);
  afx_msg void OnMDIActivate(BOOL bActivate, CWnd* pActivateWnd, CWnd* pDeactivateWnd);
  afx_msg void OnClose();
  // A window coming back from maximised or minimised, or made at its
  // normal size, is fitted into the MDI client's area: its normal size was
  // set while the frame's panels were still being laid out.
  afx_msg void OnSize(UINT nType, int cx, int cy);
  // Undo, redo, cut, copy and paste go to the window with the focus.
  afx_msg BOOL OnEditCommand(UINT nID);
  afx_msg void OnUpdateEditCommand(CCmdUI* pCmdUI);
  // Every item whose state is the command's rule alone.
  afx_msg void OnUpdateByRule(CCmdUI* pCmdUI);
  // File and document commands.
  afx_msg void OnFileOpen();
  afx_msg void OnOptions();
  afx_msg void OnFilePrint();
  afx_msg void OnSaveTextAsPaths();
  afx_msg void OnCancelSave();
  afx_msg void OnUpdateCancelSave(CCmdUI* pCmdUI);
  afx_msg void OnOptimize();
  afx_msg void OnImportPages();
  afx_msg void OnExportPages();
  // The commands of the page and form editors (objects, text, pages),
  // enabled as the rule and the editor say.
  afx_msg BOOL OnObjectCommand(UINT nID);
  afx_msg void OnUpdateObjectCommand(CCmdUI* pCmdUI);
  afx_msg BOOL OnSelectionFilter(UINT nID);
  afx_msg void OnUpdateSelectionFilter(CCmdUI* pCmdUI);
  afx_msg void OnAlignDropDown();
  afx_msg void OnAddShapeDropDown();
  afx_msg void OnUpdateDropDown(CCmdUI* pCmdUI);
  afx_msg BOOL OnEditObjectEx(UINT nID);
  afx_msg void OnUpdateEditObject(CCmdUI* pCmdUI);
  afx_msg void OnZoomIn();
  afx_msg void OnZoomOut();
  afx_msg void OnUpdateZoom(CCmdUI* pCmdUI);
  afx_msg void OnViewGuides(UINT nID);
  afx_msg void OnUpdateViewGuides(CCmdUI* pCmdUI);
  // Commands of the current tool (path, clip-path and shading drawing, its
  // bars): the rule, then the tool's own handlers.
  afx_msg void OnToolCommand(UINT nID);
  afx_msg void OnUpdateToolCommand(CCmdUI* pCmdUI);
  afx_msg void OnPageLayout();
  afx_msg void OnLayoutCommand(UINT nID);
  afx_msg void OnUpdateLayoutCommand(CCmdUI* pCmdUI);
  // The image editor's filters, enabled while an image is edited.
  afx_msg void OnImageFilter(UINT nID);
  // Bars and panels of the View menu.
  afx_msg void OnToggleBar(UINT nID);
  afx_msg void OnUpdateToggleBar(CCmdUI* pCmdUI);
  afx_msg void OnFind();
  afx_msg void OnUpdateFind(CCmdUI* pCmdUI);
  // The current tool's own command map, when the tool has one.
  BOOL RouteToTool(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo);
  DECLARE_MESSAGE_MAP()
};

// The command rules asked for the present state of the controller: whether
// the command may run (a protected document is refused with the rule's
// message, silently otherwise), and whether its item is enabled.
BOOL KWE_CommandMayRun(UINT nID);
BOOL KWE_CommandEnabled(UINT nID);

// The editor of the active canvas, and that editor only when it edits a
// page or a form; null otherwise.
IKWE_Editor* KWE_GetActiveEditor();
IKWE_Editor* KWE_GetActiveObjectEditor();
// The open sub-editor of the active canvas's editor, or null.
CKWE_SubEditor* KWE_GetActiveSubEditor();
// The page editor of the active canvas shows the 1-based page; -1 asks for
// the number with the go-to-page dialog.
void KWE_GotoPage(int nPageNumber);
// In the tool modes that show a page (0, 4 to 7): the zoom of the page editor.
void KWE_SetZoomPercent(float fPercent);
// In tool modes 0 and 5: comments shown or not; kept as the setting.
void KWE_SetShowComments(BOOL bShow);
