#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "pdf/cpdf_modulemanager.h"
#include "pdf/font/cpdf_type3font.h"
#include "pdf/page/cpdf_document.h"
#include "pdf/page/cpdf_form.h"
#include "pdf/page/cpdf_textobject.h"
#include "render/font/cqz_glyphcache.h"
#include "render/pdfrender/cpdf_docrenderdata.h"
#include "render/pdfrender/cpdf_rendermodule.h"
#include "render/pdfrender/cpdf_type3cache.h"
#include "tests/render/pdfrender/render_test_support.h"
#include "tests/support/peak_memory.h"

namespace {

using content_test::ContentPage;
using render_test::Canvas;
using render_test::Near;

// A Type 3 font of seven glyphs in a 1000-unit glyph space: "a" a full
// square in the text's colour (d1), "b" a blue quarter square of its own
// colour (d0), "c" a square that also shows "c" of its own font again, "d"
// a 2 x 2 stencil image filling the glyph square, "e" the same image a
// little higher, "f" an 8 x 1 stencil image painted on its left half only,
// "g" a 65535 x 65535 stencil image of a few bytes.
class Type3Fixture {
 public:
  explicit Type3Fixture(CPDF_Document* document = nullptr)
      : dict_(pdf_test::Parse(
            "<< /Type /Font /Subtype /Type3 /FontBBox [0 0 1000 1000] "
            "/FontMatrix [0.001 0 0 0.001 0 0] /CharProcs << >> "
            "/Encoding << /Differences [97 /a /b /c /d /e /f /g] >> /FirstChar 97 /LastChar 103 "
            "/Widths [1000 1000 1000 1000 1000 1000 1000] /Resources << /XObject << >> /Font << /F1 << "
            "/Type /Font /Subtype /Type3 >> >> >> >>")) {
    CPDF_Dictionary* procs = dict_->GetDict()->GetDict("CharProcs");
    procs->SetAt("a", content_test::NewStream("1000 0 0 0 1000 1000 d1 0 0 1000 1000 re f"));
    procs->SetAt("b", content_test::NewStream("1000 0 d0 0 0 1 rg 0 0 500 500 re f"));
    procs->SetAt("c", content_test::NewStream(
                          "1000 0 0 0 1000 1000 d1 0 0 1000 1000 re f BT /F1 500 Tf (cc) Tj ET"));
    procs->SetAt(
        "d", content_test::NewStream("1000 0 0 0 1000 1000 d1 q 1000 0 0 1000 0 0 cm /Im1 Do Q"));
    // "e": the same image 30 units (0.6 pixels at 20 points) higher.
    procs->SetAt(
        "e", content_test::NewStream("1000 0 0 0 1000 1000 d1 q 1000 0 0 1000 0 30 cm /Im1 Do Q"));
    procs->SetAt(
        "f", content_test::NewStream("1000 0 0 0 1000 1000 d1 q 1000 0 0 1000 0 0 cm /Im2 Do Q"));
    procs->SetAt(
        "g", content_test::NewStream("1000 0 0 0 1000 1000 d1 q 1000 0 0 1000 0 0 cm /Im3 Do Q"));
    dict_->GetDict()
        ->GetDict("Resources")
        ->GetDict("XObject")
        ->SetAt("Im3", content_test::NewStream(
                           std::string(64, '\0'),
                           "<< /Subtype /Image /Width 65535 /Height 65535 /ImageMask true >>"));
    dict_->GetDict()
        ->GetDict("Resources")
        ->GetDict("XObject")
        ->SetAt("Im1", content_test::NewStream(
                           std::string(2, '\0'),
                           "<< /Subtype /Image /Width 2 /Height 2 /ImageMask true >>"));
    dict_->GetDict()
        ->GetDict("Resources")
        ->GetDict("XObject")
        ->SetAt("Im2", content_test::NewStream(
                           std::string(1, '\x0F'),
                           "<< /Subtype /Image /Width 8 /Height 1 /ImageMask true >>"));
    font_.reset(
        static_cast<CPDF_Type3Font*>(CPDF_Font::CreateFontFromDict(document, dict_->GetDict())));
  }
  CPDF_Type3Font* font() { return font_.get(); }
  // Glyph procedures reach their resources through the page's loader.
  void Bind(ContentPage& page) {
    font_->SetResourceLoader(&page.loader());
    for (int i = 0; CPDF_PageObject* object = page.object(i); ++i)
      if (object->GetType() == PDF_PAGEOBJ_TEXT) object->text_state.GetWritable()->font = font();
    // The self-showing glyph's own text draws with this font too.
    if (const CPDF_Type3Char* c = font_->LoadChar('c')) {
      for (CQZ_PtrList::Node* node = c->form->GetObjectList().GetHead(); node; node = node->next) {
        CPDF_PageObject* object = CPDF_PageObjectHolder::GetObjectAt(node);
        if (object->GetType() == PDF_PAGEOBJ_TEXT) object->text_state.GetWritable()->font = font();
      }
    }
  }

