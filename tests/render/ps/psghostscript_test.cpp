// Pages written by the generator, rendered by Ghostscript at 72 dpi, against
// the same pages drawn by the raster driver.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "../font/font_test_support.h"
#include "base/cqz_affinematrix.h"
#include "codec/cqz_codecregistry.h"
#include "ps_test_support.h"
#include "render/font/cqz_font.h"
#include "render/font/cqz_graphicsmodule.h"
#include "render/ge/cqz_bitmap.h"
#include "render/ge/cqz_outputdevice.h"
#include "render/ge/cqz_vectorpath.h"
#include "render/ge/qz_glyphposition.h"
#include "render/ps/cqz_psgenerator.h"

using namespace ps_test;

namespace {

// Points and pixels alike: at 72 dpi one unit is one pixel, so both renderings have the same size
// and can be compared by index.
constexpr int kWidth = 200, kHeight = 150;

// One page drawn on either target.
class Canvas {
 public:
  virtual ~Canvas() = default;
  virtual void Path(const CQZ_VectorPath& path, const CQZ_AffineMatrix* matrix,
                    const CQZ_StrokeStyle* style, uint32_t fill, uint32_t stroke, int mode) = 0;
  virtual void Clip(const CQZ_VectorPath& path, int mode) = 0;
  virtual void Save() = 0;
  virtual void Restore() = 0;
  virtual void Image(const CQZ_BitmapSource& bitmap, uint32_t argb,
                     const CQZ_AffineMatrix& matrix) = 0;
  virtual void Text(const std::vector<QZ_GlyphPosition>& glyphs, CQZ_Font* font,
                    const CQZ_AffineMatrix& matrix, float size, uint32_t argb) = 0;
};

class RasterCanvas : public Canvas {
 public:
  RasterCanvas() {
    EXPECT_TRUE(device_.Create(kWidth, kHeight, QZ_FMT_RGB));
    // Starts as white paper, which is also what Compare takes as a pixel without ink.
    device_.GetBitmap()->Clear(0xFFFFFFFF);
  }
  void Path(const CQZ_VectorPath& path, const CQZ_AffineMatrix* matrix,
            const CQZ_StrokeStyle* style, uint32_t fill, uint32_t stroke, int mode) override {
    // 1 is expected even for a path with nothing to paint, which VectorScene also draws.
    EXPECT_EQ(device_.DrawPath(&path, matrix, style, fill, stroke, mode), 1);
  }
  void Clip(const CQZ_VectorPath& path, int mode) override {
    device_.SetClipPathFill(&path, nullptr, mode);
  }
  void Save() override { device_.SaveState(); }
  // With false the saved state is removed, so each Restore must match one Save.
  void Restore() override { device_.RestoreState(false); }
  void Image(const CQZ_BitmapSource& bitmap, uint32_t argb,
             const CQZ_AffineMatrix& matrix) override {
    IQZ_DeviceBitmapJob* job = nullptr;
    if (device_.StartBitmap(&bitmap, 255, argb, matrix, 0, &job)) {
      // The job is stepped until it reports that no work is left; CancelBitmap then ends it,
      // whichever way the loop was left.
      while (device_.ContinueBitmap(job, nullptr)) {
      }
    }
    device_.CancelBitmap(job);
  }
  void Text(const std::vector<QZ_GlyphPosition>& glyphs, CQZ_Font* font,
            const CQZ_AffineMatrix& matrix, float size, uint32_t argb) override {
    // The size comes before the matrix here, while the generator's DrawText takes them the other
    // way round.
    device_.DrawNormalText(int(glyphs.size()), glyphs.data(), font, nullptr, size, &matrix, argb,
                           QZ_TEXT_NO_DEVICE_TEXT);
  }
  const CQZ_Bitmap* Bitmap() const { return device_.GetBitmap(); }

