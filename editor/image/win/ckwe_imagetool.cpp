/*
 * Connects the page editor to the image editor. Activate is the way in: it first makes the image
 * object if the item has none, then builds the panels, finds or opens the editor window, and lets
 * FinishActivation show the panels, the property layer, the histogram and the hint. Init publishes
 * the tool through g_imageTool and three hooks, so that the shell can make image items and end
 * edits without holding the tool; Exit withdraws them. The editor list ties a selection item to
 * its open editor. Init must come before Activate, which returns 0 without a controller.
 */
#include "editor/image/win/ckwe_imagetool.h"

#include <algorithm>
#include <memory>
#include <new>

#include "base/cqz_memorymanager.h"
#include "classlib/cdocument.h"
#include "classlib/cview.h"
#include "editor/image/ckwe_imageselectionitem.h"
#include "editor/image/image_resource.h"
#include "editor/image/kwe_imagelimits.h"
#include "editor/image/kwe_imagetoolbox.h"
#include "editor/image/options_resource.h"
#include "editor/image/win/ckwe_histogrampanel.h"
#include "editor/image/win/ckwe_imagecolorpanel.h"
#include "editor/image/win/ckwe_imageeditor.h"
#include "editor/image/win/ckwe_imageoptionsbar.h"
#include "editor/image/win/ckwe_imagetoolbox.h"
#include "editor/image/win/ckwe_newimagedlg.h"
#include "editor/image/win/kwe_imagefiles.h"
#include "editor/objedit/kwe_propertylayers.h"
#include "editor/objedit/win/ckwe_pageeditor.h"
#include "editor/shell/app/kwe_resource.h"
#include "editor/shell/app/win/ckwe_toolmgr.h"
#include "editor/shell/bars/bars_resource.h"
#include "editor/shell/bars/win/ckwe_propertywnd.h"
#include "editor/shell/bars/win/ckwe_statusbar.h"
#include "editor/shell/canvas/win/ckwe_pagecanvas.h"
#include "editor/shell/document/ckwe_page.h"
#include "editor/shell/document/ckwe_pdfdocument.h"
#include "editor/shell/frame/win/cmainframe.h"
#include "editor/shell/widgets/win/ckwe_propertygrid.h"
#include "pdf/page/cpdf_pageobject.h"

namespace {

// The tool whose hooks are installed, from its Init to its Exit. EndImageEdit is a plain function
// with no tool argument, so it reaches the editors through this pointer.
CKWE_ImageTool* g_imageTool = nullptr;

CKWE_SelectionItem* MakeImageItem() { return new CKWE_ImageSelectionItem; }

// The item of an image object still to be made, blank or from a file.
CKWE_SelectionItem* MakeNewImageItem(int source) {
  // Null for other sources, so no item is made that CreateImageObject could not fill later.
  if (source != KWE_IMAGE_BLANK && source != KWE_IMAGE_FROM_FILE) return nullptr;
  auto* item = new CKWE_ImageSelectionItem;
  // The item has no page object yet. Activate notices that and calls CreateImageObject, which
  // reads this source to choose between the dialog for a blank image and the one for a file.
  item->m_nNewImageSource = source;
  return item;
}

// Ends the edit open on the item, if there is one. With no tool or no editor for the item there is
// nothing to end, and the answer is true so that the caller can go on; otherwise the editor
// decides.
bool EndImageEdit(CKWE_SelectionItem* item, bool mayCancel) {
  CKWE_ImageEditor* editor = g_imageTool ? g_imageTool->FindEditor(item) : nullptr;
  return editor ? editor->EndEdit(mayCancel) : true;
}

// Where each panel floats: x from the main window's left or right edge, y
// below its top; the caption of its floating frame (none: null).
struct PanelPlace {
  UINT templateId;
  UINT barId;
  bool fromRight;
  int x, y;
  const WCHAR* caption;
};

// CreatePanels indexes this table with the same number it gives MakePanel, so the rows must stay
// in the order of KWE_ImagePanel. That is why Layer comes last although its y of 225 puts it
// between Options at 80 and Color at 356.
constexpr PanelPlace kPanelPlaces[KWE_PANEL_COUNT] = {
    {IDD_IMAGE_OPTIONS_BAR, KWE_IDW_IMAGE_OPTIONS, true, -241, 80, L"Options"},
    {IDD_IMAGE_TOOLBOX_BAR, KWE_IDW_IMAGE_TOOLBOX, false, 4, 80, nullptr},
    {IDD_IMAGE_COLOR, 32774, true, -241, 356, L"Color"},
    {IDD_IMAGE_HISTOGRAM, 32775, true, -241, 490, L"Histogram"},
    // Its own bar id: one id per bar keeps the main frame's bar lookups apart.
    {IDD_IMAGE_LAYER_BAR, KWE_IDW_IMAGE_LAYER, true, -241, 225, L"Layer"},
};

// Goes from the canvas to its parent window and on to that view's document. FromHandlePermanent
// makes no temporary wrapper, so a parent without a lasting window object gives null, and each
// missing link gives an empty title.
CString DocumentTitle(CKWE_PageCanvas* canvas) {
  if (!canvas || !canvas->m_hWnd) return CString();
  auto* view = dynamic_cast<CView*>(CWnd::FromHandlePermanent(::GetParent(canvas->m_hWnd)));
  return view && view->GetDocument() ? view->GetDocument()->GetTitle() : CString();
}

}  // namespace

