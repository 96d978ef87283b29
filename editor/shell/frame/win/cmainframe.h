// The editor's MDI main window: its main toolbar, the controller's command
// toolbars and find bar, the status bar, the two docking containers for
// panels (bookmarks left, properties right), the menus with and without a
// document, the toolbar drop-downs, the file commands that work without a
// document, dropped files, and the close sequence of the program.
#pragma once

#include "classlib/cimagelist.h"
#include "editor/shell/bars/win/ckwe_statusbar.h"
#include "editor/shell/bars/win/cmenuex.h"
#include "editor/shell/bars/win/ikwe_statusbarclient.h"
#include "editor/shell/docking/win/cqz_dockcontainer.h"
#include "editor/shell/docking/win/cqz_mdiframewnd.h"
#include "editor/shell/widgets/win/ckwe_toolbar.h"

class CKWE_PageCanvas;
class CKWE_ToolMgr;
class COleDataObject;

class CMainFrame : public CQZ_MDIFrameWnd, public IKWE_StatusBarClient {
  DECLARE_DYNAMIC(CMainFrame)
 public:
  CMainFrame() = default;

  BOOL PreCreateWindow(CREATESTRUCT& cs) override;
  // Menus 128 and 129 for the frame and the document template.
  HMENU BuildMainMenu();
  HMENU BuildDocumentMenu();
  // Opens a new, empty document window; the canvas of its view, or null.
  CKWE_PageCanvas* NewDocumentWindow();
  // The canvas of the active child's view, or null.
  CKWE_PageCanvas* GetActiveCanvas();
  CControlBar* GetMainToolBar() { return &m_wndToolBar; }
  // TRUE when the drop offers text or files.
  virtual BOOL CanAcceptDrop(COleDataObject* pDataObject, LPARAM ignored);
  // Asks the frame, through its message 3001, about a drop the program's
  // own drop target holds; the message answers for that object only.
  LRESULT AskCanAcceptDrop(COleDataObject* pDataObject, LPARAM lParam);
  // The property window, made in the page container; null when none.
  CWnd* CreatePropertyWindow(CKWE_ToolMgr* toolMgr);
  int IsPropertyWindowClosedByUser();
  // The pictures of the Align button (choices 1 to 6) and of the Add
  // Shape button (0 line to 4 filled ellipse).
  void ShowAlignmentPicture(int choice);
  void ShowAddShapePicture(int choice);
  // The status bar's show-comments box.
  void ShowComments(BOOL show);
  // The commands the menus' images stand for, image i for entry i.
  static const UINT* GetMenuImageCommands(int* count);
  // Creates the three 20 x 20 lists of the menu pictures from the bitmap
  // (normal pictures) and the greyed and selected pictures.
  static void LoadMenuImages(UINT bitmapId, CImageList* normal, CImageList* grayed,
                             CImageList* selected);
  // Loads a context menu drawn as the main menus are, with their pictures
  // in lists[0..2] (normal, greyed, selected), which must outlive the menu.
  static BOOL LoadContextMenu(CMenuEx* menu, UINT menuId, CImageList lists[3]);

  // IKWE_StatusBarClient.
  BOOL HasActiveDocument() override;
  void GotoPage(int nPageNumber) override;
  void SetZoomPercent(double dPercent) override;
  void SetShowComments(BOOL bShow) override;
  void PageCommand(UINT nCommand) override;
  BOOL CanNavigate(UINT nCommand) override;
  int GetToolMode() override;

  CKWE_StatusBar m_wndStatusBar;
  CKWE_ToolBar m_wndToolBar;
  CQZ_DockContainer m_bookmarkContainer;
  CQZ_DockContainer m_pageContainer;
  CMenuEx m_menuNoDocument;
  CMenuEx m_menuDocument;

 protected:
  BOOL CreateCommandToolBar(CKWE_ToolBar* bar, UINT resourceId, UINT disabledBitmap,
                            UINT normalBitmap, const WCHAR* title, BOOL dropDowns);
  BOOL CreateContainer(CQZ_DockContainer* container, const WCHAR* name, int cx, UINT id);
  void ShowDropDownMenu(CKWE_ToolBar* bar, UINT buttonId, UINT menuId);
  CKWE_ToolMgr* ToolMgr();
  // Asks each page editor's in-place edit whether its window may close.
  BOOL QueryCloseChildren();

  afx_msg int OnCreate(LPCREATESTRUCT lpcs);
  afx_msg void OnClose();
  afx_msg void OnFileNew();
  afx_msg void OnFileOpen();
  afx_msg void OnFileSave();
  afx_msg void OnFileSaveAs();
  afx_msg void OnUpdateByRule(CCmdUI* pCmdUI);
  afx_msg void OnViewMainToolBar();
  afx_msg void OnViewStatusBar();
  afx_msg void OnUpdateViewBar(CCmdUI* pCmdUI);
  afx_msg void OnStatusBarButton(UINT nID);
  afx_msg void OnDropFiles(HDROP hDropInfo);
  afx_msg BOOL OnToolBarDropDown(UINT nID, NMHDR* pNMHDR, LRESULT* pResult);
  afx_msg LRESULT OnCanAcceptDrop(WPARAM wParam, LPARAM lParam);
  afx_msg void OnInitMenuPopup(CMenu* pPopupMenu, UINT nIndex, BOOL bSysMenu);
  afx_msg void OnMeasureItem(int nIDCtl, LPMEASUREITEMSTRUCT lpMeasure);
  DECLARE_MESSAGE_MAP()

  HMENU BuildMenu(CMenuEx* menu, UINT resourceId);

  CImageList m_imageLists[7][2];  // disabled and normal pictures of each toolbar
  CImageList m_menuImages[3];     // normal, greyed and selected menu pictures
  CImageList m_alignImages[2];    // the Object toolbar's lists after a new alignment
  int m_shapeImages[5] = {-1, -1, -1, -1, -1};  // the Add Shape pictures in their list
  int AddToolBarPicture(CKWE_ToolBar* bar, UINT bitmapId);
  // The data object AskCanAcceptDrop is asking about, null otherwise.
  COleDataObject* m_pDropAsked = nullptr;
};
