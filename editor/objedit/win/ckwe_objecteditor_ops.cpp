// The list operations of the object editor (delete, z-order, alignment,
// nudges and quarter turns), the new objects (shapes, paths, images,
// shadings), editing the selected object, the object commands of the
// frames and the object context menu.
#include <iterator>

#include "classlib/afx_globals.h"
#include "classlib/ccmdtarget.h"
#include "editor/objedit/ckwe_objectundo.h"
#include "editor/objedit/kwe_editorutils.h"
#include "editor/objedit/kwe_hittest.h"
#include "editor/objedit/kwe_listops.h"
#include "editor/objedit/kwe_viewmapping.h"
#include "editor/objedit/objedit_resource.h"
#include "editor/objedit/win/kwe_textcommands.h"
#include "editor/objedit/win/ckwe_objecteditor.h"
#include "editor/shell/app/kwe_resource.h"
#include "editor/shell/app/win/ckwe_toolmgr.h"
#include "editor/shell/bars/win/cmenuex.h"
#include "editor/shell/canvas/win/ckwe_pagecanvas.h"
#include "editor/shell/docking/win/cqz_dockcontainer.h"
#include "editor/shell/document/ckwe_page.h"
#include "editor/shell/document/ckwe_pdfdocument.h"
#include "editor/shell/frame/ikwe_tool.h"
#include "editor/shell/frame/win/cmainframe.h"
#include "pdf/page/cpdf_pageobject.h"
#include "pdf/page/cpdf_pattern.h"

namespace {

// Ctrl+arrow nudges move this many units.
constexpr int kNudgeUnits = 10;
// Quarter turns of the rotate commands, in degrees.
constexpr double kQuarterTurn = 90;
// Shading types the shading editor opens: axial and radial.
constexpr int kAxialShading = 2;
constexpr int kRadialShading = 3;

// Commands of the accelerators without a resource name: the older ids of
// New Image and Image From File, paste at the context point, and scrolling
// the canvas by a page.
constexpr UINT kNewImageOld = 5107;
constexpr UINT kImageFromFileOld = 5106;
constexpr UINT kPasteAtContextPoint = 5053;
constexpr UINT kScrollPageDown = 5152;
constexpr UINT kScrollPageUp = 5153;

// The five shape commands only arm the shape tracker in OnObjectCommand. They share one test so
// that GetObjectCommandState can limit them all to the page and form modes.
bool IsShapeCommand(UINT id) {
  return id == ID_ADD_LINE || id == ID_ADD_RECT || id == ID_ADD_FILLED_RECT ||
         id == ID_ADD_ELLIPSE || id == ID_ADD_FILLED_ELLIPSE;
}

// Relies on the ids and the KWE_ALIGN_ constants running in the same order: ID_ALIGN_LEFT + 2
// becomes KWE_ALIGN_LEFT + 2. The id must already be known to lie between ID_ALIGN_LEFT and
// ID_ALIGN_MIDDLE, as nothing is checked here.
int AlignmentOf(UINT id) { return static_cast<int>(id - ID_ALIGN_LEFT) + KWE_ALIGN_LEFT; }

// The selection modes of the selection filter commands; -1 for others.
int FilterModeOf(UINT id) {
  // The callers also use the result to tell whether an id is a filter command at all, by testing
  // for >= 0, so a selection mode must not be negative.
  switch (id) {
    case ID_FILTER_ALL:
      return KWE_SELECT_ALL;
    case ID_FILTER_TEXT:
      return KWE_SELECT_TEXT;
    case ID_FILTER_PATH:
      return KWE_SELECT_PATH;
    case ID_FILTER_IMAGE:
      return KWE_SELECT_IMAGE_FORM;
    case ID_FILTER_SHADING:
      return KWE_SELECT_SHADING;
    default:
      return -1;
  }
}

// A panel that was never created counts as hidden, so its menu item simply stays unchecked.
bool IsWindowShown(CWnd* window) { return window && ::IsWindowVisible(window->m_hWnd); }

void SetMenuCheck(HMENU menu, UINT id, bool checked) {
  ::CheckMenuItem(menu, id, MF_BYCOMMAND | (checked ? MF_CHECKED : MF_UNCHECKED));
}

void SetMenuEnabled(HMENU menu, UINT id, bool enabled) {
  ::EnableMenuItem(menu, id, MF_BYCOMMAND | (enabled ? MF_ENABLED : MF_GRAYED));
}

}  // namespace

