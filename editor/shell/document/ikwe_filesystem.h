// The file work of the editor documents: full paths and their comparison as
// the file system makes it, folders, exclusive copies, deletion and
// replacement. The Windows side installs its Win32 form at start-up; the
// default is the POSIX form, and tests install fault-injecting ones. Paths
// are UTF-8; both '\' and '/' separate folders.
#pragma once

#include <cstdint>

#include "base/cqz_string8.h"

// Results of CopyFileExclusive.
enum : int {
  KWE_COPY_DONE = 0,
  KWE_COPY_TARGET_EXISTS = 1,  // another file has the name: it was left alone
  KWE_COPY_FAILED = 2,         // the folder cannot be written, or the source read
};

// Results of CreateFolder.
enum : int {
  KWE_FOLDER_CREATED = 0,
  KWE_FOLDER_EXISTS = 1,
  KWE_FOLDER_FAILED = 2,
};

class IKWE_FileSystem {
 public:
  virtual ~IKWE_FileSystem() = default;

  // The absolute form of the path; empty when it cannot be made.
  virtual CQZ_String8 GetFullPath(const CQZ_String8& path) = 0;
  // Whether two full paths name one file (without regard to case where the
  // file system ignores it).
  virtual bool IsSamePath(const CQZ_String8& a, const CQZ_String8& b) = 0;
  virtual bool FileExists(const CQZ_String8& path) = 0;
  virtual int CreateFolder(const CQZ_String8& path) = 0;
  // The temporary folder ending in a separator; empty on failure.
  virtual CQZ_String8 GetTempFolder() = 0;

  // Copies the source to a new file of the target name; an existing file of
  // that name is never touched. A partly written target is removed.
  virtual int CopyFileExclusive(const CQZ_String8& source, const CQZ_String8& target);
  virtual bool DeleteFile(const CQZ_String8& path);
  // Puts a copy of the source in place of the target: written beside it
  // under a new name and renamed over it, so the target is either the old
  // file or the whole copy.
  virtual bool ReplaceWithCopy(const CQZ_String8& source, const CQZ_String8& target);
};

// The installed file system, or the POSIX default. Returns the previous one;
// null restores the default.
IKWE_FileSystem* KWE_GetFileSystem();
IKWE_FileSystem* KWE_SetFileSystem(IKWE_FileSystem* fs);
