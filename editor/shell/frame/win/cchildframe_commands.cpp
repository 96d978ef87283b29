// The command map of the child frame: every menu, toolbar and accelerator
// command of a document window. Each handler asks the command's rule first
// (tool mode, target, permissions of a protected document) and then calls
// one operation of the editor, the current tool, the document or the
// controller; each update handler enables its item only where the rule lets
// the handler run.
#include "classlib/command_ids.h"
#include "classlib/common_dialogs.h"
#include "editor/services/print/win/kwe_fileprint.h"
#include "editor/shell/app/kwe_resource.h"
#include "editor/shell/app/win/ckwe_app.h"
#include "editor/shell/app/win/ckwe_toolmgr.h"
#include "editor/shell/canvas/canvas_resource.h"
#include "editor/shell/canvas/win/ckwe_pagecanvas.h"
#include "editor/shell/dialogs/win/ckwe_optionsdlg.h"
#include "editor/shell/document/ckwe_pdfdocument.h"
#include "editor/shell/frame/ikwe_tool.h"
#include "editor/shell/frame/kwe_commandrules.h"
#include "editor/shell/frame/win/cchildframe.h"
#include "editor/shell/frame/win/cmainframe.h"
#include "editor/shell/frame/win/ikwe_editor.h"
#if KWE_HAVE_PAGES_WIN
#include "editor/objedit/win/ckwe_pageeditor.h"
#include "editor/services/pages/win/kwe_pagecommands.h"
#endif

