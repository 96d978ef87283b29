// The geometry a selection was made from: the marquee rectangle, the
// boundary pixels of a magic-wand area, and the lasso or polygon path.
// Image coordinates are pixels of the image; window coordinates are pixels
// of the editor window, with image = (window + scroll) / s, s = 4 when the
// view is magnified four times, else 1.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "base/cqz_memorymanager.h"
#include "editor/image/ckwe_strokepoint.h"
#include "editor/image/kwe_rect.h"
#include "render/ge/cqz_vectorpath.h"

class CKWE_RasterSelection;

// The rubber band clamped to the image as seen in the window (W x H image
// pixels, four times that when magnified), from two corners in window
// coordinates; right and bottom inclusive.
KWE_Rect KWE_ClampRubberBand(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t sx, int32_t sy,
                             int32_t image_width, int32_t image_height, bool magnified);

class CKWE_RectRegion : public CQZ_Allocated {
 public:
  explicit CKWE_RectRegion(CKWE_RasterSelection* owner = nullptr) : owner_(owner) {}

  // The band's new window rectangle (clamped, stored) for two corners; the
  // returned rectangle is the band drawn before, which the window erases.
  KWE_Rect TrackRubberBand(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t sx, int32_t sy,
                           int32_t image_width, int32_t image_height, bool magnified);
  // Takes a valid window rectangle and the image rectangle under it.
  void SetFromWindowRect(const KWE_Rect& window, int32_t sx, int32_t sy, bool magnified);
  void Offset(int32_t dx, int32_t dy, bool magnified);
  void Clear();

  const KWE_Rect& ImageRect() const { return image_rect_; }
  const KWE_Rect& WindowRect() const { return window_rect_; }
  KWE_Rect& MutableImageRect() { return image_rect_; }
  KWE_Rect& MutableWindowRect() { return window_rect_; }
  CKWE_RasterSelection* Owner() const { return owner_; }

 private:
  KWE_Rect image_rect_;   // right and bottom exclusive
  KWE_Rect window_rect_;  // right and bottom inclusive
  CKWE_RasterSelection* owner_;
};

// The boundary pixels of a magic-wand area, in image coordinates.
class CKWE_PixelRegion : public CQZ_Allocated {
 public:
  void AddPoint(const CKWE_StrokePoint& point) { points_.push_back(point); }
  void AddPoint(int32_t x, int32_t y) { points_.emplace_back(x, y); }
  void Clear() { points_.clear(); }
  void Offset(int32_t dx, int32_t dy);
  // Inclusive bounds; all zero when empty.
  KWE_Rect GetBounds() const;
  void FlipVertical(const KWE_Rect& bounds);
  void FlipHorizontal(const KWE_Rect& bounds);
  // A copy; null when memory is short.
  CKWE_PixelRegion* Clone() const;

  int Count() const { return int(points_.size()); }
  std::vector<CKWE_StrokePoint>& Points() { return points_; }
  const std::vector<CKWE_StrokePoint>& Points() const { return points_; }

 private:
  std::vector<CKWE_StrokePoint> points_;
};

// A lasso or polygon: the points in window coordinates and, once closed, the
// path in image coordinates with count + 1 points (the last repeats the first).
class CKWE_PathRegion : public CQZ_Allocated {
 public:
  void AddPoint(int32_t x, int32_t y) { points_.emplace_back(x, y); }
  void AddSegment(const CKWE_StrokePoint& from, const CKWE_StrokePoint& to);
  // Join the points into an outline and build the path, clamped to the image
  // of W' x H' view pixels. ClosePolygon answers 1 for no points (nothing to
  // do) and 0 for a single point, which is dropped; CloseLasso answers 0 for
  // either.
  int ClosePolygon(int32_t view_width, int32_t view_height, int32_t sx, int32_t sy, bool magnified);
  int CloseLasso(int32_t view_width, int32_t view_height, int32_t sx, int32_t sy, bool magnified);
  void SetPointsFromPath(int32_t ox, int32_t oy, bool magnified);
  void Offset(int32_t dx, int32_t dy, bool magnified);
  KWE_Rect GetPathBounds() const;
  KWE_Rect GetPointBounds() const;
  void FlipVertical(const KWE_Rect& bounds);
  void FlipHorizontal(const KWE_Rect& bounds);
  void Clear();
  // A copy; null when memory is short.
  CKWE_PathRegion* Clone() const;

  int Count() const { return int(points_.size()); }
  std::vector<CKWE_StrokePoint>& Points() { return points_; }
  const std::vector<CKWE_StrokePoint>& Points() const { return points_; }
  CQZ_VectorPath& Path() { return path_; }
  const CQZ_VectorPath& Path() const { return path_; }

 private:
  int Close(int32_t view_width, int32_t view_height, int32_t sx, int32_t sy, bool magnified,
            bool polygon);

  std::vector<CKWE_StrokePoint> points_;
  CQZ_VectorPath path_;
};
