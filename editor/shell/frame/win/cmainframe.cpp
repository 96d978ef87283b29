/*
 * Builds the main window's toolbars, status bar, docked side containers and menus, and carries out
 * its file, view, drop and closing commands. Much of the work goes through the shared tool manager
 * from ToolMgr(): OnCreate creates its toolbars and hands it the containers, and later handlers
 * ask it for the active view, the tool mode or a save. The frame holds the image lists that its
 * toolbars and main menus draw from. Closing first offers each child window's pending edit, then
 * runs the base handler, and puts the view and tool back if the close was called off.
 */
#include "editor/shell/frame/win/cmainframe.h"

#include <iterator>

#include "classlib/cdoctemplate.h"
#include "classlib/coledataobject.h"
#include "classlib/common_dialogs.h"
#include "classlib/cmenu.h"
#include "editor/shell/app/kwe_resource.h"
#include "editor/shell/app/win/ckwe_app.h"
#include "editor/shell/app/win/ckwe_newpagedlg.h"
#include "editor/shell/app/win/ckwe_toolmgr.h"
#include "editor/shell/bars/win/ckwe_propertywnd.h"
#include "editor/shell/canvas/win/ckwe_pagecanvas.h"
#include "editor/shell/frame/win/cchildframe.h"
#include "editor/shell/frame/win/ckwemfcview.h"

IMPLEMENT_DYNAMIC(CMainFrame, CQZ_MDIFrameWnd)

BEGIN_MESSAGE_MAP(CMainFrame, CQZ_MDIFrameWnd)
ON_WM_CREATE()
ON_WM_CLOSE()
ON_WM_DROPFILES()
ON_COMMAND(ID_FILE_NEW, OnFileNew)
ON_COMMAND(ID_FILE_OPEN, OnFileOpen)
ON_COMMAND(ID_FILE_SAVE, OnFileSave)
ON_UPDATE_COMMAND_UI(ID_FILE_SAVE, OnUpdateByRule)
ON_COMMAND(ID_FILE_SAVE_AS, OnFileSaveAs)
ON_UPDATE_COMMAND_UI(ID_FILE_SAVE_AS, OnUpdateByRule)
ON_UPDATE_COMMAND_UI(ID_FILE_PRINT_SETUP, OnUpdateByRule)
ON_UPDATE_COMMAND_UI(ID_FILE_PRINT, OnUpdateByRule)
ON_UPDATE_COMMAND_UI(ID_FILE_NEW, OnUpdateByRule)
ON_UPDATE_COMMAND_UI(ID_FILE_OPEN, OnUpdateByRule)
ON_UPDATE_COMMAND_UI(ID_APP_EXIT, OnUpdateByRule)
ON_UPDATE_COMMAND_UI(ID_APP_ABOUT, OnUpdateByRule)
ON_UPDATE_COMMAND_UI(ID_HOME_PAGE, OnUpdateByRule)
ON_UPDATE_COMMAND_UI(ID_SUPPORT_PAGE, OnUpdateByRule)
ON_UPDATE_COMMAND_UI(ID_CHECK_UPDATE, OnUpdateByRule)
ON_COMMAND(ID_VIEW_MAIN_TOOLBAR, OnViewMainToolBar)
ON_UPDATE_COMMAND_UI(ID_VIEW_MAIN_TOOLBAR, OnUpdateViewBar)
ON_COMMAND(ID_VIEW_STATUS_BAR, OnViewStatusBar)
ON_UPDATE_COMMAND_UI(ID_VIEW_STATUS_BAR, OnUpdateViewBar)
ON_COMMAND_RANGE(ID_STATUS_FIRST, ID_STATUS_LAST, OnStatusBarButton)
ON_NOTIFY_EX(TBN_DROPDOWN, IDW_FRAME_TOOLBAR, OnToolBarDropDown)
ON_MESSAGE(KWE_WM_CAN_ACCEPT_DROP, OnCanAcceptDrop)
ON_WM_INITMENUPOPUP()
ON_WM_MEASUREITEM()
END_MESSAGE_MAP()

