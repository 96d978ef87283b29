// UTF-8 and UTF-16 conversion through the Windows API: WCHAR is two bytes on
// the Windows side, and Hebrew and text outside the BMP survive a round trip.
#include <windows.h>

#include <string>

#include "support/win_gtest.h"

namespace {

std::u16string ToUtf16(const std::string& utf8, UINT code_page = CP_UTF8) {
  int count =
      MultiByteToWideChar(code_page, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::u16string out(count, u'\0');
  MultiByteToWideChar(code_page, 0, utf8.data(), static_cast<int>(utf8.size()),
                      reinterpret_cast<WCHAR*>(&out[0]), count);
  return out;
}

std::string FromUtf16(const std::u16string& text, UINT code_page = CP_UTF8) {
  const WCHAR* wide = reinterpret_cast<const WCHAR*>(text.data());
  int count = WideCharToMultiByte(code_page, 0, wide, static_cast<int>(text.size()), nullptr, 0,
                                  nullptr, nullptr);
  std::string out(count, '\0');
  WideCharToMultiByte(code_page, 0, wide, static_cast<int>(text.size()), &out[0], count, nullptr,
                      nullptr);
  return out;
}

TEST(CodePage, WcharIsTwoBytes) { static_assert(sizeof(WCHAR) == sizeof(char16_t), ""); }

TEST(CodePage, Utf8RoundTrips) {
  struct Case {
    const char* utf8;
    std::u16string utf16;
  } cases[] = {
      {"\xD7\xA7\xD7\x95\xD7\x91\xD7\xA5", u"\u05E7\u05D5\u05D1\u05E5"},  // Hebrew "file"
      {"PDF 1.7", u"PDF 1.7"},
      {"\xE6\x97\xA5\xE6\x9C\xAC", u"\u65E5\u672C"},  // CJK
      {"\xF0\x9F\x98\x80", u"\xD83D\xDE00"},          // outside the BMP: a pair
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ToUtf16(c.utf8), c.utf16) << c.utf8;
    EXPECT_EQ(FromUtf16(c.utf16), c.utf8) << c.utf8;
  }
}

TEST(CodePage, HebrewWindowsCodePage) {
  // 1255 is the Hebrew ANSI code page: alef is 0xE0.
  EXPECT_EQ(ToUtf16("\xE0\xE1", 1255), u"\u05D0\u05D1");
  EXPECT_EQ(FromUtf16(u"\u05D0\u05D1", 1255), "\xE0\xE1");
}

}  // namespace
