/*
 * Puts a layout editor over the canvas's page editor and undoes this again on leaving.
 * ActivateOnPage shows the Layout and Zoom bars, hands the new editor to the page editor and
 * points the "Page" layer's callback at it, after saving the layer's own callback, its row limits
 * and the property window's visibility. Leave first asks the layout editor whether it may end,
 * then applies the layout, has the editor deleted and puts the saved state back. The saved members
 * hold one activation at a time, so activation is refused while a sub-editor is open.
 */
#include "editor/objedit/win/ckwe_layouttool.h"

#include <new>

#include "base/cqz_memorymanager.h"
#include "classlib/afx_globals.h"
#include "editor/objedit/layout_resource.h"
#include "editor/objedit/win/ckwe_layouteditor.h"
#include "editor/objedit/win/ckwe_pageeditor.h"
#include "editor/shell/app/win/ckwe_toolmgr.h"
#include "editor/shell/bars/win/ckwe_propertywnd.h"
#include "editor/shell/bars/win/ckwe_statusbar.h"
#include "editor/shell/canvas/win/ckwe_pagecanvas.h"
#include "editor/shell/widgets/win/ckwe_propertygrid.h"

namespace {

// Toolbar pictures: 24 x 23 with pure green as the transparent colour.
constexpr int kButtonWidth = 24, kButtonHeight = 23;
constexpr COLORREF kToolbarMask = RGB(0, 255, 0);

// The rows that become editable with the tool. "Page Rotate" is among them, while Left and Bottom
// of the page box are not.
const char* const kSizeRows[] = {"Width (Page Size)",     "Height (Page Size)",
                                 "Left (Content Size)",   "Bottom (Content Size)",
                                 "Width (Content Size)",  "Height (Content Size)",
                                 "Page Rotate"};

// The eight box rows, Left and Bottom of each box first.
const char* const kBoxRows[8] = {"Left (Page Size)",    "Bottom (Page Size)",
                                 "Width (Page Size)",   "Height (Page Size)",
                                 "Left (Content Size)", "Bottom (Content Size)",
                                 "Width (Content Size)", "Height (Content Size)"};

// Both boxes list their rows in the same order, so the remainder by 4 tells the kind: 0, 1, 4 and
// 5 are places, while 2, 3, 6 and 7 are sizes.
bool IsPlaceRow(int index) { return index % 4 < 2; }

bool FillImageList(CImageList* list, UINT bitmapId) {
  if (!list->Create(kButtonWidth, kButtonHeight, ILC_COLORDDB | ILC_MASK, 8, 1)) return false;
  HBITMAP bitmap = static_cast<HBITMAP>(
      ::LoadImageW(AfxResourceHandle(), MAKEINTRESOURCEW(bitmapId), IMAGE_BITMAP, 0, 0, 0));
  if (!bitmap) return false;
  // The image list makes its own copy of the picture, so the loaded bitmap can be deleted straight
  // afterwards.
  ImageList_AddMasked(list->GetSafeHandle(), bitmap, kToolbarMask);
  ::DeleteObject(bitmap);
  return true;
}

}  // namespace

// QZ_Alloc gives raw memory, so placement new has to run the constructor. The result is null when
// the allocation fails.
IKWE_Tool* KWE_CreateLayoutTool() {
  void* memory = QZ_Alloc(sizeof(CKWE_LayoutTool));
  return memory ? new (memory) CKWE_LayoutTool : nullptr;
}

int CKWE_LayoutTool::Init(CKWE_ToolMgr* mgr) {
  m_pMgr = mgr;
  if (!mgr) return 0;
  // Failing to make the bar does not fail Init. ShowToolBar and IsToolBarVisible test m_hWnd for
  // that reason.
  if (mgr->CreateDockedToolBar(&m_bar, IDR_KWE_LAYOUT_TOOLBAR, TBSTYLE_FLAT,
                               WS_CHILD | CBRS_TOP | CBRS_GRIPPER | CBRS_TOOLTIPS | CBRS_FLYBY)) {
    CToolBarCtrl& ctrl = m_bar.GetToolBarCtrl();
    // A toolbar control does not own its image lists, so they are members and stay valid as long
    // as the bar. A list that cannot be filled is simply not set.
    if (FillImageList(&m_images[0], IDB_KWE_LAYOUT_DISABLED))
      ctrl.SendMessage(TB_SETDISABLEDIMAGELIST, 0, reinterpret_cast<LPARAM>(m_images[0].GetSafeHandle()));
    if (FillImageList(&m_images[1], IDB_KWE_LAYOUT)) {
      ctrl.SendMessage(TB_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(m_images[1].GetSafeHandle()));
      ctrl.SendMessage(TB_SETHOTIMAGELIST, 0, reinterpret_cast<LPARAM>(m_images[1].GetSafeHandle()));
    }
    m_bar.SetWindowText(L"Layout");
  }
  return 1;
}

