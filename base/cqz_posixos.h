// The POSIX implementation of the OS seam, the default one: files through
// open/pread/pwrite, std::recursive_mutex, iconv for code pages, getrandom.
#pragma once

#include "base/iqz_os.h"

class CQZ_PosixOS : public IQZ_OS {
 public:
  IQZ_OSFile* OpenFile(const CQZ_String8& path, QZ_FileMode mode) override;
  bool RemoveFile(const CQZ_String8& path) override;
  bool RenameFile(const CQZ_String8& old_path, const CQZ_String8& new_path) override;
  IQZ_OSLock* CreateLock() override;
  bool DecodeCodePage(uint32_t code_page, CQZ_String8View bytes, CQZ_String16* text) override;
  bool EncodeCodePage(uint32_t code_page, const CQZ_String16& text, CQZ_String8* bytes) override;
  CQZ_String8 GetTempFolder() override;
  CQZ_String8 GetProgramFolder() override;
  void GetLocalTime(QZ_LocalTime* time) override;
  uint64_t GetTickCount() override;
  bool GetRandomBytes(void* buffer, size_t size) override;
};

// The iconv name of a Windows code page, or null when it has none.
const char* QZ_IconvCodePageName(uint32_t code_page);
