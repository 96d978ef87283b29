/*
 * Keeps the rows of a property grid in one ordered vector that owns them, and reads or changes
 * them by name or index. Named calls go through Find, a linear search, and then GetAt, which turns
 * the -1 of a failed search into null, so a missing row needs no separate test. Calls that need a
 * text or choice row use FindEditItem or FindListItem, which check the stored kind before casting.
 * Adding and updating leave the storing of values to the row's own SetEdit or SetList.
 */
#include "editor/shell/widgets/ckwe_propertyrows.h"

#include <algorithm>

CKWE_PropertyItem* CKWE_PropertyRows::GetAt(int32_t index) const {
  if (index < 0 || index >= GetCount()) return nullptr;
  // The vector keeps ownership; the pointer is good until RemoveAll or the destruction of the
  // rows, and sorting does not invalidate it.
  return m_rows[static_cast<size_t>(index)].get();
}

int32_t CKWE_PropertyRows::Find(const char* name) const {
  if (!name) return -1;
  for (int32_t i = 0; i < GetCount(); ++i) {
    if (m_rows[static_cast<size_t>(i)]->GetName().EqualNoCase(name)) return i;
  }
  return -1;
}

CKWE_PropertyItem* CKWE_PropertyRows::FindItem(const char* name) const { return GetAt(Find(name)); }

CKWE_PropertyEditItem* CKWE_PropertyRows::FindEditItem(const char* name) const {
  CKWE_PropertyItem* item = FindItem(name);
  // The kind field is what makes the downcast valid. It is public, so code that changes it without
  // replacing the row object would break this cast.
  return item && item->m_nKind == KWE_PROPERTY_TEXT ? static_cast<CKWE_PropertyEditItem*>(item)
                                                    : nullptr;
}

CKWE_PropertyListItem* CKWE_PropertyRows::FindListItem(const char* name) const {
  CKWE_PropertyItem* item = FindItem(name);
  return item && item->m_nKind == KWE_PROPERTY_CHOICE ? static_cast<CKWE_PropertyListItem*>(item)
                                                      : nullptr;
}

bool CKWE_PropertyRows::AddEditItem(int32_t kind, const char* name, const char* value,
                                    int32_t state, const char* tip, uint32_t buttons,
                                    const KWE_PropertyLimits* limits, CKWE_PaneDlg* pane) {
  // Refusing a name that differs only in letter case keeps names unique for Find. The keep markers
  // are not resolved when adding, so callers must pass real buttons and a real pane.
  if (kind != KWE_PROPERTY_TEXT || !name || Find(name) >= 0) return false;
  std::unique_ptr<CKWE_PropertyEditItem, ItemDeleter> item(new CKWE_PropertyEditItem);
  if (!item || !item->SetEdit(name, value, state, tip, buttons, limits, pane)) return false;
  m_rows.emplace_back(item.release());
  return true;
}

bool CKWE_PropertyRows::AddListItem(int32_t kind, const char* name, const char* options,
                                    int32_t selected, int32_t state, const char* tip,
                                    uint32_t buttons, CKWE_PaneDlg* pane) {
  if (kind != KWE_PROPERTY_CHOICE || !name || Find(name) >= 0) return false;
  std::unique_ptr<CKWE_PropertyListItem, ItemDeleter> item(new CKWE_PropertyListItem);
  // Until release() the row belongs to the local pointer, so a selected index refused by SetList
  // destroys the new row and leaves the list as it was.
  if (!item || !item->SetList(name, options, selected, state, tip, buttons, pane)) return false;
  m_rows.emplace_back(item.release());
  return true;
}

bool CKWE_PropertyRows::SetEditItem(int32_t kind, const char* name, const char* value,
                                    int32_t state, const char* tip, uint32_t buttons,
                                    const KWE_PropertyLimits* limits, CKWE_PaneDlg* pane) {
  // A null name also ends here, because Find returns -1 for it and the lookup then gives null.
  CKWE_PropertyEditItem* item = FindEditItem(name);
  if (kind != KWE_PROPERTY_TEXT || !item) return false;
  // Both markers must be replaced before SetEdit, which stores what it gets: the pane marker is
  // the address 1 and must not end up in the row as a pane.
  if (buttons == kKWE_KeepButtons) buttons = item->m_dwButtons;
  if (pane == kKWE_KeepPane) pane = item->m_pPane;
  // The stored name keeps its own spelling.
  CQZ_String8 ownName = item->GetName();
  return item->SetEdit(ownName.c_str(), value, state, tip, buttons, limits, pane);
}