BEGIN_MESSAGE_MAP(CChildFrame, CMDIChildWnd)
ON_WM_CREATE()
ON_WM_MDIACTIVATE()
ON_WM_CLOSE()
ON_WM_SIZE()
// Edit.
ON_COMMAND_EX(ID_EDIT_UNDO, OnEditCommand)
ON_COMMAND_EX(ID_EDIT_REDO, OnEditCommand)
ON_COMMAND_EX(ID_EDIT_CUT, OnEditCommand)
ON_COMMAND_EX(ID_EDIT_COPY, OnEditCommand)
ON_COMMAND_EX(ID_EDIT_PASTE, OnEditCommand)
ON_UPDATE_COMMAND_UI(ID_EDIT_UNDO, OnUpdateEditCommand)
ON_UPDATE_COMMAND_UI(ID_EDIT_REDO, OnUpdateEditCommand)
ON_UPDATE_COMMAND_UI(ID_EDIT_CUT, OnUpdateEditCommand)
ON_UPDATE_COMMAND_UI(ID_EDIT_COPY, OnUpdateEditCommand)
ON_UPDATE_COMMAND_UI(ID_EDIT_PASTE, OnUpdateEditCommand)
ON_COMMAND(ID_FIND, OnFind)
ON_UPDATE_COMMAND_UI(ID_FIND, OnUpdateFind)
// File and document.
ON_COMMAND(ID_FILE_OPEN, OnFileOpen)
ON_UPDATE_COMMAND_UI(ID_FILE_CLOSE, OnUpdateByRule)
ON_COMMAND(ID_OPTIONS, OnOptions)
ON_UPDATE_COMMAND_UI(ID_OPTIONS, OnUpdateByRule)
ON_COMMAND(ID_FILE_PRINT, OnFilePrint)
ON_UPDATE_COMMAND_UI(ID_FILE_PRINT, OnUpdateByRule)
ON_COMMAND(ID_SAVE_TEXT_AS_PATHS, OnSaveTextAsPaths)
ON_UPDATE_COMMAND_UI(ID_SAVE_TEXT_AS_PATHS, OnUpdateByRule)
ON_COMMAND(ID_CANCEL_SAVE, OnCancelSave)
ON_UPDATE_COMMAND_UI(ID_CANCEL_SAVE, OnUpdateCancelSave)
ON_COMMAND(ID_OPTIMIZE, OnOptimize)
ON_UPDATE_COMMAND_UI(ID_OPTIMIZE, OnUpdateByRule)
ON_COMMAND(ID_IMPORT_PAGES, OnImportPages)
ON_UPDATE_COMMAND_UI(ID_IMPORT_PAGES, OnUpdateByRule)
ON_COMMAND(ID_EXPORT_PAGES, OnExportPages)
ON_UPDATE_COMMAND_UI(ID_EXPORT_PAGES, OnUpdateByRule)
// Objects, text and pages: the page and form editors.
ON_COMMAND_EX(ID_SELECT_ALL, OnObjectCommand)
ON_COMMAND_EX(ID_IMPORT_FONT, OnObjectCommand)
ON_COMMAND_EX(ID_ADD_TEXT, OnObjectCommand)
ON_COMMAND_EX(ID_ADD_GRAPHICS, OnObjectCommand)
ON_COMMAND_EX(ID_ADD_SHADING, OnObjectCommand)
ON_COMMAND_EX_RANGE(ID_NEW_IMAGE, ID_IMAGE_FROM_FILE, OnObjectCommand)
ON_COMMAND_EX_RANGE(5106, 5107, OnObjectCommand)  // the older image ids
ON_COMMAND_EX_RANGE(ID_ADD_LINE, ID_ADD_ELLIPSE, OnObjectCommand)
ON_COMMAND_EX_RANGE(ID_ADD_FILLED_RECT, ID_ADD_FILLED_ELLIPSE, OnObjectCommand)
ON_COMMAND_EX(ID_DELETE_OBJECTS, OnObjectCommand)
ON_COMMAND_EX_RANGE(ID_ROTATE_LEFT, ID_ROTATE_RIGHT, OnObjectCommand)
ON_COMMAND_EX_RANGE(ID_SEND_TO_BACK, ID_BRING_TO_FRONT, OnObjectCommand)
ON_COMMAND_EX_RANGE(ID_NUDGE_UP, 5153, OnObjectCommand)  // nudges, page down and up
ON_COMMAND_EX(5053, OnObjectCommand)                     // paste at the context point
ON_COMMAND_EX_RANGE(ID_ALIGN_LEFT, ID_ALIGN_MIDDLE, OnObjectCommand)
ON_COMMAND_EX(ID_TEXT_TO_PATH_SELECTED, OnObjectCommand)
ON_COMMAND_EX(ID_MERGE_TEXT, OnObjectCommand)
ON_COMMAND_EX_RANGE(ID_GRAPHIC_KEYBOARD, ID_SPLIT_TEXT, OnObjectCommand)
ON_COMMAND_EX_RANGE(398, 399, OnObjectCommand)  // end of a text edit
ON_COMMAND_EX_RANGE(ID_PAGE_FIRST, ID_PAGE_PREV, OnObjectCommand)
ON_COMMAND_EX(ID_PAGE_LAST, OnObjectCommand)
ON_COMMAND_EX(ID_PAGE_GOTO, OnObjectCommand)
ON_COMMAND_EX_RANGE(ID_PAGE_INSERT, ID_PAGE_DELETE, OnObjectCommand)
ON_UPDATE_COMMAND_UI(ID_SELECT_ALL, OnUpdateObjectCommand)
ON_UPDATE_COMMAND_UI(ID_IMPORT_FONT, OnUpdateObjectCommand)
ON_UPDATE_COMMAND_UI(ID_ADD_TEXT, OnUpdateObjectCommand)
ON_UPDATE_COMMAND_UI(ID_ADD_GRAPHICS, OnUpdateObjectCommand)
ON_UPDATE_COMMAND_UI(ID_ADD_SHADING, OnUpdateObjectCommand)
ON_UPDATE_COMMAND_UI_RANGE(ID_NEW_IMAGE, ID_IMAGE_FROM_FILE, OnUpdateObjectCommand)
ON_UPDATE_COMMAND_UI_RANGE(5106, 5107, OnUpdateObjectCommand)
ON_UPDATE_COMMAND_UI_RANGE(ID_ADD_LINE, ID_ADD_ELLIPSE, OnUpdateObjectCommand)
ON_UPDATE_COMMAND_UI_RANGE(ID_ADD_FILLED_RECT, ID_ADD_FILLED_ELLIPSE, OnUpdateObjectCommand)
ON_UPDATE_COMMAND_UI(ID_DELETE_OBJECTS, OnUpdateObjectCommand)
ON_UPDATE_COMMAND_UI_RANGE(ID_ROTATE_LEFT, ID_ROTATE_RIGHT, OnUpdateObjectCommand)
ON_UPDATE_COMMAND_UI_RANGE(ID_SEND_TO_BACK, ID_BRING_TO_FRONT, OnUpdateObjectCommand)
ON_UPDATE_COMMAND_UI_RANGE(ID_NUDGE_UP, 5153, OnUpdateObjectCommand)
ON_UPDATE_COMMAND_UI(5053, OnUpdateObjectCommand)
ON_UPDATE_COMMAND_UI_RANGE(ID_ALIGN_LEFT, ID_ALIGN_MIDDLE, OnUpdateObjectCommand)
ON_UPDATE_COMMAND_UI(ID_TEXT_TO_PATH_SELECTED, OnUpdateObjectCommand)
ON_UPDATE_COMMAND_UI(ID_MERGE_TEXT, OnUpdateObjectCommand)
ON_UPDATE_COMMAND_UI_RANGE(ID_GRAPHIC_KEYBOARD, ID_SPLIT_TEXT, OnUpdateObjectCommand)
ON_UPDATE_COMMAND_UI_RANGE(398, 399, OnUpdateObjectCommand)
ON_UPDATE_COMMAND_UI_RANGE(ID_PAGE_FIRST, ID_PAGE_PREV, OnUpdateObjectCommand)
ON_UPDATE_COMMAND_UI(ID_PAGE_LAST, OnUpdateObjectCommand)
ON_UPDATE_COMMAND_UI(ID_PAGE_GOTO, OnUpdateObjectCommand)
ON_UPDATE_COMMAND_UI_RANGE(ID_PAGE_INSERT, ID_PAGE_DELETE, OnUpdateObjectCommand)
ON_COMMAND_EX_RANGE(ID_FILTER_TEXT, ID_FILTER_IMAGE, OnSelectionFilter)
ON_COMMAND_EX(ID_FILTER_ALL, OnSelectionFilter)
ON_COMMAND_EX(ID_FILTER_SHADING, OnSelectionFilter)
ON_COMMAND_EX(ID_SELECTION_FILTER, OnSelectionFilter)
ON_UPDATE_COMMAND_UI_RANGE(ID_FILTER_TEXT, ID_FILTER_IMAGE, OnUpdateSelectionFilter)
ON_UPDATE_COMMAND_UI(ID_FILTER_ALL, OnUpdateSelectionFilter)
ON_UPDATE_COMMAND_UI(ID_FILTER_SHADING, OnUpdateSelectionFilter)
ON_UPDATE_COMMAND_UI(ID_SELECTION_FILTER, OnUpdateSelectionFilter)
ON_COMMAND(ID_ALIGN, OnAlignDropDown)
ON_COMMAND(ID_ADD_SHAPE, OnAddShapeDropDown)
ON_UPDATE_COMMAND_UI(ID_ALIGN, OnUpdateDropDown)
ON_UPDATE_COMMAND_UI(ID_ADD_SHAPE, OnUpdateDropDown)
ON_COMMAND_EX(ID_EDIT_OBJECT, OnEditObjectEx)
ON_COMMAND_EX(ID_EDIT_OBJECT_KEY, OnEditObjectEx)
ON_UPDATE_COMMAND_UI(ID_EDIT_OBJECT, OnUpdateEditObject)
ON_UPDATE_COMMAND_UI(ID_EDIT_OBJECT_KEY, OnUpdateEditObject)
ON_COMMAND(ID_ZOOM_IN, OnZoomIn)
ON_COMMAND(ID_ZOOM_OUT, OnZoomOut)
ON_UPDATE_COMMAND_UI(ID_ZOOM_IN, OnUpdateZoom)
ON_UPDATE_COMMAND_UI(ID_ZOOM_OUT, OnUpdateZoom)
ON_COMMAND_RANGE(ID_KWE_VIEW_RULERS, ID_KWE_VIEW_SNAP, OnViewGuides)
ON_UPDATE_COMMAND_UI_RANGE(ID_KWE_VIEW_RULERS, ID_KWE_VIEW_SNAP, OnUpdateViewGuides)
// The tools: path, clip-path and shading drawing; text; layout; filters.
ON_COMMAND_RANGE(7001, 7009, OnToolCommand)
ON_COMMAND_RANGE(4474, 4474, OnToolCommand)
ON_COMMAND_RANGE(7024, 7027, OnToolCommand)
ON_COMMAND_RANGE(7507, 7508, OnToolCommand)
ON_UPDATE_COMMAND_UI_RANGE(7001, 7009, OnUpdateToolCommand)
ON_UPDATE_COMMAND_UI(4474, OnUpdateToolCommand)
ON_UPDATE_COMMAND_UI_RANGE(7024, 7027, OnUpdateToolCommand)
ON_UPDATE_COMMAND_UI_RANGE(7507, 7508, OnUpdateToolCommand)
ON_COMMAND(ID_PAGE_LAYOUT, OnPageLayout)
ON_UPDATE_COMMAND_UI(ID_PAGE_LAYOUT, OnUpdateByRule)
ON_COMMAND_RANGE(ID_LAYOUT_PAGE_SIZE, ID_LAYOUT_EXIT, OnLayoutCommand)
ON_UPDATE_COMMAND_UI_RANGE(ID_LAYOUT_PAGE_SIZE, ID_LAYOUT_EXIT, OnUpdateLayoutCommand)
ON_COMMAND_RANGE(6504, 6513, OnImageFilter)
ON_UPDATE_COMMAND_UI_RANGE(6504, 6513, OnUpdateByRule)
// Bars and panels.
ON_COMMAND_RANGE(ID_VIEW_EDIT_TOOLBAR, ID_VIEW_TEXT_TOOL_TOOLBAR, OnToggleBar)
ON_COMMAND_RANGE(ID_VIEW_OBJECT_TOOLBAR, ID_VIEW_PATH_TOOLBAR, OnToggleBar)
ON_COMMAND_RANGE(ID_VIEW_PAGE_TOOLBAR, ID_VIEW_PAGE_TOOLBAR, OnToggleBar)
ON_COMMAND_RANGE(ID_VIEW_TEXT_TOOLBAR, ID_VIEW_ZOOM_TOOLBAR, OnToggleBar)
ON_COMMAND_RANGE(ID_VIEW_FIND_TOOLBAR, ID_VIEW_FIND_TOOLBAR, OnToggleBar)
ON_COMMAND_RANGE(ID_VIEW_INSERT_TOOLBAR, ID_VIEW_INSERT_TOOLBAR, OnToggleBar)
ON_COMMAND_RANGE(ID_VIEW_IMAGE_TOOLS, ID_VIEW_IMAGE_FUNCTION, OnToggleBar)
ON_COMMAND_RANGE(ID_VIEW_IMAGE_LAYER, ID_VIEW_IMAGE_LAYER, OnToggleBar)
ON_COMMAND_RANGE(ID_VIEW_SHADING_TOOLS, ID_VIEW_SHADING_TOOLS, OnToggleBar)
ON_COMMAND_RANGE(ID_VIEW_SHADING_DESIGN, ID_VIEW_SHADING_DESIGN, OnToggleBar)
ON_COMMAND_RANGE(ID_VIEW_PROPERTIES, ID_VIEW_PROPERTIES, OnToggleBar)
ON_COMMAND_RANGE(ID_VIEW_BOOKMARK, ID_VIEW_BOOKMARK, OnToggleBar)
ON_UPDATE_COMMAND_UI_RANGE(ID_VIEW_EDIT_TOOLBAR, ID_VIEW_TEXT_TOOL_TOOLBAR, OnUpdateToggleBar)
ON_UPDATE_COMMAND_UI_RANGE(ID_VIEW_OBJECT_TOOLBAR, ID_VIEW_PATH_TOOLBAR, OnUpdateToggleBar)
ON_UPDATE_COMMAND_UI(ID_VIEW_PAGE_TOOLBAR, OnUpdateToggleBar)
ON_UPDATE_COMMAND_UI_RANGE(ID_VIEW_TEXT_TOOLBAR, ID_VIEW_ZOOM_TOOLBAR, OnUpdateToggleBar)
ON_UPDATE_COMMAND_UI(ID_VIEW_FIND_TOOLBAR, OnUpdateToggleBar)
ON_UPDATE_COMMAND_UI(ID_VIEW_INSERT_TOOLBAR, OnUpdateToggleBar)
ON_UPDATE_COMMAND_UI_RANGE(ID_VIEW_IMAGE_TOOLS, ID_VIEW_IMAGE_FUNCTION, OnUpdateToggleBar)
ON_UPDATE_COMMAND_UI(ID_VIEW_IMAGE_LAYER, OnUpdateToggleBar)
ON_UPDATE_COMMAND_UI(ID_VIEW_SHADING_TOOLS, OnUpdateToggleBar)
ON_UPDATE_COMMAND_UI(ID_VIEW_SHADING_DESIGN, OnUpdateToggleBar)
ON_UPDATE_COMMAND_UI(ID_VIEW_PROPERTIES, OnUpdateToggleBar)
ON_UPDATE_COMMAND_UI(ID_VIEW_BOOKMARK, OnUpdateToggleBar)
END_MESSAGE_MAP()

