/*
 * Holds a path as one growable array of flagged points and derives boxes and rectangle tests from
 * it. The first count_ of capacity_ points are in use; Append and AppendRect make room through
 * AddPointCount, which may move the array, and only then write their points. The stroked box is
 * built vertex by vertex from square caps and mitre corners, while the rectangle tests compare
 * coordinates exactly.
 */
#include "render/ge/cqz_vectorpath.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "base/cqz_affinematrix.h"

CQZ_VectorPath::~CQZ_VectorPath() { QZ_Free(points_); }

// Kept points are moved by the heap's own reallocation, which grows a large
// block in place or remaps its pages instead of copying them.
bool CQZ_VectorPath::Reallocate(int n, bool keep) {
  const size_t bytes = sizeof(QZ_PathPoint) * size_t(n);
  void* block = keep && points_ ? QZ_ReallocEx(points_, bytes, 0) : QZ_Alloc(bytes);
  if (!block) return false;
  // A reallocation has already dealt with the old block; only a fresh allocation leaves one to
  // free.
  if (!keep || !points_) QZ_Free(points_);
  points_ = static_cast<QZ_PathPoint*>(block);
  capacity_ = n;
  return true;
}

bool CQZ_VectorPath::CopyConstruct(const CQZ_VectorPath& other) {
  QZ_Free(points_);
  points_ = nullptr;
  count_ = capacity_ = 0;
  if (other.count_ == 0) return true;
  if (!Reallocate(other.count_, false)) return false;
  std::memcpy(points_, other.points_, sizeof(QZ_PathPoint) * size_t(other.count_));
  count_ = other.count_;
  return true;
}

// Growing here drops the old points, so the caller has to set all n afterwards. A refused or
// failed call leaves the path as it was.
bool CQZ_VectorPath::SetPointCount(int n) {
  if (n < 0 || n > QZ_PATH_MAX_POINTS) return false;
  if (capacity_ < n && !Reallocate(n, false)) return false;
  count_ = n;
  return true;
}

bool CQZ_VectorPath::AllocPointCount(int n) {
  if (n < 0 || n > QZ_PATH_MAX_POINTS) return false;
  return capacity_ >= n || Reallocate(n, true);
}

void CQZ_VectorPath::TrimPoints(int n) {
  if (n >= 0 && n < count_) count_ = n;
}

bool CQZ_VectorPath::AddPointCount(int n) {
  // Subtracting from the limit keeps count_ + n from overflowing.
  if (n < 0 || n > QZ_PATH_MAX_POINTS - count_) return false;
  // Room grows by half again at least, so a path built by many appends
  // (the outlines of a clipping text) is copied a bounded number of times.
  const int needed = count_ + n;
  if (capacity_ < needed) {
    // Adding 1 point to a full 100 makes room for 150, adding 80 for 180. The step is at least n,
    // so the result covers needed even when capped.
    const int grown = capacity_ + std::max(capacity_ / 2, n);
    if (!Reallocate(std::min(grown, QZ_PATH_MAX_POINTS), true)) return false;
  }
  count_ = needed;
  return true;
}

void CQZ_VectorPath::SetPoint(int index, float x, float y, int flag) {
  points_[index] = {x, y, flag};
}

bool CQZ_VectorPath::Append(const CQZ_VectorPath& other, const CQZ_AffineMatrix* matrix) {
  const int first = count_;
  const int n = other.count_;  // read first: other may be this path
  if (n == 0) return true;
  if (!AddPointCount(n)) return false;
  // other.points_ is read only after the growth, since the array may have moved when a path is
  // appended to itself. The target starts behind the n points copied, so the ranges do not
  // overlap.
  std::memcpy(points_ + first, other.points_, sizeof(QZ_PathPoint) * size_t(n));
  if (matrix) {
    for (int i = first; i < count_; ++i) matrix->TransformPoint(points_[i].x, points_[i].y);
  }
  return true;
}

bool CQZ_VectorPath::AppendRect(float left, float bottom, float right, float top) {
  const int first = count_;
  if (!AddPointCount(5)) return false;
  QZ_PathPoint* p = points_ + first;
  p[0] = {left, bottom, QZ_PT_MOVETO};
  p[1] = {left, top, QZ_PT_LINETO};
  p[2] = {right, top, QZ_PT_LINETO};
  p[3] = {right, bottom, QZ_PT_LINETO};
  p[4] = {left, bottom, QZ_PT_LINETO | QZ_PT_CLOSEFIGURE};
  return true;
}

CQZ_RectF CQZ_VectorPath::GetBoundingBox() const {
  CQZ_RectF box;
  if (count_ == 0) return box;
  // Starting from the first point keeps the origin out of the box. Control points count too, so
  // the box can be larger than the curve.
  box.left = box.right = points_[0].x;
  box.bottom = box.top = points_[0].y;
  for (int i = 1; i < count_; ++i) box.UpdateRect(points_[i].x, points_[i].y);
  return box;
}

