/*
 * Parses pages of small in-memory documents through a document resource loader and checks the page
 * objects that result: colours, shadings, patterns, images and text in standard, embedded and Type
 * 3 fonts. The text tests share a fixture that takes substitute faces from one folder, and
 * LoadedPage, which parses object 1 on construction. DescribeText then reduces a text object to
 * its codes, origin and Unicode text. Expected positions are worked out from glyph advances, and
 * for the embedded font these come from fontTools.
 */
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

#include "pdf/font/cpdf_type3char.h"
#include "pdf/font/cpdf_type3font.h"

#include "pdf/page/cpdf_documentresourceloader.h"
#include "pdf/page/cpdf_form.h"
#include "pdf/page/cpdf_image.h"
#include "pdf/page/cpdf_page.h"
#include "pdf/page/cpdf_pageobject.h"
#include "pdf/page/cpdf_textobject.h"
#include "render/font/cqz_fontfolderlookup.h"
#include "render/font/cqz_fontmgr.h"
#include "render/font/cqz_winfontmapper.h"
#include "tests/pdf/font/font_test_support.h"
#include "tests/pdf/page/content_test_support.h"
#include "tests/pdf/page/resource_test_support.h"

namespace {

using resource_test::Object;
using resource_test::StreamObject;

class DocumentResourceLoaderTest : public resource_test::EngineTest {};

TEST_F(DocumentResourceLoaderTest, ContentUsesTheDocumentsResources) {
  // The same shading serves twice, once painted directly by sh and once inside the pattern P1.
  const std::string axial =
      "<< /ShadingType 2 /ColorSpace /DeviceRGB /Coords [0 0 1 0] "
      "/Function << /FunctionType 2 /Domain [0 1] /N 1 /C0 [0 0 0] /C1 [1 1 1] >> >>";
  resource_test::Document document(
      Object(1,
             "<< /Type /Page /MediaBox [0 0 100 100] /Contents 2 0 R /Resources << "
             "/ColorSpace << /CS1 [/Indexed /DeviceRGB 1 <ff000000ff00>] >> /Shading << /Sh1 " +
                 axial + " >> /Pattern << /P1 << /PatternType 2 /Shading " + axial +
                 " >> >> /XObject << /Im1 3 0 R >> >> >>") +
      StreamObject(2, "",
                   "1 0 0 rg 0 0 10 10 re f /CS1 cs 1 sc 0 0 5 5 re f /Sh1 sh /Im1 Do "
                   "/Pattern cs /P1 scn 0 0 1 1 re f /Im1 Do") +
      StreamObject(3,
                   "/Subtype /Image /Width 1 /Height 1 /ColorSpace /DeviceGray "
                   "/BitsPerComponent 8",
                   "x"));
  // The loader is declared before the page that is given its address, so it is destroyed after it.
  CPDF_DocumentResourceLoader loader(document.get());
  CPDF_Page page;
  page.Load(document.get(), document.Get(1)->GetDict(), false, &loader);
  page.ParseContent(nullptr);
  // The shading covers the whole MediaBox because no clip is set, and the images fill the unit
  // square because the content never changes the matrix.
  EXPECT_EQ(content_test::Describe(page),
            "path fill 2 stroke 0 points 5 [0 0 10 10]; path fill 2 stroke 0 points 5 [0 0 5 5]; "
            "shading [0 0 100 100]; image [0 0 1 1]; path fill 2 stroke 0 points 5 [0 0 1 1]; "
            "image [0 0 1 1]");
  auto object = [&](int index) {
    return CPDF_PageObjectHolder::GetObjectAt(page.GetObjectList().FindIndex(index));
  };
  // Red sits in the lowest byte, so full red is 0x0000FF and not 0xFF0000.
  EXPECT_EQ(object(0)->color_state->fill_rgb, 0x0000FF);
  // Index 1 picks the second palette entry, 00ff00.
  EXPECT_EQ(object(1)->color_state->fill_rgb, 0x00FF00);
  EXPECT_EQ(object(1)->color_state->fill.space->GetFamily(), PDF_CS_INDEXED);
  EXPECT_TRUE(object(4)->color_state->fill.pattern);
  // A pattern has no single colour, which is recorded as -1.
  EXPECT_EQ(object(4)->color_state->fill_rgb, -1);
  // Both Do operators name Im1, and the pointers have to be equal: the image is loaded once and
  // shared.
  EXPECT_EQ(static_cast<CPDF_ImageObject*>(object(3))->image,
            static_cast<CPDF_ImageObject*>(object(5))->image);
  EXPECT_EQ(static_cast<CPDF_ImageObject*>(object(3))->image->GetWidth(), 1);
}

// The engine root with codecs, the page module and substitute faces from
// the Liberation folder, so that standard fonts open the same face anywhere.
class DocumentTextTest : public resource_test::EngineTest {
 protected:
  void SetUp() override {
    resource_test::EngineTest::SetUp();
    // The mapper holds the address of lookup_, so lookup_ has to live as long as the mapper is in
    // use. It is installed after the base set-up and before a test opens its first font.
    QZ_GetFontMgr()->SetSystemFontMapper(new CQZ_WinFontMapper(QZ_GetFontMgr(), &lookup_));
  }
  void TearDown() override {
    resource_test::EngineTest::TearDown();
    // The font manager goes while lookup_ still exists, since the fixture's members are destroyed
    // only after TearDown.
    QZ_DestroyFontMgr();
  }

