// Chained hash map from pointer to pointer, for the engine's caches and
// registries. Keys are hashed by their address bits shifted right by 4.
#pragma once

#include <cstdint>

#include "base/cqz_hashtable.h"

struct CQZ_PtrMapNode {
  CQZ_PtrMapNode* next;
  void* key;
  void* value;
};

class CQZ_PtrMap : public CQZ_HashTable<CQZ_PtrMapNode> {
 public:
  // block_size: nodes allocated at a time.
  explicit CQZ_PtrMap(int32_t block_size = 10) : CQZ_HashTable(block_size) {}

  bool Lookup(const void* key, void*& value) const;

  // The value slot of key, inserted with a null value when absent; null only
  // when the insertion cannot allocate. Set a value by storing through it.
  void** operator[](const void* key);

  // False, with the map unchanged, when the insertion cannot allocate.
  bool SetAt(const void* key, void* value);

  // True when an entry was removed.
  bool RemoveKey(const void* key);

  // Returns the entry at position and advances position to the next entry,
  // or to null after the last. Removing the entry just returned is safe.
  void GetNextAssoc(void*& position, void*& key, void*& value) const;

 private:
  uint32_t BucketOfKey(const void* key) const;
  CQZ_PtrMapNode** FindKey(const void* key) const;
};

// Numbers (object numbers and the like) kept as keys or values of the map.
inline void* QZ_NumberKey(uint32_t number) {
  return reinterpret_cast<void*>(static_cast<uintptr_t>(number));
}
inline uint32_t QZ_KeyNumber(const void* key) {
  return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(key));
}
