/*
 * Finds a named record in a data file and hands it over as one block in memory. Open checks the
 * header and keeps the directory's position, entry count and entry size; ReadEntry walks the
 * directory from the start on each call, and ReadRecord loads the bytes and inflates them if
 * flagged. The block ends up in the caller's CPDF_CJKDataRecord, which frees it and answers reads
 * beyond its end with 0.
 */
#include "pdf/cmap/cpdf_cjkdatafile.h"

#include <cstring>

#include "base/iqz_os.h"
#include "codec/flate/cqz_flatemodule.h"
#include "pdf/cpdf_modulemanager.h"

namespace {

constexpr uint32_t kHeaderSize = 20;
// 64 bytes of name, 4 of offset, 4 of size and 1 flag byte make 73.
constexpr uint32_t kEntryFieldsSize = 73;  // name, offset, size, compressed flag

uint32_t LittleEndian32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
         static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

// A directory name (NUL-terminated or filling all its bytes) against name.
bool NameMatches(const uint8_t* stored, CQZ_String8View name) {
  int32_t length = 0;
  while (length < PDF_CJK_RECORD_NAME_SIZE && stored[length] != 0) ++length;
  if (length != name.GetLength()) return false;
  for (int32_t i = 0; i < length; ++i) {
    const auto lower = [](uint8_t ch) {
      return static_cast<uint8_t>(ch >= 'A' && ch <= 'Z' ? ch + 32 : ch);
    };
    if (lower(stored[i]) != lower(name.GetAt(i))) return false;
  }
  return true;
}

}  // namespace

CPDF_CJKDataRecord::~CPDF_CJKDataRecord() { QZ_Free(data_); }

void CPDF_CJKDataRecord::Adopt(uint8_t* data, uint32_t size) {
  QZ_Free(data_);
  data_ = data;
  // A null block always gets size 0, so the range checks of the readers also cover an empty
  // record.
  size_ = data ? size : 0;
}

uint32_t CPDF_CJKDataRecord::ReadU32(uint32_t offset) const {
  // The size is tested first because size_ - 4 would wrap for a shorter record. With size_ 10 the
  // last readable offset is 6.
  if (size_ < 4 || offset > size_ - 4) return 0;
  return LittleEndian32(data_ + offset);
}

uint16_t CPDF_CJKDataRecord::ReadU16(uint32_t offset) const {
  if (size_ < 2 || offset > size_ - 2) return 0;
  return static_cast<uint16_t>(data_[offset] | data_[offset + 1] << 8);
}

CPDF_CJKDataFile* CPDF_CJKDataFile::Open(const CQZ_String8& path) {
  IQZ_OSFile* file = QZ_GetOS()->OpenFile(path, QZ_FILE_READ);
  if (!file) return nullptr;
  uint8_t header[kHeaderSize];
  const int64_t size = file->GetSize();
  if (size < static_cast<int64_t>(kHeaderSize) || !file->ReadBlock(header, 0, kHeaderSize) ||
      memcmp(header, "QZFC", 4) != 0) {
    delete file;
    return nullptr;
  }
  CPDF_CJKDataFile* data_file = new CPDF_CJKDataFile;
  if (!data_file) {
    delete file;
    return nullptr;
  }
  // From here the new object owns the file and its destructor deletes it; the earlier failure
  // paths have to delete it themselves.
  data_file->file_ = file;
  data_file->file_size_ = size;
  data_file->entry_count_ = LittleEndian32(header + 8);
  data_file->entry_size_ = LittleEndian32(header + 12);
  data_file->directory_offset_ = LittleEndian32(header + 16);
  return data_file;
}

CPDF_CJKDataFile::~CPDF_CJKDataFile() { delete file_; }

bool CPDF_CJKDataFile::ReadEntry(CQZ_String8View name, CPDF_CJKDataRecord* record) {
  record->Reset();
  if (entry_size_ < kEntryFieldsSize || entry_size_ > PDF_MAX_CJK_DIRECTORY_ENTRY_SIZE) {
    return false;
  }
  uint8_t entry[kEntryFieldsSize];
  const uint32_t count =
      entry_count_ < PDF_MAX_CJK_DIRECTORY_ENTRIES ? entry_count_ : PDF_MAX_CJK_DIRECTORY_ENTRIES;
  for (uint32_t i = 0; i < count; ++i) {
    // entry_size_ is the stride, though just the first 73 bytes of an entry are read. With the
    // directory at 20 and a stride of 80, entry 2 starts at 180 and needs a file of at least 253
    // bytes.
    const int64_t at = int64_t{directory_offset_} + int64_t{i} * entry_size_;
    if (at + kEntryFieldsSize > file_size_ || !file_->ReadBlock(entry, at, kEntryFieldsSize)) {
      return false;
    }
    if (!NameMatches(entry, name)) continue;
    // The first match decides: if its record cannot be read, no later entry of the same name is
    // tried.
    return ReadRecord(LittleEndian32(entry + 64), LittleEndian32(entry + 68), entry[72] != 0,
                      record);
  }
  return false;
}

bool CPDF_CJKDataFile::ReadRecord(uint32_t offset, uint32_t size, bool compressed,
                                  CPDF_CJKDataRecord* record) {
  // Widening offset to 64 bits keeps offset + size from wrapping below file_size_.
  if (size == 0 || size > PDF_MAX_CJK_RECORD_SIZE || int64_t{offset} + size > file_size_) {
    return false;
  }
  uint8_t* stored = static_cast<uint8_t*>(QZ_AllocEx(size, QZ_ALLOC_MAYFAIL));
  if (!stored) return false;
  if (!file_->ReadBlock(stored, offset, size)) {
    QZ_Free(stored);
    return false;
  }
  if (!compressed) {
    record->Adopt(stored, size);
    return true;
  }
  CPDF_ModuleManager* manager = CPDF_ModuleManager::Get();
  CQZ_FlateModule* flate = manager ? manager->GetFlateModule() : nullptr;
  uint8_t* inflated = nullptr;
  uint32_t inflated_size = 0;
  const bool decoded =
      flate && flate->FlateOrLZWDecode(false, stored, size, false, 0, 0, 0, 0, 0,
                                       PDF_MAX_CJK_RECORD_SIZE, inflated, inflated_size) >= 0;
  // The stored bytes are freed whether or not decoding worked; on success the record takes over
  // the inflated block instead.
  QZ_Free(stored);
  if (!decoded || !inflated) return false;
  record->Adopt(inflated, inflated_size);
  return true;
}