namespace {

// Adds the corners of a projecting square cap at B of the segment from A.
void AddEndBox(CQZ_RectF& box, const QZ_PathPoint& a, const QZ_PathPoint& b, float h) {
  // Without a direction the cap could point anywhere, so the whole square around B is taken.
  if (a.x == b.x && a.y == b.y) {
    box.UpdateRect(b.x + h, b.y + h);
    box.UpdateRect(b.x - h, b.y - h);
    return;
  }
  if (a.x == b.x) {
    const float y = a.y < b.y ? b.y + h : b.y - h;
    box.UpdateRect(b.x + h, y);
    box.UpdateRect(b.x - h, y);
    return;
  }
  if (a.y == b.y) {
    const float x = a.x <= b.x ? b.x + h : b.x - h;
    box.UpdateRect(x, b.y + h);
    box.UpdateRect(x, b.y - h);
    return;
  }
  const float dx = b.x - a.x, dy = b.y - a.y;
  const float length = std::sqrt(dx * dx + dy * dy);
  if (!(length > 0)) {  // the squares underflow: as good as one point
    box.UpdateRect(b.x + h, b.y + h);
    box.UpdateRect(b.x - h, b.y - h);
    return;
  }
  // (ux, uy) is the direction scaled to h and (-uy, ux) its perpendicular. From (0, 0) to (3, 4)
  // with h = 5 the corners are (2, 11) and (10, 5).
  const float ux = h * dx / length, uy = h * dy / length;
  box.UpdateRect(b.x + ux - uy, b.y + uy + ux);
  box.UpdateRect(b.x + ux + uy, b.y + uy - ux);
}

struct Line {
  float m, c, o;  // slope, intercept through the joint, vertical offset of the stroke edge
};

// Needs different x values, so AddJoinBox handles near-vertical segments before calling it. An
// edge at distance h lies h * length / |dx| above or below the line: dx = 4, dy = 3 and h = 2 give
// 2 * 5 / 4 = 2.5.
Line LineThrough(const QZ_PathPoint& a, const QZ_PathPoint& b, const QZ_PathPoint& joint, float h) {
  const float dx = b.x - a.x, dy = b.y - a.y;
  Line line;
  line.m = dy / dx;
  line.c = joint.y - line.m * joint.x;
  line.o = std::fabs(h * std::sqrt(dx * dx + dy * dy) / (a.x - b.x));
  return line;
}

// Adds the outer corner of the offset lines at the joint Q of P-Q-R.
void AddJoinBox(CQZ_RectF& box, const QZ_PathPoint& p, const QZ_PathPoint& q, const QZ_PathPoint& r,
                float h) {
  constexpr float kTolerance = 0.05f;
  const bool vert1 = std::fabs(p.x - q.x) < kTolerance;
  const bool vert2 = std::fabs(q.x - r.x) < kTolerance;
  if (vert1 && vert2) {
    // Going straight on adds no corner; turning back adds the stroke's end at Q.
    const int d1 = q.y > p.y ? 1 : -1, d2 = r.y > q.y ? 1 : -1;
    if (d1 == d2) return;  // straight on
    const float y = q.y + d1 * h;
    box.UpdateRect(q.x + h, y);
    box.UpdateRect(q.x - h, y);
    return;
  }
  if (vert1) {
    const Line l2 = LineThrough(q, r, q, h);
    // The corner lies on the side away from R and on the edge of Q-R away from P. For P (0, 10), Q
    // (0, 0), R (10, 0) and h = 1 it is (-1, -1).
    const float x = r.x < p.x ? p.x + h : p.x - h;
    const float y = l2.m * p.x + l2.c <= p.y ? l2.m * x + l2.c - l2.o : l2.m * x + l2.c + l2.o;
    box.UpdateRect(x, y);
    return;
  }
  const Line l1 = LineThrough(p, q, q, h);
  if (vert2) {
    const float x = p.x < r.x ? r.x + h : r.x - h;
    const float y = l1.m * r.x + l1.c <= r.y ? l1.m * x + l1.c - l1.o : l1.m * x + l1.c + l1.o;
    box.UpdateRect(x, y);
    return;
  }
  const Line l2 = LineThrough(q, r, q, h);
  // Nearly equal slopes would make the division below blow up, so a cap's corners stand in: at R
  // when the path keeps its x direction, at Q when it doubles back.
  if (std::fabs(l1.m - l2.m) < kTolerance) {
    const int s1 = q.x > p.x ? 1 : -1, s2 = r.x > q.x ? 1 : -1;
    if (s1 == s2) {
      AddEndBox(box, q, r, h);
    } else {
      AddEndBox(box, p, q, h);
    }
    return;
  }
  // Takes each segment's edge facing away from the third point and intersects the two. Points (0,
  // 0), (10, 10), (20, 0) with h = 1 have offsets of 1.41 and meet at (10, 11.41). No mitre limit
  // shortens this.
  const float a = l1.m * r.x + l1.c <= r.y ? l1.c - l1.o : l1.c + l1.o;
  const float b = l2.m * p.x + l2.c <= p.y ? l2.c - l2.o : l2.c + l2.o;
  const float x = (b - a) / (l1.m - l2.m);
  box.UpdateRect(x, l1.m * x + a);
}

}  // namespace

