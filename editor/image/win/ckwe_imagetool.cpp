#include "editor/image/win/ckwe_imagetool.h"

#include <algorithm>
#include <memory>
#include <new>

#include "base/cqz_memorymanager.h"
#include "classlib/cdocument.h"
#include "classlib/cview.h"
#include "editor/image/ckwe_imageselectionitem.h"
#include "editor/image/image_resource.h"
#include "editor/image/options_resource.h"
#include "editor/image/win/ckwe_imageeditor.h"
#include "editor/image/win/ckwe_imageoptionsbar.h"
#include "editor/image/win/ckwe_imagetoolbox.h"
#include "editor/image/win/ckwe_newimagedlg.h"
#include "editor/image/win/kwe_imagefiles.h"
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

CKWE_ImageTool* g_imageTool = nullptr;

CKWE_SelectionItem* MakeImageItem() { return new CKWE_ImageSelectionItem; }

// The item of an image object still to be made, blank or from a file.
CKWE_SelectionItem* MakeNewImageItem(int source) {
  if (source != KWE_IMAGE_BLANK && source != KWE_IMAGE_FROM_FILE) return nullptr;
  auto* item = new CKWE_ImageSelectionItem;
  item->m_nNewImageSource = source;
  return item;
}

bool EndImageEdit(CKWE_SelectionItem* item, bool mayCancel) {
  CKWE_ImageEditor* editor = g_imageTool ? g_imageTool->FindEditor(item) : nullptr;
  return editor ? editor->EndEdit(mayCancel) : true;
}

UINT HintOf(int tool) {
  switch (tool) {
    case KWE_ITOOL_LASSO: return IDS_IMAGE_HINT_LASSO;
    case KWE_ITOOL_MARQUEE: return IDS_IMAGE_HINT_MARQUEE;
    case KWE_ITOOL_WAND: return IDS_IMAGE_HINT_WAND;
    case KWE_ITOOL_POLYGON: return IDS_IMAGE_HINT_POLYGON;
    case KWE_ITOOL_ERASER: return IDS_IMAGE_HINT_ERASER;
    case KWE_ITOOL_BRUSH: return IDS_IMAGE_HINT_BRUSH;
    case KWE_ITOOL_BUCKET: return IDS_IMAGE_HINT_BUCKET;
    case KWE_ITOOL_CLONE_BRUSH: return IDS_IMAGE_HINT_CLONE_BRUSH;
    case KWE_ITOOL_CLONE_STAMP: return IDS_IMAGE_HINT_CLONE_STAMP;
    case KWE_ITOOL_DODGE: return IDS_IMAGE_HINT_DODGE;
    case KWE_ITOOL_BURN: return IDS_IMAGE_HINT_BURN;
    case KWE_ITOOL_EYEDROPPER: return IDS_IMAGE_HINT_EYEDROPPER;
    default: return 0;
  }
}

CString DocumentTitle(CKWE_PageCanvas* canvas) {
  if (!canvas || !canvas->m_hWnd) return CString();
  auto* view = dynamic_cast<CView*>(CWnd::FromHandlePermanent(::GetParent(canvas->m_hWnd)));
  return view && view->GetDocument() ? view->GetDocument()->GetTitle() : CString();
}

}  // namespace

IKWE_Tool* KWE_CreateImageTool() {
  void* block = QZ_Alloc(sizeof(CKWE_ImageTool));
  return block ? new (block) CKWE_ImageTool : nullptr;
}

CKWE_ImageTool::~CKWE_ImageTool() { Exit(); }

