/*
 * Answers the documents' file system questions with the wide Win32 calls, converting the UTF-8
 * paths on the way in and out. Failures come back as an empty string, false or a folder code.
 * KWE_InstallWin32FileSystem registers the one instance.
 */
#include "editor/shell/document/win/ckwe_win32filesystem.h"

#include <windows.h>

#include "classlib/cstring.h"
#include "classlib/engine_strings.h"

CQZ_String8 CKWE_Win32FileSystem::GetFullPath(const CQZ_String8& path) {
  if (path.IsEmpty()) return CQZ_String8();
  CString wide = CStringFromUtf8(path);
  // Without a buffer the size includes the terminator; the second call returns the length without
  // it. For "C:\a.pdf" that is 9, then 8, so written < length means success.
  DWORD length = ::GetFullPathNameW(wide, 0, nullptr, nullptr);
  if (length == 0) return CQZ_String8();
  CString full;
  WCHAR* buffer = full.GetBuffer(static_cast<int>(length));
  DWORD written = ::GetFullPathNameW(wide, length, buffer, nullptr);
  full.ReleaseBuffer(written < length ? static_cast<int>(written) : 0);
  return written == 0 || written >= length ? CQZ_String8() : Utf8FromCString(full);
}

bool CKWE_Win32FileSystem::IsSamePath(const CQZ_String8& a, const CQZ_String8& b) {
  // NTFS compares names ordinally without regard to case.
  CString first = CStringFromUtf8(a);
  CString second = CStringFromUtf8(b);
  // Only the text is compared, so a relative and a full path to one file differ; pass both through
  // GetFullPath first.
  return ::CompareStringOrdinal(first, first.GetLength(), second, second.GetLength(), TRUE) ==
         CSTR_EQUAL;
}

bool CKWE_Win32FileSystem::FileExists(const CQZ_String8& path) {
  // A folder of that name counts as existing too.
  return ::GetFileAttributesW(CStringFromUtf8(path)) != INVALID_FILE_ATTRIBUTES;
}

int CKWE_Win32FileSystem::CreateFolder(const CQZ_String8& path) {
  if (::CreateDirectoryW(CStringFromUtf8(path), nullptr)) return KWE_FOLDER_CREATED;
  return ::GetLastError() == ERROR_ALREADY_EXISTS ? KWE_FOLDER_EXISTS : KWE_FOLDER_FAILED;
}

CQZ_String8 CKWE_Win32FileSystem::GetTempFolder() {
  WCHAR buffer[MAX_PATH + 1];
  DWORD length = ::GetTempPathW(MAX_PATH + 1, buffer);
  // When the buffer is too small the call returns the size it needs, which is above MAX_PATH.
  if (length == 0 || length > MAX_PATH) return CQZ_String8();
  return Utf8FromCString(buffer);
}

void KWE_InstallWin32FileSystem() {
  // Static, so the registered pointer stays valid after this function returns.
  static CKWE_Win32FileSystem file_system;
  KWE_SetFileSystem(&file_system);
}