// A form open in its window stays in the editor's hands while it is not
// selected, so that selecting it again finds its window. An image's edit
// ends when its item goes (the item's own work).
bool CKWE_ObjectEditor::KeepEditedItem(CKWE_SelectionItem* item) {
  // The search goes by page object, not by item, so the entry found may be a different item for
  // the same object.
  const int index = FindEditedItemIndex(item->m_pObject);
  // True means that the editor keeps the item and it must not be deleted. The index test stops an
  // object from being listed twice.
  if (item->m_pEditingWindow && item->GetObjectType() == PDF_PAGEOBJ_FORM) {
    if (index < 0) m_editedItems.push_back(item);
    return true;
  }
  // With no window to keep open, the object's entry goes. A different item standing in the list
  // for this object is deleted here, while the item passed in is left to the caller, who gets
  // false.
  if (index >= 0) {
    if (m_editedItems[size_t(index)] != item) delete m_editedItems[size_t(index)];
    RemoveEditedItem(index);
  }
  return false;
}

// A null object gives -1, because the loop condition tests it before each step.
int CKWE_ObjectEditor::FindEditedItemIndex(const CPDF_PageObject* object) const {
  for (size_t i = 0; object && i < m_editedItems.size(); ++i) {
    if (m_editedItems[i]->m_pObject == object) return int(i);
  }
  return -1;
}

// The range test lets a caller pass the -1 of FindEditedItemIndex without harm. Only the pointer
// leaves the list; deleting the item remains the caller's business.
void CKWE_ObjectEditor::RemoveEditedItem(int index) {
  if (index >= 0 && size_t(index) < m_editedItems.size())
    m_editedItems.erase(m_editedItems.begin() + index);
}

// The canvas is only compared as an address and never read, so the call does not depend on the
// state of the canvas object.
void CKWE_ObjectEditor::ReleaseEditingWindow(const void* canvas) {
  for (int i = 0; i < m_selection.GetCount(); ++i) {
    CKWE_SelectionItem* item = m_selection.GetItem(i);
    if (item->m_pEditingWindow == canvas) item->m_pEditingWindow = nullptr;
  }
  // Counting down keeps the indexes still to be visited valid when an entry is erased. With three
  // entries i takes the values 2, 1 and 0, and the test before the decrement stops the unsigned
  // index from wrapping.
  for (size_t i = m_editedItems.size(); i-- > 0;) {
    CKWE_SelectionItem* item = m_editedItems[i];
    if (item->m_pEditingWindow != canvas) continue;
    m_editedItems.erase(m_editedItems.begin() + long(i));
    const int selected = m_selection.IndexOf(item->m_pObject);
    if (selected < 0 || m_selection.GetItem(selected) != item) delete item;
  }
}

// Looks at both lists: a form open in its window stays in m_editedItems after it is deselected,
// where IsAnyItemEdited, which reads the selection alone, would not see it.
bool CKWE_ObjectEditor::IsAnyObjectEditedElsewhere() const {
  for (const CKWE_SelectionItem* item : m_editedItems) {
    if (item->m_pEditingWindow) return true;
  }
  return IsAnyItemEdited();
}

namespace {

// The canvas of the window an item is open in, while that window is a
// document window of its own.
CKWE_PageCanvas* ItemWindowCanvas(const CKWE_SelectionItem* item) {
  auto* canvas = item ? static_cast<CKWE_PageCanvas*>(item->m_pEditingWindow) : nullptr;
  // Null stands for several cases at once: no item, no window, a window handle that is no longer
  // valid, or a canvas without a child frame. The callers therefore need a single test.
  return canvas && ::IsWindow(canvas->m_hWnd) && canvas->GetChildFrame() ? canvas : nullptr;
}

}  // namespace

// The lists are read afresh at each step: a window's answer may change them.
bool CKWE_ObjectEditor::QueryCloseItemWindows() {
  // The first window that refuses ends the round with false, and the remaining windows are not
  // asked. Items are not released here; that is the work of CloseItemWindows.
  for (int i = 0; i < m_selection.GetCount(); ++i) {
    CKWE_PageCanvas* canvas = ItemWindowCanvas(m_selection.GetItem(i));
    if (canvas && !canvas->OnClose()) return false;
  }
  for (size_t i = 0; i < m_editedItems.size(); ++i) {
    CKWE_PageCanvas* canvas = ItemWindowCanvas(m_editedItems[i]);
    if (canvas && !canvas->OnClose()) return false;
  }
  return true;
}