 private:
  pdf_test::ObjectPtr dict_;
  std::unique_ptr<CPDF_Type3Font> font_;
};

TEST(Type3Text, GlyphProceduresDrawLikeForms) {
  Type3Fixture fixture;
  ASSERT_NE(fixture.font(), nullptr);
  ASSERT_TRUE(fixture.font()->IsType3Font());
  ContentPage page(
      "BT /F1 20 Tf 1 0 0 rg 20 100 Td (ab) Tj ET 0 1 0 rg "
      "BT /GS0 gs /F1 20 Tf 20 50 Td (a) Tj ET",
      "<< /Font << /F1 << /Type /Font >> >> "
      "/ExtGState << /GS0 << /ca 0.5 >> >> >>");
  fixture.Bind(page);
  Canvas canvas;
  render_test::RenderPage(page.page(), canvas);
  EXPECT_TRUE(Near(canvas.At(30, 110), 0xFF0000));  // "a" takes the text's red
  // "b" follows by the width the text was laid out with (the content
  // tests' font: 500) and paints its own blue.
  EXPECT_TRUE(Near(canvas.At(35, 105), 0x0000FF));
  EXPECT_TRUE(Near(canvas.At(35, 115), 0xFF0000));
  EXPECT_TRUE(Near(canvas.At(45, 105), 0xFFFFFF));
  EXPECT_TRUE(Near(canvas.At(30, 60), 0x80FF80, 3));  // translucent green
}

TEST(Type3Text, InvisibleAndClippingTextPaintsNothing) {
  const struct {
    const char* what;
    const char* content;
    uint32_t painted;
  } cases[] = {
      {"filled", "BT 0 Tr /F1 20 Tf 1 0 0 rg 20 100 Td (a) Tj ET", 0xFF0000},
      {"invisible", "BT 3 Tr /F1 20 Tf 1 0 0 rg 20 100 Td (a) Tj ET", 0xFFFFFF},
      {"a clip only", "BT 7 Tr /F1 20 Tf 1 0 0 rg 20 100 Td (a) Tj ET", 0xFFFFFF},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Type3Fixture fixture;
    ContentPage page(c.content, "<< /Font << /F1 << /Type /Font >> >> >>");
    fixture.Bind(page);
    Canvas canvas;
    render_test::RenderPage(page.page(), canvas);
    EXPECT_TRUE(Near(canvas.At(30, 110), c.painted));
  }
}

TEST(Type3Text, AGlyphThatShowsItsOwnFontEnds) {
  Type3Fixture fixture;
  ContentPage page("BT /F1 20 Tf 1 0 0 rg 20 100 Td (c) Tj ET",
                   "<< /Font << /F1 << /Type /Font >> >> >>");
  fixture.Bind(page);
  Canvas canvas;
  render_test::RenderPage(page.page(), canvas);
  EXPECT_TRUE(Near(canvas.At(30, 110), 0xFF0000));
}

TEST(Type3Text, StencilImageGlyphsBecomeCachedBitmaps) {
  ASSERT_NE(CPDF_ModuleManager::Create(), nullptr);
  ASSERT_TRUE(PDF_InitRenderModule());
  {
    CPDF_Document document(nullptr);
    for (CPDF_Document* owner : {static_cast<CPDF_Document*>(nullptr), &document}) {
      SCOPED_TRACE(owner ? "through the document's Type 3 cache" : "as image masks");
      Type3Fixture fixture(owner);
      ContentPage page("BT /F1 20 Tf 1 0 0 rg 20 100 Td (dd) Tj ET",
                       "<< /Font << /F1 << /Type /Font >> >> >>");
      fixture.Bind(page);
      Canvas canvas;
      render_test::RenderPage(page.page(), canvas);
      const CPDF_Type3Char* glyph = fixture.font()->LoadChar('d');
      ASSERT_NE(glyph, nullptr);
      EXPECT_EQ(glyph->form, nullptr);
      EXPECT_NE(glyph->bitmap, nullptr);
      EXPECT_TRUE(Near(canvas.At(25, 105), 0xFF0000));
      EXPECT_TRUE(Near(canvas.At(38, 118), 0xFF0000));
      EXPECT_TRUE(Near(canvas.At(45, 105), 0xFF0000));  // the second, 10 further
      EXPECT_TRUE(Near(canvas.At(55, 105), 0xFFFFFF));
      EXPECT_TRUE(Near(canvas.At(25, 125), 0xFFFFFF));
    }
  }
  CPDF_ModuleManager::Destroy();
}

TEST(Type3Text, OverlappingBitmapGlyphsOfATextShowAsOne) {
  ASSERT_NE(CPDF_ModuleManager::Create(), nullptr);
  ASSERT_TRUE(PDF_InitRenderModule());
  {
    CPDF_Document document(nullptr);
    Type3Fixture fixture(&document);
    // The glyph once, and twice at the same place (the character spacing
    // takes back the 2 units the page's stand-in font lays each glyph out
    // with at this size): the edge its shrinking smooths is no darker for it.
    ContentPage once("BT /F1 3 Tf 20 100 Td (f) Tj ET", "<< /Font << /F1 << /Type /Font >> >> >>");
    ContentPage twice("BT /F1 3 Tf -2 Tc 20 100 Td (ff) Tj ET",
                      "<< /Font << /F1 << /Type /Font >> >> >>");
    fixture.Bind(once);
    fixture.Bind(twice);
    Canvas single, doubled;
    render_test::RenderPage(once.page(), single);
    render_test::RenderPage(twice.page(), doubled);
    int partial = 0;
    for (int x = 16; x < 28; ++x) {
      const uint32_t shown = single.At(x, 101);
      if (shown != 0xFFFFFF && shown != 0) ++partial;
      EXPECT_TRUE(Near(doubled.At(x, 101), shown, 2)) << x;
    }
    EXPECT_GT(partial, 0);  // the edge is smoothed
  }
  CPDF_ModuleManager::Destroy();
}

TEST(Type3Text, BitmapGlyphTopsSnapToCommonRows) {
  ASSERT_NE(CPDF_ModuleManager::Create(), nullptr);
  ASSERT_TRUE(PDF_InitRenderModule());
  {
    CPDF_Document document(nullptr);
    Type3Fixture fixture(&document);
    ContentPage page("BT /F1 20 Tf 20 100 Td (de) Tj ET",
                     "<< /Font << /F1 << /Type /Font >> >> >>");
    fixture.Bind(page);
    Canvas canvas;
    render_test::RenderPage(page.page(), canvas);
    CPDF_Type3Cache* cache = document.GetRenderData()->GetFontEntry(fixture.font());
    // The glyph-to-device matrix of 20 points on the canvas (y downward).
    CQZ_AffineMatrix matrix{0.02f, 0, 0, -0.02f, 0, 0};
    CQZ_GlyphBitmapRef d = cache->LoadGlyph('d', matrix);
    CQZ_GlyphBitmapRef e = cache->LoadGlyph('e', matrix);
    ASSERT_TRUE(d);
    ASSERT_TRUE(e);
    EXPECT_EQ(e->top, d->top);  // 0.6 pixels apart: one row
    EXPECT_EQ(e->bitmap.GetHeight(), d->bitmap.GetHeight());
    EXPECT_EQ(d->bitmap.GetHeight(), 20);
    EXPECT_EQ(cache->LoadGlyph('d', matrix).Get(), d.Get());  // cached
  }
  CPDF_ModuleManager::Destroy();
}

TEST(Type3Text, AHugeStencilImageGlyphRendersInLittleMemory) {
  ASSERT_NE(CPDF_ModuleManager::Create(), nullptr);
  ASSERT_TRUE(PDF_InitRenderModule());
  {
    CPDF_Document document(nullptr);
    Type3Fixture fixture(&document);
    ContentPage page("BT /F1 20 Tf 1 0 0 rg 20 100 Td (gg) Tj ET",
                     "<< /Font << /F1 << /Type /Font >> >> >>");
    fixture.Bind(page);
    Canvas canvas;
    {
      ScopedPeakMemory peak;
      render_test::RenderPage(page.page(), canvas);
      EXPECT_LT(peak.peak(), size_t(100) << 20);
    }
  }
  CPDF_ModuleManager::Destroy();
}

TEST(Type3Text, TheGlyphCacheKeepsBoundedBitmaps) {
  ASSERT_NE(CPDF_ModuleManager::Create(), nullptr);
  ASSERT_TRUE(PDF_InitRenderModule());
  {
    CPDF_Document document(nullptr);
    Type3Fixture fixture(&document);
    // One glyph at 200 sizes of about 800 pixels, and once at 20000 points.
    std::string content = "1 0 0 rg ";
    for (int size = 600; size < 1000; size += 2)
      content += "BT /F1 " + std::to_string(size) + " Tf -100 -100 Td (d) Tj ET ";
    content += "BT /F1 20000 Tf -100 -100 Td (d) Tj ET";
    ContentPage page(content, "<< /Font << /F1 << /Type /Font >> >> >>");
    fixture.Bind(page);
    Canvas canvas;
    ScopedPeakMemory peak;
    render_test::RenderPage(page.page(), canvas);
    EXPECT_LT(peak.peak(), size_t(32) << 20);
    const CPDF_Type3Cache* cache = document.GetRenderData()->GetFontEntry(fixture.font());
    EXPECT_GT(cache->GetCachedBytes(), 0);
    EXPECT_LE(cache->GetCachedBytes(), PDF_TYPE3_CACHE_BYTES);
    EXPECT_TRUE(Near(canvas.At(100, 150), 0xFF0000));  // the huge glyph covers the page
  }
  CPDF_ModuleManager::Destroy();
}

}  // namespace
