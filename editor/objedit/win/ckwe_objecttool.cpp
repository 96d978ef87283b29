#include "editor/objedit/win/ckwe_objecttool.h"

#include <new>

#include "base/cqz_memorymanager.h"
#include "editor/objedit/win/ckwe_pageeditor.h"
#include "editor/objedit/win/ckwe_windowlayers.h"
#include "editor/shell/app/win/ckwe_toolmgr.h"
#include "editor/shell/bars/bars_resource.h"
#include "editor/shell/bars/win/ckwe_propertywnd.h"
#include "editor/shell/bars/win/ckwe_statusbar.h"
#include "editor/shell/canvas/win/ckwe_pagecanvas.h"
#include "editor/shell/document/ckwe_pdfdocument.h"
#include "editor/shell/widgets/win/ckwe_propertygrid.h"

namespace {

// The canvas timer of the marching ants.
constexpr UINT kAntsInterval = 500;
// Column widths of the tool's layers, in pixels.
constexpr int kNameColumn = 100;
constexpr int kValueColumn = 200;

// The "Page" layer: the page's boxes and its rotation, filled by the page
// editor; editing them belongs to the page layout.
void CreatePageLayer(CKWE_PropertyLayerTab& tab) {
  tab.AddLayer(IDS_KWE_LAYER_PAGE, KWE_LAYER_GRID, kNameColumn, kValueColumn, nullptr, nullptr,
               TRUE, FALSE, TRUE);
  auto* grid = dynamic_cast<CKWE_PropertyGrid*>(tab.FindLayer(L"Page"));
  if (!grid) return;
  for (const char* row : {"Left (Page Size)", "Bottom (Page Size)", "Width (Page Size)",
                          "Height (Page Size)", "Left (Content Size)", "Bottom (Content Size)",
                          "Width (Content Size)", "Height (Content Size)"})
    grid->AddEditItem(1, row, "10", -1, nullptr, 0, nullptr, nullptr, FALSE);
  grid->AddListItem(2, "Page Rotate", "0]%%[90]%%[180]%%[270", 0, 0, nullptr, 0, nullptr, FALSE);
}

}  // namespace

IKWE_Tool* KWE_CreateObjectTool() {
  void* memory = QZ_Alloc(sizeof(CKWE_ObjectTool));
  return memory ? new (memory) CKWE_ObjectTool : nullptr;
}

int CKWE_ObjectTool::Init(CKWE_ToolMgr* mgr) {
  m_bInitialised = true;
  m_pMgr = mgr;
  if (auto* window = dynamic_cast<CKWE_PropertyWnd*>(mgr ? mgr->m_pPropertyWnd : nullptr)) {
    CreatePageLayer(window->m_layerTab);
    KWE_CreateObjectLayers(window);
  }
  return 0;
}

int CKWE_ObjectTool::ShowToolBars(int show) {
  if (!m_pMgr) return 0;
  m_pMgr->ShowBars(m_pMgr->GetPageBars(), show);
  return 1;
}

int CKWE_ObjectTool::Deactivate() {
  KWE_LeaveObjectEditing(m_pMgr);
  ShowToolBars(0);
  return 1;
}

int CKWE_ObjectTool::ActivateOnPage(CKWE_PageCanvas* canvas, CKWE_Page*, int flag, int value) {
  if (flag == KWE_ACTIVATE_LEAVE) return Deactivate();
  if (CKWE_StatusBar* bar = KWE_GetStatusBar()) {
    if (!bar->IsNavigationEnabled()) bar->EnableZoomCombo(flag != 0);
    if (!bar->IsPageComboEnabled()) bar->EnableNavigation(flag != 0);
  }
  ShowToolBars(flag);
  if (!canvas || !m_pMgr) return 0;
  if (flag) m_pMgr->GiveBackBarPlaces();
  KWE_ShowSidePanels(m_pMgr, true);
  if (auto* editor = dynamic_cast<CKWE_PageEditor*>(canvas->GetEditor())) {
    if (editor->GetDocument()) m_pMgr->SetActiveDocument(editor->GetDocument());
    editor->UpdateStatusBar();
    editor->FillPageLayer();
    editor->RefreshPropertyLayers();
    editor->UpdateView(true, true);
    return 1;
  }
  if (canvas->GetEditor()) return 0;  // another editor's canvas
  // The tool may come from another canvas without being left: the colour
  // panel lets go of that canvas's selection.
  KWE_DetachColorPanel(nullptr);
  CKWE_PDFDocument* document = m_pMgr->GetActiveDocument();
  auto* editor = new CKWE_PageEditor;
  if (document) document->AddEditor(editor);
  canvas->SetEditor(editor);
  canvas->m_nToolValue = value;
  // Attaching loads the page, which fills the page layer.
  editor->Attach(this, m_pMgr, canvas, document);
  ::SetTimer(canvas->m_hWnd, KWE_CANVAS_TIMER_SELECTION, kAntsInterval, nullptr);
  editor->RefreshPropertyLayers();
  return 1;
}

void CKWE_ObjectTool::Exit() {
  m_bInitialised = false;
  KWE_DestroyColorPanel();
}
