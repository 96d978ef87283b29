/*
 * Connects the bookmark panel module with the editor in both directions. The module's calls on the
 * bridge class are answered from the tool manager: the active document, the main window, page
 * jumps and the present view position. The other way round, the tab's window asks the bridge for
 * the panel by its name, then finds, makes, shows, hides or destroys panel views, each identified
 * by a document and this window's handle. The remembered document tells which view to hide at the
 * next switch. The panel must be registered before the window can show anything; until then
 * showing returns 0.
 */
#include "editor/services/bookmark/win/ckwe_panelhost.h"

#include <algorithm>

#include "base/qz_stageclock.h"
#include "classlib/afx_globals.h"
#include "pdf/object/cpdf_array.h"
#include "pdf/page/cpdf_document.h"
#include "editor/services/bookmark/win/cbm_panel.h"
#include "editor/services/modres/ckwe_moduleresources.h"
#include "editor/shell/app/win/ckwe_toolmgr.h"
#include "editor/shell/document/ckwe_page.h"
#include "editor/shell/document/ckwe_pdfdocument.h"
#include "editor/shell/document/ikwe_documenteditor.h"
#include "editor/shell/frame/win/cchildframe.h"
#include "editor/shell/frame/win/cmainframe.h"
#include "editor/shell/frame/win/ikwe_editor.h"

namespace {

const char kPanelName[] = "Bookmarks";
// What every second new bookmark is called; the others take the module's
// own default.
const char16_t kNewItemTitle[] = u"New Bookmark";
// Posted to the view: show the active document's panel.
constexpr UINT kShowActivePanelMessage = WM_APP + 1;

}  // namespace

// The bridge.
int CKWE_PanelToolMgr::AddPanel(IQZ_Panel* panel) {
  toolMgr_->RegisterPanel(panel);
  return 1;
}

int CKWE_PanelToolMgr::RegisterCommand(const char* panelName, const char* text) {
  return toolMgr_->RegisterPanelCommand(panelName, text);
}

IQZ_Panel* CKWE_PanelToolMgr::FindPanel(const char* name) {
  // Null entries are skipped, and the first panel whose name has the same text wins.
  for (void* entry : toolMgr_->GetPanels()) {
    auto* panel = static_cast<IQZ_Panel*>(entry);
    if (panel && panel->GetName() == CQZ_String8(name)) return panel;
  }
  return nullptr;
}

HWND CKWE_PanelToolMgr::GetMainWindow() {
  return toolMgr_->m_pMainFrame ? toolMgr_->m_pMainFrame->m_hWnd : nullptr;
}

CPDF_Document* CKWE_PanelToolMgr::GetActiveDocument() {
  CKWE_PDFDocument* doc = toolMgr_->GetActiveDocument();
  return doc ? doc->GetPDFDocument() : nullptr;
}

int CKWE_PanelToolMgr::IsDocumentEditable(CPDF_Document* doc) {
  // The && binds tighter than the ?:, so a null document gives 0 before its permissions are read.
  return doc && (doc->GetUserPermissions() & KWE_PERMIT_MODIFY) ? 1 : 0;
}

void CKWE_PanelToolMgr::GoToDest(CPDF_Dest dest) {
  CPDF_Document* doc = GetActiveDocument();
  if (!doc) return;
  // The index counts from 0 and KWE_GotoPage takes numbers from 1: index 4 goes to page 5. A
  // negative index leaves the view where it is.
  int index = dest.GetPageIndex(doc);
  if (index >= 0) KWE_GotoPage(index + 1);
}

void CKWE_PanelToolMgr::GoToAction(CPDF_Action action) {
  if (action.GetType() != PDF_ACTION_GOTO) return;
  CPDF_Document* doc = GetActiveDocument();
  // The document is needed to resolve the action's destination, so without an active one nothing
  // happens. Actions of other types were already ignored above.
  CPDF_Array* dest = doc ? action.GetDest(doc) : nullptr;
  if (dest) GoToDest(CPDF_Dest(dest));
}

int CKWE_PanelToolMgr::GetViewPosition(int* pageIndex, CQZ_ViewDestination* dest) {
  IKWE_Editor* editor = CKWE_ToolMgr::EditorOf(toolMgr_->GetActiveView());
  // Only a page editor with a page has a position to report. On 0 neither output has been written,
  // so the caller must check the result first.
  if (!editor || editor->m_nKind != KWE_EDITOR_PAGE || !editor->GetPage()) return 0;
  CKWE_Page* page = editor->GetPage();
  *pageIndex = page->GetPageIndex();
  // The page point at the view's top left corner, kept on the page where
  // the view shows a margin: a reader puts it at its own window's corner.
  // Top 0 would be the page's bottom edge.
  CQZ_RectF box;
  page->GetPageBBox(&box);
  // The page's top left corner is the starting value, which stands if the conversion below leaves
  // the two variables alone.
  float left = box.left, top = box.top;
  editor->ClientToPageChecked(0, 0, &left, &top);
  // PDF page coordinates grow upwards, so the vertical range runs from box.bottom to box.top. On a
  // page 0 to 842 high, a corner 30 units above the page gives 872 and is cut to 842.
  left = std::min(std::max(left, box.left), box.right);
  top = std::min(std::max(top, box.bottom), box.top);
  dest->fitType = QZ_FIT_XYZ;
  // The destination wants the zoom as a factor: 150 percent is stored as 1.5.
  dest->params = {left, top, editor->GetZoomPercent() * 0.01f};
  return 1;
}

