/*
 * Connects the host to the bookmark views: one panel object creates, finds and destroys views,
 * sends commands to the active view of a document and brings the other views up to date after a
 * change. A view is identified by its document and parent window together. The panel owns the
 * views in views_, while activeViews_ only points at some of them, so a view must leave both
 * before it is deleted. Commands reach a view only after SetActiveDocView has named it.
 */
#include "editor/services/bookmark/win/cbm_panel.h"

#include <algorithm>

#include "editor/services/bookmark/bm_moduletable.h"
#include "editor/services/bookmark/cbm_outlineeditor.h"
#include "editor/services/bookmark/win/cbm_treeview.h"
#include "editor/services/modres/win/ckwe_winmoduleresources.h"
#include "pdf/object/cpdf_dictionary.h"
#include "pdf/object/pdf_textstring.h"

namespace {

// Owned here from QZ_InitBookmarkPanel until QZ_ReleaseBookmarkPanel.
CBMPanel* g_panel = nullptr;

// Text id -> command id, in the order the module registers them.
constexpr int kCommandTexts[][2] = {
    {19851, BM_CMD_GOTO},   {19854, BM_CMD_CUT},         {19855, BM_CMD_PASTE_UNDER},
    {19856, BM_CMD_PASTE_AFTER}, {19859, BM_CMD_USE_AS_DEFAULT}, {19860, BM_CMD_PROPERTIES},
    {19861, BM_CMD_PROPERTIES_CHANGED}, {19853, BM_CMD_DELETE}, {19857, BM_CMD_RENAME},
    {19858, BM_CMD_RENAMED}, {19852, BM_CMD_SET_DEST},
};

}  // namespace

CKWE_WinModuleResources* BM_CreateResources() {
  return CKWE_WinModuleResources::Create(BM_GetModuleTable());
}

// The resource provider lives for this one load and is released before returning; without it the
// text stays empty.
CQZ_String8 BM_LoadText(IQZ_PanelToolMgr* manager, int id) {
  CQZ_String8 text;
  if (!manager) return text;
  if (CKWE_WinModuleResources* resources = BM_CreateResources()) {
    text = manager->LoadString(resources, id);
    resources->Release();
  }
  return text;
}

CQZ_String16 BM_LoadTextW(IQZ_PanelToolMgr* manager, int id) {
  CQZ_String8 text = BM_LoadText(manager, id);
  std::u16string wide;
  // Each byte becomes one character of the same value. The step through unsigned char stops sign
  // extension: 0xE9 becomes U+00E9, not U+FFE9.
  for (int32_t i = 0; i < text.GetLength(); ++i)
    wide += static_cast<char16_t>(static_cast<unsigned char>(text[i]));
  return CQZ_String16(wide.data(), static_cast<int32_t>(wide.size()));
}

// Without a manager the panel object still exists, but it is not added to a host and knows no
// command texts.
extern "C" int QZ_InitBookmarkPanel(HINSTANCE, IQZ_PanelToolMgr* manager) {
  g_panel = new CBMPanel;
  g_panel->SetManager(manager);
  if (!manager) return 1;
  CKWE_WinModuleResources* resources = BM_CreateResources();
  manager->AddPanel(g_panel);
  CQZ_String8 addText = manager->LoadString(resources, 19850);
  // This command is stored under the id the host returns; the ones in the table below use the
  // module's own constants.
  int addId = manager->RegisterCommand("Bookmarks", addText.c_str());
  g_panel->AddCommand(manager->LoadString(resources, 19850).c_str(), addId);
  for (const auto& pair : kCommandTexts)
    g_panel->AddCommand(manager->LoadString(resources, pair[0]).c_str(), pair[1]);
  if (resources) resources->Release();
  return 1;
}

// Deleting the panel also destroys the views still open. The pointer is cleared, so a second call
// deletes null, which does nothing.
extern "C" void QZ_ReleaseBookmarkPanel() {
  delete g_panel;
  g_panel = nullptr;
}

