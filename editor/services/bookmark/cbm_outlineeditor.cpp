/*
 * Edits a document's outline tree directly in its PDF dictionaries: items are added, deleted,
 * moved, retargeted and restyled. The tree is held together by First, Last, Prev, Next and Parent
 * references, so a dictionary needs an object number before another can point to it, and the
 * public edits test this before they relink. Count is positive for an open item, giving its
 * visible descendants, and negative for a closed one. Structural edits first relink the
 * neighbours, then compute the parent's new Count and pass any change in visible items up through
 * SetCount.
 */
#include "editor/services/bookmark/cbm_outlineeditor.h"

#include <vector>

#include "editor/services/bookmark/cbm_outlineitem.h"
#include "pdf/object/cpdf_array.h"
#include "pdf/object/cpdf_dictionary.h"
#include "pdf/object/cpdf_object.h"
#include "pdf/object/cpdf_objectstore.h"
#include "pdf/page/cpdf_document.h"

namespace {

constexpr float kColorScale = 0.00392156862745098f;  // 1 / 255

// A missing dictionary and a missing Count both read as 0; code that must tell an absent Count
// from a zero one asks KeyExist.
int CountOf(const CPDF_Dictionary* dict) { return dict ? dict->GetInteger("Count", 0) : 0; }

// What an item adds to its parent's visible count besides itself.
int VisibleBelow(int count) { return count > 0 ? count : 0; }

// "C" of a colour reference: red, green and blue from 0 to 1.
CPDF_Array* ColorArray(uint32_t color) {
  // Red is the lowest byte: 0x0000FF80 gives about 0.502, 1 and 0.
  CPDF_Array* rgb = new CPDF_Array;
  for (int i = 0; i < 3; ++i) rgb->AddNumber(((color >> (8 * i)) & 0xFF) * kColorScale);
  return rgb;
}

bool IsRoot(const CPDF_Dictionary* dict) {
  return !dict->KeyExist("Parent") && !dict->KeyExist("Title");
}

// The item's parent; an item without one is taken as a top-level item, as
// the tree shows it, whose parent is the outline root.
CPDF_Dictionary* ParentOf(CPDF_Dictionary* item, CPDF_Dictionary* root) {
  CPDF_Dictionary* parent = item->GetDict("Parent");
  // For the root itself this answers its own missing parent, null, which ends an upward walk
  // instead of returning the root again.
  return parent || item == root ? parent : root;
}

// After the visible part below `item` grew by `delta`, each open ancestor
// counts it and passes it on; the first closed one counts it among the
// items it would show and stops it.
void PropagateVisibleChange(CPDF_Dictionary* item, int delta, CPDF_Dictionary* root) {
  // With a delta of 2, an open ancestor at 5 becomes 7 and the walk goes on; a closed one at -4
  // becomes -6 and ends it. The root counts as open even at 0. The depth limit ends the walk when
  // Parent links form a loop.
  CPDF_Dictionary* ancestor = ParentOf(item, root);
  for (int depth = 0; ancestor && delta != 0 && depth < BM_MAX_OUTLINE_DEPTH; ++depth) {
    int count = CountOf(ancestor);
    if (count > 0 || (count == 0 && IsRoot(ancestor))) {
      ancestor->SetAtInteger("Count", count + delta);
    } else if (count < 0) {
      ancestor->SetAtInteger("Count", count - delta);
      return;
    } else {
      return;  // neither open nor closed: nothing above depends on it
    }
    if (IsRoot(ancestor)) return;
    ancestor = ParentOf(ancestor, root);
  }
}

}  // namespace

// The step is the item plus its visible descendants; a closed item counts as one. From 5, taking
// out an item with Count 2 leaves 2; from -4, taking out one with Count -2 leaves -3.
int BM_CountAfterRemoval(int pc, int xc) {
  int step = 1 + (xc > 0 ? xc : 0);
  return pc >= 0 ? pc - step : pc + step;
}

// Parts from BM_CountAfterRemoval only at a parent Count of 0, where the step is added, so the two
// are not interchangeable.
int BM_CountAfterDeletion(int pc, int xc) {
  int step = 1 + (xc > 0 ? xc : 0);
  return pc > 0 ? pc - step : pc + step;
}

