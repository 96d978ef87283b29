/*
 * Takes a recorded change to a page's object list back, or makes it again, from arrays of
 * positions and object copies. Undo and Redo pick one of four private routines by the record's
 * kind and tell it whether to work from the old or the new arrays. Insertion and deletion mirror
 * each other and share two routines, a change in place copies state into the list's own objects,
 * and a reorder needs positions alone. Objects put in, restored or moved are gathered with their
 * nodes and positions and handed to the selection in one go at the end.
 */
#include "editor/objedit/ckwe_objectundo.h"

#include <algorithm>
#include <unordered_set>

#include "editor/objedit/ckwe_selection.h"
#include "editor/objedit/kwe_editorutils.h"
#include "pdf/page/cpdf_pageobject.h"
#include "pdf/page/cpdf_pageobjectholder.h"
#include "pdf/page/cpdf_textobject.h"

namespace {

// Bytes of one item of a text object: its code and its offset.
constexpr uint32_t kTextItemBytes = sizeof(uint32_t) + sizeof(float);

void DestroyAll(std::vector<CPDF_PageObject*>* objects) {
  for (CPDF_PageObject* object : *objects) CPDF_PageObject::Destroy(object);
  objects->clear();
}

}  // namespace

// A null object counts 0. A form counts as its own structure only; the objects inside it are not
// added.
uint32_t KWE_EstimateObjectSize(const CPDF_PageObject* object) {
  if (!object) return 0;
  switch (object->GetType()) {
    case PDF_PAGEOBJ_PATH: {
      const auto* path = static_cast<const CPDF_PathObject*>(object);
      const CQZ_VectorPath* points = path->path.GetPath();
      const uint32_t count = points ? static_cast<uint32_t>(points->GetPointCount()) : 0;
      return sizeof(CPDF_PathObject) + count * sizeof(QZ_PathPoint);
    }
    case PDF_PAGEOBJ_TEXT: {
      const auto* text = static_cast<const CPDF_TextObject*>(object);
      return sizeof(CPDF_TextObject) + static_cast<uint32_t>(text->CountItems()) * kTextItemBytes;
    }
    case PDF_PAGEOBJ_IMAGE:
      return sizeof(CPDF_ImageObject);
    case PDF_PAGEOBJ_SHADING:
      return sizeof(CPDF_ShadingObject);
    default:
      return sizeof(CPDF_FormObject);
  }
}

CKWE_ObjectUndo::CKWE_ObjectUndo(int kind, bool groupStart, std::vector<int> oldPositions,
                                 std::vector<int> newPositions,
                                 std::vector<CPDF_PageObject*> oldObjects,
                                 std::vector<CPDF_PageObject*> newObjects,
                                 CPDF_PageObjectHolder* list, CKWE_Selection* selection)
    : m_nKind(kind),
      m_oldPositions(std::move(oldPositions)),
      m_newPositions(std::move(newPositions)),
      m_oldObjects(std::move(oldObjects)),
      m_newObjects(std::move(newObjects)),
      m_pList(list),
      m_pSelection(selection) {
  // This member belongs to the base class, so it cannot stand in the initializer list.
  m_bGroupStart = groupStart;
}

CKWE_ObjectUndo::~CKWE_ObjectUndo() {
  DestroyAll(&m_oldObjects);
  DestroyAll(&m_newObjects);
}

uint32_t CKWE_ObjectUndo::GetSize() {
  uint32_t size = sizeof(*this);
  size += static_cast<uint32_t>((m_oldPositions.size() + m_newPositions.size()) * sizeof(int));
  for (const CPDF_PageObject* object : m_oldObjects) size += KWE_EstimateObjectSize(object);
  for (const CPDF_PageObject* object : m_newObjects) size += KWE_EstimateObjectSize(object);
  return size;
}

// The flag names the arrays, not the direction: an undone insertion removes at the new positions,
// an undone deletion puts the old objects back.
void CKWE_ObjectUndo::Undo() {
  switch (m_nKind) {
    case KWE_UNDO_INSERT:
      RemoveObjects(false);
      break;
    case KWE_UNDO_DELETE:
      InsertObjects(true);
      break;
    case KWE_UNDO_MODIFY:
      RestoreObjectStates(true);
      break;
    case KWE_UNDO_REORDER:
      RestoreOrder(true);
      break;
    default:
      break;
  }
}