 private:
  CQZ_BitmapDevice device_;
};

class PostScriptCanvas : public Canvas {
 public:
  explicit PostScriptCanvas(int level) { gen_.Init(&out_, level, kWidth, kHeight); }
  void Path(const CQZ_VectorPath& path, const CQZ_AffineMatrix* matrix,
            const CQZ_StrokeStyle* style, uint32_t fill, uint32_t stroke, int mode) override {
    EXPECT_EQ(gen_.DrawPath(&path, matrix, style, fill, stroke, mode), 1);
  }
  void Clip(const CQZ_VectorPath& path, int mode) override {
    gen_.SetClipPathFill(&path, nullptr, mode);
  }
  void Save() override { gen_.SaveState(); }
  void Restore() override { gen_.RestoreState(false); }
  void Image(const CQZ_BitmapSource& bitmap, uint32_t argb,
             const CQZ_AffineMatrix& matrix) override {
    EXPECT_EQ(gen_.DrawImage(&bitmap, argb, matrix, 0), 1);
  }
  void Text(const std::vector<QZ_GlyphPosition>& glyphs, CQZ_Font* font,
            const CQZ_AffineMatrix& matrix, float size, uint32_t argb) override {
    EXPECT_EQ(gen_.DrawText(int(glyphs.size()), glyphs.data(), font, nullptr, &matrix, size, argb),
              1);
  }
  // Finish writes the closing restore, so call this after the last drawing.
  std::string Page() {
    gen_.Finish();
    return out_.text;
  }

 private:
  // Must be declared before gen_, which holds on to its address.
  StringOutput out_;
  CQZ_PSGenerator gen_;
};

std::unique_ptr<CQZ_VectorPath> Polygon(std::vector<std::pair<float, float>> points,
                                        bool close = true) {
  auto path = std::make_unique<CQZ_VectorPath>();
  path->SetPointCount(int(points.size()));
  for (size_t i = 0; i < points.size(); ++i) {
    int flag = i == 0 ? QZ_PT_MOVETO : QZ_PT_LINETO;
    // The close flag goes on the last point; without it the outline stays open and a stroke has no
    // closing side.
    if (close && i + 1 == points.size()) flag |= QZ_PT_CLOSEFIGURE;
    path->SetPoint(int(i), points[i].first, points[i].second, flag);
  }
  return path;
}

void VectorScene(Canvas& canvas) {
  // A square with a square hole: even-odd leaves the hole, winding fills it.
  auto ring = Polygon({{10, 10}, {70, 10}, {70, 70}, {10, 70}});
  // Runs in the same direction as the ring, so points inside have winding number 2: not zero,
  // which fills them, but even, which leaves them out.
  auto hole = Polygon({{25, 25}, {55, 25}, {55, 55}, {25, 55}});
  ring->Append(*hole, nullptr);
  canvas.Path(*ring, nullptr, nullptr, 0xFFD02020, 0, QZ_FILL_ALTERNATE);
  CQZ_AffineMatrix right;
  right.Set(1, 0, 0, 1, 70, 0);
  canvas.Path(*ring, &right, nullptr, 0xFF2040C0, 0, QZ_FILL_WINDING);

  CQZ_StrokeStyle dashed;
  dashed.line_width = 3;
  dashed.line_cap = 1;
  dashed.SetDashCount(2);
  dashed.dash_array[0] = 8;
  dashed.dash_array[1] = 6;
  // Left open, so no dashes run from the last point back to the first.
  auto zigzag = Polygon({{10, 90}, {50, 130}, {90, 90}, {130, 130}}, false);
  canvas.Path(*zigzag, nullptr, &dashed, 0, 0xFF008000, 0);

  // Fill and stroke under a matrix that scales the line width too.
  auto triangle = Polygon({{0, 0}, {20, 0}, {10, 15}});
  CQZ_AffineMatrix twice;
  // The corner (10, 15) lands on (170, 50), and the line of 1.5 becomes 3 pixels wide.
  twice.Set(2, 0, 0, 2, 150, 20);
  CQZ_StrokeStyle thin;
  thin.line_width = 1.5f;
  thin.line_join = 2;
  canvas.Path(*triangle, &twice, &thin, 0xFFFFC000, 0xFF000000, QZ_FILL_WINDING);

  // A clip to a diamond, then a big fill.
  canvas.Save();
  auto diamond = Polygon({{170, 80}, {195, 110}, {170, 140}, {145, 110}});
  canvas.Clip(*diamond, QZ_FILL_WINDING);
  // Covers the whole page, so the purple that shows is the shape of the clip. Without the Restore
  // below, the dot at x = 100 would be lost, as the diamond begins at 145.
  auto all = Polygon({{0, 0}, {200, 0}, {200, 150}, {0, 150}});
  canvas.Path(*all, nullptr, nullptr, 0xFF800080, 0, QZ_FILL_WINDING);
  canvas.Restore();
  // Neither drawn nor left behind as a current path for the next fill.
  canvas.Path(*all, nullptr, &thin, 0, 0, 0);
  canvas.Path(*hole, nullptr, nullptr, 0, 0, QZ_FILL_WINDING);
  // If the page-sized path above were still current, this fill would turn the whole page black.
  auto dot = Polygon({{100, 60}, {110, 60}, {110, 70}, {100, 70}});
  canvas.Path(*dot, nullptr, nullptr, 0xFF000000, 0, QZ_FILL_WINDING);
}

template <typename Fill>
std::unique_ptr<CQZ_Bitmap> MakeBitmap(int width, int height, int format, Fill fill) {
  auto bitmap = std::make_unique<CQZ_Bitmap>();
  EXPECT_TRUE(bitmap->Create(width, height, format));
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) bitmap->SetPixel(x, y, fill(x, y));
  }
  return bitmap;
}

