// The block chain behind the node pools of the hash maps and the pointer
// list: a singly linked chain of blocks, each one link followed by the
// caller's bytes. Nodes are handed out from blocks and never returned to the
// heap one by one, which keeps insertion and removal allocation-free in the
// common case.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>

#include "base/cqz_growarray.h"

struct CQZ_BlockLink {
  CQZ_BlockLink* next;
};

// Allocates a block of count * size bytes after the link, pushes it at the
// head of the chain and returns the caller's bytes (pointer-aligned). Null,
// with the chain unchanged, for a count or size below 1, a block above
// QZ_ARRAY_MAX_BYTES or a failed allocation.
void* QZ_BlockChainAlloc(CQZ_BlockLink** head, int32_t count, size_t size);

// Frees every block of the chain and sets the head to null.
void QZ_BlockChainFree(CQZ_BlockLink** head);

// Pool of Node records (each with a `next` pointer used for the free list)
// carved from blocks of a fixed number of nodes. A node is constructed when
// taken and destroyed when given back.
template <typename Node>
class CQZ_NodePool {
 public:
  // A block size below 1 is taken as 1.
  explicit CQZ_NodePool(int32_t block_size) : block_size_(block_size > 0 ? block_size : 1) {}
  ~CQZ_NodePool() { FreeAll(); }
  CQZ_NodePool(const CQZ_NodePool&) = delete;
  CQZ_NodePool& operator=(const CQZ_NodePool&) = delete;

  // A value-initialised node, null when a new block cannot be allocated.
  Node* Take() {
    if (!free_list_ && !AddBlock()) return nullptr;
    Node* node = free_list_;
    free_list_ = node->next;
    return new (node) Node();
  }

  void Give(Node* node) {
    node->~Node();
    node->next = free_list_;
    free_list_ = node;
  }

  // Frees every block; nodes still in use must have been destroyed.
  void FreeAll() {
    QZ_BlockChainFree(&blocks_);
    free_list_ = nullptr;
  }

  bool HoldsMemory() const { return blocks_ != nullptr; }

 private:
  bool AddBlock() {
    Node* nodes = static_cast<Node*>(QZ_BlockChainAlloc(&blocks_, block_size_, sizeof(Node)));
    if (!nodes) return false;
    // Pushed last to first, so that the block's first node is taken first.
    for (int32_t i = block_size_ - 1; i >= 0; --i) {
      nodes[i].next = free_list_;
      free_list_ = &nodes[i];
    }
    return true;
  }

  Node* free_list_ = nullptr;
  CQZ_BlockLink* blocks_ = nullptr;
  int32_t block_size_;
};
