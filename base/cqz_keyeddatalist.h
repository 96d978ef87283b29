// Data attached under a key to a long-lived object (a document, a page, an
// annotation). The list owns the data and frees it through the callback
// given with it.
#pragma once

#include "base/cqz_growarray.h"

class CQZ_KeyedDataList : public CQZ_Allocated {
 public:
  using FreeCallback = void (*)(void* data);

  CQZ_KeyedDataList() = default;
  ~CQZ_KeyedDataList() { ClearAll(); }
  CQZ_KeyedDataList(const CQZ_KeyedDataList&) = delete;
  CQZ_KeyedDataList& operator=(const CQZ_KeyedDataList&) = delete;

  // Attaches data under key. An existing entry's old data is freed first
  // (its callback called when both are set) and the entry takes the new data
  // and callback. A null key is ignored. False when the entry cannot be
  // added: the caller then still owns data.
  bool AddData(const void* key, void* data, FreeCallback free_data);

  // The data attached under key, null when none.
  void* GetData(const void* key) const;

  // Detaches the entry without freeing its data and returns that data (the
  // caller takes it back); null when there is no entry.
  void* RemoveData(const void* key);

  // Frees every entry's data through its callback and empties the list.
  void ClearAll();

 private:
  struct Entry {
    const void* key;
    void* data;
    FreeCallback free_data;
  };

  int32_t IndexOf(const void* key) const;
  static void FreeEntryData(const Entry& entry);

  CQZ_TypedArray<Entry> entries_;
};
