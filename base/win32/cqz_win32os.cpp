/*
 * Implements the operating system interface on Win32: files, locks, code pages, folders, time and
 * random bytes. Paths arrive as UTF-8 and go through WidePath, whose empty result makes the file
 * functions refuse them; folder names return through Utf8. File objects read and write at explicit
 * offsets and loop until the whole request is done. QZ_InstallWin32OS makes the one instance and
 * registers it with the system's ANSI code page.
 */
#include "base/win32/cqz_win32os.h"

#include <windows.h>

// After windows.h, whose types it needs; Wine's header has no C++ linkage.
extern "C" {
#include <bcrypt.h>
}

#include <algorithm>

namespace {

// Largest block one ReadFile or WriteFile call moves; longer requests loop.
constexpr size_t kMaxIoStep = size_t{1} << 30;

// Longest path the wide file functions take, in units.
constexpr DWORD kMaxPathUnits = 32768;

// No copy is made, so the pointer must not outlive the text.
const WCHAR* Wide(const CQZ_String16& text) { return reinterpret_cast<const WCHAR*>(text.c_str()); }

bool Decode(uint32_t code_page, DWORD flags, CQZ_String8View bytes, CQZ_String16* text) {
  // UTF-16LE is split off first because the Win32 converters do not handle it.
  if (code_page == QZ_CODEPAGE_UTF16LE) return QZ_DecodeUtf16LE(bytes, text);
  text->Empty();
  if (!IsValidCodePage(code_page)) return false;
  // Handled here because MultiByteToWideChar reports a zero length as an error. The first call
  // below measures, the second converts.
  if (bytes.IsEmpty()) return true;
  int units = MultiByteToWideChar(code_page, flags, bytes.GetPtr(), bytes.GetLength(), nullptr, 0);
  if (units <= 0) return false;
  auto* out = reinterpret_cast<WCHAR*>(text->GetBuffer(units));
  if (!out || MultiByteToWideChar(code_page, flags, bytes.GetPtr(), bytes.GetLength(), out,
                                  units) != units) {
    text->Empty();
    return false;
  }
  text->ReleaseBuffer(units);
  return true;
}

// Characters the code page lacks do not fail the call: Windows puts in a default character. The
// two null arguments at the end are also required for UTF-8.
bool Encode(uint32_t code_page, const CQZ_String16& text, CQZ_String8* bytes) {
  if (code_page == QZ_CODEPAGE_UTF16LE) return QZ_EncodeUtf16LE(text, bytes);
  bytes->Empty();
  if (!IsValidCodePage(code_page)) return false;
  if (text.IsEmpty()) return true;
  int size =
      WideCharToMultiByte(code_page, 0, Wide(text), text.GetLength(), nullptr, 0, nullptr, nullptr);
  if (size <= 0) return false;
  char* out = bytes->GetBuffer(size);
  if (!out || WideCharToMultiByte(code_page, 0, Wide(text), text.GetLength(), out, size, nullptr,
                                  nullptr) != size) {
    bytes->Empty();
    return false;
  }
  bytes->ReleaseBuffer(size);
  return true;
}

// The UTF-16 form of a UTF-8 path; empty when the path is empty, holds a zero
// byte or is not valid UTF-8.
CQZ_String16 WidePath(const CQZ_String8& path) {
  CQZ_String16 wide;
  // Win32 would stop at the zero and open a different, shorter path.
  if (path.Find('\0') < path.GetLength()) return wide;
  // Strict decoding makes malformed bytes fail; otherwise they would be replaced and could name
  // another file.
  Decode(QZ_CODEPAGE_UTF8, MB_ERR_INVALID_CHARS, path, &wide);
  return wide;
}

CQZ_String8 Utf8(const WCHAR* units, DWORD count) {
  CQZ_String8 text;
  Encode(QZ_CODEPAGE_UTF8,
         CQZ_String16(reinterpret_cast<const char16_t*>(units), static_cast<int32_t>(count)),
         &text);
  return text;
}

// Splits the offset into halves: 0x100000010 becomes 0x10 and 1. The handles are opened without
// the overlapped flag, so the calls still block and the structure merely gives the position.
OVERLAPPED At(int64_t offset) {
  OVERLAPPED at = {};
  at.Offset = static_cast<DWORD>(offset & 0xFFFFFFFF);
  at.OffsetHigh = static_cast<DWORD>(offset >> 32);
  return at;
}

// Owns its handle and closes it on destruction.
class CQZ_Win32File : public IQZ_OSFile {
 public:
  explicit CQZ_Win32File(HANDLE handle) : handle_(handle) {}
  ~CQZ_Win32File() override { CloseHandle(handle_); }

