// The growable byte block under everything that produces bytes: encoded
// streams, generated PDF syntax, gathered UTF-16 text, archives and sorted
// integer pairs.
#pragma once

#include <cstdint>

#include "base/cqz_memorymanager.h"

class CQZ_String8;

// The largest number of bytes a buffer holds: its sizes are signed 32-bit.
constexpr int32_t QZ_BYTEBUFFER_MAX_SIZE = INT32_MAX;
// Reserve added beyond a request when the buffer grows, unless a step is given.
constexpr int32_t QZ_BYTEBUFFER_GROW_STEP = 128;

class CQZ_ByteBuffer : public CQZ_Allocated {
 public:
  CQZ_ByteBuffer() = default;
  ~CQZ_ByteBuffer();
  CQZ_ByteBuffer(const CQZ_ByteBuffer&) = delete;
  CQZ_ByteBuffer& operator=(const CQZ_ByteBuffer&) = delete;

  // Growth operations return false, and leave the contents as they were, when
  // the request would pass QZ_BYTEBUFFER_MAX_SIZE or the allocation fails; the
  // failure is also remembered (HasFailed) so a chain of appends can be
  // checked once at its end.

  // Reserves room for size bytes in all; a non-zero step replaces the grow step.
  bool EstimateSize(int32_t size, int32_t step = 0);
  // Makes room for extra more bytes beyond the size.
  bool ExpandBuf(int32_t extra);
  // Appends length bytes; null bytes append length zero bytes.
  bool AppendBlock(const void* bytes, int32_t length);
  // Inserts length bytes at offset (0 to the size); null bytes insert zeros.
  bool InsertBlock(int32_t offset, const void* bytes, int32_t length);
  // Removes count bytes at offset; ignored unless the range lies inside the contents.
  void Delete(int32_t offset, int32_t count);
  // Empties the contents and the failure mark, keeping the memory.
  void Clear();
  // Forgets the block without freeing it: the caller has taken GetBuffer ().
  void DetachBuffer();
  CQZ_String8 GetByteString() const;  // a copy of the contents

  uint8_t* GetBuffer() const { return data_; }
  int32_t GetSize() const { return size_; }
  int32_t GetCapacity() const { return capacity_; }
  bool HasFailed() const { return failed_; }

 protected:
  bool Fail();

 private:
  bool Reserve(int64_t needed, int64_t slack);

  int32_t grow_step_ = QZ_BYTEBUFFER_GROW_STEP;
  uint8_t* data_ = nullptr;
  int32_t size_ = 0;
  int32_t capacity_ = 0;
  bool failed_ = false;
};