// The window's editor goes at once, so that it asks nothing more when the
// posted close arrives; the item no longer names the window first, so
// that the editor's going leaves the lists alone.
void CKWE_ObjectEditor::CloseItemWindow(CKWE_SelectionItem* item) {
  // The canvas has to be looked up before the pointer is cleared, since the lookup reads that
  // pointer. The pointer is cleared even when no usable canvas is found.
  CKWE_PageCanvas* canvas = ItemWindowCanvas(item);
  item->m_pEditingWindow = nullptr;
  if (!canvas) return;
  // Posting instead of sending leaves the close in the message queue, so the editor below is
  // deleted before the frame handles it.
  canvas->GetChildFrame()->PostMessage(WM_CLOSE, 0, 0);
  if (canvas->GetEditor()) canvas->DeleteEditor();
}

void CKWE_ObjectEditor::CloseItemWindows() {
  for (int i = 0; i < m_selection.GetCount(); ++i) {
    CKWE_SelectionItem* item = m_selection.GetItem(i);
    CloseItemWindow(item);
    const int edited = FindEditedItemIndex(item->m_pObject);
    // An item can be in both lists under the same pointer. It has to leave m_editedItems before it
    // is deleted, or the second loop would delete it again.
    if (edited >= 0 && m_editedItems[size_t(edited)] == item) RemoveEditedItem(edited);
    delete item;
  }
  // The items are already deleted at this point, so Clear must not delete them a second time.
  m_selection.Clear(true, false);
  // What is left are edited items that are not selected. Each one is taken off the list before its
  // window closes, so that nothing run by the closing finds it there.
  while (!m_editedItems.empty()) {
    CKWE_SelectionItem* item = m_editedItems.back();
    m_editedItems.pop_back();
    CloseItemWindow(item);
    delete item;
  }
}

// Covers the selected items only, and a set window pointer is enough; it does not check whether
// the window still exists, as ItemWindowCanvas does.
bool CKWE_ObjectEditor::IsAnyItemEdited() const {
  for (int i = 0; i < m_selection.GetCount(); ++i) {
    if (m_selection.GetItem(i)->m_pEditingWindow) return true;
  }
  return false;
}

void CKWE_ObjectEditor::DeleteSelection() {
  CPDF_PageObjectHolder* holder = GetObjectHolder();
  // An object open in an editing window is still being worked on there, so the whole deletion is
  // refused, even if only one of the selected objects is open.
  if (IsAnyItemEdited()) {
    AfxMessageBox(IDS_KWE_DELETE_WHILE_EDITED, MB_OK);
    return;
  }
  if (!holder || m_selection.GetCount() == 0) return;
  std::vector<int> positions;
  std::vector<CPDF_PageObject*> copies;
  // Positions and copies are taken first, because after the removal neither could be obtained from
  // the selection; the undo record needs both to put the objects back.
  CollectSelection(&positions, &copies);
  m_selection.Invalidate(true, 1);
  // All nodes are looked up before the first removal, since positions shift as objects leave the
  // list: once position 2 is gone, the object at 5 is at 4. A node stays with its object.
  std::vector<KWE_POSITION> nodes;
  for (int position : positions) nodes.push_back(KWE_GetListNodeAt(*holder, position));
  // The selection lets go before the objects are removed, so that no item is left pointing at an
  // object that is gone.
  m_selection.Clear(true, true);
  for (size_t i = nodes.size(); i-- > 0;) {
    if (nodes[i]) holder->RemoveObject(nodes[i]);
  }
  AddUndo(
      new CKWE_ObjectUndo(KWE_UNDO_DELETE, true, positions, {}, copies, {}, holder, &m_selection));
  MarkModified();
  UpdateView(true, true);
}

int CKWE_ObjectEditor::CanSendToBack() { return KWE_CanSendToBack(m_selection); }

int CKWE_ObjectEditor::CanBringToFront() {
  CPDF_PageObjectHolder* holder = GetObjectHolder();
  return holder ? KWE_CanBringToFront(m_selection, *holder) : 0;
}

void CKWE_ObjectEditor::SendToBack() { Reorder(false); }

void CKWE_ObjectEditor::BringToFront() { Reorder(true); }

