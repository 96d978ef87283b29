// The window of one document's bookmarks: a tree control whose items carry
// their outline dictionaries, colours and styles, loaded lazily from the
// outline, with click, Enter, keys, drag and drop, a context menu and
// in-place title editing.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include <map>
#include <unordered_map>

#include "classlib/cwnd.h"
#include "editor/services/bookmark/win/cbm_panel.h"
#include "editor/services/bookmark/win/cbm_properties.h"
#include "editor/services/bookmark/win/cbm_toolbar.h"

class CBMTreeView;

// One tree item's record.
struct CBMItemRecord {
  CPDF_Dictionary* dictionary = nullptr;
  COLORREF color = CLR_INVALID;  // the tree's own text colour
  int flags = 0;                 // italic and bold as in the outline
};

class CBMTreeCtrl : public CWnd {
 public:
  explicit CBMTreeCtrl(CBMTreeView* view) : view_(view) {}
  ~CBMTreeCtrl() override;

  // Fonts for the style flags, with the hover underline as a third bit.
  HFONT FontFor(int flags, bool underline);
  HTREEITEM Selected() const { return TreeView_GetSelection(m_hWnd); }
  HTREEITEM ItemAt(POINT client, RECT* widened);
  void ClearPointerState();
  // The image of an item from its state: 1 marked for moving, 2 a
  // bookmark, 3 the current one, 4 the current one marked for moving.
  void UpdateImage(HTREEITEM item);
  // The pointer, drag and mark state follows an item copied to a new place.
  void ItemReplaced(HTREEITEM old, HTREEITEM now);
  // The pointer, drag and mark state lets go of the item and its subtree,
  // about to be deleted; the marks of other items stay.
  void ItemRemoved(HTREEITEM item);
  HCURSOR dragCursor_ = nullptr;  // the module's cursor 19152, owned

  int contextMenuEnabled_ = 1;
  HTREEITEM hoverItem_ = nullptr;
  HTREEITEM currentItem_ = nullptr;
  HTREEITEM cutItem_ = nullptr;
  HTREEITEM renameItem_ = nullptr;
  int defaultFlags_ = 0;
  COLORREF defaultColor_ = 0;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void OnLButtonDown(POINT point);
  void OnMouseMove(POINT point);
  void OnLButtonUp(POINT point);
  bool OnKeyDown(UINT key);
  void OnContextMenu(POINT point);
  // The item selected by Home, End, Page Up or Page Down.
  void SelectByKey(HTREEITEM item);
  // Underlines the item (none for null), repainting the old and new one.
  void SetHover(HTREEITEM item);
  bool IsValidDropTarget(HTREEITEM target);
  void Drop(POINT point);
  // Where a drop at the point would go, shown by an arrowhead and a dotted
  // line; drawn again in the background colour to erase it.
  void PlaceDropMarker(HTREEITEM target, POINT point, const RECT& widened);
  void DrawDropMarker(bool erase);

  CBMTreeView* view_;
  HFONT fonts_[8] = {};
  HTREEITEM pressItem_ = nullptr;
  bool pressWasSelected_ = false;
  bool clickPending_ = false;
  bool pressed_ = false;
  bool dragging_ = false;
  POINT pressPoint_ = {};
  HTREEITEM dragItem_ = nullptr;
  HTREEITEM dropTarget_ = nullptr;
  HTREEITEM autoExpandItem_ = nullptr;
  struct DropMarker {
    bool shown = false;
    int x = 0, y = 0, right = 0;
  } marker_;
};

class CBMTreeView : public CWnd {
 public:
  explicit CBMTreeView(CBMDocView* owner);
  ~CBMTreeView() override;

  BOOL CreateView(HWND parent);
  CBMTreeCtrl& Tree() { return tree_; }
  CPDF_Document* Document() const { return owner_->GetDocument(); }
  CBMPanel* Panel() const { return owner_->GetPanel(); }
  CBMDocView* Owner() const { return owner_; }

  void Load(HTREEITEM item, CPDF_Dictionary* parent, bool merge, int depth = 0);
  int Reload(bool merge);
  void Refresh(CPDF_Object* object);
  void UpdateItem(HTREEITEM item);
  int GoToItem(HTREEITEM item);
  int MoveItem(HTREEITEM item, HTREEITEM newParent, HTREEITEM after);
  // Moves the item's bookmark under the parent (null: the top level) after
  // the given item (null: first) in the document, and its subtree to the
  // same place in the tree, branches kept as they are shown. 1 when moved.
  int Relocate(HTREEITEM item, HTREEITEM parent, HTREEITEM after);
  int MarkCut();
  int Paste(bool under);
  int BeginRename();
  int GoToSelected();
  CPDF_Dictionary* AddBookmark();
  int DeleteSelectedItem();
  int SetDestination();
  int RenameItem(HTREEITEM item, const WCHAR* text);
  // Writes the style flags and colour into the item's bookmark.
  void ApplyAppearance(HTREEITEM item, int flags, uint32_t color);
  int EditProperties();
  int UseAppearanceAsDefault();
  // Marks the item as the one last gone to.
  void MakeCurrent(HTREEITEM item);
  void SelectFirstOnPage(int pageIndex, bool visibleOnly);

  CBMItemRecord* Record(HTREEITEM item);
  CPDF_Dictionary* DictOf(HTREEITEM item);
  HTREEITEM ItemOf(const CPDF_Object* dict);
  bool IsAncestor(HTREEITEM ancestor, HTREEITEM item);
  void RemoveRecords(HTREEITEM item);
  void SetShowToolBar(int show) { showToolBar_ = show; }
  int ShowsToolBar() const { return showToolBar_; }
  void SelectDict(CPDF_Dictionary* dict);

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  LRESULT OnNotify(NMHDR* header);
  LRESULT OnCustomDraw(NMTVCUSTOMDRAW* draw);
  HTREEITEM InsertItem(HTREEITEM parent, HTREEITEM after, CPDF_Dictionary* dict);
  // A copy of the item and its children (loaded first when they are not
  // yet) under the parent after the given item, expanded as the item was.
  HTREEITEM CopyItem(HTREEITEM item, HTREEITEM parent, HTREEITEM after, int depth);
  void Layout(int width, int height);
  void PaintFrame();
  void UpdateToolBar();

  CBMDocView* owner_;
  CBMTreeCtrl tree_;
  CBMToolBar toolBar_;
  CPropSheet_BM_Properties propertiesSheet_;
  HIMAGELIST imageList_ = nullptr;
  int showToolBar_ = 1;
  CPDF_Dictionary* rootDict_ = nullptr;
  std::map<HTREEITEM, CBMItemRecord> records_;
  // Each loaded bookmark's item, so that a lookup by dictionary is direct.
  std::unordered_map<const CPDF_Object*, HTREEITEM> items_;
};
