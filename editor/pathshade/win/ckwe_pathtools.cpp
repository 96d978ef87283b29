/*
 * Runs the path and clip tools: their shared drawing toolbar, its commands, and entering and
 * leaving an editing session on a page. Each tool's Activate puts a CKWE_PathEditor into the page
 * as its sub-editor, and toolbar commands reach that editor through ActiveEditor. Leaving by a
 * toolbar command first records whether to save, then asks the tool manager to change the mode. On
 * the way out, Activate writes the edited path back before it ends the sub-editor. The path tool
 * also builds the "Path" property layer and owns the dash dialog shown in it, so its Init must run
 * before that layer can be filled.
 */
#include "editor/pathshade/win/ckwe_pathtools.h"

#include <new>

#include "base/cqz_memorymanager.h"
#include "classlib/afx_globals.h"
#include "editor/objedit/kwe_propertylayers.h"
#include "editor/objedit/win/ckwe_pageeditor.h"
#include "editor/pathshade/win/ckwe_dasheditdlg.h"
#include "editor/pathshade/win/ckwe_patheditor.h"
#include "editor/pathshade/win/kwe_pathlayer.h"
#include "editor/pathshade/win/pathshade_resource.h"
#include "editor/shell/app/win/ckwe_toolmgr.h"
#include "editor/shell/bars/bars_resource.h"
#include "editor/shell/bars/win/ckwe_propertywnd.h"
#include "editor/shell/canvas/win/ckwe_pagecanvas.h"
#include "editor/shell/frame/win/cchildframe.h"
#include "editor/shell/widgets/win/ckwe_propertygrid.h"
#include "pdf/page/cpdf_pageobject.h"

namespace {

// The drawing toolbar: 24 x 23 buttons, pure green transparent.
constexpr int kButtonWidth = 24;
constexpr int kButtonHeight = 23;
constexpr COLORREF kToolbarMask = RGB(0, 255, 0);
constexpr DWORD kToolbarCtrlStyle = TBSTYLE_FLAT;
constexpr DWORD kToolbarBarStyle = 0x50402834;
// The dash dialog's pane inside the property grid, in pixels.
constexpr int kDashPaneWidth = 280;
constexpr int kDashPaneHeight = 160;
// Column widths of the Path layer.
constexpr int kNameColumn = 100;
constexpr int kValueColumn = 200;

// Returns FALSE if the list or the bitmap cannot be made. In the second case the list exists but
// is empty, so callers must go by the result and not by the list's handle.
BOOL FillImageList(CImageList* list, UINT bitmapId) {
  if (!list->Create(kButtonWidth, kButtonHeight, ILC_COLORDDB | ILC_MASK, 24, 1)) return FALSE;
  HBITMAP bitmap = static_cast<HBITMAP>(
      ::LoadImageW(AfxResourceHandle(), MAKEINTRESOURCEW(bitmapId), IMAGE_BITMAP, 0, 0, 0));
  if (!bitmap) return FALSE;
  // The strip is cut into images by the list's width, so a bitmap 240 pixels wide gives ten
  // buttons of 24. The list keeps its own copy of the pixels, which is why the bitmap can be
  // deleted right after.
  ImageList_AddMasked(list->GetSafeHandle(), bitmap, kToolbarMask);
  ::DeleteObject(bitmap);
  return TRUE;
}

CKWE_PropertyWnd* PropertyWindow(CKWE_ToolMgr* mgr) {
  // The result is null for a missing manager, a manager without a property window, or a window of
  // another class; callers test for this one null.
  return dynamic_cast<CKWE_PropertyWnd*>(mgr ? mgr->m_pPropertyWnd : nullptr);
}

}  // namespace

IKWE_Tool* KWE_CreatePathTool() { return KWE_NewTool<CKWE_PathTool>(); }
IKWE_Tool* KWE_CreateClipTool() { return KWE_NewTool<CKWE_ClipTool>(); }

