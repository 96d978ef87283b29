// The JBIG2 decoder's image work on a 300-dpi A4 page (2480 x 3508): glyph
// images composed onto the page at every bit offset with each operator,
// regions of the page's width composed onto it, glyphs taken out of a collective bitmap as
// sub-images, and a generic region of text-like blobs decoded with each template's nominal adaptive
// pixels (the fast decoders). Processor time per page.
#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <vector>

#include "codec/jbig2/cqz_jbig2arithdecoder.h"
#include "codec/jbig2/cqz_jbig2context.h"
#include "codec/jbig2/cqz_jbig2genericregion.h"
#include "codec/jbig2/cqz_jbig2image.h"
#include "tests/codec/jbig2/jbig2_test_encoder.h"
#include "tests/codec/jbig2/jbig2_test_support.h"

namespace {

constexpr int32_t kPageWidth = 2480, kPageHeight = 3508;
constexpr int32_t kGlyphWidth = 27, kGlyphHeight = 38;  // 9-point text at 300 dpi

struct ImageDeleter {
  void operator()(CQZ_Jbig2Image* image) const { QZ_Jbig2Delete(image); }
};
using ImagePtr = std::unique_ptr<CQZ_Jbig2Image, ImageDeleter>;

ImagePtr RandomImage(TestJbig2Allocator& allocator, int32_t width, int32_t height) {
  ImagePtr image(CQZ_Jbig2Image::New(&allocator, width, height));
  std::mt19937 random(7);
  for (int64_t i = 0; i < int64_t(image->stride) * height; ++i) image->data[i] = uint8_t(random());
  return image;
}

// A page of text lines: one glyph every 30 pixels, so that glyphs start at
// every offset within a word.
void Jbig2Compose(benchmark::State& state) {
  const int op = int(state.range(0));
  TestJbig2Allocator allocator;
  ImagePtr page(CQZ_Jbig2Image::New(&allocator, kPageWidth, kPageHeight));
  ImagePtr glyph = RandomImage(allocator, kGlyphWidth, kGlyphHeight);
  int64_t glyphs = 0;
  for (auto _ : state) {
    page->Fill(0);
    for (int32_t y = 0; y + kGlyphHeight <= kPageHeight; y += 50)
      for (int32_t x = 0; x + kGlyphWidth <= kPageWidth; x += 30, ++glyphs)
        glyph->ComposeTo(page.get(), x, y, op);
    benchmark::DoNotOptimize(page->data);
  }
  state.counters["glyphs"] = benchmark::Counter(double(glyphs), benchmark::Counter::kAvgIterations);
}
BENCHMARK(Jbig2Compose)
    ->ArgName("op")
    ->DenseRange(QZ_JBIG2_COMPOSE_OR, QZ_JBIG2_COMPOSE_REPLACE)
    ->Unit(benchmark::kMillisecond);

// Regions of the page's width, a tenth of its height each, composed onto it
// at a whole word and at a pixel offset.
void Jbig2ComposeRegion(benchmark::State& state) {
  const int32_t x = int32_t(state.range(0));
  TestJbig2Allocator allocator;
  ImagePtr page(CQZ_Jbig2Image::New(&allocator, kPageWidth, kPageHeight));
  page->Fill(0);
  ImagePtr region = RandomImage(allocator, kPageWidth - 40, kPageHeight / 10);
  for (auto _ : state) {
    for (int32_t y = 0; y < kPageHeight; y += region->height)
      region->ComposeTo(page.get(), x, y, QZ_JBIG2_COMPOSE_OR);
    benchmark::DoNotOptimize(page->data);
  }
}
BENCHMARK(Jbig2ComposeRegion)->ArgName("x")->Arg(0)->Arg(5)->Unit(benchmark::kMillisecond);

// A symbol dictionary's collective bitmap of a page's worth of glyphs, cut
// into its symbols.
void Jbig2SubImage(benchmark::State& state) {
  TestJbig2Allocator allocator;
  constexpr int32_t kSymbols = 8000;
  ImagePtr collective = RandomImage(allocator, kSymbols * kGlyphWidth, kGlyphHeight);
  for (auto _ : state)
    for (int32_t i = 0; i < kSymbols; ++i) {
      ImagePtr symbol(collective->SubImage(i * kGlyphWidth, 0, kGlyphWidth, kGlyphHeight));
      benchmark::DoNotOptimize(symbol->data);
    }
  state.counters["symbols"] = kSymbols;
}
BENCHMARK(Jbig2SubImage)->Unit(benchmark::kMillisecond);

// Black blobs of glyph size on white, in lines, like a scanned text page.
TestBitmap TextLikePage() {
  TestBitmap page;
  page.width = kPageWidth;
  page.height = kPageHeight;
  page.pixels.assign(size_t(kPageWidth) * kPageHeight, 0);
  std::mt19937 random(11);
  for (int32_t line = 100; line + kGlyphHeight < kPageHeight - 100; line += 50)
    for (int32_t x = 150; x + kGlyphWidth < kPageWidth - 150; x += 30) {
      const int32_t w = 8 + int32_t(random() % 18), h = 20 + int32_t(random() % 18);
      for (int32_t dy = 0; dy < h; ++dy)
        for (int32_t dx = 0; dx < w; ++dx)
          if ((dx ^ dy) % 5) page.pixels[size_t(line + dy) * kPageWidth + x + dx] = 1;
    }
  return page;
}

void Jbig2GenericRegion(benchmark::State& state) {
  const int gbtemplate = int(state.range(0));
  static const TestBitmap page = TextLikePage();
  TestJbig2Allocator allocator;
  CQZ_Jbig2GenericRegionProc proc(&allocator);
  proc.gbw = page.width;
  proc.gbh = page.height;
  proc.gbtemplate = uint8_t(gbtemplate);
  proc.SetNominalAt();
  const uint32_t context_count = kJbig2GenericContexts[gbtemplate];
  TestMqEncoder encoder;
  std::vector<CQZ_Jbig2ArithContext> contexts(context_count);
  EncodeGenericRegion(encoder, contexts.data(), page, gbtemplate, proc.gbat, false);
  const std::vector<uint8_t> data = encoder.Finish();
  for (auto _ : state) {
    CQZ_Jbig2Stream stream(&allocator, data.data(), uint32_t(data.size()));
    CQZ_Jbig2ArithDecoder decoder(&allocator, &stream);
    std::vector<CQZ_Jbig2ArithContext> decoding(context_count);
    ImagePtr region(proc.DecodeArith(&decoder, decoding.data()));
    benchmark::DoNotOptimize(region->data);
  }
}
BENCHMARK(Jbig2GenericRegion)->ArgName("template")->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

}  // namespace
