/*
 * Turns window points into selection outlines and keeps rectangles and paths in both window and
 * image coordinates. A rubber band is clamped in the window first, and its image rectangle is
 * derived from a window rectangle in a separate step. A lasso or polygon collects window points
 * until it is closed, which rewrites those points and builds the image path in one pass. Later
 * moves shift both forms together.
 */
#include "editor/image/ckwe_selectionregion.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <utility>

#include "editor/image/kwe_segmentraster.h"

namespace {

// Division truncates toward zero, so magnified 7 gives 1 and -3 gives 0.
int32_t Scaled(int32_t v, bool magnified) { return magnified ? v / 4 : v; }

template <typename Points>
KWE_Rect BoundsOf(const Points& points) {
  KWE_PointBounds bounds;
  for (const CKWE_StrokePoint& p : points) bounds.Add(p.x, p.y);
  return bounds.rect;
}

// Reflects within the bounds, so the edges trade places: with top 10 and bottom 20, y 12 becomes
// 18.
template <typename Points>
void MirrorVertical(Points& points, const KWE_Rect& b) {
  for (CKWE_StrokePoint& p : points) p.Set(p.x, b.top + b.bottom - p.y, p.tag);
}

template <typename Points>
void MirrorHorizontal(Points& points, const KWE_Rect& b) {
  for (CKWE_StrokePoint& p : points) p.Set(b.left + b.right - p.x, p.y, p.tag);
}

}  // namespace

KWE_Rect KWE_ClampRubberBand(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t sx, int32_t sy,
                             int32_t image_width, int32_t image_height, bool magnified) {
  KWE_Rect r{std::min(x0, x1), std::max(x0, x1), std::max(y0, y1), std::min(y0, y1)};
  const int32_t L = magnified ? 4 * image_width : image_width;
  const int32_t T = magnified ? 4 * image_height : image_height;
  // The limits apply to window plus scroll, so a clamped side is stored minus the scroll: image
  // width 100, sx 10 and right 120 give right 90. A band wholly beyond one edge collapses onto
  // that edge.
  if (r.right + sx > L) r.right = L - sx;
  if (r.right + sx < 0) r.left = r.right = -sx;
  if (r.bottom + sy > T) r.bottom = T - sy;
  if (r.bottom + sy < 0) r.top = r.bottom = -sy;
  if (r.left + sx < 0) r.left = -sx;
  if (r.left + sx > L) r.left = r.right = L - sx;
  if (r.top + sy < 0) r.top = -sy;
  if (r.top + sy > T) r.top = r.bottom = T - sy;
  if (r.left > r.right) std::swap(r.left, r.right);
  if (r.top > r.bottom) std::swap(r.top, r.bottom);
  return r;
}

KWE_Rect CKWE_RectRegion::TrackRubberBand(int32_t x0, int32_t y0, int32_t x1, int32_t y1,
                                          int32_t sx, int32_t sy, int32_t image_width,
                                          int32_t image_height, bool magnified) {
  const KWE_Rect previous = window_rect_;
  window_rect_ = KWE_ClampRubberBand(x0, y0, x1, y1, sx, sy, image_width, image_height, magnified);
  return previous;
}

void CKWE_RectRegion::SetFromWindowRect(const KWE_Rect& window, int32_t sx, int32_t sy,
                                        bool magnified) {
  if (!window.IsValid()) return;
  window_rect_ = window;
  image_rect_ = {Scaled(window.left + sx, magnified), Scaled(window.right + sx, magnified),
                 Scaled(window.bottom + sy, magnified), Scaled(window.top + sy, magnified)};
}

