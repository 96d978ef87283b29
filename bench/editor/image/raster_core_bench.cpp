// The image editor's responsiveness baseline on a 4000 x 3000 photo-sized
// image: a brush stroke (the press and the mouse moves of one drag), the
// filters, and a bucket fill, beside the engine's own whole-bitmap grey
// ramp as the reference pass of the same run.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <random>

#include "editor/image/ckwe_brushtip.h"
#include "editor/image/ckwe_imagelayer.h"
#include "editor/image/ckwe_rasterselection.h"

namespace {

// Times brush strokes, filters and a bucket fill on a synthetic 12-megapixel layer. Photo() builds
// the picture, Drag() produces the mouse moves that BrushStroke feeds to the layer, and
// RunFilter() gives the filters and the engine's reference pass the same loop and counter, so
// their Mpx/s figures compare directly. The picture is made before timing starts and is not
// restored between passes, so a later pass works on what the one before it left.
constexpr int kWidth = 4000, kHeight = 3000;

// A noisy image, the same for every run.
std::unique_ptr<CKWE_ImageLayer> Photo() {
  std::unique_ptr<CKWE_ImageLayer> layer(new CKWE_ImageLayer(new CQZ_Bitmap));
  layer->bitmap->Create(kWidth, kHeight, QZ_FMT_RGB);
  std::mt19937 rng(11);
  for (int y = 0; y < kHeight; ++y) {
    uint8_t* p = layer->bitmap->GetWritableScanline(y);
    // x counts bytes, so x / 3 is the pixel column and the three channels share one ramp, with
    // separate noise. The ramp reaches 6998 / 28 = 249; with noise of up to 15 the sum can pass
    // 255 and wrap near the bottom right corner.
    for (int x = 0; x < kWidth * 3; ++x) p[x] = uint8_t((x / 3 + y) / 28 + rng() % 16);
  }
  return layer;
}

// A zigzag drag across the image: mouse points 6 pixels apart.
template <typename Move>
int Drag(Move move) {
  // x goes from 100 to 3900 in steps of 5, which makes 760 moves whatever y does.
  int moves = 0, x = 100, y = 100, dy = 4;
  while (x < kWidth - 100) {
    const int nx = x + 5, ny = y + dy;
    move(x, y, nx, ny);
    x = nx;
    y = ny;
    // y passes the lower bound at 2904, after 701 moves, and turns. The next step lands on 2900,
    // which is inside again, so the direction does not flip back.
    if (y < 100 || y > kHeight - 100) dy = -dy;
    ++moves;
  }
  return moves;
}

void BrushStroke(benchmark::State& state) {
  auto working = Photo();
  // Both copies are taken before the first stroke, so the three layers start out identical and
  // equal in size.
  std::unique_ptr<CKWE_ImageLayer> base(working->Clone()), buffer(working->Clone());
  CKWE_PaintTip tip;
  const int size = int(state.range(0));
  // A quarter of size + 3, where sums below 20 are first rounded down to a multiple of 4. Size 5
  // gives 8 / 4 = 2, size 47 gives 12.5 and size 200 gives 50.75.
  const double spacing = (size + 3 >= 20 ? size + 3 : (size + 3) - (size + 3) % 4) / 4.0;
  tip.Configure(200, 220, size, size, KWE_BLEND_NORMAL, 128, spacing);
  int moves = 0;
  for (auto _ : state) {
    // The height of the configured tip picks the drawing path: taller tips use the spaced line,
    // which needs a BrushStart and a remembered point, while small ones use a dab and then plain
    // lines given both ends.
    if (tip.GetHeight() > 10) {
      working->BrushStart(base.get(), buffer.get(), &tip, 0x204080, 100, 100, nullptr);
      // Starts at the press position, which is also the first point of Drag().
      CKWE_StrokePoint previous(100, 100);
      moves = Drag([&](int, int, int nx, int ny) {
        const CKWE_StrokePoint current(nx, ny);
        working->BrushSpacedLine(base.get(), buffer.get(), &tip, 0x204080, &previous, current,
                                 nullptr);
        // Moves the start of the next segment to the end of this one, so the stroke stays
        // connected.
        previous = current;
      });
    } else {
      working->BrushDab(base.get(), buffer.get(), &tip, 0x204080, 100, 100, nullptr);
      moves = Drag([&](int x, int y, int nx, int ny) {
        working->BrushLine(base.get(), buffer.get(), &tip, 0x204080, x, y, nx, ny, nullptr);
      });
    }
  }
  // moves is the count for one pass, so it is multiplied by the iterations before the rate is
  // taken.
  state.counters["moves/s"] =
      benchmark::Counter(double(moves) * state.iterations(), benchmark::Counter::kIsRate);
}

template <typename Filter>
void RunFilter(benchmark::State& state, Filter filter) {
  auto layer = Photo();
  for (auto _ : state) filter(*layer);
  state.counters["Mpx/s"] = benchmark::Counter(double(kWidth) * kHeight / 1e6 * state.iterations(),
                                               benchmark::Counter::kIsRate);
}

void FilterGreyen(benchmark::State& state) {
  RunFilter(state, [](CKWE_ImageLayer& l) { l.Greyen(nullptr); });
}
void FilterSoften(benchmark::State& state) {
  RunFilter(state, [](CKWE_ImageLayer& l) { l.Soften(nullptr); });
}
void FilterSharpen(benchmark::State& state) {
  RunFilter(state, [](CKWE_ImageLayer& l) { l.Sharpen(0.6f, nullptr); });
}
void FilterSharpenInSelection(benchmark::State& state) {
  // The selection is built once, outside the timed loop, and the lambda borrows it by reference.
  CKWE_RasterSelection selection;
  selection.CreateParts();
  selection.CreateMask(kWidth, kHeight);
  selection.RectRegion()->SetFromWindowRect({500, 3500, 2500, 500}, 0, 0, false);
  selection.SetRectRegion(*selection.RectRegion());
  selection.BuildMask(true);
  // The counter still assumes the full 12 megapixels, however much the selection covers.
  RunFilter(state, [&](CKWE_ImageLayer& l) { l.Sharpen(0.6f, &selection); });
}
// The reference: the engine recolouring every pixel of the same bitmap.
void EngineGreyRamp(benchmark::State& state) {
  RunFilter(state, [](CKWE_ImageLayer& l) { l.bitmap->ConvertColorScale(0x000000, 0xFFFFFF); });
}

void BucketFill(benchmark::State& state) {
  auto layer = Photo();
  for (auto _ : state) {
    // Passes after the first fill a layer that has already been filled.
    layer->PaintBucket(nullptr, 0x00FFFFFF, KWE_BLEND_NORMAL, 255, 255, 1, 10, 10);
  }
}

BENCHMARK(BrushStroke)->Arg(5)->Arg(47)->Arg(200)->Unit(benchmark::kMillisecond);
BENCHMARK(FilterGreyen)->Unit(benchmark::kMillisecond);
BENCHMARK(FilterSoften)->Unit(benchmark::kMillisecond);
BENCHMARK(FilterSharpen)->Unit(benchmark::kMillisecond);
BENCHMARK(FilterSharpenInSelection)->Unit(benchmark::kMillisecond);
BENCHMARK(EngineGreyRamp)->Unit(benchmark::kMillisecond);
BENCHMARK(BucketFill)->Unit(benchmark::kMillisecond);

}  // namespace