void CKWE_ObjectUndo::Redo() {
  switch (m_nKind) {
    case KWE_UNDO_INSERT:
      InsertObjects(false);
      break;
    case KWE_UNDO_DELETE:
      RemoveObjects(true);
      break;
    case KWE_UNDO_MODIFY:
      RestoreObjectStates(false);
      break;
    case KWE_UNDO_REORDER:
      RestoreOrder(false);
      break;
    default:
      break;
  }
}

// The three arrays run in parallel, one entry per object. An object no item can be made for is
// left out. AddPositioned takes over the items and releases those whose position is already
// selected.
void CKWE_ObjectUndo::SelectObjects(const std::vector<CPDF_PageObject*>& objects,
                                    const std::vector<CPDF_PageObjectHolder::Position>& nodes,
                                    const std::vector<int>& positions) {
  if (!m_pSelection) return;
  std::vector<CKWE_SelectionItem*> items;
  for (size_t i = 0; i < objects.size(); ++i) {
    if (CKWE_SelectionItem* item = KWE_CreateSelectionItem(objects[i], nodes[i], positions[i]))
      items.push_back(item);
  }
  m_pSelection->AddPositioned(std::move(items));
}

void CKWE_ObjectUndo::RemoveObjects(bool old) {
  const std::vector<int>& positions = old ? m_oldPositions : m_newPositions;
  const std::vector<CPDF_PageObject*>& copies = old ? m_oldObjects : m_newObjects;
  // The nodes are looked up before the first removal, while the positions still count in the
  // unchanged list.
  const std::vector<CPDF_PageObjectHolder::Position> nodes = KWE_GetListNodesAt(*m_pList, positions);
  for (size_t i = nodes.size(); i-- > 0;) {
    if (nodes[i]) m_pList->RemoveObject(nodes[i]);
  }
  if (!m_pSelection) return;
  // The repaint areas come from the record's copies, as the originals have already left the list.
  for (const CPDF_PageObject* copy : copies)
    m_pSelection->InvalidatePageRect(copy->bbox, true, true);
  m_pSelection->Clear(true, true);
}

void CKWE_ObjectUndo::InsertObjects(bool old) {
  const std::vector<int>& positions = old ? m_oldPositions : m_newPositions;
  std::vector<CPDF_PageObject*>& copies = old ? m_oldObjects : m_newObjects;
  std::vector<KWE_PositionPair> pairs;
  for (size_t i = 0; i < positions.size() && i < copies.size(); ++i) {
    // The record's own object goes into the list and this clone takes its place, so that the next
    // opposite step still has a copy to work with.
    CPDF_PageObject* kept = copies[i]->Clone();
    if (!kept) continue;  // out of memory: this object stays out of the list
    pairs.push_back({positions[i], copies[i]});
    copies[i] = kept;
  }
  // Ascending: each insertion relies on the lower positions being filled.
  std::stable_sort(pairs.begin(), pairs.end(),
                   [](const KWE_PositionPair& a, const KWE_PositionPair& b) {
                     return KWE_ComparePositions(a, b) < 0;
                   });
  // The node before each insertion is found by walking on from the last
  // one: the positions ascend, so the list is passed once.
  std::vector<CPDF_PageObject*> inserted;
  std::vector<CPDF_PageObjectHolder::Position> nodes;
  std::vector<int> at;
  CPDF_PageObjectHolder::Position before = nullptr;  // the node at index walked
  int walked = -1;
  for (const KWE_PositionPair& pair : pairs) {
    // For positions 2 and 5 in the list A B C D, the first walk stops at B (index 1) and X goes in
    // after it as index 2. The second walk goes on over C and D to index 4 and Y follows as index
    // 5, giving A B X C D Y.
    for (; walked < pair.position - 1; ++walked) {
      CPDF_PageObjectHolder::Position next =
          before ? before->next : m_pList->GetObjectList().GetHead();
      if (!next) break;
      before = next;
    }
    // A null node stands for the head of the list. For a position past the end the walk stops at
    // the last node, so the object is appended.
    CPDF_PageObjectHolder::Position after = pair.position > 0 ? before : nullptr;
    CPDF_PageObjectHolder::Position node = m_pList->InsertObject(after, pair.object);
    if (!node) {
      // Neither the list nor the record owns this object now, as the record holds its clone.
      CPDF_PageObject::Destroy(pair.object);
      continue;
    }
    before = node;
    walked = after ? walked + 1 : 0;
    inserted.push_back(pair.object);
    nodes.push_back(before);
    at.push_back(pair.position);
  }
  SelectObjects(inserted, nodes, at);
}

