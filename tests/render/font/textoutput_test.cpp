#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "base/cqz_affinematrix.h"
#include "base/qz_round.h"
#include "glyph_test_support.h"
#include "render/font/cqz_glyphcache.h"
#include "render/font/cqz_graphicsmodule.h"
#include "render/font/qz_glyphrun.h"
#include "render/ge/cqz_bitmap.h"
#include "render/ge/cqz_outputdevice.h"
#include "render/ge/cqz_rasterdriver.h"
#include "render/ge/cqz_vectorpath.h"
#include "render/ge/qz_glyphposition.h"

using namespace glyph_test;

namespace {

constexpr uint32_t kBlack = 0xFF000000, kWhite = 0xFFFFFFFF;

// The raster driver posing as a printer; it draws no text itself.
class PrinterRaster : public CQZ_RasterDriver {
 public:
  using CQZ_RasterDriver::CQZ_RasterDriver;
  int GetDeviceCaps(int id) const override {
    return id == QZ_CAPS_DEVICE_CLASS ? QZ_DEVICE_PRINTER : CQZ_RasterDriver::GetDeviceCaps(id);
  }
  int DrawDeviceText(int, const QZ_GlyphPosition*, CQZ_Font*, CQZ_GlyphCacheMgr*,
                     const CQZ_AffineMatrix*, float, uint32_t) override {
    ++device_text_calls;
    return 0;
  }
  int device_text_calls = 0;
};

struct Page {
  CQZ_Bitmap bitmap;
  CQZ_BitmapDevice device;
  Page(int format, int width = 120, int height = 40) {
    EXPECT_TRUE(bitmap.Create(width, height, format));
    bitmap.Clear(format == QZ_FMT_ARGB ? 0 : kWhite);
    EXPECT_TRUE(device.Attach(&bitmap));
  }
  // Pixels painted at all, and their ink (darkness or alpha) in total.
  int Painted(int* ink = nullptr) const {
    int n = 0, total = 0;
    for (int y = 0; y < bitmap.GetHeight(); ++y) {
      for (int x = 0; x < bitmap.GetWidth(); ++x) {
        const uint32_t p = bitmap.GetPixel(x, y);
        const int v = bitmap.GetFormat() == QZ_FMT_ARGB ? QZ_ARGBAlpha(p) : 255 - QZ_ARGBGreen(p);
        n += v != 0;
        total += v;
      }
    }
    if (ink) *ink = total;
    return n;
  }
  bool HasColourFringes() const {
    for (int y = 0; y < bitmap.GetHeight(); ++y) {
      for (int x = 0; x < bitmap.GetWidth(); ++x) {
        const uint32_t p = bitmap.GetPixel(x, y);
        if (QZ_ARGBRed(p) != QZ_ARGBGreen(p) || QZ_ARGBGreen(p) != QZ_ARGBBlue(p)) return true;
      }
    }
    return false;
  }
};

// "Hello" laid out at the font's advances from (x, baseline) in device
// pixels, with text space flipped to device rows.
struct TextRun {
  std::vector<QZ_GlyphPosition> glyphs;
  CQZ_AffineMatrix matrix;
  TextRun(EmbeddedFont& f, float x, float baseline, float size) {
    matrix.Set(1, 0, 0, -1, x, baseline);
    float pen = 0;
    for (char c : std::string("Hello")) {
      QZ_GlyphPosition g;
      g.glyph_index = f.Glyph(c);
      g.origin_x = pen;
      glyphs.push_back(g);
      pen += f.font.GetGlyphWidth(g.glyph_index) * size / 1000;
    }
  }
  int Draw(CQZ_OutputDevice& device, EmbeddedFont& f, CQZ_GlyphCacheMgr* cache, float size,
           uint32_t argb, int flags = 0) {
    return device.DrawNormalText(int(glyphs.size()), glyphs.data(), &f.font, cache, size, &matrix,
                                 argb, flags);
  }
};

// Bitmap text lands where its outlines do, with about the same ink.
TEST(TextOutput, GrayGlyphRunsMatchTheirOutlines) {
  EmbeddedFont f;
  CQZ_GlyphCacheMgr cache;
  TextRun run(f, 5, 28, 24);
  Page bitmaps(QZ_FMT_RGB), outlines(QZ_FMT_RGB);
  EXPECT_EQ(run.Draw(bitmaps.device, f, &cache, 24, kBlack), 1);
  EXPECT_EQ(outlines.device.DrawTextPath(int(run.glyphs.size()), run.glyphs.data(), &f.font, &cache,
                                         24, &run.matrix, nullptr, nullptr, kBlack, 0, nullptr),
            1);
  int bitmap_ink = 0, outline_ink = 0;
  bitmaps.Painted(&bitmap_ink);
  outlines.Painted(&outline_ink);
  ASSERT_GT(outline_ink, 255 * 100);
  // Gray glyphs follow the sRGB curve: a little more ink than exact coverage.
  EXPECT_GT(bitmap_ink, outline_ink * 95 / 100);
  EXPECT_LT(bitmap_ink, outline_ink * 125 / 100);
  int far_apart = 0;
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 120; ++x)
      far_apart += std::abs(int(QZ_ARGBGreen(bitmaps.bitmap.GetPixel(x, y))) -
                            int(QZ_ARGBGreen(outlines.bitmap.GetPixel(x, y)))) > 160;
  EXPECT_LT(far_apart, 12);
  EXPECT_FALSE(bitmaps.HasColourFringes());
}

