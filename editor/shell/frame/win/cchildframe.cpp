#include "editor/shell/frame/win/cchildframe.h"

#include "editor/shell/app/kwe_resource.h"
#include "editor/shell/app/win/ckwe_app.h"
#include "editor/shell/app/win/ckwe_toolmgr.h"
#include "editor/shell/canvas/win/ckwe_pagecanvas.h"
#include "editor/shell/dialogs/win/ckwe_optionsdlg.h"
#include "editor/shell/frame/win/ckwemfcview.h"
#include "editor/shell/frame/win/ikwe_editor.h"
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

void CChildFrame::OnOptions() { KWE_RunOptionsDialog(ToolMgr(), this); }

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
