// The undo record of a change to the object list of a page: objects
// inserted, deleted, changed in place or reordered. It owns copies of the
// objects it puts back and never shares an object with the list; each undo
// or redo leaves the changed objects selected. Positions count from the
// list's head (the bottom-most object is 0).
#pragma once

#include <cstdint>
#include <vector>

#include "editor/shell/document/ckwe_undoitem.h"
#include "pdf/page/cpdf_pageobjectholder.h"

class CKWE_Selection;
class CPDF_PageObject;

enum : int {
  KWE_UNDO_INSERT = 1,
  KWE_UNDO_DELETE = 2,
  KWE_UNDO_MODIFY = 3,
  KWE_UNDO_REORDER = 4,
};

class CKWE_ObjectUndo : public CKWE_UndoItem {
 public:
  // The record takes over the objects of both arrays.
  CKWE_ObjectUndo(int kind, bool groupStart, std::vector<int> oldPositions,
                  std::vector<int> newPositions, std::vector<CPDF_PageObject*> oldObjects,
                  std::vector<CPDF_PageObject*> newObjects, CPDF_PageObjectHolder* list,
                  CKWE_Selection* selection);
  ~CKWE_ObjectUndo() override;

  void Undo() override;
  void Redo() override;
  // Object records are never cloned.
  CKWE_UndoItem* Clone() override { return nullptr; }
  // The bytes of the copies and positions the record holds, so that the
  // undo limit counts them.
  uint32_t GetSize() override;
  void GetHeldObjects(std::vector<const CPDF_PageObject*>* objects) const override {
    objects->insert(objects->end(), m_oldObjects.begin(), m_oldObjects.end());
    objects->insert(objects->end(), m_newObjects.begin(), m_newObjects.end());
  }

  // Before a step of a stack that several views share: the objects put
  // back join the selection of the view that runs it, and the objects the
  // record's last step changed in place are forgotten.
  void PrepareStep(CKWE_Selection* selection) {
    m_pSelection = selection;
    m_restored.clear();
  }
  // The objects of the list whose state the last step copied back (a form
  // object then holds a new copy of its form).
  const std::vector<CPDF_PageObject*>& RestoredObjects() const { return m_restored; }
  int GetKind() const { return m_nKind; }
  const std::vector<CPDF_PageObject*>& OldObjects() const { return m_oldObjects; }
  const std::vector<CPDF_PageObject*>& NewObjects() const { return m_newObjects; }

 private:
  void RemoveObjects(bool old);
  void InsertObjects(bool old);
  void RestoreObjectStates(bool old);
  void RestoreOrder(bool undo);
  // Selects the objects at their nodes and positions together.
  void SelectObjects(const std::vector<CPDF_PageObject*>& objects,
                     const std::vector<CPDF_PageObjectHolder::Position>& nodes,
                     const std::vector<int>& positions);

  int m_nKind;
  std::vector<int> m_oldPositions;
  std::vector<int> m_newPositions;
  std::vector<CPDF_PageObject*> m_oldObjects;
  std::vector<CPDF_PageObject*> m_newObjects;
  CPDF_PageObjectHolder* m_pList;
  CKWE_Selection* m_pSelection;
  std::vector<CPDF_PageObject*> m_restored;
};

// The memory one page object holds, its path points and text items included.
uint32_t KWE_EstimateObjectSize(const CPDF_PageObject* object);