CBMPanel::~CBMPanel() { DestroyAllDocViews(); }

int CBMPanel::SetManager(IQZ_PanelToolMgr* manager) {
  manager_ = manager;
  // The low byte of GetVersion is the major Windows version; 5 and up, from Windows 2000 on,
  // counts as Unicode.
  unicode_ = (LOBYTE(LOWORD(::GetVersion())) >= 5) ? 1 : 0;
  return 1;
}

CQZ_String8 CBMPanel::GetTitle() { return BM_LoadText(manager_, 19882); }

CQZ_String8 CBMPanel::GetDescription() { return BM_LoadText(manager_, 19884); }

CQZ_String16 CBMPanel::Text(int id) { return BM_LoadTextW(manager_, id); }

// The view enters views_ only once its window exists and its outline is loaded, so a failed one is
// deleted without ever being listed. It does not become the active view here.
IQZ_PanelView* CBMPanel::CreateDocView(CPDF_Document* doc, HWND parent) {
  auto* view = new CBMDocView(this);
  if (!view->Create(doc, parent)) {
    delete view;
    return nullptr;
  }
  view->ShowWindow(SW_SHOW);
  view->ReloadAll();
  views_.push_back(view);
  return view;
}

IQZ_PanelView* CBMPanel::FindDocView(CPDF_Document* doc, HWND parent) {
  for (CBMDocView* view : views_)
    if (view->GetDocument() == doc && view->GetParentWindow() == parent) return view;
  return nullptr;
}

// The view goes with its window, and no active entry keeps pointing at it.
void CBMPanel::DestroyDocView(CPDF_Document* doc, HWND parent) {
  auto it = std::find_if(views_.begin(), views_.end(), [&](CBMDocView* v) {
    return v->GetDocument() == doc && v->GetParentWindow() == parent;
  });
  if (it == views_.end()) return;
  CBMDocView* view = *it;
  // Both lists drop the view before its window goes, so anything that runs during the teardown can
  // no longer find it through the panel.
  views_.erase(it);
  // Erasing invalidates the iterator, so the loop continues from the one that erase returns.
  for (auto active = activeViews_.begin(); active != activeViews_.end();) {
    if (active->second == view)
      active = activeViews_.erase(active);
    else
      ++active;
  }
  view->DestroyWindow();
  delete view;
}

// Each document has at most one active view. Naming a parent window without a view of the document
// clears the entry, and commands for that document then find no view.
void CBMPanel::SetActiveDocView(CPDF_Document* doc, HWND parent) {
  auto* view = static_cast<CBMDocView*>(FindDocView(doc, parent));
  if (view)
    activeViews_[doc] = view;
  else
    activeViews_.erase(doc);
}

CPDF_Object* CBMPanel::GetSelectedItem() {
  CBMDocView* view = manager_ ? GetActiveDocView(manager_->GetActiveDocument()) : nullptr;
  return view ? view->GetSelectedItem() : nullptr;
}

// The window goes before the object, because DestroyWindow works through the tree view that the
// view's destructor deletes.
int CBMPanel::DestroyAllDocViews() {
  for (CBMDocView* view : views_) {
    view->DestroyWindow();
    delete view;
  }
  views_.clear();
  activeViews_.clear();
  return 1;
}

CBMDocView* CBMPanel::GetActiveDocView(CPDF_Document* doc) {
  // A find, not an index, so that asking about an unknown document does not add a null entry to
  // the map.
  auto it = activeViews_.find(doc);
  return it == activeViews_.end() ? nullptr : it->second;
}

int CBMPanel::ContainsItem(CPDF_Object* object) {
  if (!object || object->GetType() != PDF_OBJECT_DICTIONARY || !manager_) return 0;
  CBMDocView* view = GetActiveDocView(manager_->GetActiveDocument());
  return view ? view->ContainsItem(object) : 0;
}

// A null text is looked up as the empty one; 0 means that the text is unknown.
int CBMPanel::FindCommandId(const char* text) {
  auto it = commands_.find(text ? text : "");
  return it == commands_.end() ? 0 : it->second;
}

