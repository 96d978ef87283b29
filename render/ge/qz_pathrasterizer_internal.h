// The raster driver's scan conversion: engine paths flattened (and stroked and
// dashed) into a device-space outline through AGG, then swept into spans of
// anti-aliased coverage with AGG's double-precision clipper. Inside the
// render/ge module only.
#pragma once

#include <cstddef>
#include <cstdint>

#include "base/cqz_memorymanager.h"
#include "base/cqz_rect.h"

class CQZ_VectorPath;
struct CQZ_AffineMatrix;
struct CQZ_StrokeStyle;

// Vertices one flattened outline may hold: 4M (96 MiB), far beyond any page
// drawing; a path that needs more at the coarsest flattening is refused.
constexpr int64_t QZ_RASTER_MAX_VERTICES = int64_t(1) << 22;
// Points of the parts a fill outline beyond QZ_RASTER_MAX_VERTICES (a clip
// of very many glyphs) is split into at figure starts, each swept alone.
constexpr int QZ_RASTER_PART_POINTS = 1 << 20;
// Cells AGG's rasteriser keeps (1024 blocks of 4096); beyond them it silently
// drops area. Outlines estimated above the budget are swept in row bands.
constexpr int64_t QZ_RASTER_CELL_LIMIT = int64_t(1024) * 4096;
constexpr int64_t QZ_RASTER_CELL_BUDGET = QZ_RASTER_CELL_LIMIT / 8 * 7;
// Row bands one sweep may take: an outline needing more crosses the bitmap
// hundreds of millions of times, which only hostile data does; it is refused.
constexpr int QZ_RASTER_MAX_BANDS = 64;
// Device coordinates are clamped to +-2^40 before clipping, so that the
// clipper's intersection arithmetic stays finite and exact to 1/1000 pixel.
constexpr double QZ_RASTER_COORD_LIMIT = 1099511627776.0;
// Lengthening of a zero-length line ending a figure, so that its caps show
// (AGG drops coincident stroke vertices).
constexpr double QZ_RASTER_DOT_LENGTH = 0.01;
// Dash entries AGG's dasher keeps (pairs of on and off lengths).
constexpr int QZ_RASTER_MAX_DASH_ENTRIES = 32;

// The end of the part of the path that starts at first: whole figures of at
// most QZ_RASTER_PART_POINTS points together, or one longer figure.
int QZ_FillPartEnd(const CQZ_VectorPath& path, int first);

// Receives the covered spans of a sweep, row by row, left to right.
class IQZ_SpanSink {
 public:
  virtual void Span(int y, int x, int length, const uint8_t* covers) = 0;

 protected:
  ~IQZ_SpanSink() = default;
};

// One outline at a time: set it, then sweep it. Its buffers (the path as
// built and flattened, the outline's vertices, the scan converter's cells)
// are kept from one outline to the next, so that one rasteriser serves
// every path of a page without allocating for each.
class CQZ_PathRasterizer : public CQZ_Allocated {
 public:
  CQZ_PathRasterizer() = default;
  ~CQZ_PathRasterizer();
  CQZ_PathRasterizer(const CQZ_PathRasterizer&) = delete;
  CQZ_PathRasterizer& operator=(const CQZ_PathRasterizer&) = delete;

  // The filled area of the path after the matrix (none = identity). False when
  // the outline cannot be held.
  bool SetFill(const CQZ_VectorPath& path, const CQZ_AffineMatrix* matrix);
  // The same for the count points from first, taken as a path of their own.
  bool SetFillPart(const CQZ_VectorPath& path, int first, int count,
                   const CQZ_AffineMatrix* matrix);
  // The area the stroke covers. The path is first mapped by the uniform
  // pre_scale, stroked with width scaled alike (and never thinner than one
  // device pixel), then mapped by device. False when nothing can be stroked
  // (degenerate device matrix) or the outline cannot be held.
  bool SetStroke(const CQZ_VectorPath& path, float pre_scale, const CQZ_AffineMatrix& device,
                 const CQZ_StrokeStyle& style);

  bool IsEmpty() const { return count_ == 0; }
  // The smallest pixel rectangle holding the outline.
  CQZ_RectI GetOuterBox() const;
  // Sweeps the coverage inside clip (device pixels) with the even-odd or the
  // non-zero rule into the sink. False when the outline needs more cells than
  // QZ_RASTER_MAX_BANDS bands can hold (nothing is swept then).
  bool Sweep(const CQZ_RectI& clip, bool even_odd, IQZ_SpanSink* sink) const;

 private:
  struct Vertex;
  struct Sweeper;
  struct Builder;
  struct FillFlattener;
  Builder* GetBuilder();  // null without memory
  template <class Source>
  bool Collect(Source& source, const CQZ_AffineMatrix* device);
  bool Add(double x, double y, unsigned command);
  void Reset();
  template <class Visit>
  void ForEachEdge(Visit segment) const;
  bool BuildBands(const CQZ_RectI& clip, int32_t* band_ends, int& band_count) const;

  Vertex* vertices_ = nullptr;          // owned
  mutable Sweeper* sweeper_ = nullptr;  // owned, made at the first sweep
  Builder* builder_ = nullptr;          // owned, made at the first outline
  int64_t count_ = 0;
  int64_t capacity_ = 0;
  double min_x_ = 0, min_y_ = 0, max_x_ = 0, max_y_ = 0;
};