int CKWE_ImageTool::Init(CKWE_ToolMgr* mgr) {
  m_pMgr = mgr;
  m_bInitialised = true;
  // The object tool may have made the "Image" layer already.
  auto* window = dynamic_cast<CKWE_PropertyWnd*>(mgr ? mgr->m_pPropertyWnd : nullptr);
  if (window && !window->m_layerTab.FindLayer(L"Image")) {
    window->m_layerTab.AddLayer(IDS_KWE_LAYER_IMAGE, KWE_LAYER_GRID, 100, 200, nullptr, nullptr,
                                FALSE, FALSE, FALSE);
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
  if (g_imageTool == this) {
    g_imageTool = nullptr;
    KWE_SetImageItemFactory(nullptr);
    KWE_SetNewObjectItemFactory(PDF_PAGEOBJ_IMAGE, nullptr);
    KWE_SetEndEditHook(nullptr);
  }
  delete m_pOptionsBar;
  m_pOptionsBar = nullptr;
  delete m_pToolBox;
  m_pToolBox = nullptr;
  delete m_pLayerPanel;
  m_pLayerPanel = nullptr;
  m_copied.Clear();
  m_bInitialised = false;
}

void CKWE_ImageTool::AddEditor(CKWE_ImageEditor* editor) {
  if (std::find(m_editors.begin(), m_editors.end(), editor) == m_editors.end())
    m_editors.push_back(editor);
}

void CKWE_ImageTool::RemoveEditor(CKWE_ImageEditor* editor) {
  m_editors.erase(std::remove(m_editors.begin(), m_editors.end(), editor), m_editors.end());
}

CKWE_ImageEditor* CKWE_ImageTool::FindEditor(const CKWE_SelectionItem* item) const {
  for (CKWE_ImageEditor* editor : m_editors) {
    if (item && editor->GetSelectionItem() == item) return editor;
  }
  return nullptr;
}

namespace {

// Bar style, docking style (none) and float style of the floating panels.
constexpr DWORD kPanelBarStyle = 0x1400;
constexpr DWORD kPanelDocking = 0x40;
constexpr DWORD kPanelFloating = 0x2000;

// Floats a panel at (x, y) with the caption of its frame; false when the
// bar cannot be made.
bool FloatPanel(CKWE_ToolMgr* mgr, CDialogBar* bar, UINT templ, UINT id, int x, int y,
                const WCHAR* caption) {
  if (!mgr->CreateFloatingBar(bar, templ, kPanelBarStyle, id, kPanelDocking, kPanelFloating, x, y))
    return false;
  if (caption) {
    bar->SetWindowText(caption);
    if (CFrameWnd* frame = bar->GetParentFrame()) frame->SetWindowText(caption);
  }
  return true;
}

}  // namespace

void CKWE_ImageTool::CreatePanels() {
  HWND main = m_pMgr ? m_pMgr->GetMainWindowHandle() : nullptr;
  if (!main) return;
  RECT client{};
  ::GetClientRect(main, &client);
  const int right = client.right - 241;
  if (!m_pOptionsBar) {
    m_pOptionsBar = new CKWE_ImageOptionsBar;
    if (!FloatPanel(m_pMgr, m_pOptionsBar, IDD_IMAGE_OPTIONS_BAR, KWE_IDW_IMAGE_OPTIONS, right,
                    client.top + 80, L"Options") ||
        !m_pOptionsBar->Attach(this)) {
      delete m_pOptionsBar;
      m_pOptionsBar = nullptr;
    }
  }
  if (!m_pToolBox) {
    m_pToolBox = new CKWE_ImageToolBoxBar;
    if (!FloatPanel(m_pMgr, m_pToolBox, KWE_IDD_IMAGE_TOOLBOX, KWE_IDW_IMAGE_TOOLBOX,
                    client.left + 4, client.top + 80, nullptr) ||
        !m_pToolBox->Attach(this)) {
      delete m_pToolBox;
      m_pToolBox = nullptr;
    }
  }
  if (!m_pLayerPanel) {
    m_pLayerPanel = new CKWE_LayerPanel;
    if (!FloatPanel(m_pMgr, m_pLayerPanel, IDD_IMAGE_LAYER_BAR, KWE_IDW_IMAGE_LAYER, right,
                    client.top + 225, L"Layer") ||
        !m_pLayerPanel->Attach(this)) {
      delete m_pLayerPanel;
      m_pLayerPanel = nullptr;
    }
  }
  m_bPanelsCreated = m_pOptionsBar || m_pToolBox || m_pLayerPanel;
  ShowPanels(0);
}

void CKWE_ImageTool::ShowPanels(int show) {
  if (!m_pMgr) return;
  if (show) {
    PressToolButton(m_settings.current_tool);
    ShowToolOptions(m_settings.current_tool);
  }
  if (m_pOptionsBar) {
    if (show) m_pOptionsBar->SetShownFlag(1);
    m_pMgr->ShowControlBar(m_pOptionsBar, show ? TRUE : FALSE);
    if (!show) m_pOptionsBar->SetShownFlag(0);
  }
  if (m_pToolBox) m_pMgr->ShowControlBar(m_pToolBox, show ? TRUE : FALSE);
  if (m_pLayerPanel) {
    if (show) m_pLayerPanel->SetShownFlag(1);
    m_pMgr->ShowControlBar(m_pLayerPanel, show ? TRUE : FALSE);
    if (!show) m_pLayerPanel->SetShownFlag(0);
  }
}

void CKWE_ImageTool::ShowToolOptions(int tool, bool panelOnly) {
  if (!m_pOptionsBar) return;
  if (panelOnly) {
    m_pOptionsBar->ShowPanel(CKWE_ImageOptionsBar::GetTemplateForTool(tool));
  } else {
    m_pOptionsBar->ShowToolOptions(tool);
  }
}

void CKWE_ImageTool::PressToolButton(int tool) {
  if (m_pToolBox) m_pToolBox->PressToolButton(tool);
}

void CKWE_ImageTool::ShowImageLayer(CKWE_ImageSelectionItem* item) {
  auto* window = dynamic_cast<CKWE_PropertyWnd*>(m_pMgr ? m_pMgr->m_pPropertyWnd : nullptr);
  if (!window || !item) return;
  window->m_layerTab.SelectLayer(L"Image");
  auto* grid = dynamic_cast<CKWE_PropertyGrid*>(window->m_layerTab.FindLayer(L"Image"));
  if (!grid) return;
  grid->RemoveAllItems(FALSE);
  for (const auto& row : item->ImageRows())
    grid->AddEditItem(1, row.first.c_str(), row.second.c_str(), -1, nullptr, 0, nullptr, nullptr,
                      FALSE);
  grid->Invalidate(FALSE);
}

void CKWE_ImageTool::UpdateHistogram(CKWE_PageCanvas*, const CQZ_Bitmap*) {
  // The Histogram panel takes the bitmap once it exists.
}

bool CKWE_ImageTool::LoadToolHint(CString* hint) const {
  const UINT id = HintOf(m_settings.current_tool);
  if (!id) return false;
  hint->LoadString(id);
  return true;
}

void CKWE_ImageTool::SetStatus(const CString& text) {
  if (CKWE_StatusBar* bar = KWE_GetStatusBar()) bar->SetStatusText(text);
}

namespace {

// A blank image of the size the New Image dialog asks for: grey or white;
// null when the dialog is cancelled or a side is 0.
std::unique_ptr<CQZ_Bitmap> NewBlankImage(HWND owner, int* compress) {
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
  if (!bitmap) return 0;
  const int w = bitmap->GetWidth(), h = bitmap->GetHeight();
  float e = 0, f = 0;
  if (!KWE_NewImageOrigin(page->GetRotation(), std::max(0, int(page->GetPageWidth())),
                          std::max(0, int(page->GetPageHeight())), w, h, &e, &f))
    return 0;
  auto* object = new CPDF_ImageObject;
  object->general_state.GetWritable();
  // Stored raw for now; the compress choice applies when the edit is written.
  object->image = document->CreateImageFromBitmap(bitmap.get(), 0);
  if (!object->image) {
    CPDF_PageObject::Destroy(object);
    return 0;
  }
  object->matrix.Set(float(w), 0, 0, float(h), e, f);
  object->CalcBoundingBox();
  item->Attach(object, -1, nullptr);
  item->m_bOwnsNewObject = true;
  item->m_nCompress = compress;
  return 1;
}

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
    if (CFrameWnd* frame = canvas->GetChildFrame()) frame->PostMessage(WM_CLOSE);
    return 0;
  }
  CString title = DocumentTitle(pageCanvas);
  const CString own = DocumentTitle(canvas);
  title += L" : Image";
  if (!own.IsEmpty()) title += own.Right(1);
  canvas->SetDocumentTitle(title, FALSE);
  *out = editor;
  return 1;
}