// If several texts share an id, the first in the map's sorted order is returned.
CQZ_String8 CBMPanel::GetCommandText(int id) {
  for (const auto& pair : commands_)
    if (pair.second == id) return CQZ_String8(pair.first.c_str());
  return CQZ_String8();
}

void CBMPanel::SetModified(CPDF_Document*) {
  if (manager_) manager_->OnDocumentModified();
}

// For changes to the structure: each view but the given one loads its whole outline again,
// whichever document it shows. The excepted view has to bring its own tree up to date.
void CBMPanel::ReloadOthers(CBMDocView* except) {
  for (CBMDocView* view : views_)
    if (view != except) view->ReloadAll();
}

// For a change to a single item: the views are handed just that object. With a null exception
// every view is refreshed.
void CBMPanel::RefreshAll(CPDF_Object* object, CBMDocView* except) {
  for (CBMDocView* view : views_)
    if (view != except) view->Refresh(object);
}

bool CBMPanel::MoveOutlineItem(CPDF_Document* doc, CPDF_Dictionary* item,
                               CPDF_Dictionary* newParent, CPDF_Dictionary* after,
                               CBMDocView* caller) {
  if (!IsEditable(doc)) return false;
  // A refused move returns before any view is reloaded.
  if (!CBMOutlineEditor(doc).MoveItem(item, newParent, after)) return false;
  ReloadOthers(caller);
  return true;
}

// 1 means that the id is one handled here, even when a read-only document or a missing view left
// nothing to do; 0 means an unknown id. Commands that change the outline first ask IsEditable.
int CBMPanel::OnCommand(CPDF_Document* doc, int id, CPDF_Object* object) {
  CBMDocView* view = GetActiveDocView(doc);
  switch (id) {
    case BM_CMD_ADD:
      if (IsEditable(doc) && view)
        if (CPDF_Dictionary* added = view->GetTreeView()->AddBookmark()) RefreshAll(added, view);
      return 1;
    case BM_CMD_DELETE:
      if (IsEditable(doc) && view && view->DeleteSelectedItem()) ReloadOthers(view);
      return 1;
    case BM_CMD_CUT:
    case BM_CMD_SET_DEST:
    case BM_CMD_RENAME:
      // The result is not used, and the other views are not reloaded from here for these three.
      if (IsEditable(doc) && view) view->OnCommand(id, object);
      return 1;
    case BM_CMD_PROPERTIES:
    case BM_CMD_GOTO:
    case BM_CMD_USE_AS_DEFAULT:
      // No check for editing here: these also work in a read-only document.
      if (view) view->OnCommand(id, object);
      return 1;
    case BM_CMD_PASTE_AFTER:
    case BM_CMD_PASTE_UNDER:
      // The other views are reloaded only when the paste reports success.
      if (IsEditable(doc) && view && view->OnCommand(id, object)) ReloadOthers(view);
      return 1;
    case BM_CMD_PROPERTIES_CHANGED:
    case BM_CMD_RENAMED:
      // No view is left out, so the one where the change was made is refreshed as well.
      if (IsEditable(doc) && view) RefreshAll(object, nullptr);
      return 1;
    default:
      return 0;
  }
}

// Document views.
CBMDocView::~CBMDocView() {
  // Cleared first, so that GetDocument gives null to anything the tree view runs while it is being
  // deleted.
  document_ = nullptr;
  delete treeView_;
}

int CBMDocView::Create(CPDF_Document* doc, HWND parent) {
  document_ = doc;
  parent_ = parent;
  // The tree view is kept even if its window cannot be made; the caller then deletes this view,
  // and the destructor frees it.
  treeView_ = new CBMTreeView(this);
  return treeView_->CreateView(parent) ? 1 : 0;
}

void CBMDocView::DestroyWindow() {
  // The handle is tested because the window may never have been made or may already be gone.
  if (treeView_ && treeView_->m_hWnd) treeView_->DestroyWindow();
}

