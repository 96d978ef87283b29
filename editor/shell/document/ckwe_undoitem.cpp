/*
 * Frees a record's data block and clones the base part of a record; a record whose GetSize() is 0
 * yields a clone with flags but no data.
 */
#include "editor/shell/document/ckwe_undoitem.h"

#include <cstring>

CKWE_UndoItem::~CKWE_UndoItem() {
  if (m_pData) QZ_Free(m_pData);
}

CKWE_UndoItem* CKWE_UndoItem::Clone() {
  auto* copy = new CKWE_UndoItem;
  if (!copy) return nullptr;
  copy->m_bUndone = m_bUndone;
  copy->m_bGroupStart = m_bGroupStart;
  uint32_t size = GetSize();
  if (size > 0 && m_pData) {
    copy->m_pData = QZ_AllocEx(size, QZ_ALLOC_MAYFAIL);
    if (!copy->m_pData) {
      delete copy;
      return nullptr;
    }
    std::memcpy(copy->m_pData, m_pData, size);
  }
  return copy;
}
