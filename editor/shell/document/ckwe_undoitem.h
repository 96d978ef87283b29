// The base of every undo record: one step of a change that can be reverted
// and applied again. Records of one user action form a group: the first has
// the group-start flag, the rest follow with it clear.
#pragma once

#include <cstdint>

#include <vector>

#include "base/cqz_memorymanager.h"

class CPDF_PageObject;

class CKWE_UndoItem : public CQZ_Allocated {
 public:
  CKWE_UndoItem() = default;
  // Frees the data block.
  virtual ~CKWE_UndoItem();
  CKWE_UndoItem(const CKWE_UndoItem&) = delete;
  CKWE_UndoItem& operator=(const CKWE_UndoItem&) = delete;

  // Reverts the change; the base does nothing.
  virtual void Undo() {}
  // Applies the change again; the base does nothing.
  virtual void Redo() {}
  // A new record with a copy of the first GetSize() bytes of the data block
  // and the same flags; null when memory runs out. The caller owns it.
  virtual CKWE_UndoItem* Clone();
  // The bytes the record holds (its share of the undo memory account): a
  // subclass counts its data block and the copies it owns.
  virtual uint32_t GetSize() { return 0; }
  // Appends the page objects the record keeps outside the page, so that
  // whatever they refer to survives an optimisation; the base holds none.
  virtual void GetHeldObjects(std::vector<const CPDF_PageObject*>*) const {}

  bool m_bUndone = false;      // while the change is undone
  bool m_bGroupStart = true;   // the record begins a group
  void* m_pData = nullptr;     // data block, QZ_Alloc'ed, owned
};