// Shared by both directions. The matching Can... test comes first, so a move that would change
// nothing leaves no undo step and does not mark the document modified.
void CKWE_ObjectEditor::Reorder(bool toFront) {
  CPDF_PageObjectHolder* holder = GetObjectHolder();
  if (!holder || !(toFront ? CanBringToFront() : CanSendToBack())) return;
  // The list functions return the positions from before the move and leave the new ones in the
  // selection, from which the undo record reads them. The objects themselves do not change, so no
  // copies are needed.
  std::vector<int> old =
      toFront ? KWE_BringToFront(holder, &m_selection) : KWE_SendToBack(holder, &m_selection);
  AddUndo(new CKWE_ObjectUndo(KWE_UNDO_REORDER, true, old, m_selection.GetPositions(), {}, {},
                              holder, &m_selection));
  MarkModified();
  UpdateView(true, true);
}

// Aligning means lining objects up with each other, so it takes at least two;
// GetObjectCommandState uses the same limit. The copies are made before the alignment, because it
// changes the objects in place.
void CKWE_ObjectEditor::Align(int alignment) {
  if (m_selection.GetCount() < 2) return;
  std::vector<int> positions;
  std::vector<CPDF_PageObject*> copies;
  CollectSelection(&positions, &copies);
  // The copies belong to this method until they are handed to the undo record, so they have to be
  // freed on the path that records nothing.
  if (!KWE_AlignSelection(&m_selection, alignment)) {
    KWE_DeleteObjects(&copies);  // already aligned: nothing to record
    return;
  }
  RecordModifyUndo(std::move(positions), std::move(copies));
  UpdateView(true, true);
}

// An object that is already being edited gets its existing item back, with position and node
// brought up to date, so that the link to its open window is kept. A null object gives null.
CKWE_SelectionItem* CKWE_ObjectEditor::MakeSelectionItem(CPDF_PageObject* object, KWE_POSITION node,
                                                         int position) {
  if (!object) return nullptr;
  const int edited = FindEditedItemIndex(object);
  if (edited >= 0) {
    CKWE_SelectionItem* item = m_editedItems[size_t(edited)];
    item->Attach(object, position, node);
    return item;
  }
  return KWE_CreateSelectionItem(object, node, position);
}

// Records the whole selection as newly inserted, so it must be called after the new objects are in
// the list and while nothing else is selected. There are no old positions or old copies, hence the
// empty lists.
void CKWE_ObjectEditor::RecordInsertUndo() {
  CPDF_PageObjectHolder* holder = GetObjectHolder();
  if (!holder || m_selection.GetCount() == 0) return;
  std::vector<int> positions;
  std::vector<CPDF_PageObject*> copies;
  CollectSelection(&positions, &copies);
  AddUndo(new CKWE_ObjectUndo(KWE_UNDO_INSERT, true, {}, positions, {}, copies, holder,
                              &m_selection));
  MarkModified();
}

// Takes over the item in every case: it ends up in the selection or is deleted. The new object
// goes in at the tail of the list, which is painted last and so lies on top.
void CKWE_ObjectEditor::AddNewObject(CKWE_SelectionItem* item) {
  CPDF_PageObjectHolder* holder = GetObjectHolder();
  if (!item || !item->m_pObject || !holder) {
    delete item;
    return;
  }
  KWE_POSITION node = holder->InsertObject(holder->GetObjectList().GetTail(), item->m_pObject);
  // The object did not get into the list, so no one else will destroy it. The pointer is cleared
  // before the item is deleted so that the item does not touch a destroyed object.
  if (!node) {
    CPDF_PageObject::Destroy(item->m_pObject);
    item->m_pObject = nullptr;
    delete item;
    return;
  }
  // RecordInsertUndo records everything selected, so the former selection has to go before the new
  // item comes in.
  m_selection.Clear(true, true);
  item->Attach(item->m_pObject, KWE_GetListNodeIndex(*holder, node), node);
  if (!m_selection.Add(item)) delete item;
  m_selection.InvalidateBounds(false, true);
  RecordInsertUndo();
  UpdateView(true, true);
}

// Takes over the object: if no item can be made for it, it is destroyed here. The null node and
// the position -1 are placeholders until AddNewObject attaches the real ones.
void CKWE_ObjectEditor::AddObjectOnTop(CPDF_PageObject* object) {
  CKWE_SelectionItem* item = MakeSelectionItem(object, nullptr, -1);
  if (!item) {
    CPDF_PageObject::Destroy(object);
    return;
  }
  AddNewObject(item);
}