// Memory and construction are separate steps here: a failed allocation returns null before the
// constructor runs. The object must not be released with a plain delete, which would not match
// QZ_Alloc.
IKWE_Tool* KWE_CreateImageTool() {
  void* block = QZ_Alloc(sizeof(CKWE_ImageTool));
  return block ? new (block) CKWE_ImageTool : nullptr;
}

// Exit may have run already. A second run does no harm, since the panel slots are null by then and
// g_imageTool no longer points here.
CKWE_ImageTool::~CKWE_ImageTool() { Exit(); }

int CKWE_ImageTool::Init(CKWE_ToolMgr* mgr) {
  m_pMgr = mgr;
  m_bInitialised = true;
  // The object tool may have made the "Image" layer already.
  auto* window = dynamic_cast<CKWE_PropertyWnd*>(mgr ? mgr->m_pPropertyWnd : nullptr);
  // ShowImageLayer finds the layer by this same name, so the name here and there must stay equal.
  if (window && !window->m_layerTab.FindLayer(L"Image")) {
    window->m_layerTab.AddLayer(IDS_KWE_LAYER_IMAGE, KWE_LAYER_GRID, 100, 200, nullptr, nullptr,
                                TRUE, FALSE, TRUE);
  }
  m_copied.Clear();
  m_bPanelsCreated = false;
  g_imageTool = this;
  KWE_SetImageItemFactory(MakeImageItem);
  KWE_SetNewObjectItemFactory(PDF_PAGEOBJ_IMAGE, MakeNewImageItem);
  KWE_SetEndEditHook(EndImageEdit);
  return 1;
}

void CKWE_ImageTool::Exit() {
  // The hooks are taken back just by the tool that holds them. If another image tool was
  // initialised later, g_imageTool points to that one and its hooks stay in place.
  if (g_imageTool == this) {
    g_imageTool = nullptr;
    KWE_SetImageItemFactory(nullptr);
    KWE_SetNewObjectItemFactory(PDF_PAGEOBJ_IMAGE, nullptr);
    KWE_SetEndEditHook(nullptr);
  }
  for (CKWE_PanelBar*& panel : m_panels) {
    delete panel;
    // The slot is emptied because the accessors and ShowPanels take a non-null slot for a living
    // panel.
    panel = nullptr;
  }
  m_copied.Clear();
  m_bInitialised = false;
}

// Adding an editor twice keeps one entry.
void CKWE_ImageTool::AddEditor(CKWE_ImageEditor* editor) {
  if (std::find(m_editors.begin(), m_editors.end(), editor) == m_editors.end())
    m_editors.push_back(editor);
}

// An editor that is not in the list leaves it unchanged.
void CKWE_ImageTool::RemoveEditor(CKWE_ImageEditor* editor) {
  m_editors.erase(std::remove(m_editors.begin(), m_editors.end(), editor), m_editors.end());
}