// The sign, and with it the open or closed state, is kept: 0 with an item of Count 3 becomes 4,
// and -2 with a closed item becomes -3.
int BM_CountAfterInsertion(int pc, int xc) {
  int step = 1 + (xc > 0 ? xc : 0);
  return pc >= 0 ? pc + step : pc - step;
}

// A new item has no children, so the step is 1. At 0 the root opens to 1, while any other parent
// becomes -1, closed over one hidden child.
int BM_CountAfterNewItem(int pc, bool parentIsRoot) {
  bool open = parentIsRoot ? pc >= 0 : pc > 0;
  return open ? pc + 1 : pc - 1;
}

CPDF_ObjectStore* CBMOutlineEditor::Store() { return document_->GetStore(); }

// Answers 0 for null and for an unnumbered dictionary already held inside another object. Linkable
// tests for the same cases, so callers check it before Link would write a reference to number 0.
uint32_t CBMOutlineEditor::Number(CPDF_Dictionary* dict) {
  if (!dict) return 0;
  if (dict->GetObjNum() != 0) return dict->GetObjNum();
  if (dict->GetParent()) return 0;
  return Store()->AddIndirectObject(dict);
}

void CBMOutlineEditor::Link(CPDF_Dictionary* from, const char* key, CPDF_Dictionary* to) {
  from->SetAtReference(key, Store(), Number(to));
}

// The action is a fresh dictionary without a container, so Link numbers it and the item's "A"
// becomes a reference.
void CBMOutlineEditor::LinkGoTo(CPDF_Dictionary* item, uint32_t destNumber) {
  CPDF_Dictionary* action = new CPDF_Dictionary;
  action->SetAtName("Type", "Action");
  action->SetAtName("S", "GoTo");
  action->SetAtReference("D", Store(), destNumber);
  Link(item, "A", action);
}

// A dictionary that can be linked to: numbered, or free to be numbered.
static bool Linkable(const CPDF_Dictionary* dict) {
  return dict && (dict->GetObjNum() != 0 || !dict->GetParent());
}

void CBMOutlineEditor::SetCount(CPDF_Dictionary* parent, int count) {
  // The old visible part must be read before Count is overwritten. Going from 2 to 3 passes 1
  // upward; going from -2 to -3 passes 0, because hidden children do not show in the ancestors.
  int before = VisibleBelow(CountOf(parent));
  parent->SetAtInteger("Count", count);
  if (!IsRoot(parent)) PropagateVisibleChange(parent, VisibleBelow(count) - before, BM_GetOutlinesRoot(document_));
}

CPDF_Dictionary* CBMOutlineEditor::GetOrCreateRoot() {
  CPDF_Dictionary* catalog = document_ ? document_->GetRoot() : nullptr;
  if (!catalog) return nullptr;
  // An existing root that cannot be linked to gives null; it is not replaced by a second one.
  if (CPDF_Dictionary* root = catalog->GetDict("Outlines")) return Linkable(root) ? root : nullptr;
  CPDF_Dictionary* root = new CPDF_Dictionary;
  uint32_t number = Store()->AddIndirectObject(root);
  root->SetAtName("Type", "Outlines");
  root->SetAtInteger("Count", 0);
  catalog->SetAtReference("Outlines", Store(), number);
  return root;
}

