#include "editor/image/ckwe_strokepoint.h"

#include <cmath>
#include <cstdlib>

namespace {

// s / 1.414, the step along each axis of a 45-degree segment.
constexpr double kDiagonalStep = 0.7072135785007072;

// Walks whole pixels along the main axis of a shallow or steep segment: the
// main coordinate moves by one and the other by `per_pixel` each pixel, until
// the walk is `step` long or reaches `limit` on the main axis.
void WalkPixels(double start_main, double start_cross, double limit, int dir, double per_pixel,
                double step, double& main_out, double& cross_out) {
  double cross = start_cross;
  int n = 0;
  const bool ahead = dir > 0 ? limit > start_main : limit < start_main;
  if (ahead) {
    for (;;) {
      const double d = cross - start_cross;
      if (d * d + double(n) * n >= step * step) break;
      cross += per_pixel;
      ++n;
      const double at = start_main + dir * n;
      if (dir > 0 ? at >= limit : at <= limit) break;
    }
  }
  main_out = start_main + dir * n;
  cross_out = cross;
}

}  // namespace

double KWE_PointDistance(const KWE_ExactPoint& a, const KWE_ExactPoint& b) {
  const double dx = b.x - a.x, dy = b.y - a.y;
  return std::sqrt(dx * dx + dy * dy);
}

int KWE_ClassifySegment(const KWE_ExactPoint& p, const KWE_ExactPoint& q, double& slope) {
  const int horizontal = q.x < p.x ? KWE_SENSE_LEFT : KWE_SENSE_RIGHT;
  const int vertical = q.y < p.y ? KWE_SENSE_UP : KWE_SENSE_DOWN;
  slope = 0;
  int segment_class;
  if (q.x == p.x) {
    segment_class = KWE_SEG_VERTICAL;
  } else {
    slope = (q.y - p.y) / (q.x - p.x);
    if (q.y == p.y) {
      segment_class = KWE_SEG_HORIZONTAL;
    } else if (std::trunc(std::fabs(q.x - p.x)) == std::trunc(std::fabs(q.y - p.y))) {
      segment_class = KWE_SEG_DIAGONAL;
    } else {
      segment_class = std::trunc(std::fabs(slope)) >= 1 ? KWE_SEG_STEEP : KWE_SEG_SHALLOW;
    }
  }
  return KWE_SegmentCode(segment_class, horizontal, vertical);
}

double CKWE_StrokePoint::DistanceTo(int32_t px, int32_t py) const {
  const int64_t dx = int64_t(px) - x, dy = int64_t(py) - y;
  // Summed in 32 bits as the outline code has always done; positions are
  // clamped to the image, so the sum fits.
  const int32_t sum = int32_t(dx * dx + dy * dy);
  return std::sqrt(double(sum));
}

double CKWE_StrokePoint::ExactDistanceTo(const KWE_ExactPoint& p) const {
  return KWE_PointDistance(Exact(), p);
}

bool CKWE_StrokePoint::NextStamp(const KWE_ExactPoint& from, const KWE_ExactPoint& to, int code,
                                 double step, double slope, int32_t& stamp_x, int32_t& stamp_y) {
  if (KWE_PointDistance(from, to) < step) return false;
  const int segment_class = code & 0xFF;
  const bool left = ((code >> 8) & 0xFF) == KWE_SENSE_LEFT;
  const bool up = ((code >> 16) & 0xFF) == KWE_SENSE_UP;
  double nx = from.x, ny = from.y;
  switch (segment_class) {
    case KWE_SEG_HORIZONTAL:
      nx = left ? from.x - step : from.x + step;
      break;
    case KWE_SEG_VERTICAL:
      ny = up ? from.y - step : from.y + step;
      break;
    case KWE_SEG_DIAGONAL: {
      const double k = step * kDiagonalStep;
      const double sx = left ? -k : k;
      nx = from.x + sx;
      ny = slope >= 0 ? from.y + sx : from.y - sx;
      break;
    }
    case KWE_SEG_SHALLOW:
      WalkPixels(from.x, from.y, to.x, left ? -1 : 1, left ? -slope : slope, step, nx, ny);
      break;
    default:
      WalkPixels(from.y, from.x, to.y, up ? -1 : 1, up ? -1 / slope : 1 / slope, step, ny, nx);
      break;
  }
  exact_x = nx;
  exact_y = ny;
  stamp_x = int32_t(nx + 0.5);
  stamp_y = int32_t(ny + 0.5);
  return true;
}