namespace {

CKWE_ToolMgr* ToolMgr() { return KWE_GetToolMgr(); }

KWE_CommandContext CurrentContext() {
  KWE_CommandContext context;
  CKWE_ToolMgr* mgr = ToolMgr();
  if (!mgr) return context;
  context.toolMode = mgr->GetToolMode();
  if (IKWE_Editor* editor = KWE_GetActiveEditor()) {
    context.editorKind = editor->m_nKind;
    context.subEditor = editor->m_pSubEditor != nullptr;
  }
  CKWE_PDFDocument* document = mgr->GetActiveDocument();
  context.document = document && document->GetPDFDocument();
  context.permissions = context.document ? document->GetPermissions() : 0;
  return context;
}

CKWE_PDFDocument* ActiveDocument() {
  CKWE_ToolMgr* mgr = ToolMgr();
  return mgr ? mgr->GetActiveDocument() : nullptr;
}

// The choices of the two drop-down buttons and the commands they stand for.
int AlignmentChoiceOf(UINT id) {
  return id >= ID_ALIGN_LEFT && id <= ID_ALIGN_MIDDLE ? static_cast<int>(id - ID_ALIGN_LEFT) + 1
                                                      : 0;
}
UINT AlignmentCommandOf(int choice) {
  return choice >= 2 && choice <= 6 ? ID_ALIGN_LEFT + static_cast<UINT>(choice - 1) : ID_ALIGN_LEFT;
}
const UINT kShapeCommands[] = {ID_ADD_LINE, ID_ADD_RECT, ID_ADD_FILLED_RECT, ID_ADD_ELLIPSE,
                               ID_ADD_FILLED_ELLIPSE};
int ShapeChoiceOf(UINT id) {
  for (int i = 0; i < 5; ++i) {
    if (kShapeCommands[i] == id) return i;
  }
  return -1;
}
UINT ShapeCommandOf(int choice) { return kShapeCommands[choice >= 0 && choice < 5 ? choice : 0]; }

// The selection mode a selection filter command stands for.
int FilterValueOf(UINT id) {
  switch (id) {
    case ID_FILTER_TEXT:
      return 1;
    case ID_FILTER_PATH:
      return 2;
    case ID_FILTER_IMAGE:
      return 3;
    case ID_FILTER_SHADING:
      return 4;
    default:
      return 0;
  }
}

// The toggles of the image tool's floating panels; the shading tool takes
// the toggles of its bars in its own command map.
bool IsToolPanelToggle(UINT id) {
  return (id >= ID_VIEW_IMAGE_TOOLS && id <= ID_VIEW_IMAGE_FUNCTION) || id == ID_VIEW_IMAGE_LAYER;
}

bool IsShown(CWnd* window) { return window && window->m_hWnd && window->IsWindowVisible(); }

// The window a toggle shows or hides, null for the current tool's own bar.
CWnd* ToggledWindow(CKWE_ToolMgr* mgr, UINT id) {
  switch (id) {
    case ID_VIEW_EDIT_TOOLBAR:
      return &mgr->m_barEdit;
    case ID_VIEW_OBJECT_TOOLBAR:
      return &mgr->m_barObject;
    case ID_VIEW_INSERT_TOOLBAR:
      return &mgr->m_barInsertObject;
    case ID_VIEW_TEXT_TOOLBAR:
      return &mgr->m_barText;
    case ID_VIEW_PAGE_TOOLBAR:
      return &mgr->m_barPage;
    case ID_VIEW_ZOOM_TOOLBAR:
      return &mgr->m_barZoom;
    case ID_VIEW_FIND_TOOLBAR:
      return mgr->m_pFindBar;
    case ID_VIEW_PROPERTIES:
      return mgr->m_pPropertyWnd;
    case ID_VIEW_BOOKMARK:
      return mgr->m_pBookmarkContainer;
    default:
      break;
  }
  IKWE_Tool* tool = mgr->GetCurrentTool();
  return tool && IsToolPanelToggle(id) ? tool->GetPanelBar(id) : nullptr;
}

// Whether the bar of the toggle is shown: the current tool's bar for the
// tools' toggles (unchecked outside their modes).
bool IsToggledBarShown(CKWE_ToolMgr* mgr, UINT id) {
  if (id == ID_VIEW_PATH_TOOLBAR || id == ID_VIEW_LAYOUT_TOOLBAR ||
      id == ID_VIEW_TEXT_TOOL_TOOLBAR || id == ID_VIEW_SHADING_TOOLS) {
    IKWE_Tool* tool = mgr->GetCurrentTool();
    return tool && tool->IsToolBarVisible();
  }
  return IsShown(ToggledWindow(mgr, id));
}

}  // namespace

