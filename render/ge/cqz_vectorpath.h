// The device-independent path: a flat array of points tagged as move, line or
// Bezier point, with the close bit on the last point of a closed figure.
#pragma once

#include <cstdint>

#include "base/cqz_memorymanager.h"
#include "base/cqz_rect.h"

struct CQZ_AffineMatrix;

// Point types (flag AND 6) and the close bit.
constexpr int QZ_PT_CLOSEFIGURE = 1;
constexpr int QZ_PT_LINETO = 2;
constexpr int QZ_PT_BEZIERTO = 4;  // one of three: control 1, control 2, end point
constexpr int QZ_PT_MOVETO = 6;
constexpr int QZ_PT_TYPE = 6;

// The most points one path may hold: 16M points (192 MiB), far beyond any page
// or glyph outline; a larger count comes from damaged data and is refused.
constexpr int QZ_PATH_MAX_POINTS = 1 << 24;

struct QZ_PathPoint {
  float x;
  float y;
  int flag;
};

class CQZ_VectorPath : public CQZ_Allocated {
 public:
  CQZ_VectorPath() = default;
  ~CQZ_VectorPath();
  CQZ_VectorPath(const CQZ_VectorPath&) = delete;
  CQZ_VectorPath& operator=(const CQZ_VectorPath&) = delete;

  // Becomes an exact copy of other (capacity = count). False, and empty, when
  // memory is short.
  bool CopyConstruct(const CQZ_VectorPath& other);

  // The growing operations allocate exactly the size asked for. They return
  // false and leave the path unchanged when the count is negative, beyond
  // QZ_PATH_MAX_POINTS or memory is short.
  bool SetPointCount(int n);    // old points are not kept when the array grows
  bool AllocPointCount(int n);  // keeps the points in use
  void TrimPoints(int n);       // shortens to n points when n < count
  bool AddPointCount(int n);    // n new, unset points at the end
  void SetPoint(int index, float x, float y, int flag);  // index below the count
  // Appends other's points, each transformed by the matrix when one is given.
  bool Append(const CQZ_VectorPath& other, const CQZ_AffineMatrix* matrix);
  // A closed five-point rectangle starting and ending at (left, bottom).
  bool AppendRect(float left, float bottom, float right, float top);

  int GetPointCount() const { return count_; }
  const QZ_PathPoint* GetPoints() const { return points_; }
  QZ_PathPoint* GetPoints() { return points_; }

  // Box of every point, control points included; all 0 for an empty path.
  CQZ_RectF GetBoundingBox() const;
  // Conservative box of the stroked path (square caps, full miters). Missing
  // neighbours of paths that do not begin with a move or end inside a Bezier
  // triple are skipped.
  CQZ_RectF GetBoundingBoxEx(float line_width, float miter_limit) const;
  void Transform(const CQZ_AffineMatrix* matrix);
  // One axis-aligned rectangle in its own coordinates.
  bool IsRect() const;
  // One axis-aligned rectangle after the matrix; the normalised rectangle is
  // written when rect is given.
  bool IsRectAfterTransform(const CQZ_AffineMatrix* matrix, CQZ_RectF* rect) const;

 private:
  bool Reallocate(int n, bool keep);

  int count_ = 0;
  QZ_PathPoint* points_ = nullptr;  // owned
  int capacity_ = 0;
};
