/*
 * Ties an MDI child window to the controller and to the editor on its canvas. The free functions
 * go from the controller to its active view and that view's editor, and answer null or do nothing
 * when there is no controller or editor. Activating a window hands its canvas to the controller;
 * closing asks the canvas first and then reads the controller's m_bClosing to learn how the base
 * close ended. A command the base class leaves unhandled is offered to the tool, then to the
 * object editor.
 */
#include "editor/shell/frame/win/cchildframe.h"

#include <algorithm>

#include "editor/shell/app/kwe_resource.h"
#include "editor/shell/app/win/ckwe_app.h"
#include "editor/shell/app/win/ckwe_toolmgr.h"
#include "editor/shell/canvas/win/ckwe_pagecanvas.h"
#include "editor/shell/frame/win/ckwemfcview.h"
#include "editor/shell/frame/ikwe_tool.h"
#include "editor/shell/frame/win/ikwe_editor.h"

IMPLEMENT_DYNCREATE(CChildFrame, CMDIChildWnd)


namespace {

CKWE_ToolMgr* ToolMgr() { return KWE_GetToolMgr(); }

}  // namespace

CKWE_SubEditor* KWE_GetActiveSubEditor() {
  CKWE_ToolMgr* mgr = ToolMgr();
  IKWE_Editor* editor = mgr ? CKWE_ToolMgr::EditorOf(mgr->GetActiveView()) : nullptr;
  return editor ? editor->m_pSubEditor : nullptr;
}

IKWE_Editor* KWE_GetActiveEditor() {
  CKWE_ToolMgr* mgr = ToolMgr();
  return mgr ? CKWE_ToolMgr::EditorOf(mgr->GetActiveView()) : nullptr;
}

IKWE_Editor* KWE_GetActiveObjectEditor() {
  IKWE_Editor* editor = KWE_GetActiveEditor();
  if (!editor || (editor->m_nKind != KWE_EDITOR_PAGE && editor->m_nKind != KWE_EDITOR_FORM))
    return nullptr;
  return editor;
}

void KWE_GotoPage(int nPageNumber) {
  if (IKWE_Editor* editor = KWE_GetActiveObjectEditor()) editor->GoToPage(nPageNumber);
}

void KWE_SetZoomPercent(float fPercent) {
  CKWE_ToolMgr* mgr = ToolMgr();
  int mode = mgr ? mgr->GetToolMode() : KWE_TOOL_NONE;
  // Also covers a null controller: its mode is then -1, which fails here, so mgr can be used below
  // without a further test.
  if (mode != KWE_TOOL_OBJECT && (mode < KWE_TOOL_PATH || mode > KWE_TOOL_SHADING)) return;
  if (IKWE_Editor* editor = CKWE_ToolMgr::EditorOf(mgr->GetActiveView()))
    editor->SetZoomPercent(fPercent);
}

void KWE_SetShowComments(BOOL bShow) {
  CKWE_ToolMgr* mgr = ToolMgr();
  int mode = mgr ? mgr->GetToolMode() : KWE_TOOL_NONE;
  // As in KWE_SetZoomPercent, mode -1 stands for a null controller and returns before mgr is used.
  if (mode != KWE_TOOL_OBJECT && mode != KWE_TOOL_LAYOUT) return;
  if (IKWE_Editor* editor = CKWE_ToolMgr::EditorOf(mgr->GetActiveView()))
    editor->SetRenderPage(bShow);
  // Stored even when there is no editor to update.
  mgr->m_bShowComments = bShow;
}

BOOL CChildFrame::PreCreateWindow(CREATESTRUCT& cs) { return CMDIChildWnd::PreCreateWindow(cs); }

BOOL CChildFrame::Create(const WCHAR* pszClassName, const WCHAR* pszWindowName, DWORD dwStyle,
                         const RECT& rect, CMDIFrameWnd* pParentWnd, CCreateContext* pContext) {
  // A child made with no other child active is made maximised.
  CMDIFrameWnd* main = pParentWnd ? pParentWnd : dynamic_cast<CMDIFrameWnd*>(AfxMainWnd());
  // The main frame names itself as the active frame when it has no active child.
  if (main && main->GetActiveFrame() == main) dwStyle |= WS_MAXIMIZE;
  return CMDIChildWnd::Create(pszClassName, pszWindowName, dwStyle, rect, pParentWnd, pContext);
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
    // Posted, not sent, so the window being left handles it only after this activation message has
    // returned.
    if (!switched) ::PostMessageW(pDeactivateWnd->m_hWnd, WM_CHILDACTIVATE, 0, 0);
    // The main window's title names the document now active.
    CMDIFrameWnd* frame = GetMDIFrame();
    // Windows sends the activation message to both children; bActivate limits the title update to
    // the one gaining activation.
    if (switched && bActivate && frame) frame->OnUpdateFrameTitle(TRUE);
    return;
  }
  // No other child takes over, so the tool is left on the canvas of the window going away, before
  // the base handler runs.
  if (mgr && !pActivateWnd && pDeactivateWnd) {
    auto* deactivated = dynamic_cast<CChildFrame*>(pDeactivateWnd);
    mgr->ExitCurrentTool(deactivated ? deactivated->GetCanvas() : nullptr, -1, nullptr);
  }
  CMDIChildWnd::OnMDIActivate(bActivate, pActivateWnd, pDeactivateWnd);
}

