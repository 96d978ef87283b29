/*
 * Shows a document's outline in a Win32 tree control and turns mouse, keyboard, label edits and
 * menu commands into changes of the outline. The view pairs tree items with dictionaries in two
 * maps, records_ by item and items_ by dictionary, which must change together. The control keeps
 * the pointer state and the current and cut items, and calls back into the view to navigate, move
 * and test ancestry. Edits go to the document first, then to the tree, then mark the document
 * modified. Closed branches load when first opened, so a bookmark may have no item yet.
 */
#include "editor/services/bookmark/win/cbm_treeview.h"

#include <string>
#include <vector>

#include "editor/services/bookmark/cbm_outlineeditor.h"
#include "editor/services/bookmark/cbm_outlineitem.h"
#include "editor/services/modres/win/ckwe_winmoduleresources.h"
#include "pdf/object/cpdf_array.h"
#include "pdf/object/cpdf_dictionary.h"

namespace {

constexpr int kTitleChars = 1023;  // room for a title typed or read back
constexpr int kClickZone = 20;     // pixels left of a title that still count as the title

// The tree's images (bitmap 19100, black transparent) and the drag cursor.
constexpr uint32_t kImageStrip = 19100;
constexpr uint32_t kDragCursor = 19152;
constexpr int kImageCut = 1;
constexpr int kImageBookmark = 2;
constexpr int kImageCurrent = 3;
constexpr int kImageCurrentCut = 4;
constexpr int kToolBarTitle = 19881;

const WCHAR* W(const CQZ_String16& text) { return reinterpret_cast<const WCHAR*>(text.c_str()); }

CQZ_String16 FromW(const WCHAR* text) { return CQZ_String16(reinterpret_cast<const char16_t*>(text)); }

// The count given to the control includes the terminating zero, so at most 1022 characters come
// back. If the item cannot be read, the zeroed buffer gives an empty text.
CQZ_String16 ItemText(HWND tree, HTREEITEM item) {
  WCHAR buffer[kTitleChars + 1] = {};
  TVITEMW tv = {};
  tv.mask = TVIF_TEXT;
  tv.hItem = item;
  tv.pszText = buffer;
  tv.cchTextMax = kTitleChars;
  ::SendMessageW(tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&tv));
  return FromW(buffer);
}

// Sets whether the item shows an expand button, apart from whether children are loaded. TVI_ROOT
// is a marker and not a real item, so it is skipped like null.
void SetChildrenButton(HWND tree, HTREEITEM item, bool children) {
  if (!item || item == TVI_ROOT) return;
  TVITEMW tv = {};
  tv.mask = TVIF_CHILDREN;
  tv.hItem = item;
  tv.cChildren = children ? 1 : 0;
  ::SendMessageW(tree, TVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&tv));
}

// Whether the item has children, loaded or still to be loaded.
bool HasChildren(HWND tree, HTREEITEM item) {
  // A loaded child settles it; otherwise the flag set by InsertItem or SetChildrenButton tells of
  // children yet to be loaded.
  if (TreeView_GetChild(tree, item)) return true;
  TVITEMW tv = {};
  tv.mask = TVIF_CHILDREN;
  tv.hItem = item;
  return ::SendMessageW(tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&tv)) && tv.cChildren;
}

bool IsExpanded(HWND tree, HTREEITEM item) {
  return (TreeView_GetItemState(tree, item, TVIS_EXPANDED) & TVIS_EXPANDED) != 0;
}

void ShowToolTips(HWND tree, bool on) {
  if (HWND tips = TreeView_GetToolTips(tree)) ::SendMessageW(tips, TTM_ACTIVATE, on, 0);
}

}  // namespace

// The tree control.
CBMTreeCtrl::~CBMTreeCtrl() {
  // FontFor makes fonts on demand, so slots that were not needed are still null.
  for (HFONT font : fonts_)
    if (font) ::DeleteObject(font);
  if (dragCursor_) ::DestroyCursor(dragCursor_);
}

// Picks one of four images: cut and current 4, cut alone 1, current alone 3, neither 2. It
// compares against cutItem_ and currentItem_, so change those first and then call this for both
// the old and the new item.
void CBMTreeCtrl::UpdateImage(HTREEITEM item) {
  if (!item || !m_hWnd) return;
  // The selected item stands for the current one while there is none.
  bool cut = item == cutItem_,
       current = item == currentItem_ || (!currentItem_ && cut && item == Selected());
  int image = cut ? (current ? kImageCurrentCut : kImageCut) : (current ? kImageCurrent : kImageBookmark);
  TVITEMW tv = {};
  tv.mask = TVIF_IMAGE | TVIF_SELECTEDIMAGE;
  tv.hItem = item;
  // Both images are set alike, or the control would switch to another one when the item is
  // selected.
  tv.iImage = tv.iSelectedImage = image;
  ::SendMessageW(m_hWnd, TVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&tv));
}

// Called for each item that CopyItem copies, while the old one still exists. The current and cut
// marks follow the bookmark to its new handle; hover, rename and drag states are dropped, as they
// belong to a gesture on the old item.
void CBMTreeCtrl::ItemReplaced(HTREEITEM old, HTREEITEM now) {
  for (HTREEITEM* state : {&currentItem_, &cutItem_}) {
    if (*state == old) *state = now;
  }
  for (HTREEITEM* state :
       {&hoverItem_, &renameItem_, &pressItem_, &dragItem_, &dropTarget_, &autoExpandItem_}) {
    if (*state == old) *state = nullptr;
  }
}

// Forgets states that point at the item or below it. It walks up the tree through IsAncestor, so
// it must run before the item is deleted from the control.
void CBMTreeCtrl::ItemRemoved(HTREEITEM item) {
  auto removed = [&](HTREEITEM state) {
    return state && (state == item || view_->IsAncestor(item, state));
  };
  // This test comes before the loop, which clears the two handles it reads. A press or drag on a
  // removed item ends here, so the later button-up does nothing.
  if (removed(pressItem_) || removed(dragItem_)) pressed_ = dragging_ = clickPending_ = false;
  for (HTREEITEM* state : {&hoverItem_, &currentItem_, &cutItem_, &renameItem_, &pressItem_,
                           &dragItem_, &dropTarget_, &autoExpandItem_}) {
    if (removed(*state)) *state = nullptr;
  }
}

HFONT CBMTreeCtrl::FontFor(int flags, bool underline) {
  // The two style bits and the underline bit form an index from 0 to 7: flags 2 with underline
  // give 2 | 4 = 6. Each font is made once and kept until the destructor.
  int index = (flags & 3) | (underline ? 4 : 0);
  if (!fonts_[index]) {
    LOGFONTW lf = {};
    lf.lfHeight = 15;
    lf.lfWeight = (flags & BM_FLAG_BOLD) ? FW_BOLD : FW_NORMAL;
    lf.lfItalic = (flags & BM_FLAG_ITALIC) ? TRUE : FALSE;
    lf.lfUnderline = underline ? TRUE : FALSE;
    lf.lfCharSet = DEFAULT_CHARSET;
    lf.lfPitchAndFamily = FF_SWISS;
    const WCHAR face[] = {'T', 'a', 'h', 'o', 'm', 'a', 0};
    for (int i = 0; face[i]; ++i) lf.lfFaceName[i] = face[i];
    fonts_[index] = ::CreateFontIndirectW(&lf);
  }
  return fonts_[index];
}