void CKWE_RectRegion::Offset(int32_t dx, int32_t dy, bool magnified) {
  // Each rectangle is tested on its own, so an invalid one stays put. Magnified, dx 8 moves the
  // window rectangle by 8 and the image one by 2.
  if (image_rect_.IsValid()) {
    const int32_t ex = Scaled(dx, magnified), ey = Scaled(dy, magnified);
    image_rect_ = {image_rect_.left + ex, image_rect_.right + ex, image_rect_.bottom + ey,
                   image_rect_.top + ey};
  }
  if (window_rect_.IsValid()) {
    window_rect_ = {window_rect_.left + dx, window_rect_.right + dx, window_rect_.bottom + dy,
                    window_rect_.top + dy};
  }
}

void CKWE_RectRegion::Clear() {
  image_rect_ = {};
  window_rect_ = {};
}

void CKWE_PixelRegion::Offset(int32_t dx, int32_t dy) {
  for (CKWE_StrokePoint& p : points_) p.Set(p.x + dx, p.y + dy, p.tag);
}

KWE_Rect CKWE_PixelRegion::GetBounds() const { return BoundsOf(points_); }
void CKWE_PixelRegion::FlipVertical(const KWE_Rect& b) { MirrorVertical(points_, b); }
void CKWE_PixelRegion::FlipHorizontal(const KWE_Rect& b) { MirrorHorizontal(points_, b); }

CKWE_PixelRegion* CKWE_PixelRegion::Clone() const {
  CKWE_PixelRegion* copy = new CKWE_PixelRegion;
  if (!copy) return nullptr;
  copy->points_.reserve(points_.size());
  // Only x and y are carried over; each copied point starts with tag 0.
  for (const CKWE_StrokePoint& p : points_) copy->AddPoint(p.x, p.y);
  return copy;
}

void CKWE_PathRegion::AddSegment(const CKWE_StrokePoint& from, const CKWE_StrokePoint& to) {
  KWE_RasterizeSegment(from.x, from.y, to.x, to.y,
                       [this](int32_t x, int32_t y) { AddPoint(x, y); });
}

int CKWE_PathRegion::ClosePolygon(int32_t view_width, int32_t view_height, int32_t sx, int32_t sy,
                                  bool magnified) {
  return Close(view_width, view_height, sx, sy, magnified, true);
}

int CKWE_PathRegion::CloseLasso(int32_t view_width, int32_t view_height, int32_t sx, int32_t sy,
                                bool magnified) {
  return Close(view_width, view_height, sx, sy, magnified, false);
}

int CKWE_PathRegion::Close(int32_t view_width, int32_t view_height, int32_t sx, int32_t sy,
                           bool magnified, bool polygon) {
  if (points_.empty()) return polygon ? 1 : 0;
  std::vector<CKWE_StrokePoint> taken;
  // The vertices move to a local vector because AddSegment appends to points_ while they are still
  // being read.
  taken.swap(points_);
  if (taken.size() == 1) return 0;
  if (polygon) {
    // The index wraps to join the last vertex to the first: three vertices give segments 0-1, 1-2
    // and 2-0.
    for (size_t i = 0; i < taken.size(); ++i) AddSegment(taken[i], taken[(i + 1) % taken.size()]);
  } else {
    // A lasso keeps its points as drawn; only the gap back to the start is filled.
    points_ = taken;
    AddSegment(taken.back(), taken.front());
  }
  const int count = int(points_.size());
  // The extra path point holds the closing repeat of the first. On failure the points are dropped
  // too, so no open outline remains.
  if (!path_.SetPointCount(count + 1)) {
    points_.clear();
    return 0;
  }
  const int32_t width = magnified ? view_width / 4 : view_width;
  const int32_t height = magnified ? view_height / 4 : view_height;
  const float far_x = float(magnified ? width - 1 : width + 1);
  const float far_y = float(magnified ? height - 1 : height + 1);
  // Each point is tested in image pixels, then both its forms are clamped together. With a
  // magnified 400-wide view and sx 10, window x 450 gives px 115, beyond width 100, so path x
  // becomes 99 and window x 390.
  for (int k = 0; k < count; ++k) {
    CKWE_StrokePoint& p = points_[k];
    float px = float(sx + p.x), py = float(sy + p.y);
    if (magnified) {
      px *= 0.25f;
      py *= 0.25f;
    }
    int32_t wx = p.x, wy = p.y;
    if (px < 0) {
      px = 0;
      wx = -sx;
    } else if (px >= width) {
      px = far_x;
      wx = view_width - sx;
    }
    if (py < 0) {
      py = 0;
      wy = -sy;
    } else if (py >= height) {
      py = far_y;
      wy = view_height - sy;
    }
    p.Set(wx, wy, p.tag);
    path_.SetPoint(k, px, py, k == 0 ? QZ_PT_MOVETO : QZ_PT_LINETO);
  }
  // Read after the clamping, so the closing point matches the first as stored.
  const QZ_PathPoint first = path_.GetPoints()[0];
  path_.SetPoint(count, first.x, first.y, QZ_PT_LINETO);
  return 1;
}

