// The Win32 implementation of the OS seam, installed by the Windows side at
// start-up: CreateFileW with UTF-16 paths, critical sections,
// MultiByteToWideChar, GetTempPathW, GetModuleFileNameW, GetLocalTime and
// BCryptGenRandom.
#pragma once

#include "base/iqz_os.h"

class CQZ_Win32OS : public IQZ_OS {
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

// Installs one process-wide CQZ_Win32OS as the seam and makes the system's
// ANSI code page the one of 8-bit text.
void QZ_InstallWin32OS();