BOOL KWE_CommandMayRun(UINT nID) {
  const KWE_CommandRule* rule = KWE_FindCommandRule(nID);
  if (!rule) return TRUE;
  switch (KWE_JudgeCommand(*rule, CurrentContext())) {
    case KWE_COMMAND_RUN:
      return TRUE;
    case KWE_COMMAND_REFUSE:
      AfxMessageBox(rule->refusal, MB_OK);
      return FALSE;
    default:
      return FALSE;
  }
}

BOOL KWE_CommandEnabled(UINT nID) { return KWE_IsCommandEnabled(nID, CurrentContext()); }

void CChildFrame::OnUpdateByRule(CCmdUI* pCmdUI) {
  pCmdUI->Enable(KWE_CommandEnabled(pCmdUI->m_nID));
}

BOOL CChildFrame::OnEditCommand(UINT nID) {
  HWND focus = ::GetFocus();
  if (focus) ::SendMessageW(focus, WM_COMMAND, nID, 0);
  return TRUE;
}

void CChildFrame::OnUpdateEditCommand(CCmdUI* pCmdUI) {
  // Without an editor the item keeps its state: an edit box with the focus
  // may still take the command.
  IKWE_Editor* editor = KWE_GetActiveEditor();
  if (!editor) return;
  switch (pCmdUI->m_nID) {
    case ID_EDIT_UNDO:
      pCmdUI->Enable(editor->CanUndo());
      break;
    case ID_EDIT_REDO:
      pCmdUI->Enable(editor->CanRedo());
      break;
    case ID_EDIT_CUT:
      pCmdUI->Enable(editor->CanCut());
      break;
    case ID_EDIT_COPY:
      pCmdUI->Enable(editor->CanCopy());
      break;
    case ID_EDIT_PASTE:
      pCmdUI->Enable(editor->CanPaste());
      break;
    default:
      break;
  }
}

