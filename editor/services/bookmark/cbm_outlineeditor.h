// Changes to the document outline: adding, deleting and moving items with
// their subtrees, renaming, restyling and re-targeting them. Every link is an
// indirect reference; every change keeps the "Count" of each ancestor right
// (positive for an open item and the root: its visible descendants; negative
// for a closed item: the descendants it would show when opened).
#pragma once

#include <cstdint>

#include "base/cqz_string16.h"
#include "editor/services/bookmark/cqz_viewposition.h"

class CPDF_Dictionary;
class CPDF_Document;
class CPDF_ObjectStore;

class CBMOutlineEditor {
 public:
  explicit CBMOutlineEditor(CPDF_Document* document) : document_(document) {}

  // The outline root, made (with "Type" /Outlines and Count 0) when the
  // catalog has none. Null without a catalog.
  CPDF_Dictionary* GetOrCreateRoot();

  // A new item under the parent (the root for null) right after the given
  // sibling, or last when there is none, going to the position's page with
  // the style flags and colour. Null when nothing was changed.
  CPDF_Dictionary* AddItem(CPDF_Dictionary* parent, CPDF_Dictionary* after,
                           const CQZ_String16& title, const CQZ_ViewPosition& position, int flags,
                           uint32_t color);

  // Takes the item out of the outline as it is shown: under the parent (the
  // root for null) between the given neighbours (null at either end), which
  // are then linked to each other. The item and its subtree stay in the
  // document's objects, unreferenced: in a looped or cross-linked outline
  // they may still be reached from items that stay. False, with nothing
  // changed, when the item does not follow "previous" (or does not start the
  // parent's children) or a neighbour cannot be linked.
  bool DeleteItem(CPDF_Dictionary* item, CPDF_Dictionary* parent, CPDF_Dictionary* previous,
                  CPDF_Dictionary* next);

  // Moves the item with its subtree under the new parent (the root for
  // null), right after the given child or first when there is none. Refused
  // (false) when the new parent is the item or lies inside its subtree, or
  // when "after" is the item itself.
  bool MoveItem(CPDF_Dictionary* item, CPDF_Dictionary* newParent, CPDF_Dictionary* after);

  // Points the item at the position through a new GoTo action; "Dest" is
  // dropped. False when the position's page is not found.
  bool SetDestination(CPDF_Dictionary* item, const CQZ_ViewPosition& position);
  void SetTitle(CPDF_Dictionary* item, const CQZ_String16& title);
  // Writes "F" and "C" where they differ; true when anything changed.
  bool SetAppearance(CPDF_Dictionary* item, int flags, uint32_t color);

  // Whether the candidate is the item or one of its descendants, walking
  // the candidate's "Parent" links.
  static bool IsInSubtree(const CPDF_Dictionary* item, const CPDF_Dictionary* candidate);

 private:
  CPDF_ObjectStore* Store();
  // The object number of the dictionary, numbering it first; 0 for a
  // dictionary held directly inside another object, which cannot be linked.
  uint32_t Number(CPDF_Dictionary* dict);
  void Link(CPDF_Dictionary* from, const char* key, CPDF_Dictionary* to);
  // item.A = a new GoTo action to the numbered destination array.
  void LinkGoTo(CPDF_Dictionary* item, uint32_t destNumber);
  void Detach(CPDF_Dictionary* item, CPDF_Dictionary* parent, CPDF_Dictionary* previous,
              CPDF_Dictionary* next, bool deleting);
  bool Unlink(CPDF_Dictionary* item, CPDF_Dictionary* parent);
  void SetCount(CPDF_Dictionary* parent, int count);

  CPDF_Document* document_;
};

// The Count rules for the direct parent: pc is the parent's Count (0 when
// absent), xc the item's own Count (0 when absent).
int BM_CountAfterRemoval(int pc, int xc);   // unlinked by a move
int BM_CountAfterDeletion(int pc, int xc);  // deleted
int BM_CountAfterInsertion(int pc, int xc);
int BM_CountAfterNewItem(int pc, bool parentIsRoot);
