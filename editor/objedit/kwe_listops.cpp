/*
 * Reorders the selected objects within the page's object list and shifts them into alignment. A
 * selection item carries both a list node and a numeric index: the z-order moves work on nodes and
 * then rewrite the indexes, which the two enabling tests compare. Alignment leaves the list order
 * alone and changes only the objects' geometry, after which the selection's bounds are recomputed.
 */
#include "editor/objedit/kwe_listops.h"

#include "base/cqz_affinematrix.h"
#include "editor/objedit/ckwe_selection.h"
#include "editor/objedit/kwe_editorutils.h"
#include "pdf/page/cpdf_pageobject.h"
#include "pdf/page/cpdf_pageobjectholder.h"

namespace {

// Moving one object shifts the indexes of others, so every item is numbered again from its node
// once all moves are done.
void Renumber(const CPDF_PageObjectHolder& holder, CKWE_Selection* selection) {
  for (int i = 0; i < selection->GetCount(); ++i) {
    CKWE_SelectionItem* item = selection->GetItem(i);
    item->m_nIndex = KWE_GetListNodeIndex(holder, item->m_pos);
  }
}

// The node of the item's object, looked up by the object so that a node
// the item kept from before another change does not mislead.
KWE_POSITION NodeOf(const CPDF_PageObjectHolder& holder, CKWE_SelectionItem* item) {
  for (KWE_POSITION node = holder.GetObjectList().GetHead(); node; node = node->next) {
    if (node->data == item->m_pObject) return item->m_pos = node;
  }
  // The object is no longer in the list; the item's node is left as it was and the callers skip
  // the move.
  return nullptr;
}

}  // namespace

int KWE_CanSendToBack(const CKWE_Selection& selection) {
  // Item i must sit at index i: indexes 0, 1 give 0, while 0, 2 or 1, 0 give 1.
  for (int i = 0; i < selection.GetCount(); ++i) {
    if (selection.GetItem(i)->m_nIndex != i) return 1;
  }
  return 0;
}

int KWE_CanBringToFront(const CKWE_Selection& selection, const CPDF_PageObjectHolder& holder) {
  const int count = holder.CountObjects();
  const int n = selection.GetCount();
  for (int i = 0; i < n; ++i) {
    // Compared from the end: with 5 objects and 2 items, the last item must be at index 4 and the
    // first at 3.
    if (selection.GetItem(n - 1 - i)->m_nIndex != count - 1 - i) return 1;
  }
  return 0;
}

std::vector<int> KWE_SendToBack(CPDF_PageObjectHolder* holder, CKWE_Selection* selection) {
  std::vector<int> old = selection->GetPositions();
  // Each object goes to the head, so the last item is moved first. With B and D selected in A B C
  // D, the list becomes D A B C, then B D A C.
  for (int i = selection->GetCount() - 1; i >= 0; --i) {
    CKWE_SelectionItem* item = selection->GetItem(i);
    if (KWE_POSITION node = NodeOf(*holder, item)) item->m_pos = holder->MoveObject(node, nullptr);
  }
  Renumber(*holder, selection);
  return old;
}

std::vector<int> KWE_BringToFront(CPDF_PageObjectHolder* holder, CKWE_Selection* selection) {
  std::vector<int> old = selection->GetPositions();
  KWE_POSITION after = holder->GetObjectList().GetTail();
  for (int i = 0; i < selection->GetCount(); ++i) {
    CKWE_SelectionItem* item = selection->GetItem(i);
    KWE_POSITION node = NodeOf(*holder, item);
    if (!node) continue;
    // Each object is placed behind the one moved before it, which keeps their order: A and C in A
    // B C D give B C D A, then B D A C.
    after = holder->MoveObject(node, after);
    item->m_pos = after;
  }
  Renumber(*holder, selection);
  return old;
}

void KWE_AlignOffset(int alignment, const CQZ_RectF& bounds, const CQZ_RectF& box, float* dx,
                     float* dy) {
  *dx = *dy = 0;
  switch (alignment) {
    case KWE_ALIGN_LEFT:
      *dx = bounds.left - box.left;
      break;
    case KWE_ALIGN_RIGHT:
      *dx = bounds.right - box.right;
      break;
    case KWE_ALIGN_TOP:
      *dy = bounds.top - box.top;
      break;
    case KWE_ALIGN_BOTTOM:
      *dy = bounds.bottom - box.bottom;
      break;
    // Centres are matched on x alone: bounds 0 to 100 and a box 10 to 30 give 50 - 20 = 30.
    case KWE_ALIGN_CENTER:
      *dx = (bounds.left + bounds.right) * 0.5f - (box.left + box.right) * 0.5f;
      break;
    case KWE_ALIGN_MIDDLE:
      *dy = (bounds.bottom + bounds.top) * 0.5f - (box.bottom + box.top) * 0.5f;
      break;
    default:
      break;
  }
}

void KWE_OffsetObject(CPDF_PageObject* object, float dx, float dy) {
  if (!object) return;
  CQZ_AffineMatrix move;
  move.Set(1, 0, 0, 1, dx, dy);
  KWE_TransformObject(object, move);
  if (object->clip_path && object->GetType() != PDF_PAGEOBJ_SHADING)
    object->TransformClipPath(move);
}

bool KWE_AlignSelection(CKWE_Selection* selection, int alignment) {
  if (selection->GetCount() < 2) return false;
  // Taken once before the loop, so that objects already moved do not shift the target for the
  // rest.
  const CQZ_RectF bounds = selection->GetBounds();
  selection->Invalidate(true, 1);
  bool moved = false;
  for (int i = 0; i < selection->GetCount(); ++i) {
    CPDF_PageObject* object = selection->GetItem(i)->m_pObject;
    float dx = 0, dy = 0;
    KWE_AlignOffset(alignment, bounds, KWE_GetObjectBBox(object), &dx, &dy);
    if (dx == 0 && dy == 0) continue;
    KWE_OffsetObject(object, dx, dy);
    moved = true;
  }
  // The bounds must follow the moved objects before the second invalidation, which covers the new
  // area as the first covered the old.
  selection->RecalcBounds();
  selection->Invalidate(true, 1);
  return moved;
}
