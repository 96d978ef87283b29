/*
 * Stores elements in equal chunks and finds them by arithmetic on the index. While one chunk is
 * enough, root_ is that chunk itself and depth_ is 0; later root_ is an index block and depth_
 * counts the index levels. Add allocates a chunk whenever the count reaches a chunk boundary, and
 * AddChunk hangs it into the tree. Lookup, iteration and removal reach chunks through ChunkSlot,
 * so they all depend on depth_ and fan_out_ matching the tree that was built.
 */
#include "base/cqz_chunkedarray.h"

#include <algorithm>
#include <cstring>

namespace {

// Frees a tree of the given height; height 0 is a chunk.
void QZ_FreeChunkTree(void* node, int height, int fan_out) {
  // Subtrees not yet filled, and chunks already freed by RemoveAt, are null slots.
  if (!node) return;
  if (height > 0) {
    void** slots = static_cast<void**>(node);
    for (int i = 0; i < fan_out; ++i) QZ_FreeChunkTree(slots[i], height - 1, fan_out);
  }
  QZ_Free(node);
}

void** NewIndexBlock(int fan_out) {
  const size_t bytes = static_cast<size_t>(fan_out) * sizeof(void*);
  void* block = QZ_AllocEx(bytes, 0);
  // Null marks a missing child, so fresh slots must be zeroed before anything walks the tree.
  if (block) std::memset(block, 0, bytes);
  return static_cast<void**>(block);
}

int64_t CeilDiv(int64_t value, int64_t divisor) { return (value + divisor - 1) / divisor; }

}  // namespace

CQZ_ChunkedArray::CQZ_ChunkedArray(int32_t element_size, uint16_t elements_per_chunk,
                                   uint8_t fan_out)
    : element_size_(element_size), elements_per_chunk_(elements_per_chunk), fan_out_(fan_out) {}

CQZ_ChunkedArray::~CQZ_ChunkedArray() { RemoveAll(); }

bool CQZ_ChunkedArray::LayoutIsValid() const {
  return element_size_ > 0 && elements_per_chunk_ > 0 && fan_out_ >= 2 &&
         static_cast<int64_t>(elements_per_chunk_) * element_size_ <= QZ_ARRAY_MAX_BYTES;
}

bool CQZ_ChunkedArray::SetLayout(int32_t element_size, uint16_t elements_per_chunk,
                                 uint8_t fan_out) {
  // Existing blocks were sized and linked by the old layout. Index blocks left by RemoveAt also
  // keep root_ set, so an array emptied that way may still refuse; RemoveAll clears it.
  if (root_) return false;
  element_size_ = element_size;
  elements_per_chunk_ = elements_per_chunk;
  fan_out_ = fan_out;
  return LayoutIsValid();
}

void CQZ_ChunkedArray::RemoveAll() {
  QZ_FreeChunkTree(root_, depth_, fan_out_);
  root_ = nullptr;
  depth_ = 0;
  count_ = 0;
}

// Chunks a tree of the given depth holds, saturated just above INT32_MAX
// (no chunk number reaches that).
int64_t CQZ_ChunkedArray::ChunksCovered(int depth) const {
  int64_t chunks = 1;
  for (int level = 0; level < depth && chunks <= INT32_MAX; ++level) chunks *= fan_out_;
  return std::min<int64_t>(chunks, static_cast<int64_t>(INT32_MAX) + 1);
}

// The slot of chunk in its lowest index block, at depth >= 1 and for a chunk
// the tree covers. Missing index blocks on the way are made when asked (the
// tree's blocks are written, not the record), else the answer is null.
void** CQZ_ChunkedArray::ChunkSlot(int32_t chunk, bool make_missing) const {
  // 32 digits are enough, since a chunk number is below 2^31 and the fan-out at least 2. With
  // fan-out 8, chunk 21 gives the digits 5 and 2: slot 2 of the root, then slot 5 below it.
  uint8_t digits[32];  // base-fanOut digits of chunk, lowest level first
  for (int level = 0; level < depth_; ++level) {
    digits[level] = static_cast<uint8_t>(chunk % fan_out_);
    chunk /= fan_out_;
  }
  void** block = static_cast<void**>(root_);
  for (int level = depth_ - 1; level > 0; --level) {
    void*& next = block[digits[level]];
    if (!next) {
      if (!make_missing) return nullptr;
      next = NewIndexBlock(fan_out_);
      if (!next) return nullptr;
    }
    block = static_cast<void**>(next);
  }
  return &block[digits[0]];
}