CKWE_ImageEditor* CKWE_ImageTool::FindEditor(const CKWE_SelectionItem* item) const {
  for (CKWE_ImageEditor* editor : m_editors) {
    // The null test matters: without it a null item would match an editor that has no selection
    // item.
    if (item && editor->GetSelectionItem() == item) return editor;
  }
  return nullptr;
}

CKWE_PanelBar* CKWE_ImageTool::MakePanel(int index) {
  switch (index) {
    case KWE_PANEL_TOOLBOX: return new CKWE_ImageToolBoxBar;
    case KWE_PANEL_COLOR: return new CKWE_ImageColorPanel;
    case KWE_PANEL_HISTOGRAM: return new CKWE_HistogramPanel;
    case KWE_PANEL_OPTIONS: return new CKWE_ImageOptionsBar;
    case KWE_PANEL_LAYER: return new CKWE_LayerPanel;
    default: return nullptr;
  }
}

// Fills the empty panel slots and leaves all panels hidden. Activate calls it each time it is
// given an item to open, so it has to cope with panels that exist already.
void CKWE_ImageTool::CreatePanels() {
  HWND main = m_pMgr ? m_pMgr->GetMainWindowHandle() : nullptr;
  if (!main) return;
  RECT client{};
  ::GetClientRect(main, &client);
  for (int i = 0; i < KWE_PANEL_COUNT; ++i) {
    // A finished panel is kept, while one that failed earlier is tried again on the next
    // activation.
    if (m_panels[i]) continue;
    const PanelPlace& place = kPanelPlaces[i];
    CKWE_PanelBar* panel = MakePanel(i);
    if (!panel) continue;
    // For a client area 1280 wide, Options gets 1280 - 241 = 1039, while the tool box, placed from
    // the left, gets 0 + 4 = 4.
    const int x = (place.fromRight ? client.right : client.left) + place.x;
    // The bar has to exist before Attach can put its contents on it. If either step fails, this
    // panel is deleted and its slot stays null, but the loop goes on, so one missing panel does
    // not cost the others.
    if (!m_pMgr->CreateFloatingBar(panel, place.templateId, 0x1400, place.barId, 0x40, 0x2000, x,
                                   client.top + place.y) ||
        !panel->Attach(this)) {
      delete panel;
      continue;
    }
    if (place.caption) {
      panel->SetWindowText(place.caption);
      if (CFrameWnd* frame = panel->GetParentFrame()) frame->SetWindowText(place.caption);
    }
    m_panels[i] = panel;
  }
  // Tells that creation has run, not that it succeeded for each panel; users of a panel still have
  // to test its slot for null.
  m_bPanelsCreated = true;
  ShowPanels(0);
}

// Shows or hides the panels that exist. Before showing, the tool box and the Options bar are
// brought to the current tool, which may have changed while they were hidden.
void CKWE_ImageTool::ShowPanels(int show) {
  if (!m_pMgr) return;
  if (show) {
    PressToolButton(m_settings.current_tool);
    ShowToolOptions(m_settings.current_tool);
  }
  for (CKWE_PanelBar* panel : m_panels) {
    if (!panel) continue;
    // The flag is raised before the bar is shown and lowered after it is hidden, so a visible bar
    // still has its flag set while the controller is hiding it.
    if (show) panel->SetShownFlag(1);
    m_pMgr->ShowControlBar(panel, show ? TRUE : FALSE);
    if (!show) panel->SetShownFlag(0);
  }
}

// Maps the View commands to the bars they toggle; ID_VIEW_IMAGE_FUNCTION stands for the Options
// bar. The result is null for a foreign command and also for a panel that could not be made.
CControlBar* CKWE_ImageTool::GetPanelBar(unsigned int toggle) {
  switch (toggle) {
    case ID_VIEW_IMAGE_TOOLS: return m_panels[KWE_PANEL_TOOLBOX];
    case ID_VIEW_IMAGE_COLOR: return m_panels[KWE_PANEL_COLOR];
    case ID_VIEW_IMAGE_HISTOGRAM: return m_panels[KWE_PANEL_HISTOGRAM];
    case ID_VIEW_IMAGE_FUNCTION: return m_panels[KWE_PANEL_OPTIONS];
    case ID_VIEW_IMAGE_LAYER: return m_panels[KWE_PANEL_LAYER];
    default: return nullptr;
  }
}

