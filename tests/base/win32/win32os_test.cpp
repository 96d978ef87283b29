/*
 * Exercises the Win32 implementation of the OS interface against the real system: files, code
 * pages, folders, clock, random bytes and locks. Paths go in as UTF-8, and the tests decode them
 * to UTF-16 to ask Windows directly what is on disk. The last test installs the implementation
 * globally and puts the earlier state back.
 */
#include "base/win32/cqz_win32os.h"

#include <windows.h>

#include <cstring>
#include <string>

#include "base/cqz_codepageconverter.h"
#include "base/cqz_lock.h"
#include "support/win_gtest.h"

namespace {

std::u16string Units(const CQZ_String16& s) { return std::u16string(s.c_str(), s.GetLength()); }
std::string Bytes(const CQZ_String8& s) { return std::string(s.c_str(), s.GetLength()); }

// The result points into the argument's buffer, so it is valid just as long as that string lives
// unchanged.
const WCHAR* Wide(const std::u16string& text) {
  return reinterpret_cast<const WCHAR*>(text.c_str());
}

TEST(Win32OS, HebrewFileNameRoundTrip) {
  CQZ_Win32OS os;
  CQZ_String8 folder = os.GetTempFolder();
  ASSERT_FALSE(folder.IsEmpty());
  CQZ_String8 path = folder;
  path += "\xD7\xA7\xD7\x95\xD7\x91\xD7\xA5.bin";  // Hebrew "file"
  IQZ_OSFile* file = os.OpenFile(path, QZ_FILE_CREATE);
  ASSERT_NE(file, nullptr);
  EXPECT_TRUE(file->WriteBlock("0123456789", 0, 10));
  // Overwrites the digits 4 and 5 in place, so the size stays 10 and the content becomes
  // 0123ab6789.
  EXPECT_TRUE(file->WriteBlock("ab", 4, 2));
  EXPECT_EQ(file->GetSize(), 10);
  delete file;

  // The name on disk is the Hebrew text, not its UTF-8 bytes read as ANSI.
  CQZ_String16 wide_folder;
  ASSERT_TRUE(os.DecodeCodePage(QZ_CODEPAGE_UTF8, folder, &wide_folder));
  std::u16string expected = Units(wide_folder) + u"\u05E7\u05D5\u05D1\u05E5.bin";
  EXPECT_NE(GetFileAttributesW(Wide(expected)), INVALID_FILE_ATTRIBUTES);

  file = os.OpenFile(path, QZ_FILE_READ);
  ASSERT_NE(file, nullptr);
  char buffer[10];
  ASSERT_TRUE(file->ReadBlock(buffer, 0, 10));
  EXPECT_EQ(std::string(buffer, 10), "0123ab6789");
  // Offset 8 plus 4 bytes passes the end at 10; a read that cannot be filled whole fails.
  EXPECT_FALSE(file->ReadBlock(buffer, 8, 4));
  delete file;

  CQZ_String8 renamed = folder;
  renamed += "\xD7\xA9.bin";
  EXPECT_TRUE(os.RenameFile(path, renamed));
  // Opening for reading does not create the file, so null shows that the old name is gone.
  EXPECT_EQ(os.OpenFile(path, QZ_FILE_READ), nullptr);
  // A file marked read-only is not replaced.
  delete os.OpenFile(path, QZ_FILE_CREATE);
  std::u16string renamed_wide = Units(wide_folder) + u"\u05E9.bin";
  ASSERT_TRUE(SetFileAttributesW(Wide(renamed_wide), FILE_ATTRIBUTE_READONLY));
  EXPECT_FALSE(os.RenameFile(path, renamed));
  // Windows refuses to delete a read-only file, so the attribute is cleared before the clean-up
  // below.
  ASSERT_TRUE(SetFileAttributesW(Wide(renamed_wide), FILE_ATTRIBUTE_NORMAL));
  // Succeeds because the refused rename left the source file where it was.
  EXPECT_TRUE(os.RemoveFile(path));
  EXPECT_TRUE(os.RemoveFile(renamed));
  EXPECT_FALSE(os.RemoveFile(renamed));
}

TEST(Win32OS, CodePageRoundTrips) {
  // Each case is run both ways. The 1200 row is little-endian UTF-16, where U+05D0 is stored as D0
  // 05; its explicit length of 4 keeps the embedded zero byte.
  struct Case {
    uint32_t code_page;
    std::string bytes;
    std::u16string text;
  } cases[] = {
      {1255, "\xF9\xEC\xE5\xED", u"\u05E9\u05DC\u05D5\u05DD"},
      {932, "\x93\xFA\x96\x7B\x8C\xEA", u"\u65E5\u672C\u8A9E"},
      {65001, "\xD7\xA9\xF0\x9F\x98\x80", u"\u05E9\xD83D\xDE00"},
      {1200, std::string("A\0\xD0\x05", 4), u"A\u05D0"},
  };
  CQZ_Win32OS os;
  for (const Case& c : cases) {
    CQZ_String16 text;
    ASSERT_TRUE(
        os.DecodeCodePage(c.code_page, CQZ_String8View(c.bytes.data(), c.bytes.size()), &text));
    EXPECT_EQ(Units(text), c.text) << c.code_page;
    CQZ_String8 bytes;
    ASSERT_TRUE(os.EncodeCodePage(c.code_page, CQZ_String16(c.text.data(), c.text.size()), &bytes));
    EXPECT_EQ(Bytes(bytes), c.bytes) << c.code_page;
  }
  CQZ_String16 text;
  EXPECT_FALSE(os.DecodeCodePage(12345, "abc", &text));
}

TEST(Win32OS, FoldersTimeRandomBytesAndLocks) {
  CQZ_Win32OS os;
  for (const CQZ_String8& folder : {os.GetTempFolder(), os.GetProgramFolder()}) {
    ASSERT_FALSE(folder.IsEmpty());
    // Callers can append a file name directly, as the first test does.
    EXPECT_EQ(folder[folder.GetLength() - 1], '\\') << folder.c_str();
    CQZ_String16 wide;
    ASSERT_TRUE(os.DecodeCodePage(QZ_CODEPAGE_UTF8, folder, &wide));
    DWORD attributes = GetFileAttributesW(reinterpret_cast<const WCHAR*>(wide.c_str()));
    ASSERT_NE(attributes, INVALID_FILE_ATTRIBUTES) << folder.c_str();
    EXPECT_TRUE(attributes & FILE_ATTRIBUTE_DIRECTORY);
  }

  QZ_LocalTime now;
  os.GetLocalTime(&now);
  EXPECT_GE(now.year, 2024);
  EXPECT_TRUE(now.month >= 1 && now.month <= 12 && now.day_of_week <= 6);
  EXPECT_GE(os.GetTickCount(), 1u);

  uint8_t a[32] = {};
  uint8_t b[32] = {};
  ASSERT_TRUE(os.GetRandomBytes(a, sizeof(a)));
  ASSERT_TRUE(os.GetRandomBytes(b, sizeof(b)));
  // Two honest 32-byte draws match with a chance of 1 in 2^256, so equality means the buffers were
  // not filled randomly.
  EXPECT_NE(std::memcmp(a, b, sizeof(a)), 0);

  IQZ_OSLock* lock = os.CreateLock();
  ASSERT_NE(lock, nullptr);
  lock->Lock();
  // Each Lock needs its own Unlock; a lock that is not recursive would hang here.
  lock->Lock();  // recursive
  lock->Unlock();
  lock->Unlock();
  delete lock;
}

TEST(Win32OS, InstalledSeamServesTheDefaultConverter) {
  // Installing replaces process-wide state, so both values are saved for the end. The checks
  // between are EXPECTs, which do not return early and skip the restore.
  IQZ_OS* previous = QZ_GetOS();
  uint32_t previous_code_page = QZ_GetAnsiCodePage();
  QZ_InstallWin32OS();
  EXPECT_EQ(QZ_GetAnsiCodePage(), GetACP());
  CQZ_Lock lock;
  EXPECT_TRUE(lock.IsValid());
  // Fixes the code page so that byte E0 decodes to U+05D0 whatever the machine's own setting is.
  QZ_SetAnsiCodePage(1255);
  EXPECT_EQ(Units(CQZ_String16::FromLocal("\xE0")), u"\u05D0");
  QZ_SetOS(previous);
  QZ_SetAnsiCodePage(previous_code_page);
}

}  // namespace