// The "Search" bar: Ctrl+F gives its search box the focus while it is shown.
void CChildFrame::OnFind() {
  CKWE_ToolMgr* mgr = ToolMgr();
  CDialogBar* bar = mgr ? mgr->m_pFindBar : nullptr;
  if (IsShown(bar)) bar->SendMessage(WM_COMMAND, ID_FIND, 0);
}

void CChildFrame::OnUpdateFind(CCmdUI* pCmdUI) {
  CKWE_ToolMgr* mgr = ToolMgr();
  pCmdUI->Enable(mgr && IsShown(mgr->m_pFindBar));
}

// Opened through the application, whose document manager brings up the
// window of a file that is open already instead of making another.
void CChildFrame::OnFileOpen() {
  CKWE_ToolMgr* mgr = ToolMgr();
  if (!mgr || !mgr->CanLeaveTool()) return;
  CFileDialog dialog(TRUE, nullptr, L"*.pdf", OFN_FILEMUSTEXIST | OFN_HIDEREADONLY,
                     L"PDF File(*.pdf)|*.PDF|All File(*.*)|*.*|", nullptr);
  if (dialog.DoModal() != IDOK) return;
  KWE_GetApp()->OpenDocumentFile(dialog.GetPathName());
}

void CChildFrame::OnOptions() {
  if (KWE_CommandMayRun(ID_OPTIONS)) KWE_RunOptionsDialog(ToolMgr(), this);
}

