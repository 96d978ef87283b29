#include <cstring>
#include <limits>

#include "base/iqz_os.h"
#include "pdf/parser/ipdf_fileread.h"

CPDF_StdioFileRead::CPDF_StdioFileRead(const CQZ_String8& path) {
  file_ = QZ_GetOS()->OpenFile(path, QZ_FILE_READ);
  int64_t size = file_ ? file_->GetSize() : -1;
  if (size < 0) {
    error_ = 1;
    return;
  }
  constexpr int64_t kMaxSize = std::numeric_limits<uint32_t>::max();
  size_ = static_cast<uint32_t>(size > kMaxSize ? kMaxSize : size);
}

CPDF_StdioFileRead::~CPDF_StdioFileRead() { delete file_; }

bool CPDF_StdioFileRead::ReadBlock(void* buffer, uint32_t offset, uint32_t size) {
  if (!file_ || offset >= size_) return false;
  if (size > size_ - offset) size = size_ - offset;
  return file_->ReadBlock(buffer, offset, size);
}

void CPDF_StdioFileRead::Release() { delete this; }

bool CPDF_MemoryFileRead::ReadBlock(void* buffer, uint32_t offset, uint32_t size) {
  if (offset > size_ || size > size_ - offset) return false;
  if (size) std::memcpy(buffer, block_ + offset, size);
  return true;
}

void CPDF_MemoryFileRead::Release() { delete this; }