  int64_t GetSize() override {
    LARGE_INTEGER size;
    return GetFileSizeEx(handle_, &size) ? size.QuadPart : -1;
  }

  // Succeeds only when all the bytes were read; a request running past the end of the file fails,
  // though the buffer may be partly filled by then.
  bool ReadBlock(void* buffer, int64_t offset, size_t size) override {
    auto* out = static_cast<char*>(buffer);
    while (size > 0) {
      if (offset < 0) return false;
      OVERLAPPED at = At(offset);
      DWORD done = 0;
      // The step is capped because a DWORD cannot hold every size_t; a full 3 GiB request takes at
      // least three calls.
      DWORD step = static_cast<DWORD>(std::min(size, kMaxIoStep));
      if (!ReadFile(handle_, out, step, &done, &at) || done == 0) return false;
      out += done;
      offset += done;
      size -= done;
    }
    return true;
  }

  bool WriteBlock(const void* data, int64_t offset, size_t size) override {
    auto* in = static_cast<const char*>(data);
    while (size > 0) {
      if (offset < 0) return false;
      OVERLAPPED at = At(offset);
      DWORD done = 0;
      DWORD step = static_cast<DWORD>(std::min(size, kMaxIoStep));
      // No progress counts as failure, or the loop would never end. Earlier steps stay written.
      if (!WriteFile(handle_, in, step, &done, &at) || done == 0) return false;
      in += done;
      offset += done;
      size -= done;
    }
    return true;
  }

  // Written data may still sit in the system's cache until this succeeds.
  bool Flush() override { return FlushFileBuffers(handle_) != 0; }

 private:
  HANDLE handle_;
};

// The thread holding a critical section may enter it again, and each Lock then needs its own
// Unlock on that thread.
class CQZ_Win32Lock : public IQZ_OSLock {
 public:
  CQZ_Win32Lock() { InitializeCriticalSection(&section_); }
  ~CQZ_Win32Lock() override { DeleteCriticalSection(&section_); }
  void Lock() override { EnterCriticalSection(&section_); }
  void Unlock() override { LeaveCriticalSection(&section_); }

 private:
  CRITICAL_SECTION section_;
};

// Text up to and with the last path separator.
CQZ_String8 FolderOf(const CQZ_String8& path) {
  // Without a separator this stays 0 and the result is empty. Bytes can be compared singly, as
  // UTF-8 never uses these two inside a longer character.
  int32_t end = 0;
  for (int32_t i = 0; i < path.GetLength(); ++i) {
    if (path[i] == '\\' || path[i] == '/') end = i + 1;
  }
  return path.Left(end);
}

}  // namespace

