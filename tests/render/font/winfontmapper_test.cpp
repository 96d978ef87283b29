#include "render/font/cqz_winfontmapper.h"

#include <gtest/gtest.h>

#include "font_test_support.h"
#include "render/font/cqz_fontfolderlookup.h"
#include "render/font/cqz_substfont.h"

namespace {

class WinFontMapper : public ::testing::Test {
 protected:
  WinFontMapper() { manager_.SetSystemFontMapper(new CQZ_WinFontMapper(&manager_, &lookup_)); }

  CQZ_FontFolderLookup lookup_{CQZ_String8(kTestFontFolders)};
  CQZ_FontMgr manager_;
};

// Decisions over the Debian fonts of tools/setup, with the Wine prefix's
// face substitutes (Arial is Liberation Sans, MS PMincho IPAPMincho, ...).
TEST_F(WinFontMapper, Decisions) {
  struct Case {
    const char* name;
    bool truetype;
    uint32_t pdf_flags;
    int32_t pdf_weight;
    int32_t italic_angle;
    uint32_t code_page;
    const char* family;
    uint32_t flags;
    int32_t weight;
    int32_t charset;
  } const cases[] = {
      // Standard fonts go to their Windows faces, aliases only for TrueType.
      {"Helvetica-Bold", false, 0x20, 0, 0, 0, "Arial", 0, 700, 0},
      {"Arial,Bold", true, 0x20, 0, 0, 0, "Arial", 0, 700, 0},
      {"Times-Italic", false, 0x22, 0, 0, 0, "Times New Roman", 0x02, 0, 0},
      {"Courier", false, 0x21, 0, 0, 0, "Courier New", 0, 0, 0},
      {"Symbol", false, 0x04, 0, 0, 0, "Zelto Symbol", 0, 0, 2},
      {"ZapfDingbats", true, 0x04, 0, 0, 0, "Zelto Dingbats", 0, 0, 2},
      // Installed faces by normalised name, style suffixes, subset tags.
      {"LiberationSerif", false, 0x22, 0, 0, 0, "Liberation Serif", 0x40, 0, 0},
      {"ABCDEF+LiberationSans-Bold", false, 0x20, 0, 0, 0, "Liberation Sans", 0x40, 700, 0},
      {"LiberationSans,Regular", false, 0x20, 0, 0, 0, "Liberation Sans", 0x40, 0, 0},
      {"LiberationSerif", false, 0x40022, 0, 0, 0, "Liberation Serif", 0x40, 700, 0},
      // Nothing installed: the built-in faces, fitted to weight and slant.
      {"LiberationSans,Semibold", false, 0x20, 0, 0, 0, "Liberation Sans", 0x40, 700, 0},
      {"LiberationSans,Condensed", false, 0x20, 0, 0, 0, "Zelto Sans", 0x01, 0, 0},
      {"Garamond", false, 0x22, 600, 0, 0, "Zelto Serif", 0x01, 400, 0},
      {"Garamond-Italic", false, 0x20, 0, -12, 0, "Zelto Sans", 0x03, 0, 0},
      {"Futura", false, 0x60, 300, -10, 0, "Zelto Sans", 0x03, 200, 0},
      {"Wingbats", false, 0x04, 400, 0, 0, "Zelto Sans", 0x01, 400, 2},
      // CJK: installed names, PostScript aliases, code-page defaults.
      {"IPAGothic", false, 0x04, 0, 0, 932, "IPAGothic", 0x40, 0, 128},
      {"KozMinPr6N-Regular", false, 0x04, 0, 0, 932, "MS PMincho", 0, 0, 128},
      {"HeiseiKakuGo-W5", false, 0x04, 0, 0, 932, "MS PMincho", 0, 0, 128},
      {"STSong-Light", false, 0x04, 0, 0, 936, "SimSun", 0, 0, 134},
      {"HYSMyeongJo-Medium", false, 0x04, 0, 0, 949, "Gulim", 0, 0, 129},
      {"MSungStd-Light", false, 0x04, 0, 0, 950, "PMingLiU", 0, 0, 136},
  };
  for (const Case& c : cases) {
    CQZ_SubstFont subst;
    FT_Face face = manager_.FindSubstFont(c.name, c.truetype, c.pdf_flags, c.pdf_weight,
                                          c.italic_angle, c.code_page, &subst);
    EXPECT_NE(face, nullptr) << c.name;
    EXPECT_STREQ(subst.family.c_str(), c.family) << c.name;
    EXPECT_EQ(subst.flags, c.flags) << c.name;
    EXPECT_EQ(subst.weight, c.weight) << c.name;
    EXPECT_EQ(subst.charset, c.charset) << c.name;
    if (c.flags & QZ_SUBST_MULTIPLEMASTER) {
      EXPECT_EQ(subst.italic_angle, c.italic_angle) << c.name;
    }
    manager_.ReleaseFace(face);
  }
  EXPECT_EQ(manager_.GetCachedEntryCount(), 0);
}

TEST_F(WinFontMapper, StandardFacesReadTheSubstitutedFonts) {
  CQZ_SubstFont subst;
  FT_Face face = manager_.FindSubstFont("Helvetica-Bold", false, 0x20, 0, 0, 0, &subst);
  ASSERT_NE(face, nullptr);
  EXPECT_STREQ(face->family_name, "Liberation Sans");
  EXPECT_TRUE(face->style_flags & FT_STYLE_FLAG_BOLD);
  manager_.ReleaseFace(face);
  face = manager_.FindSubstFont("Symbol", false, 0x04, 0, 0, 0, &subst);
  ASSERT_NE(face, nullptr);
  EXPECT_FALSE(FT_IS_SFNT(face));  // the Type 1 program of the font package
}

// As on a Japanese system, whose face names are Japanese.
TEST_F(WinFontMapper, NonAsciiNamesArePrecededByTheirPostScriptNames) {
  CQZ_FontFolderLookup japanese_system(CQZ_String8(kTestFontFolders), true);
  CQZ_WinFontMapper mapper(&manager_, &japanese_system);
  const char* const japanese = "IPA\xE3\x82\xB4\xE3\x82\xB7\xE3\x83\x83\xE3\x82\xAF";
  EXPECT_STREQ(mapper.FindInstalledFont("IPAGothic").c_str(), japanese);
  EXPECT_STREQ(mapper.FindInstalledFont(japanese).c_str(), japanese);
  EXPECT_STREQ(mapper.FindInstalledFont("liberation-sans").c_str(), "Liberation Sans");
  EXPECT_TRUE(mapper.FindInstalledFont("Arial").IsEmpty());  // substitutes are not listed
  EXPECT_TRUE(mapper.FindInstalledFont("ABCDEF+NoSuchFace").IsEmpty());

  CQZ_SubstFont subst;
  FT_Face face = mapper.MapFont("IPAGothic", false, 0x04, 0, 0, 932, &subst);
  EXPECT_NE(face, nullptr);
  EXPECT_STREQ(subst.family.c_str(), japanese);
  EXPECT_EQ(subst.flags, QZ_SUBST_EXACTFACE);
  EXPECT_EQ(subst.charset, 128);
  manager_.ReleaseFace(face);
}

TEST(PostScriptName, NameRecordsAreBoundsChecked) {
  // Format 0, 2 records, strings at 30: a Windows record, then the Mac
  // PostScript name "Ab" at string offset 1.
  const uint8_t table[] = {0, 0, 0, 2, 0, 30, 0, 3, 0, 1, 4, 9, 0, 6,   0,   2,  0,
                           0, 0, 1, 0, 0, 0,  0, 0, 6, 0, 2, 0, 1, 'x', 'A', 'b'};
  EXPECT_EQ(QZ_FindPostScriptNameRecord(table, sizeof(table)), CQZ_String8View("Ab"));
  EXPECT_TRUE(QZ_FindPostScriptNameRecord(table, sizeof(table) - 1).IsEmpty());  // string cut
  EXPECT_TRUE(QZ_FindPostScriptNameRecord(table, 20).IsEmpty());                 // record cut
  EXPECT_TRUE(QZ_FindPostScriptNameRecord(nullptr, 0).IsEmpty());
}

}  // namespace