HWND CBMDocView::GetWindow() { return treeView_ ? treeView_->m_hWnd : nullptr; }

void CBMDocView::ShowWindow(int command) {
  if (treeView_ && treeView_->m_hWnd) ::ShowWindow(treeView_->m_hWnd, command);
}

void CBMDocView::SetParentWindow(HWND window) {
  if (HWND own = GetWindow()) ::SetParent(own, window);
}

void CBMDocView::SetBkColor(COLORREF color) {
  if (treeView_ && treeView_->Tree().m_hWnd) TreeView_SetBkColor(treeView_->Tree().m_hWnd, color);
}

void CBMDocView::Resize(int, int width, int height) { MoveWindow(0, 0, width, height, TRUE); }

void CBMDocView::MoveWindow(int x, int y, int width, int height, BOOL repaint) {
  if (HWND own = GetWindow()) ::MoveWindow(own, x, y, width, height, repaint);
}

// The mark is set after the reload, so it is looked for among the items just loaded. Both branches
// use only the page index of the position.
void CBMDocView::ReloadAndSelect(CQZ_ViewPosition position, int byPage) {
  ReloadAll();
  if (byPage)
    SelectItemForPage(position.pageIndex);
  else
    SelectItemForView(position);
}

int CBMDocView::AddItem() { return treeView_ && treeView_->AddBookmark() ? 1 : 0; }

int CBMDocView::SelectItemForView(CQZ_ViewPosition position) {
  if (treeView_) treeView_->SelectFirstOnPage(position.pageIndex, false);
  return 1;
}

int CBMDocView::SelectItemForPage(int pageIndex) {
  if (treeView_) treeView_->SelectFirstOnPage(pageIndex, true);
  return 1;
}

void CBMDocView::EnableContextMenu(int enable) {
  if (treeView_) treeView_->Tree().contextMenuEnabled_ = enable;
}

// Switching the bar does not resize the window, so Windows sends no WM_SIZE; one is sent by hand
// with the present client size to have the contents laid out again. An unchanged state returns
// early.
void CBMDocView::ShowToolBar(int show) {
  if (!treeView_ || treeView_->ShowsToolBar() == show) return;
  treeView_->SetShowToolBar(show);
  RECT rect;
  if (treeView_->m_hWnd && ::GetClientRect(treeView_->m_hWnd, &rect))
    ::SendMessageW(treeView_->m_hWnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(rect.right, rect.bottom));
}

void CBMDocView::ReloadAll() {
  if (treeView_) treeView_->Reload(false);
}

void CBMDocView::Refresh(CPDF_Object* object) {
  if (treeView_) treeView_->Refresh(object);
}

int CBMDocView::DeleteSelectedItem() { return treeView_ ? treeView_->DeleteSelectedItem() : 0; }

CPDF_Object* CBMDocView::GetSelectedItem() {
  return treeView_ ? treeView_->DictOf(treeView_->Tree().Selected()) : nullptr;
}

int CBMDocView::ContainsItem(CPDF_Object* object) {
  return treeView_ && treeView_->ItemOf(object) ? 1 : 0;
}

// The object is not used: the tree view's methods are called without it. Adding and deleting are
// missing from the list because CBMPanel::OnCommand handles them itself.
int CBMDocView::OnCommand(int id, CPDF_Object*) {
  if (!treeView_) return 0;
  switch (id) {
    case BM_CMD_CUT: return treeView_->MarkCut();
    case BM_CMD_PASTE_AFTER: return treeView_->Paste(false);
    case BM_CMD_PASTE_UNDER: return treeView_->Paste(true);
    case BM_CMD_SET_DEST: return treeView_->SetDestination();
    case BM_CMD_PROPERTIES: return treeView_->EditProperties();
    case BM_CMD_RENAME: return treeView_->BeginRename();
    case BM_CMD_GOTO: return treeView_->GoToSelected();
    case BM_CMD_USE_AS_DEFAULT: return treeView_->UseAppearanceAsDefault();
    default: return 0;
  }
}