// Returns the item on the pointer's row even when the point lies outside its title. The callers
// therefore test the point against widened themselves; it is filled in only when an item is
// returned.
HTREEITEM CBMTreeCtrl::ItemAt(POINT client, RECT* widened) {
  TVHITTESTINFO hit = {};
  hit.pt = client;
  HTREEITEM item = TreeView_HitTest(m_hWnd, &hit);
  if (!item) return nullptr;
  RECT rect;
  if (!TreeView_GetItemRect(m_hWnd, item, &rect, TRUE)) return nullptr;
  rect.left -= kClickZone;
  if (widened) *widened = rect;
  return item;
}

// Drops the handles without touching the items or redrawing. Reload uses it when the whole tree is
// about to be emptied.
void CBMTreeCtrl::ClearPointerState() {
  hoverItem_ = currentItem_ = cutItem_ = renameItem_ = nullptr;
  pressItem_ = dragItem_ = dropTarget_ = autoExpandItem_ = nullptr;
  pressed_ = dragging_ = clickPending_ = false;
}

// Takes over presses on a title or the 20 pixels left of it; selecting, renaming and going to the
// target wait for the button-up. Presses elsewhere on a row, such as on the expand button, go to
// the control's own handling.
void CBMTreeCtrl::OnLButtonDown(POINT point) {
  RECT widened;
  HTREEITEM item = ItemAt(point, &widened);
  if (!item) {
    if (dragCursor_) ::SetCursor(dragCursor_);
    return;
  }
  if (!::PtInRect(&widened, point)) {
    Default();
    return;
  }
  if (dragCursor_) ::SetCursor(dragCursor_);
  pressItem_ = item;
  // Noted now, because a drag changes the selection before the button comes up. Renaming needs a
  // press on an item that was selected already.
  pressWasSelected_ = item == Selected();
  pressPoint_ = point;
  pressed_ = true;
  // Stays set for BM_CLICK_MS at most: the timer clears it, and so does the first movement.
  clickPending_ = true;
  ::SetTimer(m_hWnd, BM_TIMER_CLICK, BM_CLICK_MS, nullptr);
  ::SetFocus(m_hWnd);
  ::SetCapture(m_hWnd);
  // The tips come back in OnLButtonUp.
  ShowToolTips(m_hWnd, false);
}

// An item may not go onto itself or below itself, which would cut the branch off from the outline
// and tie it into a ring. Nothing is a target in a document that cannot be edited.
bool CBMTreeCtrl::IsValidDropTarget(HTREEITEM target) {
  return target && dragItem_ && target != dragItem_ && !view_->IsAncestor(dragItem_, target) &&
         view_->Panel()->IsEditable(view_->Document());
}

void CBMTreeCtrl::OnMouseMove(POINT point) {
  RECT widened;
  HTREEITEM item = ItemAt(point, &widened);
  // Any movement of a press ends its click window and makes it a drag.
  if (pressed_ && !dragging_ && (point.x != pressPoint_.x || point.y != pressPoint_.y)) {
    clickPending_ = false;
    ::KillTimer(m_hWnd, BM_TIMER_CLICK);
    dragging_ = true;
    dragItem_ = pressItem_;
    // The dragged item becomes the selection; pressWasSelected_ was noted earlier and is not
    // affected.
    TreeView_SelectItem(m_hWnd, dragItem_);
    SetHover(nullptr);
  }
  if (dragging_) {
    // Leaving the item that waits to open stops its timer, so a branch opens only when the pointer
    // rests on it for the full time.
    if (item != autoExpandItem_) {
      autoExpandItem_ = nullptr;
      ::KillTimer(m_hWnd, BM_TIMER_DRAG_EXPAND);
    }
    // Worked out anew at each move. A null target removes the highlight and the marker, and a
    // release then moves nothing.
    dropTarget_ = item && ::PtInRect(&widened, point) && IsValidDropTarget(item) ? item : nullptr;
    TreeView_SelectDropTarget(m_hWnd, dropTarget_);
    PlaceDropMarker(dropTarget_, point, widened);
    // A closed target whose children are not loaded yet opens (and loads
    // them) as well.
    if (dropTarget_ && !autoExpandItem_ && HasChildren(m_hWnd, dropTarget_) &&
        !IsExpanded(m_hWnd, dropTarget_)) {
      autoExpandItem_ = dropTarget_;
      ::SetTimer(m_hWnd, BM_TIMER_DRAG_EXPAND, BM_DRAG_EXPAND_MS, nullptr);
    }
    // No hover underline is tracked during a drag.
    return;
  }
  HTREEITEM hover = item && ::PtInRect(&widened, point) && item != Selected() ? item : nullptr;
  if (hover != hoverItem_) {
    SetHover(hover);
    if (hover) {
      // TME_LEAVE is good for one message, so it is asked for again each time the hover moves to
      // another item.
      TRACKMOUSEEVENT track = {sizeof(track), TME_LEAVE, m_hWnd, 0};
      ::TrackMouseEvent(&track);
    }
  }
}

// Repaints the rows that lose and gain the hover; the underline itself is chosen in OnCustomDraw,
// which compares each item with hoverItem_.
void CBMTreeCtrl::SetHover(HTREEITEM item) {
  if (item == hoverItem_) return;
  RECT rect;
  if (hoverItem_ && TreeView_GetItemRect(m_hWnd, hoverItem_, &rect, FALSE))
    ::InvalidateRect(m_hWnd, &rect, FALSE);
  hoverItem_ = item;
  if (hoverItem_ && TreeView_GetItemRect(m_hWnd, hoverItem_, &rect, FALSE))
    ::InvalidateRect(m_hWnd, &rect, FALSE);
}

// A drop onto a title makes the dragged item the target's first child; a
// drop onto the zone left of the title puts it right after the target; the
// top three pixels of the first item make it the first item of all.
void CBMTreeCtrl::Drop(POINT point) {
  RECT text;
  if (!dropTarget_ || !TreeView_GetItemRect(m_hWnd, dropTarget_, &text, TRUE)) return;
  if (!view_->DictOf(dragItem_)) return;
  bool firstOfAll = dropTarget_ == TreeView_GetRoot(m_hWnd) && point.y <= text.top + 3;
  // Null for a target at the top level, which Relocate takes as the outline's root. With a title
  // starting at x = 60, a drop at x = 65 goes under the target and one at x = 50 goes after it
  // within this parent.
  HTREEITEM parent = TreeView_GetParent(m_hWnd, dropTarget_);
  if (firstOfAll)
    view_->Relocate(dragItem_, nullptr, nullptr);
  else if (point.x >= text.left)
    view_->Relocate(dragItem_, dropTarget_, nullptr);
  else
    view_->Relocate(dragItem_, parent, dropTarget_);
}

void CBMTreeCtrl::PlaceDropMarker(HTREEITEM target, POINT point, const RECT& widened) {
  // The old marker is erased while marker_ still holds its place; setting the new coordinates
  // first would leave the old one on the screen.
  DrawDropMarker(true);
  marker_.shown = false;
  RECT text;
  if (!target || !TreeView_GetItemRect(m_hWnd, target, &text, TRUE)) return;
  marker_.shown = true;
  marker_.right = text.right;
  // The same tests as in Drop, so that the marker shows where the item will land. The two must be
  // changed together: the line lies above the first item, under the title, or, further left, under
  // the widened zone.
  if (target == TreeView_GetRoot(m_hWnd) && point.y <= widened.top + 3) {
    marker_.x = widened.left;
    marker_.y = widened.top;
  } else {
    marker_.x = point.x >= text.left ? text.left : widened.left;
    marker_.y = text.bottom - 1;
  }
  DrawDropMarker(false);
}

