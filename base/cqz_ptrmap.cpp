/*
 * Reading, inserting and removing start from one search that yields the link pointing at a node,
 * not the node itself. Removal can then unhook the node without finding its predecessor again.
 */
#include "base/cqz_ptrmap.h"

uint32_t CQZ_PtrMap::BucketOfKey(const void* key) const {
  // Keys 0x1000 and 0x1010 hash as 0x100 and 0x101. Number keys 0 to 15 share a bucket, and the
  // full key comparison tells them apart.
  return BucketOf(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(key) >> 4));
}

CQZ_PtrMapNode** CQZ_PtrMap::FindKey(const void* key) const {
  return FindLink(BucketOfKey(key), [key](const CQZ_PtrMapNode& node) { return node.key == key; });
}

bool CQZ_PtrMap::Lookup(const void* key, void*& value) const {
  CQZ_PtrMapNode** link = FindKey(key);
  if (!link) return false;
  value = (*link)->value;
  return true;
}

void** CQZ_PtrMap::operator[](const void* key) {
  if (CQZ_PtrMapNode** link = FindKey(key)) return &(*link)->value;
  CQZ_PtrMapNode* node = NewAssoc(BucketOfKey(key));
  if (!node) return nullptr;
  node->key = const_cast<void*>(key);
  return &node->value;
}

bool CQZ_PtrMap::SetAt(const void* key, void* value) {
  void** slot = (*this)[key];
  if (!slot) return false;
  *slot = value;
  return true;
}

bool CQZ_PtrMap::RemoveKey(const void* key) {
  CQZ_PtrMapNode** link = FindKey(key);
  if (!link) return false;
  FreeAssoc(link);
  return true;
}

void CQZ_PtrMap::GetNextAssoc(void*& position, void*& key, void*& value) const {
  const CQZ_PtrMapNode* node =
      Advance(position, [this](const CQZ_PtrMapNode& n) { return BucketOfKey(n.key); });
  // At the end key and value keep their old contents.
  if (!node) return;
  key = node->key;
  value = node->value;
}