// The cast needs no check because MakePanel puts just this type into the slot; a null slot stays
// null.
CKWE_ImageToolBoxBar* CKWE_ImageTool::ToolBox() const {
  return static_cast<CKWE_ImageToolBoxBar*>(m_panels[KWE_PANEL_TOOLBOX]);
}

CKWE_ImageColorPanel* CKWE_ImageTool::ColorPanel() const {
  return static_cast<CKWE_ImageColorPanel*>(m_panels[KWE_PANEL_COLOR]);
}

CKWE_HistogramPanel* CKWE_ImageTool::HistogramPanel() const {
  return static_cast<CKWE_HistogramPanel*>(m_panels[KWE_PANEL_HISTOGRAM]);
}

void CKWE_ImageTool::ShowToolOptions(int tool, bool panelOnly) {
  auto* bar = static_cast<CKWE_ImageOptionsBar*>(m_panels[KWE_PANEL_OPTIONS]);
  if (!bar) return;
  if (panelOnly) {
    bar->ShowPanel(CKWE_ImageOptionsBar::GetTemplateForTool(tool));
  } else {
    bar->ShowToolOptions(tool);
  }
}

void CKWE_ImageTool::PressToolButton(int tool) {
  if (CKWE_ImageToolBoxBar* box = ToolBox()) box->PressToolButton(tool);
}

void CKWE_ImageTool::EnableToolButton(int tool, bool enable) {
  if (CKWE_ImageToolBoxBar* box = ToolBox()) box->EnableToolButton(tool, enable);
}

void CKWE_ImageTool::ShowColors() {
  if (CKWE_ImageColorPanel* panel = ColorPanel()) panel->ShowColors();
  if (CKWE_ImageToolBoxBar* box = ToolBox()) box->RedrawSwatches();
}

// Fills the "Image" layer from two sources: first the item's own rows, then the general rows of
// the page's selection. Without a page editor the first part still shows.
void CKWE_ImageTool::ShowImageLayer(CKWE_ImageSelectionItem* item) {
  auto* window = dynamic_cast<CKWE_PropertyWnd*>(m_pMgr ? m_pMgr->m_pPropertyWnd : nullptr);
  if (!window || !item) return;
  window->m_layerTab.SelectLayer(L"Image");
  auto* grid = dynamic_cast<CKWE_PropertyGrid*>(window->m_layerTab.FindLayer(L"Image"));
  if (!grid) return;
  item->FillPropertyLayer(&grid->Rows());
  // The shared rows show and change the page's selection, whose item this is.
  CKWE_ImageEditor* editor = FindEditor(item);
  // The image editor runs in its own window, so the way back to the page leads through the canvas
  // it was opened from.
  CKWE_PageCanvas* imageCanvas = editor ? editor->GetCanvas() : nullptr;
  auto* page = dynamic_cast<CKWE_PageEditor*>(
      CKWE_ToolMgr::EditorOf(imageCanvas ? imageCanvas->m_pOpenedFrom : nullptr));
  IKWE_PropertyLayers* layers = page ? page->GetPropertyLayers() : nullptr;
  if (layers) {
    CKWE_Selection& selection = page->Selection();
    layers->BindLayer("Image", &CKWE_Selection::OnPropertyChanged, &selection);
    selection.FillGeneralLayer(&grid->Rows(), layers);
  }
  if (grid->m_hWnd) grid->Invalidate(FALSE);
}

// A canvas without an editor leaves the histogram as it is.
void CKWE_ImageTool::UpdateHistogram(CKWE_PageCanvas* canvas, const CQZ_Bitmap* bitmap) {
  CKWE_HistogramPanel* panel = HistogramPanel();
  if (panel && CKWE_ToolMgr::EditorOf(canvas)) panel->Update(bitmap);
}

bool CKWE_ImageTool::LoadToolHint(CString* hint) const {
  const UINT id = UINT(KWE_ToolHint(m_settings.current_tool));
  // An id of 0 means the tool has no hint. The string is then left untouched, which
  // FinishActivation relies on to get an empty status.
  if (!id) return false;
  hint->LoadString(id);
  return true;
}

void CKWE_ImageTool::ShowToolHint() {
  CString hint;
  if (LoadToolHint(&hint)) SetStatus(hint);
}

