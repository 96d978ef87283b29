// The undo stack of a page (or of a form, path or image editor): records
// oldest first, a current position that splits the applied records from the
// redo tail, groups that undo and redo as one, and an account of the bytes
// the records hold, kept under a limit by dropping the oldest groups.
#pragma once

#include <cstdint>

#include "base/cqz_growarray.h"
#include "base/cqz_memorymanager.h"

class CKWE_UndoItem;

// The limit of a new or cleared stack, in bytes.
constexpr uint32_t KWE_DEFAULT_UNDO_LIMIT = 10000000;

class CKWE_UndoManager : public CQZ_Allocated {
 public:
  CKWE_UndoManager() = default;
  // Deletes every record, newest first.
  ~CKWE_UndoManager();
  CKWE_UndoManager(const CKWE_UndoManager&) = delete;
  CKWE_UndoManager& operator=(const CKWE_UndoManager&) = delete;

  // Drops the redo tail, makes room under the limit and appends the record,
  // which the manager owns from then on (also when false is returned: the
  // record is then deleted). flag is not used. False only when memory runs
  // out.
  bool Push(CKWE_UndoItem* item, int flag = 0);
  // Reverts the newest applied group, newest record first; the new position
  // (0 when nothing was undone or the bottom was reached).
  int Undo();
  // Applies the next undone group again, oldest record first.
  void Redo();
  // Deletes every record; the limit returns to KWE_DEFAULT_UNDO_LIMIT.
  bool Clear();
  // Deletes count records from index on; false when count is 0.
  bool RemoveRange(int index, int count);
  // Accounts bytes for a record about to be pushed, trimming old groups
  // first when the account would pass the limit.
  void Reserve(uint32_t bytes);
  // Drops the oldest whole groups until at least bytes are freed (or the
  // stack is empty), so that no group is ever left half undoable.
  void TrimOldest(uint32_t bytes);

  bool CanUndo() const { return m_nPos > 0; }
  bool CanRedo() const { return m_nPos < GetCount(); }
  int GetCount() const { return m_items.GetSize(); }
  // Borrowed; null outside the range.
  CKWE_UndoItem* GetAt(int index) const;

  // The records, oldest first, owned.
  CQZ_TypedArray<CKWE_UndoItem*> m_items;
  int m_nPos = 0;          // records below it are applied
  uint32_t m_nUsed = 0;    // bytes of the records held
  uint32_t m_nLimit = KWE_DEFAULT_UNDO_LIMIT;
  bool m_bModified = false;
  // Records were trimmed since the last Clear: their changes stay applied
  // even after every record left has been undone.
  bool m_bTrimmed = false;

 private:
  // Deletes the oldest record and takes it off the account.
  void DropOldest();
};