namespace {

// Toolbar pictures: 24 x 23 with pure green as the transparent colour.
constexpr int kButtonWidth = 24;
constexpr int kButtonHeight = 23;
constexpr COLORREF kToolbarMask = RGB(0, 255, 0);
constexpr DWORD kToolbarStyle =
    WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_GRIPPER | CBRS_TOOLTIPS | CBRS_FLYBY | CBRS_SIZE_DYNAMIC;
constexpr DWORD kContainerStyle = WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | CBRS_TOP;
// The status bar's least height in pixels and the width of its first pane.
constexpr int kStatusBarHeight = 26;
constexpr int kStatusFirstPaneWidth = 100;
constexpr UINT kMessagePane = 0;  // the status bar's one pane shows messages
const UINT kIndicators[] = {kMessagePane};
// Menu pictures: 20 x 20; the k-th command of the table shows picture k.
constexpr int kMenuImageSize = 20;
// The position in this table is the picture number: 57603 at index 2 shows the third 20-pixel tile
// of the bitmap, pixels 40 to 59. A command inserted in the middle shifts the picture of every one
// after it, so the bitmaps must change with it.
const UINT kMenuImageCommands[] = {
    57600, 57601, 57603, 57607, 57634, 57637, 57643, 57644, 57664, 5025, 5044, 5207, 57635,
    5102,  5140,  5068,  5191,  5192,  5032,  5033,  5177,  5179,  5178, 5181, 8130, 5026,
    5229,  5230,  5231,  5232,  5233,  5234,  7900,  7901,  7906,  7902, 7907};

// Cuts each bitmap into tiles 24 pixels wide and appends them, so a bitmap 240 pixels wide fills
// indexes 0 to 9 and an extra one of a single tile becomes index 10. An extra id of 0 means none.
// On FALSE the list may exist but be only partly filled.
BOOL FillImageList(CImageList* list, UINT bitmapId, UINT extraBitmapId) {
  if (!list->Create(kButtonWidth, kButtonHeight, ILC_COLORDDB | ILC_MASK, 24, 1)) return FALSE;
  for (UINT id : {bitmapId, extraBitmapId}) {
    if (!id) continue;
    HBITMAP bitmap = static_cast<HBITMAP>(
        ::LoadImageW(AfxResourceHandle(), MAKEINTRESOURCEW(id), IMAGE_BITMAP, 0, 0, 0));
    if (!bitmap) return FALSE;
    ImageList_AddMasked(list->GetSafeHandle(), bitmap, kToolbarMask);
    ::DeleteObject(bitmap);
  }
  return TRUE;
}

}  // namespace

CKWE_ToolMgr* CMainFrame::ToolMgr() { return KWE_GetToolMgr(); }

BOOL CMainFrame::PreCreateWindow(CREATESTRUCT& cs) { return CQZ_MDIFrameWnd::PreCreateWindow(cs); }

// Returns FALSE only if the bar or its button resource cannot be made. Missing pictures are
// tolerated: that image list is simply not given to the control.
BOOL CMainFrame::CreateCommandToolBar(CKWE_ToolBar* bar, UINT resourceId, UINT disabledBitmap,
                                      UINT normalBitmap, const WCHAR* title, BOOL dropDowns) {
  DWORD ctrlStyle = TBSTYLE_FLAT | (bar == &m_wndToolBar ? TBSTYLE_TRANSPARENT : 0);
  if (!bar->CreateEx(this, ctrlStyle, kToolbarStyle, CRect(0, 0, 0, 0), IDW_FRAME_TOOLBAR) ||
      !bar->LoadToolBar(resourceId))
    return FALSE;
  // Each created bar takes the next pair of lists, kept in the frame because a toolbar control
  // does not own its image lists. The seven bars of OnCreate use pairs 0 to 6; an eighth would
  // wrap to pair 0, which the main toolbar uses. A bar that failed above uses up no pair.
  static int next = 0;
  CImageList* lists = m_imageLists[next++ % 7];
  // The Object toolbar's Align button shows the left alignment until
  // another is chosen; its picture follows the bitmap's.
  UINT extraDisabled = resourceId == IDR_TOOLBAR_OBJECT ? IDB_ALIGN_LEFT_DISABLED : 0;
  UINT extraNormal = resourceId == IDR_TOOLBAR_OBJECT ? IDB_ALIGN_LEFT : 0;
  CToolBarCtrl& ctrl = bar->GetToolBarCtrl();
  if (FillImageList(&lists[0], disabledBitmap, extraDisabled))
    ctrl.SendMessage(TB_SETDISABLEDIMAGELIST, 0, reinterpret_cast<LPARAM>(lists[0].GetSafeHandle()));
  if (FillImageList(&lists[1], normalBitmap, extraNormal)) {
    ctrl.SendMessage(TB_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(lists[1].GetSafeHandle()));
    ctrl.SendMessage(TB_SETHOTIMAGELIST, 0, reinterpret_cast<LPARAM>(lists[1].GetSafeHandle()));
  }
  bar->SetWindowText(title);
  if (dropDowns) {
    // With this style the arrow is a part of its own: clicking it sends TBN_DROPDOWN, which
    // OnToolBarDropDown answers, while the rest of the button still sends its command.
    ctrl.SendMessage(TB_SETEXTENDEDSTYLE, 0, TBSTYLE_EX_DRAWDDARROWS);
    for (int i = 0; i < ctrl.GetButtonCount(); ++i) {
      UINT id = bar->GetItemID(i);
      if (id == ID_SELECTION_FILTER || id == ID_ALIGN || id == ID_ADD_SHAPE)
        bar->SetButtonStyle(i, bar->GetButtonStyle(i) | TBSTYLE_DROPDOWN);
      // The Align picture is the last of the list.
      if (id == ID_ALIGN) {
        UINT nID, nStyle;
        int image;
        bar->GetButtonInfo(i, nID, nStyle, image);
        // The extra picture was appended last, so count minus one finds it whatever the length of
        // the main bitmap: with ten tiles plus the extra, the count is 11 and the index 10.
        bar->SetButtonInfo(i, nID, nStyle | TBSTYLE_DROPDOWN, ImageList_GetImageCount(lists[1]) - 1);
      }
    }
  }
  return TRUE;
}