void CChildFrame::OnSize(UINT nType, int cx, int cy) {
  CMDIChildWnd::OnSize(nType, cx, cy);
  // Dragging a border reports SIZE_RESTORED after SIZE_RESTORED and is not corrected. The initial
  // UINT(-1) makes a first SIZE_RESTORED count as coming back.
  const bool cameBack = nType == SIZE_RESTORED && m_nLastSizeType != SIZE_RESTORED;
  // Stored before fitting, because SetWindowPos can send a nested size message; that one then
  // finds SIZE_RESTORED already recorded and does not fit again.
  m_nLastSizeType = nType;
  if (cameBack) FitIntoClientArea();
}

void CChildFrame::FitIntoClientArea() {
  HWND client = ::GetParent(m_hWnd);
  CRect area, window;
  ::GetClientRect(client, &area);
  // Gives screen coordinates, while SetWindowPos places a child in its parent's client
  // coordinates, hence the mapping that follows.
  GetWindowRect(&window);
  ::MapWindowPoints(nullptr, client, reinterpret_cast<POINT*>(&window), 2);
  // An empty area would shrink the window to nothing.
  if (area.IsRectEmpty()) return;
  const int width = std::min(window.Width(), area.Width());
  const int height = std::min(window.Height(), area.Height());
  // In an area from 0 to 800, a window from 700 to 1100 keeps its width of 400 and moves to
  // min(700, 400) = 400. One 1000 wide at -50 is cut to 800 and moves to 0.
  const int left = std::max(area.left, std::min(window.left, area.right - width));
  const int top = std::max(area.top, std::min(window.top, area.bottom - height));
  if (left == window.left && top == window.top && width == window.Width() &&
      height == window.Height())
    return;
  SetWindowPos(nullptr, left, top, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

void CChildFrame::OnClose() {
  CKWE_ToolMgr* mgr = ToolMgr();
  CKWE_PageCanvas* canvas = GetCanvas();
  IKWE_Editor* editor = CKWE_ToolMgr::EditorOf(canvas);
  // Read before anything is closed, since a cancelled close needs it below as the mode to
  // re-enter.
  int kind = editor ? editor->m_nKind : KWE_EDITOR_NONE;
  if (canvas && !canvas->OnClose()) return;
  if (!mgr) {
    CMDIChildWnd::OnClose();
    return;
  }
  mgr->m_bClosing = TRUE;
  CMDIChildWnd::OnClose();
  // A flag still set means the close was not cancelled. The frame may be destroyed by then, so
  // this path touches no member of it.
  if (mgr->m_bClosing) return;
  mgr->SetActiveView(canvas, FALSE);
  mgr->SetToolMode(kind, nullptr, nullptr);
}

BOOL CChildFrame::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
  if (CMDIChildWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
  if (RouteToTool(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
  // What is left (the object context menu's own commands) goes to the
  // object editor of the active canvas.
  IKWE_Editor* editor = KWE_GetActiveObjectEditor();
  if (!editor || (nCode != CN_COMMAND && nCode != CN_UPDATE_COMMAND_UI)) return FALSE;
  const int state = editor->GetObjectCommandState(nID);
  // Negative means the editor does not know the command, 0 that it is disabled, and above 0 that
  // it is enabled.
  if (state < 0) return FALSE;
  if (nCode == CN_UPDATE_COMMAND_UI) {
    static_cast<CCmdUI*>(pExtra)->Enable(state > 0);
    return TRUE;
  }
  // A query for a handler runs nothing; a disabled command does not run.
  if (!pHandlerInfo && state > 0) editor->OnObjectCommand(nID);
  // A disabled command also counts as handled, which ends the routing.
  return TRUE;
}

BOOL CChildFrame::RouteToTool(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
  CKWE_ToolMgr* mgr = ToolMgr();
  // IKWE_Tool does not derive from CCmdTarget, so the cast finds out whether the tool's class also
  // does; a null tool stays null.
  auto* tool = dynamic_cast<CCmdTarget*>(mgr ? mgr->GetCurrentTool() : nullptr);
  return tool && tool->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}