void ImageScene(Canvas& canvas) {
  auto mask = MakeBitmap(40, 30, QZ_FMT_MASK1,
                         [](int x, int y) { return ((x / 5 + y / 5) & 1) ? 0xFF000000u : 0u; });
  CQZ_AffineMatrix m;
  // The matrix maps the unit square: x runs from 5 to 85, and y from 65 up to 5, because the
  // page's y points down. Each mask cell of 5 pixels becomes 10 on the page.
  m.Set(80, 0, 0, -60, 5, 65);
  canvas.Image(*mask, 0xFFC00000, m);
  auto gray = MakeBitmap(64, 16, QZ_FMT_8BPP, [](int x, int) {
    // Eight bands from 0 to 224 in steps of 32, each 8 source pixels and 12 page pixels wide.
    const int v = (x / 8) * 32;
    return QZ_ARGB(255, v, v, v);
  });
  m.Set(96, 0, 0, -32, 95, 40);
  canvas.Image(*gray, 0, m);
  auto rgb = MakeBitmap(12, 8, QZ_FMT_RGB,
                        [](int x, int y) { return QZ_ARGB(255, (x / 3) * 80, (y / 2) * 80, 200); });
  // Mirrored and upside down.
  m.Set(-96, 0, 0, 64, 196, 80);
  canvas.Image(*rgb, 0, m);
  auto mono = MakeBitmap(16, 16, QZ_FMT_1BPP, [](int x, int y) {
    return (x / 4 + y / 4) & 1 ? 0xFFFFFFFFu : 0xFF000000u;
  });
  m.Set(64, 0, 0, -64, 10, 145);
  canvas.Image(*mono, 0, m);
}