// Erasing draws the same shape in the background colour, so marker_ must be unchanged since it was
// drawn. When no marker is shown, nothing happens.
void CBMTreeCtrl::DrawDropMarker(bool erase) {
  if (!marker_.shown || !m_hWnd) return;
  COLORREF color = erase ? TreeView_GetBkColor(m_hWnd) : TreeView_GetTextColor(m_hWnd);
  // The control reports -1 when it uses the system colours, and that is no colour to draw with.
  if (color == CLR_INVALID || color == CLR_NONE)
    color = ::GetSysColor(erase ? COLOR_WINDOW : COLOR_WINDOWTEXT);
  HDC dc = ::GetDC(m_hWnd);
  if (!dc) return;
  const int x = marker_.x, y = marker_.y;
  HPEN solid = ::CreatePen(PS_SOLID, 1, color);
  HBRUSH fill = ::CreateSolidBrush(color);
  HGDIOBJ oldPen = ::SelectObject(dc, solid);
  HGDIOBJ oldBrush = ::SelectObject(dc, fill);
  const POINT arrow[3] = {{x, y}, {x - 3, y - 3}, {x - 3, y + 3}};
  ::Polygon(dc, arrow, 3);
  HPEN dotted = ::CreatePen(PS_DOT, 1, color);
  ::SelectObject(dc, dotted);
  // In transparent mode the gaps of the dotted line keep what lies under them instead of being
  // filled with the background colour.
  const int bkMode = ::SetBkMode(dc, TRANSPARENT);
  ::MoveToEx(dc, x, y, nullptr);
  ::LineTo(dc, marker_.right, y);
  ::SetBkMode(dc, bkMode);
  ::SelectObject(dc, oldBrush);
  ::SelectObject(dc, oldPen);
  ::DeleteObject(dotted);
  ::DeleteObject(fill);
  ::DeleteObject(solid);
  ::ReleaseDC(m_hWnd, dc);
}

// Ends a press in one of three ways: a drag over a valid target drops the item, a release on the
// pressed item renames it or goes to its target, and a release elsewhere does nothing. Presses
// that OnLButtonDown left to the control have not set pressed_ and are ignored.
void CBMTreeCtrl::OnLButtonUp(POINT point) {
  if (!pressed_) return;
  RECT widened;
  HTREEITEM item = ItemAt(point, &widened);
  // Every press switched the tool tips off, a click as well as a drag.
  ShowToolTips(m_hWnd, true);
  if (dragging_) {
    // The marker goes before Drop changes the tree, as its coordinates fit the present layout.
    DrawDropMarker(true);
    marker_.shown = false;
    TreeView_SelectDropTarget(m_hWnd, nullptr);
  }
  if (dragging_ && dropTarget_) {
    Drop(point);
  } else if (item && item == pressItem_) {
    RECT text;
    TreeView_GetItemRect(m_hWnd, item, &text, TRUE);
    // Renaming takes a quick click without movement on the title text itself, on an item selected
    // before the press, in an editable document. A slower click on the same title selects it and
    // goes to its target instead.
    if (pressWasSelected_ && clickPending_ && ::PtInRect(&text, point) && !renameItem_ &&
        view_->Panel()->IsEditable(view_->Document())) {
      renameItem_ = item;
      TreeView_EditLabel(m_hWnd, item);
    } else {
      TreeView_SelectItem(m_hWnd, item);
      view_->MakeCurrent(item);
      view_->GoToItem(item);
    }
  }
  // Cleared after Drop, which needs dragItem_ and dropTarget_.
  pressed_ = dragging_ = false;
  dragItem_ = dropTarget_ = nullptr;
  if (::GetCapture() == m_hWnd) ::ReleaseCapture();
}

// True means the key is used up; false lets the tree control handle it, as for the arrow keys.
bool CBMTreeCtrl::OnKeyDown(UINT key) {
  bool ctrl = ::GetKeyState(VK_CONTROL) < 0;
  CBMPanel* panel = view_->Panel();
  CPDF_Document* doc = view_->Document();
  if (!currentItem_ && Selected()) view_->MakeCurrent(Selected());
  switch (key) {
    case VK_PRIOR:
    case VK_HOME:
      SelectByKey(TreeView_GetRoot(m_hWnd));
      return true;
    case VK_NEXT:
    case VK_END:
      // The control's last visible item is the last one in the opened branches, even if it is
      // scrolled out of view. Children of closed items are not reached.
      SelectByKey(TreeView_GetLastVisible(m_hWnd));
      return true;
    case VK_RETURN:
      if (HTREEITEM item = Selected()) {
        view_->MakeCurrent(item);
        view_->GoToItem(item);
      }
      return true;
    case VK_DELETE:
      // Key commands are looked up by the same text numbers as the menu's entries: 19853 stands
      // with delete there, 19854 with cut and 19856 with paste after.
      panel->OnCommand(doc, panel->FindCommandId(BM_LoadText(panel->GetManager(), 19853).c_str()), nullptr);
      return true;
    case 'V':
      if (ctrl) panel->OnCommand(doc, panel->FindCommandId(BM_LoadText(panel->GetManager(), 19856).c_str()), nullptr);
      return true;
    case 'X':
      if (!ctrl) return true;
      // With Ctrl held, the key counts as used only if the panel reports that it carried out the
      // command.
      return panel->OnCommand(doc, panel->FindCommandId(BM_LoadText(panel->GetManager(), 19854).c_str()), nullptr) != 0;
    default:
      return false;
  }
}

// Moves the selection alone: the current mark stays where it is and the document does not move
// until Enter is pressed.
void CBMTreeCtrl::SelectByKey(HTREEITEM item) {
  if (!item) return;
  TreeView_SelectItem(m_hWnd, item);
  UpdateImage(item);
}

// The menu's commands act on the selected bookmark; the one clicked only
// shows as a bookmark.
void CBMTreeCtrl::OnContextMenu(POINT point) {
  HTREEITEM item = ItemAt(point, nullptr);
  if (!contextMenuEnabled_ || !item) return;
  if (!currentItem_ && Selected()) view_->MakeCurrent(Selected());
  UpdateImage(item);
  CBMPanel* panel = view_->Panel();
  HMENU menu = ::CreatePopupMenu();
  auto add = [&](int id, int text) {
    ::AppendMenuW(menu, MF_STRING, id, W(panel->Text(text)));
  };
  add(BM_CMD_GOTO, 19851);
  ::AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
  if (panel->IsEditable(view_->Document())) {
    add(BM_CMD_ADD, 19850);
    ::AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
    add(BM_CMD_CUT, 19854);
    // Pasting is offered when something is cut and the clicked item is neither the cut one nor
    // below it.
    if (cutItem_ && cutItem_ != item && !view_->IsAncestor(cutItem_, item)) {
      add(BM_CMD_PASTE_UNDER, 19855);
      add(BM_CMD_PASTE_AFTER, 19856);
    }
    add(BM_CMD_DELETE, 19853);
    add(BM_CMD_SET_DEST, 19852);
    add(BM_CMD_RENAME, 19857);
  }
  add(BM_CMD_USE_AS_DEFAULT, 19859);
  ::AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
  add(BM_CMD_PROPERTIES, 19860);
  // TrackPopupMenu wants screen coordinates. Its owner is the view, so the chosen command arrives
  // as WM_COMMAND in CBMTreeView::WindowProc and not here.
  POINT screen = point;
  ::ClientToScreen(m_hWnd, &screen);
  ::TrackPopupMenu(menu, TPM_LEFTALIGN | TPM_LEFTBUTTON, screen.x, screen.y, 0, view_->m_hWnd,
                   nullptr);
  ::DestroyMenu(menu);
}