int CKWE_LayoutTool::ShowToolBar(int show) {
  if (m_pMgr && m_bar.m_hWnd) m_pMgr->ShowBar(&m_bar, show);
  return 1;
}

int CKWE_LayoutTool::IsToolBarVisible() { return m_bar.m_hWnd && m_bar.IsWindowVisible(); }

// A null canvas means the active view. The result is null when that view has no editor or one of
// another kind, so callers must test it.
CKWE_PageEditor* CKWE_LayoutTool::PageEditorOf(CKWE_PageCanvas* canvas) const {
  if (!canvas && m_pMgr) canvas = m_pMgr->GetActiveView();
  return canvas ? dynamic_cast<CKWE_PageEditor*>(canvas->GetEditor()) : nullptr;
}

CKWE_PropertyGrid* CKWE_LayoutTool::PageGrid() const {
  auto* window = dynamic_cast<CKWE_PropertyWnd*>(m_pMgr ? m_pMgr->m_pPropertyWnd : nullptr);
  return window ? dynamic_cast<CKWE_PropertyGrid*>(window->m_layerTab.FindLayer(L"Page")) : nullptr;
}

// The page box keeps its lower-left corner: its Left and Bottom stay disabled.
void CKWE_LayoutTool::EnablePageRows(CKWE_PropertyGrid* grid, int value) {
  // Leave passes the result of PageGrid unchecked, so a missing grid has to be accepted here.
  if (!grid) return;
  grid->EnableItem("Left (Page Size)", KWE_PROPERTY_DISABLED);
  grid->EnableItem("Bottom (Page Size)", KWE_PROPERTY_DISABLED);
  for (const char* row : kSizeRows) grid->EnableItem(row, value);
  grid->Invalidate(TRUE);
}

// Must run once per activation and before the rows are edited: a second run would save the tool's
// own limits over the layer's.
void CKWE_LayoutTool::SetBoxRowLimits(CKWE_PropertyGrid* grid) {
  for (int i = 0; i < 8; ++i) {
    m_savedLimits[i] = KWE_PropertyLimits();
    grid->GetItemLimits(kBoxRows[i], &m_savedLimits[i]);
    KWE_PropertyLimits limits;
    // Left and Bottom can be negative when a box starts below or left of the origin. Row 4, Left
    // of the content box, gives 4 % 4 = 0 and takes signed numbers; row 6, its width, gives 2 and
    // takes unsigned ones.
    limits.type = IsPlaceRow(i) ? KWE_LIMIT_DECIMAL : KWE_LIMIT_UNSIGNED_DECIMAL;
    grid->SetItemLimits(kBoxRows[i], limits);
  }
}

void CKWE_LayoutTool::RestoreBoxRowLimits(CKWE_PropertyGrid* grid) {
  if (!grid) return;
  for (int i = 0; i < 8; ++i) grid->SetItemLimits(kBoxRows[i], m_savedLimits[i]);
}