// The listed objects keep their identity and place and only their state is overwritten, so the old
// positions serve both directions. A position without a node is skipped.
void CKWE_ObjectUndo::RestoreObjectStates(bool old) {
  const std::vector<CPDF_PageObject*>& sources = old ? m_oldObjects : m_newObjects;
  const std::vector<CPDF_PageObjectHolder::Position> found =
      KWE_GetListNodesAt(*m_pList, m_oldPositions);
  std::vector<CPDF_PageObject*> targets;
  std::vector<CPDF_PageObjectHolder::Position> nodes;
  std::vector<int> at;
  m_restored.clear();
  for (size_t i = 0; i < m_oldPositions.size() && i < sources.size(); ++i) {
    if (!found[i]) continue;
    CPDF_PageObject* target = CPDF_PageObjectHolder::GetObjectAt(found[i]);
    if (m_pSelection) m_pSelection->InvalidatePageRect(target->bbox, false, true);
    // A shading copy refers to the document's own pattern, so copying the
    // state back needs no new object in the document's store.
    target->CopyFrom(sources[i]);
    targets.push_back(target);
    nodes.push_back(found[i]);
    at.push_back(m_oldPositions[i]);
    m_restored.push_back(target);
  }
  SelectObjects(targets, nodes, at);
}

void CKWE_ObjectUndo::RestoreOrder(bool undo) {
  if (m_oldPositions.empty() || m_newPositions.empty()) return;
  std::vector<int> current = undo ? m_newPositions : m_oldPositions;
  const std::vector<int>& targets = undo ? m_oldPositions : m_newPositions;
  std::vector<CPDF_PageObjectHolder::Position> nodes;
  for (CQZ_PtrList::Node* node = m_pList->GetObjectList().GetHead(); node; node = node->next)
    nodes.push_back(node);
  struct Move {
    int target;
    CPDF_PageObjectHolder::Position node;
  };
  std::vector<Move> moves;
  for (size_t i = 0; i < current.size() && i < targets.size(); ++i) {
    const int at = current[i];
    if (at < 0 || at >= static_cast<int>(nodes.size())) continue;
    moves.push_back({targets[i], nodes[at]});
    nodes.erase(nodes.begin() + at);
    // Taking a node out shifts those above it down by one. With current {1, 3} in A B C D E, B is
    // taken first, 3 becomes 2, and index 2 of A C D E is D as intended.
    for (size_t j = i + 1; j < current.size(); ++j) {
      if (current[j] > at) --current[j];
    }
  }
  std::stable_sort(moves.begin(), moves.end(),
                   [](const Move& a, const Move& b) { return a.target < b.target; });
  std::vector<CPDF_PageObject*> movedObjects;
  for (const Move& move : moves) {
    // The moves run in ascending target order over the nodes that stay or are already placed, so
    // each anchor is final. With A C E left and targets {0, 1} for B and D, the result is B D A C
    // E. Targets outside the range are clamped to the ends.
    const int target = std::min<int>(std::max(move.target, 0), static_cast<int>(nodes.size()));
    CPDF_PageObjectHolder::Position after = target > 0 ? nodes[target - 1] : nullptr;
    CPDF_PageObjectHolder::Position moved = m_pList->MoveObject(move.node, after);
    nodes.insert(nodes.begin() + target, moved);
    movedObjects.push_back(CPDF_PageObjectHolder::GetObjectAt(moved));
  }
  // Selected once every object stands where it belongs: positions taken in
  // between would be stale and make the selection refuse the items.
  const std::unordered_set<const void*> moved(movedObjects.begin(), movedObjects.end());
  std::vector<CPDF_PageObject*> objects;
  std::vector<CPDF_PageObjectHolder::Position> at;
  std::vector<int> positions;
  int position = 0;
  // This second walk reads the final nodes and positions from the list itself, in ascending order.
  for (CQZ_PtrList::Node* node = m_pList->GetObjectList().GetHead(); node;
       node = node->next, ++position) {
    if (!moved.count(node->data)) continue;
    objects.push_back(CPDF_PageObjectHolder::GetObjectAt(node));
    at.push_back(node);
    positions.push_back(position);
  }
  SelectObjects(objects, at, positions);
}
