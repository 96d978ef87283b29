// Settings read from the registry: text of its stated length, numbers of
// REG_DWORD values, other types and missing values as the default, and a
// read that never creates the key.
#include <windows.h>

#include <string>

#include "editor/shell/app/win/kwe_registry.h"
#include "support/win_gtest.h"

namespace {

// The fixture deletes this key with everything below it, so it must name a place that holds
// nothing but test data.
const WCHAR kKey[] = L"Software\\Pagewright Tests\\Settings";

// Gives each test a registry without the test key. SetRaw stores values through the Windows calls,
// so the reader meets exact types and lengths instead of what KWE_RegWriteValue would produce.
// Read passes "dflt" as the default, so that result means the stored value was missing or not
// accepted.
class RegistrySettings : public ::testing::Test {
 protected:
  // Deleting before the test as well clears what a run that ended before TearDown left behind. The
  // result is ignored because the key is normally absent.
  void SetUp() override { ::RegDeleteTreeW(HKEY_CURRENT_USER, kKey); }
  void TearDown() override { ::RegDeleteTreeW(HKEY_CURRENT_USER, kKey); }

  // The byte count is stored as given and is not worked out from the data, so a test can leave out
  // a string's terminating zero. A failed assertion here ends only this helper, not the calling
  // test.
  void SetRaw(const WCHAR* name, DWORD type, const void* data, DWORD bytes) {
    HKEY key = nullptr;
    ASSERT_EQ(::RegCreateKeyExW(HKEY_CURRENT_USER, kKey, 0, nullptr, 0, KEY_WRITE, nullptr, &key,
                                nullptr),
              ERROR_SUCCESS);
    ::RegSetValueExW(key, name, 0, type, static_cast<const BYTE*>(data), bytes);
    ::RegCloseKey(key);
  }
  // Opens the key without creating it, so the check cannot bring about what it looks for.
  bool KeyExists() {
    HKEY key = nullptr;
    if (::RegOpenKeyExW(HKEY_CURRENT_USER, kKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
    ::RegCloseKey(key);
    return true;
  }
  CString Read(const WCHAR* name) { return KWE_RegReadValue(HKEY_CURRENT_USER, kKey, name, L"dflt"); }
};

TEST_F(RegistrySettings, AMissingKeyGivesTheDefaultAndIsCreated) {
  EXPECT_EQ(Read(L"BufferSize"), CString(L"dflt"));
  // SetUp removed the key and only Read has run since, so it was the read that made it.
  EXPECT_TRUE(KeyExists());
  EXPECT_EQ(KWE_RegReadValue(HKEY_CURRENT_USER, L"", L"BufferSize", L"dflt"), CString(L"dflt"));
}

// Without a sub key the values are the root key's own.
TEST_F(RegistrySettings, AnEmptySubKeyReadsAndWritesTheRoot) {
  ASSERT_EQ(Read(L"Probe"), CString(L"dflt"));  // makes the key
  HKEY key = nullptr;
  // The opened test key now serves as the root. Values written with an empty or null sub key land
  // directly in it, where Read finds them by the full path.
  ASSERT_EQ(::RegOpenKeyExW(HKEY_CURRENT_USER, kKey, 0, KEY_ALL_ACCESS, &key), ERROR_SUCCESS);
  EXPECT_TRUE(KWE_RegWriteValue(key, L"", L"Text", L"4096", REG_SZ));
  EXPECT_TRUE(KWE_RegWriteValue(key, nullptr, L"Number", L"12", REG_DWORD_BIG_ENDIAN));
  EXPECT_EQ(KWE_RegReadValue(key, L"", L"Text", L"dflt"), CString(L"4096"));
  DWORD type = 0, value = 0, bytes = sizeof(value);
  // Read returns only text, so the stored type and length are queried directly.
  ASSERT_EQ(::RegQueryValueExW(key, L"Number", nullptr, &type, reinterpret_cast<BYTE*>(&value),
                               &bytes),
            ERROR_SUCCESS);
  ::RegCloseKey(key);
  EXPECT_EQ(Read(L"Text"), CString(L"4096"));
  EXPECT_EQ(type, DWORD(REG_DWORD_BIG_ENDIAN));
  EXPECT_EQ(bytes, 4u);
  EXPECT_EQ(value, 12u);
}

TEST_F(RegistrySettings, ValuesAreReadByTheirType) {
  // Five characters: the four digits and the terminating zero, which must not show up in the text
  // read.
  SetRaw(L"Text", REG_SZ, L"4096", 5 * sizeof(WCHAR));
  // A string stored without its terminating zero ends where its length says.
  SetRaw(L"Unterminated", REG_SZ, L"12345678", 3 * sizeof(WCHAR));
  // A stored 0 must come back as "0" and not pass for a missing value. DWORDs are turned into text
  // as signed numbers, so 0x80000000 reads as -2147483648.
  DWORD zero = 0, big = 0x80000000u;
  SetRaw(L"Zero", REG_DWORD, &zero, sizeof(zero));
  SetRaw(L"Big", REG_DWORD, &big, sizeof(big));
  // Holds only the terminating zero, so there is no text and the default is given, as for the
  // binary value below.
  SetRaw(L"Empty", REG_SZ, L"", sizeof(WCHAR));
  SetRaw(L"Binary", REG_BINARY, "\x01\x02", 2);
  SetRaw(L"Expand", REG_EXPAND_SZ, L"%TEMP%", 7 * sizeof(WCHAR));
  EXPECT_EQ(Read(L"Text"), CString(L"4096"));
  EXPECT_EQ(Read(L"Unterminated"), CString(L"123"));
  EXPECT_EQ(Read(L"Zero"), CString(L"0"));
  EXPECT_EQ(Read(L"Big"), CString(L"-2147483648"));
  EXPECT_EQ(Read(L"Empty"), CString(L"dflt"));
  EXPECT_EQ(Read(L"Binary"), CString(L"dflt"));
  // The variable's name comes back as stored; the reader does not expand it.
  EXPECT_EQ(Read(L"Expand"), CString(L"%TEMP%"));
  EXPECT_EQ(Read(L"Missing"), CString(L"dflt"));
}

// Text ten characters over the limit gives the default and is not cut to fit, since a shortened
// value could pass for a real one.
TEST_F(RegistrySettings, AnOverlongValueCountsAsMissing) {
  std::u16string text(KWE_MAX_SETTING_CHARS + 10, u'7');
  SetRaw(L"Long", REG_SZ, text.c_str(), static_cast<DWORD>((text.size() + 1) * sizeof(char16_t)));
  EXPECT_EQ(Read(L"Long"), CString(L"dflt"));
}

// Follows values the whole way from the registry through the source into KWE_Settings. The text
// "100" is raised to the lower bound of 300, the DWORD 3 arrives as text and selects CMYK, and
// "nan" is refused, which leaves the right edge at 531.
TEST_F(RegistrySettings, TheControllersReaderTakesDefaultsForBadValues) {
  SetRaw(L"BufferSize", REG_SZ, L"100", 4 * sizeof(WCHAR));
  DWORD hidden = 0, cmyk = 3;
  SetRaw(L"ShowBookmark", REG_DWORD, &hidden, sizeof(hidden));
  SetRaw(L"DefColorCS", REG_DWORD, &cmyk, sizeof(cmyk));
  SetRaw(L"MediaboxW", REG_SZ, L"nan", 4 * sizeof(WCHAR));
  CKWE_RegistrySettings source(HKEY_CURRENT_USER, kKey);
  KWE_Settings settings;
  KWE_ReadSettings(&source, &settings);
  EXPECT_EQ(settings.m_nUndoLimit, 300);
  EXPECT_EQ(settings.m_bShowBookmark, 0);
  EXPECT_EQ(settings.m_nDefColorCS, KWE_CS_DEVICE_CMYK);
  EXPECT_EQ(settings.m_rcNewMediaBox.right, 531);

  // Writing makes the key; a DWORD takes the text's number.
  ::RegDeleteTreeW(HKEY_CURRENT_USER, kKey);
  KWE_RegWriteValue(HKEY_CURRENT_USER, kKey, L"SelectionMode", L"4", REG_DWORD);
  KWE_RegWriteValue(HKEY_CURRENT_USER, kKey, L"HomePage", L"https://example.org/", REG_SZ);
  // The number was stored as a DWORD, and reading turns it back into the same text.
  EXPECT_EQ(Read(L"SelectionMode"), CString(L"4"));
  EXPECT_EQ(Read(L"HomePage"), CString(L"https://example.org/"));
}

}  // namespace
