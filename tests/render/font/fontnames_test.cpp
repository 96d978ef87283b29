/*
 * Runs tables of font names and code pages through the name functions and compares index, name and
 * charset.
 */
#include "render/font/qz_fontnames.h"

#include <gtest/gtest.h>

namespace {

TEST(FontNames, AliasesOfTheStandardFonts) {
  struct Case {
    const char* name;
    int32_t index;
    const char* standard;
  } const cases[] = {
      {"Arial", 4, "Helvetica"},
      {"arial,bolditalic", 6, "Helvetica-BoldOblique"},
      {"ArialMT", 4, "Helvetica"},
      {"CourierNewPS-BoldItalicMT", 2, "Courier-BoldOblique"},
      {"Courier-Oblique", 3, "Courier-Oblique"},
      {"TIMESNEWROMAN,ITALIC", 10, "Times-Italic"},
      {"TimesNewRomanPSMT", 8, "Times-Roman"},
      {"Times-BoldItalic", 11, "Times-BoldItalic"},
      {"SymbolMT", 12, "Symbol"},
      {"ZapfDingbats", 13, "ZapfDingbats"},
      {"Arial-Black", -1, "Arial-Black"},
      {"Aria", -1, "Aria"},
      {"", -1, ""},
  };
  for (const Case& c : cases) {
    // The call rewrites the string it is given, so each case gets its own; a name that is no alias
    // gives -1 and stays as it was.
    CQZ_String8 name(c.name);
    EXPECT_EQ(QZ_GetStandardFontName(&name), c.index) << c.name;
    EXPECT_STREQ(name.c_str(), c.standard) << c.name;
  }
}

TEST(FontNames, NormalisationKeepsTheNameAfterASubsetTag) {
  struct Case {
    const char* name;
    const char* normal;
  } const cases[] = {
      {"Times New Roman", "timesnewroman"},
      {"Arial-Bold,Italic", "arialbolditalic"},
      {"ABCDEF+Arial", "arial"},
      {"+Arial", "+arial"},  // a leading '+' is no tag
      {"MS Gothic", "msgothic"},
  };
  for (const Case& c : cases) {
    // Spaces, hyphens and commas go and letters become lower case, so that spellings of one name
    // compare equal.
    EXPECT_STREQ(QZ_NormalizeFontName(c.name).c_str(), c.normal) << c.name;
  }
}

// The code pages of Japanese, simplified Chinese, Korean and traditional Chinese have a charset
// each; 1200 and 0 give 0.
TEST(FontNames, CodePageCharsets) {
  EXPECT_EQ(QZ_CodePageToCharset(932), 128);
  EXPECT_EQ(QZ_CodePageToCharset(936), 134);
  EXPECT_EQ(QZ_CodePageToCharset(949), 129);
  EXPECT_EQ(QZ_CodePageToCharset(950), 136);
  EXPECT_EQ(QZ_CodePageToCharset(1200), 0);
  EXPECT_EQ(QZ_CodePageToCharset(0), 0);
}

}  // namespace