LRESULT CBMTreeCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // Signed, as the capture held during a press reports points left of or above the window as
  // negative. The value has a meaning for mouse messages only.
  POINT point = {static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
  switch (message) {
    case WM_LBUTTONDOWN:
      OnLButtonDown(point);
      return 0;
    case WM_MOUSEMOVE:
      OnMouseMove(point);
      break;
    case WM_MOUSELEAVE:
      if (hoverItem_) {
        hoverItem_ = nullptr;
        ::InvalidateRect(m_hWnd, nullptr, FALSE);
      }
      break;
    case WM_LBUTTONUP:
      OnLButtonUp(point);
      return 0;
    case WM_RBUTTONDOWN:
      OnContextMenu(point);
      return 0;
    case WM_KEYDOWN:
      if (OnKeyDown(static_cast<UINT>(wParam))) return 0;
      break;
    case WM_TIMER:
      if (wParam == BM_TIMER_CLICK) {
        clickPending_ = false;
        ::KillTimer(m_hWnd, BM_TIMER_CLICK);
        return 0;
      }
      if (wParam == BM_TIMER_DRAG_EXPAND) {
        ::KillTimer(m_hWnd, BM_TIMER_DRAG_EXPAND);
        if (autoExpandItem_) TreeView_Expand(m_hWnd, autoExpandItem_, TVE_EXPAND);
        return 0;
      }
      break;
    default:
      break;
  }
  return CWnd::WindowProc(message, wParam, lParam);
}

// The tree view.
CBMTreeView::CBMTreeView(CBMDocView* owner)
    : owner_(owner), tree_(this), toolBar_(this), propertiesSheet_(this) {}

CBMTreeView::~CBMTreeView() {
  // The tree control does not free a normal image list given to it, so the view does.
  if (imageList_) ImageList_Destroy(imageList_);
}

BOOL CBMTreeView::CreateView(HWND parent) {
  CWnd* parentWnd = CWnd::FromHandle(parent);
  if (!Create(nullptr, L"", WS_CHILD | WS_CLIPCHILDREN, CRect(0, 0, 300, 400), parentWnd,
              BM_ID_TREEVIEW))
    return FALSE;
  HWND tree = ::CreateWindowExW(0, WC_TREEVIEWW, L"",
                                WS_CHILD | WS_VISIBLE | WS_TABSTOP | TVS_HASBUTTONS |
                                    TVS_HASLINES | TVS_LINESATROOT | TVS_EDITLABELS |
                                    TVS_SHOWSELALWAYS,
                                1, 0, 298, 399, m_hWnd,
                                reinterpret_cast<HMENU>(static_cast<INT_PTR>(BM_ID_TREECTRL)),
                                ::GetModuleHandleW(nullptr), nullptr);
  // Subclassing routes the control's messages through CBMTreeCtrl::WindowProc; without it none of
  // the mouse and key handling would run.
  if (!tree || !tree_.SubclassWindow(tree)) return FALSE;
  ::SendMessageW(tree, WM_SETFONT, reinterpret_cast<WPARAM>(tree_.FontFor(0, false)), FALSE);
  TreeView_SetBkColor(tree, ::GetSysColor(COLOR_WINDOW));
  if (CKWE_WinModuleResources* resources = BM_CreateResources()) {
    imageList_ = ImageList_Create(16, 16, ILC_COLOR8 | ILC_MASK, 0, 7);
    if (HBITMAP strip = resources->LoadBitmap(kImageStrip)) {
      // The image list keeps its own copy of the pictures, so the strip can be deleted right
      // after.
      ImageList_AddMasked(imageList_, strip, RGB(0, 0, 0));
      ::DeleteObject(strip);
    }
    TreeView_SetImageList(tree, imageList_, TVSIL_NORMAL);
    tree_.dragCursor_ = resources->LoadCursor(kDragCursor);
    resources->Release();
  }
  CQZ_String16 title = Panel() ? Panel()->Text(kToolBarTitle) : CQZ_String16();
  return toolBar_.CreateStrip(this, W(title));
}

// The pointer leads into the map and is good until the item's entry is erased by RemoveRecords or
// Reload.
CBMItemRecord* CBMTreeView::Record(HTREEITEM item) {
  auto it = records_.find(item);
  return it == records_.end() ? nullptr : &it->second;
}

CPDF_Dictionary* CBMTreeView::DictOf(HTREEITEM item) {
  if (!item) return nullptr;
  CBMItemRecord* record = Record(item);
  return record ? record->dictionary : nullptr;
}

HTREEITEM CBMTreeView::ItemOf(const CPDF_Object* dict) {
  auto it = dict ? items_.find(dict) : items_.end();
  return it == items_.end() ? nullptr : it->second;
}

// Strict: an item is not its own ancestor, so callers that also rule out the item itself test for
// that separately.
bool CBMTreeView::IsAncestor(HTREEITEM ancestor, HTREEITEM item) {
  for (HTREEITEM p = TreeView_GetParent(tree_.m_hWnd, item); p;
       p = TreeView_GetParent(tree_.m_hWnd, p))
    if (p == ancestor) return true;
  return false;
}

// Forgets the item and its loaded descendants. It walks the tree control for the children and so
// must run before the item is deleted there.
void CBMTreeView::RemoveRecords(HTREEITEM item) {
  auto record = records_.find(item);
  if (record != records_.end()) {
    auto mapped = items_.find(record->second.dictionary);
    // A moved bookmark already maps to its copy. If A was copied to B, items_ holds B for the
    // dictionary, and clearing up A must leave that entry alone.
    if (mapped != items_.end() && mapped->second == item) items_.erase(mapped);
    records_.erase(record);
  }
  for (HTREEITEM c = TreeView_GetChild(tree_.m_hWnd, item); c;
       c = TreeView_GetNextSibling(tree_.m_hWnd, c))
    RemoveRecords(c);
}

HTREEITEM CBMTreeView::InsertItem(HTREEITEM parent, HTREEITEM after, CPDF_Dictionary* dict) {
  CQZ_String16 title = CBMOutlineItem::GetTitle(dict);
  TVINSERTSTRUCTW insert = {};
  insert.hParent = parent;
  // A null after appends. To put an item first, pass TVI_FIRST.
  insert.hInsertAfter = after ? after : TVI_LAST;
  insert.item.mask = TVIF_TEXT | TVIF_CHILDREN | TVIF_IMAGE | TVIF_SELECTEDIMAGE;
  insert.item.iImage = insert.item.iSelectedImage = kImageBookmark;
  insert.item.pszText = const_cast<WCHAR*>(W(title));
  // The expand button comes from the dictionary, so a branch can be opened before its children
  // exist as items.
  insert.item.cChildren = dict->KeyExist("First") ? 1 : 0;
  auto item = reinterpret_cast<HTREEITEM>(
      ::SendMessageW(tree_.m_hWnd, TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&insert)));
  if (!item) return nullptr;
  CBMItemRecord& record = records_[item];
  record.dictionary = dict;
  // A dictionary has one entry here, and the newest item wins. CopyItem relies on this when it
  // inserts the same dictionary again.
  items_[dict] = item;
  record.color = CBMOutlineItem::GetColor(dict);
  record.flags = CBMOutlineItem::GetFlags(dict);
  return item;
}

