// A point of a stroke or of a selection region, and the geometry that
// spaces the stamps of a stroke along the mouse path.
#pragma once

#include <cstdint>

#include "base/cqz_memorymanager.h"

// An exact position, as the tips keep their pending stroke points.
struct KWE_ExactPoint {
  double x = 0;
  double y = 0;
};

// Direction code of a segment for CKWE_StrokePoint::NextStamp: bits 0-7 the
// class, bits 8-15 the horizontal sense, bits 16-23 the vertical sense.
constexpr int KWE_SEG_HORIZONTAL = 0;
constexpr int KWE_SEG_DIAGONAL = 1;
constexpr int KWE_SEG_SHALLOW = 2;
constexpr int KWE_SEG_STEEP = 3;
constexpr int KWE_SEG_VERTICAL = 4;
constexpr int KWE_SENSE_RIGHT = 0;
constexpr int KWE_SENSE_LEFT = 1;
constexpr int KWE_SENSE_DOWN = 2;
constexpr int KWE_SENSE_UP = 3;

inline int KWE_SegmentCode(int segment_class, int horizontal, int vertical) {
  return segment_class | (horizontal << 8) | (vertical << 16);
}

// Classifies the segment from p to q as the spaced walkers do; the slope
// (q.y - p.y) / (q.x - p.x) is written too (0 for a vertical segment).
int KWE_ClassifySegment(const KWE_ExactPoint& p, const KWE_ExactPoint& q, double& slope);

double KWE_PointDistance(const KWE_ExactPoint& a, const KWE_ExactPoint& b);

struct CKWE_StrokePoint : CQZ_Allocated {
  int32_t tag = 0;
  int32_t x = 0;
  int32_t y = 0;
  double exact_x = 0;
  double exact_y = 0;

  CKWE_StrokePoint() = default;
  CKWE_StrokePoint(int32_t px, int32_t py) { Set(px, py, 0); }

  void Reset() { exact_x = exact_y = 0; }
  void Set(int32_t px, int32_t py, int32_t t) {
    x = px;
    y = py;
    exact_x = px;
    exact_y = py;
    tag = t;
  }
  KWE_ExactPoint Exact() const { return {exact_x, exact_y}; }

  // Distance of the integer position from (px, py); the squares are summed
  // as 32-bit integers.
  double DistanceTo(int32_t px, int32_t py) const;
  double ExactDistanceTo(const KWE_ExactPoint& p) const;

  // The next stamp from `from` toward `to` at distance `step` (the walk of the
  // segment class in `code`). False, and the tracker untouched, when the
  // segment is shorter than the step; else the tracker's exact position moves
  // there and stamp_x, stamp_y get it rounded (x + 0.5 truncated).
  bool NextStamp(const KWE_ExactPoint& from, const KWE_ExactPoint& to, int code, double step,
                 double slope, int32_t& stamp_x, int32_t& stamp_y);
};
