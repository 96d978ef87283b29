// Stretch and composite throughput for the common display cases, in
// megapixels per second of output: a baseline for comparing renderers.
#include <benchmark/benchmark.h>

#include <random>

#include "render/ge/cqz_bitmap.h"
#include "render/ge/cqz_blend.h"
#include "render/ge/cqz_compositingsink.h"
#include "render/ge/cqz_imagestretcher.h"

namespace {

// Times two ways of putting pixels on an RGB32 bitmap: stretching a source through a compositing
// sink, and compositing a source of equal size directly. Both fill their bitmaps with noise from a
// fixed seed, whole rows with their padding, so that runs work on the same data. The small BM
// functions only choose formats, sizes and modes, and ReportPixels turns the finished loop into a
// rate.
void FillRandom(CQZ_Bitmap& b) {
  std::mt19937 rng(1);
  for (int y = 0; y < b.GetHeight(); ++y) {
    uint8_t* row = b.GetWritableScanline(y);
    for (int i = 0; i < b.GetPitch(); ++i) row[i] = uint8_t(rng());
  }
}

// Takes the output pixels of one iteration and must be called after the loop, when the count is
// final: 1,000 iterations of 512 x 512 make about 262 megapixels, divided by the elapsed time.
void ReportPixels(benchmark::State& state, int64_t pixels) {
  state.counters["Mpx/s"] = benchmark::Counter(double(pixels) * double(state.iterations()) / 1e6,
                                               benchmark::Counter::kIsRate);
}

// A source of the given format stretched onto an RGB32 display bitmap.
void StretchToDisplay(benchmark::State& state, int format, int source_size, int dest_size,
                      int flags) {
  CQZ_Bitmap source, display;
  if (!source.Create(source_size, source_size, format) ||
      !display.Create(dest_size, dest_size, QZ_FMT_RGB32)) {
    state.SkipWithError("no memory");
    return;
  }
  FillRandom(source);
  const CQZ_RectI area = {0, 0, dest_size, dest_size};
  for (auto _ : state) {
    // Sink and stretcher are new in each iteration, so their setup is timed too. The sink is given
    // its display before the stretcher starts to feed it, and being declared first it outlives the
    // stretcher.
    CQZ_CompositingSink sink;
    sink.Compose(&display, nullptr, 255, 0, area, false, false, false);
    CQZ_ImageStretcher stretcher;
    // Continue is called until it returns false; the work is done in the condition, so the body is
    // empty.
    if (stretcher.Start(&sink, &source, dest_size, dest_size, area, flags)) {
      while (stretcher.Continue(nullptr)) {
      }
    }
    benchmark::DoNotOptimize(display.GetBuffer());
  }
  // Output size is what counts: shrinking 2048 to 512 reports 262,144 pixels an iteration, though
  // the source has sixteen times as many.
  ReportPixels(state, int64_t(dest_size) * dest_size);
}

void BM_StretchRgbDown4(benchmark::State& state) {
  StretchToDisplay(state, QZ_FMT_RGB, 2048, 512, 0);
}
void BM_StretchRgbDown4Quick(benchmark::State& state) {
  StretchToDisplay(state, QZ_FMT_RGB, 2048, 512, QZ_STRETCH_QUICK);
}
// Each source pixel covers 4 x 4 pixels of output.
void BM_StretchRgbUp4(benchmark::State& state) {
  StretchToDisplay(state, QZ_FMT_RGB, 256, 1024, 0);
}
void BM_StretchRgbUp4Interpolated(benchmark::State& state) {
  StretchToDisplay(state, QZ_FMT_RGB, 256, 1024, QZ_STRETCH_INTERPOLATE);
}
void BM_StretchArgbDown4(benchmark::State& state) {
  StretchToDisplay(state, QZ_FMT_ARGB, 2048, 512, 0);
}

void Composite(benchmark::State& state, int source_format, int blend_mode) {
  constexpr int kSize = 1024;
  CQZ_Bitmap source, display;
  if (!source.Create(kSize, kSize, source_format) || !display.Create(kSize, kSize, QZ_FMT_RGB32)) {
    state.SkipWithError("no memory");
    return;
  }
  FillRandom(source);
  // The display needs content as well, since blending mixes the source with what is already there.
  FillRandom(display);
  for (auto _ : state) {
    // A mask carries coverage but no colour, so it goes through its own call with a fixed colour.
    if (QZ_FormatKind(source_format) == QZ_KIND_MASK) {
      display.CompositeMaskFrom(0, 0, kSize, kSize, &source, 0xFF204080, 0, 0, blend_mode, nullptr);
    } else {
      display.CompositeFrom(0, 0, kSize, kSize, &source, 0, 0, blend_mode, nullptr);
    }
    // Makes the compiler treat the pixels as used, so the work cannot be dropped.
    benchmark::DoNotOptimize(display.GetBuffer());
  }
  ReportPixels(state, int64_t(kSize) * kSize);
}

void BM_CompositeArgbOverRgb32(benchmark::State& state) {
  Composite(state, QZ_FMT_ARGB, QZ_BLEND_NORMAL);
}
void BM_CompositeArgbMultiplyOverRgb32(benchmark::State& state) {
  Composite(state, QZ_FMT_ARGB, QZ_BLEND_MULTIPLY);
}
void BM_CompositeMaskOverRgb32(benchmark::State& state) {
  Composite(state, QZ_FMT_MASK8, QZ_BLEND_NORMAL);
}

}  // namespace

BENCHMARK(BM_StretchRgbDown4)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StretchRgbDown4Quick)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StretchRgbUp4)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StretchRgbUp4Interpolated)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StretchArgbDown4)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CompositeArgbOverRgb32)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CompositeArgbMultiplyOverRgb32)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CompositeMaskOverRgb32)->Unit(benchmark::kMillisecond);
