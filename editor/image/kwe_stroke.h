// The stamping model shared by the brush, the eraser, the clone stamp and
// dodge and burn (internal to the module): the images of a stroke, the
// stamps of a tip's kernel and the two line walkers that place them.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <initializer_list>
#include <utility>
#include <vector>

#include "editor/image/ckwe_brushtip.h"
#include "editor/image/ckwe_imagelayer.h"
#include "editor/image/ckwe_rasterselection.h"
#include "editor/image/kwe_imagelimits.h"
#include "editor/image/kwe_pixels.h"

// The eraser-style walkers exchange the endpoints of a vertical segment too.
constexpr bool KWE_SWAP_VERTICAL = true;

// The buffers of a stroke, all with the working layer's layout; the stroke
// base, buffer and as-loaded layer may be missing where a tool needs none.
struct KWE_StrokeImages {
  uint8_t* working = nullptr;
  const uint8_t* base = nullptr;
  uint8_t* buffer = nullptr;
  const uint8_t* loaded = nullptr;
  int pitch = 0;
  int width = 0;
  int height = 0;
  const CKWE_RasterSelection* selection = nullptr;

  size_t Offset(int x, int y) const { return size_t(y) * size_t(pitch) + size_t(x) * 3; }
  bool Paintable(int x, int y) const {
    return CKWE_ImageLayer::IsPaintable(x, y, width, height, selection) != 0;
  }
  bool Inside(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
};

// Fills `images` for a stroke on `working`: false unless the working layer
// is 24-bit and every other image given has exactly its layout (the buffers
// are addressed with one offset).
inline bool KWE_OpenStroke(CKWE_ImageLayer* working, const CKWE_ImageLayer* base,
                           CKWE_ImageLayer* buffer, const CKWE_ImageLayer* loaded,
                           const CKWE_RasterSelection* selection, KWE_StrokeImages& images) {
  if (!working || !working->bitmap || working->bitmap->GetFormat() != QZ_FMT_RGB) return false;
  const CQZ_Bitmap& w = *working->bitmap;
  for (const CKWE_ImageLayer* other : {base, static_cast<const CKWE_ImageLayer*>(buffer), loaded}) {
    if (other && (!other->bitmap || !KWE_SameLayout(w, *other->bitmap))) return false;
  }
  images.working = w.GetBuffer();
  images.base = base ? base->bitmap->GetBuffer() : nullptr;
  images.buffer = buffer ? buffer->bitmap->GetBuffer() : nullptr;
  images.loaded = loaded ? loaded->bitmap->GetBuffer() : nullptr;
  images.pitch = w.GetPitch();
  images.width = w.GetWidth();
  images.height = w.GetHeight();
  images.selection = selection;
  return true;
}

// A stroke of a tip through the stroke base and buffer (and, for the
// eraser, the as-loaded layer); false when an image is missing or unfit.
inline bool KWE_OpenPainted(CKWE_ImageLayer* working, CKWE_ImageLayer* base,
                            CKWE_ImageLayer* buffer, const CKWE_BrushTip* tip,
                            const CKWE_RasterSelection* selection, KWE_StrokeImages& images) {
  return tip && base && buffer && KWE_OpenStroke(working, base, buffer, nullptr, selection, images);
}

inline bool KWE_OpenErase(CKWE_ImageLayer* working, CKWE_ImageLayer* base, CKWE_ImageLayer* buffer,
                          const CKWE_ImageLayer* loaded, const CKWE_BrushTip* tip,
                          const CKWE_RasterSelection* selection, KWE_StrokeImages& images) {
  return tip && base && buffer && loaded &&
         KWE_OpenStroke(working, base, buffer, loaded, selection, images);
}

// Holds a stamp centre within KWE_STAMP_REACH of the image.
inline void KWE_HoldInReach(const KWE_StrokeImages& s, int& x, int& y) {
  x = KWE_Clamp(x, -KWE_STAMP_REACH, s.width + KWE_STAMP_REACH);
  y = KWE_Clamp(y, -KWE_STAMP_REACH, s.height + KWE_STAMP_REACH);
}

// Paints the paintable pixel (x, y) with the coverage: pixel(offset, x, y, coverage).
template <typename Pixel>
void KWE_StampPixel(const KWE_StrokeImages& s, int x, int y, int coverage, Pixel& pixel) {
  if (s.Paintable(x, y)) pixel(s.Offset(x, y), x, y, coverage);
}

// Stamps cols x rows cells of the tip's kernel with (left, top) at kernel
// cell (0, 0); coverage = factor x weight, truncated. With `rising`, kernel
// row i lies i rows above the first instead of below.
template <typename Pixel>
void KWE_StampKernel(const KWE_StrokeImages& s, const CKWE_BrushTip& tip, int left, int top,
                     int cols, int rows, double factor, Pixel& pixel, bool rising = false) {
  const uint8_t* mask = tip.GetMask();
  const uint8_t* weights = tip.GetWeights();
  const int stride = tip.GetWidth();
  if (!mask || !weights) return;
  cols = std::min(cols, stride);
  rows = std::min(rows, tip.GetHeight());
  const int j0 = std::max(0, -left), j1 = std::min(cols, s.width - left);
  for (int i = 0; i < rows; ++i) {
    const int y = rising ? top - i : top + i;
    if (y < 0 || y >= s.height) continue;
    for (int j = j0; j < j1; ++j) {
      const int cell = i * stride + j;
      if (mask[cell]) KWE_StampPixel(s, left + j, y, int(factor * weights[cell]), pixel);
    }
  }
}

// A dab of the n x n stamp centred on (x, y), n = the tip's width with 2
// counting as 1; the one-pixel stamp gets `single` as its coverage.
template <typename Pixel>
void KWE_StampDab(const KWE_StrokeImages& s, const CKWE_BrushTip& tip, int x, int y, int single,
                  Pixel& pixel) {
  KWE_HoldInReach(s, x, y);
  const int n = tip.GetWidth() == 2 ? 1 : tip.GetWidth();
  if (n == 1) {
    KWE_StampPixel(s, x, y, single, pixel);
    return;
  }
  KWE_StampKernel(s, tip, x - n / 2, y - n / 2, n, n, 1.0, pixel);
}

// The whole width x height kernel centred on (x, y).
template <typename Pixel>
void KWE_StampWhole(const KWE_StrokeImages& s, const CKWE_BrushTip& tip, int x, int y,
                    Pixel& pixel) {
  KWE_HoldInReach(s, x, y);
  KWE_StampKernel(s, tip, x - tip.GetWidth() / 2, y - tip.GetHeight() / 2, tip.GetWidth(),
                  tip.GetHeight(), 1.0, pixel);
}

// A press with a tip higher than 10 pixels: the point list restarts at the
// press point, the carry at 0, and the whole kernel is stamped.
template <typename Pixel>
void KWE_StampStart(const KWE_StrokeImages& s, CKWE_BrushTip& tip, int x, int y, Pixel& pixel) {
  tip.Points().clear();
  tip.Points().push_back({double(x), double(y)});
  tip.SetCarry(0);
  KWE_StampWhole(s, tip, x, y, pixel);
}

inline void KWE_ClampToImage(const KWE_StrokeImages& s, int& x, int& y) {
  x = KWE_Clamp(x, 0, s.width - 1);
  y = KWE_Clamp(y, 0, s.height - 1);
}

// The anti-aliased line walker from (x0, y0) to (x1, y1), end excluded,
// keeping the segment factor and flag on the tip between segments. `single`
// is the coverage of a one-pixel stamp at full strength (flow or strength).
template <typename Pixel>
void KWE_WalkAntiAliased(const KWE_StrokeImages& s, CKWE_BrushTip& tip, int x0, int y0, int x1,
                         int y1, bool swap_vertical, int single, Pixel& pixel) {
  const int e = x1 < x0 ? 1 : 0;
  if (x0 > x1 || (swap_vertical && x0 == x1)) {
    std::swap(x0, x1);
    std::swap(y0, y1);
  }
  KWE_ClampToImage(s, x0, y0);
  KWE_ClampToImage(s, x1, y1);
  const int n = tip.GetWidth() == 2 ? 1 : tip.GetWidth();
  auto stamp = [&](int x, int y, double factor) {
    if (n == 1) {
      KWE_StampPixel(s, x, y, int(factor * single), pixel);
    } else {
      KWE_StampKernel(s, tip, x - n / 2, y - n / 2, n, tip.GetHeight(), factor, pixel);
    }
  };
  const int sy = y1 < y0 ? -1 : 1;
  const int dx = x1 - x0, ady = std::abs(y1 - y0);
  if (dx == 0) {
    tip.SetSegmentFlag(5);
    for (int i = 0; i < ady; ++i) stamp(x0, y0 + sy * i, tip.GetSegmentFactor());
    return;
  }
  if (ady == 0) {
    tip.SetSegmentFlag(0);
    for (int i = 0; i < dx; ++i) stamp(x0 + i, y0, tip.GetSegmentFactor());
    return;
  }
  const double m = double(y1 - y0) / dx;
  const double am = std::fabs(m);
  const bool after_vertical = tip.GetSegmentFlag() == 5;
  if (after_vertical) tip.SetSegmentFlag(0);
  const int extra = after_vertical ? e : 0;
  if (ady == dx) {
    tip.SetSegmentFactor(1 - 0.25 * am);
    for (int i = 0; i < dx + extra; ++i) {
      const int x = x0 + i, y = y0 + sy * i;
      if (tip.GetWidth() == 2) {
        KWE_StampKernel(s, tip, x, y, 2, 2, 1.0, pixel, sy < 0);
      } else {
        stamp(x, y, 1.0);
      }
    }
    return;
  }
  if (am < 1) {
    tip.SetSegmentFactor(1 - 0.25 * am);
    double y = y0;
    for (int x = x0; x < x1 + extra; ++x, y += m) {
      const double row = std::floor(y), f = y - row;
      stamp(x, int(row), 1 - f);
      stamp(x, int(row) + 1, f);
    }
    return;
  }
  tip.SetSegmentFactor(1 - 1 / (4 * am));
  const int end = y1 + sy * extra;
  double x = x0;
  for (int row = y0; row != end; row += sy, x += 1 / am) {
    const double column = std::floor(x), f = x - column;
    stamp(int(column), row, 1 - f);
    stamp(int(column) + 1, row, f);
  }
}

// The walker without anti-aliasing of the eraser's "Pencil" and the clone
// brush: stamp(x, y) at every step but the last, steep segments at column
// floor(x + 0.5) of the exact x, shallow ones at row floor(y + 0.5).
template <typename Stamp>
void KWE_WalkPencil(const KWE_StrokeImages& s, int x0, int y0, int x1, int y1, Stamp stamp) {
  if (x0 >= x1) {
    std::swap(x0, x1);
    std::swap(y0, y1);
  }
  KWE_ClampToImage(s, x0, y0);
  KWE_ClampToImage(s, x1, y1);
  const int sy = y1 < y0 ? -1 : 1;
  const int dx = x1 - x0, ady = std::abs(y1 - y0);
  if (dx == 0) {
    for (int i = 0; i < ady; ++i) stamp(x0, y0 + sy * i);
  } else if (ady == 0) {
    for (int i = 0; i < dx; ++i) stamp(x0 + i, y0);
  } else if (ady == dx) {
    for (int i = 0; i < dx; ++i) stamp(x0 + i, y0 + sy * i);
  } else if (ady > dx) {
    const float step = std::fabs(1 / (float(y1 - y0) / float(dx)));
    float x = float(x0);
    for (int row = y0; row != y1; row += sy, x += step) stamp(int(std::floor(x + 0.5f)), row);
  } else {
    const float m = float(y1 - y0) / float(dx);
    float y = float(y0);
    for (int x = x0; x < x1; ++x, y += m) stamp(x, int(std::floor(y + 0.5f)));
  }
}

// Cuts the segment a-b to the box within KWE_STAMP_REACH of the image
// (Liang-Barsky); false when no part of it lies there.
inline bool KWE_ClipToReach(const KWE_StrokeImages& s, KWE_ExactPoint& a, KWE_ExactPoint& b) {
  const double reach = KWE_STAMP_REACH;
  const double dx = b.x - a.x, dy = b.y - a.y;
  const double p[4] = {-dx, dx, -dy, dy};
  const double q[4] = {a.x + reach, s.width + reach - a.x, a.y + reach, s.height + reach - a.y};
  double t0 = 0, t1 = 1;
  for (int i = 0; i < 4; ++i) {
    if (p[i] == 0) {
      if (q[i] < 0) return false;
      continue;
    }
    const double t = q[i] / p[i];
    if (p[i] < 0) {
      t0 = std::max(t0, t);
    } else {
      t1 = std::min(t1, t);
    }
  }
  if (t0 > t1) return false;
  const KWE_ExactPoint from = a;
  if (t0 > 0) a = {from.x + t0 * dx, from.y + t0 * dy};
  if (t1 < 1) b = {from.x + t1 * dx, from.y + t1 * dy};
  return true;
}

// The spaced walker of tips higher than 10 pixels: dabs `spacing` apart
// from the tip's last point toward the current point, the distance left over
// carried into the next move. Answers 0 when the tip has no last point.
template <typename Dab>
int KWE_WalkSpaced(const KWE_StrokeImages& s, CKWE_BrushTip& tip, CKWE_StrokePoint* previous,
                   const CKWE_StrokePoint& current, Dab dab) {
  std::vector<KWE_ExactPoint>& points = tip.Points();
  if (points.empty() || !previous) return 0;
  // Only the part of the segment within the stamps' reach of the image can
  // paint; walking just that part bounds the walk whatever the positions.
  KWE_ExactPoint start = points.back();
  const KWE_ExactPoint target{current.exact_x, current.exact_y};
  KWE_ExactPoint end = target;
  const bool entered = KWE_ClipToReach(s, start, end);
  if (!entered) {
    points.push_back(target);
    tip.SetCarry(0);
    return 1;
  }
  if (start.x != points.back().x || start.y != points.back().y) tip.SetCarry(0);
  previous->exact_x = start.x;
  previous->exact_y = start.y;
  const double spacing = std::max(tip.GetSpacing(), KWE_MIN_STAMP_SPACING);
  const double total = KWE_PointDistance(start, end) + tip.GetCarry();
  if (spacing > total) {
    tip.SetCarry(total);
    points.push_back(target);
    return 1;
  }
  double slope = 0;
  const int code = KWE_ClassifySegment(start, end, slope);
  double step = spacing - tip.GetCarry();
  // Each stamp advances by the spacing, so no segment has more stamps than
  // this; it also ends a walk that a rounding would keep from arriving.
  const int64_t most = int64_t(total / spacing) + 2;
  for (int64_t k = 0; k < most; ++k) {
    int32_t x = 0, y = 0;
    if (!previous->NextStamp(previous->Exact(), end, code, step, slope, x, y)) break;
    if (x != previous->x || y != previous->y) {
      previous->x = x;
      previous->y = y;
      dab(x, y);
    }
    points.clear();
    points.push_back(previous->Exact());
    tip.SetCarry(0);
    step = spacing;
  }
  points.push_back(target);
  tip.SetCarry(KWE_PointDistance(previous->Exact(), end));
  return 1;
}

// The brush mix shared by the brush and the clone stamp: the blended value P
// moves the stroke buffer by the coverage, and the working byte follows the
// buffer no further from the base than the opacity.
inline void KWE_MixStrokeByte(uint8_t& working, uint8_t base, uint8_t& buffer, int top, int mode,
                              int coverage, int opacity) {
  const int p = CKWE_ImageLayer::BlendChannel(top, base, mode);
  const int s = (p * coverage + buffer * (255 - coverage)) / 255;
  buffer = uint8_t(s);
  working = uint8_t((base * (255 - opacity) + s * opacity) >> 8);
}