// The commands pass 1 as the source for a new image and 2 for an image from a file.
void CKWE_ObjectEditor::InsertNewImage(int source) {
  if (!m_pMgr) return;
  CKWE_SelectionItem* item = KWE_CreateNewObjectItem(PDF_PAGEOBJ_IMAGE, source);
  if (!item) return;
  // If the tool mode is refused, the item is still owned here and has to be deleted.
  if (!m_pMgr->SetToolMode(KWE_TOOL_IMAGE, m_pCanvas, item)) {
    delete item;
    return;
  }
  // The image editor made the object; it joins the list and the selection.
  if (CPDF_PageObjectHolder* holder = item->m_pObject ? GetObjectHolder() : nullptr) {
    KWE_POSITION node = holder->InsertObject(holder->GetObjectList().GetTail(), item->m_pObject);
    if (node) {
      m_selection.Clear(true, true);
      item->Attach(item->m_pObject, KWE_GetListNodeIndex(*holder, node), node);
      if (!m_selection.Add(item)) delete item;
      MarkModified();
    }
  }
  UpdateView(true, true);
}

// The null item starts the shading tool without an existing object, unlike EditSelectedObject,
// which passes the selected one.
void CKWE_ObjectEditor::InsertNewShading() {
  if (!m_pMgr) return;
  m_selection.Clear(true, true);
  m_pMgr->SetToolMode(KWE_TOOL_SHADING, m_pCanvas, nullptr);
  UpdateView(true, true);
}

int CKWE_ObjectEditor::CanEditSelectedObject() {
  if (m_selection.GetCount() != 1) return 0;
  const CPDF_PageObject* object = m_selection.GetItem(0)->m_pObject;
  switch (object ? object->GetType() : 0) {
    case PDF_PAGEOBJ_TEXT:
    case PDF_PAGEOBJ_PATH:
    case PDF_PAGEOBJ_IMAGE:
      return 1;
    case PDF_PAGEOBJ_SHADING: {
      // A pattern that is missing or is not a shading counts as type 0 and cannot be edited. Types
      // 2 and 3 give 1, while type 4, for example, gives 0.
      const CPDF_Pattern* pattern = static_cast<const CPDF_ShadingObject*>(object)->shading;
      const int type = pattern && pattern->GetKind() == PDF_PATTERN_SHADING
                           ? static_cast<const CPDF_ShadingPattern*>(pattern)->GetShadingType()
                           : 0;
      return type == kAxialShading || type == kRadialShading;
    }
    default:
      return 0;
  }
}

void CKWE_ObjectEditor::EditSelectedObject() {
  if (m_selection.GetCount() != 1 || !m_pMgr) return;
  CKWE_SelectionItem* item = m_selection.GetItem(0);
  int mode = KWE_TOOL_NONE;
  switch (item->GetObjectType()) {
    case PDF_PAGEOBJ_TEXT:
      mode = KWE_TOOL_TEXT;
      break;
    case PDF_PAGEOBJ_PATH:
      mode = KWE_TOOL_PATH;
      break;
    case PDF_PAGEOBJ_IMAGE:
      mode = KWE_TOOL_IMAGE;
      break;
    case PDF_PAGEOBJ_SHADING:
      if (CanEditSelectedObject()) mode = KWE_TOOL_SHADING;
      break;
    case PDF_PAGEOBJ_FORM:
      // Forms are opened here although CanEditSelectedObject returns 0 for them, except while the
      // selection mode is for paths.
      if (GetSelectionMode() != KWE_SELECT_PATH) mode = KWE_TOOL_FORM;
      break;
    default:
      break;
  }
  if (mode != KWE_TOOL_NONE) m_pMgr->SetToolMode(mode, m_pCanvas, item);
}

int CKWE_ObjectEditor::ImportFont() {
  if (!m_pDocument) return 0;
  // Without a page the import is given page index 0.
  m_pDocument->ImportWindowsFont(m_pPage ? m_pPage->GetPageIndex() : 0, 1);
  RefreshPropertyLayers();
  return 1;
}

// Converts the point in place; without a page, x and y stay as they were.
void CKWE_ObjectEditor::DisplayPointToPage(float* x, float* y) {
  if (!m_pPage) return;
  KWE_DisplayPointToPage(GetPageRotation(), GetPageWidth(), GetPageHeight(), x, y);
}

