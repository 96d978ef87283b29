#include "render/font/cqz_winfontmapper.h"

#include <gtest/gtest.h>

#include <cstring>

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

// Song, Ming and Mincho faces that are not embedded are drawn in serif faces,
// Gothic and Hei ones in sans faces (Myeongjo is the serif of Korean text).
TEST_F(WinFontMapper, CjkSerifFamiliesReadSerifFaces) {
  const struct {
    const char* name;
    uint32_t code_page;
    const char* family;
  } cases[] = {
      {"STSong-Light", 936, "AR PL UMing CN"},   {"MSung-Light", 950, "AR PL UMing TW"},
      {"MingLiU", 950, "AR PL UMing TW"},         {"KozMinPr6N-Regular", 932, "IPAPMincho"},
      {"KozGoPr6N-Medium,Gothic", 932, "IPAPGothic"},
      {"AdobeHeitiStd-Regular", 936, "WenQuanYi Zen Hei"},
      {"MHei-Medium", 950, "WenQuanYi Zen Hei"},
      {"HYSMyeongJo-Medium", 949, "NanumMyeongjo"},
  };
  for (const auto& c : cases) {
    CQZ_SubstFont subst;
    FT_Face face = manager_.FindSubstFont(c.name, false, 0x04, 0, 0, c.code_page, &subst);
    ASSERT_NE(face, nullptr) << c.name;
    EXPECT_STREQ(face->family_name, c.family) << c.name;
    manager_.ReleaseFace(face);
  }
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

namespace {

// A system whose one font reports sizes and reads as the case says.
class HostileSystem : public IQZ_SystemFontLookup {
 public:
  struct Font : public IQZ_SystemFont {
    Font(const HostileSystem* system) : system_(system) {}
    CQZ_String8 GetFaceName() override { return "Hostile"; }
    uint8_t GetCharset() override { return 0; }
    int64_t GetDataSize(uint32_t table) override {
      if (table == QZ_FONT_TABLE_COLLECTION) return system_->collection_size;
      return table == 0 ? system_->font_size : -1;
    }
    bool ReadData(uint32_t, int64_t, void* buffer, size_t size) override {
      if (!system_->readable) return false;
      memset(buffer, 0xFF, size);  // nothing a font engine accepts
      return true;
    }
    const HostileSystem* system_;
  };

  void EnumerateFamilies(IQZ_SystemFontFamilyVisitor* visitor) override {
    visitor->OnFamily("Hostile", 0, true);
  }
  IQZ_SystemFont* MatchFont(const QZ_SystemFontRequest&) override { return new Font(this); }

  int64_t collection_size = -1;
  int64_t font_size = -1;
  bool readable = true;
};

TEST(WinFontMapperBadSystem, UnusableFontDataGivesNoFace) {
  struct Case {
    int64_t collection_size;
    int64_t font_size;
    bool readable;
  } const cases[] = {
      {-1, -1, true},                              // no data at all
      {-1, QZ_MAX_SYSTEM_FONT_BYTES + 1, true},    // larger than any font
      {-1, 4096, false},                           // reads fail
      {-1, 4096, true},                            // garbage bytes
      {100, 4096, true},                           // collection smaller than its font
      {QZ_MAX_SYSTEM_FONT_BYTES + 1, 4096, true},  // collection too large
      {8192, 4096, false},                         // collection reads fail
      {8192, 4096, true},                          // garbage collection, absurd face count
  };
  for (const Case& c : cases) {
    HostileSystem system;
    system.collection_size = c.collection_size;
    system.font_size = c.font_size;
    system.readable = c.readable;
    CQZ_FontMgr manager;
    manager.SetSystemFontMapper(new CQZ_WinFontMapper(&manager, &system));
    CQZ_SubstFont subst;
    EXPECT_EQ(manager.FindSubstFont("Hostile", true, 0x20, 0, 0, 0, &subst), nullptr)
        << c.collection_size << " " << c.font_size;
    EXPECT_STREQ(subst.family.c_str(), "Hostile");
    EXPECT_EQ(subst.flags, QZ_SUBST_EXACTFACE);
    EXPECT_EQ(manager.GetCachedEntryCount(), 0);
  }
}

}  // namespace
