#include "render/font/cqz_winfontmapper.h"

#include <gtest/gtest.h>

#include "font_test_support.h"
#include "mapper_decisions.h"
#include "render/font/cqz_fontfolderlookup.h"
#include "render/font/cqz_substfont.h"

namespace {

class WinFontMapper : public ::testing::Test {
 protected:
  WinFontMapper() { manager_.SetSystemFontMapper(new CQZ_WinFontMapper(&manager_, &lookup_)); }

  CQZ_FontFolderLookup lookup_{CQZ_String8(kTestFontFolders)};
  CQZ_FontMgr manager_;
};

TEST_F(WinFontMapper, Decisions) {
  for (const QZ_MapperDecision& c : kMapperDecisions) {
    EXPECT_EQ(MapperDecisionMismatch(&manager_, c), "") << c.name;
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