// The object commands of the frames.
int CKWE_ObjectEditor::GetObjectCommandState(UINT id) {
  // The result has three meanings: -1 for a command not handled here, 0 for one that is disabled
  // now, and a positive value for one that is available. Text commands are asked first and their
  // answer is final unless negative.
  const int text = KWE_TextCommandState(this, id);
  if (text >= 0) return text;
  // While a sub-editor is active the object commands are not handled here. The two edit commands
  // go on to the switch, where they report 0 and so appear disabled instead of unknown.
  if (m_pSubEditor && id != ID_EDIT_OBJECT && id != ID_EDIT_OBJECT_KEY) return -1;
  const int count = m_selection.GetCount();
  if (IsShapeCommand(id)) return GetMode() == KWE_EDITOR_PAGE || GetMode() == KWE_EDITOR_FORM;
  if (id >= ID_ALIGN_LEFT && id <= ID_ALIGN_MIDDLE) return count >= 2;
  if (FilterModeOf(id) >= 0) return 1;
  switch (id) {
    case ID_DELETE_OBJECTS:
    case ID_NUDGE_UP:
    case ID_NUDGE_LEFT:
    case ID_NUDGE_RIGHT:
    case ID_NUDGE_DOWN:
    case ID_ROTATE_LEFT:
    case ID_ROTATE_RIGHT:
      return count > 0;
    case ID_SEND_TO_BACK:
      return CanSendToBack();
    case ID_BRING_TO_FRONT:
      return CanBringToFront();
    case ID_EDIT_OBJECT:
    case ID_EDIT_OBJECT_KEY:
      return !m_pSubEditor && CanEditSelectedObject();
    case ID_SELECT_ALL:
    case ID_ADD_GRAPHICS:
    case ID_ADD_SHADING:
      return 1;
    case ID_NEW_IMAGE:
    case kNewImageOld:
    case ID_IMAGE_FROM_FILE:
    case kImageFromFileOld:
      return KWE_HasNewObjectItemFactory(PDF_PAGEOBJ_IMAGE);
    case kPasteAtContextPoint:
      return CanPaste();
    case kScrollPageDown:
    case kScrollPageUp:
      return HasWindow();
    case ID_IMPORT_FONT:
      return m_pDocument != nullptr;
    default:
      return -1;
  }
}

BOOL CKWE_ObjectEditor::OnObjectCommand(UINT id) {
  if (KWE_RunTextCommand(this, id)) return TRUE;
  // Only unknown commands are turned away. A disabled one, with state 0, still gets through, so
  // the methods called below have to check their own conditions.
  if (GetObjectCommandState(id) < 0) return FALSE;
  if (id >= ID_ALIGN_LEFT && id <= ID_ALIGN_MIDDLE) {
    Align(AlignmentOf(id));
    return TRUE;
  }
  if (FilterModeOf(id) >= 0) {
    // The manager keeps the mode for later selections, and the present selection is cut down to it
    // at once.
    if (m_pMgr) m_pMgr->m_nSelectionMode = FilterModeOf(id);
    m_selection.RemoveItemsNotOfMode(FilterModeOf(id));
    UpdateView(true, true);
    return TRUE;
  }
  switch (id) {
    case ID_DELETE_OBJECTS:
      DeleteSelection();
      break;
    case ID_SEND_TO_BACK:
      SendToBack();
      break;
    case ID_BRING_TO_FRONT:
      BringToFront();
      break;
    case ID_NUDGE_UP:
      // The second argument chooses the vertical direction. Page coordinates grow upwards, so up
      // is +10 and down is -10.
      MoveSelection(kNudgeUnits, true);
      break;
    case ID_NUDGE_DOWN:
      MoveSelection(-kNudgeUnits, true);
      break;
    case ID_NUDGE_LEFT:
      MoveSelection(-kNudgeUnits, false);
      break;
    case ID_NUDGE_RIGHT:
      MoveSelection(kNudgeUnits, false);
      break;
    case ID_ROTATE_LEFT:
    // The copies must be taken before the turn, which changes the objects in place; they become
    // the old state in the undo record. Left turns by +90 degrees and right by -90.
    case ID_ROTATE_RIGHT: {
      std::vector<int> positions;
      std::vector<CPDF_PageObject*> copies;
      CollectSelection(&positions, &copies);
      m_selection.RotateDegrees(id == ID_ROTATE_LEFT ? kQuarterTurn : -kQuarterTurn, false, 0);
      RecordModifyUndo(std::move(positions), std::move(copies));
      UpdateView(true, true);
      break;
    }
    case ID_SELECT_ALL:
      m_selection.SelectAll(GetSelectionMode());
      UpdateView(true, true);
      break;
    case ID_ADD_LINE:
      m_shapeTracker.ArmLine();
      break;
    case ID_ADD_RECT:
      // The first argument selects the filled variant, as it does for the ellipses.
      m_shapeTracker.ArmRectangle(false, true);
      break;
    case ID_ADD_FILLED_RECT:
      m_shapeTracker.ArmRectangle(true, true);
      break;
    case ID_ADD_ELLIPSE:
      m_shapeTracker.ArmEllipse(false, true);
      break;
    case ID_ADD_FILLED_ELLIPSE:
      m_shapeTracker.ArmEllipse(true, true);
      break;
    case ID_EDIT_OBJECT:
    case ID_EDIT_OBJECT_KEY:
      EditSelectedObject();
      break;
    case ID_ADD_GRAPHICS:
      InsertNewPath();
      break;
    case ID_ADD_SHADING:
      InsertNewShading();
      break;
    case ID_NEW_IMAGE:
    case kNewImageOld:
      InsertNewImage(1);
      break;
    case ID_IMAGE_FROM_FILE:
    case kImageFromFileOld:
      InsertNewImage(2);
      break;
    case kPasteAtContextPoint:
      PasteAtContextPoint();
      break;
    case kScrollPageDown:
    case kScrollPageUp:
      // The accelerators take the same way as a click in the shaft of the scroll bar, so the
      // canvas's own scrolling does the work.
      m_pCanvas->SendMessage(WM_VSCROLL, id == kScrollPageDown ? SB_PAGEDOWN : SB_PAGEUP, 0);
      break;
    case ID_IMPORT_FONT:
      ImportFont();
      break;
    default:
      return FALSE;
  }
  return TRUE;
}

