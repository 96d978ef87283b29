/*
 * Runs the shading tool: it owns the shading and path toolbars and a floating bar that holds the
 * gradient style dialog. Activate opens a shading editor on the page editor, passing the tool
 * itself as the source of the gradient, and on leaving lets that editor refuse or finish. Toolbar
 * commands are forwarded to the active editor, whose answer may end the tool. Style changes go
 * from the dialog through the tool to the editor, which reads the gradient back through the tool.
 * Init must run first, because it stores the manager and makes the toolbars.
 */
#include "editor/pathshade/win/ckwe_shadingtool.h"

#include <algorithm>

#include "editor/objedit/kwe_propertylayers.h"
#include "editor/objedit/win/ckwe_pageeditor.h"
#include "editor/pathshade/kwe_shadingrows.h"
#include "editor/pathshade/win/ckwe_patheditor.h"
#include "editor/pathshade/win/ckwe_pathtools.h"
#include "editor/pathshade/win/ikwe_shadingeditor.h"
#include "editor/pathshade/win/pathshade_resource.h"
#include "editor/pathshade/win/shading_resource.h"
#include "editor/shell/app/win/ckwe_toolmgr.h"
#include "editor/shell/bars/bars_resource.h"
#include "editor/shell/bars/win/ckwe_propertywnd.h"
#include "editor/shell/canvas/win/ckwe_pagecanvas.h"
#include "editor/shell/frame/win/cchildframe.h"
#include "editor/shell/widgets/win/ckwe_propertygrid.h"

