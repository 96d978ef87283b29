// The chained hash table shared by the pointer map and the string map: an
// array of bucket chains, created on the first insertion and never resized,
// over nodes from a block pool. A table emptied by removals holds no memory.
#pragma once

#include <cstdint>
#include <cstring>

#include "base/cqz_blockchain.h"

// Bucket count of a new table.
constexpr uint32_t QZ_HASH_DEFAULT_BUCKETS = 17;
// Largest bucket count InitHashTable accepts: the engine's largest tables
// use about a thousand buckets; a million keeps a bad request from taking a
// huge block while leaving ample room.
constexpr uint32_t QZ_HASH_MAX_BUCKETS = 1u << 20;

// Node needs members `next` (the chain link) and whatever the map keeps.
template <typename Node>
class CQZ_HashTable : public CQZ_Allocated {
 public:
  CQZ_HashTable(const CQZ_HashTable&) = delete;
  CQZ_HashTable& operator=(const CQZ_HashTable&) = delete;

  int32_t GetCount() const { return count_; }
  bool IsEmpty() const { return count_ == 0; }
  uint32_t GetHashTableSize() const { return bucket_count_; }

  // Position for GetNextAssoc: the start marker, or null for an empty table.
  void* GetStartPosition() const { return count_ ? StartMarker() : nullptr; }

  // Destroys every node (releasing keys), frees the bucket array and every
  // node block; the bucket count stays.
  void RemoveAll() {
    if (buckets_) {
      for (uint32_t i = 0; i < bucket_count_; ++i) {
        for (Node* node = buckets_[i]; node;) {
          Node* next = node->next;
          node->~Node();
          node = next;
        }
      }
    }
    QZ_Free(buckets_);
    buckets_ = nullptr;
    pool_.FreeAll();
    count_ = 0;
  }

  // Sets the bucket count of an empty table, allocating the zeroed bucket
  // array now when asked. False for a non-empty table (its chains would be
  // lost), a size of 0 or above QZ_HASH_MAX_BUCKETS, or a failed allocation.
  bool InitHashTable(uint32_t size, bool allocate_now = true) {
    if (count_ || size == 0 || size > QZ_HASH_MAX_BUCKETS) return false;
    QZ_Free(buckets_);
    buckets_ = nullptr;
    bucket_count_ = size;
    return !allocate_now || AllocateBuckets();
  }

 protected:
  explicit CQZ_HashTable(int32_t block_size) : pool_(block_size) {}
  ~CQZ_HashTable() { RemoveAll(); }

  // The position before the first node, -1 as a pointer.
  static void* StartMarker() { return reinterpret_cast<void*>(~uintptr_t{0}); }

  uint32_t BucketOf(uint32_t hash) const { return hash % bucket_count_; }
  Node* ChainAt(uint32_t bucket) const { return buckets_ ? buckets_[bucket] : nullptr; }

  // The link that points at the first node of the bucket's chain matching
  // `matches`, or null when absent.
  template <typename Matches>
  Node** FindLink(uint32_t bucket, Matches matches) const {
    if (!buckets_) return nullptr;
    for (Node** link = &buckets_[bucket]; *link; link = &(*link)->next) {
      if (matches(**link)) return link;
    }
    return nullptr;
  }

  // A new node at the head of the bucket's chain; null when the bucket array
  // or a node block cannot be allocated.
  Node* NewAssoc(uint32_t bucket) {
    if (count_ == INT32_MAX || (!buckets_ && !AllocateBuckets())) return nullptr;
    Node* node = pool_.Take();
    if (!node) return nullptr;
    node->next = buckets_[bucket];
    buckets_[bucket] = node;
    ++count_;
    return node;
  }

  // Unlinks and releases the node the link points at; the last removal frees
  // all memory.
  void FreeAssoc(Node** link) {
    Node* node = *link;
    *link = node->next;
    pool_.Give(node);
    if (--count_ == 0) RemoveAll();
  }

  // The first node of the first non-empty bucket at or after bucket, or null.
  Node* FirstFrom(uint32_t bucket) const {
    if (!buckets_) return nullptr;
    for (; bucket < bucket_count_; ++bucket) {
      if (buckets_[bucket]) return buckets_[bucket];
    }
    return nullptr;
  }

  // The node at position and the position after it, given the node's bucket.
  template <typename BucketOfNode>
  Node* Advance(void*& position, BucketOfNode bucket_of_node) const {
    Node* node = position == StartMarker() ? FirstFrom(0) : static_cast<Node*>(position);
    if (!node) {
      position = nullptr;
      return nullptr;
    }
    position = node->next ? node->next : FirstFrom(bucket_of_node(*node) + 1);
    return node;
  }

 private:
  bool AllocateBuckets() {
    const size_t bytes = static_cast<size_t>(bucket_count_) * sizeof(Node*);
    buckets_ = static_cast<Node**>(QZ_AllocEx(bytes, 0));
    if (!buckets_) return false;
    std::memset(buckets_, 0, bytes);
    return true;
  }

  Node** buckets_ = nullptr;
  uint32_t bucket_count_ = QZ_HASH_DEFAULT_BUCKETS;
  int32_t count_ = 0;
  CQZ_NodePool<Node> pool_;
};