BOOL CMainFrame::CreateContainer(CQZ_DockContainer* container, const WCHAR* name, int cx, UINT id) {
  if (!container->CreateSized(name, this, cx, 400, id, kContainerStyle)) return FALSE;
  container->SetBarStyle(container->GetBarStyle() | CBRS_TOOLTIPS | CBRS_FLYBY | CBRS_SIZE_DYNAMIC);
  container->EnableDocking(CBRS_ALIGN_LEFT | CBRS_ALIGN_RIGHT);
  return TRUE;
}

// Order matters: bars exist before they are enabled for docking, the reference bars are docked
// before others are placed beside them, and hiding comes last. A failed main toolbar, status bar
// or container returns -1, which stops the window's creation; the other toolbars and the search
// bar are optional, so later uses check their m_hWnd.
int CMainFrame::OnCreate(LPCREATESTRUCT lpcs) {
  if (CQZ_MDIFrameWnd::OnCreate(lpcs) == -1) return -1;
  CKWE_ToolMgr* mgr = ToolMgr();
  if (!CreateCommandToolBar(&m_wndToolBar, IDR_TOOLBAR_MAIN, IDB_MAIN_DISABLED, IDB_MAIN, L"Main",
                            FALSE))
    return -1;
  CreateCommandToolBar(&mgr->m_barEdit, IDR_TOOLBAR_EDIT, IDB_EDIT_DISABLED, IDB_EDIT, L"Edit", FALSE);
  CreateCommandToolBar(&mgr->m_barPage, IDR_TOOLBAR_PAGE, IDB_PAGE_DISABLED, IDB_PAGE, L"Page", FALSE);
  CreateCommandToolBar(&mgr->m_barObject, IDR_TOOLBAR_OBJECT, IDB_OBJECT_DISABLED, IDB_OBJECT,
                       L"Object", TRUE);
  CreateCommandToolBar(&mgr->m_barInsertObject, IDR_TOOLBAR_INSERT_OBJECT,
                       IDB_INSERT_OBJECT_DISABLED, IDB_INSERT_OBJECT, L"Insert Object", TRUE);
  CreateCommandToolBar(&mgr->m_barZoom, IDR_TOOLBAR_ZOOM, IDB_ZOOM_DISABLED, IDB_ZOOM, L"Zoom", FALSE);
  CreateCommandToolBar(&mgr->m_barText, IDR_TOOLBAR_TEXT, IDB_TEXT_DISABLED, IDB_TEXT, L"Text", FALSE);

  if (!m_wndStatusBar.Create(this, WS_CHILD | WS_VISIBLE | CBRS_BOTTOM, IDW_STATUS_BAR) ||
      !m_wndStatusBar.SetIndicators(kIndicators, 1))
    return -1;
  m_wndStatusBar.SendMessage(SB_SETMINHEIGHT, kStatusBarHeight, 0);
  m_wndStatusBar.SetPaneWidth(0, kStatusFirstPaneWidth);
  m_wndStatusBar.SetClient(this);
  m_wndStatusBar.CreatePaneControls();

  if (mgr->m_pFindBar->Create(this, IDD_FIND_BAR, kToolbarStyle, IDD_FIND_BAR))
    mgr->m_pFindBar->SetWindowText(L"Search");
  EnableDocking(CBRS_ALIGN_ANY);
  if (!CreateContainer(&m_bookmarkContainer, L"bookmark bar", 250, IDW_BOOKMARK_CONTAINER))
    return -1;
  mgr->m_pBookmarkContainer = &m_bookmarkContainer;
  if (!CreateContainer(&m_pageContainer, L"windows dock page bar", 300, IDW_PAGE_CONTAINER))
    return -1;
  mgr->m_pPropertyContainer = &m_pageContainer;

  CControlBar* bars[] = {&m_wndToolBar,      &mgr->m_barEdit, &mgr->m_barInsertObject,
                         &mgr->m_barPage,    &mgr->m_barZoom, &mgr->m_barText,
                         mgr->m_pFindBar,    &mgr->m_barObject};
  for (CControlBar* bar : bars) {
    if (bar->m_hWnd) bar->EnableDocking(CBRS_ALIGN_ANY);
  }
  for (CControlBar* bar : bars) {
    // The Object bar is left out here because it gets its place beside Insert Object below, once
    // that bar is docked.
    if (bar->m_hWnd && bar != &mgr->m_barObject) DockControlBar(bar);
  }
  DockControlBar(&m_pageContainer, AFX_IDW_DOCKBAR_RIGHT);
  DockControlBar(&m_bookmarkContainer, AFX_IDW_DOCKBAR_LEFT);

  mgr->CreatePanels(this);
  if (mgr->m_pPropertyWnd && mgr->m_pPropertyWnd->IsKindOf(RUNTIME_CLASS(CControlBar)))
    static_cast<CControlBar*>(mgr->m_pPropertyWnd)->EnableDocking(CBRS_ALIGN_ANY);
  EnableDocking(CBRS_ALIGN_ANY);

  if (mgr->m_barObject.m_hWnd && mgr->m_barInsertObject.m_hWnd)
    mgr->DockBarBeside(&mgr->m_barObject, &mgr->m_barInsertObject);
  // The main row is full at 1280 pixels: beside the main toolbar the search
  // bar's buttons would fall off the screen. It ends the shorter second row.
  if (mgr->m_pFindBar->m_hWnd) mgr->DockBarBeside(mgr->m_pFindBar, &mgr->m_barObject);
  CKWE_ToolBar* besideMain[] = {&mgr->m_barText, &mgr->m_barPage, &mgr->m_barZoom, &mgr->m_barEdit};
  for (CKWE_ToolBar* bar : besideMain) {
    if (bar->m_hWnd) mgr->DockBarBeside(bar, &m_wndToolBar);
  }
  for (CControlBar* bar : bars) {
    // Docking everything first and hiding it afterwards gives each bar its place in the rows
    // before it is needed; of this group only the main toolbar stays visible.
    if (bar != &m_wndToolBar && bar->m_hWnd) ShowControlBar(bar, FALSE, FALSE);
  }
  LoadMenuImages(IDB_MENU_IMAGES, &m_menuImages[0], &m_menuImages[1], &m_menuImages[2]);
  return 0;
}