CPDF_Dictionary* CBMOutlineEditor::AddItem(CPDF_Dictionary* parent, CPDF_Dictionary* after,
                                           const CQZ_String16& title,
                                           const CQZ_ViewPosition& position, int flags,
                                           uint32_t color) {
  if (!document_) return nullptr;
  if (!parent) parent = GetOrCreateRoot();
  CPDF_Dictionary* page = document_->GetPage(position.pageIndex);
  // Also catches a null parent from GetOrCreateRoot, so it must stay ahead of the read of "Last".
  if (!Linkable(parent) || !Linkable(page)) return nullptr;
  // Without `after` the item goes behind the parent's last child; MoveItem, by contrast, puts it
  // first.
  CPDF_Dictionary* previous = after ? after : parent->GetDict("Last");
  CPDF_Dictionary* next = after ? after->GetDict("Next") : nullptr;
  if ((previous && !Linkable(previous)) || (next && !Linkable(next))) return nullptr;

  CPDF_Dictionary* item = new CPDF_Dictionary;
  Number(item);
  item->SetAt("Title", new CPDF_String(title));
  CPDF_Array* dest = new CPDF_Array;
  uint32_t destNumber = Store()->AddIndirectObject(dest);
  dest->AddReference(Store(), Number(page));
  const std::vector<float>& p = position.dest.params;
  auto addNumbers = [&](const char* fit, size_t n) {
    dest->AddName(fit);
    // Missing parameters are written as 0, so FitR with two values gets both and then two zeros.
    for (size_t i = 0; i < n; ++i) dest->AddNumber(i < p.size() ? p[i] : 0.0f);
  };
  switch (position.dest.fitType) {
    case QZ_FIT_XYZ: addNumbers("XYZ", 3); break;
    case QZ_FIT_FIT: addNumbers("Fit", 0); break;
    case QZ_FIT_FITH: addNumbers("FitH", 1); break;
    case QZ_FIT_FITV: addNumbers("FitV", 1); break;
    case QZ_FIT_FITR: addNumbers("FitR", 4); break;
    default: break;
  }
  LinkGoTo(item, destNumber);
  Link(item, "Parent", parent);
  if (previous) {
    Link(previous, "Next", item);
    Link(item, "Prev", previous);
  } else {
    Link(parent, "First", item);
  }
  if (next) {
    Link(next, "Prev", item);
    Link(item, "Next", next);
  } else {
    Link(parent, "Last", item);
  }
  SetCount(parent, BM_CountAfterNewItem(CountOf(parent), IsRoot(parent)));
  item->SetAtInteger("F", flags);
  item->SetAt("C", ColorArray(color));
  return item;
}

// Takes the item out from between its neighbours under the parent, which
// are linked to each other, leaving its own subtree. The parent's Count
// follows the rule of a deletion, or of a move when the parent has one.
void CBMOutlineEditor::Detach(CPDF_Dictionary* item, CPDF_Dictionary* parent,
                              CPDF_Dictionary* previous, CPDF_Dictionary* next, bool deleting) {
  // An only child leaves its parent a leaf, so Count goes as well, and the ancestors lose all that
  // was visible below it. That figure is read before the key is removed.
  if (!previous && !next) {
    int before = VisibleBelow(CountOf(parent));
    parent->RemoveAt("First");
    parent->RemoveAt("Last");
    parent->RemoveAt("Count");
    if (!IsRoot(parent)) PropagateVisibleChange(parent, -before, BM_GetOutlinesRoot(document_));
  } else {
    // At least one neighbour exists here, so a missing one means the item was at that end and the
    // parent's First or Last moves to the other.
    if (!previous) Link(parent, "First", next);
    else if (next) Link(previous, "Next", next);
    else previous->RemoveAt("Next");
    if (!next) Link(parent, "Last", previous);
    else if (previous) Link(next, "Prev", previous);
    else next->RemoveAt("Prev");
    if (deleting || parent->KeyExist("Count")) {
      int pc = CountOf(parent), xc = CountOf(item);
      SetCount(parent, deleting ? BM_CountAfterDeletion(pc, xc) : BM_CountAfterRemoval(pc, xc));
    }
  }
  // First, Last and Count stay on the item, so a move carries its subtree along. The item also
  // stays in the object store.
  item->RemoveAt("Prev");
  item->RemoveAt("Next");
  item->RemoveAt("Parent");
}

// A move's unlinking, by the item's own links, when the parent's children
// lead to it.
bool CBMOutlineEditor::Unlink(CPDF_Dictionary* item, CPDF_Dictionary* parent) {
  // The sibling limit ends the search when Next links form a loop. MoveItem places the item even
  // if it is not found here.
  CPDF_Dictionary* child = parent->GetDict("First");
  int steps = 0;
  while (child && child != item && ++steps < BM_MAX_SIBLINGS) child = child->GetDict("Next");
  if (child != item) return false;
  Detach(item, parent, item->GetDict("Prev"), item->GetDict("Next"), false);
  return true;
}

bool CBMOutlineEditor::DeleteItem(CPDF_Dictionary* item, CPDF_Dictionary* parent,
                                  CPDF_Dictionary* previous, CPDF_Dictionary* next) {
  if (!document_ || !item) return false;
  if (!parent) parent = BM_GetOutlinesRoot(document_);
  if (!Linkable(parent) || (previous && !Linkable(previous)) || (next && !Linkable(next)))
    return false;
  // The caller's neighbours may be out of date, so the item must really follow `previous`, or be
  // the parent's first child, before anything is unlinked.
  if ((previous ? previous->GetDict("Next") : parent->GetDict("First")) != item) return false;
  Detach(item, parent, previous, next, true);
  return true;
}

