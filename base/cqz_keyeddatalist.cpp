#include "base/cqz_keyeddatalist.h"

int32_t CQZ_KeyedDataList::IndexOf(const void* key) const {
  for (int32_t i = 0; i < entries_.GetSize(); ++i) {
    if (entries_[i].key == key) return i;
  }
  return -1;
}

void CQZ_KeyedDataList::FreeEntryData(const Entry& entry) {
  if (entry.data && entry.free_data) entry.free_data(entry.data);
}

bool CQZ_KeyedDataList::AddData(const void* key, void* data, FreeCallback free_data) {
  if (!key) return false;
  const int32_t index = IndexOf(key);
  if (index < 0) return entries_.Add(Entry{key, data, free_data});
  Entry& entry = entries_[index];
  // The same data again must stay alive: it is the entry's new data.
  if (entry.data != data) FreeEntryData(entry);
  entry.data = data;
  entry.free_data = free_data;
  return true;
}

void* CQZ_KeyedDataList::GetData(const void* key) const {
  const int32_t index = IndexOf(key);
  return index < 0 ? nullptr : entries_[index].data;
}

void* CQZ_KeyedDataList::RemoveData(const void* key) {
  const int32_t index = IndexOf(key);
  if (index < 0) return nullptr;
  void* data = entries_[index].data;
  entries_.RemoveAt(index);
  return data;
}

void CQZ_KeyedDataList::ClearAll() {
  // A callback may reach back into the list, so each entry leaves it first.
  while (entries_.GetSize() > 0) {
    const Entry entry = entries_[entries_.GetSize() - 1];
    entries_.RemoveAt(entries_.GetSize() - 1);
    FreeEntryData(entry);
  }
  entries_.SetSize(0);
}
