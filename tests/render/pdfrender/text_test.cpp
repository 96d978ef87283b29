#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "pdf/page/cpdf_textobject.h"
#include "render/font/cqz_graphicsmodule.h"
#include "render/ge/cqz_rasterdriver.h"
#include "render/pdfrender/cpdf_textrenderer.h"
#include "tests/render/pdfrender/render_test_support.h"

namespace {

using content_test::ContentPage;
using render_test::Canvas;
using render_test::Near;

const char kFontPath[] = "/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf";

// The stand-in font of the content tests drawn with a real face: codes are
// Unicode characters of the face.
class FacedFont : public content_test::StandInFont {
 public:
  FacedFont() {
    std::ifstream in(kFontPath, std::ios::binary);
    program_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (!program_.empty()) GetFont()->LoadEmbedded(program_.data(), program_.size());
  }
  int32_t GlyphFromCharCode(uint32_t code) override {
    FT_Face face = GetFont()->GetFace();
    return face ? int32_t(FT_Get_Char_Index(face, code)) : -1;
  }

 private:
  std::vector<uint8_t> program_;
};

// The page's text objects (and those of its clips) drawn with the font.
void UseFont(ContentPage& page, CPDF_Font* font) {
  for (int i = 0; CPDF_PageObject* object = page.object(i); ++i) {
    if (object->GetType() == PDF_PAGEOBJ_TEXT) object->text_state.GetWritable()->font = font;
    const CPDF_ClipPath& clip = object->clip_path;
    for (int t = 0; t < clip.GetTextCount(); ++t)
      if (CPDF_TextObject* text = clip.GetText(t)) text->text_state.GetWritable()->font = font;
  }
}

struct Probe {
  int x, y;
  uint32_t rgb;
};

struct TextCase {
  const char* what;
  std::string content;
  std::vector<Probe> probes;
};

// Fonts without a document draw through the graphics module's glyph caches.
class TextRendering : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(CQZ_GraphicsModule::Create()); }
  void TearDown() override { CQZ_GraphicsModule::Destroy(); }
};

TEST_F(TextRendering, GlyphsFillStrokeAndClip) {
  FacedFont font;
  ASSERT_NE(font.GetFont()->GetFace(), nullptr) << kFontPath;
  // An "H" of 40 points at (20, 100): stems about 23..27 and 42..46, the
  // crossbar about 113..117, the top at 127.
  const TextCase cases[] = {
      {"filled glyphs",
       "BT /F1 40 Tf 20 100 Td 1 0 0 rg (H) Tj ET",
       {{25, 108, 0xFF0000},
        {44, 108, 0xFF0000},
        {34, 122, 0xFFFFFF},
        {25, 135, 0xFFFFFF},
        {60, 108, 0xFFFFFF}}},
      {"the second glyph goes by the font's width (500)",
       "BT /F1 40 Tf 20 100 Td (HH) Tj ET",
       {{25, 108, 0x000000}, {64, 108, 0x000000}, {54, 122, 0xFFFFFF}, {75, 108, 0xFFFFFF}}},
      {"invisible text draws nothing",
       "BT 3 Tr /F1 40 Tf 20 100 Td (H) Tj ET",
       {{25, 108, 0xFFFFFF}}},
      {"stroked glyphs with a wide line reach past the outline",
       "BT 1 Tr 0 0 1 RG 4 w /F1 40 Tf 20 100 Td (H) Tj ET",
       {{22, 108, 0x0000FF}, {34, 122, 0xFFFFFF}}},
      {"text as a clip cuts the following fill to the glyphs",
       "BT 7 Tr /F1 40 Tf 20 100 Td (H) Tj ET 0 1 0 rg 0 0 200 200 re f",
       {{25, 108, 0x00FF00}, {34, 122, 0xFFFFFF}, {150, 50, 0xFFFFFF}}},
  };
  for (const TextCase& c : cases) {
    SCOPED_TRACE(c.what);
    ContentPage page(c.content, "<< /Font << /F1 << /Type /Font >> >> >>");
    UseFont(page, &font);
    Canvas canvas;
    render_test::RenderPage(page.page(), canvas);
    for (const Probe& p : c.probes)
      EXPECT_TRUE(Near(canvas.At(p.x, p.y), p.rgb, 40)) << "at " << p.x << ", " << p.y;
  }
}

// A display that cannot clip by coverage masks, as Windows displays.
class HardClipDriver : public CQZ_RasterDriver {
 public:
  explicit HardClipDriver(CQZ_Bitmap* bitmap) : CQZ_RasterDriver(bitmap) {}
  int GetDeviceCaps(int id) const override {
    int caps = CQZ_RasterDriver::GetDeviceCaps(id);
    return id == QZ_CAPS_RENDER_CAPS ? caps & ~QZ_RC_SOFT_CLIP : caps;
  }
};

TEST_F(TextRendering, DisplaysWithoutSoftClipsMaskByTheText) {
  FacedFont font;
  ASSERT_NE(font.GetFont()->GetFace(), nullptr) << kFontPath;
  ContentPage page("BT 7 Tr /F1 40 Tf 20 100 Td (H) Tj ET 0 1 0 rg 0 0 200 200 re f",
                   "<< /Font << /F1 << /Type /Font >> >> >>");
  UseFont(page, &font);
  Canvas canvas;
  canvas.device()->SetDriver(new HardClipDriver(canvas.bitmap()));
  ASSERT_FALSE(canvas.device()->GetRenderCaps() & QZ_RC_SOFT_CLIP);
  render_test::RenderPage(page.page(), canvas);
  EXPECT_TRUE(Near(canvas.At(25, 108), 0x00FF00, 40));
  EXPECT_TRUE(Near(canvas.At(34, 122), 0xFFFFFF, 40));
  EXPECT_TRUE(Near(canvas.At(150, 50), 0xFFFFFF));
}

TEST(TextRenderer, OptionsChooseTheGlyphSmoothing) {
  struct {
    uint32_t options;
    int32_t device;
  } cases[] = {
      {PDF_RENDER_ANTIALIAS_TEXT, 0},
      {0, 0},
      {PDF_RENDER_ANTIALIAS_TEXT | PDF_RENDER_LCD_TEXT, QZ_TEXT_LCD},
      {PDF_RENDER_LCD_TEXT, 0},
      {PDF_RENDER_ANTIALIAS_TEXT | PDF_RENDER_NO_DEVICE_TEXT, QZ_TEXT_NO_DEVICE_TEXT},
  };
  for (const auto& c : cases)
    EXPECT_EQ(CPDF_TextRenderer::GlyphFlags(c.options), c.device) << c.options;
}

}  // namespace
