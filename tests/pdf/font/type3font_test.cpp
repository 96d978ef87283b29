#include "pdf/font/cpdf_type3font.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <vector>

#include "font_test_support.h"
#include "pdf/page/cpdf_form.h"
#include "tests/pdf/page/content_test_support.h"

namespace {

using font_test::LoadedFont;

// Resolves font dictionaries of glyph procedures: "Self" to the font under
// test, "Copy" to a new instance of it for every request, the way a
// document hands its fonts to page content.
class GlyphLoader : public content_test::StandInLoader {
 public:
  CPDF_Type3Font* self = nullptr;
  CPDF_Dictionary* copy_of = nullptr;
  std::vector<std::unique_ptr<CPDF_Font>> copies;

  CPDF_Font* LoadFont(CPDF_Dictionary* dict) override {
    const CQZ_String8 name = dict->GetString("BaseFont");
    if (name == CQZ_String8("Self")) return self;
    if (name == CQZ_String8("Copy") && copy_of) {
      copies.emplace_back(CPDF_Font::CreateFontFromDict(nullptr, copy_of));
      return copies.back().get();
    }
    return content_test::StandInLoader::LoadFont(dict);
  }
  void SetType3Resources(CPDF_Font* font, CPDF_Dictionary* resources) override {
    CPDF_Type3Font* type3 = static_cast<CPDF_Type3Font*>(font);
    type3->SetResourceLoader(this);
    type3->SetPageResources(resources);
  }
};

// Glyphs a to g; FontMatrix twice as wide as high; g has a width but no
// procedure.
LoadedFont MakeType3Font() {
  LoadedFont font{
      pdf_test::Parse("<< /Type /Font /Subtype /Type3 /FontMatrix [0.002 0 0 0.001 0 0] "
                      "/FontBBox [0 0 0 0] /FirstChar 97 /Widths [0 0 0 0 0 0 450] "
                      "/Encoding << /Differences [97 /a /b /c /d /e /f /g] >> /CharProcs << >> >>"),
      nullptr};
  CPDF_Dictionary* procs = font.dict->GetDict()->GetDict("CharProcs");
  const std::map<const char*, const char*> glyphs = {
      {"a", "500 0 0 -100 400 600 d1 0 -100 400 700 re f"},
      {"b", "600 0 0 0 0 0 d1 10 20 300 400 re f"},
      {"c", "250 0 d0"},
      {"d", "700 0 d0 BT /Self 12 Tf (d) Tj ET 0 0 10 10 re f"},
      {"e", "800 0 d0 BT /Copy 12 Tf (e) Tj ET"},
      {"f", "300 0 d0 BT /Absent 12 Tf (f) Tj ET 0 0 5 5 re f"},
  };
  for (const auto& [name, content] : glyphs) {
    procs->SetAt(name, font_test::NewStream(font_test::Bytes(content)));
  }
  font.font.reset(CPDF_Font::CreateFontFromDict(nullptr, font.dict->GetDict()));
  return font;
}

class Type3Font : public ::testing::Test {
 protected:
  void SetUp() override {
    font_ = MakeType3Font();
    ASSERT_NE(font_.font, nullptr);
    type3_ = static_cast<CPDF_Type3Font*>(font_.font.get());
    loader_.self = type3_;
    type3_->SetResourceLoader(&loader_);
    page_resources_ = pdf_test::Parse(
        "<< /Font << /Self << /Type /Font /BaseFont /Self >> /Copy << /Type /Font /BaseFont /Copy "
        ">> "
        ">> >>");
  }