int CKWE_LayoutTool::ActivateOnPage(CKWE_PageCanvas* canvas, CKWE_Page* page, int flag, int) {
  if (!m_pMgr) return 0;
  if (flag == KWE_ACTIVATE_LEAVE) return Leave(canvas);
  CKWE_PageEditor* editor = PageEditorOf(canvas);
  // An open sub-editor, this tool's own included, blocks activation, so the saved callback and
  // limits are not overwritten.
  if (!editor || !editor->GetCanvas() || editor->m_pSubEditor) return 0;
  if (!page) page = editor->GetPage();
  if (!page) return 0;
  // The Zoom bar stands beside the Layout bar while the tool is active; its
  // place is given back when the page's bars show again.
  m_pMgr->KeepBarPlaces({&m_pMgr->m_barZoom});
  ShowToolBar(1);
  m_pMgr->ShowBar(&m_pMgr->m_barZoom, TRUE);
  m_pMgr->DockBarBeside(&m_bar, m_pMgr->GetMainToolBar());
  if (m_pMgr->m_barZoom.m_hWnd) m_pMgr->DockBarBeside(&m_pMgr->m_barZoom, &m_bar);
  auto* window = dynamic_cast<CKWE_PropertyWnd*>(m_pMgr->m_pPropertyWnd);
  CKWE_PropertyGrid* grid = PageGrid();
  if (!window || !grid) return 0;
  window->m_layerTab.SelectLayer(L"Page");
  CKWE_StatusBar* bar = KWE_GetStatusBar();
  if (bar) {
    bar->EnableZoomCombo(TRUE);
    bar->EnableShowComments(TRUE);
  }
  auto* layout = new CKWE_LayoutEditor(this, editor, editor->GetCanvas(), page);
  // From here the page editor holds the layout editor; Leave has it deleted through EndSubEditor.
  editor->SetSubEditor(layout);
  layout->Init(bar && bar->IsShowCommentsChecked());
  editor->GetCanvas()->Invalidate(TRUE);
  // Read before the window is shown, as Leave hides it again only if it was hidden at this point.
  m_bPropertyWasVisible = window->m_hWnd && window->IsWindowVisible();
  m_pMgr->ShowPropertyWnd(TRUE);
  // The old callback and its user data are saved as a pair before they are replaced;
  // ReleasePageLayer needs both.
  m_pSavedCallback = grid->m_pCallback;
  m_pSavedUserData = grid->m_pUserData;
  grid->m_pCallback = &CKWE_LayoutEditor::OnPageLayerChanged;
  grid->m_pUserData = layout;
  SetBoxRowLimits(grid);
  EnablePageRows(grid, KWE_PROPERTY_EDITABLE);
  layout->RefreshPageRows(true);
  editor->GetCanvas()->HideGuides();
  return 1;
}

int CKWE_LayoutTool::Leave(CKWE_PageCanvas* canvas) {
  CKWE_PageEditor* editor = PageEditorOf(canvas);
  auto* layout = editor ? dynamic_cast<CKWE_LayoutEditor*>(editor->m_pSubEditor) : nullptr;
  // A refusal returns before this function has changed anything, so the bars, the rows and the
  // editor stay in use.
  if (layout && !layout->QueryEndEdit()) return 0;
  ShowToolBar(0);
  m_pMgr->ShowBar(&m_pMgr->m_barZoom, FALSE);
  if (auto* window = dynamic_cast<CKWE_PropertyWnd*>(m_pMgr->m_pPropertyWnd))
    window->m_layerTab.SelectLayer(L"Page");
  if (layout) {
    // The order matters: ApplyLayout needs the layout editor that EndSubEditor deletes, and
    // FillPageLayer comes last so that the rows are filled from the page as it is after the
    // change.
    layout->ApplyLayout();
    editor->EndSubEditor();  // deletes the layout editor, which releases the Page layer
    editor->FillPageLayer();
  }
  if (!m_bPropertyWasVisible) m_pMgr->ShowPropertyWnd(FALSE);
  RestoreBoxRowLimits(PageGrid());
  EnablePageRows(PageGrid(), KWE_PROPERTY_DISABLED);
  if (CKWE_StatusBar* bar = KWE_GetStatusBar()) {
    bar->EnableZoomCombo(FALSE);
    bar->EnableShowComments(FALSE);
  }
  if (editor) editor->GetCanvas()->RestoreGuides();
  return 1;
}

void CKWE_LayoutTool::ReleasePageLayer(CKWE_LayoutEditor* editor) {
  CKWE_PropertyGrid* grid = PageGrid();
  // The user data shows who holds the layer. If it is no longer this editor, putting the saved
  // callback back would overwrite someone else's; if it still is, leaving it would let the grid
  // call a deleted editor.
  if (!grid || grid->m_pUserData != editor) return;
  grid->m_pCallback = m_pSavedCallback;
  grid->m_pUserData = m_pSavedUserData;
}
