#include "editor/shell/frame/win/cchildframe.h"

#include "editor/shell/app/kwe_resource.h"
#include "editor/shell/app/win/ckwe_app.h"
#include "editor/shell/app/win/ckwe_toolmgr.h"
#include "editor/shell/canvas/win/ckwe_pagecanvas.h"
#include "editor/shell/dialogs/win/ckwe_optionsdlg.h"
#include "editor/shell/frame/win/ckwemfcview.h"
#include "editor/shell/frame/win/ikwe_editor.h"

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
