// The optional CJK data file beside the program: a directory of named
// records (further CMaps and CID-to-Unicode tables), each possibly
// zlib-compressed. Every offset and size in it is checked against the file
// and the record before use.
#pragma once

#include <cstdint>

#include "base/cqz_memorymanager.h"
#include "base/cqz_string8.h"

class IQZ_OSFile;

// Directory entries a file may list: the full data has a few hundred.
constexpr uint32_t PDF_MAX_CJK_DIRECTORY_ENTRIES = 4096;
// Bytes of one directory entry at most (the fields take 73).
constexpr uint32_t PDF_MAX_CJK_DIRECTORY_ENTRY_SIZE = 4096;
// Bytes of one record, stored or inflated: the largest table of a
// collection is well under a megabyte.
constexpr uint32_t PDF_MAX_CJK_RECORD_SIZE = 16u << 20;
// Bytes of a record name in the directory.
constexpr int32_t PDF_CJK_RECORD_NAME_SIZE = 64;

// One record read from the file, inflated; little-endian fields.
class CPDF_CJKDataRecord : public CQZ_Allocated {
 public:
  CPDF_CJKDataRecord() = default;
  ~CPDF_CJKDataRecord();
  CPDF_CJKDataRecord(const CPDF_CJKDataRecord&) = delete;
  CPDF_CJKDataRecord& operator=(const CPDF_CJKDataRecord&) = delete;

  const uint8_t* GetData() const { return data_; }
  uint32_t GetSize() const { return size_; }
  // The 32-bit value at offset; 0 when it lies outside the record.
  uint32_t ReadU32(uint32_t offset) const;
  // The 16-bit value at offset; 0 when it lies outside the record.
  uint16_t ReadU16(uint32_t offset) const;
  uint8_t ReadU8(uint32_t offset) const { return offset < size_ ? data_[offset] : 0; }
  // Takes a QZ_Alloc'd block.
  void Adopt(uint8_t* data, uint32_t size);
  void Reset() { Adopt(nullptr, 0); }

 private:
  uint8_t* data_ = nullptr;
  uint32_t size_ = 0;
};

class CPDF_CJKDataFile : public CQZ_Allocated {
 public:
  // The file at path when it opens and has the "QZFC" header; null
  // otherwise. Owned by the caller.
  static CPDF_CJKDataFile* Open(const CQZ_String8& path);
  ~CPDF_CJKDataFile();
  CPDF_CJKDataFile(const CPDF_CJKDataFile&) = delete;
  CPDF_CJKDataFile& operator=(const CPDF_CJKDataFile&) = delete;

  // The first record whose name matches (ASCII case ignored), inflated;
  // false when there is none or it cannot be read whole.
  bool ReadEntry(CQZ_String8View name, CPDF_CJKDataRecord* record);

 private:
  CPDF_CJKDataFile() = default;
  bool ReadRecord(uint32_t offset, uint32_t size, bool compressed, CPDF_CJKDataRecord* record);

  IQZ_OSFile* file_ = nullptr;
  int64_t file_size_ = 0;
  uint32_t entry_count_ = 0;
  uint32_t entry_size_ = 0;
  uint32_t directory_offset_ = 0;
};
