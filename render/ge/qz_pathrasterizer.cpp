#include <agg_conv_curve.h>
#include <agg_conv_dash.h>
#include <agg_conv_stroke.h>
#include <agg_curves.h>
#include <agg_path_storage.h>
#include <agg_rasterizer_scanline_aa.h>
#include <agg_rasterizer_sl_clip.h>
#include <agg_scanline_u.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "base/cqz_affinematrix.h"
#include "base/cqz_memorymanager.h"
#include "render/ge/cqz_strokestyle.h"
#include "render/ge/cqz_vectorpath.h"
#include "render/ge/qz_pathrasterizer_internal.h"

namespace {

using Rasterizer = agg::rasterizer_scanline_aa<agg::rasterizer_sl_clip_dbl>;

enum Command : unsigned { kMove, kLine, kClose };

// Flattening tolerances tried in turn: when an outline has too many vertices
// at one, the next (coarser) one is tried before the path is refused.
constexpr double kCoarsening[] = {1.0, 1.0 / 16, 1.0 / 256};

// Row buckets of the cell estimate: enough for any bitmap row by row.
constexpr int kMaxBuckets = 1 << 16;

double Clamp(double v) { return std::clamp(v, -QZ_RASTER_COORD_LIMIT, QZ_RASTER_COORD_LIMIT); }

// NaN points are dropped; infinite ones clamp like any far point.
bool IsNumber(double x, double y) { return !std::isnan(x) && !std::isnan(y); }

// Walks engine path points, each mapped by the matrix (none = identity),
// as figures for the sink's MoveTo, LineTo, CurveTo and Close. NaN points
// are dropped; a path not starting with a move starts with one; an
// unfinished Bezier triple becomes lines.
// The walk stops when a sink's call returns false, and returns false then.
template <class Sink>
bool WalkPath(const QZ_PathPoint* points, int count, const CQZ_AffineMatrix* matrix, Sink& sink) {
  auto map = [&](int i, double& x, double& y) {
    float fx = points[i].x, fy = points[i].y;
    if (matrix) matrix->TransformPoint(fx, fy);
    x = fx;
    y = fy;
    if (!IsNumber(x, y)) return false;
    x = Clamp(x);
    y = Clamp(y);
    return true;
  };
  double start_x = 0, start_y = 0;
  int figure_start = -1;  // index of the current figure's move
  for (int i = 0; i < count; ++i) {
    double x, y;
    if (!map(i, x, y)) continue;
    const int type = points[i].flag & QZ_PT_TYPE;
    if (figure_start < 0 || type == QZ_PT_MOVETO) {
      if (!sink.MoveTo(x, y)) return false;
      start_x = x;
      start_y = y;
      figure_start = i;
    } else if (type == QZ_PT_BEZIERTO && i + 2 < count) {
      double x2, y2, x3, y3;
      if (map(i + 1, x2, y2) && map(i + 2, x3, y3) && !sink.CurveTo(x, y, x2, y2, x3, y3)) {
        return false;
      }
      i += 2;
    } else {
      const bool ends_figure = i + 1 == count || (points[i + 1].flag & QZ_PT_TYPE) == QZ_PT_MOVETO;
      if (ends_figure && figure_start == i - 1 && x == start_x && y == start_y) {
        x += QZ_RASTER_DOT_LENGTH;  // a dot: keep a length for its caps
      }
      if (!sink.LineTo(x, y)) return false;
    }
    if ((points[i].flag & QZ_PT_CLOSEFIGURE) && !sink.Close()) return false;
  }
  return true;
}

// The walked path stored as an AGG path, for the stroker.
struct AggPathSink {
  agg::path_storage& out;
  bool MoveTo(double x, double y) { return out.move_to(x, y), true; }
  bool LineTo(double x, double y) { return out.line_to(x, y), true; }
  bool CurveTo(double x1, double y1, double x2, double y2, double x3, double y3) {
    return out.curve4(x1, y1, x2, y2, x3, y3), true;
  }
  bool Close() { return out.close_polygon(), true; }
};

void BuildAggPath(const CQZ_VectorPath& path, const CQZ_AffineMatrix* matrix,
                  agg::path_storage& out) {
  out.remove_all();
  AggPathSink sink{out};
  WalkPath(path.GetPoints(), path.GetPointCount(), matrix, sink);
}

// Counts the vertices a fill needs at the least, whatever the flattening:
// one per move, line and curve. Stops once there are more than the limit.
struct LeastVertexCounter {
  int64_t count = 0;
  bool Count() { return ++count <= QZ_RASTER_MAX_VERTICES; }
  bool MoveTo(double, double) { return Count(); }
  bool LineTo(double, double) { return Count(); }
  bool CurveTo(double, double, double, double, double, double) { return Count(); }
  bool Close() { return true; }
};

agg::line_cap_e AggCap(int cap) {
  return cap == 1 ? agg::round_cap : cap == 2 ? agg::square_cap : agg::butt_cap;
}

agg::line_join_e AggJoin(int join) {
  return join == 1 ? agg::round_join : join == 2 ? agg::bevel_join : agg::miter_join_revert;
}

double Sanitize(float v) { return std::isfinite(v) && v > 0 ? double(v) : 0.0; }

// The dash pattern as on/off pairs in stroker units: an odd array repeats
// twice (as the pattern does), an on-length of 0 becomes 0.1 so that caps of
// dots show. Returns the entry count (even); 0 when there are no dashes.
int BuildDashes(const CQZ_StrokeStyle& style, double scale, double* entries) {
  if (style.dash_count <= 0 || !style.dash_array) return 0;
  const int total = style.dash_count % 2 ? style.dash_count * 2 : style.dash_count;
  const int count = std::min(total, QZ_RASTER_MAX_DASH_ENTRIES);
  for (int i = 0; i < count; ++i) {
    double length = Sanitize(style.dash_array[i % style.dash_count]) * scale;
    if (i % 2 == 0 && length == 0) length = 0.1;
    entries[i] = length;
  }
  return count;
}

template <class Stroker>
void SetUpStroker(Stroker& stroker, const CQZ_StrokeStyle& style, double width, double approx) {
  stroker.line_cap(AggCap(style.line_cap));
  stroker.line_join(AggJoin(style.line_join));
  stroker.miter_limit(std::isfinite(style.miter_limit) ? std::max(1.0f, style.miter_limit) : 10.0);
  stroker.width(width);
  stroker.approximation_scale(approx);
}

}  // namespace

