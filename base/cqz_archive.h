// The primitive layer of the binary archive behind the private clipboard
// format: 4-byte little-endian integers, byte strings as a 4-byte length and
// the bytes, and raw blocks whose length the reader knows.
#pragma once

#include <cstdint>

#include "base/cqz_bytebuffer.h"

class CQZ_String8;
class CQZ_String8View;

class CQZ_ArchiveWriter : public CQZ_ByteBuffer {
 public:
  // Appends fail as the buffer's growth does (HasFailed).
  CQZ_ArchiveWriter& operator<<(int32_t value);
  CQZ_ArchiveWriter& operator<<(const CQZ_String8View& bytes);
  bool Write(const void* bytes, int32_t length);
};

// Reads what CQZ_ArchiveWriter writes from bytes it does not own; never past
// the end.
class CQZ_ArchiveReader {
 public:
  CQZ_ArchiveReader(const uint8_t* data, int32_t size);

  // Copies the next length bytes; false, with nothing moved, when fewer remain.
  bool Read(void* destination, int32_t length);
  // With fewer than 4 bytes left, the value and the position stay unchanged.
  CQZ_ArchiveReader& operator>>(int32_t& value);
  // With fewer than 4 bytes left, the string and the position stay unchanged.
  // Otherwise the length is consumed and the string emptied; the bytes are
  // copied and consumed only when the length is positive and they all remain.
  CQZ_ArchiveReader& operator>>(CQZ_String8& value);

  int32_t GetPosition() const { return position_; }
  int32_t GetSize() const { return size_; }

 private:
  bool Remains(int32_t length) const { return length >= 0 && size_ - position_ >= length; }

  int32_t position_ = 0;
  const uint8_t* data_;
  int32_t size_;
};
