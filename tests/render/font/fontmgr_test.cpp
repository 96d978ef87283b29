#include "render/font/cqz_fontmgr.h"

#include <gtest/gtest.h>

#include <sstream>

#include "font_test_support.h"
#include "render/font/cqz_font.h"
#include "render/font/cqz_fontfolderlookup.h"
#include "render/font/cqz_substfont.h"
#include "render/font/cqz_winfontmapper.h"

namespace {

TEST(FontMgr, CollectionFaceIndexByTableDirectoryOffset) {
  // 'ttcf', version, 3 fonts at 0x20, 0x1000, 0x2000.
  const uint8_t header[] = {'t', 't', 'c', 'f',  0, 1, 0,    0, 0, 0, 0,    3,
                            0,   0,   0,   0x20, 0, 0, 0x10, 0, 0, 0, 0x20, 0};
  EXPECT_EQ(QZ_FindTTCFaceIndex(header, sizeof(header), 0x20), 0);
  EXPECT_EQ(QZ_FindTTCFaceIndex(header, sizeof(header), 0x1000), 1);
  EXPECT_EQ(QZ_FindTTCFaceIndex(header, sizeof(header), 0x2000), 2);
  EXPECT_EQ(QZ_FindTTCFaceIndex(header, sizeof(header), 0x3000), 0);
  // The count promises more offsets than the data holds.
  EXPECT_EQ(QZ_FindTTCFaceIndex(header, 20, 0x2000), 0);
  EXPECT_EQ(QZ_FindTTCFaceIndex(nullptr, 0, 0x20), 0);
}

TEST(Font, EmbeddedProgramWidthsMatchAnIndependentReader) {
  const std::vector<uint8_t> data = ReadFileBytes(kLiberationSans);
  ASSERT_FALSE(data.empty());
  CQZ_Font font;
  ASSERT_TRUE(font.LoadEmbedded(data.data(), data.size()));
  EXPECT_TRUE(font.OwnsFace());
  std::istringstream oracle(RunFontTools(kLiberationSans, R"(
f = TTFont(FONT)
upem = f['head'].unitsPerEm
for gid, name in enumerate(f.getGlyphOrder()[:300]):
    print(gid, f['hmtx'][name][0] * 1000 // upem)
)"));
  int checked = 0;
  uint32_t glyph;
  int32_t width;
  while (oracle >> glyph >> width) {
    EXPECT_EQ(font.GetGlyphWidth(glyph), width) << "glyph " << glyph;
    ++checked;
  }
  EXPECT_EQ(checked, 300);
  EXPECT_EQ(font.GetGlyphWidth(0xFFFFFF), 0);
}

TEST(Font, RefusedOrDamagedProgramsLeaveNoFaceOrStaySafe) {
  const uint8_t garbage[] = "this is not a font program at all";
  CQZ_Font refused;
  EXPECT_FALSE(refused.LoadEmbedded(garbage, sizeof(garbage)));
  EXPECT_EQ(refused.GetFace(), nullptr);
  EXPECT_EQ(refused.GetGlyphWidth(3), 0);
  EXPECT_FALSE(refused.LoadEmbedded(nullptr, 0));

  // Cut-off programs: whatever FreeType makes of them, nothing may crash.
  const std::vector<uint8_t> data = ReadFileBytes(kLiberationSans);
  for (size_t size : {size_t{12}, size_t{400}, size_t{5000}, data.size() / 2}) {
    std::vector<uint8_t> cut(data.begin(), data.begin() + static_cast<long>(size));
    CQZ_Font font;
    if (font.LoadEmbedded(cut.data(), cut.size())) {
      for (uint32_t glyph = 0; glyph < 50; ++glyph) font.GetGlyphWidth(glyph);
    }
  }
}

// Fonts mapped through the process's manager over the test's font folders.
class SharedFaces : public ::testing::Test {
 protected:
  void SetUp() override {
    QZ_GetFontMgr()->SetSystemFontMapper(new CQZ_WinFontMapper(QZ_GetFontMgr(), &lookup_));
  }
  void TearDown() override { QZ_DestroyFontMgr(); }

  CQZ_FontFolderLookup lookup_{CQZ_String8(kTestFontFolders)};
};

TEST_F(SharedFaces, FontsOfOneFamilyAndStyleShareAFaceThatOutlivesEachOfThem) {
  CQZ_Font* first = new CQZ_Font;
  CQZ_Font second;
  first->LoadSubstitute("LiberationSans", false, 0x20, 400, 0, 0);
  second.LoadSubstitute("Liberation Sans,Regular", false, 0x20, 400, 0, 0);
  ASSERT_NE(first->GetFace(), nullptr);
  EXPECT_EQ(first->GetFace(), second.GetFace());
  EXPECT_FALSE(second.OwnsFace());
  EXPECT_EQ(QZ_GetFontMgr()->GetCachedEntryCount(), 1);
  const int32_t width = second.GetGlyphWidth(36);
  EXPECT_GT(width, 0);
  delete first;
  EXPECT_EQ(QZ_GetFontMgr()->GetCachedEntryCount(), 1);
  EXPECT_EQ(second.GetGlyphWidth(36), width);
  second.LoadSubstitute("LiberationSans-Bold", false, 0x20, 700, 0, 0);
  EXPECT_EQ(QZ_GetFontMgr()->GetCachedEntryCount(), 1);  // the regular face went with its last font
}

TEST_F(SharedFaces, FacesOfOneCollectionShareItsData) {
  CQZ_Font proportional;
  CQZ_Font mono;
  proportional.LoadSubstitute("WenQuanYiZenHei", false, 0, 0, 0, 936);
  mono.LoadSubstitute("WenQuanYi Zen Hei Mono", false, 0, 0, 0, 936);
  ASSERT_NE(proportional.GetFace(), nullptr);
  ASSERT_NE(mono.GetFace(), nullptr);
  EXPECT_NE(proportional.GetFace(), mono.GetFace());
  EXPECT_EQ(proportional.GetFace()->face_index, 0);
  EXPECT_EQ(mono.GetFace()->face_index, 1);
  EXPECT_EQ(QZ_GetFontMgr()->GetCachedEntryCount(), 1);
  CQZ_Font again;
  again.LoadSubstitute("WenQuanYi Zen Hei Mono", false, 0, 0, 0, 936);
  EXPECT_EQ(again.GetFace(), mono.GetFace());
}

}  // namespace