// Fills the three lists independently: one that cannot be created, or whose bitmap fails to load,
// is skipped and the others are still filled. bitmapId picks the normal pictures only; the grayed
// and selected bitmaps are fixed, so all three strips must keep the same order.
void CMainFrame::LoadMenuImages(UINT bitmapId, CImageList* normal, CImageList* grayed,
                                CImageList* selected) {
  const UINT bitmaps[] = {bitmapId, IDB_MENU_IMAGES_GRAYED, IDB_MENU_IMAGES_SELECTED};
  CImageList* lists[] = {normal, grayed, selected};
  for (int i = 0; i < 3; ++i) {
    if (!lists[i]->Create(kMenuImageSize, kMenuImageSize, ILC_COLOR24 | ILC_MASK, 9, 0)) continue;
    HBITMAP bitmap = static_cast<HBITMAP>(
        ::LoadImageW(AfxResourceHandle(), MAKEINTRESOURCEW(bitmaps[i]), IMAGE_BITMAP, 0, 0, 0));
    if (!bitmap) continue;
    ImageList_Add(lists[i]->GetSafeHandle(), bitmap, nullptr);
    ::DeleteObject(bitmap);
  }
}

// Serves a menu owned by the caller, who also supplies the lists and must keep them alive as long
// as the menu uses them. On FALSE the lists have not been touched.
BOOL CMainFrame::LoadContextMenu(CMenuEx* menu, UINT menuId, CImageList lists[3]) {
  if (!menu->LoadMenu(menuId)) return FALSE;
  LoadMenuImages(IDB_MENU_IMAGES, &lists[0], &lists[1], &lists[2]);
  menu->SetImageList(&lists[0]);
  menu->SetGrayedImageList(&lists[1]);
  menu->SetSelectedImageList(&lists[2]);
  menu->SetCommandImages(kMenuImageCommands, static_cast<int>(std::size(kMenuImageCommands)));
  return TRUE;
}

const UINT* CMainFrame::GetMenuImageCommands(int* count) {
  *count = static_cast<int>(std::size(kMenuImageCommands));
  return kMenuImageCommands;
}

// Hands out the raw handle while the CMenuEx member keeps it, so that object must live as long as
// the menu is in use. Both frame menus point at the one set in m_menuImages, which OnCreate fills.
HMENU CMainFrame::BuildMenu(CMenuEx* menu, UINT resourceId) {
  if (!menu->LoadMenu(resourceId)) return nullptr;
  menu->SetImageList(&m_menuImages[0]);
  menu->SetGrayedImageList(&m_menuImages[1]);
  menu->SetSelectedImageList(&m_menuImages[2]);
  menu->SetCommandImages(kMenuImageCommands, static_cast<int>(std::size(kMenuImageCommands)));
  // The menu stays in the handle map: its items are drawn through it.
  return menu->m_hMenu;
}

