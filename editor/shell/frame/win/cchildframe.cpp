#include "editor/shell/frame/win/cchildframe.h"

#include "editor/image/image_resource.h"
#include "editor/shell/app/kwe_resource.h"
#include "editor/shell/app/win/ckwe_app.h"
#include "editor/shell/app/win/ckwe_toolmgr.h"
#include "editor/shell/canvas/win/ckwe_pagecanvas.h"
#include "editor/shell/dialogs/win/ckwe_optionsdlg.h"
#include "editor/shell/frame/win/ckwemfcview.h"
#include "editor/shell/frame/ikwe_tool.h"
#include "editor/shell/frame/win/ikwe_editor.h"
#include "editor/services/print/win/kwe_fileprint.h"
#if KWE_HAVE_PAGES_WIN
#include "editor/objedit/win/ckwe_pageeditor.h"
#include "editor/services/pages/win/kwe_pagecommands.h"
#endif

IMPLEMENT_DYNCREATE(CChildFrame, CMDIChildWnd)

BEGIN_MESSAGE_MAP(CChildFrame, CMDIChildWnd)
ON_WM_CREATE()
ON_WM_MDIACTIVATE()
ON_WM_CLOSE()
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
ON_COMMAND(ID_OPTIONS, OnOptions)
ON_COMMAND(ID_FILE_PRINT, OnFilePrint)
ON_COMMAND_EX(ID_EDIT_OBJECT, OnEditObjectEx)
ON_COMMAND_EX(ID_EDIT_OBJECT_KEY, OnEditObjectEx)
ON_UPDATE_COMMAND_UI(ID_EDIT_OBJECT, OnUpdateEditObject)
ON_UPDATE_COMMAND_UI(ID_EDIT_OBJECT_KEY, OnUpdateEditObject)
ON_COMMAND(ID_ADD_GRAPHICS, OnAddGraphics)
ON_UPDATE_COMMAND_UI(ID_ADD_GRAPHICS, OnUpdateAddGraphics)
ON_COMMAND(ID_PAGE_LAYOUT, OnPageLayout)
ON_UPDATE_COMMAND_UI(ID_PAGE_LAYOUT, OnUpdatePageLayout)
ON_COMMAND_RANGE(ID_LAYOUT_PAGE_SIZE, ID_LAYOUT_EXIT, OnLayoutCommand)
ON_UPDATE_COMMAND_UI_RANGE(ID_LAYOUT_PAGE_SIZE, ID_LAYOUT_EXIT, OnUpdateLayoutCommand)
ON_COMMAND_RANGE(ID_IMAGE_FILTER_DODGE, ID_IMAGE_FILTER_DECEPTIVE, OnImageFilter)
ON_UPDATE_COMMAND_UI_RANGE(ID_IMAGE_FILTER_DODGE, ID_IMAGE_FILTER_DECEPTIVE, OnUpdateImageFilter)
ON_COMMAND(ID_IMPORT_PAGES, OnImportPages)
ON_COMMAND(ID_EXPORT_PAGES, OnExportPages)
END_MESSAGE_MAP()

namespace {

// Set while a child is made with no other child active: it is shown maximised.
bool g_maximizeNext = false;

CKWE_ToolMgr* ToolMgr() { return KWE_GetToolMgr(); }

}  // namespace

CKWE_SubEditor* KWE_GetActiveSubEditor() {
  CKWE_ToolMgr* mgr = ToolMgr();
  IKWE_Editor* editor = mgr ? CKWE_ToolMgr::EditorOf(mgr->GetActiveView()) : nullptr;
  return editor ? editor->m_pSubEditor : nullptr;
}

namespace {

// The editor of the active canvas when it edits a page or a form.
IKWE_Editor* ActiveObjectEditor() {
  CKWE_ToolMgr* mgr = ToolMgr();
  IKWE_Editor* editor = mgr ? CKWE_ToolMgr::EditorOf(mgr->GetActiveView()) : nullptr;
  if (!editor || (editor->m_nKind != KWE_EDITOR_PAGE && editor->m_nKind != KWE_EDITOR_FORM))
    return nullptr;
  return editor;
}

}  // namespace

