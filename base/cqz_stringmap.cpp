/*
 * Finds, inserts and removes entries by hashing the key to a bucket and searching that bucket's
 * chain. The searches yield the link that points to a node, not the node itself, so that FreeAssoc
 * can unhook it.
 */
#include "base/cqz_stringmap.h"

uint32_t CQZ_StringMap::BucketOfKey(CQZ_String8View key) const {
  uint32_t hash = 0;
  // Wraps modulo 2^32, which is harmless for a hash: "ab" gives 97 * 33 + 98 = 3299.
  for (int32_t i = 0; i < key.GetLength(); ++i) hash = hash * 33 + key.GetRawPtr()[i];
  return BucketOf(hash);
}

CQZ_StringMapNode** CQZ_StringMap::FindKey(CQZ_String8View key, uint32_t bucket) const {
  return FindLink(bucket, [key](const CQZ_StringMapNode& node) { return node.key.Equal(key); });
}

bool CQZ_StringMap::Lookup(CQZ_String8View key, void*& value) const {
  CQZ_StringMapNode** link = FindKey(key, BucketOfKey(key));
  if (!link) return false;
  value = (*link)->value;
  return true;
}

void** CQZ_StringMap::operator[](CQZ_String8View key) {
  const uint32_t bucket = BucketOfKey(key);
  if (CQZ_StringMapNode** link = FindKey(key, bucket)) return &(*link)->value;
  CQZ_StringMapNode* node = NewAssoc(bucket);
  if (!node) return nullptr;
  node->bucket = bucket;
  node->key = key;
  // An empty key passes this test, as both lengths are 0.
  if (node->key.GetLength() != key.GetLength()) {  // the copy could not be allocated
    // Looks for the node by address, because its key was not stored and cannot be matched.
    FreeAssoc(FindLink(bucket, [node](const CQZ_StringMapNode& n) { return &n == node; }));
    return nullptr;
  }
  return &node->value;
}

bool CQZ_StringMap::SetAt(CQZ_String8View key, void* value) {
  void** slot = (*this)[key];
  if (!slot) return false;
  *slot = value;
  return true;
}

bool CQZ_StringMap::RemoveKey(CQZ_String8View key) {
  CQZ_StringMapNode** link = FindKey(key, BucketOfKey(key));
  if (!link) return false;
  FreeAssoc(link);
  return true;
}

void CQZ_StringMap::GetNextAssoc(void*& position, CQZ_String8& key, void*& value) const {
  const CQZ_StringMapNode* node =
      Advance(position, [](const CQZ_StringMapNode& n) { return n.bucket; });
  // At the end key and value keep what they held.
  if (!node) return;
  key = node->key;
  value = node->value;
}
