// CString to and from the engine's UTF-8 and UTF-16 strings.
#include "classlib/engine_strings.h"
#include "support/win_gtest.h"

namespace {

TEST(EngineStrings, RoundTripsHebrewAndSupplementaryText) {
  const WCHAR text[] = {0x05E9, 0x05DC, 0x05D5, 0x05DD, L' ', 0xD83D, 0xDE00, L'/', L'a', 0};
  CQZ_String8 utf8 = Utf8FromCString(text);
  EXPECT_EQ(utf8, CQZ_String8("\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D \xF0\x9F\x98\x80/a"));
  EXPECT_EQ(CStringFromUtf8(utf8), CString(text));
  EXPECT_EQ(CStringFromString16(String16FromCString(text)), CString(text));
  EXPECT_EQ(String16FromCString(text).GetLength(), 9);
}

TEST(EngineStrings, EmptyNullAndMalformedInput) {
  EXPECT_TRUE(CStringFromUtf8(static_cast<const char*>(nullptr)).IsEmpty());
  EXPECT_TRUE(Utf8FromCString(nullptr).IsEmpty());
  EXPECT_TRUE(CStringFromString16(CQZ_String16()).IsEmpty());
  // A stray continuation byte and an unpaired surrogate become U+FFFD.
  EXPECT_EQ(CStringFromUtf8("a\x80"
                            "b"),
            CString(L"a\xFFFD"
                    L"b"));
  const WCHAR lone[] = {L'x', 0xD800, L'y', 0};
  EXPECT_EQ(Utf8FromCString(lone), CQZ_String8("x\xEF\xBF\xBDy"));
}

}  // namespace