// Climbs from the candidate, and counts the item as part of its own subtree. MoveItem relies on
// this to keep an item from landing below itself.
bool CBMOutlineEditor::IsInSubtree(const CPDF_Dictionary* item, const CPDF_Dictionary* candidate) {
  for (int depth = 0; candidate && depth <= BM_MAX_OUTLINE_DEPTH; ++depth) {
    if (candidate == item) return true;
    candidate = candidate->GetDict("Parent");
  }
  return false;
}

bool CBMOutlineEditor::MoveItem(CPDF_Dictionary* item, CPDF_Dictionary* newParent,
                                CPDF_Dictionary* after) {
  if (!document_ || !item || !Linkable(item)) return false;
  if (!newParent) newParent = GetOrCreateRoot();
  if (!newParent || !Linkable(newParent) || IsInSubtree(item, newParent) || after == item)
    return false;
  if (after && (after->GetDict("Parent") != newParent || !Linkable(after))) return false;
  int xc = CountOf(item);
  if (CPDF_Dictionary* oldParent = item->GetDict("Parent")) Unlink(item, oldParent);

  // Read only after Unlink, which may have changed them when the item moves within one parent. If
  // it was the only child, both are now gone and the last branch applies.
  CPDF_Dictionary* first = newParent->GetDict("First");
  CPDF_Dictionary* last = newParent->GetDict("Last");
  Link(item, "Parent", newParent);
  if (first && last) {
    if (!after) {
      Link(item, "Next", first);
      item->RemoveAt("Prev");
      Link(first, "Prev", item);
      Link(newParent, "First", item);
    } else if (CPDF_Dictionary* next = after->GetDict("Next")) {
      Link(item, "Prev", after);
      Link(item, "Next", next);
      Link(next, "Prev", item);
      Link(after, "Next", item);
    } else {
      Link(item, "Prev", last);
      item->RemoveAt("Next");
      Link(last, "Next", item);
      Link(newParent, "Last", item);
    }
    SetCount(newParent, BM_CountAfterInsertion(CountOf(newParent), xc));
  } else {
    item->RemoveAt("Next");
    item->RemoveAt("Prev");
    Link(newParent, "First", item);
    Link(newParent, "Last", item);
    // A parent without children becomes open: an item with Count 2 gives 3, a closed one gives 1.
    SetCount(newParent, xc > 0 ? xc + 1 : 1);
  }
  return true;
}

bool CBMOutlineEditor::SetDestination(CPDF_Dictionary* item, const CQZ_ViewPosition& position) {
  if (!document_ || !item) return false;
  CPDF_Dictionary* page = document_->GetPage(position.pageIndex);
  if (!Linkable(page)) return false;
  // Done only once the page is known to be usable, so a refusal leaves the old target in place.
  // "Dest" must go because the new target is stored under "A".
  item->RemoveAt("Dest");
  CPDF_Array* dest = new CPDF_Array;
  uint32_t destNumber = Store()->AddIndirectObject(dest);
  dest->AddReference(Store(), Number(page));
  if (position.dest.fitType == QZ_FIT_XYZ) {
    dest->AddName("XYZ");
    for (size_t i = 0; i < 3; ++i)
      dest->AddNumber(i < position.dest.params.size() ? position.dest.params[i] : 0.0f);
  }
  LinkGoTo(item, destNumber);
  return true;
}

void CBMOutlineEditor::SetTitle(CPDF_Dictionary* item, const CQZ_String16& title) {
  if (item) item->SetAt("Title", new CPDF_String(title));
}

// Writes only values that differ and answers whether anything was written, so setting the same
// look again leaves the item untouched.
bool CBMOutlineEditor::SetAppearance(CPDF_Dictionary* item, int flags, uint32_t color) {
  if (!item) return false;
  bool changed = false;
  if (color != CBMOutlineItem::GetColor(item)) {
    item->SetAt("C", ColorArray(color));
    changed = true;
  }
  if (flags != CBMOutlineItem::GetFlags(item)) {
    item->SetAtInteger("F", flags);
    changed = true;
  }
  return changed;
}