// Where an LCD glyph covers nothing the page keeps its bytes: a dark
// background (7, which the byte-wide linear tables take to 13 and back)
// under black text gets no pixel lighter than itself.
TEST(TextOutput, LcdGlyphsLeaveWhatTheyDoNotCover) {
  EmbeddedFont f;
  CQZ_GlyphCacheMgr cache;
  TextRun run(f, 5, 28, 24);
  Page page(QZ_FMT_RGB);
  page.bitmap.Clear(0xFF070707);
  ASSERT_EQ(run.Draw(page.device, f, &cache, 24, kBlack, QZ_TEXT_LCD), 1);
  int lighter = 0, darker = 0;
  for (int y = 0; y < 40; ++y) {
    for (int x = 0; x < 120; ++x) {
      const uint32_t p = page.bitmap.GetPixel(x, y);
      for (const int channel : {QZ_ARGBRed(p), QZ_ARGBGreen(p), QZ_ARGBBlue(p)}) {
        lighter += channel > 7;
        darker += channel < 7;
      }
    }
  }
  EXPECT_EQ(lighter, 0) << "sub-pixels lighter than the background";
  EXPECT_GT(darker, 100) << "the text was drawn";
}

TEST(TextOutput, GlyphModesByDevice) {
  EmbeddedFont f;
  CQZ_GlyphCacheMgr cache;
  TextRun run(f, 5, 28, 24);
  {
    Page rgb(QZ_FMT_RGB);
    run.Draw(rgb.device, f, &cache, 24, kBlack, QZ_TEXT_LCD);
    EXPECT_TRUE(rgb.HasColourFringes());
  }
  {
    Page argb(QZ_FMT_ARGB);  // never LCD on a device with alpha
    run.Draw(argb.device, f, &cache, 24, 0xFF404040, QZ_TEXT_LCD);
    EXPECT_FALSE(argb.HasColourFringes());
    EXPECT_GT(argb.Painted(), 100);
  }
  {
    Page gray(QZ_FMT_8BPP);
    run.Draw(gray.device, f, &cache, 24, kBlack, QZ_TEXT_LCD);
    EXPECT_GT(gray.Painted(), 100);
  }
  {
    // A printer gets 1-bit glyphs: every pixel is paper or ink.
    Page print(QZ_FMT_RGB);
    PrinterRaster* driver = new PrinterRaster(&print.bitmap);
    print.device.SetDriver(driver);
    EXPECT_EQ(run.Draw(print.device, f, &cache, 24, kBlack), 1);
    EXPECT_EQ(driver->device_text_calls, 1);
    int mixed = 0;
    for (int y = 0; y < 40; ++y)
      for (int x = 0; x < 120; ++x) {
        const uint32_t p = print.bitmap.GetPixel(x, y);
        mixed += p != kBlack && p != kWhite;
      }
    EXPECT_EQ(mixed, 0);
    EXPECT_GT(print.Painted(), 100);
    // No translucent text there unless the driver draws it.
    EXPECT_EQ(run.Draw(print.device, f, &cache, 24, 0x80000000), 0);
    EXPECT_EQ(run.Draw(print.device, f, &cache, 24, kBlack, QZ_TEXT_NO_DEVICE_TEXT), 1);
    EXPECT_EQ(driver->device_text_calls, 2);
  }
}

TEST(TextOutput, LargeTextIsDrawnFromOutlines) {
  EmbeddedFont f;
  CQZ_GlyphCacheMgr cache;
  CQZ_FaceGlyphCache* face = cache.GetFaceCache(&f.font);
  Page page(QZ_FMT_RGB, 400, 80);
  TextRun small(f, 5, 60, 40), large(f, 5, 60, 60);
  small.Draw(page.device, f, &cache, 40, kBlack);
  const int rendered = face->GetRenderCount();
  EXPECT_EQ(rendered, 4);  // H, e, l, o
  large.Draw(page.device, f, &cache, 60, kBlack);
  EXPECT_EQ(face->GetRenderCount(), rendered);
  // A tall, narrow matrix is large too.
  CQZ_AffineMatrix tall;
  tall.Set(0.2f, 0, 0, -10, 5, 60);
  small.matrix = tall;
  small.Draw(page.device, f, &cache, 40, kBlack);
  EXPECT_EQ(face->GetRenderCount(), rendered);
}