// Fails only when the toolbar itself cannot be created; a missing bitmap just leaves that image
// list unset. The control refers to the lists without owning them, so the images array must live
// as long as the toolbar. Slot 0 holds the disabled images, slot 1 the normal ones.
bool KWE_CreateToolBarWithImages(CKWE_ToolMgr* mgr, CKWE_ToolBar* bar, UINT resourceId,
                                 UINT normalBitmap, UINT disabledBitmap, CImageList images[2],
                                 const WCHAR* caption) {
  if (!mgr || !mgr->CreateDockedToolBar(bar, resourceId, kToolbarCtrlStyle, kToolbarBarStyle))
    return false;
  CToolBarCtrl& ctrl = bar->GetToolBarCtrl();
  if (FillImageList(&images[0], disabledBitmap))
    ctrl.SendMessage(TB_SETDISABLEDIMAGELIST, 0,
                     reinterpret_cast<LPARAM>(images[0].GetSafeHandle()));
  if (FillImageList(&images[1], normalBitmap)) {
    ctrl.SendMessage(TB_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(images[1].GetSafeHandle()));
    // The normal list also serves as the hot list, so a button keeps its picture under the mouse.
    ctrl.SendMessage(TB_SETHOTIMAGELIST, 0, reinterpret_cast<LPARAM>(images[1].GetSafeHandle()));
  }
  bar->SetWindowText(caption);
  return true;
}

BEGIN_MESSAGE_MAP(CKWE_PathToolBase, CCmdTarget)
ON_COMMAND_RANGE(KWE_CMD_DRAW_LINE, KWE_CMD_SAVE_AND_EXIT, OnPathCommand)
ON_COMMAND(KWE_CMD_DRAW_POLYLINE, OnPathCommand4474)
ON_UPDATE_COMMAND_UI_RANGE(KWE_CMD_DRAW_LINE, KWE_CMD_SAVE_AND_EXIT, OnUpdatePathCommand)
ON_UPDATE_COMMAND_UI(KWE_CMD_DRAW_POLYLINE, OnUpdatePathCommand)
ON_COMMAND(IDC_KWE_PATH_TOOLBAR_TOGGLE, OnTogglePathToolBar)
ON_UPDATE_COMMAND_UI(IDC_KWE_PATH_TOOLBAR_TOGGLE, OnUpdateTogglePathToolBar)
END_MESSAGE_MAP()

int CKWE_PathToolBase::Init(CKWE_ToolMgr* mgr) {
  m_pMgr = mgr;
  KWE_CreateToolBarWithImages(mgr, &m_toolBar, IDR_KWE_PATH_TOOLBAR, IDB_KWE_PATH_TOOLBAR,
                              IDB_KWE_PATH_TOOLBAR_DISABLED, m_images, m_pszCaption);
  return 1;
}

int CKWE_PathToolBase::ShowToolBar(int show) {
  if (m_pMgr && m_toolBar.m_hWnd) m_pMgr->ShowBar(&m_toolBar, show);
  return 1;
}

int CKWE_PathToolBase::IsToolBarVisible() {
  // Also gives 0 when the toolbar has its visible style but a parent window is hidden, as
  // IsWindowVisible takes the parents into account.
  return m_toolBar.m_hWnd && ::IsWindowVisible(m_toolBar.m_hWnd);
}

// Shows the bars before docking them, and docks in a chain: the path toolbar beside the main
// toolbar, then the zoom bar beside the path toolbar. The second step uses the first bar's new
// place, so the order matters.
void CKWE_PathToolBase::ShowAndDockBars() {
  if (!m_pMgr) return;
  m_pMgr->KeepBarPlaces({&m_pMgr->m_barZoom});
  for (CControlBar* bar :
       {static_cast<CControlBar*>(&m_toolBar), static_cast<CControlBar*>(&m_pMgr->m_barZoom)}) {
    if (bar->m_hWnd) m_pMgr->ShowBar(bar, TRUE);
  }
  if (CControlBar* main = m_pMgr->GetMainToolBar()) {
    if (m_toolBar.m_hWnd) m_pMgr->DockBarBeside(&m_toolBar, main);
    if (m_pMgr->m_barZoom.m_hWnd) m_pMgr->DockBarBeside(&m_pMgr->m_barZoom, &m_toolBar);
  }
}

CKWE_PageEditor* CKWE_PathToolBase::PageEditorOf(CKWE_PageCanvas* canvas) {
  return canvas ? dynamic_cast<CKWE_PageEditor*>(canvas->GetEditor()) : nullptr;
}