// Inserts the children of one dictionary, or the top level when parent is null. Merging keeps
// items already shown and adds the missing ones after their known neighbours. The limits on depth
// and siblings end the walk in outlines whose links form a ring.
void CBMTreeView::Load(HTREEITEM item, CPDF_Dictionary* parent, bool merge, int depth) {
  if (depth > BM_MAX_OUTLINE_DEPTH) return;
  HTREEITEM previous = nullptr;
  int count = 0;
  for (CPDF_Dictionary* child = BM_GetFirstChild(Document(), parent);
       child && count < BM_MAX_SIBLINGS; child = BM_GetNextSibling(child), ++count) {
    HTREEITEM existing = merge ? ItemOf(child) : nullptr;
    if (existing) {
      // A known item is not entered again; it just marks the place for the next insertion.
      previous = existing;
      continue;
    }
    if (!merge && ItemOf(child)) break;  // the chain loops back onto itself
    // A fresh load appends: "last" spares the control a walk of the
    // siblings to find the item to insert after.
    HTREEITEM inserted = InsertItem(item, merge ? previous : nullptr, child);
    if (!inserted) return;
    previous = inserted;
    // A positive Count marks an open bookmark, whose children are needed at once. The others wait
    // for TVN_ITEMEXPANDINGW.
    if (child->GetInteger("Count", 0) > 0) Load(inserted, child, merge, depth + 1);
  }
  CPDF_Dictionary* counted = parent ? parent : BM_GetOutlinesRoot(Document());
  if (item != TVI_ROOT && counted && counted->KeyExist("Count")) {
    int c = counted->GetInteger("Count", 0);
    // Expanded after the children are in, since an item without any cannot open. A Count of 0 or
    // none leaves the item as it is.
    if (c > 0) TreeView_Expand(tree_.m_hWnd, item, TVE_EXPAND);
    if (c < 0) TreeView_Expand(tree_.m_hWnd, item, TVE_COLLAPSE);
  }
}

// A full reload empties the tree and builds it anew; a merging one leaves existing items,
// selection and marks in place.
int CBMTreeView::Reload(bool merge) {
  if (!Panel() || !tree_.m_hWnd) return 0;
  if (!merge) {
    // The maps and marks are emptied before the items go, so that no notification sent during the
    // deletion finds a record for a dying handle.
    records_.clear();
    items_.clear();
    tree_.ClearPointerState();
    TreeView_DeleteAllItems(tree_.m_hWnd);
  }
  // Drawing is held while the items go in: the control otherwise lays out
  // and measures every shown item again after each insertion.
  ::SendMessageW(tree_.m_hWnd, WM_SETREDRAW, FALSE, 0);
  Load(TVI_ROOT, nullptr, merge);
  ::SendMessageW(tree_.m_hWnd, WM_SETREDRAW, TRUE, 0);
  ::InvalidateRect(tree_.m_hWnd, nullptr, TRUE);
  // Kept for DeleteSelectedItem, which passes it as the parent of top-level bookmarks.
  rootDict_ = BM_GetOutlinesRoot(Document());
  HTREEITEM first = TreeView_GetRoot(tree_.m_hWnd);
  if (first)
    ::SendMessageW(tree_.m_hWnd, TVM_ENSUREVISIBLE, 0, reinterpret_cast<LPARAM>(first));
  return 1;
}

// Picks the least work that brings the tree up to date: null reloads everything, a dictionary with
// an item updates that item, and an unknown dictionary may be a new bookmark and leads to a merge.
// Other object types are ignored.
void CBMTreeView::Refresh(CPDF_Object* object) {
  if (!object) {
    Reload(false);
  } else if (object->GetType() != PDF_OBJECT_DICTIONARY) {
    return;
  } else if (HTREEITEM item = ItemOf(object)) {
    UpdateItem(item);
  } else {
    Reload(true);
  }
  ::InvalidateRect(tree_.m_hWnd, nullptr, TRUE);
}

void CBMTreeView::UpdateItem(HTREEITEM item) {
  CBMItemRecord* record = Record(item);
  if (!record || !record->dictionary) return;
  CQZ_String16 title = CBMOutlineItem::GetTitle(record->dictionary);
  TVITEMW tv = {};
  tv.mask = TVIF_TEXT;
  tv.hItem = item;
  tv.pszText = const_cast<WCHAR*>(W(title));
  ::SendMessageW(tree_.m_hWnd, TVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&tv));
  // Colour and flags are copied into the record because OnCustomDraw reads them from there at each
  // paint.
  record->color = CBMOutlineItem::GetColor(record->dictionary);
  record->flags = CBMOutlineItem::GetFlags(record->dictionary);
}

// A destination is preferred; the action is used when there is none. Returns 0 when the bookmark
// has neither.
int CBMTreeView::GoToItem(HTREEITEM item) {
  IQZ_PanelToolMgr* manager = Panel() ? Panel()->GetManager() : nullptr;
  CPDF_Dictionary* dict = DictOf(item);
  if (!Document() || !manager || !dict) return 0;
  if (CPDF_Array* dest = CBMOutlineItem::GetDest(dict, Document())) {
    manager->GoToDest(CPDF_Dest(dest));
    return 1;
  }
  if (CPDF_Dictionary* action = CBMOutlineItem::GetAction(dict)) {
    manager->GoToAction(CPDF_Action(action));
    return 1;
  }
  return 0;
}

// Marks the bookmark shown as current without changing the selection; null clears the mark. The
// member is set before the images are updated, as UpdateImage compares with it.
void CBMTreeView::MakeCurrent(HTREEITEM item) {
  HTREEITEM old = tree_.currentItem_;
  tree_.currentItem_ = item;
  tree_.UpdateImage(old);
  tree_.UpdateImage(item);
  // A cut item stands for the current one only while there is none.
  if (tree_.cutItem_ != item) tree_.UpdateImage(tree_.cutItem_);
  RECT rect;
  if (old && TreeView_GetItemRect(tree_.m_hWnd, old, &rect, FALSE))
    ::InvalidateRect(tree_.m_hWnd, &rect, FALSE);
}

int CBMTreeView::GoToSelected() {
  HTREEITEM item = tree_.Selected();
  if (!item) return 0;
  MakeCurrent(item);
  return GoToItem(item);
}

namespace {

// The next item of the tree in depth-first order, collapsed branches included.
HTREEITEM NextInTree(HWND tree, HTREEITEM item) {
  if (HTREEITEM child = TreeView_GetChild(tree, item)) return child;
  // Starts with the item's own next sibling, then climbs until an ancestor has one. Null is
  // returned once the root level has no more.
  for (HTREEITEM at = item; at; at = TreeView_GetParent(tree, at)) {
    if (HTREEITEM next = TreeView_GetNextSibling(tree, at)) return next;
  }
  return nullptr;
}

}  // namespace

