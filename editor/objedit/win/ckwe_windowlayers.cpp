/*
 * Gives the object editor access to the property window's tabs by UTF-8 layer name.
 * CKWE_WindowLayers looks the window and the grid up again on each call, starting from the
 * controller, so a missing window or layer turns the call into a no-op or an empty result.
 * KWE_CreateObjectLayers builds the grids and gives them a shared refresher; a refresh through the
 * controller can then reach KWE_RefreshObjectLayers, which lets the active editor's selection
 * refill the rows. The colour panel is a single object shared by all editors and has to be
 * detached from a selection before that selection goes.
 */
#include "editor/objedit/kwe_textrows.h"
#include "editor/objedit/win/ckwe_windowlayers.h"

#include "editor/objedit/panes/ckwe_colorpanel.h"
#include "editor/objedit/win/ckwe_objecteditor.h"
#include "editor/objedit/win/ckwe_pageeditor.h"
#include "editor/shell/app/win/ckwe_toolmgr.h"
#include "editor/shell/bars/bars_resource.h"
#include "editor/shell/bars/win/ckwe_propertywnd.h"
#include "editor/shell/bars/win/ckwe_statusbar.h"
#include "editor/shell/canvas/win/ckwe_pagecanvas.h"
#include "editor/shell/docking/win/cqz_dockcontainer.h"
#include "editor/shell/frame/ikwe_tool.h"
#include "editor/shell/widgets/win/ckwe_inplaceedit.h"
#include "editor/shell/widgets/win/ckwe_propertygrid.h"

namespace {

// Column widths of the object layers, in pixels.
constexpr int kNameColumn = 100;
constexpr int kValueColumn = 200;

// Owned here: KWE_GetColorPanel makes it, KWE_DestroyColorPanel frees it and sets it back to null.
CKWE_ColorPanel* g_pColorPanel = nullptr;

// What an object layer asks for after an accepted edit: the controller's
// property refresh, which refills the layers from the selection.
class ControllerRefresher : public IKWE_PropertyRefresher {
 public:
  void RefreshProperties() override {
    if (m_pMgr) m_pMgr->RefreshProperties();
  }
  // Null until KWE_CreateObjectLayers sets it; a refresh before that does nothing.
  CKWE_ToolMgr* m_pMgr = nullptr;
};

// Grids keep its address, so it has to outlive them, hence the static lifetime.
ControllerRefresher g_refresher;

CString Wide(const char* name) { return KWE_FromUtf8(name); }

}  // namespace

// Null without a controller, and also when the controller's window is of another class.
CKWE_PropertyWnd* CKWE_WindowLayers::Window() const {
  return m_pMgr ? dynamic_cast<CKWE_PropertyWnd*>(m_pMgr->m_pPropertyWnd) : nullptr;
}

// The C++ objects can exist before or after their windows, so both handles are tested as well as
// the pointer.
bool CKWE_WindowLayers::HasWindow() {
  CKWE_PropertyWnd* window = Window();
  return window && window->m_hWnd && window->m_layerTab.m_hWnd;
}

// The cast gives null for a tab whose layer is not a grid, so callers need only one null check.
CKWE_PropertyGrid* CKWE_WindowLayers::FindGrid(const char* name) {
  CKWE_PropertyWnd* window = Window();
  if (!window || !name) return nullptr;
  return dynamic_cast<CKWE_PropertyGrid*>(window->m_layerTab.FindLayer(Wide(name)));
}

CKWE_PropertyRows* CKWE_WindowLayers::FindLayer(const char* name) {
  CKWE_PropertyGrid* grid = FindGrid(name);
  return grid ? &grid->Rows() : nullptr;
}

// For a null grid *name is left as it was.
CKWE_PropertyRows* CKWE_WindowLayers::RowsOfGrid(CKWE_PropertyGrid* grid, CQZ_String8* name) {
  if (!grid) return nullptr;
  *name = KWE_ToUtf8(grid->m_strLayerName);
  return &grid->Rows();
}

void CKWE_WindowLayers::SelectLayer(const char* name) {
  if (CKWE_PropertyWnd* window = Window()) window->m_layerTab.SelectLayer(Wide(name));
}

void CKWE_WindowLayers::HideLayer(const char* name) {
  if (CKWE_PropertyWnd* window = Window()) window->m_layerTab.HideLayer(Wide(name));
}

