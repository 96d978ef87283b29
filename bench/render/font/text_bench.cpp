// Text throughput on an A4 page at 150 dpi: a page of 10-point body text as
// cached gray and LCD glyph runs, and headings large enough for outlines.
#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "base/cqz_affinematrix.h"
#include "render/font/cqz_font.h"
#include "render/font/cqz_glyphcache.h"
#include "render/ge/cqz_bitmap.h"
#include "render/ge/cqz_outputdevice.h"
#include "render/ge/qz_glyphposition.h"

namespace {

// Lays out one line of text once, then times drawing it again and again down a page. Init loads
// the font, attaches the bitmap and stores glyph positions; Text moves the stored line by changing
// the matrix alone. One glyph cache serves all draws of a run.
constexpr int kPageWidth = 1240, kPageHeight = 1754;
constexpr const char* kFontFile = "/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf";

struct TextPage {
  // Declared before the font and so destroyed after it: the bytes handed to LoadEmbedded stay in
  // place for the font's whole life.
  std::vector<uint8_t> data;
  CQZ_Font font;
  CQZ_GlyphCacheMgr cache;
  CQZ_Bitmap bitmap;
  CQZ_BitmapDevice device;
  std::vector<QZ_GlyphPosition> line;

  bool Init(float size) {
    std::ifstream in(kFontFile, std::ios::binary);
    data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (data.empty() || !font.LoadEmbedded(data.data(), data.size())) return false;
    if (!bitmap.Create(kPageWidth, kPageHeight, QZ_FMT_RGB) || !device.Attach(&bitmap))
      return false;
    const std::string text = "The quick brown fox jumps over the lazy dog, again and again";
    // The pen runs in points, while glyph widths are in thousandths of the size: a width of 500 at
    // size 10 moves it by 5.
    float pen = 0;
    for (char c : text) {
      QZ_GlyphPosition g;
      // The cast suits the ASCII text above; a char that is negative would turn into a huge
      // character code.
      g.glyph_index = FT_Get_Char_Index(font.GetFace(), FT_ULong(c));
      g.origin_x = pen;
      line.push_back(g);
      pen += font.GetGlyphWidth(g.glyph_index) * size / 1000;
    }
    return true;
  }
};

// Lines of the given size in points down the page, each one run.
void Text(benchmark::State& state, float size, int flags) {
  TextPage page;
  if (!page.Init(size)) return state.SkipWithError("no font or memory");
  const float scale = 150.0f / 72;
  // Line pitch is 1.2 times the size over 800 points: 66 lines at 10 points, 22 at 30.
  const int lines = int(800 / (size * 1.2f));
  int64_t glyphs = 0;
  for (auto _ : state) {
    page.bitmap.Clear(0xFFFFFFFF);
    for (int i = 0; i < lines; ++i) {
      CQZ_AffineMatrix m;
      // The negative scale turns glyphs upright, as bitmap rows run downward. At 10 points the
      // first baselines are at pixel rows 62.5 and 87.5.
      m.Set(scale, 0, 0, -scale, 40, (30 + i * size * 1.2f) * scale);
      page.device.DrawNormalText(int(page.line.size()), page.line.data(), &page.font, &page.cache,
                                 size, &m, 0xFF000000, flags);
      glyphs += int64_t(page.line.size());
    }
  }
  // Spaces count as glyphs too: 60 a line, so 3,960 per iteration at 10 points.
  state.counters["glyphs/s"] = benchmark::Counter(double(glyphs), benchmark::Counter::kIsRate);
}

BENCHMARK_CAPTURE(Text, Gray10pt, 10.0f, 0)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Text, Lcd10pt, 10.0f, QZ_TEXT_LCD)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Text, Outlines30pt, 30.0f, 0)->Unit(benchmark::kMillisecond);

}  // namespace