void* CQZ_ChunkedArray::ChunkAt(int32_t chunk) const {
  if (depth_ == 0) return chunk == 0 ? root_ : nullptr;
  void** slot = ChunkSlot(chunk, false);
  return slot ? *slot : nullptr;
}

void** CQZ_ChunkedArray::GetChunk(int32_t chunk) const {
  if (depth_ == 0 || chunk < 0 || chunk >= ChunksCovered(depth_)) return nullptr;
  void** slot = ChunkSlot(chunk, false);
  // Steps back from the chunk's own slot to the first slot of its index block.
  return slot ? slot - chunk % fan_out_ : nullptr;
}

void* CQZ_ChunkedArray::GetAt(int32_t index) const {
  if (index < 0 || index >= count_) return nullptr;
  uint8_t* chunk = static_cast<uint8_t*>(ChunkAt(index / elements_per_chunk_));
  // With 8 elements per chunk, index 21 is element 5 of chunk 2.
  return chunk + static_cast<size_t>(index % elements_per_chunk_) * element_size_;
}

// Hangs a new chunk, number count / elementsPerChunk, into the tree, adding
// a top level when the tree is full.
bool CQZ_ChunkedArray::AddChunk(void* chunk) {
  if (!root_) {
    root_ = chunk;
    return true;
  }
  const int32_t number = count_ / elements_per_chunk_;
  // At depth 0 the tree covers one chunk, so chunk 1 makes the old root slot 0 of a new index
  // block. If a later allocation fails, the added level stays, and existing elements are still
  // reached through slot 0.
  if (number >= ChunksCovered(depth_)) {
    void** top = NewIndexBlock(fan_out_);
    if (!top) return false;
    top[0] = root_;
    root_ = top;
    ++depth_;
  }
  void** slot = ChunkSlot(number, true);
  if (!slot) return false;
  *slot = chunk;
  return true;
}

void* CQZ_ChunkedArray::Add() {
  if (!LayoutIsValid() || count_ == INT32_MAX) return nullptr;
  // The increment is complete before GetAt runs, so its range check already admits the new
  // element.
  if (count_ % elements_per_chunk_ != 0) return GetAt(count_++);
  void* chunk = QZ_AllocEx(static_cast<size_t>(elements_per_chunk_) * element_size_, 0);
  if (!chunk) return nullptr;
  if (!AddChunk(chunk)) {
    QZ_Free(chunk);
    return nullptr;
  }
  ++count_;
  return chunk;
}

void* CQZ_ChunkedArray::Iterate(IterateCallback callback, void* user_data) const {
  if (!callback) return nullptr;
  for (int32_t first = 0, number = 0; first < count_; first += elements_per_chunk_, ++number) {
    uint8_t* chunk = static_cast<uint8_t*>(ChunkAt(number));
    // The last chunk may be partly filled; only its elements in use are visited.
    const int32_t in_chunk = std::min<int32_t>(elements_per_chunk_, count_ - first);
    for (int32_t i = 0; i < in_chunk; ++i) {
      uint8_t* element = chunk + static_cast<size_t>(i) * element_size_;
      if (!callback(user_data, element)) return element;
    }
  }
  return nullptr;
}

bool CQZ_ChunkedArray::RemoveAt(int32_t index, int32_t count) {
  if (index < 0 || count < 0 || static_cast<int64_t>(index) + count > count_) return false;
  if (count == 0) return true;
  const int32_t new_count = count_ - count;
  // Copying upwards from index reads each source before it is overwritten.
  for (int32_t i = index; i < new_count; ++i)
    std::memcpy(GetAt(i), GetAt(i + count), element_size_);
  // With 8 per chunk, going from 20 elements to 15 needs 2 chunks instead of 3, so chunk 2 is
  // freed.
  const int32_t first_unneeded = static_cast<int32_t>(CeilDiv(new_count, elements_per_chunk_));
  const int32_t chunks_used = static_cast<int32_t>(CeilDiv(count_, elements_per_chunk_));
  for (int32_t number = first_unneeded; number < chunks_used; ++number) {
    if (depth_ == 0) {
      QZ_Free(root_);
      root_ = nullptr;
    } else if (void** slot = ChunkSlot(number, false)) {
      QZ_Free(*slot);
      *slot = nullptr;
    }
  }
  // Set last, because the copies above read up to the old end and GetAt checks against count_.
  count_ = new_count;
  return true;
}