void CMainFrame::OnInitMenuPopup(CMenu* pPopupMenu, UINT nIndex, BOOL bSysMenu) {
  // The base call runs the update handlers that enable and check items, so RefreshMenu comes after
  // it, when their state is settled.
  CQZ_MDIFrameWnd::OnInitMenuPopup(pPopupMenu, nIndex, bSysMenu);
  CMenuEx::RefreshMenu(pPopupMenu, nIndex, bSysMenu);
}

void CMainFrame::OnMeasureItem(int nIDCtl, LPMEASUREITEMSTRUCT lpMeasure) {
  CQZ_MDIFrameWnd::OnMeasureItem(nIDCtl, lpMeasure);
  CMenuEx::MeasureMenuItem(lpMeasure);
}

HMENU CMainFrame::BuildMainMenu() { return BuildMenu(&m_menuNoDocument, IDR_MAINFRAME); }

HMENU CMainFrame::BuildDocumentMenu() { return BuildMenu(&m_menuDocument, IDR_KWETYPE); }

CKWE_PageCanvas* CMainFrame::GetActiveCanvas() {
  CFrameWnd* child = GetActiveFrame();
  // With no document window open an MDI frame returns itself as the active frame, hence the
  // comparison with this.
  if (!child || child == this) return nullptr;
  auto* view = dynamic_cast<CKWEMFCView*>(child->GetActiveView());
  return view ? view->m_pCanvas : nullptr;
}

CKWE_PageCanvas* CMainFrame::NewDocumentWindow() {
  POSITION pos = KWE_GetApp()->GetFirstDocTemplatePosition();
  CDocTemplate* tmpl = pos ? KWE_GetApp()->GetNextDocTemplate(pos) : nullptr;
  // A null path asks the template for a new untitled document rather than one read from disk. The
  // canvas returned is that of the active window, so this relies on the new window having become
  // active.
  if (!tmpl || !tmpl->OpenDocumentFile(nullptr, TRUE)) return nullptr;
  return GetActiveCanvas();
}

BOOL CMainFrame::CanAcceptDrop(COleDataObject* pDataObject, LPARAM) {
  if (!pDataObject) return FALSE;
  return pDataObject->IsDataAvailable(CF_TEXT) || pDataObject->IsDataAvailable(CF_HDROP);
}

// SendMessage returns only after the handler has run, so m_pDropAsked is set for exactly the
// length of the question and OnCanAcceptDrop turns the message down at other times.
LRESULT CMainFrame::AskCanAcceptDrop(COleDataObject* pDataObject, LPARAM lParam) {
  m_pDropAsked = pDataObject;
  LRESULT answer = SendMessage(KWE_WM_CAN_ACCEPT_DROP, reinterpret_cast<WPARAM>(pDataObject), lParam);
  m_pDropAsked = nullptr;
  return answer;
}

// Any window may send the message: its WPARAM is taken as a data object
// only when it is the one the program itself is asking about.
LRESULT CMainFrame::OnCanAcceptDrop(WPARAM wParam, LPARAM lParam) {
  if (!m_pDropAsked || wParam != reinterpret_cast<WPARAM>(m_pDropAsked)) return FALSE;
  return CanAcceptDrop(m_pDropAsked, lParam);
}

CWnd* CMainFrame::CreatePropertyWindow(CKWE_ToolMgr* toolMgr) {
  auto* window = new CKWE_PropertyWnd;
  if (!window->Create(L"Properties", CRect(0, 0, 0, 0), this, toolMgr)) {
    delete window;
    return nullptr;
  }
  return window;
}

int CMainFrame::IsPropertyWindowClosedByUser() {
  CKWE_ToolMgr* mgr = ToolMgr();
  auto* window = mgr ? dynamic_cast<CKWE_PropertyWnd*>(mgr->m_pPropertyWnd) : nullptr;
  return window ? window->IsClosedByUser() : 0;
}

void CMainFrame::ShowComments(BOOL show) {
  if (m_wndStatusBar.m_hWnd) m_wndStatusBar.SetShowComments(show);
}

BOOL CMainFrame::HasActiveDocument() {
  return ToolMgr() && ToolMgr()->GetActiveDocument() != nullptr;
}

void CMainFrame::GotoPage(int nPageNumber) { KWE_GotoPage(nPageNumber); }
void CMainFrame::SetZoomPercent(double dPercent) { KWE_SetZoomPercent(static_cast<float>(dPercent)); }
void CMainFrame::SetShowComments(BOOL bShow) { KWE_SetShowComments(bShow); }
void CMainFrame::PageCommand(UINT nCommand) { SendMessage(WM_COMMAND, nCommand, 0); }

BOOL CMainFrame::CanNavigate(UINT nCommand) {
  CKWE_ToolMgr* mgr = ToolMgr();
  if (!mgr || mgr->GetToolMode() != KWE_TOOL_OBJECT) return FALSE;
  IKWE_Editor* editor = CKWE_ToolMgr::EditorOf(mgr->GetActiveView());
  return editor && editor->GetObjectCommandState(nCommand) > 0;
}