void CBMTreeView::SelectFirstOnPage(int pageIndex, bool visibleOnly) {
  HWND tree = tree_.m_hWnd;
  // If the current bookmark already leads to this page it stays, even when an earlier one does
  // too. Otherwise the mark would jump among bookmarks that share a page.
  if (tree_.currentItem_ &&
      CBMOutlineItem::GetTargetPage(DictOf(tree_.currentItem_), Document()) == pageIndex)
    return;
  for (HTREEITEM item = TreeView_GetRoot(tree); item;
       item = visibleOnly ? TreeView_GetNextVisible(tree, item) : NextInTree(tree, item)) {
    if (CBMOutlineItem::GetTargetPage(DictOf(item), Document()) == pageIndex) {
      MakeCurrent(item);
      return;
    }
  }
  // No bookmark leads to the page, so the mark is taken away rather than left on another page's
  // bookmark.
  MakeCurrent(nullptr);
}

// Changes the document alone; Relocate brings the tree into line. A null parent means the top
// level and a null after the first place. A parent item without a dictionary is refused, as null
// would wrongly mean the top level.
int CBMTreeView::MoveItem(HTREEITEM item, HTREEITEM newParent, HTREEITEM after) {
  CPDF_Dictionary* dict = DictOf(item);
  if (!dict || !Panel()) return 0;
  CPDF_Dictionary* parentDict = newParent ? DictOf(newParent) : nullptr;
  if (newParent && !parentDict) return 0;
  return Panel()->MoveOutlineItem(Document(), dict, parentDict, after ? DictOf(after) : nullptr,
                                  owner_)
             ? 1
             : 0;
}

// The tree control cannot move an item, so a branch is copied item by item and the caller deletes
// the original. Both exist for a while, and items_ already leads to the copies.
HTREEITEM CBMTreeView::CopyItem(HTREEITEM item, HTREEITEM parent, HTREEITEM after, int depth) {
  HWND tree = tree_.m_hWnd;
  CPDF_Dictionary* dict = DictOf(item);
  if (!dict || depth > BM_MAX_OUTLINE_DEPTH) return nullptr;
  // An unloaded branch is loaded under the old item first, so that the loop below has children to
  // copy. Load may open the item by its Count, which is why the expanded state is read afterwards.
  if (!TreeView_GetChild(tree, item) && dict->KeyExist("First")) Load(item, dict, false, depth);
  const bool expanded = IsExpanded(tree, item);
  HTREEITEM copy = InsertItem(parent, after, dict);
  if (!copy) return nullptr;
  tree_.ItemReplaced(item, copy);
  // InsertItem gives the plain bookmark image; a mark that ItemReplaced has just moved here needs
  // its own.
  tree_.UpdateImage(copy);
  for (HTREEITEM child = TreeView_GetChild(tree, item); child;
       child = TreeView_GetNextSibling(tree, child))
    CopyItem(child, copy, TVI_LAST, depth + 1);
  // Opened last, when the copied children are there to show.
  if (expanded && TreeView_GetChild(tree, copy)) TreeView_Expand(tree, copy, TVE_EXPAND);
  return copy;
}

// Moves a bookmark in the document and then in the tree. A null parent is the top level, and a
// null after makes it the first child. Returns 0 with the tree's items still in place when the
// document refuses the move.
int CBMTreeView::Relocate(HTREEITEM item, HTREEITEM parent, HTREEITEM after) {
  HWND tree = tree_.m_hWnd;
  CPDF_Dictionary* dict = DictOf(item);
  if (!dict || !Panel() || !Document()) return 0;
  // The new parent shows its children first, so that the moved one joins
  // them rather than standing in for them.
  if (parent) TreeView_Expand(tree, parent, TVE_EXPAND);
  if (!MoveItem(item, parent, after)) return 0;
  // Read before the old item is deleted, after which its parent could not be asked for.
  HTREEITEM oldParent = TreeView_GetParent(tree, item);
  HTREEITEM copy = CopyItem(item, parent ? parent : TVI_ROOT, after ? after : TVI_FIRST, 0);
  if (!copy) {
    // The document has changed already, so the tree is built again from it and the bookmark is
    // looked up by its dictionary, as the old handles are gone.
    Reload(false);
    SelectDict(dict);
  } else {
    // Records first, then the item: RemoveRecords needs the branch still in the control to find
    // its children.
    RemoveRecords(item);
    TreeView_DeleteItem(tree, item);
    // The old parent has lost its last child, so its expand button goes.
    if (oldParent && !TreeView_GetChild(tree, oldParent)) SetChildrenButton(tree, oldParent, false);
    if (parent) {
      SetChildrenButton(tree, parent, true);
      TreeView_Expand(tree, parent, TVE_EXPAND);
    }
    TreeView_SelectItem(tree, copy);
    RECT rect;
    if (TreeView_GetItemRect(tree, copy, &rect, FALSE)) {
      ::InflateRect(&rect, 0, 4);
      ::InvalidateRect(tree, &rect, FALSE);
    }
  }
  tree_.cutItem_ = nullptr;
  Panel()->SetModified(Document());
  return 1;
}

// Only marks the selected item; the outline stays unchanged until Paste. An earlier mark is lifted
// first, and with nothing selected no mark remains.
int CBMTreeView::MarkCut() {
  HWND tree = tree_.m_hWnd;
  HTREEITEM old = tree_.cutItem_;
  if (old) TreeView_SetItemState(tree, old, 0, TVIS_CUT);
  tree_.cutItem_ = tree_.Selected();
  if (tree_.cutItem_) TreeView_SetItemState(tree, tree_.cutItem_, TVIS_CUT, TVIS_CUT);
  tree_.UpdateImage(old);
  tree_.UpdateImage(tree_.cutItem_);
  return 1;
}

void CBMTreeView::SelectDict(CPDF_Dictionary* dict) {
  // The item may lie under closed items that load their children lazily.
  std::vector<CPDF_Dictionary*> chain;
  for (CPDF_Dictionary* d = dict; d && chain.size() < BM_MAX_OUTLINE_DEPTH;
       d = d->GetDict("Parent"))
    chain.push_back(d);
  // Goes from the top down, since opening an item loads its children through TVN_ITEMEXPANDINGW
  // and so lets ItemOf find the next one. Ancestors without an item, such as the outline's root,
  // are passed over.
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    HTREEITEM item = ItemOf(*it);
    if (!item) continue;
    if (*it == dict) {
      TreeView_SelectItem(tree_.m_hWnd, item);
      return;
    }
    TreeView_Expand(tree_.m_hWnd, item, TVE_EXPAND);
  }
}

// Moves the cut bookmark under the selected one as its first child, or right after it. With
// nothing cut there is nothing to do and it returns 1; a target that is missing, the cut item
// itself or below it gives 0.
int CBMTreeView::Paste(bool under) {
  HTREEITEM marked = tree_.cutItem_;
  if (!marked) return 1;
  if (!Document()) return 0;
  HTREEITEM target = tree_.Selected();
  if (!target || target == marked || IsAncestor(marked, target)) return 0;
  const int moved = under ? Relocate(marked, target, nullptr)
                          : Relocate(marked, TreeView_GetParent(tree_.m_hWnd, target), target);
  tree_.cutItem_ = nullptr;
  return moved;
}

