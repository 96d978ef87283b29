/*
 * Allocates and frees chained blocks whose link sits in front of the caller's bytes.
 */
#include "base/cqz_blockchain.h"

void* QZ_BlockChainAlloc(CQZ_BlockLink** head, int32_t count, size_t size) {
  if (count < 1 || size < 1) return nullptr;
  // Dividing avoids forming a product that could overflow size_t.
  if (size > static_cast<size_t>(QZ_ARRAY_MAX_BYTES) / static_cast<size_t>(count)) return nullptr;
  const size_t bytes = sizeof(CQZ_BlockLink) + static_cast<size_t>(count) * size;
  if (bytes > static_cast<size_t>(QZ_ARRAY_MAX_BYTES)) return nullptr;
  auto* block = static_cast<CQZ_BlockLink*>(QZ_AllocEx(bytes, 0));
  if (!block) return nullptr;
  block->next = *head;
  *head = block;
  return block + 1;
}

void QZ_BlockChainFree(CQZ_BlockLink** head) {
  CQZ_BlockLink* block = *head;
  while (block) {
    // The link lives inside the block, so it must be read before the block is freed.
    CQZ_BlockLink* next = block->next;
    QZ_Free(block);
    block = next;
  }
  *head = nullptr;
}
