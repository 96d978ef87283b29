// Doubly linked list of pointers with pooled nodes (page-object, subpath,
// undo and selection lists). Callers walk it through the nodes' links.
#pragma once

#include "base/cqz_blockchain.h"

class CQZ_PtrList : public CQZ_Allocated {
 public:
  struct Node {
    Node* next;
    Node* prev;
    void* data;
  };

  // block_size: nodes allocated at a time.
  explicit CQZ_PtrList(int32_t block_size = 10) : pool_(block_size) {}
  ~CQZ_PtrList() { RemoveAll(); }
  CQZ_PtrList(const CQZ_PtrList&) = delete;
  CQZ_PtrList& operator=(const CQZ_PtrList&) = delete;

  int32_t GetCount() const { return count_; }
  Node* GetHead() const { return head_; }
  Node* GetTail() const { return tail_; }

  // Empties the list and frees every node block; the pointers are not freed.
  void RemoveAll();

  // Each returns the new node, or null when no node can be allocated.
  Node* AddTail(void* data);
  Node* AddHead(void* data);
  Node* InsertAfter(Node* node, void* data);  // a null node appends at the tail

  // Unlinks a node of this list and returns it to the pool; null is ignored.
  void RemoveAt(Node* node);

  // The node at a 0-based index, null outside [0, count).
  Node* FindIndex(int32_t index) const;

  // The first node holding data after the given node, or from the head when
  // none is given; null when absent.
  Node* Find(const void* data, const Node* after = nullptr) const;

 private:
  Node* NewNode(Node* prev, Node* next, void* data);

  Node* head_ = nullptr;
  Node* tail_ = nullptr;
  int32_t count_ = 0;
  CQZ_NodePool<Node> pool_;
};
