#include "pdf/font/cpdf_cidfont.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "base/iqz_os.h"
#include "font_test_support.h"
#include "pdf/cmap/cpdf_cmap.h"
#include "pdf/object/cpdf_array.h"

namespace {

using font_test::LoadedFont;
using font_test::MakeFont;

// Fonts over the Liberation faces with the built-in CMaps registered.
class CIDFontTest : public font_test::FontTest {
 protected:
  void SetUp() override {
    font_test::FontTest::SetUp();
    CPDF_ModuleManager::Get()->LoadEmbeddedCMaps_GB1();
    CPDF_ModuleManager::Get()->LoadEmbeddedCMaps_Japan1();
  }

  static CPDF_CIDFont* CID(const LoadedFont& font) {
    return font.font && font->IsCIDFont() ? static_cast<CPDF_CIDFont*>(font.font.get()) : nullptr;
  }
  // A Type0 font of the Encoding and the descendant's entries.
  static LoadedFont Type0(const std::string& encoding, const std::string& descendant,
                          const std::vector<uint8_t>& program = {}) {
    LoadedFont font = MakeFont("<< /Type /Font /Subtype /Type0 /BaseFont /X /Encoding " + encoding +
                               " /DescendantFonts [<< /Type /Font " + descendant + " >>] >>");
    if (!program.empty()) {
      // Embed into the descendant and load again.
      CPDF_Dictionary* child = font.dict->GetDict()->GetArray("DescendantFonts")->GetDict(0);
      CPDF_Dictionary* descriptor = new CPDF_Dictionary;
      descriptor->SetAt("FontFile2", font_test::NewStream(program));
      child->SetAt("FontDescriptor", descriptor);
      font.font.reset(CPDF_Font::CreateFontFromDict(nullptr, font.dict->GetDict()));
    }
    return font;
  }
};

std::u16string Decode(CPDF_Font* font, const std::string& bytes) {
  return pdf_test::ToStd(
      font->DecodeString(CQZ_String8View(bytes.data(), static_cast<int32_t>(bytes.size()))));
}

TEST_F(CIDFontTest, FontsWithoutOneDescendantOrAnEncodingDoNotLoad) {
  for (const char* dict : {
           "<< /Subtype /Type0 /Encoding /Identity-H /DescendantFonts [<< >> << >>] >>",
           "<< /Subtype /Type0 /Encoding /Identity-H /DescendantFonts [] >>",
           "<< /Subtype /Type0 /Encoding /Identity-H /DescendantFonts << >> >>",
           "<< /Subtype /Type0 /Encoding /Identity-H /DescendantFonts [5] >>",
           "<< /Subtype /Type0 /DescendantFonts [<< >>] >>",
           "<< /Subtype /Type0 /Encoding 12 /DescendantFonts [<< >>] >>",
       }) {
    EXPECT_EQ(MakeFont(dict).font, nullptr) << dict;
  }
}

TEST_F(CIDFontTest, IdentityEmbeddedTrueTypeDrawsTheCIDAsGlyph) {
  const LoadedFont font = Type0("/Identity-H",
                                "/Subtype /CIDFontType2 /BaseFont /ABCDEF+Arial /CIDToGIDMap "
                                "/Identity /W [1 [500 600] 10 20 700 30 [800] [1 2 3] 40 50 60]",
                                font_test::ReadFileBytes(font_test::kLiberationSans));
  CPDF_CIDFont* cid = CID(font);
  ASSERT_NE(cid, nullptr);
  ASSERT_TRUE(cid->IsEmbedded());
  EXPECT_FALSE(cid->IsVertWriting());
  const std::string text("\x00\x24\x01\x02", 4);
  int32_t offset = 0;
  EXPECT_EQ(cid->GetNextChar(reinterpret_cast<const uint8_t*>(text.data()), 4, offset), 0x24u);
  EXPECT_EQ(cid->CountChars(reinterpret_cast<const uint8_t*>(text.data()), 4), 2);
  EXPECT_EQ(cid->GlyphFromCharCode(0x24), 0x24);
  EXPECT_EQ(cid->GlyphFromCharCode(0x0102), 0x0102);
  EXPECT_TRUE(cid->IsGlyphAvailable(0x24));
  const struct {
    uint32_t cid;
    int32_t width;
  } widths[] = {{1, 500},   {2, 600},  {3, 1000}, {10, 700}, {20, 700},
                {21, 1000}, {30, 800}, {45, 1000}};  // the array where a first CID belongs ends W
  for (const auto& w : widths) EXPECT_EQ(cid->GetCharWidthF(w.cid), w.width) << w.cid;

  std::istringstream oracle(font_test::RunFontTools(font_test::kLiberationSans, R"(
f = TTFont(FONT)
upem = f['head'].unitsPerEm
def conv(u):
    n = u * 1000 + upem // 2
    return -((-n) // upem) if n < 0 else n // upem
g = f['glyf'][f.getGlyphName(0x24)]
print(conv(g.xMin), conv(g.xMax), conv(g.yMin))
)"));
  int32_t left, right, bottom;
  ASSERT_TRUE(oracle >> left >> right >> bottom);
  CQZ_RectI box;
  cid->GetCharBBox(0x24, box);
  EXPECT_EQ(box.left, left);
  EXPECT_EQ(box.right, right);
  EXPECT_EQ(box.bottom, bottom);
}

TEST_F(CIDFontTest, CIDToGIDMapStreamsMapOnlyTheCIDsTheyHold) {
  LoadedFont font = Type0("/Identity-H", "/Subtype /CIDFontType2 /BaseFont /Arial");
  CPDF_Dictionary* child = font.dict->GetDict()->GetArray("DescendantFonts")->GetDict(0);
  child->SetAt("CIDToGIDMap", font_test::NewStream({0, 0, 0, 36, 0, 37, 0, 38, 1, 2}));
  CPDF_Dictionary* descriptor = new CPDF_Dictionary;
  descriptor->SetAt("FontFile2",
                    font_test::NewStream(font_test::ReadFileBytes(font_test::kLiberationSans)));
  child->SetAt("FontDescriptor", descriptor);
  font.font.reset(CPDF_Font::CreateFontFromDict(nullptr, font.dict->GetDict()));
  CPDF_CIDFont* cid = CID(font);
  ASSERT_NE(cid, nullptr);
  EXPECT_EQ(cid->GlyphFromCharCode(1), 36);
  EXPECT_EQ(cid->GlyphFromCharCode(4), 0x0102);
  EXPECT_EQ(cid->GlyphFromCharCode(5), -1);
  EXPECT_EQ(cid->GlyphFromCharCode(0xFFFF), -1);
}

TEST_F(CIDFontTest, VerticalMetrics) {
  const LoadedFont plain = Type0("/Identity-V", "/Subtype /CIDFontType0 /BaseFont /X");
  ASSERT_NE(CID(plain), nullptr);
  EXPECT_TRUE(CID(plain)->IsVertWriting());
  int16_t vx = 0, vy = 0;
  CID(plain)->GetVertOrigin(1, vx, vy);
  EXPECT_EQ(vx, 500);
  EXPECT_EQ(vy, 880);
  EXPECT_EQ(CID(plain)->GetVertWidth(1), -1000);

  const LoadedFont given =
      Type0("/Identity-V", "/Subtype /CIDFontType0 /BaseFont /X /DW 801 /DW2 [900 -1100]");
  CID(given)->GetVertOrigin(7, vx, vy);
  EXPECT_EQ(vx, 400);
  EXPECT_EQ(vy, 900);
  EXPECT_EQ(CID(given)->GetVertWidth(7), -1100);
  EXPECT_EQ(CID(given)->GetCharWidthF(7), 801);
}

TEST_F(CIDFontTest, TextOfPredefinedAndEmbeddedCMaps) {
  const LoadedFont sjis =
      Type0("/90ms-RKSJ-H",
            "/Subtype /CIDFontType2 /BaseFont /MS-Gothic "
            "/CIDSystemInfo << /Registry (Adobe) /Ordering (Japan1) /Supplement 2 >>");
  ASSERT_NE(CID(sjis), nullptr);
  EXPECT_EQ(CID(sjis)->GetCharset(), PDF_CHARSET_JAPAN1);
  EXPECT_TRUE(sjis->IsUnicodeCompatible());
  EXPECT_EQ(Decode(sjis.font.get(),
                   "\x82\xA0"
                   "A\x88\x9F"),
            u"\u3042A\u4E9C");
  EXPECT_EQ(sjis->CharCodeFromUnicode(u'\u3042'), 0x82A0);
  EXPECT_EQ(pdf_test::ToStd(sjis->EncodeString(CQZ_String16(u"\u3042A"))),
            "\x82\xA0"
            "A");

  const LoadedFont ucs2 = Type0("/UniJIS-UCS2-H", "/Subtype /CIDFontType2 /BaseFont /X");
  ASSERT_NE(CID(ucs2), nullptr);
  EXPECT_EQ(Decode(ucs2.font.get(), std::string("\x30\x42\x00\x41", 4)), u"\u3042A");
  EXPECT_EQ(ucs2->CharCodeFromUnicode(u'\u3042'), 0x3042);
  EXPECT_NE(CID(ucs2)->CIDFromCharCode(0x3042), 0);

  LoadedFont embedded = Type0("/Identity-H", "/Subtype /CIDFontType0 /BaseFont /X");
  embedded.dict->GetDict()->SetAt(
      "Encoding", font_test::NewStream(font_test::Bytes(
                      "/CIDSystemInfo << /Registry (Adobe) /Ordering (GB1) /Supplement 0 >> def "
                      "1 begincodespacerange <00> <FF> endcodespacerange "
                      "1 begincidrange <20> <7E> 1 endcidrange")));
  embedded.font.reset(CPDF_Font::CreateFontFromDict(nullptr, embedded.dict->GetDict()));
  ASSERT_NE(CID(embedded), nullptr);
  EXPECT_EQ(CID(embedded)->GetCharset(), PDF_CHARSET_GB1);
  EXPECT_EQ(CID(embedded)->CIDFromCharCode('A'), 'A' - 0x20 + 1);
  EXPECT_EQ(embedded->CountChars(reinterpret_cast<const uint8_t*>("AB"), 2), 2);
}

TEST_F(CIDFontTest, ChineseTrueTypeFontsOnChineseSystemsReadAsGBK) {
  const uint32_t code_page = QZ_GetAnsiCodePage();
  QZ_SetAnsiCodePage(936);
  const std::string simsun = "\xCB\xCE\xCC\xE5";
  const LoadedFont gbk =
      MakeFont("<< /Type /Font /Subtype /TrueType /BaseFont <" + std::string("CBCECCE5") + "> >>");
  const LoadedFont embedded = MakeFont(
      "<< /Type /Font /Subtype /TrueType /BaseFont <CBCECCE5> /FontDescriptor << /Flags 32 >> >>",
      font_test::ReadFileBytes(font_test::kLiberationSans));
  QZ_SetAnsiCodePage(code_page);
  const LoadedFont elsewhere =
      MakeFont("<< /Type /Font /Subtype /TrueType /BaseFont <CBCECCE5> >>");

  ASSERT_NE(CID(gbk), nullptr);
  EXPECT_EQ(gbk->GetBaseFont(), CQZ_String8(simsun.c_str()));
  EXPECT_EQ(gbk->GetCharWidthF('A'), 500);
  EXPECT_EQ(gbk->GetCharWidthF(0x0A), 0);
  EXPECT_EQ(gbk->GetCharWidthF(0xB0A1), 1000);
  // GB1 gives its one-byte Latin CIDs the full-width characters.
  EXPECT_EQ(Decode(gbk.font.get(),
                   "\xB0\xA1"
                   "A"),
            u"\u554A\uFF21");
  ASSERT_NE(embedded.font, nullptr);
  EXPECT_EQ(embedded->GetFontType(), PDF_FONT_TRUETYPE);
  ASSERT_NE(elsewhere.font, nullptr);
  EXPECT_EQ(elsewhere->GetFontType(), PDF_FONT_TRUETYPE);
}

}  // namespace