void CChildFrame::OnFilePrint() {
  if (KWE_CommandMayRun(ID_FILE_PRINT)) KWE_PrintDocument(ActiveDocument());
}

void CChildFrame::OnSaveTextAsPaths() {
  if (KWE_CommandMayRun(ID_SAVE_TEXT_AS_PATHS)) ActiveDocument()->SaveAsWithTextToPaths();
}

void CChildFrame::OnCancelSave() {
  if (KWE_CommandMayRun(ID_CANCEL_SAVE)) ActiveDocument()->CancelSave();
}

void CChildFrame::OnUpdateCancelSave(CCmdUI* pCmdUI) {
  pCmdUI->Enable(KWE_CommandEnabled(ID_CANCEL_SAVE) && ActiveDocument()->m_bSaved);
}

void CChildFrame::OnOptimize() {
  if (KWE_CommandMayRun(ID_OPTIMIZE)) ActiveDocument()->Optimize();
}

// Import and Export Pages are carried out by the active page editor.
void CChildFrame::OnImportPages() {
#if KWE_HAVE_PAGES_WIN
  if (KWE_CommandMayRun(ID_IMPORT_PAGES))
    KWE_RunImportPages(dynamic_cast<CKWE_PageEditor*>(KWE_GetActiveEditor()), this);
#endif
}

void CChildFrame::OnExportPages() {
#if KWE_HAVE_PAGES_WIN
  if (KWE_CommandMayRun(ID_EXPORT_PAGES))
    KWE_RunExportPages(dynamic_cast<CKWE_PageEditor*>(KWE_GetActiveEditor()), this);
#endif
}

BOOL CChildFrame::OnObjectCommand(UINT nID) {
  if (!KWE_CommandMayRun(nID)) return TRUE;
  // The editor's own state decides as its update does: a disabled command
  // does not run. The editor may be gone afterwards (a tool was entered or
  // left).
  IKWE_Editor* editor = KWE_GetActiveObjectEditor();
  if (!editor || editor->GetObjectCommandState(nID) <= 0 || !editor->OnObjectCommand(nID))
    return TRUE;
  if (const int alignment = AlignmentChoiceOf(nID)) SetAlignmentChoice(alignment);
  const int shape = ShapeChoiceOf(nID);
  if (shape >= 0) SetAddShapeChoice(shape);
  return TRUE;
}

void CChildFrame::OnUpdateObjectCommand(CCmdUI* pCmdUI) {
  IKWE_Editor* editor = KWE_GetActiveObjectEditor();
  pCmdUI->Enable(KWE_CommandEnabled(pCmdUI->m_nID) && editor &&
                 editor->GetObjectCommandState(pCmdUI->m_nID) > 0);
}

// The selection filter: always offered; without an object editor choosing
// one changes nothing. The drop-down button itself chooses "all".
BOOL CChildFrame::OnSelectionFilter(UINT nID) {
  if (!KWE_CommandMayRun(nID)) return TRUE;
  if (IKWE_Editor* editor = KWE_GetActiveObjectEditor())
    editor->OnObjectCommand(nID == ID_SELECTION_FILTER ? ID_FILTER_ALL : nID);
  return TRUE;
}

void CChildFrame::OnUpdateSelectionFilter(CCmdUI* pCmdUI) {
  pCmdUI->Enable(KWE_CommandEnabled(pCmdUI->m_nID));
  CKWE_ToolMgr* mgr = ToolMgr();
  if (pCmdUI->m_nID != ID_SELECTION_FILTER && mgr)
    pCmdUI->SetCheck(mgr->m_nSelectionMode == FilterValueOf(pCmdUI->m_nID));
}

// The Align button runs the stored alignment without changing the choice;
// the Add Shape button arms the stored shape.
void CChildFrame::OnAlignDropDown() {
  IKWE_Editor* editor = KWE_GetActiveObjectEditor();
  const UINT command = AlignmentCommandOf(m_nAlignmentChoice);
  if (KWE_CommandMayRun(ID_ALIGN) && editor && editor->GetObjectCommandState(command) > 0)
    editor->OnObjectCommand(command);
}

void CChildFrame::OnAddShapeDropDown() {
  IKWE_Editor* editor = KWE_GetActiveObjectEditor();
  const UINT command = ShapeCommandOf(m_nAddShapeChoice);
  if (!KWE_CommandMayRun(ID_ADD_SHAPE) || !editor || editor->GetObjectCommandState(command) <= 0)
    return;
  if (editor->OnObjectCommand(command)) SetAddShapeChoice(m_nAddShapeChoice);
}