int CBMTreeView::BeginRename() {
  HTREEITEM item = tree_.Selected();
  if (!item) return 0;
  // While this is set, a click does not start a second edit; TVN_ENDLABELEDITW clears it.
  tree_.renameItem_ = item;
  TreeView_EditLabel(tree_.m_hWnd, item);
  return 1;
}

// Adds a bookmark for the present view right after the selected one, as its sibling, or at the end
// of the top level when nothing is selected. The new item goes straight into label editing so that
// its title can be typed.
CPDF_Dictionary* CBMTreeView::AddBookmark() {
  CBMPanel* panel = Panel();
  IQZ_PanelToolMgr* manager = panel ? panel->GetManager() : nullptr;
  if (!Document() || !manager) return nullptr;
  CQZ_ViewPosition position;
  if (!manager->GetViewPosition(&position.pageIndex, &position.dest)) return nullptr;
  CQZ_String16 title = manager->GetNewItemTitle();
  if (title.IsEmpty()) title = panel->Text(19880);
  HTREEITEM selected = tree_.Selected();
  HTREEITEM parentItem = selected ? TreeView_GetParent(tree_.m_hWnd, selected) : nullptr;
  CPDF_Dictionary* parent = parentItem ? DictOf(parentItem) : nullptr;
  // Without this check a null parent would put the bookmark at the top level while the tree shows
  // it deeper.
  if (parentItem && !parent) return nullptr;
  CBMOutlineEditor editor(Document());
  CPDF_Dictionary* item = editor.AddItem(parent, DictOf(selected), title, position,
                                         tree_.defaultFlags_, tree_.defaultColor_);
  if (!item) return nullptr;
  HTREEITEM inserted = InsertItem(parentItem ? parentItem : TVI_ROOT,
                                  selected ? selected : TVI_LAST, item);
  // Read again after the edit, so that later deletions at the top level get the present root.
  rootDict_ = BM_GetOutlinesRoot(Document());
  if (inserted) {
    TreeView_SelectItem(tree_.m_hWnd, inserted);
    tree_.renameItem_ = inserted;
    TreeView_EditLabel(tree_.m_hWnd, inserted);
  }
  panel->SetModified(Document());
  // Returned even when the tree could not take the item, because the document holds the bookmark
  // by now.
  return item;
}

int CBMTreeView::DeleteSelectedItem() {
  HTREEITEM item = tree_.Selected();
  if (!item || !Document()) return 0;
  HWND tree = tree_.m_hWnd;
  HTREEITEM parent = TreeView_GetParent(tree, item);
  if (CPDF_Dictionary* dict = DictOf(item)) {
    // The neighbours as the tree shows them: in a looped outline the
    // item's own links may lead back to items shown before it.
    CPDF_Dictionary* parentDict = parent ? DictOf(parent) : rootDict_;
    if (!CBMOutlineEditor(Document()).DeleteItem(dict, parentDict,
                                                 DictOf(TreeView_GetPrevSibling(tree, item)),
                                                 DictOf(TreeView_GetNextSibling(tree, item)))) {
      // The document did not accept the deletion, so the tree is rebuilt from what the outline
      // really holds.
      Reload(false);
      return 0;
    }
  }
  // Both calls walk the branch in the control, so they come before TreeView_DeleteItem.
  RemoveRecords(item);
  tree_.ItemRemoved(item);
  TreeView_DeleteItem(tree_.m_hWnd, item);
  if (parent && !TreeView_GetChild(tree_.m_hWnd, parent))
    SetChildrenButton(tree_.m_hWnd, parent, false);
  Panel()->SetModified(Document());
  return 1;
}

int CBMTreeView::SetDestination() {
  HTREEITEM item = tree_.Selected();
  if (!item) return 0;
  CQZ_String16 question = Panel()->Text(19800);
  // Answering No returns 1 like a finished command; 0 is kept for the case without a selection.
  if (::MessageBoxW(m_hWnd, W(question), L"", MB_YESNO | MB_ICONQUESTION) != IDYES) return 1;
  CQZ_ViewPosition position;
  IQZ_PanelToolMgr* manager = Panel()->GetManager();
  CPDF_Dictionary* dict = DictOf(item);
  if (!manager || !dict || !manager->GetViewPosition(&position.pageIndex, &position.dest))
    return 1;
  // The document counts as modified only if the editor took the new destination.
  if (CBMOutlineEditor(Document()).SetDestination(dict, position)) Panel()->SetModified(Document());
  return 1;
}

// Writes a title the tree already shows into the outline, then tells the panel through
// BM_CMD_RENAMED which dictionary changed.
int CBMTreeView::RenameItem(HTREEITEM item, const WCHAR* text) {
  CPDF_Dictionary* dict = DictOf(item);
  if (!dict || !Document() || !Panel()) return 0;
  CBMOutlineEditor(Document()).SetTitle(dict, FromW(text));
  Panel()->SetModified(Document());
  Panel()->OnCommand(Document(), BM_CMD_RENAMED, dict);
  return 1;
}

int CBMTreeView::EditProperties() {
  HTREEITEM item = tree_.Selected();
  if (!item) return 0;
  // The sheet is a member used again for each bookmark, so its values are set afresh before it
  // opens. Nothing is written unless it closes with OK.
  propertiesSheet_.SetItem(Panel() ? Panel()->GetManager() : nullptr, DictOf(item));
  if (propertiesSheet_.DoModal() == IDOK)
    ApplyAppearance(item, propertiesSheet_.GetStyle(), propertiesSheet_.GetColor());
  return 1;
}

void CBMTreeView::ApplyAppearance(HTREEITEM item, int flags, uint32_t color) {
  CPDF_Dictionary* dict = DictOf(item);
  if (!dict || !Panel() || !Document()) return;
  if (!CBMOutlineEditor(Document()).SetAppearance(dict, flags, color)) return;
  if (CBMItemRecord* record = Record(item)) {
    // Read back from the dictionary rather than taken from the arguments, so that the record shows
    // what the outline now holds.
    record->color = CBMOutlineItem::GetColor(dict);
    record->flags = CBMOutlineItem::GetFlags(dict);
  }
  Panel()->SetModified(Document());
  Panel()->OnCommand(Document(), BM_CMD_PROPERTIES_CHANGED, dict);
}

int CBMTreeView::UseAppearanceAsDefault() {
  CBMItemRecord* record = Record(tree_.Selected());
  if (!record) return 0;
  // A bookmark without a colour of its own gives black. AddBookmark uses both defaults for new
  // bookmarks.
  tree_.defaultColor_ = record->color == CLR_INVALID ? 0 : record->color;
  tree_.defaultFlags_ = record->flags & 3;
  return 1;
}