void KWE_GotoPage(int nPageNumber) {
  if (IKWE_Editor* editor = ActiveObjectEditor()) editor->GoToPage(nPageNumber);
}

void KWE_SetZoomPercent(float fPercent) {
  CKWE_ToolMgr* mgr = ToolMgr();
  int mode = mgr ? mgr->GetToolMode() : KWE_TOOL_NONE;
  if (mode != KWE_TOOL_OBJECT && (mode < KWE_TOOL_PATH || mode > KWE_TOOL_SHADING)) return;
  if (IKWE_Editor* editor = CKWE_ToolMgr::EditorOf(mgr->GetActiveView()))
    editor->SetZoomPercent(fPercent);
}

void KWE_SetShowComments(BOOL bShow) {
  CKWE_ToolMgr* mgr = ToolMgr();
  int mode = mgr ? mgr->GetToolMode() : KWE_TOOL_NONE;
  if (mode != KWE_TOOL_OBJECT && mode != KWE_TOOL_LAYOUT) return;
  if (IKWE_Editor* editor = CKWE_ToolMgr::EditorOf(mgr->GetActiveView()))
    editor->SetRenderPage(bShow);
  mgr->m_bShowComments = bShow;
}

BOOL CChildFrame::PreCreateWindow(CREATESTRUCT& cs) { return CMDIChildWnd::PreCreateWindow(cs); }

BOOL CChildFrame::Create(const WCHAR* pszClassName, const WCHAR* pszWindowName, DWORD dwStyle,
                         const RECT& rect, CMDIFrameWnd* pParentWnd, CCreateContext* pContext) {
  CMDIFrameWnd* main = pParentWnd ? pParentWnd : dynamic_cast<CMDIFrameWnd*>(AfxMainWnd());
  if (main && main->GetActiveFrame() == main) g_maximizeNext = true;
  BOOL created = CMDIChildWnd::Create(pszClassName, pszWindowName, dwStyle, rect, pParentWnd, pContext);
  if (created && g_maximizeNext) {
    ShowWindow(SW_SHOWMAXIMIZED);
    g_maximizeNext = false;
  }
  return created;
}

int CChildFrame::OnCreate(LPCREATESTRUCT lpcs) {
  return CMDIChildWnd::OnCreate(lpcs) == -1 ? -1 : 0;
}

CKWE_PageCanvas* CChildFrame::GetCanvas() const {
  auto* view = dynamic_cast<CKWEMFCView*>(GetActiveView());
  return view ? view->m_pCanvas : nullptr;
}

void CChildFrame::OnMDIActivate(BOOL bActivate, CWnd* pActivateWnd, CWnd* pDeactivateWnd) {
  CKWE_ToolMgr* mgr = ToolMgr();
  if (mgr && pActivateWnd && pDeactivateWnd) {
    auto* activated = dynamic_cast<CChildFrame*>(pActivateWnd);
    CKWE_PageCanvas* canvas = activated ? activated->GetCanvas() : nullptr;
    if (!canvas) return;
    BOOL switched = mgr->SetActiveView(canvas, TRUE);
    canvas->PostMessage(WM_LBUTTONUP, 0, 0);
    if (!switched) ::PostMessageW(pDeactivateWnd->m_hWnd, WM_CHILDACTIVATE, 0, 0);
    return;
  }
  if (mgr && !pActivateWnd && pDeactivateWnd) {
    auto* deactivated = dynamic_cast<CChildFrame*>(pDeactivateWnd);
    mgr->ExitCurrentTool(deactivated ? deactivated->GetCanvas() : nullptr, -1, nullptr);
  }
  CMDIChildWnd::OnMDIActivate(bActivate, pActivateWnd, pDeactivateWnd);
}

void CChildFrame::OnClose() {
  CKWE_ToolMgr* mgr = ToolMgr();
  CKWE_PageCanvas* canvas = GetCanvas();
  IKWE_Editor* editor = CKWE_ToolMgr::EditorOf(canvas);
  int kind = editor ? editor->m_nKind : KWE_EDITOR_NONE;
  if (canvas && !canvas->OnClose()) return;
  if (!mgr) {
    CMDIChildWnd::OnClose();
    return;
  }
  mgr->m_bClosing = TRUE;
  CMDIChildWnd::OnClose();
  if (mgr->m_bClosing) return;
  mgr->SetActiveView(canvas, FALSE);
  mgr->SetToolMode(kind, nullptr, nullptr);
}