void CChildFrame::OnUpdateDropDown(CCmdUI* pCmdUI) {
  IKWE_Editor* editor = KWE_GetActiveObjectEditor();
  const UINT stands = pCmdUI->m_nID == ID_ALIGN ? ID_ALIGN_LEFT : ID_ADD_LINE;
  pCmdUI->Enable(KWE_CommandEnabled(pCmdUI->m_nID) && editor &&
                 editor->GetObjectCommandState(stands) > 0);
}

void CChildFrame::SetAlignmentChoice(int nChoice) {
  m_nAlignmentChoice = nChoice;
  if (auto* main = dynamic_cast<CMainFrame*>(AfxMainWnd())) main->ShowAlignmentPicture(nChoice);
}

void CChildFrame::SetAddShapeChoice(int nChoice) {
  m_nAddShapeChoice = nChoice;
  if (auto* main = dynamic_cast<CMainFrame*>(AfxMainWnd())) main->ShowAddShapePicture(nChoice);
}

// Edit object leaves the text and path tools (and, from the keyboard, the
// clipping tool); otherwise it opens the selected object in its tool.
BOOL CChildFrame::OnEditObjectEx(UINT nID) {
  if (!KWE_CommandMayRun(nID)) return TRUE;
  CKWE_ToolMgr* mgr = ToolMgr();
  CKWE_PageCanvas* canvas = mgr->GetActiveView();
  IKWE_Editor* editor = CKWE_ToolMgr::EditorOf(canvas);
  const int mode = mgr->GetToolMode();
  if (mode == KWE_TOOL_TEXT || mode == KWE_TOOL_PATH ||
      (nID == ID_EDIT_OBJECT_KEY && mode == KWE_TOOL_CLIP)) {
    mgr->SetToolMode(editor->m_nKind, canvas, nullptr);
    return TRUE;
  }
  if (KWE_GetActiveObjectEditor()) editor->EditSelectedObject();
  return TRUE;
}

void CChildFrame::OnUpdateEditObject(CCmdUI* pCmdUI) {
  CKWE_ToolMgr* mgr = ToolMgr();
  const int mode = mgr ? mgr->GetToolMode() : KWE_TOOL_NONE;
  IKWE_Editor* editor = KWE_GetActiveObjectEditor();
  pCmdUI->Enable(KWE_CommandEnabled(pCmdUI->m_nID) && mode != KWE_TOOL_PATH && editor &&
                 editor->CanEditSelectedObject());
}

void CChildFrame::OnZoomIn() {
  IKWE_Editor* editor = KWE_GetActiveEditor();
  if (KWE_CommandMayRun(ID_ZOOM_IN) && editor) editor->ZoomIn();
}

void CChildFrame::OnZoomOut() {
  IKWE_Editor* editor = KWE_GetActiveEditor();
  if (KWE_CommandMayRun(ID_ZOOM_OUT) && editor) editor->ZoomOut();
}

void CChildFrame::OnUpdateZoom(CCmdUI* pCmdUI) {
  IKWE_Editor* editor = KWE_GetActiveEditor();
  const bool in = pCmdUI->m_nID == ID_ZOOM_IN;
  pCmdUI->Enable(KWE_CommandEnabled(pCmdUI->m_nID) && editor &&
                 (in ? editor->CanZoomIn() : editor->CanZoomOut()));
}

// Rulers, grid lines and snapping of the View menu act on the controller's
// active canvas, as the canvas's context menu does; without one they are
// disabled.
namespace {
CKWE_PageCanvas* ActiveCanvasWithWindow() {
  CKWE_ToolMgr* mgr = KWE_GetToolMgr();
  CKWE_PageCanvas* canvas = mgr ? mgr->GetActiveView() : nullptr;
  return canvas && canvas->m_hWnd ? canvas : nullptr;
}
}  // namespace

void CChildFrame::OnViewGuides(UINT nID) {
  CKWE_PageCanvas* canvas = ActiveCanvasWithWindow();
  if (!canvas) return;
  if (nID == ID_KWE_VIEW_RULERS) canvas->ToggleRulers();
  if (nID == ID_KWE_VIEW_GRID) canvas->ToggleGrid();
  if (nID == ID_KWE_VIEW_SNAP) canvas->ToggleSnap();
}

void CChildFrame::OnUpdateViewGuides(CCmdUI* pCmdUI) {
  CKWE_PageCanvas* canvas = ActiveCanvasWithWindow();
  if (!canvas) {
    pCmdUI->Enable(FALSE);
    return;
  }
  if (pCmdUI->m_nID == ID_KWE_VIEW_RULERS) canvas->UpdateRulersCmd(pCmdUI);
  if (pCmdUI->m_nID == ID_KWE_VIEW_GRID) canvas->UpdateGridCmd(pCmdUI);
  if (pCmdUI->m_nID == ID_KWE_VIEW_SNAP) canvas->UpdateSnapCmd(pCmdUI);
}

