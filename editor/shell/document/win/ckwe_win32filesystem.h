// The Win32 form of the documents' file seam: full paths by
// GetFullPathNameW, names compared as NTFS compares them (ordinal, without
// regard to case), folders by CreateDirectoryW. Copies, deletion and
// replacement go through the engine's Win32 file seam.
#pragma once

#include "editor/shell/document/ikwe_filesystem.h"

class CKWE_Win32FileSystem : public IKWE_FileSystem {
 public:
  CQZ_String8 GetFullPath(const CQZ_String8& path) override;
  bool IsSamePath(const CQZ_String8& a, const CQZ_String8& b) override;
  bool FileExists(const CQZ_String8& path) override;
  int CreateFolder(const CQZ_String8& path) override;
  CQZ_String8 GetTempFolder() override;
};

// Installs one Win32 file system for the process (idempotent).
void KWE_InstallWin32FileSystem();