void CKWE_ImageTool::SetStatus(const CString& text) {
  if (CKWE_StatusBar* bar = KWE_GetStatusBar()) bar->SetStatusText(text);
}

namespace {

// A blank image of the size the New Image dialog asks for: grey or white;
// null when the dialog is cancelled or a side is 0.
std::unique_ptr<CQZ_Bitmap> NewBlankImage(HWND owner, int* compress) {
  // The compress choice is written on success alone; after a cancel or a failure the caller's
  // value stands.
  CKWE_NewImageDlg dialog(CWnd::FromHandle(owner));
  if (dialog.DoModal() != IDOK || !dialog.m_nAccepted) return nullptr;
  const KWE_NewImageForm& size = dialog.m_form;
  if (size.width <= 0 || size.height <= 0) return nullptr;
  std::unique_ptr<CQZ_Bitmap> bitmap = KWE_CreateImageBitmap(size.width, size.height, QZ_FMT_RGB);
  if (!bitmap) return nullptr;
  bitmap->Clear(dialog.m_nGrayBackground ? 0xFF808080 : 0xFFFFFFFF);
  *compress = dialog.m_nCompress;
  return bitmap;
}

}  // namespace

// Makes the page object for an item that has just a source. Until Attach near the end the item is
// not changed, so a cancelled dialog, a refused size or a failed image leaves it without an
// object, and Activate stops.
int CKWE_ImageTool::CreateImageObject(CKWE_PageCanvas* pageCanvas, CKWE_ImageSelectionItem* item) {
  if (!item) return 0;
  IKWE_Editor* pageEditor = CKWE_ToolMgr::EditorOf(pageCanvas);
  CKWE_PDFDocument* document = pageEditor ? pageEditor->GetDocument() : nullptr;
  CKWE_Page* page = pageEditor ? pageEditor->GetPage() : nullptr;
  if (!document || !page) return 0;
  HWND main = m_pMgr ? m_pMgr->GetMainWindowHandle() : nullptr;
  int compress = 0;
  std::unique_ptr<CQZ_Bitmap> bitmap;
  if (item->m_nNewImageSource == KWE_IMAGE_BLANK) {
    bitmap = NewBlankImage(main, &compress);
  } else if (item->m_nNewImageSource == KWE_IMAGE_FROM_FILE) {
    bitmap.reset(KWE_OpenImageFile(main, &compress));
  }
  // A cancelled dialog, a failed load and an unknown source all end here.
  if (!bitmap) return 0;
  const int w = bitmap->GetWidth(), h = bitmap->GetHeight();
  // Refused before anything is written into the document.
  if (!KWE_IsImageSizeAllowed(w, h)) {
    ::MessageBoxW(main, KWE_IMAGE_TOO_BIG_TEXT, L"Pagewright", MB_OK);
    return 0;
  }
  // The page's sides are cut to whole units and kept from going below 0, so a width of 595.28 is
  // passed as 595. The quarter turns go in too, as the origin depends on how the page is rotated.
  float e = 0, f = 0;
  if (!KWE_NewImageOrigin(page->GetQuarterTurns(), std::max(0, int(page->GetPageWidth())),
                          std::max(0, int(page->GetPageHeight())), w, h, &e, &f))
    return 0;
  auto* object = new CPDF_ImageObject;
  object->general_state.GetWritable();
  // Stored raw for now; the compress choice applies when the edit is written.
  object->image = document->CreateImageFromBitmap(bitmap.get(), 0);
  // The object has no other owner yet, so it has to be destroyed here.
  if (!object->image) {
    CPDF_PageObject::Destroy(object);
    return 0;
  }
  // A PDF image fills the unit square, so this matrix gives each pixel one page unit: an image of
  // 200 by 100 pixels covers the area from (e, f) to (e + 200, f + 100). The bounding box is
  // calculated afterwards because it depends on the matrix.
  object->matrix.Set(float(w), 0, 0, float(h), e, f);
  object->CalcBoundingBox();
  item->Attach(object, -1, nullptr);
  // The object is not inserted into the page here, so the item is marked as its owner.
  item->m_bOwnsNewObject = true;
  item->m_nCompress = compress;
  return 1;
}

