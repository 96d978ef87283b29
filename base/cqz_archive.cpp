/*
 * Serialises integers and byte strings into a growing buffer and reads them back through a cursor.
 * No type tags are stored, so reads must follow the order of the writes. The cursor advances only
 * after Remains has accepted the length, which keeps it within the data.
 */
#include "base/cqz_archive.h"

#include <cstring>

#include "base/cqz_string8.h"

CQZ_ArchiveWriter& CQZ_ArchiveWriter::operator<<(int32_t value) {
  // Shifting the unsigned form fixes the byte order on every host: 0x01020304 is stored as 04 03
  // 02 01.
  const uint32_t bits = static_cast<uint32_t>(value);
  const uint8_t bytes[4] = {static_cast<uint8_t>(bits), static_cast<uint8_t>(bits >> 8),
                            static_cast<uint8_t>(bits >> 16), static_cast<uint8_t>(bits >> 24)};
  AppendBlock(bytes, 4);
  return *this;
}

CQZ_ArchiveWriter& CQZ_ArchiveWriter::operator<<(const CQZ_String8View& bytes) {
  *this << bytes.GetLength();
  AppendBlock(bytes.GetRawPtr(), bytes.GetLength());
  return *this;
}

bool CQZ_ArchiveWriter::Write(const void* bytes, int32_t length) {
  return AppendBlock(bytes, length);
}

CQZ_ArchiveReader::CQZ_ArchiveReader(const uint8_t* data, int32_t size)
    : data_(data), size_(data && size > 0 ? size : 0) {}

bool CQZ_ArchiveReader::Read(void* destination, int32_t length) {
  if (!Remains(length)) return false;
  if (length > 0) std::memcpy(destination, data_ + position_, static_cast<size_t>(length));
  position_ += length;
  return true;
}

CQZ_ArchiveReader& CQZ_ArchiveReader::operator>>(int32_t& value) {
  uint8_t bytes[4];
  if (Read(bytes, 4)) {
    value = static_cast<int32_t>(
        static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
        static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24);
  }
  return *this;
}

CQZ_ArchiveReader& CQZ_ArchiveReader::operator>>(CQZ_String8& value) {
  int32_t length = 0;
  if (!Remains(4)) return *this;
  *this >> length;
  value.Empty();
  // A negative or too large length leaves the cursor just after the length field, with the string
  // empty.
  if (length > 0 && Remains(length)) {
    value = CQZ_String8(data_ + position_, length);
    position_ += length;
  }
  return *this;
}
