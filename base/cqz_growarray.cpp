/*
 * Keeps elements as raw bytes in one heap block and tracks how many are in use and how many fit.
 * Every change of length upward goes through SetSize, which reallocates, zeroes the new tail and
 * only then commits the new size. InsertSpaceAt and Copy build on it, while RemoveAt merely shifts
 * bytes and lowers the count. Growth can move the block, so element addresses taken earlier must
 * be fetched again.
 */
#include "base/cqz_growarray.h"

#include <algorithm>
#include <cstring>

CQZ_GrowArray::CQZ_GrowArray(int32_t element_size) : element_size_(element_size) {}

CQZ_GrowArray::~CQZ_GrowArray() { QZ_Free(data_); }

int32_t CQZ_GrowArray::MaxElements() const {
  // An element size below 1 yields a limit of 0, which makes SetSize refuse every positive size.
  return element_size_ > 0 ? static_cast<int32_t>(QZ_ARRAY_MAX_BYTES / element_size_) : 0;
}

uint8_t* CQZ_GrowArray::GetDataPtr(int32_t index) const {
  if (index < 0 || index >= size_) return nullptr;
  return data_ + static_cast<size_t>(index) * element_size_;
}

bool CQZ_GrowArray::Reallocate(int32_t new_capacity) {
  void* block = QZ_ReallocEx(data_, static_cast<size_t>(new_capacity) * element_size_, 0);
  if (!block) return false;
  data_ = static_cast<uint8_t*>(block);
  capacity_ = new_capacity;
  return true;
}

bool CQZ_GrowArray::SetSize(int32_t new_size, int32_t grow_by) {
  if (new_size < 0 || grow_by < -1 || new_size > MaxElements()) return false;
  const int32_t step_setting = grow_by == -1 ? grow_by_ : grow_by;
  if (new_size == 0) {
    grow_by_ = step_setting;
    QZ_Free(data_);
    data_ = nullptr;
    size_ = capacity_ = 0;
    return true;
  }
  const int32_t old_size = size_;
  if (new_size > capacity_) {
    int32_t step = step_setting;
    // 100 elements give a step of 12; 10 elements give 1, raised to 4.
    if (step == 0) step = std::clamp(size_ / 8, QZ_GROWARRAY_MIN_STEP, QZ_GROWARRAY_MAX_STEP);
    // No block yet: exactly the size asked for.
    int64_t wanted = data_ ? static_cast<int64_t>(capacity_) + step : new_size;
    // Capping at the limit lets an append close to it succeed with a smaller step.
    wanted = std::min<int64_t>(std::max<int64_t>(wanted, new_size), MaxElements());
    if (!Reallocate(static_cast<int32_t>(wanted))) return false;
  }
  if (new_size > old_size) {
    // RemoveAt leaves stale bytes behind the end, so the zeroing starts at the old size, not the
    // old capacity.
    std::memset(data_ + static_cast<size_t>(old_size) * element_size_, 0,
                static_cast<size_t>(new_size - old_size) * element_size_);
  }
  size_ = new_size;
  grow_by_ = step_setting;
  return true;
}

bool CQZ_GrowArray::Copy(const CQZ_GrowArray& other) {
  if (&other == this) return true;
  if (other.element_size_ != element_size_ || !SetSize(other.size_, -1)) return false;
  if (size_) std::memcpy(data_, other.data_, static_cast<size_t>(size_) * element_size_);
  return true;
}

uint8_t* CQZ_GrowArray::InsertSpaceAt(int32_t index, int32_t count) {
  if (index < 0 || count < 1) return nullptr;
  const int32_t old_size = size_;
  // Size 3, index 5, count 2 gives 7; 64 bits keep the sum from overflowing.
  const int64_t new_size = static_cast<int64_t>(std::max(index, old_size)) + count;
  if (new_size > MaxElements() || !SetSize(static_cast<int32_t>(new_size), -1)) return nullptr;
  uint8_t* place = data_ + static_cast<size_t>(index) * element_size_;
  if (index < old_size) {
    const size_t gap = static_cast<size_t>(count) * element_size_;
    std::memmove(place + gap, place, static_cast<size_t>(old_size - index) * element_size_);
    std::memset(place, 0, gap);
  }
  return place;
}

bool CQZ_GrowArray::RemoveAt(int32_t index, int32_t count) {
  if (index < 0 || count < 0 || static_cast<int64_t>(index) + count > size_) return false;
  const int32_t tail = size_ - index - count;
  if (count && tail) {
    uint8_t* place = data_ + static_cast<size_t>(index) * element_size_;
    std::memmove(place, place + static_cast<size_t>(count) * element_size_,
                 static_cast<size_t>(tail) * element_size_);
  }
  size_ -= count;
  return true;
}