LRESULT CBMTreeView::OnCustomDraw(NMTVCUSTOMDRAW* draw) {
  switch (draw->nmcd.dwDrawStage) {
    case CDDS_PREPAINT:
      // Asks for a call per item; without this answer the item stage below would not be reached.
      return CDRF_NOTIFYITEMDRAW;
    case CDDS_ITEMPREPAINT: {
      auto item = reinterpret_cast<HTREEITEM>(draw->nmcd.dwItemSpec);
      CBMItemRecord* record = Record(item);
      if (!record) return CDRF_DODEFAULT;
      // The target of a drag is drawn like a selected item.
      const bool selected = (draw->nmcd.uItemState & CDIS_SELECTED) != 0 ||
                            (TreeView_GetItemState(tree_.m_hWnd, item, TVIS_DROPHILITED) &
                             TVIS_DROPHILITED) != 0;
      // An unselected item keeps the control's text colour unless it has its own. A selected one
      // in the focused tree uses the system highlight, and its own colour is left out there to
      // stay readable.
      if (!selected) {
        if (record->color != CLR_INVALID) draw->clrText = record->color;
      } else if (::GetFocus() == tree_.m_hWnd) {
        draw->clrTextBk = ::GetSysColor(COLOR_HIGHLIGHT);
        draw->clrText = ::GetSysColor(COLOR_HIGHLIGHTTEXT);
      } else {
        // Selected without the focus: button face, black or the item's colour.
        draw->clrTextBk = ::GetSysColor(COLOR_BTNFACE);
        draw->clrText = record->color != CLR_INVALID ? record->color : RGB(0, 0, 0);
      }
      ::SelectObject(draw->nmcd.hdc, tree_.FontFor(record->flags, item == tree_.hoverItem_));
      // Tells the control that another font was selected into the DC, so that it measures and
      // draws the text with it.
      return CDRF_NEWFONT;
    }
    default:
      return CDRF_DODEFAULT;
  }
}

LRESULT CBMTreeView::OnNotify(NMHDR* header) {
  switch (header->code) {
    case NM_CUSTOMDRAW:
      return OnCustomDraw(reinterpret_cast<NMTVCUSTOMDRAW*>(header));
    case TVN_ITEMEXPANDINGW: {
      auto* tv = reinterpret_cast<NMTREEVIEWW*>(header);
      HTREEITEM item = tv->itemNew.hItem;
      HTREEITEM selected = tree_.Selected();
      // Sent for opening and closing alike. When the selection lies inside the branch, its
      // bookmark becomes the current one before the control changes what is shown.
      if (selected && IsAncestor(item, selected)) {
        tree_.UpdateImage(item);
        MakeCurrent(selected);
      }
      // First opening of a branch: its children are inserted before the control expands it, and
      // returning 0 lets the expansion go on.
      if (!TreeView_GetChild(tree_.m_hWnd, item))
        if (CPDF_Dictionary* dict = DictOf(item)) Load(item, dict, false);
      return 0;
    }
    case TVN_SELCHANGEDW:
      UpdateToolBar();
      return 0;
    case TVN_BEGINLABELEDITW:
      // A nonzero answer stops the edit before it begins.
      return Panel()->IsEditable(Document()) ? 0 : 1;
    case TVN_ENDLABELEDITW: {
      auto* info = reinterpret_cast<NMTVDISPINFOW*>(header);
      HTREEITEM item = info->item.hItem;
      tree_.renameItem_ = nullptr;
      // The text is null when the edit was cancelled. An empty title is treated alike, and the old
      // one stays.
      if (info->item.pszText && info->item.pszText[0]) {
        CQZ_String16 typed = FromW(info->item.pszText);
        // Cut to 1022 characters, the most that ItemText can read back, so that the comparison
        // below works on the same length.
        if (typed.GetLength() > kTitleChars - 1) typed = CQZ_String16(typed.c_str(), kTitleChars - 1);
        CQZ_String16 current = ItemText(tree_.m_hWnd, item);
        // The control still holds the old title here. Leaving it unchanged does not touch the
        // document or mark it modified.
        if (std::u16string(typed.c_str()) != std::u16string(current.c_str())) {
          // The text is set by hand because the answer 0 below makes the control throw away its
          // own edit.
          TVITEMW tv = {};
          tv.mask = TVIF_TEXT;
          tv.hItem = item;
          tv.pszText = const_cast<WCHAR*>(W(typed));
          ::SendMessageW(tree_.m_hWnd, TVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&tv));
          RenameItem(item, W(typed));
        }
      }
      return 0;
    }
    default:
      return 0;
  }
}

// With the strip, it takes the top of the view and the tree starts a pixel
// below it; without it, the tree fills the view.
void CBMTreeView::Layout(int width, int height) {
  // The tree leaves one pixel free at the left, right and bottom for PaintFrame. A view of 300 by
  // 400 with the strip gives top = 28 and a tree of 298 by 371 at (1, 28). Sizes too small for
  // that become 0 instead of negative.
  int top = showToolBar_ ? BM_TOOLBAR_HEIGHT + 1 : 0;
  if (toolBar_.m_hWnd) {
    ::MoveWindow(toolBar_.m_hWnd, 0, 0, width, showToolBar_ ? BM_TOOLBAR_HEIGHT : 0, TRUE);
    ::ShowWindow(toolBar_.m_hWnd, showToolBar_ ? SW_SHOW : SW_HIDE);
  }
  if (tree_.m_hWnd)
    ::MoveWindow(tree_.m_hWnd, 1, top, width > 2 ? width - 2 : 0,
                 height > top + 1 ? height - top - 1 : 0, TRUE);
}

// A one-pixel frame in the button-shadow colour around the tree.
void CBMTreeView::PaintFrame() {
  PAINTSTRUCT paint;
  HDC dc = ::BeginPaint(m_hWnd, &paint);
  RECT rect;
  // The frame is taken from the tree's real window, turned into the view's coordinates and widened
  // by one pixel. EndPaint runs even when nothing is drawn, or the system would keep sending
  // WM_PAINT.
  if (dc && tree_.m_hWnd && ::GetWindowRect(tree_.m_hWnd, &rect)) {
    ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&rect), 2);
    ::InflateRect(&rect, 1, 1);
    ::FrameRect(dc, &rect, ::GetSysColorBrush(COLOR_BTNSHADOW));
  }
  ::EndPaint(m_hWnd, &paint);
}

void CBMTreeView::UpdateToolBar() {
  toolBar_.UpdateButtons(Panel() && Panel()->IsEditable(Document()), tree_.Selected() != nullptr);
}

LRESULT CBMTreeView::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_NOTIFY: {
      auto* header = reinterpret_cast<NMHDR*>(lParam);
      // Notifications from other windows, such as tool tips, go on to the base class.
      if (header->hwndFrom == tree_.m_hWnd) return OnNotify(header);
      break;
    }
    case WM_SIZE:
      Layout(LOWORD(lParam), HIWORD(lParam));
      return 0;
    case WM_PAINT:
      PaintFrame();
      return 0;
    case WM_SHOWWINDOW:
      if (wParam) {
        RECT client;
        ::GetClientRect(m_hWnd, &client);
        // Laid out again when shown, because switching the strip on or off does not by itself send
        // a WM_SIZE.
        Layout(client.right, client.bottom);
      }
      break;
    case WM_COMMAND:
      // Menu commands only; controls' notifications carry their window.
      if (lParam == 0 && Panel() && Panel()->OnCommand(Document(), LOWORD(wParam),
                                        nullptr))
        return 0;
      break;
    case WM_SETFOCUS:
      // The view has nothing to type into, so the focus goes on to the tree, which handles the
      // keys.
      if (tree_.m_hWnd) ::SetFocus(tree_.m_hWnd);
      return 0;
    default:
      break;
  }
  return CWnd::WindowProc(message, wParam, lParam);
}
