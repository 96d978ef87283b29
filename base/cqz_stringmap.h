// Chained hash map from byte string to pointer, for the engine's caches and
// registries. Keys are copied into the map; the values are not owned.
#pragma once

#include "base/cqz_hashtable.h"
#include "base/cqz_string8.h"

struct CQZ_StringMapNode {
  CQZ_StringMapNode* next;
  uint32_t bucket;
  CQZ_String8 key;
  void* value;
};

class CQZ_StringMap : public CQZ_HashTable<CQZ_StringMapNode> {
 public:
  // block_size: nodes allocated at a time.
  explicit CQZ_StringMap(int32_t block_size = 10) : CQZ_HashTable(block_size) {}

  bool Lookup(CQZ_String8View key, void*& value) const;

  // The value slot of key, inserted with a copy of the key and a null value
  // when absent; null only when the insertion cannot allocate. Set a value by
  // storing through it.
  void** operator[](CQZ_String8View key);

  // False, with the map unchanged, when the insertion cannot allocate.
  bool SetAt(CQZ_String8View key, void* value);

  // True when an entry was removed; its key is released.
  bool RemoveKey(CQZ_String8View key);

  // Returns the entry at position and advances position to the next entry,
  // or to null after the last. Removing the entry just returned is safe.
  void GetNextAssoc(void*& position, CQZ_String8& key, void*& value) const;

 private:
  uint32_t BucketOfKey(CQZ_String8View key) const;
  CQZ_StringMapNode** FindKey(CQZ_String8View key, uint32_t bucket) const;
};