struct CQZ_PathRasterizer::Vertex {
  double x, y;
  unsigned command;
};

// AGG's scan converter and scanline, reset for each sweep.
struct CQZ_PathRasterizer::Sweeper : public CQZ_Allocated {
  Rasterizer rasterizer;
  agg::scanline32_u8 scanline;
};

// AGG's path and its curve flattener, kept with their blocks from one
// outline to the next.
struct CQZ_PathRasterizer::Builder : public CQZ_Allocated {
  using Curve = agg::conv_curve<agg::path_storage>;
  using Dash = agg::conv_dash<Curve>;
  agg::curve4 bezier;  // flattens a fill's curves without a stored path
  agg::path_storage storage;
  Curve curve{storage};
  Dash dash{curve};
  agg::conv_stroke<Curve> stroke{curve};
  agg::conv_stroke<Dash> dashed_stroke{dash};
};

CQZ_PathRasterizer::~CQZ_PathRasterizer() {
  QZ_Free(vertices_);
  delete sweeper_;
  delete builder_;
}

CQZ_PathRasterizer::Builder* CQZ_PathRasterizer::GetBuilder() {
  if (!builder_) builder_ = new Builder;
  return builder_;
}

void CQZ_PathRasterizer::Reset() {
  count_ = 0;
  min_x_ = min_y_ = max_x_ = max_y_ = 0;
}