// Opens a window with a new editor for the item. The links between item, canvas and page canvas
// are set before Load runs, and a failed Load clears the item's link again so that a later
// activation can start afresh.
int CKWE_ImageTool::OpenEditor(CKWE_PageCanvas* pageCanvas, CKWE_ImageSelectionItem* item,
                               CKWE_ImageEditor** out) {
  CKWE_PageCanvas* canvas = m_pMgr->OpenEditorWindow();
  if (!canvas) return 0;
  item->m_pEditingWindow = canvas;
  auto* editor = new CKWE_ImageEditor;
  canvas->SetEditor(editor);
  canvas->m_pOpenedFrom = pageCanvas;
  if (!editor->Load(item, canvas, this)) {
    canvas->SetEditor(nullptr);
    item->m_pEditingWindow = nullptr;
    // Posted rather than sent, so the window closes from the message loop after this call has
    // returned.
    if (CFrameWnd* frame = canvas->GetChildFrame()) frame->PostMessage(WM_CLOSE);
    return 0;
  }
  CString title = DocumentTitle(pageCanvas);
  const CString own = DocumentTitle(canvas);
  title += L" : Image";
  // Takes the last character of the new window's own title as a number: with a page document
  // "Report" and a window title ending in 3, the result is "Report : Image3".
  if (!own.IsEmpty()) title += own.Right(1);
  canvas->SetDocumentTitle(title, FALSE);
  *out = editor;
  return 1;
}

// The last part of both ways of activating. The hint is read first but written at the end, over
// any text the steps between have left in the status bar; for a tool without a hint the bar is
// cleared.
int CKWE_ImageTool::FinishActivation(CKWE_ImageEditor* editor, CKWE_ImageSelectionItem* item) {
  CString status;
  if (m_bPanelsCreated) LoadToolHint(&status);
  ShowPanels(1);
  ShowImageLayer(item);
  editor->UpdateHistogram();
  CKWE_PageCanvas* canvas = editor->GetCanvas();
  m_pMgr->BringFrameToTop(canvas);
  if (canvas && canvas->m_hWnd) {
    ::SetFocus(canvas->m_hWnd);
    if (CFrameWnd* frame = canvas->GetChildFrame()) frame->ActivateFrame();
  }
  SetStatus(status);
  return 1;
}

// Handles three cases: leaving the tool, returning to the editor in the active view, and opening
// an item. The result is 1 on success and 0 when nothing could be activated.
int CKWE_ImageTool::Activate(CKWE_PageCanvas* pageCanvas, CKWE_SelectionItem* baseItem, int flag) {
  if (!m_pMgr) return 0;
  if (flag == KWE_ACTIVATE_LEAVE) {
    ShowPanels(0);
    CKWE_PageCanvas* active = m_pMgr->GetActiveView();
    // The panels are hidden by now even though the result is 0.
    if (!active) return 0;
    CString ready;
    if (CKWE_ToolMgr::EditorOf(active)) ready = L"Ready";
    SetStatus(ready);
    return 1;
  }
  auto* item = dynamic_cast<CKWE_ImageSelectionItem*>(baseItem);
  // Without an item the active view must already hold an image editor; none is opened for it.
  if (flag == KWE_ACTIVATE_AGAIN || !baseItem) {
    auto* editor = dynamic_cast<CKWE_ImageEditor*>(CKWE_ToolMgr::EditorOf(m_pMgr->GetActiveView()));
    if (!editor) return 0;
    editor->RefreshFloating();
    return FinishActivation(editor, editor->GetSelectionItem());
  }
  // Comes before CreatePanels, so cancelling the dialog for a new image does not build or hide
  // panels.
  if (item && !item->m_pObject && !CreateImageObject(pageCanvas, item)) return 0;
  CreatePanels();
  // An item of another kind is null after the cast and ends here; by then the panels exist but are
  // hidden.
  if (!item || item->GetObjectType() != PDF_PAGEOBJ_IMAGE) return 0;
  CKWE_ImageEditor* editor = nullptr;
  // An item with a window is not opened a second time: its registered editor is brought forward
  // instead.
  if (item->m_pEditingWindow) {
    editor = FindEditor(item);
    if (!editor) return 0;
  } else if (!OpenEditor(pageCanvas, item, &editor)) {
    return 0;
  }
  return FinishActivation(editor, item);
}