int CMainFrame::GetToolMode() { return ToolMgr() ? ToolMgr()->GetToolMode() : KWE_TOOL_NONE; }

void CMainFrame::OnStatusBarButton(UINT) {}

void CMainFrame::OnUpdateByRule(CCmdUI* pCmdUI) { pCmdUI->Enable(KWE_CommandEnabled(pCmdUI->m_nID)); }

void CMainFrame::OnFileSave() {
  // KWE_CommandMayRun is asked at the moment of running, apart from the KWE_CommandEnabled check
  // that sets the menu item's state, since that state may be out of date when the command arrives.
  if (ToolMgr() && KWE_CommandMayRun(ID_FILE_SAVE)) ToolMgr()->SaveActiveDocument(0);
}

void CMainFrame::OnFileSaveAs() {
  if (ToolMgr() && KWE_CommandMayRun(ID_FILE_SAVE_AS)) ToolMgr()->SaveActiveDocumentAs(0);
}

// The main toolbar and the status bar are the main frame's own.
void CMainFrame::OnViewMainToolBar() {
  if (m_wndToolBar.m_hWnd) ShowControlBar(&m_wndToolBar, !m_wndToolBar.IsWindowVisible(), FALSE);
}

void CMainFrame::OnViewStatusBar() {
  if (m_wndStatusBar.m_hWnd) ShowControlBar(&m_wndStatusBar, !m_wndStatusBar.IsWindowVisible(), FALSE);
}

void CMainFrame::OnUpdateViewBar(CCmdUI* pCmdUI) {
  CControlBar* bar = pCmdUI->m_nID == ID_VIEW_MAIN_TOOLBAR ? static_cast<CControlBar*>(&m_wndToolBar)
                                                          : &m_wndStatusBar;
  pCmdUI->Enable(bar->m_hWnd != nullptr);
  pCmdUI->SetCheck(bar->m_hWnd && bar->IsWindowVisible());
}

// Swaps whole lists rather than the button's image index: the new ones hold the same tiles plus a
// different last picture, so the index set in CreateCommandToolBar still fits. Choice 3, for
// example, takes row 2 and appends bitmap 376 to the disabled list and 365 to the normal one. A
// choice outside 1 to 6 changes nothing.
void CMainFrame::ShowAlignmentPicture(int choice) {
  // Disabled and normal pictures of the choices 1 to 6.
  static const UINT kPictures[6][2] = {{370, 371}, {374, 375}, {376, 365},
                                       {366, 367}, {368, 369}, {372, 373}};
  CKWE_ToolMgr* mgr = ToolMgr();
  CKWE_ToolBar* bar = mgr ? &mgr->m_barObject : nullptr;
  if (!bar || !bar->m_hWnd || choice < 1 || choice > 6) return;
  CImageList fresh[2];
  // Both lists are complete before the toolbar is touched, so a failed load leaves the present
  // pictures in place.
  if (!FillImageList(&fresh[0], IDB_OBJECT_DISABLED, kPictures[choice - 1][0]) ||
      !FillImageList(&fresh[1], IDB_OBJECT, kPictures[choice - 1][1]))
    return;
  CToolBarCtrl& ctrl = bar->GetToolBarCtrl();
  ctrl.SendMessage(TB_SETDISABLEDIMAGELIST, 0, reinterpret_cast<LPARAM>(fresh[0].GetSafeHandle()));
  ctrl.SendMessage(TB_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(fresh[1].GetSafeHandle()));
  ctrl.SendMessage(TB_SETHOTIMAGELIST, 0, reinterpret_cast<LPARAM>(fresh[1].GetSafeHandle()));
  // The toolbar now shows the new lists: the old ones can go.
  for (int i = 0; i < 2; ++i) {
    m_alignImages[i].DeleteImageList();
    // Detach hands the handle over, so the destructor of fresh does not destroy a list the toolbar
    // is showing.
    m_alignImages[i].Attach(fresh[i].Detach());
  }
  CRect rect;
  ctrl.SendMessage(TB_GETRECT, ID_ALIGN, reinterpret_cast<LPARAM>(&rect));
  bar->InvalidateRect(&rect, TRUE);
}

