// The seam through which engine code reaches the operating system: files by
// UTF-8 path, recursive locks, code-page conversion, the temporary and
// program folders, time and random bytes. CQZ_PosixOS is the default; the
// Windows side installs its Win32 implementation at start-up, and tests may
// install a fault-injecting one.
#pragma once

#include <cstddef>
#include <cstdint>

#include "base/cqz_memorymanager.h"
#include "base/cqz_string16.h"
#include "base/cqz_string8.h"

// Code pages of the conversion functions besides the Windows ANSI and CJK
// ones (932, 936, 949, 950, 1250 to 1258).
constexpr uint32_t QZ_CODEPAGE_UTF16LE = 1200;
constexpr uint32_t QZ_CODEPAGE_UTF8 = 65001;
constexpr uint32_t QZ_DEFAULT_ANSI_CODEPAGE = 1252;

// What an invalid byte sequence decodes to.
constexpr char16_t QZ_REPLACEMENT_UNIT = 0xFFFD;

enum QZ_FileMode : int32_t {
  QZ_FILE_READ = 0,       // an existing file, read only
  QZ_FILE_CREATE = 1,     // a new or truncated file, read and write
  QZ_FILE_READWRITE = 2,  // an existing file, read and write
  // A file that does not exist yet, read and write; fails when the name is
  // taken.
  QZ_FILE_CREATE_NEW = 3,
};

// An open file; deleting it closes the file.
class IQZ_OSFile : public CQZ_Allocated {
 public:
  virtual ~IQZ_OSFile() = default;
  // The size in bytes, or -1 on failure.
  virtual int64_t GetSize() = 0;
  // Reads exactly size bytes at offset; false on failure or a short read.
  virtual bool ReadBlock(void* buffer, int64_t offset, size_t size) = 0;
  // Writes all size bytes at offset, growing the file as needed.
  virtual bool WriteBlock(const void* data, int64_t offset, size_t size) = 0;
  // Writes every byte written so far through to the storage device, so that
  // a later failure (a full disk, a lost network share) is seen here rather
  // than lost at the close; false on failure.
  virtual bool Flush() { return true; }
};

// A recursive lock: the thread that holds it may take it again.
class IQZ_OSLock : public CQZ_Allocated {
 public:
  virtual ~IQZ_OSLock() = default;
  virtual void Lock() = 0;
  virtual void Unlock() = 0;
};

// Local time broken into fields.
struct QZ_LocalTime {
  int32_t year;
  int32_t month;  // 1 to 12
  int32_t day;    // 1 to 31
  int32_t hour;
  int32_t minute;
  int32_t second;
  int32_t millisecond;
  int32_t day_of_week;  // 0 Sunday to 6 Saturday
};

class IQZ_OS {
 public:
  virtual ~IQZ_OS() = default;

  // Null on failure; the caller deletes the file.
  virtual IQZ_OSFile* OpenFile(const CQZ_String8& path, QZ_FileMode mode) = 0;
  virtual bool RemoveFile(const CQZ_String8& path) = 0;
  // Replaces an existing file of the new name, unless that file is read-only.
  virtual bool RenameFile(const CQZ_String8& old_path, const CQZ_String8& new_path) = 0;

  // Null when it cannot be made; the caller deletes the lock.
  virtual IQZ_OSLock* CreateLock() = 0;

  // Bytes in a code page to UTF-16 and back. Invalid bytes become U+FFFD,
  // characters the code page lacks become '?'. False for an unknown code page
  // or when memory runs out (the output is then empty).
  virtual bool DecodeCodePage(uint32_t code_page, CQZ_String8View bytes, CQZ_String16* text) = 0;
  virtual bool EncodeCodePage(uint32_t code_page, const CQZ_String16& text, CQZ_String8* bytes) = 0;

  // UTF-8 folder paths ending in a separator; empty on failure.
  virtual CQZ_String8 GetTempFolder() = 0;
  virtual CQZ_String8 GetProgramFolder() = 0;  // the folder of the running program

  virtual void GetLocalTime(QZ_LocalTime* time) = 0;
  // Milliseconds of a monotonic clock with an arbitrary origin.
  virtual uint64_t GetTickCount() = 0;

  // Cryptographically strong random bytes; false when the system has none.
  virtual bool GetRandomBytes(void* buffer, size_t size) = 0;
};

// The installed seam, or the POSIX default. Installing is meant for start-up
// and tests; null restores the default. Returns the previous one.
IQZ_OS* QZ_GetOS();
IQZ_OS* QZ_SetOS(IQZ_OS* os);

// The code page of 8-bit text in the ANSI code page (the default
// code-page converter's), QZ_DEFAULT_ANSI_CODEPAGE unless set.
uint32_t QZ_GetAnsiCodePage();
void QZ_SetAnsiCodePage(uint32_t code_page);

// Code page 1200 for implementations of the seam: little-endian UTF-16 bytes
// to units (an odd last byte becomes QZ_REPLACEMENT_UNIT) and back. False
// when memory runs out.
bool QZ_DecodeUtf16LE(CQZ_String8View bytes, CQZ_String16* text);
bool QZ_EncodeUtf16LE(const CQZ_String16& text, CQZ_String8* bytes);