// No window, no current tab (a negative index) and a failed text lookup all give an empty name.
CQZ_String8 CKWE_WindowLayers::GetSelectedLayer() {
  CKWE_PropertyWnd* window = Window();
  if (!window || !window->m_layerTab.m_hWnd) return CQZ_String8();
  WCHAR text[64] = {};
  const int current = window->m_layerTab.GetCurSel();
  if (current < 0 || !window->m_layerTab.GetTabText(current, text, 64)) return CQZ_String8();
  return KWE_ToUtf8(text);
}

void CKWE_WindowLayers::BindLayer(const char* name, KWE_PropertyCallback callback,
                                  void* userData) {
  if (CKWE_PropertyGrid* grid = FindGrid(name)) {
    // Replaces the earlier binding. The user data is a bare pointer, so whoever binds it must keep
    // it valid or bind again before it goes.
    grid->m_pCallback = callback;
    grid->m_pUserData = userData;
  }
}

void CKWE_WindowLayers::RepaintLayer(const char* name) {
  CKWE_PropertyGrid* grid = FindGrid(name);
  if (grid && grid->m_hWnd) grid->Invalidate(TRUE);
}

IKWE_ColorPanelHost* CKWE_WindowLayers::GetColorPanel() { return KWE_GetColorPanel(); }

int CKWE_WindowLayers::GetOriginalCS() { return m_pMgr ? m_pMgr->m_nOriginalCS : 0; }

int CKWE_WindowLayers::GetDefColorCS() { return m_pMgr ? m_pMgr->m_nDefColorCS : 2; }

void CKWE_WindowLayers::GivePaneSelection(CKWE_PaneDlg* pane, CKWE_Selection* selection) {
  if (pane) pane->SetOwner(selection);
}

void CKWE_WindowLayers::FocusEditor() {
  if (m_pFocus && m_pFocus->m_hWnd) ::SetFocus(m_pFocus->m_hWnd);
}

void KWE_CreateObjectLayers(CKWE_PropertyWnd* window) {
  if (!window) return;
  // Set before the loop, so the refresher follows this window's controller even when every layer
  // exists already and is skipped.
  g_refresher.m_pMgr = window->GetController();
  CKWE_PropertyLayerTab& tab = window->m_layerTab;
  const struct {
    UINT nameId;
    const WCHAR* name;
    bool colors;
  } kLayers[] = {{IDS_KWE_LAYER_GENERAL, L"General", true}, {IDS_KWE_LAYER_TEXT, L"Text", true},
                 {IDS_KWE_LAYER_PATH, L"Path", true},       {IDS_KWE_LAYER_IMAGE, L"Image", false},
                 {IDS_KWE_LAYER_SHADING, L"Shading", false}};
  for (const auto& layer : kLayers) {
    // Keeps a second call from adding the same rows again to a layer that exists.
    if (tab.FindLayer(layer.name)) continue;
    tab.AddLayer(layer.nameId, KWE_LAYER_GRID, kNameColumn, kValueColumn, nullptr, nullptr, TRUE,
                 FALSE, TRUE);
    auto* grid = dynamic_cast<CKWE_PropertyGrid*>(tab.FindLayer(layer.name));
    if (!grid) continue;
    // A refresher that the grid already has stays in place.
    if (!grid->m_pRefresher) grid->m_pRefresher = &g_refresher;
    CKWE_PropertyRows& rows = grid->Rows();
    if (layer.nameId == IDS_KWE_LAYER_PATH)
      rows.AddListItem(KWE_PROPERTY_CHOICE, kKWE_RowTransformPath, "No]%%[Yes", 0, 1, nullptr, 0,
                       nullptr);
    if (layer.nameId == IDS_KWE_LAYER_TEXT) KWE_AddTextRows(&rows);
    KWE_AddTransformRows(&rows, layer.colors);
    if (layer.nameId == IDS_KWE_LAYER_GENERAL) {
      for (const char* row : {kKWE_RowObjectsSelected, kKWE_RowObjectsType})
        rows.AddEditItem(KWE_PROPERTY_TEXT, row, "0", -1, nullptr, 0, nullptr, nullptr);
    }
  }
}

CKWE_ColorPanel* KWE_GetColorPanel() {
  if (!g_pColorPanel) g_pColorPanel = new CKWE_ColorPanel(nullptr);
  return g_pColorPanel;
}