struct TextScene {
  // Declared before the font, so the bytes are read before the constructor loads them and outlive
  // the font.
  std::vector<uint8_t> data = ReadFileBytes(kLiberationSans);
  CQZ_Font font;
  TextScene() { EXPECT_TRUE(font.LoadEmbedded(data.data(), data.size())); }
  void operator()(Canvas& canvas) {
    const float size = 36;
    std::vector<QZ_GlyphPosition> glyphs;
    float pen = 0;
    for (char c : std::string("Hogs&Wax")) {
      QZ_GlyphPosition g;
      // The text must stay ASCII, as a negative char would turn into a huge character code.
      g.glyph_index = FT_Get_Char_Index(font.GetFace(), FT_ULong(c));
      g.origin_x = pen;
      glyphs.push_back(g);
      // Widths are in thousandths of the font size: a width of 500 moves the pen 18 at size 36.
      // The pen stays in text space, and the matrix places it on the page.
      pen += font.GetGlyphWidth(g.glyph_index) * size / 1000;
    }
    CQZ_AffineMatrix matrix;
    // Glyph outlines have y up and the page has y down, so -1 keeps the text upright, with its
    // baseline at y = 60.
    matrix.Set(1, 0, 0, -1, 8, 60);
    canvas.Text(glyphs, &font, matrix, size, 0xFF000000);
    // Both axes have length 0.85 and are at right angles, so the text shrinks to about 31 pixels
    // and climbs by about 20 degrees.
    matrix.Set(0.8f, -0.3f, -0.3f, -0.8f, 20, 130);
    canvas.Text(glyphs, &font, matrix, size, 0xFF0000C0);
  }
};

// Pixels of the raster page that differ clearly (a channel by more than
// 128, more than a half-covered edge pixel) from the gs pixel and all its
// neighbours, so that edges one pixel apart do not count; and the pixels
// with ink in the raster page.
struct Difference {
  int mismatched = 0;
  int inked = 0;
};
// Reads the gs pixels by the page constants, so the caller must have checked the image size. Away
// from the page edges, a mark found just in the gs page has to be at least three pixels across to
// count, because a white raster pixel is content with one white neighbour.
Difference Compare(const CQZ_Bitmap& raster, const RgbImage& gs) {
  Difference d;
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      const uint32_t p = raster.GetPixel(x, y);
      // The alpha byte is masked off, so any colour but pure white is ink.
      d.inked += (p & 0xFFFFFF) != 0xFFFFFF;
      bool close = false;
      for (int dy = -1; dy <= 1 && !close; ++dy) {
        for (int dx = -1; dx <= 1 && !close; ++dx) {
          const int nx = x + dx, ny = y + dy;
          // Neighbours off the page are skipped; the pixel itself is among the candidates, so at
          // least one is compared.
          if (nx < 0 || ny < 0 || nx >= kWidth || ny >= kHeight) continue;
          const uint8_t* q = &gs.pixels[(size_t(ny) * kWidth + nx) * 3];
          // The worst channel decides: 255 against 127 is still close, 255 against 126 is not.
          close = std::max({std::abs(QZ_ARGBRed(p) - q[0]), std::abs(QZ_ARGBGreen(p) - q[1]),
                            std::abs(QZ_ARGBBlue(p) - q[2])}) <= 128;
        }
      }
      d.mismatched += !close;
    }
  }
  return d;
}

// Both pages side by side as a PPM in /tmp, for looking at a mismatch.
void DumpBoth(const CQZ_Bitmap& raster, const RgbImage& gs, const std::string& name) {
  // Four letters of the name are used, so both image pages go to pw_ps_imag.ppm and the later one
  // remains.
  FILE* f = fopen(("/tmp/pw_ps_" + name.substr(0, 4) + ".ppm").c_str(), "wb");
  fprintf(f, "P6\n%d %d\n255\n", kWidth * 2, kHeight);
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      const uint32_t p = raster.GetPixel(x, y);
      const uint8_t rgb[3] = {uint8_t(QZ_ARGBRed(p)), uint8_t(QZ_ARGBGreen(p)),
                              uint8_t(QZ_ARGBBlue(p))};
      fwrite(rgb, 1, 3, f);
    }
    // Each output row is 200 raster pixels followed by the 600 bytes of the same gs row.
    fwrite(&gs.pixels[size_t(y) * kWidth * 3], 1, size_t(kWidth) * 3, f);
  }
  fclose(f);
}

class PSGhostscript : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    codecs_ = CQZ_CodecRegistry::Create();
    ASSERT_TRUE(CQZ_GraphicsModule::Create());
    CQZ_GraphicsModule::Get()->SetCodecRegistry(codecs_);
  }
  static void TearDownTestSuite() {
    CQZ_GraphicsModule::Destroy();
    CQZ_CodecRegistry::Destroy(codecs_);
  }
  static CQZ_CodecRegistry* codecs_;
};
CQZ_CodecRegistry* PSGhostscript::codecs_ = nullptr;

