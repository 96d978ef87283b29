/*
 * Keeps a contiguous block that grows on demand. Appending is inserting at the end, and both make
 * room through ExpandBuf and Reserve, the one place that reallocates. A failure sets a mark that
 * stays until Clear, so later successes do not hide it.
 */
#include "base/cqz_bytebuffer.h"

#include <algorithm>
#include <cstring>

#include "base/cqz_string8.h"

CQZ_ByteBuffer::~CQZ_ByteBuffer() { QZ_Free(data_); }

bool CQZ_ByteBuffer::Fail() {
  failed_ = true;
  return false;
}

bool CQZ_ByteBuffer::Reserve(int64_t needed, int64_t slack) {
  if (needed > QZ_BYTEBUFFER_MAX_SIZE) return Fail();
  if (needed <= capacity_) return true;
  // The sum is 64-bit, so it cannot wrap before being capped. A full buffer of 1000 bytes asked
  // for 10 more grows to 1010 + 250 = 1260.
  const int64_t capacity = std::min<int64_t>(needed + slack, QZ_BYTEBUFFER_MAX_SIZE);
  void* block = QZ_ReallocEx(data_, static_cast<size_t>(capacity), 0);
  if (!block) return Fail();
  data_ = static_cast<uint8_t*>(block);
  capacity_ = static_cast<int32_t>(capacity);
  return true;
}

bool CQZ_ByteBuffer::EstimateSize(int32_t size, int32_t step) {
  if (step > 0) grow_step_ = step;
  if (size <= capacity_) return true;
  return Reserve(size, grow_step_);
}

bool CQZ_ByteBuffer::ExpandBuf(int32_t extra) {
  if (extra < 0) return Fail();
  // Beyond the grow step, a quarter of the size in reserve keeps a long run of
  // appends linear in time instead of quadratic.
  return Reserve(static_cast<int64_t>(size_) + extra, std::max(grow_step_, size_ / 4));
}

bool CQZ_ByteBuffer::AppendBlock(const void* bytes, int32_t length) {
  return InsertBlock(size_, bytes, length);
}

bool CQZ_ByteBuffer::InsertBlock(int32_t offset, const void* bytes, int32_t length) {
  if (offset < 0 || offset > size_ || !ExpandBuf(length)) return Fail();
  if (length == 0) return true;
  // The tail moves up first, over a possibly overlapping range. The source must not lie in this
  // buffer, since growth may have moved the block.
  std::memmove(data_ + offset + length, data_ + offset, static_cast<size_t>(size_ - offset));
  if (bytes)
    std::memcpy(data_ + offset, bytes, static_cast<size_t>(length));
  else
    std::memset(data_ + offset, 0, static_cast<size_t>(length));
  size_ += length;
  return true;
}

void CQZ_ByteBuffer::Delete(int32_t offset, int32_t count) {
  if (offset < 0 || count <= 0 || static_cast<int64_t>(offset) + count > size_) return;
  std::memmove(data_ + offset, data_ + offset + count, static_cast<size_t>(size_ - offset - count));
  size_ -= count;
}

void CQZ_ByteBuffer::Clear() {
  size_ = 0;
  failed_ = false;
}

void CQZ_ByteBuffer::DetachBuffer() {
  // Dropping the pointer keeps the destructor from freeing a block the caller now owns; the size
  // must be read before this call.
  data_ = nullptr;
  size_ = 0;
  capacity_ = 0;
}

CQZ_String8 CQZ_ByteBuffer::GetByteString() const { return CQZ_String8(data_, size_); }

CQZ_String8& CQZ_String8::operator=(const CQZ_ByteBuffer& buffer) {
  Load(buffer.GetBuffer(), buffer.GetSize());
  return *this;
}