CQZ_RectF CQZ_VectorPath::GetBoundingBoxEx(float line_width, float) const {
  CQZ_RectF box;
  // Starts inverted to keep the origin out; a path without points returns it this way.
  box.left = 100000.0f;
  box.right = -100000.0f;
  box.bottom = 100000.0f;
  box.top = -100000.0f;
  const float h = line_width * 0.5f;
  const QZ_PathPoint* pt = points_;
  for (int i = 0; i < count_; ++i) {
    if (pt[i].flag == QZ_PT_MOVETO) {
      // The neighbour is passed first, so the cap at a figure's start points backwards.
      if (i + 1 < count_) AddEndBox(box, pt[i + 1], pt[i], h);
      continue;
    }
    if (pt[i].flag == QZ_PT_BEZIERTO) {
      if (i + 2 >= count_) {  // a triple cut short: its points plainly
        for (; i < count_; ++i) box.UpdateRect(pt[i].x, pt[i].y);
        break;
      }
      box.UpdateRect(pt[i].x, pt[i].y);
      box.UpdateRect(pt[i + 1].x, pt[i + 1].y);
      // Steps to the curve's end point, which is then handled like a line's end; the second
      // control point just before it supplies the direction.
      i += 2;
    }
    if (i == 0) {  // no figure start before it
      box.UpdateRect(pt[i].x, pt[i].y);
      continue;
    }
    if (i == count_ - 1 || pt[i + 1].flag == QZ_PT_MOVETO) {
      AddEndBox(box, pt[i - 1], pt[i], h);
    } else {
      AddJoinBox(box, pt[i - 1], pt[i], pt[i + 1], h);
    }
  }
  return box;
}

void CQZ_VectorPath::Transform(const CQZ_AffineMatrix* matrix) {
  if (!matrix) return;
  for (int i = 0; i < count_; ++i) matrix->TransformPoint(points_[i].x, points_[i].y);
}

namespace {

bool SameXOrY(float x1, float y1, float x2, float y2) { return x1 == x2 || y1 == y2; }

}  // namespace

bool CQZ_VectorPath::IsRect() const {
  if (count_ != 4 && count_ != 5) return false;
  const QZ_PathPoint* p = points_;
  if (count_ == 5 && (p[4].x != p[0].x || p[4].y != p[0].y)) return false;
  if (p[1].x == p[3].x && p[1].y == p[3].y) return false;
  for (int i = 1; i < 4; ++i)
    if ((p[i].flag & QZ_PT_TYPE) != QZ_PT_LINETO) return false;
  for (int i = 1; i < count_; ++i)
    if (!SameXOrY(p[i].x, p[i].y, p[i - 1].x, p[i - 1].y)) return false;
  const QZ_PathPoint& last = p[count_ - 1];
  if (!SameXOrY(last.x, last.y, p[0].x, p[0].y)) return false;
  // Five points return to the start by themselves; four need the closing flag.
  return count_ == 5 || (p[3].flag & QZ_PT_CLOSEFIGURE);
}

bool CQZ_VectorPath::IsRectAfterTransform(const CQZ_AffineMatrix* matrix, CQZ_RectF* rect) const {
  if (!matrix) {
    if (!IsRect()) return false;
    if (rect) {
      // Points 0 and 2 are opposite corners, but the path may start at any corner, hence the
      // Normalize.
      rect->left = points_[0].x;
      rect->right = points_[2].x;
      rect->bottom = points_[0].y;
      rect->top = points_[2].y;
      rect->Normalize();
    }
    return true;
  }
  if (count_ != 4 && count_ != 5) return false;
  const QZ_PathPoint* p = points_;
  if (count_ == 5 && (p[4].x != p[0].x || p[4].y != p[0].y)) return false;
  if (p[1].x == p[3].x && p[1].y == p[3].y) return false;
  if (count_ == 4 && p[0].x == p[3].x && p[0].y == p[3].y) return false;
  float x[5], y[5];
  for (int i = 0; i < count_; ++i) {
    // The sides are tested after the transform, so a rectangle turned by 45 degrees fails. Unlike
    // IsRect, this branch accepts four points without the closing flag. The caller's rect is
    // written only once every test has passed.
    matrix->Transform(p[i].x, p[i].y, x[i], y[i]);
    if (i == 0) continue;
    if ((p[i].flag & QZ_PT_TYPE) != QZ_PT_LINETO) return false;
    if (!SameXOrY(x[i], y[i], x[i - 1], y[i - 1])) return false;
  }
  if (!SameXOrY(x[count_ - 1], y[count_ - 1], x[0], y[0])) return false;
  if (rect) {
    rect->left = x[0];
    rect->right = x[2];
    rect->bottom = y[0];
    rect->top = y[2];
    rect->Normalize();
  }
  return true;
}