// Draws the scene once on each canvas with the same calls, then compares the raster bitmap with
// what gs makes of the text.
template <typename Scene>
void ExpectSamePage(Scene scene, int level, const char* name) {
  RasterCanvas raster;
  scene(raster);
  PostScriptCanvas ps(level);
  scene(ps);
  RgbImage image = RenderWithGhostscript(WrapPages({ps.Page()}, kWidth, kHeight));
  // A failed gs run has width 0 and no pixels, so this must stop the function before Compare
  // indexes them. It leaves this function alone; the caller goes on with its next scene.
  ASSERT_EQ(image.width, kWidth) << name << image.log;
  ASSERT_EQ(image.height, kHeight) << name;
  Difference d = Compare(*raster.Bitmap(), image);
  if (getenv("PW_KEEP_PS")) DumpBoth(*raster.Bitmap(), image, name);
  // Two blank pages would agree perfectly, so a minimum of ink is required.
  EXPECT_GT(d.inked, 1000) << name;
  // Fewer than one mismatch per hundred inked pixels: with 5000 inked, 49 pass and 50 fail.
  EXPECT_LT(d.mismatched * 100, d.inked) << name << ": " << d.mismatched << " of " << d.inked;
}

TEST_F(PSGhostscript, PagesMatchTheRasterDriver) {
  ExpectSamePage(VectorScene, 2, "paths");
  ExpectSamePage(ImageScene, 2, "images, level 2");
  // Runs again because the choice of compression depends on the language level.
  ExpectSamePage(ImageScene, 3, "images, level 3");
  TextScene text;
  // Scenes are passed by value; the reference keeps the loaded font from being copied and lets
  // both canvases use the same one.
  ExpectSamePage(std::ref(text), 2, "text");
}

// Every page of a job with awkward content runs without a PostScript error.
TEST_F(PSGhostscript, AwkwardPagesAreValidPostScript) {
  std::vector<std::string> pages;
  for (int page = 0; page < 3; ++page) {
    // A new generator for each page gives each its own procedure set, save and restore, so no page
    // relies on an earlier one.
    PostScriptCanvas ps(2);
    VectorScene(ps);
    auto headless = std::make_unique<CQZ_VectorPath>();
    headless->SetPointCount(3);
    // The figure starts without a move, far outside the page, and goes on after its close with a
    // single Bezier point.
    headless->SetPoint(0, 1e9f, -1e9f, QZ_PT_LINETO);
    headless->SetPoint(1, 50, 50, QZ_PT_LINETO | QZ_PT_CLOSEFIGURE);
    headless->SetPoint(2, 60, 70, QZ_PT_BEZIERTO);
    ps.Path(*headless, nullptr, nullptr, 0xFF000000, 0, QZ_FILL_WINDING);
    auto empty = std::make_unique<CQZ_VectorPath>();
    // A clip without any points; the images that follow have to remain valid PostScript under it.
    ps.Clip(*empty, QZ_FILL_ALTERNATE);
    ImageScene(ps);
    pages.push_back(ps.Page());
  }
  GhostscriptRun run = RunGhostscript(WrapPages(pages, kWidth, kHeight), "-sDEVICE=bbox");
  EXPECT_EQ(run.status, 0) << run.output;
  int boxes = 0;
  // The bbox device reports on stderr, which the command merges into the output. The leading %%
  // keeps the %%HiResBoundingBox lines from matching, so the count is one for each page shown.
  for (size_t at = run.output.find("%%BoundingBox:"); at != std::string::npos;
       at = run.output.find("%%BoundingBox:", at + 1)) {
    ++boxes;
  }
  EXPECT_EQ(boxes, 3) << run.output;
  // Runs the same pages on a device that draws nothing, so the exit status is all there is to
  // check.
  EXPECT_EQ(RunGhostscript(WrapPages(pages, kWidth, kHeight), "-sDEVICE=nullpage").status, 0);
}

}  // namespace
