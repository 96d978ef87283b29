/*
 * Insertions at the head, at the tail or in the middle share one routine, which takes a pooled
 * node and patches its neighbours' links or the list's ends. Removal reverses that and gives the
 * node back to the pool.
 */
#include "base/cqz_ptrlist.h"

void CQZ_PtrList::RemoveAll() {
  head_ = tail_ = nullptr;
  count_ = 0;
  pool_.FreeAll();
}

// Links a new node between prev and next (either may be null at the ends).
CQZ_PtrList::Node* CQZ_PtrList::NewNode(Node* prev, Node* next, void* data) {
  // Tested before a node is taken, so the count cannot overflow and no node is left unlinked.
  if (count_ == INT32_MAX) return nullptr;
  Node* node = pool_.Take();
  if (!node) return nullptr;
  node->prev = prev;
  node->next = next;
  node->data = data;
  (prev ? prev->next : head_) = node;
  (next ? next->prev : tail_) = node;
  ++count_;
  return node;
}

CQZ_PtrList::Node* CQZ_PtrList::AddTail(void* data) { return NewNode(tail_, nullptr, data); }

CQZ_PtrList::Node* CQZ_PtrList::AddHead(void* data) { return NewNode(nullptr, head_, data); }

CQZ_PtrList::Node* CQZ_PtrList::InsertAfter(Node* node, void* data) {
  return node ? NewNode(node, node->next, data) : AddTail(data);
}

void CQZ_PtrList::RemoveAt(Node* node) {
  if (!node) return;
  (node->prev ? node->prev->next : head_) = node->next;
  (node->next ? node->next->prev : tail_) = node->prev;
  // Both neighbours are patched first, since the pool may reuse the node's links.
  pool_.Give(node);
  // Removing the last node also releases the pool's blocks.
  if (--count_ == 0) RemoveAll();
}

CQZ_PtrList::Node* CQZ_PtrList::FindIndex(int32_t index) const {
  if (index < 0 || index >= count_) return nullptr;
  Node* node = head_;
  while (index--) node = node->next;
  return node;
}

CQZ_PtrList::Node* CQZ_PtrList::Find(const void* data, const Node* after) const {
  for (Node* node = after ? after->next : head_; node; node = node->next) {
    if (node->data == data) return node;
  }
  return nullptr;
}