// The object context menu.
void CKWE_ObjectEditor::OnContextMenu(CWnd* wnd, CPoint point) {
  if (m_pSubEditor) {
    m_pSubEditor->OnContextMenu(wnd, point);
    return;
  }
  if (!HasWindow()) return;
  HWND canvas = m_pCanvas->m_hWnd;
  // The position is needed in both systems: client coordinates for the selection test and
  // m_ptGesture, screen coordinates for TrackPopupMenu.
  POINT client = point;
  if (point.x == -1 && point.y == -1) {  // from the keyboard: the last context point
    client = m_ptGesture;
    point = m_ptGesture;
    ::ClientToScreen(canvas, &point);
  } else {
    ::ScreenToClient(canvas, &client);
  }
  const CQZ_RectI sel = PageRectToClientRect(m_selection.GetBounds());
  // The test is against the bounds of the whole selection, edges included, so a click in the gap
  // between two selected objects also counts as inside.
  const bool inSelection = m_selection.GetCount() > 0 && client.x >= sel.left &&
                           client.x <= sel.right && client.y >= sel.top && client.y <= sel.bottom;
  CImageList lists[3];  // outlive the menu, which destroys their images
  CMenuEx menu;
  if (!CMainFrame::LoadContextMenu(&menu, IDM_KWE_OBJECT_CONTEXT, lists)) return;
  CMenuEx* popup = menu.GetSubMenu(0);
  if (!popup) return;
  HMENU handle = popup->m_hMenu;
  SetMenuCheck(handle, ID_KWE_CTX_PROPERTIES, m_pMgr && IsWindowShown(m_pMgr->m_pPropertyWnd));
  SetMenuCheck(handle, ID_KWE_CTX_BOOKMARK, m_pMgr && IsWindowShown(m_pMgr->m_pBookmarkContainer));
  SetMenuCheck(handle, ID_KWE_CTX_GRID, m_pCanvas->IsGridShown() != FALSE);
  SetMenuCheck(handle, ID_KWE_CTX_SNAP, m_pCanvas->IsGridShown() && m_pCanvas->IsSnapToGrid());
  // The rulers' check mark comes from the canvas's own update handler.
  CCmdUI rulers;
  // The command object is filled in by hand, as the canvas's handler expects it. The index is the
  // item's place in the popup, which the loop finds by comparing ids.
  rulers.m_pMenu = popup;
  rulers.m_nID = ID_KWE_CTX_RULERS;
  rulers.m_nIndexMax = static_cast<UINT>(popup->GetMenuItemCount());
  for (UINT i = 0; i < rulers.m_nIndexMax; ++i) {
    if (popup->GetMenuItemID(static_cast<int>(i)) == ID_KWE_CTX_RULERS) {
      rulers.m_nIndex = i;
      m_pCanvas->UpdateRulersCmd(&rulers);
    }
  }
  const bool editable = inSelection;
  SetMenuEnabled(handle, ID_KWE_CTX_CUT, editable && CanCut());
  SetMenuEnabled(handle, ID_KWE_CTX_COPY, editable && CanCopy());
  SetMenuEnabled(handle, ID_KWE_CTX_DELETE, editable);
  // Depends on the selection alone, not on where the click fell, unlike cut, copy, delete and the
  // two order commands.
  SetMenuEnabled(handle, ID_KWE_CTX_EDIT_OBJECT, CanEditSelectedObject() != 0);
  SetMenuEnabled(handle, ID_KWE_CTX_GOTO_PAGE, m_pDocument && m_pDocument->GetPageCount() >= 2);
  SetMenuEnabled(handle, ID_KWE_CTX_SEND_TO_BACK, inSelection && CanSendToBack());
  SetMenuEnabled(handle, ID_KWE_CTX_BRING_TO_FRONT, inSelection && CanBringToFront());
  SetMenuEnabled(handle, ID_KWE_CTX_PASTE_HERE, CanPaste() != 0);
  const bool images_available = GetObjectCommandState(ID_NEW_IMAGE) > 0;
  SetMenuEnabled(handle, ID_KWE_CTX_NEW_IMAGE, images_available);
  SetMenuEnabled(handle, ID_KWE_CTX_IMAGE_FROM_FILE, images_available);
  // Stored before the menu opens, because a paste at the context point chosen from it needs this
  // place. It is also where a menu opened from the keyboard will appear next.
  m_ptGesture = CPoint(client.x, client.y);
  // With TPM_RETURNCMD the chosen id comes back as the result instead of being sent as a message;
  // 0 means that nothing was chosen.
  const UINT command = static_cast<UINT>(::TrackPopupMenu(
      handle, TPM_VERTICAL | TPM_RETURNCMD | TPM_RIGHTBUTTON, point.x, point.y, 0, canvas, nullptr));
  if (command) RunContextCommand(command);
}

