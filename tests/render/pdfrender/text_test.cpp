#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "pdf/font/cpdf_cidfont.h"
#include "pdf/font/pdf_vertsubst.h"
#include "pdf/page/cpdf_textobject.h"
#include "render/font/cqz_graphicsmodule.h"
#include "render/ge/cqz_rasterdriver.h"
#include "render/ge/cqz_strokestyle.h"
#include "render/pdfrender/cpdf_textrenderer.h"
#include "tests/pdf/font/font_test_support.h"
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

TEST_F(TextRendering, StringsOfCharCodesFillOrStroke) {
  FacedFont font;
  ASSERT_NE(font.GetFont()->GetFace(), nullptr) << kFontPath;
  // Device space of the canvas: y down, so page y 100 is device y 100.
  const CQZ_AffineMatrix flip{1, 0, 0, -1, 7, 7};
  CQZ_StrokeStyle wide;
  wide.line_width = 4;
  const struct {
    const char* what;
    uint32_t fill, stroke;
    std::vector<Probe> probes;
  } cases[] = {
      {"filled, the second glyph after the first's width",
       0xFFFF0000,
       0,
       {{25, 108, 0xFF0000}, {64, 108, 0xFF0000}, {54, 122, 0xFFFFFF}, {22, 108, 0xFFFFFF}}},
      {"stroked with the given line", 0, 0xFF0000FF, {{22, 108, 0x0000FF}, {34, 122, 0xFFFFFF}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Canvas canvas;
    CPDF_TextRenderer::DrawTextString(canvas.device(), 20, 100, &font, 40, &flip, "HH", c.fill,
                                      c.stroke, &wide, nullptr);
    for (const Probe& p : c.probes)
      EXPECT_TRUE(Near(canvas.At(p.x, p.y), p.rgb, 40)) << "at " << p.x << ", " << p.y;
  }
}

// CID fonts over the Liberation faces, drawn through the graphics module.
class CIDTextRendering : public font_test::FontTest {
 protected:
  void SetUp() override {
    font_test::FontTest::SetUp();
    ASSERT_TRUE(CQZ_GraphicsModule::Create());
  }
  void TearDown() override {
    CQZ_GraphicsModule::Destroy();
    font_test::FontTest::TearDown();
  }
  // An Identity-V font of the descendant's entries, embedding the face
  // when given one.
  static font_test::LoadedFont VerticalFont(const std::string& descendant, bool embedded) {
    return font_test::MakeType0Font(
        "/Identity-V", "/Subtype /CIDFontType2 /CIDToGIDMap /Identity " + descendant,
        embedded ? font_test::ReadFileBytes(kFontPath) : std::vector<uint8_t>());
  }
  // A text object of the two-byte codes at the page point.
  static void SetText(CPDF_TextObject& text, CPDF_Font* font, const std::string& codes, float x,
                      float y) {
    CPDF_TextStateData* state = text.text_state.GetWritable();
    state->font = font;
    state->font_size = 20;
    text.SetPosition(x, y);
    text.SetText(CQZ_String8(codes.data(), int32_t(codes.size())));
  }
};

TEST_F(CIDTextRendering, VerticalTextStacksDownTheColumn) {
  const font_test::LoadedFont font = VerticalFont("/BaseFont /ABCDEF+Arial", true);
  ASSERT_NE(font.font, nullptr);
  CPDF_TextObject text;
  SetText(text, font.font.get(), std::string("\0\x2B\0\x2B", 4), 100, 150);  // "HH"
  Canvas canvas;
  CQZ_AffineMatrix to_device = text.GetTextMatrix();
  to_device.Concat(1, 0, 0, -1, 0, render_test::kPageSize);
  CPDF_TextRenderer::DrawNormalText(canvas.device(), &text, font.font.get(), 20, to_device,
                                    0xFF000000, nullptr);
  // Each "H" hangs from its vertical origin: 10 left (half the default
  // width) and 17.6 down (880), the second a further 20 down. Its left
  // stem spans about 1.5..3.5 from its horizontal origin, 14 high.
  const Probe probes[] = {
      {92, 136, 0x000000},   // the first glyph's left stem
      {92, 116, 0x000000},   // the second's, a column lower
      {92, 129, 0xFFFFFF},   // between them
      {112, 136, 0xFFFFFF},  // where a horizontal run would put the second
      {102, 154, 0xFFFFFF},  // where a horizontal run would put the first
  };
  for (const Probe& p : probes)
    EXPECT_TRUE(Near(canvas.At(p.x, p.y), p.rgb, 60)) << "at " << p.x << ", " << p.y;
}

TEST_F(CIDTextRendering, JapaneseVerticalFormsOfSubstitutesCarryTheirMatrix) {
  const font_test::LoadedFont font = VerticalFont(
      "/BaseFont /Arial /CIDSystemInfo << /Registry (Adobe) /Ordering (Japan1) >>", false);
  ASSERT_NE(font.font, nullptr);
  CPDF_TextObject text;
  // CID 7887 has a vertical form; CID 1125 has none.
  SetText(text, font.font.get(), std::string("\x1E\xCF\x04\x65", 4), 0, 0);
  CPDF_CharPosList positions;
  ASSERT_TRUE(positions.Load(&text, font.font.get(), 20));
  ASSERT_EQ(positions.GetCount(), 2);
  const QZ_GlyphPosition& form = positions.GetPositions()[0];
  const QZ_GlyphPosition& plain = positions.GetPositions()[1];
  const CQZ_AffineMatrix expected = PDF_VertSubstMatrix(*PDF_FindJapan1VertEntry(7887));
  uint32_t code;
  float x, y;
  text.GetItemInfo(0, code, x, y);
  EXPECT_EQ(form.adjust, 1);
  EXPECT_FLOAT_EQ(form.adjust_a, expected.a);
  EXPECT_FLOAT_EQ(form.adjust_d, expected.d);
  EXPECT_FLOAT_EQ(form.origin_x, x + expected.e * 20 / 1000);
  EXPECT_FLOAT_EQ(form.origin_y, y + expected.f * 20 / 1000);
  EXPECT_EQ(plain.adjust, 0);
}

// How the glyphs of a black "l" on white came out: gray, or striped by
// sub-pixels, whose order shows at the stem's left edge (the pixel there is
// inked on its right: the blue sub-pixel darkest when the order is red,
// green, blue).
enum class Smoothing { kGray, kRedGreenBlue, kBlueGreenRed };

const char* Describe(Smoothing smoothing) {
  return smoothing == Smoothing::kGray           ? "gray"
         : smoothing == Smoothing::kRedGreenBlue ? "sub-pixels red, green, blue"
                                                 : "sub-pixels blue, green, red";
}

Smoothing SmoothingOf(const Canvas& canvas, int row) {
  for (int x = 0; x < render_test::kPageSize; ++x) {
    const uint32_t rgb = canvas.At(x, row);
    if (rgb == 0xFFFFFF) continue;
    const int red = rgb >> 16, blue = rgb & 0xFF;
    return red == blue ? Smoothing::kGray
           : red > blue ? Smoothing::kRedGreenBlue
                        : Smoothing::kBlueGreenRed;
  }
  return Smoothing::kGray;
}

// The display's options (the defaults) give sub-pixel glyphs where the
// device's pixels allow them; the LCD option turns their order round,
// unsmoothed options and devices with alpha give gray glyphs, and text drawn
// without a pass is smoothed like the display's.
TEST_F(TextRendering, OptionsAndDeviceChooseTheGlyphSmoothing) {
  FacedFont font;
  ASSERT_NE(font.GetFont()->GetFace(), nullptr) << kFontPath;
  constexpr int kStemRow = 105;  // an "l" of 30 points from (20, 100)
  const struct {
    const char* what;
    int format;
    uint32_t flags;
    Smoothing expected;
  } cases[] = {
      {"the display's options", QZ_FMT_RGB, PDF_RENDER_ANTIALIAS_TEXT, Smoothing::kRedGreenBlue},
      {"the LCD option", QZ_FMT_RGB, PDF_RENDER_ANTIALIAS_TEXT | PDF_RENDER_LCD_TEXT,
       Smoothing::kBlueGreenRed},
      {"bitmaps only", QZ_FMT_RGB, PDF_RENDER_ANTIALIAS_TEXT | PDF_RENDER_NO_DEVICE_TEXT,
       Smoothing::kRedGreenBlue},
      {"unsmoothed options", QZ_FMT_RGB, 0, Smoothing::kGray},
      {"the LCD option alone", QZ_FMT_RGB, PDF_RENDER_LCD_TEXT, Smoothing::kGray},
      {"a device with alpha", QZ_FMT_ARGB, PDF_RENDER_ANTIALIAS_TEXT, Smoothing::kGray},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ContentPage page("BT /F1 30 Tf 20.3 100 Td (l) Tj ET", "<< /Font << /F1 << /Type /Font >> >> >>");
    UseFont(page, &font);
    Canvas canvas(c.format);
    CPDF_RenderOptions options;
    options.flags = c.flags;
    render_test::RenderPage(page.page(), canvas, &options);
    EXPECT_EQ(Describe(SmoothingOf(canvas, kStemRow)), std::string(Describe(c.expected)));
  }
  Canvas canvas;
  const CQZ_AffineMatrix flip{1, 0, 0, -1, 0, render_test::kPageSize - 1};
  CPDF_TextRenderer::DrawTextString(canvas.device(), 20.3f, 100, &font, 30, &flip, "l",
                                    0xFF000000, 0, nullptr, nullptr);
  EXPECT_EQ(Describe(SmoothingOf(canvas, kStemRow)), std::string(Describe(Smoothing::kRedGreenBlue)))
      << "without a pass";
}

}  // namespace
