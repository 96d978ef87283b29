// Settings and the recent-file list live in the registry: values written under
// HKEY_CURRENT_USER read back with their types, and the key is removed after.
#include <windows.h>

#include <string>

#include "support/win_gtest.h"

namespace {

// The key lies one level below a parent used just for tests, so deleting the parent removes both.
const WCHAR kTestKey[] = L"Software\\Pagewright Tests\\Registry";

TEST(Registry, StringAndNumberRoundTripUnderCurrentUser) {
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, kTestKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                            &key, nullptr),
            ERROR_SUCCESS);

  const WCHAR text[] = L"\u05E9\u05DC\u05D5\u05DD 42";  // Hebrew and digits
  // The size is in bytes and includes the terminator: 7 characters and the null make 8 units of 2
  // bytes, 16.
  ASSERT_EQ(
      RegSetValueExW(key, L"Text", 0, REG_SZ, reinterpret_cast<const BYTE*>(text), sizeof(text)),
      ERROR_SUCCESS);
  DWORD number = 1234567;
  ASSERT_EQ(RegSetValueExW(key, L"Number", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number),
                           sizeof(number)),
            ERROR_SUCCESS);
  // Closing and reopening with read access makes the checks below use a new handle instead of the
  // one that wrote.
  RegCloseKey(key);

  ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, kTestKey, 0, KEY_READ, &key), ERROR_SUCCESS);
  WCHAR read_text[64] = {};
  // The size goes in as the buffer's capacity, 128 bytes, and comes out as the length of the
  // stored data, 16.
  DWORD type = 0, size = sizeof(read_text);
  ASSERT_EQ(
      RegQueryValueExW(key, L"Text", nullptr, &type, reinterpret_cast<BYTE*>(read_text), &size),
      ERROR_SUCCESS);
  EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
  EXPECT_EQ(size, sizeof(text));
  EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(read_text)),
            std::u16string(u"\u05E9\u05DC\u05D5\u05DD 42"));

  DWORD read_number = 0;
  // The previous query left 16 here, so the capacity must be set again for the 4-byte number.
  size = sizeof(read_number);
  ASSERT_EQ(RegQueryValueExW(key, L"Number", nullptr, &type, reinterpret_cast<BYTE*>(&read_number),
                             &size),
            ERROR_SUCCESS);
  EXPECT_EQ(type, static_cast<DWORD>(REG_DWORD));
  EXPECT_EQ(read_number, number);

  DWORD missing_size = 0;
  EXPECT_EQ(RegQueryValueExW(key, L"Missing", nullptr, nullptr, nullptr, &missing_size),
            ERROR_FILE_NOT_FOUND);
  RegCloseKey(key);

  EXPECT_EQ(RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\Pagewright Tests"), ERROR_SUCCESS);
  // Failing to open the key shows that the deletion of the parent reached it.
  EXPECT_NE(RegOpenKeyExW(HKEY_CURRENT_USER, kTestKey, 0, KEY_READ, &key), ERROR_SUCCESS);
}

}  // namespace
