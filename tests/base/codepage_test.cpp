/*
 * Checks conversion between code-page bytes and UTF-16 text through CQZ_PosixOS and through the
 * string classes. Tables cover single-byte and double-byte code pages, UTF-8 as 65001 and
 * little-endian UTF-16 as 1200, both for valid text and for input that has no exact conversion.
 * Bad input still succeeds with replacement marks, while an unknown code page fails. The last test
 * depends on the process-wide ANSI code page, which it changes for its own scope.
 */
#include <gtest/gtest.h>

#include <string>

#include "base/cqz_codepageconverter.h"
#include "base/cqz_posixos.h"
#include "support/scoped_ansi_code_page.h"

namespace {

// The explicit length carries embedded zeros into the comparison, so text past a zero unit is
// compared too.
std::u16string Units(const CQZ_String16& s) { return std::u16string(s.c_str(), s.GetLength()); }
std::string Bytes(const CQZ_String8& s) { return std::string(s.c_str(), s.GetLength()); }

using test_support::ScopedAnsiCodePage;

TEST(CodePage, RoundTrips) {
  // Each row is decoded and then encoded from the expected text, so both directions must agree.
  // The 1200 row needs its length of 4, since a plain literal would end at the zero byte; D0 05 is
  // U+05D0 with the low byte first.
  struct Case {
    uint32_t code_page;
    std::string bytes;
    std::u16string text;
  } cases[] = {
      {1255, "\xE0\xE1\xE2 abc", u"\u05D0\u05D1\u05D2 abc"},  // Hebrew
      {1252, "caf\xE9", u"caf\u00E9"},
      {1250, "\x8A", u"\u0160"},
      {1251, "\xC0\xFF", u"\u0410\u044F"},
      {1253, "\xE1", u"\u03B1"},
      {1254, "\xFD", u"\u0131"},
      {1256, "\xC7", u"\u0627"},
      {1257, "\xE0", u"\u0105"},
      {1258, "\xC3", u"\u0102"},
      {932, "\x93\xFA\x96\x7B\x8C\xEA", u"\u65E5\u672C\u8A9E"},  // Japanese
      {936, "\xD6\xD0\xCE\xC4", u"\u4E2D\u6587"},                // simplified Chinese
      {949, "\xC7\xD1\xB1\xDB", u"\uD55C\uAE00"},                // Korean
      {950, "\xA4\xA4\xA4\xE5", u"\u4E2D\u6587"},                // traditional Chinese
      {65001, "\xD7\xA9\xF0\x9F\x98\x80", u"\u05E9\xD83D\xDE00"},
      {1200, std::string("A\0\xD0\x05", 4), u"A\u05D0"},
  };
  CQZ_PosixOS os;
  for (const Case& c : cases) {
    CQZ_String16 text;
    ASSERT_TRUE(
        os.DecodeCodePage(c.code_page, CQZ_String8View(c.bytes.data(), c.bytes.size()), &text))
        << c.code_page;
    EXPECT_EQ(Units(text), c.text) << c.code_page;
    CQZ_String8 bytes;
    ASSERT_TRUE(os.EncodeCodePage(c.code_page, CQZ_String16(c.text.data(), c.text.size()), &bytes))
        << c.code_page;
    EXPECT_EQ(Bytes(bytes), c.bytes) << c.code_page;
  }
}

TEST(CodePage, InvalidAndUnmappableInput) {
  CQZ_PosixOS os;
  // Decoding succeeds and marks bad bytes with U+FFFD: the cut sequence E2 82 gives one mark per
  // byte, and the odd third byte of the 1200 row gives one. The literal with FF is split because
  // the following b would otherwise be read as part of the hex escape.
  struct DecodeCase {
    uint32_t code_page;
    std::string bytes;
    std::u16string text;
  } decodes[] = {
      {65001,
       "a\xFF"
       "b",
       u"a\uFFFD"
       "b"},
      {65001, "a\xE2\x82", u"a\uFFFD\uFFFD"},  // cut inside a character
      {932, "a\x93", u"a\uFFFD"},
      {1200, std::string("A\0B", 3), u"A\uFFFD"},
  };
  for (const DecodeCase& c : decodes) {
    CQZ_String16 text;
    EXPECT_TRUE(
        os.DecodeCodePage(c.code_page, CQZ_String8View(c.bytes.data(), c.bytes.size()), &text));
    EXPECT_EQ(Units(text), c.text) << c.code_page << " " << c.bytes;
  }
  // Characters the code page lacks become a question mark and the call still succeeds. A surrogate
  // pair is one character, so it gives one mark and not two.
  struct EncodeCase {
    uint32_t code_page;
    std::u16string text;
    std::string bytes;
  } encodes[] = {
      {1252, u"a\u05D0b", "a?b"},
      {1252, u"\xD83D\xDE00", "?"},  // one mark for a whole pair
      {932, u"\u05D0\u65E5", "?\x93\xFA"},
      {65001, u"a\xD800", "a?"},  // a lone surrogate
  };
  for (const EncodeCase& c : encodes) {
    CQZ_String8 bytes;
    EXPECT_TRUE(os.EncodeCodePage(c.code_page, CQZ_String16(c.text.data(), c.text.size()), &bytes));
    EXPECT_EQ(Bytes(bytes), c.bytes) << c.code_page;
  }
  // An unknown code page clears the output as well as returning false, so callers cannot rely on
  // their old text surviving.
  CQZ_String16 text(u"kept");
  EXPECT_FALSE(os.DecodeCodePage(12345, "abc", &text));
  EXPECT_TRUE(text.IsEmpty());
}

TEST(CodePage, LongTextCrossesConversionChunks) {
  std::string hebrew;
  std::u16string expected;
  // Bytes E0 to FA map in order to the 27 letters from U+05D0 to U+05EA, so the expected text can
  // be computed by offset. The repeating pattern would show a unit lost or doubled between chunks.
  for (int i = 0; i < 10000; ++i) {
    hebrew += static_cast<char>(0xE0 + i % 27);
    expected += static_cast<char16_t>(0x05D0 + i % 27);
  }
  CQZ_PosixOS os;
  CQZ_String16 text;
  ASSERT_TRUE(os.DecodeCodePage(1255, CQZ_String8View(hebrew.data(), hebrew.size()), &text));
  EXPECT_EQ(Units(text), expected);
  CQZ_String8 utf8;
  ASSERT_TRUE(os.EncodeCodePage(65001, text, &utf8));
  // Each of the 10000 letters takes two bytes in UTF-8.
  EXPECT_EQ(utf8.GetLength(), 20000);
}

TEST(CodePage, DefaultConverterUsesTheAnsiCodePageSetting) {
  // This holds only if no earlier test has left another ANSI code page set.
  EXPECT_EQ(QZ_GetAnsiCodePage(), QZ_DEFAULT_ANSI_CODEPAGE);
  ScopedAnsiCodePage hebrew(1255);
  // F9 lies 0x19 above E0, which gives U+05E9 when read as 1255. The way back must use the same
  // setting.
  CQZ_String16 text = CQZ_String16::FromLocal("\xF9\xEC\xE5\xED");
  EXPECT_EQ(Units(text), u"\u05E9\u05DC\u05D5\u05DD");
  CQZ_String8 back;
  back.ConvertFrom(text);
  EXPECT_EQ(Bytes(back), "\xF9\xEC\xE5\xED");

  // A converter of the caller's own is used in place of the default.
  CQZ_CodePageConverter upper = {
      [](const CQZ_CodePageConverter*, const CQZ_String8&) { return CQZ_String16(u"W"); },
      [](const CQZ_CodePageConverter*, const CQZ_String16&) { return CQZ_String8("N"); }};
  back.ConvertFrom(text, &upper);
  EXPECT_EQ(Bytes(back), "N");
  text.ConvertFrom(back, &upper);
  EXPECT_EQ(Units(text), u"W");
}

}  // namespace