bool CKWE_PropertyRows::SetListItem(int32_t kind, const char* name, const char* options,
                                    int32_t selected, int32_t state, const char* tip,
                                    uint32_t buttons, CKWE_PaneDlg* pane) {
  CKWE_PropertyListItem* item = FindListItem(name);
  if (kind != KWE_PROPERTY_CHOICE || !item) return false;
  if (buttons == kKWE_KeepButtons) buttons = item->m_dwButtons;
  if (pane == kKWE_KeepPane) pane = item->m_pPane;
  // A copy, so that the characters passed in stay intact while SetList assigns the row's name. It
  // also keeps the stored spelling when the caller's differs in case.
  CQZ_String8 ownName = item->GetName();
  return item->SetList(ownName.c_str(), options, selected, state, tip, buttons, pane);
}

int32_t CKWE_PropertyRows::IsItemEnabled(const char* name) const {
  CKWE_PropertyItem* item = FindItem(name);
  // The stored state itself is returned, not a plain yes or no.
  return item ? item->m_nState : 0;
}

bool CKWE_PropertyRows::EnableItem(const char* name, int32_t state) {
  CKWE_PropertyItem* item = FindItem(name);
  if (!item) return false;
  item->m_nState = state;
  return true;
}

uint32_t CKWE_PropertyRows::GetItemButtons(const char* name) const {
  CKWE_PropertyItem* item = FindItem(name);
  return item ? item->m_dwButtons : 0;
}

CKWE_PaneDlg* CKWE_PropertyRows::GetItemPane(const char* name) const {
  CKWE_PropertyItem* item = FindItem(name);
  return item ? item->m_pPane : nullptr;
}

const char* CKWE_PropertyRows::GetItemTip(const char* name) const {
  CKWE_PropertyItem* item = FindItem(name);
  // Points into the row's own string, so it must not be kept past a change of the tip or the
  // removal of the row.
  return item ? item->GetTip().c_str() : nullptr;
}

bool CKWE_PropertyRows::SetItemLimits(const char* name, KWE_PropertyLimits limits) {
  CKWE_PropertyEditItem* item = FindEditItem(name);
  if (!item) return false;
  item->m_limits = limits;
  return true;
}

bool CKWE_PropertyRows::GetItemLimits(const char* name, KWE_PropertyLimits* limits) const {
  // Defaults are written first, so the caller's limits are defined even when the name is missing
  // or belongs to a choice row.
  if (limits) *limits = KWE_PropertyLimits();
  CKWE_PropertyEditItem* item = FindEditItem(name);
  if (!item) return false;
  if (limits) *limits = item->m_limits;
  return true;
}

void CKWE_PropertyRows::GetItemNameAt(int32_t index, CQZ_String8* name) const {
  CKWE_PropertyItem* item = GetAt(index);
  *name = item ? item->GetName() : CQZ_String8();
}

bool CKWE_PropertyRows::GetItemValueAt(int32_t index, CQZ_String8* value) const {
  value->Empty();
  CKWE_PropertyItem* item = GetAt(index);
  if (!item) return false;
  if (item->m_nKind == KWE_PROPERTY_CHOICE) {
    auto* list = static_cast<CKWE_PropertyListItem*>(item);
    // With nothing selected the index is -1, so GetOption fails and the value stays empty, as
    // cleared above.
    return list->GetOption(list->m_nSelected, value);
  }
  *value = item->GetValueText();
  return true;
}

bool CKWE_PropertyRows::GetItemValue(const char* name, CQZ_String8* value) const {
  // A missing name gives index -1, for which GetItemValueAt empties the value and returns false.
  return GetItemValueAt(Find(name), value);
}

int32_t CKWE_PropertyRows::GetItemKind(const char* name) const {
  CKWE_PropertyItem* item = FindItem(name);
  return item ? item->m_nKind : 0;
}

void CKWE_PropertyRows::GetListOptions(const char* name, CQZ_String8* options) const {
  options->Empty();
  CKWE_PropertyListItem* item = FindListItem(name);
  if (item) *options = item->GetValueText();
}

int32_t CKWE_PropertyRows::SortByName(int32_t direction, int32_t selectedIndex) {
  // The row is remembered by address because its index is about to change. The sort moves the
  // owning pointers, not the rows, so the address still identifies it afterwards.
  const CKWE_PropertyItem* selected = GetAt(selectedIndex);
  auto before = [direction](const std::unique_ptr<CKWE_PropertyItem, ItemDeleter>& a,
                            const std::unique_ptr<CKWE_PropertyItem, ItemDeleter>& b) {
    int order = a->GetName().Compare(b->GetName());
    // Any direction other than descending sorts ascending, KWE_SORT_NONE included. Both
    // comparisons are strict, as std::stable_sort requires, so equal names keep their order either
    // way.
    return direction == KWE_SORT_DESCENDING ? order > 0 : order < 0;
  };
  std::stable_sort(m_rows.begin(), m_rows.end(), before);
  if (!selected) return selectedIndex;
  // With rows B, A, C and row 0 selected, an ascending sort gives A, B, C and the result is 1.
  for (int32_t i = 0; i < GetCount(); ++i) {
    if (m_rows[static_cast<size_t>(i)].get() == selected) return i;
  }
  return -1;
}