  CQZ_FontFolderLookup lookup_{CQZ_String8(font_test::kLiberationFolder)};
};

// A page of the document's object 1, parsed through a document loader.
struct LoadedPage {
  LoadedPage(resource_test::Document& document) : loader(document.get()) {
    page.Load(document.get(), document.Get(1)->GetDict(), false, &loader);
    page.ParseContent(nullptr);
  }
  CPDF_PageObject* object(int index) {
    return CPDF_PageObjectHolder::GetObjectAt(page.GetObjectList().FindIndex(index));
  }
  // The order of these two members matters: the loader is built before the page that uses it and
  // destroyed after it.
  CPDF_DocumentResourceLoader loader;
  CPDF_Page page;
};

// "codes @ origin 'text'" of a text object, the kerning items left out, the
// text through its font.
std::string DescribeText(const CPDF_PageObject* object) {
  if (object->GetType() != PDF_PAGEOBJ_TEXT) return "not text";
  auto* text = static_cast<const CPDF_TextObject*>(object);
  CPDF_Font* font = text->text_state->font;
  std::string codes, unicode;
  for (int32_t i = 0; i < text->CountChars(); ++i) {
    uint32_t code = 0;
    float kerning = 0;
    // The kerning is read only because the call returns it together with the code.
    text->GetCharAndKerning(i, code, kerning);
    codes += std::to_string(code) + " ";
    // One code may stand for several characters, hence the inner loop. Characters beyond ASCII
    // become a question mark to keep the expected strings plain.
    for (char16_t c : pdf_test::ToStd(font->UnicodeFromCharCode(code)))
      unicode += c < 0x80 ? static_cast<char>(c) : '?';
  }
  return codes + "@ " + content_test::Number(text->GetPosX()) + " " +
         content_test::Number(text->GetPosY()) + " '" + unicode + "'";
}

std::string PageObject(const std::string& resources, const std::string& content) {
  // The page takes object 1 and its content object 2, so the fonts and other objects that a test
  // adds start at 3.
  return Object(1, "<< /Type /Page /MediaBox [0 0 200 200] /Resources " + resources +
                       " /Contents 2 0 R >>") +
         StreamObject(2, "", content);
}

TEST_F(DocumentTextTest, StandardFontTextHasItsCodesPositionsAndText) {
  resource_test::Document document(
      PageObject("<< /Font << /F1 3 0 R >> >>",
                 "BT /F1 10 Tf 20 100 Td (Hi) Tj [(A) -1000 (V)] TJ /Missing 10 Tf (i) Tj ET") +
      Object(3, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"));
  LoadedPage loaded(document);
  // The TJ array makes one text object, not one for each string in it.
  ASSERT_EQ(loaded.page.CountObjects(), 3);
  // Helvetica advances: H 722, i 222, A 667, V 667 (1/1000 em), 10 points.
  EXPECT_EQ(DescribeText(loaded.object(0)), "72 105 @ 20 100 'Hi'");
  // The first run is (722 + 222) / 1000 * 10 = 9.44 wide, and 20 + 9.44 = 29.44.
  EXPECT_EQ(DescribeText(loaded.object(1)), "65 86 @ 29.44 100 'AV'");
  // A and V advance 13.34, and the adjustment of -1000 moves the pen a further 10 to the right:
  // 29.44 + 23.34 = 52.78.
  EXPECT_EQ(DescribeText(loaded.object(2)), "105 @ 52.78 100 'i'");
  CPDF_Font* font = static_cast<CPDF_TextObject*>(loaded.object(0))->text_state->font;
  // Loading the same font dictionary again gives the same object, so the pointers can be compared.
  EXPECT_EQ(font, document->LoadFont(document.Get(3)->GetDict()));
  EXPECT_TRUE(font->IsStandardFont());
  // A missing font resource falls back to the process's stock Helvetica.
  EXPECT_EQ(static_cast<CPDF_TextObject*>(loaded.object(2))->text_state->font,
            CPDF_Font::GetStockFont(CQZ_String8("Helvetica")));
}

TEST_F(DocumentTextTest, EmbeddedTrueTypeTextFollowsTheProgramsMetrics) {
  const std::string program = resource_test::ReadFile(font_test::kLiberationSans);
  ASSERT_FALSE(program.empty());
  // The font dictionary has no Widths, so the advances have to come from the embedded program
  // itself.
  resource_test::Document document(
      PageObject("<< /Font << /F2 3 0 R >> >>", "BT /F2 20 Tf 2 0 0 2 10 50 Tm (Wo) Tj (k) Tj ET") +
      Object(3,
             "<< /Type /Font /Subtype /TrueType /BaseFont /ABCDEF+Arial /Encoding "
             "/WinAnsiEncoding /FontDescriptor 4 0 R >>") +
      Object(4, "<< /Type /FontDescriptor /Flags 32 /FontFile2 5 0 R >>") +
      StreamObject(5, "/Length1 " + std::to_string(program.size()), program));
  // fontTools reads the same file independently and prints a glyph index and an advance in
  // thousandths of an em for each of the three characters.
  std::istringstream oracle(font_test::RunFontTools(font_test::kLiberationSans, R"(
f = TTFont(FONT)
cmap = f.getBestCmap()
upem = f['head'].unitsPerEm
for ch in 'Wok':
    print(f.getGlyphID(cmap[ord(ch)]), round(f['hmtx'][cmap[ord(ch)]][0] * 1000 / upem))
)"));
  int glyph[3], width[3];
  // If the script prints too little, the test stops here instead of comparing unset numbers.
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(oracle >> glyph[i] >> width[i]);
  LoadedPage loaded(document);
  ASSERT_EQ(loaded.page.CountObjects(), 2);
  auto* first = static_cast<CPDF_TextObject*>(loaded.object(0));
  CPDF_Font* font = first->text_state->font;
  ASSERT_TRUE(font->IsEmbedded());
  EXPECT_EQ(DescribeText(first), "87 111 @ 10 50 'Wo'");
  // The second run starts where the first ends: 20 points, scaled by 2.
  const float second_x = 10 + (width[0] + width[1]) * 20 / 1000.0f * 2;
  EXPECT_EQ(DescribeText(loaded.object(1)), "107 @ " + content_test::Number(second_x) + " 50 'k'");
  EXPECT_EQ(font->GlyphFromCharCode('W'), glyph[0]);
  EXPECT_EQ(font->GlyphFromCharCode('o'), glyph[1]);
  EXPECT_EQ(font->GlyphFromCharCode('k'), glyph[2]);
}

// Type 3 glyph procedures that show glyphs again: of their own font (found
// through the page's resources, the font having none), of a second font
// that shows the first, and down a chain of distinct fonts longer than the
// nesting limit. Each page must parse to its end with one text object.
TEST_F(DocumentTextTest, Type3GlyphsShowingGlyphsEndTheirNesting) {
  // Builds a font with one glyph, which draws a square and then shows the letter a in another
  // font. The glyph's stream gets the font's number plus 100, so font 3 uses object 103 and the
  // chain starting at 10 uses 110 onwards without a clash.
  auto type3 = [](int number, const std::string& shown_font) {
    const std::string glyph = "1000 0 d0 0 0 500 500 re f BT /" + shown_font + " 1 Tf (a) Tj ET";
    return Object(number,
                  "<< /Type /Font /Subtype /Type3 /FontBBox [0 0 1000 1000] /FontMatrix "
                  "[0.001 0 0 0.001 0 0] /CharProcs << /a " +
                      std::to_string(number + 100) +
                      " 0 R >> /Encoding << /Differences [97 /a] >> /FirstChar 97 /LastChar 97 "
                      "/Widths [1000] >>") +
           StreamObject(number + 100, "", glyph);
  };
  std::string fonts_named, fonts;
  // Four more than the limit, so parsing meets the limit before the chain comes back to its first
  // font.
  constexpr int kChain = PDF_MAX_TYPE3_GLYPH_NESTING + 4;
  for (int i = 0; i < kChain; ++i) {
    fonts_named += "/C" + std::to_string(i) + " " + std::to_string(10 + i) + " 0 R ";
    // The last font points back to C0, so every name in the chain resolves to a font.
    fonts += type3(10 + i, "C" + std::to_string(i + 1 < kChain ? i + 1 : 0));
  }
  // Self shows itself, Ping and Pong show each other, and C0 starts the long chain.
  const struct { const char* font; } cases[] = {{"Self"}, {"Ping"}, {"C0"}};
  for (const auto& c : cases) {
    resource_test::Document document(
        PageObject("<< /Font << /Self 3 0 R /Ping 4 0 R /Pong 5 0 R " + fonts_named + ">> >>",
                   std::string("BT /") + c.font + " 10 Tf 20 30 Td (a) Tj ET") +
        type3(3, "Self") + type3(4, "Pong") + type3(5, "Ping") + fonts);
    LoadedPage loaded(document);
    EXPECT_EQ(loaded.page.GetParseState(), PDF_CONTENT_PARSED) << c.font;
    // The nested text belongs to the glyphs' own forms, so the page holds just the one object from
    // its Tj.
    ASSERT_EQ(loaded.page.CountObjects(), 1) << c.font;
    EXPECT_EQ(DescribeText(loaded.object(0)), "97 @ 20 30 'a'") << c.font;
    auto* font = static_cast<CPDF_Type3Font*>(
        static_cast<CPDF_TextObject*>(loaded.object(0))->text_state->font);
    // The cast above is unchecked, so this has to hold before a Type 3 method is called.
    ASSERT_TRUE(font->IsType3Font()) << c.font;
    // The glyph drew its square and its own text through the page's fonts.
    const CPDF_Type3Char* glyph = font->LoadChar('a');
    ASSERT_TRUE(glyph && glyph->form) << c.font;
    ASSERT_EQ(glyph->form->CountObjects(), 2) << c.font;
    // The text comes after the square in the glyph's stream, so it is the last object of the form.
    const CPDF_PageObject* shown =
        CPDF_PageObjectHolder::GetObjectAt(glyph->form->GetObjectList().GetTail());
    ASSERT_EQ(shown->GetType(), PDF_PAGEOBJ_TEXT) << c.font;
    EXPECT_TRUE(static_cast<const CPDF_TextObject*>(shown)->text_state->font->IsType3Font())
        << c.font;
    EXPECT_EQ(font->GetCharWidthF('a'), 1000) << c.font;
  }
}

// A Type 3 font whose FontBBox is all zero takes the union of its glyph
// boxes, its Ascent from the box of A and its Descent from that of g, once
// the page's content reaches it.
TEST_F(DocumentTextTest, Type3FontsWithoutABoxTakeTheirMetricsFromTheirGlyphs) {
  // A and g state their boxes with d1, while a uses d0, which carries no box, so its box has to
  // come from the rectangle it draws: bottom -200, top -200 + 900 = 700.
  const std::string font =
      Object(3,
             "<< /Type /Font /Subtype /Type3 /FontBBox [0 0 0 0] /FontMatrix "
             "[0.001 0 0 0.001 0 0] /CharProcs << /A 6 0 R /a 7 0 R /g 8 0 R >> /Encoding << "
             "/Differences [65 /A 97 /a 103 /g] >> >>") +
      StreamObject(6, "", "1000 0 0 0 600 650 d1 0 0 600 650 re f") +
      StreamObject(7, "", "1000 0 d0 0 -200 500 900 re f") +
      StreamObject(8, "", "1000 0 0 -250 500 450 d1 0 -250 500 450 re f");
  resource_test::Document document(
      PageObject("<< /Font << /T 3 0 R >> >>", "BT /T 10 Tf (a) Tj ET") + font);
  LoadedPage loaded(document);
  // The page shows only the letter a, yet the metrics checked below also depend on A and g.
  ASSERT_EQ(loaded.page.CountObjects(), 1);
  const CPDF_Font* type3 = static_cast<CPDF_TextObject*>(loaded.object(0))->text_state->font;
  ASSERT_TRUE(type3->IsType3Font());
  const CQZ_RectI& box = type3->GetFontBBox();
  EXPECT_EQ(box.left, 0);
  // The lowest edge is that of g, below the -200 of a.
  EXPECT_EQ(box.bottom, -250);
  // The widest box is that of A; the other two end at 500.
  EXPECT_EQ(box.right, 600);
  // The top comes from a, which at 700 rises above A. The ascent below stays at 650 because it is
  // taken from A alone.
  EXPECT_EQ(box.top, 700);
  EXPECT_EQ(type3->GetAscent(), 650);
  EXPECT_EQ(type3->GetDescent(), -250);
}

TEST_F(DocumentTextTest, Type3GlyphsParsedAfterThePageIsGoneUseTheDocumentsLoader) {
  const std::string font =
      Object(3,
             "<< /Type /Font /Subtype /Type3 /FontBBox [0 0 1000 1000] /FontMatrix "
             "[0.001 0 0 0.001 0 0] /CharProcs << /a 6 0 R /b 7 0 R >> /Encoding << "
             "/Differences [97 /a /b] >> /FirstChar 97 /LastChar 98 /Widths [1000 1000] >>") +
      StreamObject(6, "", "1000 0 d0 0 0 500 500 re f") +
      StreamObject(7, "", "1000 0 d0 1 0 0 rg 0 0 250 250 re f");
  // The page shows only a, so b is first needed after the page has gone.
  resource_test::Document document(
      PageObject("<< /Font << /T 3 0 R >> >>", "BT /T 10 Tf (a) Tj ET") + font);
  std::make_unique<LoadedPage>(document).reset();  // the page and its loader end here
  auto* type3 = static_cast<CPDF_Type3Font*>(document.get()->LoadFont(document.Get(3)->GetDict()));
  ASSERT_TRUE(type3 && type3->IsType3Font());
  // Parsing b now cannot go through the loader that the page used, as that was destroyed with it.
  // A form with its one rectangle shows that the glyph was still parsed.
  const CPDF_Type3Char* glyph = type3->LoadChar('b');
  ASSERT_TRUE(glyph && glyph->form);
  EXPECT_EQ(glyph->form->CountObjects(), 1);
}

}  // namespace