namespace {

// The floating bar: its left edge 360 pixels from the main window's right
// edge, 80 below its top, moved inside the screen's work area where it is
// wider than that; it floats only.
constexpr DWORD kBarStyle = 0x4100;
constexpr DWORD kBarDocking = 0x40;
constexpr DWORD kBarFloating = 0x2000;
constexpr int kBarFromRight = 360;
constexpr int kBarFromTop = 80;
// Column widths of the Shading layer.
constexpr int kNameColumn = 100;
constexpr int kValueColumn = 200;
// The bar's show, posted by the tool's start.
constexpr UINT kShowBarMessage = WM_APP + 1;

// Gives null for a missing canvas and for one whose editor is not a page editor, which makes
// Activate refuse.
CKWE_PageEditor* PageEditorOf(CKWE_PageCanvas* canvas) {
  return canvas ? dynamic_cast<CKWE_PageEditor*>(canvas->GetEditor()) : nullptr;
}

// Moves the window by the least that puts it inside the work area of the
// monitor nearest to the main window (its left and top edges win).
void KeepInsideWorkArea(HWND window, HWND main) {
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  RECT bar{};
  if (!::GetWindowRect(window, &bar) ||
      !::GetMonitorInfoW(::MonitorFromWindow(main, MONITOR_DEFAULTTONEAREST), &monitor))
    return;
  const RECT& area = monitor.rcWork;
  // For a work area from 0 to 1920, a bar 300 wide at 1700 moves to 1620. A bar 2000 wide would
  // get -80, which the outer max raises to 0, so its left edge stays reachable.
  const int left = std::max(area.left, std::min(bar.left, area.right - (bar.right - bar.left)));
  const int top = std::max(area.top, std::min(bar.top, area.bottom - (bar.bottom - bar.top)));
  if (left != bar.left || top != bar.top)
    ::SetWindowPos(window, nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// The handle is tested first because a bar may not have been created yet. IsWindowVisible also
// reports false when a parent window is hidden.
BOOL IsVisible(const CWnd& window) { return window.m_hWnd && ::IsWindowVisible(window.m_hWnd); }

}  // namespace

// Uses KWE_NewTool so that the memory matches the way the controller frees a tool; the result is
// null when the memory cannot be had.
IKWE_Tool* KWE_CreateShadingTool() { return KWE_NewTool<CKWE_ShadingTool>(); }

// The floating bar.
CKWE_ShadingPropertyBar::~CKWE_ShadingPropertyBar() {
  // The window is destroyed while its C++ object still exists, and only then is the object
  // deleted.
  if (m_pStyleDlg && m_pStyleDlg->m_hWnd) m_pStyleDlg->DestroyWindow();
  delete m_pStyleDlg;
}

BEGIN_MESSAGE_MAP(CKWE_ShadingPropertyBar, CDialogBar)
ON_MESSAGE(kShowBarMessage, OnPostedShow)
END_MESSAGE_MAP()

void CKWE_ShadingPropertyBar::PostShow() {
  // Set at once, before the message arrives: if ShowPropertyBar(0) runs in between it clears the
  // flag, and OnPostedShow then does nothing.
  m_bShown = 1;
  ::PostMessageW(m_hWnd, kShowBarMessage, 0, 0);
}

// A tool left before the message came has hidden the bar since.
LRESULT CKWE_ShadingPropertyBar::OnPostedShow(WPARAM, LPARAM) {
  if (m_bShown && m_pTool) m_pTool->ShowPropertyBar(1);
  return 0;
}

// Puts the style dialog into the bar and stretches it over the whole client area. On false the
// dialog object stays with the bar, whose destructor deletes it.
bool CKWE_ShadingPropertyBar::AttachStyleDialog(CKWE_ShadingTool* tool, CKWE_ToolMgr* mgr) {
  m_bShown = 0;
  m_pStyleDlg = new CKWE_GradientStyleDlg;
  // Controller and applier are set before Create, so the dialog already has them while its window
  // is being made.
  m_pStyleDlg->SetController(mgr);
  m_pStyleDlg->SetApplier(tool);
  if (!m_pStyleDlg->Create(IDD_KWE_GRADIENT_STYLE, this)) return false;
  ::SetParent(m_pStyleDlg->m_hWnd, m_hWnd);
  RECT client{};
  ::GetClientRect(m_hWnd, &client);
  ::MoveWindow(m_pStyleDlg->m_hWnd, 0, 0, client.right, client.bottom, TRUE);
  ::ShowWindow(m_pStyleDlg->m_hWnd, SW_SHOW);
  // Set last, so the bar has a tool to call only once the dialog is in place; OnPostedShow checks
  // for it.
  m_pTool = tool;
  return true;
}

// The tool.
BEGIN_MESSAGE_MAP(CKWE_ShadingTool, CCmdTarget)
ON_COMMAND_RANGE(KWE_CMD_DRAW_LINE, KWE_CMD_SAVE_AND_EXIT, OnEditorCommand)
ON_COMMAND_RANGE(KWE_CMD_DRAW_POLYLINE, KWE_CMD_DRAW_POLYLINE, OnEditorCommand)
ON_COMMAND_RANGE(KWE_CMD_LINEAR_SHADING, KWE_CMD_RADIAL_SHADING, OnEditorCommand)
ON_UPDATE_COMMAND_UI_RANGE(KWE_CMD_DRAW_LINE, KWE_CMD_SAVE_AND_EXIT, OnUpdateEditorCommand)
ON_UPDATE_COMMAND_UI(KWE_CMD_DRAW_POLYLINE, OnUpdateEditorCommand)
ON_UPDATE_COMMAND_UI_RANGE(KWE_CMD_LINEAR_SHADING, KWE_CMD_RADIAL_SHADING, OnUpdateEditorCommand)
ON_COMMAND(IDC_KWE_PATH_TOOLBAR_TOGGLE, OnTogglePathToolBar)
ON_UPDATE_COMMAND_UI(IDC_KWE_PATH_TOOLBAR_TOGGLE, OnUpdateTogglePathToolBar)
ON_COMMAND(IDC_KWE_SHADING_TOOLBAR_TOGGLE, OnToggleShadingToolBar)
ON_UPDATE_COMMAND_UI(IDC_KWE_SHADING_TOOLBAR_TOGGLE, OnUpdateToggleShadingToolBar)
ON_COMMAND(IDC_KWE_SHADING_BAR_TOGGLE, OnTogglePropertyBar)
ON_UPDATE_COMMAND_UI(IDC_KWE_SHADING_BAR_TOGGLE, OnUpdateTogglePropertyBar)
END_MESSAGE_MAP()

CKWE_ShadingTool::~CKWE_ShadingTool() {
  // The hooks are kept outside the tool, so they are cleared before the tool goes; otherwise a
  // later use of the layer would still run them.
  KWE_SetLayerRowsFiller(KWE_LAYER_SHADING, nullptr);
  KWE_SetLayerRowApplier(KWE_LAYER_SHADING, nullptr);
  if (m_pPropertyBar && m_pPropertyBar->m_hWnd) m_pPropertyBar->DestroyWindow();
  delete m_pPropertyBar;
}

// The "Shading" layer with its rows, then both toolbars.
int CKWE_ShadingTool::Init(CKWE_ToolMgr* mgr) {
  m_pMgr = mgr;
  // Without a property window the layer is skipped, while the hooks and toolbars are still set up.
  auto* window = dynamic_cast<CKWE_PropertyWnd*>(mgr ? mgr->m_pPropertyWnd : nullptr);
  if (window) {
    CKWE_PropertyLayerTab& tab = window->m_layerTab;
    // The layer is looked up first so that a repeated Init does not add a second one; for the same
    // reason the old rows are removed before the new ones are added.
    if (!tab.FindLayer(L"Shading"))
      tab.AddLayer(IDS_KWE_LAYER_SHADING, KWE_LAYER_GRID, kNameColumn, kValueColumn, nullptr,
                   nullptr, TRUE, FALSE, TRUE);
    if (auto* grid = dynamic_cast<CKWE_PropertyGrid*>(tab.FindLayer(L"Shading"))) {
      grid->RemoveAllItems(FALSE);
      KWE_AddShadingRows(&grid->Rows());
    }
  }
  KWE_SetLayerRowsFiller(KWE_LAYER_SHADING, KWE_FillShadingLayerRows);
  KWE_SetLayerRowApplier(KWE_LAYER_SHADING, KWE_ApplyShadingLayerRow);
  return CreateToolBars() ? 1 : 0;
}

bool CKWE_ShadingTool::CreateToolBars() {
  // The two bars share one image array: the path bar uses entries 0 and 1, the shading bar 2 and
  // 3, each with the disabled pictures first. If the shading bar fails, the path bar is not
  // attempted.
  return KWE_CreateToolBarWithImages(m_pMgr, &m_shadingBar, IDR_KWE_SHADING_TOOLBAR,
                                     IDB_KWE_SHADING_TOOLBAR, IDB_KWE_SHADING_TOOLBAR_DISABLED,
                                     &m_images[2], L"Shading Tool") &&
         KWE_CreateToolBarWithImages(m_pMgr, &m_pathBar, IDR_KWE_PATH_TOOLBAR, IDB_KWE_PATH_TOOLBAR,
                                     IDB_KWE_PATH_TOOLBAR_DISABLED, &m_images[0], L"Path Tool");
}

int CKWE_ShadingTool::ShowToolBar(int show) {
  // Both bars need their windows, or neither is touched and the result is 0.
  if (!m_pMgr || !m_shadingBar.m_hWnd || !m_pathBar.m_hWnd) return 0;
  m_pMgr->ShowBar(&m_shadingBar, show);
  m_pMgr->ShowBar(&m_pathBar, show);
  return 1;
}

void CKWE_ShadingTool::ShowPropertyBar(int show) {
  if (!m_pMgr || !m_pPropertyBar) return;
  m_pMgr->ShowBar(m_pPropertyBar, show);
  // Keeps the wish in step with the window; a posted show that is still waiting reads this flag.
  m_pPropertyBar->m_bShown = show;
  // The floating frame takes its size from the bar as it is shown.
  CFrameWnd* frame = m_pPropertyBar->GetParentFrame();
  HWND main = m_pMgr->GetMainWindowHandle();
  // Only a bar shown in its own floating frame is laid out and moved. If the frame were the main
  // window, the code below would move the whole application.
  if (!show || !frame || frame->m_hWnd == main) return;
  // The layout comes first because it may change the frame's size, and KeepInsideWorkArea measures
  // that size.
  frame->RecalcLayout();
  KeepInsideWorkArea(frame->m_hWnd, main);
}

BOOL CKWE_ShadingTool::IsPropertyBarVisible() const {
  return m_pPropertyBar && IsVisible(*m_pPropertyBar);
}

void CKWE_ShadingTool::ShowPathToolBar(int show) {
  if (m_pMgr) m_pMgr->ShowBar(&m_pathBar, show);
}

BOOL CKWE_ShadingTool::IsPathToolBarVisible() const { return IsVisible(m_pathBar); }

void CKWE_ShadingTool::ShowShadingToolBar(int show) {
  if (m_pMgr) m_pMgr->ShowBar(&m_shadingBar, show);
}

BOOL CKWE_ShadingTool::IsShadingToolBarVisible() const { return IsVisible(m_shadingBar); }

// Null until the first activation has created the floating bar; the gradient calls below then
// report no function or failure.
CKWE_GradientStyleDlg* CKWE_ShadingTool::GetStyleDialog() const {
  return m_pPropertyBar ? m_pPropertyBar->m_pStyleDlg : nullptr;
}

CPDF_Dictionary* CKWE_ShadingTool::GetGradientFunction() const {
  CKWE_GradientStyleDlg* dialog = GetStyleDialog();
  return dialog ? dialog->GetFunction() : nullptr;
}

bool CKWE_ShadingTool::WriteGradientFunction(CPDF_Dictionary* function) {
  CKWE_GradientStyleDlg* dialog = GetStyleDialog();
  return dialog && dialog->BuildStitchingFunction(function);
}

// Looks at the active canvas's sub-editor each time instead of remembering one, so no pointer is
// left behind when an editor closes.
IKWE_ShadingEditor* CKWE_ShadingTool::ActiveEditor() const {
  CKWE_SubEditor* sub = KWE_GetActiveSubEditor();
  return sub && sub->m_nKind == KWE_TOOL_SHADING ? KWE_AsShadingEditor(sub) : nullptr;
}

void CKWE_ShadingTool::ApplyGradientStyle() {
  if (IKWE_ShadingEditor* editor = ActiveEditor()) editor->ApplyGradientStyle();
}

void CKWE_ShadingTool::LeaveTool() {
  CKWE_PageCanvas* canvas = m_pMgr ? m_pMgr->GetActiveView() : nullptr;
  // Switching to the page editor's own mode is what ends the tool, and with it the shading editor.
  if (IKWE_Editor* editor = CKWE_ToolMgr::EditorOf(canvas))
    m_pMgr->SetToolMode(editor->m_nKind, canvas, nullptr);
}

void CKWE_ShadingTool::ShowAndDockBars() {
  // The places of the zoom and edit bars are kept before both are moved next to the main toolbar.
  m_pMgr->KeepBarPlaces({&m_pMgr->m_barZoom, &m_pMgr->m_barEdit});
  if (m_pMgr->m_barZoom.m_hWnd) m_pMgr->ShowBar(&m_pMgr->m_barZoom, TRUE);
  ShowToolBar(1);
  CControlBar* main = m_pMgr->GetMainToolBar();
  // Without a main toolbar the bars are still shown, just not docked.
  if (!main) return;
  for (CControlBar* bar :
       {static_cast<CControlBar*>(&m_pathBar), static_cast<CControlBar*>(&m_shadingBar),
        static_cast<CControlBar*>(&m_pMgr->m_barZoom),
        static_cast<CControlBar*>(&m_pMgr->m_barEdit)}) {
    if (bar->m_hWnd) m_pMgr->DockBarBeside(bar, main);
  }
}

void CKWE_ShadingTool::CreatePropertyBar() {
  HWND main = m_pMgr ? m_pMgr->GetMainWindowHandle() : nullptr;
  // The bar is made once, at the first activation, and kept for later ones.
  if (m_pPropertyBar || !main) return;
  RECT client{};
  ::GetClientRect(main, &client);
  m_pPropertyBar = new CKWE_ShadingPropertyBar;
  // The position counts from the main window's client area: with a width of 1280 the bar starts at
  // x 920 and y 80.
  if (!m_pMgr->CreateFloatingBar(m_pPropertyBar, IDD_KWE_SHADING_BAR, kBarStyle,
                                 IDW_KWE_SHADING_BAR, kBarDocking, kBarFloating,
                                 client.right - kBarFromRight, client.top + kBarFromTop) ||
      !m_pPropertyBar->AttachStyleDialog(this, m_pMgr)) {
    if (m_pPropertyBar->m_hWnd) m_pPropertyBar->DestroyWindow();
    delete m_pPropertyBar;
    // Reset so that the next activation tries again; until then the tool works without the bar, as
    // its users check for null.
    m_pPropertyBar = nullptr;
    return;
  }
  // The floating frame takes its caption from its bar whenever it lays out.
  m_pPropertyBar->SetWindowText(L"Select Shading Style");
  if (CFrameWnd* frame = m_pPropertyBar->GetParentFrame()) {
    frame->SetWindowText(L"Select Shading Style");
  }
}

// Serves both directions: any flag but KWE_ACTIVATE_LEAVE starts the tool, that one ends it. A
// result of 0 means that the change did not take place.
int CKWE_ShadingTool::Activate(CKWE_PageCanvas* canvas, CKWE_SelectionItem* item, int flag) {
  CKWE_PageEditor* page = PageEditorOf(canvas);
  if (!page || !m_pMgr) return 0;
  if (flag != KWE_ACTIVATE_LEAVE) {
    ShowAndDockBars();
    CreatePropertyBar();
    // Shown after the tool's start has been drawn: the window system, still
    // catching up with the windows the start made and moved, would put the
    // main window over a bar shown now.
    if (m_pPropertyBar) m_pPropertyBar->PostShow();
    CKWE_SubEditor* sub = page->m_pSubEditor;
    // A shading editor that is already open is kept, so activating the tool again does not disturb
    // an edit in progress.
    if (!sub || sub->m_nKind != KWE_TOOL_SHADING) {
      if (!KWE_OpenShadingEditor(this, page, item, this)) return 0;
      if (m_pMgr->m_pPropertyWnd && IsVisible(*m_pMgr->m_pPropertyWnd))
        m_pMgr->ShowPropertyWnd(FALSE);
      canvas->HideGuides();
    }
    page->Selection().Invalidate(true, 5);
    return 1;
  }
  CKWE_SubEditor* sub = page->m_pSubEditor;
  // If the user cancels the save question, the result is 0 before anything is closed or hidden,
  // and editing goes on.
  if (!sub || sub->m_nKind != KWE_TOOL_SHADING || !sub->QueryEndEdit()) return 0;
  // EndEdit records the result and has the page editor delete the sub-editor, so sub must not be
  // used after this.
  if (IKWE_ShadingEditor* editor = KWE_AsShadingEditor(sub))
    editor->EndEdit();
  else
    page->EndSubEditor();
  page->ScrollToSelection();
  page->UpdateView(true, true);
  page->Selection().RecalcBounds();
  page->UpdateView(true, true);
  // The bars are hidden only once the editor is gone; the property layers then show the page's
  // selection again, and the guides hidden at the start return.
  ShowToolBar(0);
  ShowPropertyBar(0);
  page->Selection().UpdatePropertyLayers(page->GetPropertyLayers());
  canvas->RestoreGuides();
  return 1;
}

void CKWE_ShadingTool::OnEditorCommand(UINT id) {
  IKWE_ShadingEditor* editor = ActiveEditor();
  // A nonzero answer asks to leave the tool. LeaveTool may delete the editor, so it is the last
  // thing done with it.
  if (editor && editor->OnCommand(id)) LeaveTool();
}

void CKWE_ShadingTool::OnUpdateEditorCommand(CCmdUI* cmd) {
  IKWE_ShadingEditor* editor = ActiveEditor();
  bool enabled = false, pressed = false;
  // Without an open shading editor the button is disabled. A command that the editor does not know
  // keeps the state it has, because GetCommandState then gives no usable values.
  if (!editor) {
    cmd->Enable(FALSE);
    return;
  }
  if (!editor->GetCommandState(cmd->m_nID, &enabled, &pressed)) return;
  cmd->Enable(enabled);
  cmd->SetCheck(pressed);
}

void CKWE_ShadingTool::OnTogglePathToolBar() { ShowPathToolBar(!IsPathToolBarVisible()); }

void CKWE_ShadingTool::OnUpdateTogglePathToolBar(CCmdUI* cmd) {
  cmd->Enable(TRUE);
  cmd->SetCheck(IsPathToolBarVisible());
}

void CKWE_ShadingTool::OnToggleShadingToolBar() { ShowShadingToolBar(!IsShadingToolBarVisible()); }

void CKWE_ShadingTool::OnUpdateToggleShadingToolBar(CCmdUI* cmd) {
  cmd->Enable(TRUE);
  cmd->SetCheck(IsShadingToolBarVisible());
}

// Asks the window itself and not m_bShown, so the toggle is also right after the bar was closed in
// some other way.
void CKWE_ShadingTool::OnTogglePropertyBar() { ShowPropertyBar(!IsPropertyBarVisible()); }

void CKWE_ShadingTool::OnUpdateTogglePropertyBar(CCmdUI* cmd) {
  cmd->Enable(TRUE);
  cmd->SetCheck(IsPropertyBarVisible());
}