int CKWE_ImageTool::FinishActivation(CKWE_ImageEditor* editor, CKWE_ImageSelectionItem* item) {
  CString status;
  if (m_bPanelsCreated) LoadToolHint(&status);
  ShowPanels(1);
  ShowImageLayer(item);
  CKWE_PageCanvas* canvas = editor->GetCanvas();
  m_pMgr->BringFrameToTop(canvas);
  if (canvas && canvas->m_hWnd) {
    ::SetFocus(canvas->m_hWnd);
    if (CFrameWnd* frame = canvas->GetChildFrame()) frame->ActivateFrame();
  }
  SetStatus(status);
  return 1;
}

int CKWE_ImageTool::Activate(CKWE_PageCanvas* pageCanvas, CKWE_SelectionItem* baseItem, int flag) {
  if (!m_pMgr) return 0;
  if (flag == KWE_ACTIVATE_LEAVE) {
    ShowPanels(0);
    CKWE_PageCanvas* active = m_pMgr->GetActiveView();
    if (!active) return 0;
    CString ready;
    if (CKWE_ToolMgr::EditorOf(active)) ready = L"Ready";
    SetStatus(ready);
    return 1;
  }
  auto* item = dynamic_cast<CKWE_ImageSelectionItem*>(baseItem);
  if (flag == KWE_ACTIVATE_AGAIN || !baseItem) {
    auto* editor = dynamic_cast<CKWE_ImageEditor*>(CKWE_ToolMgr::EditorOf(m_pMgr->GetActiveView()));
    if (!editor) return 0;
    editor->RefreshFloating();
    return FinishActivation(editor, editor->GetSelectionItem());
  }
  if (item && !item->m_pObject && !CreateImageObject(pageCanvas, item)) return 0;
  CreatePanels();
  if (!item || item->GetObjectType() != PDF_PAGEOBJ_IMAGE) return 0;
  CKWE_ImageEditor* editor = nullptr;
  if (item->m_pEditingWindow) {
    editor = FindEditor(item);
    if (!editor) return 0;
  } else if (!OpenEditor(pageCanvas, item, &editor)) {
    return 0;
  }
  return FinishActivation(editor, item);
}