TEST(TextOutput, RunsOutsideTheClipDrawNothing) {
  EmbeddedFont f;
  CQZ_GlyphCacheMgr cache;
  Page page(QZ_FMT_RGB);
  page.device.SetClipRect({0, 0, 10, 10});
  TextRun run(f, 30, 35, 20);
  EXPECT_EQ(run.Draw(page.device, f, &cache, 20, kBlack), 1);
  EXPECT_EQ(page.Painted(), 0);
  EXPECT_EQ(run.Draw(page.device, f, &cache, 20, 0x00000000), 1);
}

TEST(TextOutput, TextAsAClipCollectsOutlinesInDeviceSpace) {
  EmbeddedFont f;
  CQZ_GlyphCacheMgr cache;
  Page page(QZ_FMT_RGB);
  TextRun run(f, 0, 0, 10);
  CQZ_AffineMatrix text;  // character space at 10 units per em
  CQZ_AffineMatrix to_device;
  to_device.Set(2, 0, 0, -2, 10, 30);
  CQZ_VectorPath clip;
  EXPECT_EQ(page.device.DrawTextPath(int(run.glyphs.size()), run.glyphs.data(), &f.font, &cache, 10,
                                     &text, &to_device, nullptr, 0, 0, &clip),
            1);
  EXPECT_EQ(page.Painted(), 0);  // no colour: nothing painted
  ASSERT_GT(clip.GetPointCount(), 20);
  const CQZ_RectF box = clip.GetBoundingBox();
  EXPECT_NEAR(box.left, 10 + 2 * 10 * 0.08f, 1.5f);  // the H's side bearing
  EXPECT_NEAR(box.top, 30, 0.5f);                    // the baseline ("Hello" has no descender)
  EXPECT_NEAR(box.bottom, 30 - 2 * 10 * 0.73f, 1);   // cap height, upwards in device rows
  page.device.SetClipPathFill(&clip, nullptr, QZ_FILL_WINDING);
  page.device.FillRect({0, 0, 120, 40}, kBlack);
  EXPECT_GT(page.Painted(), 50);
  EXPECT_EQ(page.bitmap.GetPixel(5, 5), kWhite);
}

TEST(TextOutput, RoundedPositionsKeepTheirSpacing) {
  struct Case {
    float x[3];
    int expected[3];
  } cases[] = {
      {{10.4f, 10.6f, 12.0f}, {10, 11, 12}},
      // The middle glyph lies 0.99 before the last but rounds onto it: it
      // moves one pixel back, away from the last.
      {{10.0f, 10.5f, 11.49f}, {10, 10, 11}},
  };
  CQZ_GlyphBitmap* glyph = new CQZ_GlyphBitmap;
  ASSERT_TRUE(glyph->bitmap.Create(1, 1, QZ_FMT_MASK8));
  CQZ_GlyphBitmapRef ref(glyph);
  for (const Case& c : cases) {
    QZ_GlyphRunItem items[3];
    for (int i = 0; i < 3; ++i) {
      items[i].glyph = ref;
      items[i].origin_x = c.x[i];
      items[i].x = QZ_Round(c.x[i]);
      items[i].origin_y = 5;
      items[i].y = 5;
    }
    QZ_AdjustGlyphSpacing(items, 3);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(items[i].x, c.expected[i]) << c.x[0] << " " << i;
  }
  QZ_GlyphRunItem lone[2];
  EXPECT_EQ(QZ_GetGlyphRunBox(lone, 2, 0).right, 0);
}

TEST(TextOutput, TheModuleProvidesTheCacheWhenNoneIsGiven) {
  ASSERT_TRUE(CQZ_GraphicsModule::Create());
  EXPECT_FALSE(CQZ_GraphicsModule::Create());
  CQZ_GraphicsModule* module = CQZ_GraphicsModule::Get();
  ASSERT_NE(module, nullptr);
  EXPECT_EQ(module->GetFontMgr(), QZ_GetFontMgr());
  EXPECT_NE(module->GetFontEngineLock(), nullptr);
  {
    EmbeddedFont f;
    Page page(QZ_FMT_RGB);
    TextRun run(f, 5, 28, 20);
    EXPECT_EQ(run.Draw(page.device, f, nullptr, 20, kBlack), 1);
    EXPECT_GT(page.Painted(), 50);
    EXPECT_GT(module->GetGlyphCacheMgr()->GetBitmapBytes(), 0u);
  }
  CQZ_GraphicsModule::Destroy();
  EXPECT_EQ(CQZ_GraphicsModule::Get(), nullptr);
  CQZ_GraphicsModule::Destroy();
}

}  // namespace