  LoadedFont font_;
  CPDF_Type3Font* type3_ = nullptr;
  GlyphLoader loader_;
  pdf_test::ObjectPtr page_resources_;
};

TEST_F(Type3Font, WidthsAndBoxesGoThroughTheFontMatrix) {
  ASSERT_TRUE(type3_->IsType3Font());
  const struct {
    uint32_t code;
    int32_t width;
    CQZ_RectI box;  // left, top, right, bottom
    bool form;
    int32_t colored;
  } cases[] = {
      {'a', 1000, {0, 600, 800, -100}, true, 0},
      {'b', 1200, {20, 420, 620, 20}, true, 0},  // an empty d1 box takes what the glyph draws
      {'c', 500, {0, 0, 0, 0}, false, 1},        // draws nothing: no form
  };
  for (const auto& c : cases) {
    CPDF_Type3Char* glyph = type3_->LoadChar(c.code);
    ASSERT_NE(glyph, nullptr) << c.code;
    EXPECT_EQ(glyph, type3_->LoadChar(c.code));
    EXPECT_EQ(type3_->GetCharWidthF(c.code), c.width) << c.code;
    CQZ_RectI box;
    type3_->GetCharBBox(c.code, box);
    EXPECT_EQ(box.left, c.box.left) << c.code;
    EXPECT_EQ(box.top, c.box.top) << c.code;
    EXPECT_EQ(box.right, c.box.right) << c.code;
    EXPECT_EQ(box.bottom, c.box.bottom) << c.code;
    EXPECT_EQ(glyph->form != nullptr, c.form) << c.code;
    EXPECT_EQ(glyph->colored, c.colored) << c.code;
  }
  EXPECT_EQ(type3_->GetCharWidthF('g'), 900);  // Widths win
  EXPECT_EQ(type3_->LoadChar('g'), nullptr);
  EXPECT_EQ(type3_->LoadChar(300), nullptr);
  EXPECT_EQ(pdf_test::ToStd(type3_->UnicodeFromCharCode('b')), u"b");
  EXPECT_FALSE(type3_->IsGlyphAvailable('a'));
}

TEST_F(Type3Font, GlyphsThatShowThemselvesEnd) {
  type3_->SetPageResources(page_resources_->GetDict());
  CPDF_Type3Char* self = type3_->LoadChar('d');
  ASSERT_NE(self, nullptr);
  EXPECT_EQ(self->width, 1400);
  ASSERT_NE(self->form, nullptr);
  EXPECT_EQ(self->form->CountObjects(), 2);

  // Every new instance of the font parses its glyph again, deeper each time.
  loader_.copy_of = font_.dict->GetDict();
  ASSERT_NE(type3_->LoadChar('e'), nullptr);
  EXPECT_GT(loader_.copies.size(), 0u);
  EXPECT_LE(loader_.copies.size(), static_cast<size_t>(PDF_MAX_TYPE3_GLYPH_NESTING));
}

TEST_F(Type3Font, AGlyphParsedAgainWithPageResourcesKeepsTheOldOneAlive) {
  CPDF_Type3Char* without = type3_->LoadChar('f');
  ASSERT_NE(without, nullptr);
  EXPECT_TRUE(without->missing_resources);
  EXPECT_EQ(type3_->LoadChar('f'), without);

  type3_->SetPageResources(page_resources_->GetDict());
  CPDF_Type3Char* with = type3_->LoadChar('f');
  ASSERT_NE(with, nullptr);
  EXPECT_NE(with, without);
  // The first record is still valid for whoever holds it.
  EXPECT_EQ(without->width, 600);
  ASSERT_NE(without->form, nullptr);
  EXPECT_EQ(without->form->CountObjects(), 2);
  // Its font is missing from the page too, but it was parsed once with the
  // page's resources: not again.
  EXPECT_TRUE(with->missing_resources);
  EXPECT_EQ(type3_->LoadChar('f'), with);
}

TEST(Type3FontAlone, WithoutALoaderNoGlyphIsParsed) {
  const LoadedFont font = MakeType3Font();
  ASSERT_NE(font.font, nullptr);
  CPDF_Type3Font* type3 = static_cast<CPDF_Type3Font*>(font.font.get());
  EXPECT_EQ(type3->LoadChar('a'), nullptr);
  EXPECT_EQ(type3->GetCharWidthF('a'), 0);
  EXPECT_EQ(type3->GetCharWidthF('g'), 900);
}

}  // namespace
