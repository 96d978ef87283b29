/*
 * Turns a rectangle, a pixel region or a path into window pixels and hands them out as coloured
 * ants, one tick at a time. Points are filed by the diagonal they lie on, so a colour is chosen
 * per bucket and not per point. Whatever moves points must therefore file them again, which
 * Rebuild does for offsets and mirrors. The stored outline may reach beyond the view; points are
 * filtered when a tick is drawn.
 */
#include "editor/image/ckwe_selectionoutline.h"

#include <utility>

#include "editor/image/ckwe_selectionregion.h"
#include "editor/image/kwe_segmentraster.h"

namespace {

// Lasso points this far apart or more are joined by a segment; closer ones
// (1-pixel diagonal neighbours at 1.414) touch already.
constexpr double kJoinDistance = 1.42;

// Tests one axis. Once scrolled, v must lie in the client area, cut to a multiple of 4 when
// magnified (1023 becomes 1020); otherwise v plus scroll must lie in the image. The sum is 64-bit
// so that it cannot overflow.
bool InView(int32_t v, int32_t scroll, int32_t client, int32_t image, bool magnified) {
  if (scroll > 0) {
    const int32_t limit = magnified ? client - client % 4 : client;
    return v >= 0 && v < limit;
  }
  const int64_t at = int64_t(v) + scroll;
  return at >= 0 && at <= int64_t(image) - 1;
}

}  // namespace

int KWE_OutlineBucket(int32_t x, int32_t y) {
  const int64_t r = (int64_t(x) + y) % KWE_OUTLINE_BUCKETS;
  // The remainder takes the sign of the sum, so it is negated for an index from 0 to 7: (-5, 2)
  // gives -3 and goes to bucket 3.
  return int(r < 0 ? -r : r);
}

void CKWE_SelectionOutline::AddPoint(int32_t x, int32_t y) {
  buckets_[KWE_OutlineBucket(x, y)].push_back({x, y});
  ++count_;
}

void CKWE_SelectionOutline::Clear() {
  if (count_ == 0) return;
  for (auto& bucket : buckets_) bucket.clear();
  count_ = 0;
}

// Applies change to every point and files the points again by their new
// bucket (an offset or a mirror moves points between buckets).
template <typename Change>
void CKWE_SelectionOutline::Rebuild(Change change) {
  std::vector<KWE_OutlinePoint> old[KWE_OUTLINE_BUCKETS];
  // Emptying the buckets first keeps AddPoint from appending to a vector that is still being
  // walked.
  for (int i = 0; i < KWE_OUTLINE_BUCKETS; ++i) old[i].swap(buckets_[i]);
  count_ = 0;
  for (const auto& bucket : old) {
    for (KWE_OutlinePoint p : bucket) {
      change(p);
      AddPoint(p.x, p.y);
    }
  }
}

void CKWE_SelectionOutline::Offset(int32_t dx, int32_t dy) {
  Rebuild([&](KWE_OutlinePoint& p) {
    p.x += dx;
    p.y += dy;
  });
}

KWE_Rect CKWE_SelectionOutline::GetBounds() const {
  KWE_PointBounds bounds;
  for (const auto& bucket : buckets_) {
    for (const KWE_OutlinePoint& p : bucket) bounds.Add(p.x, p.y);
  }
  return bounds.rect;
}

void CKWE_SelectionOutline::FlipVertical(const KWE_Rect& b) {
  // The bounds are inclusive, so the edges trade places: with top 10 and bottom 20, 10 becomes 20
  // and 12 becomes 18.
  Rebuild([&](KWE_OutlinePoint& p) { p.y = b.top + b.bottom - p.y; });
}

void CKWE_SelectionOutline::FlipHorizontal(const KWE_Rect& b) {
  Rebuild([&](KWE_OutlinePoint& p) { p.x = b.left + b.right - p.x; });
}

void CKWE_SelectionOutline::SetFromRect(const CKWE_RectRegion& region) {
  const KWE_Rect& r = region.WindowRect();
  // An invalid rectangle keeps the previous outline, as the check comes before Clear.
  if (!r.IsValid()) return;
  Clear();
  for (int32_t x = r.left; x <= r.right; ++x) {
    AddPoint(x, r.top);
    AddPoint(x, r.bottom);
  }
  for (int32_t y = r.top; y <= r.bottom; ++y) {
    AddPoint(r.left, y);
    AddPoint(r.right, y);
  }
}

void CKWE_SelectionOutline::SetFromPixelRegion(const CKWE_PixelRegion& region, int32_t sx,
                                               int32_t sy) {
  Clear();
  // Region points lose the scroll offset here, whereas path points are taken as they are.
  for (const CKWE_StrokePoint& p : region.Points()) AddPoint(p.x - sx, p.y - sy);
}

void CKWE_SelectionOutline::SetFromPathRegion(const CKWE_PathRegion& region) {
  Clear();
  const std::vector<CKWE_StrokePoint>& points = region.Points();
  if (points.empty()) return;
  for (size_t i = 0; i + 1 < points.size(); ++i) {
    const CKWE_StrokePoint& p = points[i];
    const CKWE_StrokePoint& q = points[i + 1];
    if (p.DistanceTo(q.x, q.y) >= kJoinDistance) {
      AddSegment(p.x, p.y, q.x, q.y);
    } else {
      AddPoint(p.x, p.y);
    }
  }
  const CKWE_StrokePoint& first = points.front();
  const CKWE_StrokePoint& last = points.back();
  // The loop stops before the last point, so it is added here; a one-point path gives just this
  // point.
  AddPoint(last.x, last.y);
  if (first.DistanceTo(last.x, last.y) >= kJoinDistance) {
    AddSegment(last.x, last.y, first.x, first.y);
  }
}

void CKWE_SelectionOutline::AddSegment(int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
  // The rasterizer is always given x0 no greater than x1; the y values swap along to keep the same
  // segment.
  if (x0 >= x1) {
    std::swap(x0, x1);
    std::swap(y0, y1);
  }
  KWE_RasterizeSegment(x0, y0, x1, y1, [this](int32_t x, int32_t y) { AddPoint(x, y); });
}

uint32_t CKWE_SelectionOutline::BucketColor(int bucket) const {
  // The second remainder lifts negative differences: bucket 0 at phase 1 gives 7, white, while
  // buckets 1 to 4 are black.
  const int k =
      ((bucket - phase_) % KWE_OUTLINE_BUCKETS + KWE_OUTLINE_BUCKETS) % KWE_OUTLINE_BUCKETS;
  return k < 4 ? KWE_ANT_BLACK : KWE_ANT_WHITE;
}

bool CKWE_SelectionOutline::IsVisible(const KWE_AntsView& view, int32_t x, int32_t y) {
  return InView(x, view.sx, view.client_width, view.image_width, view.magnified) &&
         InView(y, view.sy, view.client_height, view.image_height, view.magnified);
}

std::vector<KWE_AntPixel> CKWE_SelectionOutline::MarchingAnts(const KWE_AntsView& view) {
  std::vector<KWE_AntPixel> pixels;
  pixels.reserve(size_t(count_));
  for (int i = 0; i < KWE_OUTLINE_BUCKETS; ++i) {
    const uint32_t color = BucketColor(i);
    for (const KWE_OutlinePoint& p : buckets_[i]) {
      if (IsVisible(view, p.x, p.y)) pixels.push_back({p.x, p.y, color});
    }
  }
  // Phase 8 colours like phase 0, so going on from 8 to 1 continues the march without a jump.
  if (phase_ == 8) phase_ = 0;
  ++phase_;
  return pixels;
}