BOOL CChildFrame::OnEditCommand(UINT nID) {
  HWND focus = ::GetFocus();
  if (focus) ::SendMessageW(focus, WM_COMMAND, nID, 0);
  return TRUE;
}

void CChildFrame::OnUpdateEditCommand(CCmdUI* pCmdUI) {
  CKWE_ToolMgr* mgr = ToolMgr();
  IKWE_Editor* editor = mgr ? CKWE_ToolMgr::EditorOf(mgr->GetActiveView()) : nullptr;
  if (!editor) return;
  switch (pCmdUI->m_nID) {
    case ID_EDIT_UNDO: pCmdUI->Enable(editor->CanUndo()); break;
    case ID_EDIT_REDO: pCmdUI->Enable(editor->CanRedo()); break;
    case ID_EDIT_CUT: pCmdUI->Enable(editor->CanCut()); break;
    case ID_EDIT_COPY: pCmdUI->Enable(editor->CanCopy()); break;
    case ID_EDIT_PASTE: pCmdUI->Enable(editor->CanPaste()); break;
    default: break;
  }
}

BOOL CChildFrame::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
  CKWE_ToolMgr* mgr = ToolMgr();
  auto* tool = dynamic_cast<CCmdTarget*>(mgr ? mgr->GetCurrentTool() : nullptr);
  if (tool && tool->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
  if (CMDIChildWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
  IKWE_Editor* editor = ActiveObjectEditor();
  if (!editor || (nCode != CN_COMMAND && nCode != CN_UPDATE_COMMAND_UI)) return FALSE;
  const int state = editor->GetObjectCommandState(nID);
  if (state < 0) return FALSE;
  if (nCode == CN_UPDATE_COMMAND_UI) {
    static_cast<CCmdUI*>(pExtra)->Enable(state > 0);
    return TRUE;
  }
  // A query for a handler runs nothing.
  return pHandlerInfo ? TRUE : editor->OnObjectCommand(nID);
}

void CChildFrame::OnOptions() { KWE_RunOptionsDialog(ToolMgr(), this); }

void CChildFrame::OnFilePrint() {
  if (CKWE_ToolMgr* mgr = ToolMgr()) KWE_PrintDocument(mgr->GetActiveDocument());
}

// Edit object leaves the text and path tools (and, from the keyboard, the
// clipping tool); otherwise it opens the selected object in its tool.
BOOL CChildFrame::OnEditObjectEx(UINT nID) {
  CKWE_ToolMgr* mgr = ToolMgr();
  if (!mgr) return TRUE;
  CKWE_PageCanvas* canvas = mgr->GetActiveView();
  IKWE_Editor* editor = CKWE_ToolMgr::EditorOf(canvas);
  if (!editor) return TRUE;
  const int mode = mgr->GetToolMode();
  if (mode == KWE_TOOL_TEXT || mode == KWE_TOOL_PATH ||
      (nID == ID_EDIT_OBJECT_KEY && mode == KWE_TOOL_CLIP)) {
    mgr->SetToolMode(editor->m_nKind, canvas, nullptr);
    return TRUE;
  }
  if (ActiveObjectEditor()) editor->EditSelectedObject();
  return TRUE;
}

void CChildFrame::OnUpdateEditObject(CCmdUI* pCmdUI) {
  CKWE_ToolMgr* mgr = ToolMgr();
  const int mode = mgr ? mgr->GetToolMode() : KWE_TOOL_NONE;
  if (pCmdUI->m_nID == ID_EDIT_OBJECT_KEY &&
      (mode == KWE_TOOL_IMAGE || mode == KWE_TOOL_PATH || mode == KWE_TOOL_LAYOUT ||
       mode == KWE_TOOL_SHADING)) {
    pCmdUI->Enable(FALSE);
    return;
  }
  IKWE_Editor* editor = ActiveObjectEditor();
  pCmdUI->Enable(editor && editor->CanEditSelectedObject());
}

void CChildFrame::OnAddGraphics() {
  if (IKWE_Editor* editor = ActiveObjectEditor()) editor->InsertNewPath();
}

void CChildFrame::OnUpdateAddGraphics(CCmdUI* pCmdUI) {
  CKWE_ToolMgr* mgr = ToolMgr();
  const int mode = mgr ? mgr->GetToolMode() : KWE_TOOL_NONE;
  pCmdUI->Enable(ActiveObjectEditor() && (mode == KWE_TOOL_OBJECT || mode == KWE_TOOL_FORM));
}

// Page layout: 8130 starts the layout tool on the active canvas; the layout
// commands work in its mode, and save-and-exit or exit go back to the
// page editor's tool.
void CChildFrame::OnPageLayout() {
  CKWE_ToolMgr* mgr = ToolMgr();
  IKWE_Editor* editor = mgr ? CKWE_ToolMgr::EditorOf(mgr->GetActiveView()) : nullptr;
  if (!editor) return;
  if (editor->m_nKind == KWE_EDITOR_PAGE && !editor->PrepareLayoutMode()) return;
  mgr->SetToolMode(KWE_TOOL_LAYOUT, mgr->GetActiveView(), nullptr);
}

void CChildFrame::OnUpdatePageLayout(CCmdUI* pCmdUI) {
  CKWE_ToolMgr* mgr = ToolMgr();
  pCmdUI->Enable(mgr && mgr->GetToolMode() == KWE_TOOL_OBJECT);
}

void CChildFrame::OnLayoutCommand(UINT nID) {
  CKWE_ToolMgr* mgr = ToolMgr();
  if (!mgr || mgr->GetToolMode() != KWE_TOOL_LAYOUT) return;
  IKWE_Editor* editor = CKWE_ToolMgr::EditorOf(mgr->GetActiveView());
  if (!editor) return;
  editor->OnLayoutCommand(nID);
  if (nID == ID_LAYOUT_SAVE_EXIT || nID == ID_LAYOUT_EXIT)
    mgr->SetToolMode(editor->m_nKind, mgr->GetActiveView(), nullptr);
}

void CChildFrame::OnUpdateLayoutCommand(CCmdUI* pCmdUI) {
  CKWE_ToolMgr* mgr = ToolMgr();
  IKWE_Editor* editor = mgr ? CKWE_ToolMgr::EditorOf(mgr->GetActiveView()) : nullptr;
  if (!editor || mgr->GetToolMode() != KWE_TOOL_LAYOUT) {
    pCmdUI->Enable(FALSE);
    return;
  }
  editor->OnUpdateLayoutCommand(pCmdUI);
}

void CChildFrame::OnImageFilter(UINT nID) {
  CKWE_ToolMgr* mgr = ToolMgr();
  IKWE_Editor* editor = mgr ? CKWE_ToolMgr::EditorOf(mgr->GetActiveView()) : nullptr;
  if (editor && editor->m_nKind == KWE_EDITOR_IMAGE) editor->OnEditorCommand(nID);
}

void CChildFrame::OnUpdateImageFilter(CCmdUI* pCmdUI) {
  CKWE_ToolMgr* mgr = ToolMgr();
  pCmdUI->Enable(mgr && mgr->GetToolMode() == KWE_TOOL_IMAGE);
}

// Import and Export Pages are carried out by the active page editor.
#if KWE_HAVE_PAGES_WIN
namespace {

CKWE_PageEditor* ActivePageEditor() {
  IKWE_Editor* editor = ActiveObjectEditor();
  if (!editor || editor->m_nKind != KWE_EDITOR_PAGE) return nullptr;
  return dynamic_cast<CKWE_PageEditor*>(editor);
}

}  // namespace
#endif

void CChildFrame::OnImportPages() {
#if KWE_HAVE_PAGES_WIN
  KWE_RunImportPages(ActivePageEditor(), this);
#endif
}

void CChildFrame::OnExportPages() {
#if KWE_HAVE_PAGES_WIN
  KWE_RunExportPages(ActivePageEditor(), this);
#endif
}