void CMainFrame::ShowAddShapePicture(int choice) {
  static const UINT kPictures[5] = {IDB_SHAPE_LINE, IDB_SHAPE_RECT, IDB_SHAPE_FILLED_RECT,
                                    IDB_SHAPE_ELLIPSE, IDB_SHAPE_FILLED_ELLIPSE};
  CKWE_ToolMgr* mgr = ToolMgr();
  CKWE_ToolBar* bar = mgr ? &mgr->m_barInsertObject : nullptr;
  if (!bar || !bar->m_hWnd) return;
  const int index = bar->CommandToIndex(ID_ADD_SHAPE);
  if (index < 0) return;
  // The picture is kept once per choice in the toolbar's lists.
  const UINT picture = kPictures[choice >= 0 && choice < 5 ? choice : 0];
  // A negative entry means the picture has not been added yet. The cached index holds only while
  // the Insert Object bar keeps its present lists; replacing them, as is done for the Align
  // button, would make it stale. A choice outside 0 to 4 falls back to entry 0.
  int& image = m_shapeImages[choice >= 0 && choice < 5 ? choice : 0];
  if (image < 0) image = AddToolBarPicture(bar, picture);
  if (image < 0) return;
  UINT id, style;
  int old;
  bar->GetButtonInfo(index, id, style, old);
  bar->SetButtonInfo(index, id, style, image);
}

int CMainFrame::AddToolBarPicture(CKWE_ToolBar* bar, UINT bitmapId) {
  CToolBarCtrl& ctrl = bar->GetToolBarCtrl();
  auto normal = reinterpret_cast<HIMAGELIST>(ctrl.SendMessage(TB_GETIMAGELIST, 0, 0));
  auto disabled = reinterpret_cast<HIMAGELIST>(ctrl.SendMessage(TB_GETDISABLEDIMAGELIST, 0, 0));
  HBITMAP bitmap = static_cast<HBITMAP>(
      ::LoadImageW(AfxResourceHandle(), MAKEINTRESOURCEW(bitmapId), IMAGE_BITMAP, 0, 0, 0));
  if (!bitmap || !normal) {
    if (bitmap) ::DeleteObject(bitmap);
    return -1;
  }
  const int image = ImageList_AddMasked(normal, bitmap, kToolbarMask);
  // The disabled list keeps the same indexes; a list that takes no more
  // pictures is left as it is.
  if (disabled && image >= 0) {
    // Fills up the disabled list until index image exists there. If the picture became number 9
    // and the disabled list holds 8, the loop adds it twice, at 8 and 9, and the count ends at 10.
    for (int count = ImageList_GetImageCount(disabled); count <= image; ++count) {
      if (ImageList_AddMasked(disabled, bitmap, kToolbarMask) < 0) break;
    }
  }
  ::DeleteObject(bitmap);
  return image;
}

void CMainFrame::OnFileNew() {
  CKWE_ToolMgr* mgr = ToolMgr();
  if (!mgr || !mgr->CanLeaveTool()) return;
  CKWE_NewPageDlg dlg(this);
  const CQZ_RectF& media = mgr->m_rcNewMediaBox;
  const CQZ_RectF& crop = mgr->m_rcNewCropBox;
  // The values are set even when the dialog stays hidden: with m_bShowPageDialog off, the
  // condition below skips DoModal and NewDocument is given dlg with just these sizes.
  dlg.SetValues(media.left, media.right, media.bottom, media.top, crop.left, crop.right, crop.bottom,
                crop.top, -1);
  if (mgr->m_bShowPageDialog && dlg.DoModal() != IDOK) return;
  if (!NewDocumentWindow()) return;
  mgr->NewDocument(&dlg);
}

void CMainFrame::OnFileOpen() {
  CKWE_ToolMgr* mgr = ToolMgr();
  if (!mgr || !mgr->CanLeaveTool()) return;
  CFileDialog dialog(TRUE, L"pdf", L"*.pdf", OFN_FILEMUSTEXIST | OFN_HIDEREADONLY,
                     L"PDF File(*.pdf)|*.PDF|All File(*.*)|*.*|", this);
  CKWE_PageCanvas* previous = mgr->GetActiveView();
  if (dialog.DoModal() != IDOK) return;
  POSITION pos = KWE_GetApp()->GetFirstDocTemplatePosition();
  CDocTemplate* tmpl = pos ? KWE_GetApp()->GetNextDocTemplate(pos) : nullptr;
  // If opening fails, the view that was active before the dialog is activated again; with no
  // earlier view there is nothing to go back to.
  if ((!tmpl || !tmpl->OpenDocumentFile(dialog.GetPathName(), TRUE)) && previous)
    mgr->SetActiveView(previous, TRUE);
}

void CMainFrame::OnDropFiles(HDROP hDropInfo) {
  // Dropped files are opened as documents, never run.
  UINT count = ::DragQueryFileW(hDropInfo, 0xFFFFFFFF, nullptr, 0);
  for (UINT i = 0; i < count; ++i) {
    // With a null buffer the call returns the length without the closing zero, so a path of 8
    // characters needs a buffer of 9. ReleaseBuffer then gets the known length of 8.
    UINT length = ::DragQueryFileW(hDropInfo, i, nullptr, 0);
    CString path;
    WCHAR* buffer = path.GetBuffer(static_cast<int>(length) + 1);
    ::DragQueryFileW(hDropInfo, i, buffer, length + 1);
    path.ReleaseBuffer(static_cast<int>(length));
    KWE_GetApp()->OpenDocumentFile(path);
  }
  ::DragFinish(hDropInfo);
}