bool CQZ_PathRasterizer::Add(double x, double y, unsigned command) {
  if (command != kClose) {
    if (!IsNumber(x, y)) return true;  // a damaged point is dropped
    x = Clamp(x);
    y = Clamp(y);
  }
  if (count_ == capacity_) {
    if (capacity_ >= QZ_RASTER_MAX_VERTICES) return false;
    const int64_t grown = std::min(std::max<int64_t>(capacity_ * 2, 256), QZ_RASTER_MAX_VERTICES);
    void* block = QZ_ReallocEx(vertices_, size_t(grown) * sizeof(Vertex), 0);
    if (!block) return false;
    vertices_ = static_cast<Vertex*>(block);
    capacity_ = grown;
  }
  vertices_[count_++] = {x, y, command};
  if (command == kClose) return true;
  if (count_ == 1) {
    min_x_ = max_x_ = x;
    min_y_ = max_y_ = y;
  } else {
    min_x_ = std::min(min_x_, x);
    max_x_ = std::max(max_x_, x);
    min_y_ = std::min(min_y_, y);
    max_y_ = std::max(max_y_, y);
  }
  return true;
}

template <class Source>
bool CQZ_PathRasterizer::Collect(Source& source, const CQZ_AffineMatrix* device) {
  source.rewind(0);
  double x, y;
  unsigned command;
  while (!agg::is_stop(command = source.vertex(&x, &y))) {
    if (agg::is_vertex(command)) {
      if (device) {
        const double dx = device->a * x + device->c * y + device->e;
        y = device->b * x + device->d * y + device->f;
        x = dx;
      }
      if (!Add(x, y, agg::is_move_to(command) ? kMove : kLine)) return false;
    } else if (agg::is_end_poly(command) && agg::is_closed(command)) {
      if (!Add(0, 0, kClose)) return false;
    }
  }
  return true;
}

// Flattens a filled path straight into the outline, giving the vertices
// AGG's curve converter gives over the stored path: a curve starts at the
// last vertex passed on, which a closing entry sets to (0, 0), and a figure
// is closed once.
struct CQZ_PathRasterizer::FillFlattener {
  CQZ_PathRasterizer& outline;
  agg::curve4& bezier;
  bool held = true;
  double last_x = 0, last_y = 0;
  bool after_vertex = false;

  bool Emit(double x, double y, unsigned command) {
    last_x = x;
    last_y = y;
    after_vertex = true;
    return outline.Add(x, y, command);
  }
  bool MoveTo(double x, double y) { return Emit(x, y, kMove); }
  bool LineTo(double x, double y) { return Emit(x, y, kLine); }
  bool CurveTo(double x1, double y1, double x2, double y2, double x3, double y3) {
    bezier.init(last_x, last_y, x1, y1, x2, y2, x3, y3);
    double x, y;
    bezier.vertex(&x, &y);  // the start, already passed on
    while (!agg::is_stop(bezier.vertex(&x, &y))) {
      if (!Emit(x, y, kLine)) return false;
    }
    return true;
  }
  bool Close() {
    if (!after_vertex) return true;
    last_x = last_y = 0;
    after_vertex = false;
    return outline.Add(0, 0, kClose);
  }
};

bool CQZ_PathRasterizer::SetFill(const CQZ_VectorPath& path, const CQZ_AffineMatrix* matrix) {
  return SetFillPart(path, 0, path.GetPointCount(), matrix);
}

bool CQZ_PathRasterizer::SetFillPart(const CQZ_VectorPath& path, int first, int count,
                                     const CQZ_AffineMatrix* matrix) {
  Reset();
  const QZ_PathPoint* points = path.GetPoints() + first;
  LeastVertexCounter least;  // needs no walk when every point may be a vertex
  if (count > QZ_RASTER_MAX_VERTICES && !WalkPath(points, count, matrix, least)) {
    return false;  // no flattening holds it
  }
  Builder* builder = GetBuilder();
  if (!builder) return false;
  for (double approx : kCoarsening) {
    Reset();
    builder->bezier.approximation_scale(approx);
    FillFlattener flattener{*this, builder->bezier};
    if (WalkPath(points, count, matrix, flattener)) return true;
  }
  Reset();
  return false;
}

int QZ_FillPartEnd(const CQZ_VectorPath& path, int first) {
  const QZ_PathPoint* points = path.GetPoints();
  const int count = path.GetPointCount();
  if (count - first <= QZ_RASTER_PART_POINTS) return count;
  int end = first + 1;
  while (end < count && (points[end].flag & QZ_PT_TYPE) != QZ_PT_MOVETO) ++end;
  for (int i = end; i < count && i - first <= QZ_RASTER_PART_POINTS; ++i) {
    if ((points[i].flag & QZ_PT_TYPE) == QZ_PT_MOVETO) end = i;
  }
  return end;
}