// The kind check carries the cast: both tools install a CKWE_PathEditor under their own kind. A
// sub-editor of another kind gives null, so the path tool does not act on a clip session or the
// reverse.
CKWE_PathEditor* CKWE_PathToolBase::ActiveEditor() const {
  CKWE_SubEditor* sub = KWE_GetActiveSubEditor();
  return sub && sub->m_nKind == m_nToolMode ? static_cast<CKWE_PathEditor*>(sub) : nullptr;
}

// Goes back to the kind of the view's own editor, with no item passed along.
void CKWE_PathToolBase::LeaveTool() {
  CKWE_PageCanvas* canvas = m_pMgr ? m_pMgr->GetActiveView() : nullptr;
  IKWE_Editor* editor = CKWE_ToolMgr::EditorOf(canvas);
  if (editor) m_pMgr->SetToolMode(editor->m_nKind, canvas, nullptr);
}

// A plain ON_COMMAND handler receives no id, so this one supplies it and joins the common path.
void CKWE_PathToolBase::OnPathCommand4474() { OnPathCommand(KWE_CMD_DRAW_POLYLINE); }

void CKWE_PathToolBase::OnPathCommand(UINT id) {
  CKWE_PathEditor* editor = ActiveEditor();
  if (!editor) return;
  switch (id) {
    case KWE_CMD_DELETE_SUBPATH:
      return editor->OnDeleteSubpath();
    case KWE_CMD_FIT_TO_WINDOW:
      return editor->OnFitToWindow();
    case KWE_CMD_EXIT_WITHOUT_SAVING:
      // The save choice must be stored before LeaveTool, because the mode change can end the
      // session and nothing is set on the editor afterwards.
      editor->ClearSaveOnExit();
      return LeaveTool();
    case KWE_CMD_SAVE_AND_EXIT:
      editor->SetSaveOnExit();
      return LeaveTool();
    default:
      break;
  }
  // A negative index means the id is not a drawing mode button. For the others, the stored index
  // is what OnUpdatePathCommand later compares to show the pressed button.
  const int index = KWE_PathToolbarIndex(id);
  if (index < 0) return;
  editor->OnModeCommand(id);
  editor->SetToolbarIndex(index);
}

void CKWE_PathToolBase::OnUpdatePathCommand(CCmdUI* cmd) {
  CKWE_PathEditor* editor = ActiveEditor();
  const UINT id = cmd->m_nID;
  const int index = KWE_PathToolbarIndex(id);
  // The range in the message map may hold ids that this toolbar does not handle; those are left as
  // they are, neither enabled nor disabled.
  if (index < 0 && id != KWE_CMD_DELETE_SUBPATH && id != KWE_CMD_FIT_TO_WINDOW &&
      id != KWE_CMD_EXIT_WITHOUT_SAVING && id != KWE_CMD_SAVE_AND_EXIT)
    return;
  if (!editor) {
    cmd->Enable(FALSE);
    return;
  }
  // Deleting needs a current figure; the other handled commands are available as long as this
  // tool's editor is active.
  cmd->Enable(id == KWE_CMD_DELETE_SUBPATH ? editor->HasCurrentFigure() : TRUE);
  if (index >= 0) cmd->SetCheck(editor->GetToolbarIndex() == index);
}

void CKWE_PathToolBase::OnTogglePathToolBar() { ShowToolBar(!IsToolBarVisible()); }

void CKWE_PathToolBase::OnUpdateTogglePathToolBar(CCmdUI* cmd) {
  cmd->Enable(TRUE);
  cmd->SetCheck(IsToolBarVisible());
}

