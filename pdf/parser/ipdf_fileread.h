// Read access to a whole PDF file, and its two implementations: a file opened
// by path and a memory block.
#pragma once

#include <cstdint>

#include "base/cqz_memorymanager.h"
#include "base/cqz_string8.h"

class IQZ_OSFile;

class IPDF_FileRead {
 public:
  // Size of the whole file (files beyond 4 GiB are seen up to that size).
  virtual uint32_t GetSize() = 0;
  // Copies size bytes from the absolute offset.
  virtual bool ReadBlock(void* buffer, uint32_t offset, uint32_t size) = 0;
  // Destroys the reader.
  virtual void Release() = 0;

 protected:
  ~IPDF_FileRead() = default;
};

class CPDF_StdioFileRead final : public IPDF_FileRead, public CQZ_Allocated {
 public:
  // path is UTF-8. When opening fails the error code is 1 and the size 0.
  explicit CPDF_StdioFileRead(const CQZ_String8& path);
  int GetErrorCode() const { return error_; }

  uint32_t GetSize() override { return size_; }
  // An offset at or past the end fails; a block that would pass the end is
  // cut there, and only the bytes up to the end are written.
  bool ReadBlock(void* buffer, uint32_t offset, uint32_t size) override;
  void Release() override;

 private:
  ~CPDF_StdioFileRead();

  int error_ = 0;
  IQZ_OSFile* file_ = nullptr;
  uint32_t size_ = 0;
};

class CPDF_MemoryFileRead final : public IPDF_FileRead, public CQZ_Allocated {
 public:
  // The block stays the caller's and must outlive the reader.
  CPDF_MemoryFileRead(const uint8_t* block, uint32_t size) : block_(block), size_(size) {}

  uint32_t GetSize() override { return size_; }
  // Fails when the block would pass the end.
  bool ReadBlock(void* buffer, uint32_t offset, uint32_t size) override;
  void Release() override;

 private:
  ~CPDF_MemoryFileRead() = default;

  const uint8_t* block_;
  uint32_t size_;
};