bool CQZ_PathRasterizer::SetStroke(const CQZ_VectorPath& path, float pre_scale,
                                   const CQZ_AffineMatrix& device, const CQZ_StrokeStyle& style) {
  Reset();
  const double units = (double(device.GetXUnit()) + device.GetYUnit()) / 2;
  if (!(units > 0) || !std::isfinite(units) || !(pre_scale > 0) || !std::isfinite(pre_scale)) {
    return false;
  }
  // Never thinner than one device pixel.
  const double width = std::max(Sanitize(std::fabs(style.line_width)) * pre_scale, 1 / units);
  const double base_approx =
      std::clamp(double(std::max(device.GetXUnit(), device.GetYUnit())), 0.01, 1000.0);
  CQZ_AffineMatrix scale;
  scale.Set(pre_scale, 0, 0, pre_scale, 0, 0);
  Builder* builder = GetBuilder();
  if (!builder) return false;
  BuildAggPath(path, &scale, builder->storage);
  agg::conv_curve<agg::path_storage>& curve = builder->curve;
  double dashes[QZ_RASTER_MAX_DASH_ENTRIES];
  const int dash_count = BuildDashes(style, pre_scale, dashes);
  for (double factor : kCoarsening) {
    Reset();
    const double approx = base_approx * factor;
    curve.approximation_scale(approx);
    bool done;
    if (dash_count) {
      Builder::Dash& dash = builder->dash;
      dash.remove_all_dashes();
      double period = 0;
      for (int i = 0; i < dash_count; i += 2) {
        dash.add_dash(dashes[i], dashes[i + 1]);
        period += dashes[i] + dashes[i + 1];
      }
      double phase = double(style.dash_phase) * pre_scale;
      phase = std::isfinite(phase) ? std::fmod(phase, period) : 0;
      dash.dash_start(phase < 0 ? phase + period : phase);
      SetUpStroker(builder->dashed_stroke, style, width, approx);
      done = Collect(builder->dashed_stroke, &device);
    } else {
      SetUpStroker(builder->stroke, style, width, approx);
      done = Collect(builder->stroke, &device);
    }
    if (done) return true;
  }
  Reset();
  return false;
}

CQZ_RectI CQZ_PathRasterizer::GetOuterBox() const {
  if (count_ == 0) return CQZ_RectI();
  return {int32_t(std::floor(min_x_)), int32_t(std::floor(min_y_)), int32_t(std::ceil(max_x_)),
          int32_t(std::ceil(max_y_))};
}

// Calls segment(x1, y1, x2, y2) for each edge of the outline, closing
// edges included.
template <class Visit>
void CQZ_PathRasterizer::ForEachEdge(Visit segment) const {
  double start_x = 0, start_y = 0, last_x = 0, last_y = 0;
  for (int64_t i = 0; i < count_; ++i) {
    const Vertex& v = vertices_[i];
    if (v.command == kLine) segment(last_x, last_y, v.x, v.y);
    if (v.command != kLine && i > 0) segment(last_x, last_y, start_x, start_y);
    if (v.command == kMove) {
      start_x = v.x;
      start_y = v.y;
    }
    if (v.command != kClose) {
      last_x = v.x;
      last_y = v.y;
    } else {
      last_x = start_x;
      last_y = start_y;
    }
  }
  if (count_) segment(last_x, last_y, start_x, start_y);
}