// The offset is added after scaling, so undoing a scroll of 10 takes ox -10: magnified path x 25
// becomes window x 90.
void CKWE_PathRegion::SetPointsFromPath(int32_t ox, int32_t oy, bool magnified) {
  const int scale = magnified ? 4 : 1;
  const QZ_PathPoint* path = path_.GetPoints();
  // A closed path has one point more than points_; the smaller count leaves out that repeat.
  const int n = std::min<int>(int(points_.size()), path_.GetPointCount());
  for (int i = 0; i < n; ++i) {
    points_[i].Set(int32_t(path[i].x * scale + ox), int32_t(path[i].y * scale + oy),
                   points_[i].tag);
  }
}

void CKWE_PathRegion::Offset(int32_t dx, int32_t dy, bool magnified) {
  for (CKWE_StrokePoint& p : points_) p.Set(p.x + dx, p.y + dy, p.tag);
  const float ex = float(Scaled(dx, magnified)), ey = float(Scaled(dy, magnified));
  QZ_PathPoint* path = path_.GetPoints();
  // Runs over the path's own count, so the closing point moves too and the outline stays closed.
  for (int i = 0; i < path_.GetPointCount(); ++i) {
    path[i].x += ex;
    path[i].y += ey;
  }
}

KWE_Rect CKWE_PathRegion::GetPathBounds() const {
  const int n = path_.GetPointCount();
  if (n == 0) return {};
  const QZ_PathPoint* p = path_.GetPoints();
  float left = p[0].x, right = p[0].x, top = p[0].y, bottom = p[0].y;
  for (int i = 1; i < n; ++i) {
    left = std::min(left, p[i].x);
    right = std::max(right, p[i].x);
    top = std::min(top, p[i].y);
    bottom = std::max(bottom, p[i].y);
  }
  // Rounds outward to keep fractional points inside: x from 2.25 to 7.5 gives left 2 and right 8.
  return {int32_t(std::floor(left)), int32_t(std::ceil(right)), int32_t(std::ceil(bottom)),
          int32_t(std::floor(top))};
}

KWE_Rect CKWE_PathRegion::GetPointBounds() const { return BoundsOf(points_); }
void CKWE_PathRegion::FlipVertical(const KWE_Rect& b) { MirrorVertical(points_, b); }
void CKWE_PathRegion::FlipHorizontal(const KWE_Rect& b) { MirrorHorizontal(points_, b); }

void CKWE_PathRegion::Clear() {
  path_.SetPointCount(0);
  points_.clear();
}

CKWE_PathRegion* CKWE_PathRegion::Clone() const {
  CKWE_PathRegion* copy = new CKWE_PathRegion;
  if (!copy) return nullptr;
  // The path copy can fail; the half-made region is then freed, so the caller gets a complete one
  // or null.
  if (!copy->path_.CopyConstruct(path_)) {
    delete copy;
    return nullptr;
  }
  for (const CKWE_StrokePoint& p : points_) copy->AddPoint(p.x, p.y);
  return copy;
}