// The clipping tool.
int CKWE_ClipTool::Activate(CKWE_PageCanvas* canvas, CKWE_SelectionItem* item, int flag) {
  CKWE_PageEditor* page = PageEditorOf(canvas);
  if (!page) return 0;
  // Three cases by flag: "again" is refused with 0, "new" starts a session, and any other value
  // ends the current one.
  if (flag == KWE_ACTIVATE_AGAIN) return 0;
  if (flag == KWE_ACTIVATE_NEW) {
    if (!item || !item->m_pObject) return 0;
    ShowAndDockBars();
    // A clip session already running is kept with its edits; only the bars are shown again.
    if (page->m_pSubEditor && page->m_pSubEditor->m_nKind == KWE_TOOL_CLIP) return 1;
    auto* editor = new CKWE_PathEditor(this, page, item->m_pObject);
    if (!editor) return 0;
    page->SetSubEditor(editor);
    if (m_pMgr) m_pMgr->ShowPropertyWnd(FALSE);
    canvas->HideGuides();
    // Which clip paths it edits is the caller's choice (LoadClipPaths).
    return 1;
  }
  CKWE_SubEditor* sub = page->m_pSubEditor;
  // If the editor declines to end, 0 is returned before anything changes, so the session, toolbar
  // and guides stay as they are.
  if (!sub || sub->m_nKind != KWE_TOOL_CLIP || !sub->QueryEndEdit()) return 0;
  // Must come before EndSubEditor, since the write-back needs the editor; sub is not used after
  // that call.
  static_cast<CKWE_PathEditor*>(sub)->WriteBackClip();
  ShowToolBar(0);
  canvas->RestoreGuides();
  page->EndSubEditor();
  page->ScrollToSelection();
  if (m_pMgr) m_pMgr->ShowPropertyWnd(TRUE);
  page->UpdateView(true, true);
  return 1;
}

// The path tool.
CKWE_PathTool::~CKWE_PathTool() {
  // Unhooks the row functions set in CreatePathLayer. The dialog's window is destroyed before its
  // object is deleted, because MFC expects the window to go while the C++ object is still whole.
  KWE_SetLayerRowsFiller(KWE_LAYER_PATH, nullptr);
  KWE_SetLayerRowApplier(KWE_LAYER_PATH, nullptr);
  if (m_pDashDlg && m_pDashDlg->m_hWnd) m_pDashDlg->DestroyWindow();
  delete m_pDashDlg;
}

int CKWE_PathTool::Init(CKWE_ToolMgr* mgr) {
  // Set here ahead of the base Init, because CreatePathLayer finds the property window through it.
  m_pMgr = mgr;
  CreatePathLayer();
  CKWE_PathToolBase::Init(mgr);
  // The dialog is null when the property window or the grid was not found, and the tool still
  // starts without it.
  if (m_pDashDlg) {
    m_pDashDlg->m_nFixedWidth = kDashPaneWidth;
    m_pDashDlg->m_nFixedHeight = kDashPaneHeight;
  }
  return 1;
}