void KWE_DestroyColorPanel() {
  // The handle can outlive the window it named, so IsWindow is asked too. The window has to go
  // before its object is deleted.
  if (g_pColorPanel && g_pColorPanel->m_hWnd && ::IsWindow(g_pColorPanel->m_hWnd))
    g_pColorPanel->DestroyWindow();
  delete g_pColorPanel;
  g_pColorPanel = nullptr;
}

// Both states are read before anything is switched, and a panel is touched only if its state has
// to change: one that is hidden and not wanted stays hidden when show is true.
void KWE_ShowSidePanels(CKWE_ToolMgr* mgr, bool show) {
  const bool propertyShown = mgr->IsPropertyWndShown() != FALSE;
  const bool bookmarkShown = mgr->IsBookmarkPanelShown() != FALSE;
  if (!show) {
    if (propertyShown) mgr->ShowPropertyWnd(FALSE);
    if (bookmarkShown) mgr->ShowBookmarkPanel(FALSE);
    return;
  }
  if (!propertyShown && mgr->IsPropertyWndWanted()) mgr->ShowPropertyWnd(TRUE);
  if (!bookmarkShown && mgr->IsBookmarkPanelWanted()) mgr->ShowBookmarkPanel(TRUE);
}

void KWE_LeaveObjectEditing(CKWE_ToolMgr* mgr) {
  if (!mgr) return;
  if (auto* window = dynamic_cast<CKWE_PropertyWnd*>(mgr->m_pPropertyWnd)) {
    for (const WCHAR* layer : {L"Text", L"Path", L"Image", L"Shading", L"General", L"Page"})
      window->m_layerTab.HideLayer(layer);
  }
  // Null means any selection: here the panel lets go whoever owns it.
  KWE_DetachColorPanel(nullptr);
  if (CKWE_StatusBar* bar = KWE_GetStatusBar()) bar->ResetPageControls();
  KWE_ShowSidePanels(mgr, false);
}

// With a selection given, the panel is released only if it applies to that one, so a closing
// editor leaves the panel of another editor alone. The panel is never created just to be detached.
void KWE_DetachColorPanel(const CKWE_Selection* selection) {
  if (!g_pColorPanel) return;
  if (!selection || g_pColorPanel->GetOwner() == selection) g_pColorPanel->SetSelection(nullptr);
}

void KWE_RefreshObjectLayers(CKWE_ToolMgr* mgr) {
  CKWE_PageCanvas* canvas = mgr ? mgr->GetActiveView() : nullptr;
  auto* editor = canvas ? dynamic_cast<CKWE_ObjectEditor*>(canvas->GetEditor()) : nullptr;
  if (editor) editor->Selection().UpdatePropertyLayers(editor->GetPropertyLayers());
}

// The layers live in a member that each call overwrites: the pointer is borrowed, ends with the
// editor and must not be deleted.
IKWE_PropertyLayers* CKWE_ObjectEditor::GetPropertyLayers() {
  if (!m_pMgr) return nullptr;
  m_layers = CKWE_WindowLayers(m_pMgr, m_pCanvas);
  return &m_layers;
}

int CKWE_ObjectEditor::EditClipPaths(CKWE_SelectionItem* item, int clipIndex) {
  CKWE_PageCanvas* view = m_pMgr ? m_pMgr->GetActiveView() : nullptr;
  if (!view || !item) return 0;
  auto* editor = dynamic_cast<CKWE_ObjectEditor*>(CKWE_ToolMgr::EditorOf(view));
  // Has to be read before SetToolMode; afterwards a clip-path editor that was open all along looks
  // the same as a new one, and its clip paths would be loaded again.
  const bool open = editor && editor->m_pSubEditor && editor->m_pSubEditor->m_nKind == KWE_TOOL_CLIP;
  // m_pMgr needs no check here, as a view was found only through it.
  if (!m_pMgr->SetToolMode(KWE_TOOL_CLIP, view, item)) return 0;
  // A clip-path editor just opened takes the chosen clip paths.
  if (editor && !open && editor->m_pSubEditor && editor->m_pSubEditor->m_nKind == KWE_TOOL_CLIP)
    editor->m_pSubEditor->LoadClipPaths(clipIndex);
  return 1;
}