// One handler serves all the command toolbars because CreateCommandToolBar gives them the same id,
// IDW_FRAME_TOOLBAR; the button's command id tells which menu is due. FALSE means not handled, so
// routing goes on.
BOOL CMainFrame::OnToolBarDropDown(UINT, NMHDR* pNMHDR, LRESULT* pResult) {
  auto* info = reinterpret_cast<NMTOOLBARW*>(pNMHDR);
  CKWE_ToolMgr* mgr = ToolMgr();
  *pResult = TBDDRET_DEFAULT;
  if (!mgr) return FALSE;
  switch (info->iItem) {
    case ID_SELECTION_FILTER:
      ShowDropDownMenu(&mgr->m_barObject, ID_SELECTION_FILTER, IDM_SELECTION_FILTER);
      return TRUE;
    case ID_ALIGN:
      ShowDropDownMenu(&mgr->m_barObject, ID_ALIGN, IDM_ALIGNMENT);
      return TRUE;
    case ID_ADD_SHAPE:
      ShowDropDownMenu(&mgr->m_barInsertObject, ID_ADD_SHAPE, IDM_ADD_SHAPE);
      return TRUE;
    default:
      return FALSE;
  }
}

void CMainFrame::ShowDropDownMenu(CKWE_ToolBar* bar, UINT buttonId, UINT menuId) {
  CImageList lists[3];  // outlive the menu, which destroys their images
  CMenuEx menu;
  if (!menu.LoadMenu(menuId)) return;
  LoadMenuImages(IDB_MENU_IMAGES, &lists[0], &lists[1], &lists[2]);
  menu.SetImageList(&lists[0]);
  menu.SetGrayedImageList(&lists[1]);
  menu.SetSelectedImageList(&lists[2]);
  menu.SetCommandImages(kMenuImageCommands, static_cast<int>(std::size(kMenuImageCommands)));
  CMenuEx* popup = menu.GetSubMenu(0);
  if (!popup) return;
  CRect rect;
  bar->GetToolBarCtrl().SendMessage(TB_GETRECT, buttonId, reinterpret_cast<LPARAM>(&rect));
  // TrackPopupMenuEx works in screen coordinates. The menu opens at the button's lower left
  // corner, and the rectangle in params keeps it from covering the button when it has to move.
  bar->ClientToScreen(&rect);
  TPMPARAMS params = {sizeof(TPMPARAMS), rect};
  ::TrackPopupMenuEx(popup->m_hMenu, TPM_LEFTBUTTON, rect.left, rect.bottom, m_hWnd, &params);
}

// FALSE means some canvas refused, and the caller must stop the close. The walk ends at the first
// refusal, so windows further down are not asked.
BOOL CMainFrame::QueryCloseChildren() {
  CFrameWnd* active = GetActiveFrame();
  if (!active || active == this) return TRUE;
  // The active child is the topmost, so following GW_HWNDNEXT from it reaches the siblings below
  // it in turn.
  for (HWND child = active->m_hWnd; child; child = ::GetWindow(child, GW_HWNDNEXT)) {
    // FromHandlePermanent finds only objects the program itself attached to a window; for others
    // it gives null instead of a temporary wrapper, and they are skipped.
    auto* frame = dynamic_cast<CChildFrame*>(CWnd::FromHandlePermanent(child));
    if (!frame) continue;
    auto* view = dynamic_cast<CKWEMFCView*>(frame->GetActiveView());
    CKWE_PageCanvas* canvas = view ? view->m_pCanvas : nullptr;
    // Every window's pending in-place edit is offered, whatever its editor.
    if (canvas && canvas->GetEditor() && !canvas->OnClose()) return FALSE;
  }
  return TRUE;
}

void CMainFrame::OnClose() {
  CKWE_ToolMgr* mgr = ToolMgr();
  if (!mgr) {
    CQZ_MDIFrameWnd::OnClose();
    return;
  }
  CKWE_PageCanvas* canvas = mgr->GetActiveView();
  IKWE_Editor* editor = CKWE_ToolMgr::EditorOf(canvas);
  // The view and the editor kind are noted before the children are asked, since ending an edit
  // there may change them.
  int kind = editor ? editor->m_nKind : KWE_EDITOR_NONE;
  if (!QueryCloseChildren()) return;
  // Works as a signal across the base call: it is set to TRUE here, and finding it FALSE
  // afterwards means the close was called off along the way, so the view and tool are restored. A
  // completed close destroys the window, so the lines after the call use only locals.
  mgr->m_bClosing = TRUE;
  CQZ_MDIFrameWnd::OnClose();
  if (mgr->m_bClosing) return;
  mgr->SetActiveView(canvas, FALSE);
  mgr->SetToolMode(kind, nullptr, nullptr);
}
