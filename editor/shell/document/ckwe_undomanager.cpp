/*
 * Keeps a linear history in which m_nPos separates applied records, below it, from undone ones.
 * Push discards the undone tail, makes room by dropping the oldest groups and appends. Undo and
 * Redo move m_nPos across one whole group at a time. m_nUsed is the sum of the records' GetSize(),
 * so a record's size must not change while it is held.
 */
#include "editor/shell/document/ckwe_undomanager.h"

#include "editor/shell/document/ckwe_undoitem.h"

CKWE_UndoManager::~CKWE_UndoManager() {
  for (int i = GetCount() - 1; i >= 0; --i) delete m_items[i];
}

CKWE_UndoItem* CKWE_UndoManager::GetAt(int index) const {
  return index >= 0 && index < GetCount() ? m_items[index] : nullptr;
}

// Takes ownership even on failure: a record that cannot be stored is deleted and its reserved
// bytes are given back.
bool CKWE_UndoManager::Push(CKWE_UndoItem* item, int) {
  if (!item) return false;
  RemoveRange(m_nPos, GetCount() - m_nPos);
  uint32_t size = item->GetSize();
  Reserve(size);
  if (!m_items.Add(item)) {
    m_nUsed -= size;
    delete item;
    return false;
  }
  m_nPos = GetCount();
  m_bModified = true;
  return true;
}

void CKWE_UndoManager::Reserve(uint32_t bytes) {
  // Summed in 64 bits so it cannot wrap. With a limit of 100, 90 used and 30 wanted, at least 20
  // bytes must go.
  uint64_t wanted = static_cast<uint64_t>(m_nUsed) + bytes;
  if (wanted > m_nLimit) TrimOldest(static_cast<uint32_t>(wanted - m_nLimit));
  m_nUsed += bytes;
}

void CKWE_UndoManager::DropOldest() {
  CKWE_UndoItem* oldest = m_items[0];
  m_nUsed -= oldest->GetSize();
  delete oldest;
  m_items.RemoveAt(0);
  if (m_nPos > 0) --m_nPos;
  m_bModified = true;
  // Tells the save code that the page still differs from its content even when m_nPos is back at
  // 0.
  m_bTrimmed = true;
}

void CKWE_UndoManager::TrimOldest(uint32_t bytes) {
  if (GetCount() == 0) return;
  uint64_t freed = 0;
  while (GetCount() > 0 && freed < bytes) {
    freed += m_items[0]->GetSize();
    DropOldest();
    // The rest of a group goes with its first record: an undo must never
    // revert half of one user action.
    while (GetCount() > 0 && !m_items[0]->m_bGroupStart) {
      freed += m_items[0]->GetSize();
      DropOldest();
    }
  }
}

int CKWE_UndoManager::Undo() {
  if (m_nPos == 0) return 0;
  while (m_nPos > 0) {
    CKWE_UndoItem* item = m_items[m_nPos - 1];
    item->Undo();
    item->m_bUndone = true;
    --m_nPos;
    // Going backwards, the group's first record is the last one reverted.
    if (item->m_bGroupStart) break;
  }
  if (m_nPos == 0) m_bModified = false;
  return m_nPos;
}

void CKWE_UndoManager::Redo() {
  while (m_nPos < GetCount()) {
    CKWE_UndoItem* item = m_items[m_nPos];
    item->Redo();
    item->m_bUndone = false;
    ++m_nPos;
    m_bModified = true;
    // Going forwards, the group ends just before the next record that starts one.
    if (m_nPos >= GetCount() || m_items[m_nPos]->m_bGroupStart) break;
  }
}

bool CKWE_UndoManager::Clear() {
  for (int i = 0; i < GetCount(); ++i) delete m_items[i];
  m_items.SetSize(0);
  m_nPos = 0;
  m_bModified = false;
  m_nLimit = KWE_DEFAULT_UNDO_LIMIT;
  m_nUsed = 0;
  m_bTrimmed = false;
  return true;
}

bool CKWE_UndoManager::RemoveRange(int index, int count) {
  if (count <= 0 || index < 0 || index + count > GetCount()) return false;
  for (int i = index; i < index + count; ++i) {
    m_nUsed -= m_items[i]->GetSize();
    delete m_items[i];
  }
  m_items.RemoveAt(index, count);
  if (m_nPos > GetCount()) m_nPos = GetCount();
  return true;
}