// Splits the clip's rows into bands whose estimated cell counts stay within
// the budget. A segment makes at most |dx| + |dy| + 2 cells inside the clip
// (its part outside in x runs along the clip edge), spread evenly over its
// rows. The estimate is first summed alone: the rows' shares are counted
// only for an outline over the budget.
bool CQZ_PathRasterizer::BuildBands(const CQZ_RectI& clip, int32_t* band_ends,
                                    int& band_count) const {
  const double left = clip.left, right = clip.right, top = clip.top, bottom = clip.bottom;
  auto cells = [&](double x1, double y1, double x2, double y2, double* cy1, double* cy2) {
    if ((y1 < top && y2 < top) || (y1 > bottom && y2 > bottom)) return 0.0;
    *cy1 = std::clamp(y1, top, bottom);
    *cy2 = std::clamp(y2, top, bottom);
    const double dx = std::fabs(std::clamp(x2, left, right) - std::clamp(x1, left, right));
    return dx + std::fabs(*cy2 - *cy1) + 2;
  };
  double total = 0;
  ForEachEdge([&](double x1, double y1, double x2, double y2) {
    double cy1, cy2;
    total += cells(x1, y1, x2, y2, &cy1, &cy2);
  });
  band_count = 0;
  if (total <= QZ_RASTER_CELL_BUDGET) {
    band_ends[band_count++] = clip.bottom;
    return true;
  }
  const int64_t rows = int64_t(clip.bottom) - clip.top;
  const int buckets = int(std::min<int64_t>(rows, kMaxBuckets));
  const double rows_per_bucket = double(rows) / buckets;
  double* cost = static_cast<double*>(QZ_Alloc(sizeof(double) * size_t(buckets + 1)));
  if (!cost) return false;
  std::memset(cost, 0, sizeof(double) * size_t(buckets + 1));
  ForEachEdge([&](double x1, double y1, double x2, double y2) {
    double cy1, cy2;
    const double c = cells(x1, y1, x2, y2, &cy1, &cy2);
    if (c == 0) return;
    const int b0 = std::min(int((std::min(cy1, cy2) - top) / rows_per_bucket), buckets - 1);
    const int b1 = std::min(int((std::max(cy1, cy2) - top) / rows_per_bucket), buckets - 1);
    const double share = c / (b1 - b0 + 1);
    cost[b0] += share;  // a difference array over the buckets
    cost[b1 + 1] -= share;
  });
  bool fits = true;
  double running = 0, band = 0;
  for (int b = 0; b < buckets && fits; ++b) {
    running += cost[b];
    if (band > 0 && band + running > QZ_RASTER_CELL_BUDGET) {
      if (band_count == QZ_RASTER_MAX_BANDS - 1) fits = false;
      band_ends[band_count++] = clip.top + int32_t(std::llround(b * rows_per_bucket));
      band = 0;
    }
    band += running;
  }
  if (fits) band_ends[band_count++] = clip.bottom;
  QZ_Free(cost);
  return fits;
}

bool CQZ_PathRasterizer::Sweep(const CQZ_RectI& clip, bool even_odd, IQZ_SpanSink* sink) const {
  if (count_ == 0 || clip.right <= clip.left || clip.bottom <= clip.top) return true;
  int32_t band_ends[QZ_RASTER_MAX_BANDS];
  int band_count = 0;
  if (!BuildBands(clip, band_ends, band_count)) return false;
  if (!sweeper_) sweeper_ = new Sweeper;
  if (!sweeper_) return false;
  Rasterizer& rasterizer = sweeper_->rasterizer;
  agg::scanline32_u8& scanline = sweeper_->scanline;
  int32_t band_top = clip.top;
  for (int band = 0; band < band_count; ++band) {
    const int32_t band_bottom = band_ends[band];
    rasterizer.reset();
    rasterizer.clip_box(clip.left, band_top, clip.right, band_bottom);
    rasterizer.filling_rule(even_odd ? agg::fill_even_odd : agg::fill_non_zero);
    for (int64_t i = 0; i < count_; ++i) {
      const Vertex& v = vertices_[i];
      if (v.command == kMove) {
        rasterizer.move_to_d(v.x, v.y);
      } else if (v.command == kLine) {
        rasterizer.line_to_d(v.x, v.y);
      } else {
        rasterizer.close_polygon();
      }
    }
    if (rasterizer.rewind_scanlines()) {
      scanline.reset(rasterizer.min_x(), rasterizer.max_x());
      while (rasterizer.sweep_scanline(scanline)) {
        const int y = scanline.y();
        if (y < band_top || y >= band_bottom) continue;
        auto span = scanline.begin();
        for (unsigned n = scanline.num_spans(); n; --n, ++span) {
          const int x0 = std::max(span->x, clip.left);
          const int x1 = std::min(span->x + span->len, clip.right);
          if (x1 > x0) sink->Span(y, x0, x1 - x0, span->covers + (x0 - span->x));
        }
      }
    }
    band_top = band_bottom;
  }
  return true;
}