// The "Path" layer: the path's painting and stroke rows, the transform
// rows, "Transform Path" and the shared rows after them. The path kind's
// rows are filled from the selection by KWE_FillPathLayerRows.
void CKWE_PathTool::CreatePathLayer() {
  CKWE_PropertyWnd* window = PropertyWindow(m_pMgr);
  if (!window) return;
  CKWE_PropertyLayerTab& tab = window->m_layerTab;
  if (!tab.FindLayer(L"Path"))
    tab.AddLayer(IDS_KWE_LAYER_PATH, KWE_LAYER_GRID, kNameColumn, kValueColumn, nullptr, nullptr,
                 TRUE, FALSE, TRUE);
  // Looked up again so that a layer just added and one that was already there are handled alike.
  auto* grid = dynamic_cast<CKWE_PropertyGrid*>(tab.FindLayer(L"Path"));
  if (!grid) return;
  m_pDashDlg = new CKWE_DashEditDlg(1, nullptr);
  if (m_pDashDlg) m_pDashDlg->SetController(m_pMgr);
  // The rows come in this order whoever made the layer first.
  grid->RemoveAllItems(FALSE);
  CKWE_PropertyRows& rows = grid->Rows();
  const KWE_PropertyLimits real{KWE_LIMIT_DECIMAL, 0.0, 0.0};
  const char* yesNo = "No]%%[Yes";
  // The row names are keys: the selection item later fills the rows by the same strings, so a
  // renamed row must change in both places. The values here are only starting ones, such as a line
  // width of 1 and a miter limit of 10.
  rows.AddListItem(2, "Fill Type", "No Fill]%%[Alternate]%%[Winding", 0, 1, nullptr, 0, nullptr);
  rows.AddListItem(2, "Stroke", yesNo, 1, 1, nullptr, 0, nullptr);
  rows.AddEditItem(1, "Line Width", "1", 1, "Tip: Real number greater than or equal 0", 0, &real,
                   nullptr);
  rows.AddEditItem(1, "Miter Limit", "10", 1, "Tip: Real number greater than 0", 0, &real, nullptr);
  rows.AddListItem(2, "Line Cap Style", "Butt end]%%[Round end]%%[Projecting square end", 0, 1,
                   nullptr, 0, nullptr);
  rows.AddListItem(2, "Line Join Style", "Miter]%%[Round]%%[Bevel", 0, 1, nullptr, 0, nullptr);
  // Hands the dialog over as the row's pane; filling the rows fetches it again with
  // GetItemPane("Dash").
  rows.AddEditItem(1, "Dash", "0", 1, "Tip: Integer number greater than or equal 0",
                   KWE_PROPERTY_BUTTON_EDIT, nullptr, m_pDashDlg);
  for (const char* row : {kKWE_RowPositionX, kKWE_RowPositionY})
    rows.AddEditItem(1, row, "", 1, nullptr, 0, &real, nullptr);
  rows.AddEditItem(1, kKWE_RowRotate, "0", 1, nullptr, 0, &real, nullptr);
  rows.AddEditItem(1, kKWE_RowShear, "0", 1, nullptr, 0, &real, nullptr);
  rows.AddEditItem(1, kKWE_RowScaleX, "100", 1, nullptr, 0, &real, nullptr);
  rows.AddEditItem(1, kKWE_RowScaleY, "100", 1, nullptr, 0, &real, nullptr);
  rows.AddListItem(2, kKWE_RowTransformPath, yesNo, 0, 1, nullptr, 0, nullptr);
  KWE_AddTransformRows(&rows, true);
  KWE_SetLayerRowsFiller(KWE_LAYER_PATH, KWE_FillPathLayerRows);
  KWE_SetLayerRowApplier(KWE_LAYER_PATH, KWE_ApplyPathLayerRow);
}

int CKWE_PathTool::Activate(CKWE_PageCanvas* canvas, CKWE_SelectionItem* item, int flag) {
  CKWE_PageEditor* page = PageEditorOf(canvas);
  if (!page) return 0;
  if (flag == KWE_ACTIVATE_AGAIN) return 0;
  CKWE_PropertyWnd* window = PropertyWindow(m_pMgr);
  if (flag == KWE_ACTIVATE_NEW) {
    if (!item) return 0;
    ShowAndDockBars();
    // Returning here also protects m_bPropertyWndShown: the window is hidden during a session, and
    // reading its state again would lose the fact that it was open before.
    if (page->m_pSubEditor && page->m_pSubEditor->m_nKind == KWE_TOOL_PATH) return 1;
    auto* editor = new CKWE_PathEditor(this, page, item);
    if (!editor) return 0;
    page->SetSubEditor(editor);
    editor->LoadPathObject();
    if (window && window->m_hWnd) {
      // Must be read before the window is hidden, as leaving the tool relies on it to decide
      // whether to bring the window back.
      m_bPropertyWndShown = ::IsWindowVisible(window->m_hWnd);
      if (m_bPropertyWndShown && m_pMgr) m_pMgr->ShowPropertyWnd(FALSE);
    }
    canvas->HideGuides();
    return 1;
  }
  CKWE_SubEditor* sub = page->m_pSubEditor;
  if (!sub || sub->m_nKind != KWE_TOOL_PATH || !sub->QueryEndEdit()) return 0;
  static_cast<CKWE_PathEditor*>(sub)->WriteBackPath();
  ShowToolBar(0);
  // The window returns only if it was visible on entry; if the user had closed it, it stays closed
  // and no layer is selected.
  if (window && window->m_hWnd && m_bPropertyWndShown && m_pMgr) {
    m_pMgr->ShowPropertyWnd(TRUE);
    window->m_layerTab.SelectLayer(L"Path");
  }
  canvas->RestoreGuides();
  // The sub-editor ends before the scroll and the redraw, so the page is drawn with the
  // written-back path and no longer with an edit in progress.
  page->EndSubEditor();
  page->ScrollToSelection();
  page->UpdateView(true, true);
  return 1;
}