// The drawing commands belong to the path, clipping and shading tools,
// which carry them out on their open sub-editor. Leaving the tool (7026,
// 7027) is done here when the tool has no handler of its own.
void CChildFrame::OnToolCommand(UINT nID) {
  if (!KWE_CommandMayRun(nID)) return;
  if (RouteToTool(nID, CN_COMMAND, nullptr, nullptr)) return;
  if (nID != 7026 && nID != 7027) return;
  CKWE_ToolMgr* mgr = ToolMgr();
  CKWE_PageCanvas* canvas = mgr->GetActiveView();
  if (IKWE_Editor* editor = CKWE_ToolMgr::EditorOf(canvas))
    mgr->SetToolMode(editor->m_nKind, canvas, nullptr);
}

void CChildFrame::OnUpdateToolCommand(CCmdUI* pCmdUI) {
  if (!KWE_CommandEnabled(pCmdUI->m_nID)) {
    pCmdUI->Enable(FALSE);
    pCmdUI->SetCheck(0);
    return;
  }
  // A tool without a handler of the command cannot carry it out.
  if (!RouteToTool(pCmdUI->m_nID, CN_UPDATE_COMMAND_UI, pCmdUI, nullptr))
    pCmdUI->Enable(pCmdUI->m_nID == 7026 || pCmdUI->m_nID == 7027);
}

// Page layout: 8130 starts the layout tool on the active canvas; the layout
// commands work in its mode, and save-and-exit or exit go back to the
// page editor's tool.
void CChildFrame::OnPageLayout() {
  if (!KWE_CommandMayRun(ID_PAGE_LAYOUT)) return;
  CKWE_ToolMgr* mgr = ToolMgr();
  IKWE_Editor* editor = KWE_GetActiveEditor();
  if (editor->m_nKind == KWE_EDITOR_PAGE && !editor->PrepareLayoutMode()) return;
  mgr->SetToolMode(KWE_TOOL_LAYOUT, mgr->GetActiveView(), nullptr);
}

void CChildFrame::OnLayoutCommand(UINT nID) {
  if (!KWE_CommandMayRun(nID)) return;
  CKWE_ToolMgr* mgr = ToolMgr();
  IKWE_Editor* editor = KWE_GetActiveEditor();
  editor->OnLayoutCommand(nID);
  if (nID == ID_LAYOUT_SAVE_EXIT || nID == ID_LAYOUT_EXIT)
    mgr->SetToolMode(editor->m_nKind, mgr->GetActiveView(), nullptr);
}

void CChildFrame::OnUpdateLayoutCommand(CCmdUI* pCmdUI) {
  IKWE_Editor* editor = KWE_GetActiveEditor();
  if (!KWE_CommandEnabled(pCmdUI->m_nID) || !editor) {
    pCmdUI->Enable(FALSE);
    return;
  }
  editor->OnUpdateLayoutCommand(pCmdUI);
}

void CChildFrame::OnImageFilter(UINT nID) {
  if (KWE_CommandMayRun(nID)) KWE_GetActiveEditor()->OnEditorCommand(nID);
}

// A toggle shows its bar when hidden and hides it when shown. The current
// tool may take its own bars' toggles; the controller's and the main
// frame's bars are shown at once, the tools' panels at the next layout.
void CChildFrame::OnToggleBar(UINT nID) {
  if (!KWE_CommandMayRun(nID)) return;
  if (RouteToTool(nID, CN_COMMAND, nullptr, nullptr) || nID == ID_VIEW_SHADING_DESIGN) return;
  CKWE_ToolMgr* mgr = ToolMgr();
  const bool show = !IsToggledBarShown(mgr, nID);
  if (nID == ID_VIEW_PROPERTIES) return mgr->TogglePropertyWnd(show);
  if (nID == ID_VIEW_BOOKMARK) return mgr->ToggleBookmarkPanel(show);
  CWnd* window = ToggledWindow(mgr, nID);
  auto* bar = dynamic_cast<CControlBar*>(window);
  if (bar && bar->m_hWnd && IsToolPanelToggle(nID)) return mgr->ShowControlBar(bar, show);
  if (bar && bar->m_hWnd && mgr->m_pMainFrame)
    return mgr->m_pMainFrame->ShowControlBar(bar, show, FALSE);
  IKWE_Tool* tool = mgr->GetCurrentTool();
  if (!window && tool) tool->ShowToolBar(show);
}

void CChildFrame::OnUpdateToggleBar(CCmdUI* pCmdUI) {
  const UINT id = pCmdUI->m_nID;
  if (!KWE_CommandEnabled(id)) {
    pCmdUI->Enable(FALSE);
    pCmdUI->SetCheck(0);
    return;
  }
  if (RouteToTool(id, CN_UPDATE_COMMAND_UI, pCmdUI, nullptr)) return;
  CKWE_ToolMgr* mgr = ToolMgr();
  // A panel that does not exist yet cannot be shown.
  const bool available = !IsToolPanelToggle(id) || ToggledWindow(mgr, id);
  pCmdUI->Enable(available);
  pCmdUI->SetCheck(IsToggledBarShown(mgr, id));
}
