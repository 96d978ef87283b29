// A contiguous, growable array of fixed-size elements, and the thin typed
// arrays over it. Elements that growth adds always read as zero bytes, also
// inside capacity left over from an earlier shrink.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "base/cqz_memorymanager.h"

// Largest element block of any array, in bytes. Sizes and offsets are 32-bit
// signed values throughout the engine, so a block must stay addressable by
// such a byte offset; anything larger is an absurd request from bad data.
constexpr int64_t QZ_ARRAY_MAX_BYTES = INT32_MAX;

// Bounds of the automatic grow step, in elements: one eighth of the size,
// so that appending stays amortised, without a huge step for huge arrays.
constexpr int32_t QZ_GROWARRAY_MIN_STEP = 4;
constexpr int32_t QZ_GROWARRAY_MAX_STEP = 1024;

class CQZ_GrowArray : public CQZ_Allocated {
 public:
  // An element size below 1 gives an array that refuses to grow.
  explicit CQZ_GrowArray(int32_t element_size);
  ~CQZ_GrowArray();  // frees the block; the elements are not destroyed
  CQZ_GrowArray(const CQZ_GrowArray&) = delete;
  CQZ_GrowArray& operator=(const CQZ_GrowArray&) = delete;

  int32_t GetSize() const { return size_; }
  int32_t GetCapacity() const { return capacity_; }
  int32_t GetElementSize() const { return element_size_; }
  uint8_t* GetData() const { return data_; }
  // Address of element index, null outside [0, size).
  uint8_t* GetDataPtr(int32_t index) const;

  // Sets the element count. grow_by -1 keeps the grow step, 0 selects the
  // automatic step, any larger value is the step in elements. Size 0 frees
  // the block. False, with the array unchanged, for negative values, a block
  // above QZ_ARRAY_MAX_BYTES or a failed allocation.
  bool SetSize(int32_t new_size, int32_t grow_by = -1);

  // Byte copy of another array of the same element size; false otherwise
  // (a different element size would read past the other array's block).
  bool Copy(const CQZ_GrowArray& other);

  // Inserts count (at least 1) zeroed elements before index and returns the
  // address of element index; an index at or past the end extends the array
  // to index + count instead. Null, with the array unchanged, on failure.
  uint8_t* InsertSpaceAt(int32_t index, int32_t count);

  // Removes count elements from index, moving the tail down; the block never
  // shrinks. False when the run does not lie inside the array.
  bool RemoveAt(int32_t index, int32_t count = 1);

 private:
  int32_t MaxElements() const;
  bool Reallocate(int32_t new_capacity);

  uint8_t* data_ = nullptr;
  int32_t size_ = 0;
  int32_t capacity_ = 0;
  int32_t grow_by_ = 0;
  int32_t element_size_;
};

// Typed view of a grow array for trivially copyable elements (pointers,
// integers, floats, points, plain records).
template <typename T>
class CQZ_TypedArray : public CQZ_Allocated {
  static_assert(std::is_trivially_copyable<T>::value, "elements are moved as bytes");

 public:
  CQZ_TypedArray() : array_(static_cast<int32_t>(sizeof(T))) {}

  int32_t GetSize() const { return array_.GetSize(); }
  T* GetData() const { return reinterpret_cast<T*>(array_.GetData()); }
  // Unchecked: index must lie in [0, GetSize()).
  T& operator[](int32_t index) const { return GetData()[index]; }

  bool SetSize(int32_t new_size, int32_t grow_by = -1) { return array_.SetSize(new_size, grow_by); }
  bool Copy(const CQZ_TypedArray& other) { return array_.Copy(other.array_); }
  bool Add(const T& value) {
    if (GetSize() == INT32_MAX || !array_.SetSize(GetSize() + 1, -1)) return false;
    GetData()[GetSize() - 1] = value;
    return true;
  }
  // Stores value at index, growing the array to index + 1 when needed.
  bool SetAtGrow(int32_t index, const T& value) {
    if (index < 0 || index == INT32_MAX) return false;
    if (index >= GetSize() && !array_.SetSize(index + 1, -1)) return false;
    GetData()[index] = value;
    return true;
  }
  T* InsertSpaceAt(int32_t index, int32_t count) {
    return reinterpret_cast<T*>(array_.InsertSpaceAt(index, count));
  }
  bool RemoveAt(int32_t index, int32_t count = 1) { return array_.RemoveAt(index, count); }

 private:
  CQZ_GrowArray array_;
};

using CQZ_PtrArray = CQZ_TypedArray<void*>;