IQZ_OSFile* CQZ_Win32OS::OpenFile(const CQZ_String8& path, QZ_FileMode mode) {
  CQZ_String16 wide = WidePath(path);
  if (wide.IsEmpty()) return nullptr;
  DWORD access = GENERIC_READ;
  DWORD disposition = OPEN_EXISTING;
  // Create empties an existing file, create-new fails if there is one, and read-write needs the
  // file to exist.
  switch (mode) {
    case QZ_FILE_READ:
      break;
    case QZ_FILE_CREATE:
      access |= GENERIC_WRITE;
      disposition = CREATE_ALWAYS;
      break;
    case QZ_FILE_READWRITE:
      access |= GENERIC_WRITE;
      break;
    case QZ_FILE_CREATE_NEW:
      access |= GENERIC_WRITE;
      disposition = CREATE_NEW;
      break;
    default:
      return nullptr;
  }
  // Others may read and write the file meanwhile, but without delete sharing it cannot be removed
  // or renamed while open.
  HANDLE handle = CreateFileW(Wide(wide), access, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return nullptr;
  IQZ_OSFile* file = new CQZ_Win32File(handle);
  if (!file) CloseHandle(handle);
  return file;
}

bool CQZ_Win32OS::RemoveFile(const CQZ_String8& path) {
  CQZ_String16 wide = WidePath(path);
  return !wide.IsEmpty() && DeleteFileW(Wide(wide));
}

bool CQZ_Win32OS::RenameFile(const CQZ_String8& old_path, const CQZ_String8& new_path) {
  CQZ_String16 from = WidePath(old_path);
  CQZ_String16 to = WidePath(new_path);
  if (from.IsEmpty() || to.IsEmpty()) return false;
  // A file marked read-only is never replaced; not every Win32 layer
  // refuses the move by itself.
  DWORD target = GetFileAttributesW(Wide(to));
  if (target != INVALID_FILE_ATTRIBUTES && (target & FILE_ATTRIBUTE_READONLY)) return false;
  // Between volumes the move becomes a copy and a delete, so it is not one atomic step.
  return MoveFileExW(Wide(from), Wide(to), MOVEFILE_REPLACE_EXISTING | MOVEFILE_COPY_ALLOWED);
}

IQZ_OSLock* CQZ_Win32OS::CreateLock() { return new CQZ_Win32Lock; }

// Flags of 0 let invalid bytes be replaced, unlike the strict decoding of paths.
bool CQZ_Win32OS::DecodeCodePage(uint32_t code_page, CQZ_String8View bytes, CQZ_String16* text) {
  return Decode(code_page, 0, bytes, text);
}

bool CQZ_Win32OS::EncodeCodePage(uint32_t code_page, const CQZ_String16& text, CQZ_String8* bytes) {
  return Encode(code_page, text, bytes);
}

CQZ_String8 CQZ_Win32OS::GetTempFolder() {
  WCHAR folder[MAX_PATH + 1];
  DWORD length = GetTempPathW(MAX_PATH + 1, folder);
  // When the buffer is too small, GetTempPathW returns the size it needs, hence the upper test.
  if (length == 0 || length > MAX_PATH) return CQZ_String8();
  return Utf8(folder, length);
}

CQZ_String8 CQZ_Win32OS::GetProgramFolder() {
  CQZ_String16 name;
  for (DWORD capacity = MAX_PATH; capacity <= kMaxPathUnits; capacity *= 2) {
    auto* buffer = reinterpret_cast<WCHAR*>(name.GetBuffer(static_cast<int32_t>(capacity)));
    if (!buffer) return CQZ_String8();
    DWORD length = GetModuleFileNameW(nullptr, buffer, capacity);
    if (length == 0) return CQZ_String8();
    // A truncated name returns the capacity itself, so only a smaller length proves the name
    // complete; otherwise the buffer doubles from 260 to 520 and on.
    if (length < capacity) return FolderOf(Utf8(buffer, length));
  }
  return CQZ_String8();
}

void CQZ_Win32OS::GetLocalTime(QZ_LocalTime* time) {
  SYSTEMTIME now;
  ::GetLocalTime(&now);
  time->year = now.wYear;
  time->month = now.wMonth;
  time->day = now.wDay;
  time->hour = now.wHour;
  time->minute = now.wMinute;
  time->second = now.wSecond;
  time->millisecond = now.wMilliseconds;
  // Windows counts the days from Sunday as 0.
  time->day_of_week = now.wDayOfWeek;
}

// The 64-bit counter avoids the wrap of the 32-bit one after about 49.7 days.
uint64_t CQZ_Win32OS::GetTickCount() { return GetTickCount64(); }

bool CQZ_Win32OS::GetRandomBytes(void* buffer, size_t size) {
  auto* out = static_cast<UCHAR*>(buffer);
  while (size > 0) {
    ULONG step = static_cast<ULONG>(std::min(size, kMaxIoStep));
    // The system generator flag requires the null algorithm handle, and 0 is the success status.
    // After a failure part of the buffer may already be filled.
    if (BCryptGenRandom(nullptr, out, step, BCRYPT_USE_SYSTEM_PREFERRED_RNG) != 0) return false;
    out += step;
    size -= step;
  }
  return true;
}

void QZ_InstallWin32OS() {
  // The static is initialised once, so repeated calls install the same object.
  static IQZ_OS* const os = new CQZ_Win32OS;  // never destroyed: code at exit may use it
  QZ_SetOS(os);
  QZ_SetAnsiCodePage(GetACP());
}
