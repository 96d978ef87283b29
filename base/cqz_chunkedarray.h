// An array kept in fixed-size chunks under a tree of index blocks: an element
// never moves once appended, and a long array never needs one large block.
// With depth d >= 1 the root index block covers elementsPerChunk * fanOut^d
// elements; chunk k is reached by taking, at each level from the top, the
// base-fanOut digit of k for that level.
#pragma once

#include <cstdint>

#include "base/cqz_growarray.h"

class CQZ_ChunkedArray : public CQZ_Allocated {
 public:
  // Called on each element in index order; returning 0 stops the walk.
  using IterateCallback = int (*)(void* user_data, void* element);

  // A layout with an element size below 1, no elements per chunk, a fan-out
  // below 2 or a chunk above QZ_ARRAY_MAX_BYTES makes an array whose Add
  // always fails.
  CQZ_ChunkedArray(int32_t element_size, uint16_t elements_per_chunk, uint8_t fan_out);
  ~CQZ_ChunkedArray();
  CQZ_ChunkedArray(const CQZ_ChunkedArray&) = delete;
  CQZ_ChunkedArray& operator=(const CQZ_ChunkedArray&) = delete;

  // Changes the layout of an array that holds no blocks; false otherwise.
  bool SetLayout(int32_t element_size, uint16_t elements_per_chunk, uint8_t fan_out);

  int32_t GetSize() const { return count_; }
  int32_t GetElementSize() const { return element_size_; }
  int GetDepth() const { return depth_; }

  // Frees every chunk and index block.
  void RemoveAll();

  // Appends one element, its bytes not initialised, and returns its address;
  // null, with the array unchanged, when a block cannot be allocated or the
  // count would pass INT32_MAX.
  void* Add();

  // Address of element index, null outside [0, size).
  void* GetAt(int32_t index) const;

  // The lowest index block (the one whose slots point at chunks) holding
  // chunk number chunk; null at depth 0 or for a chunk outside the tree.
  void** GetChunk(int32_t chunk) const;

  // The element on which callback returned 0, or null.
  void* Iterate(IterateCallback callback, void* user_data) const;

  // Removes count elements from index, moving the later ones down, and frees
  // the chunks no longer needed. Index blocks stay. False when the run does
  // not lie inside the array.
  bool RemoveAt(int32_t index, int32_t count = 1);

 private:
  bool LayoutIsValid() const;
  int64_t ChunksCovered(int depth) const;
  void** ChunkSlot(int32_t chunk, bool make_missing) const;
  void* ChunkAt(int32_t chunk) const;
  bool AddChunk(void* chunk);

  int32_t element_size_;
  uint16_t elements_per_chunk_;
  uint8_t fan_out_;
  uint8_t depth_ = 0;
  int32_t count_ = 0;
  void* root_ = nullptr;
};
