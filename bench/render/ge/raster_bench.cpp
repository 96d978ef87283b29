// Fill and stroke throughput of the raster driver on an A4 page at 150 dpi
// (1240 x 1754 RGB): the baseline that other renderers are compared with.
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>

#include "base/cqz_affinematrix.h"
#include "render/ge/cqz_bitmap.h"
#include "render/ge/cqz_outputdevice.h"
#include "render/ge/cqz_strokestyle.h"
#include "render/ge/cqz_vectorpath.h"

namespace {

// Times DrawPath on one large path holding many separate shapes. BuildShapes makes the path in
// points and PageDevice supplies a white page with the matrix to pixels; Fill and Stroke set both
// up before the loop, so drawing alone is timed. The page is not cleared between iterations, so
// each draw lands on the result of the last.
constexpr int kPageWidth = 1240, kPageHeight = 1754;

// A page of shapes in points (595 x 842), each a closed figure of curves or
// lines; the same seed gives the same page.
void BuildShapes(CQZ_VectorPath& path, int shapes, bool curves) {
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> x(0, 595), y(0, 842), r(4, 40);
  // A round shape takes one move and four quarters of three Bézier points, 13 in all; a star takes
  // one move and five lines. The path is sized from this up front, so the loops below must set
  // exactly that many points.
  const int per_shape = curves ? 13 : 6;
  path.SetPointCount(shapes * per_shape);
  int n = 0;
  for (int s = 0; s < shapes; ++s) {
    const float cx = x(rng), cy = y(rng), radius = r(rng);
    path.SetPoint(n++, cx + radius, cy, QZ_PT_MOVETO);
    if (curves) {
      for (int q = 0; q < 4; ++q) {
        // Each quarter runs from angle a0 to a1, with control points at distance k along the
        // tangents; 0.5523 of the radius comes close to a true circle. For q = 0 the points are
        // (cx + r, cy + k), (cx + k, cy + r) and (cx, cy + r).
        const float a0 = q * 1.5707963f, a1 = a0 + 1.5707963f, k = 0.5523f * radius;
        path.SetPoint(n++, cx + radius * std::cos(a0) - k * std::sin(a0),
                      cy + radius * std::sin(a0) + k * std::cos(a0), QZ_PT_BEZIERTO);
        path.SetPoint(n++, cx + radius * std::cos(a1) + k * std::sin(a1),
                      cy + radius * std::sin(a1) - k * std::cos(a1), QZ_PT_BEZIERTO);
        path.SetPoint(n++, cx + radius * std::cos(a1), cy + radius * std::sin(a1),
                      QZ_PT_BEZIERTO | (q == 3 ? QZ_PT_CLOSEFIGURE : 0));
      }
    } else {
      for (int k = 1; k < per_shape; ++k) {
        // Each step turns 144 degrees, two fifths of a circle, so the lines cross one another;
        // step 5 has made two whole turns and is back at the start.
        const float a = k * 6.2831853f / (per_shape - 1) * 2;  // a star of five points
        path.SetPoint(n++, cx + radius * std::cos(a), cy + radius * std::sin(a),
                      QZ_PT_LINETO | (k == per_shape - 1 ? QZ_PT_CLOSEFIGURE : 0));
      }
    }
  }
}

struct PageDevice {
  CQZ_Bitmap bitmap;
  CQZ_BitmapDevice device;
  CQZ_AffineMatrix matrix;  // points to pixels, y down
  bool Init() {
    if (!bitmap.Create(kPageWidth, kPageHeight, QZ_FMT_RGB)) return false;
    bitmap.Clear(0xFFFFFFFF);
    // Flips the y axis: y = 0 falls on the bottom edge, row 1754, and y = 842 within a pixel of
    // row 0.
    matrix.Set(150.0f / 72, 0, 0, -150.0f / 72, 0, kPageHeight);
    return device.Attach(&bitmap);
  }
};

void Fill(benchmark::State& state, bool curves) {
  PageDevice page;
  if (!page.Init()) return state.SkipWithError("no memory");
  CQZ_VectorPath path;
  BuildShapes(path, int(state.range(0)), curves);
  for (auto _ : state) {
    page.device.DrawPath(&path, &page.matrix, nullptr, 0xC0204080, 0, QZ_FILL_WINDING);
  }
  // Read after the loop, when the iteration count is final; kIsRate divides the total by the
  // elapsed time.
  state.counters["shapes/s"] =
      benchmark::Counter(double(state.range(0)) * state.iterations(), benchmark::Counter::kIsRate);
}

void Stroke(benchmark::State& state, float width, bool dashed) {
  PageDevice page;
  if (!page.Init()) return state.SkipWithError("no memory");
  CQZ_VectorPath path;
  BuildShapes(path, int(state.range(0)), true);
  CQZ_StrokeStyle style;
  style.line_width = width;
  style.line_join = 1;
  style.line_cap = 1;
  // The two dash entries are written only once SetDashCount has made room for them.
  if (dashed && style.SetDashCount(2)) {
    style.dash_array[0] = 3;
    style.dash_array[1] = 2;
  }
  // The colours swap places against Fill: here the fill colour is 0 and the stroke colour is set,
  // with a style in place of null.
  for (auto _ : state) page.device.DrawPath(&path, &page.matrix, &style, 0, 0xFF000000, 0);
  state.counters["shapes/s"] =
      benchmark::Counter(double(state.range(0)) * state.iterations(), benchmark::Counter::kIsRate);
}

// The argument is the number of shapes, read back as state.range(0).
BENCHMARK_CAPTURE(Fill, Curves, true)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Fill, Stars, false)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Stroke, Hairline, 0.0f, false)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Stroke, Wide, 4.0f, false)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Stroke, Dashed, 1.0f, true)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace
