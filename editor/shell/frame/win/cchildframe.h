// The MDI child frame of every document window: the first window is shown
// maximised, activating a window moves the current tool to its canvas, and
// closing asks the in-place editor and then the document; a cancelled close
// re-enters the tool it left. Its commands find their target by the routing
// rule: tool mode, then the active canvas and its editor.
#pragma once

#include "classlib/cmdiframewnd.h"

class CKWE_PageCanvas;
class CKWE_SubEditor;

class CChildFrame : public CMDIChildWnd {
  DECLARE_DYNCREATE(CChildFrame)
 public:
  CChildFrame() = default;

  BOOL PreCreateWindow(CREATESTRUCT& cs) override;
  BOOL Create(const WCHAR* pszClassName, const WCHAR* pszWindowName, DWORD dwStyle,
              const RECT& rect, CMDIFrameWnd* pParentWnd, CCreateContext* pContext) override;
  // The canvas of the frame's active view, or null.
  CKWE_PageCanvas* GetCanvas() const;
  // Commands no handler of the frame takes go to the object editor of the
  // active canvas.
  BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;

  int m_nAddShapeChoice = 0;
  int m_nAlignmentChoice = 0;

 protected:
  afx_msg int OnCreate(LPCREATESTRUCT lpcs);
  afx_msg void OnMDIActivate(BOOL bActivate, CWnd* pActivateWnd, CWnd* pDeactivateWnd);
  afx_msg void OnClose();
  // Undo, redo, cut, copy and paste go to the window with the focus.
  afx_msg BOOL OnEditCommand(UINT nID);
  afx_msg void OnUpdateEditCommand(CCmdUI* pCmdUI);
  afx_msg void OnOptions();
  DECLARE_MESSAGE_MAP()
};

// The open sub-editor of the active canvas's editor, or null.
CKWE_SubEditor* KWE_GetActiveSubEditor();
// The page editor of the active canvas shows the 1-based page; -1 asks for
// the number with the go-to-page dialog.
void KWE_GotoPage(int nPageNumber);
// In the tool modes that show a page (0, 4 to 7): the zoom of the page editor.
void KWE_SetZoomPercent(float fPercent);
// In tool modes 0 and 5: comments shown or not; kept as the setting.
void KWE_SetShowComments(BOOL bShow);