CQZ_String16 CKWE_PanelToolMgr::GetNewItemTitle() {
  // The counter is read before it is raised, so calls 0, 2, 4 return an empty title and calls 1,
  // 3, 5 the fixed one. It is kept per bridge object, not per document.
  bool fixed = (titleCalls_++ % 2) == 1;
  return fixed ? CQZ_String16(kNewItemTitle) : CQZ_String16();
}

void CKWE_PanelToolMgr::OnDocumentModified() {
  IKWE_DocumentEditor* editor = toolMgr_ ? toolMgr_->GetActiveEditor() : nullptr;
  if (CKWE_PDFDocument* document = editor ? editor->GetDocument() : nullptr)
    document->SetModified(true);
}

CQZ_String8 CKWE_PanelToolMgr::LoadString(CKWE_ModuleResources* resources, int id) {
  return resources ? resources->LoadModuleString(static_cast<uint32_t>(id)) : CQZ_String8();
}

// The host window.
BOOL CKWE_BookmarkView::Create(CKWE_ToolMgr* manager, const WCHAR* title, const RECT&,
                               CWnd* parent, UINT id, DWORD style) {
  if (!manager) return FALSE;
  // Stored before the window exists, because WindowProc reaches the panel through it when a size
  // message arrives.
  manager_ = manager;
  const WCHAR* windowClass = AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursorW(nullptr, IDC_ARROW),
                                                 reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1));
  // The window starts with an empty rectangle, whatever rectangle the caller passed; the panel
  // view gets its size from FitView when it is shown and at each WM_SIZE.
  return CWnd::Create(windowClass, title, style, CRect(0, 0, 0, 0), parent, id) ? TRUE : FALSE;
}

IQZ_Panel* CKWE_BookmarkView::Panel() {
  IQZ_PanelToolMgr* host = manager_ ? manager_->GetPanelHost() : nullptr;
  return host ? host->FindPanel(kPanelName) : nullptr;
}

// Stretches the view over the whole client area. A null view is accepted, so callers can pass the
// result of a lookup straight in.
void CKWE_BookmarkView::FitView(IQZ_PanelView* view) {
  HWND window = view ? view->GetWindow() : nullptr;
  if (!window) return;
  RECT client;
  ::GetClientRect(m_hWnd, &client);
  ::MoveWindow(window, 0, 0, client.right, client.bottom, TRUE);
}

CPDF_Document* CKWE_BookmarkView::ActiveDocument() {
  CKWE_PDFDocument* active = manager_ ? manager_->GetActiveDocument() : nullptr;
  return active ? active->GetPDFDocument() : nullptr;
}

void CKWE_BookmarkView::HideViewOf(IQZ_Panel* panel, CPDF_Document* document) {
  IQZ_PanelView* view = panel->FindDocView(document, m_hWnd);
  if (view && view->GetWindow()) ::ShowWindow(view->GetWindow(), SW_HIDE);
}

int CKWE_BookmarkView::ShowActivePanel() {
  CPDF_Document* active = ActiveDocument();
  IQZ_Panel* panel = Panel();
  if (!active || !panel) return 0;
  // The old view is hidden while currentDocument_ still names its document; after the assignment
  // below it could no longer be looked up.
  if (currentDocument_ != active) HideViewOf(panel, currentDocument_);
  currentDocument_ = active;
  IQZ_PanelView* view = panel->FindDocView(active, m_hWnd);
  // A view is made at the first showing of its document and found again afterwards. If making it
  // fails, the next call finds none and tries again.
  if (!view) {
    CQZ_StageScope stage(QZ_STAGE_BOOKMARKS);
    view = panel->CreateDocView(active, m_hWnd);
    if (!view) return 0;
    view->EnableContextMenu(1);
    view->ShowToolBar(1);
  }
  panel->SetActiveDocView(active, m_hWnd);
  if (view->GetWindow()) ::ShowWindow(view->GetWindow(), SW_SHOW);
  FitView(view);
  return 1;
}

void CKWE_BookmarkView::ShowDocumentPanelLater() {
  IQZ_Panel* panel = Panel();
  // Only hides; currentDocument_ stays as it is until the posted message runs ShowActivePanel,
  // which then sees the change of document.
  if (panel && currentDocument_ != ActiveDocument()) HideViewOf(panel, currentDocument_);
  // Posted rather than sent, so this returns at once and the view is made from the message loop.
  PostMessage(kShowActivePanelMessage);
}

int CKWE_BookmarkView::SwitchDocumentPanel() { return ShowActivePanel(); }

void CKWE_BookmarkView::DestroyDocumentPanel(CPDF_Document* document) {
  if (IQZ_Panel* panel = Panel()) panel->DestroyDocView(document, m_hWnd);
  // Forgets the pointer, so that a later switch or resize does not look up a view by a document
  // that has gone.
  if (currentDocument_ == document) currentDocument_ = nullptr;
}

LRESULT CKWE_BookmarkView::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == kShowActivePanelMessage) return ShowActivePanel();
  // The base class handles the size change first; the view is then fitted to the resulting client
  // area.
  LRESULT result = CWnd::WindowProc(message, wParam, lParam);
  if (message == WM_SIZE) {
    IQZ_Panel* panel = Panel();
    if (panel) FitView(panel->FindDocView(currentDocument_, m_hWnd));
  }
  return result;
}