// A command is tried in three stages: the ids that exist only in this menu, then the object
// commands shared with the frames, and last a WM_COMMAND to the canvas or the main window.
void CKWE_ObjectEditor::RunContextCommand(UINT command) {
  switch (command) {
    case ID_KWE_CTX_PASTE_HERE:
      PasteAtContextPoint();
      return;
    case ID_KWE_CTX_ADD_PATH:
      InsertNewPath();
      return;
    case ID_KWE_CTX_ADD_SHADING:
      InsertNewShading();
      return;
    case ID_KWE_CTX_NEW_IMAGE:
    case ID_KWE_CTX_NEW_IMAGE_OLD:
      InsertNewImage(1);
      return;
    case ID_KWE_CTX_IMAGE_FROM_FILE:
      InsertNewImage(2);
      return;
    default:
      break;
  }
  if (OnObjectCommand(command)) return;
  // Edit commands, the rulers, grid and panels are the canvas's; anything
  // else (adding text at the context point) goes the frames' way.
  const bool canvasCommand = command == ID_KWE_CTX_CUT || command == ID_KWE_CTX_COPY ||
                             command == ID_KWE_CTX_GOTO_PAGE || command == ID_KWE_CTX_PROPERTIES ||
                             command == ID_KWE_CTX_BOOKMARK ||
                             (command >= ID_KWE_CTX_RULERS && command <= ID_KWE_CTX_SNAP);
  // Without a tool manager there is no main window to ask for, so the canvas receives every
  // remaining command.
  HWND target = canvasCommand || !m_pMgr ? m_pCanvas->m_hWnd : m_pMgr->GetMainWindowHandle();
  ::SendMessageW(target, WM_COMMAND, command, 0);
}

void CKWE_ObjectEditor::OnInitMenuPopup(CMenu* menu, UINT index, BOOL sysMenu) {
  if (m_pSubEditor) return m_pSubEditor->OnInitMenuPopup(menu, index, sysMenu);
  CMenuEx::RefreshMenu(menu, index, sysMenu);
}

// The active sub-editor measures the items of its own menus; otherwise CMenuEx supplies the size
// of the owner-drawn item, and the id is not used.
void CKWE_ObjectEditor::OnMeasureItem(int id, LPMEASUREITEMSTRUCT measure) {
  if (m_pSubEditor) return m_pSubEditor->OnMeasureItem(id, measure);
  CMenuEx::MeasureMenuItem(measure);
}
