/*
 * Builds the figures for shapes dragged out with the mouse, and small previews of the segments
 * around a point being moved. Shapes are laid out in client pixels and each point is converted by
 * the toFigure callback as it is appended, while previews copy points already in figure space.
 * Ellipses and rounded corners share one eight-segment circle, scaled on each axis to the box.
 * Returned figures are new objects that the caller must free, and null means there is nothing to
 * draw.
 */
#include "editor/pathshade/kwe_figureshapes.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// An eighth of a turn, in single precision as the segments are laid out.
constexpr float kEighthTurn = 0.7853981634125f;
constexpr int kCircleSegments = 8;
constexpr float kOneThird = 0.33333334f;
constexpr float kTwoThirds = 0.6666667f;

struct Point {
  float x, y;
};

// The 24 points of a circle of eight bezier segments about the origin,
// starting at angle 0 and running towards positive y.
void CirclePoints(float r, Point out[24]) {
  // The control points lie this far from the segment's ends along the tangent, so their distance
  // grows in proportion to the radius.
  const float d = KWE_CURVE_TANGENT * r;
  for (int i = 0; i < kCircleSegments; ++i) {
    const float t0 = float(i) * kEighthTurn, t1 = float(i + 1) * kEighthTurn;
    // First control point: the circle point at t0 moved forward along the tangent. At t0 = 0 this
    // is (r, d).
    out[3 * i] = {r * std::cos(t0) - d * std::sin(t0), r * std::sin(t0) + d * std::cos(t0)};
    // Second control point: the circle point at t1 moved back along its tangent, so neighbouring
    // segments meet without a corner.
    out[3 * i + 1] = {r * std::cos(t1) + d * std::sin(t1), r * std::sin(t1) - d * std::cos(t1)};
    out[3 * i + 2] = {r * std::cos(t1), r * std::sin(t1)};
  }
}

void Append(CKWE_EditableSubpath* figure, int type, float x, float y,
            const KWE_ClientToFigure& toFigure) {
  float fx = 0, fy = 0;
  toFigure(x, y, &fx, &fy);
  figure->AppendPoint(type, fx, fy);
}

CKWE_EditableSubpath* Ellipse(int x0, int y0, int x1, int y1, const KWE_ClientToFigure& toFigure) {
  // The far corner of the drag is exclusive, so the shape ends one pixel before it.
  --x1;
  --y1;
  // Absolute values are needed because a level drag from right to left reaches this point with x0
  // still greater than x1.
  const int g = std::abs(x1 - x0), h = std::abs(y1 - y0), m = std::max(g, h);
  // Both extents are zero for a single pixel. Stopping here also prevents the division by m below.
  if (m == 0) return nullptr;
  auto* figure = new CKWE_EditableSubpath;
  if (!figure) return nullptr;
  Append(figure, QZ_PT_MOVETO, float(x1 - 1), float((y0 + y1 - 1) / 2), toFigure);
  Point circle[24];
  // The circle is made for the longer extent and then shrunk per axis. With g = 10 and h = 4 the
  // radius is 5, x keeps its scale and y is multiplied by 0.4, giving a half height of 2.
  CirclePoints(float(m) / 2, circle);
  const float cx = float(x0 + x1 - 1) / 2, cy = float(y0 + y1 - 1) / 2;
  for (const Point& p : circle)
    Append(figure, QZ_PT_BEZIERTO, p.x * float(g) / float(m) + cx, p.y * float(h) / float(m) + cy,
           toFigure);
  KWE_EditPoint* last = figure->GetPoint(figure->GetCount() - 1);
  last->type = QZ_PT_BEZIERTO | QZ_PT_CLOSEFIGURE;
  // The first point was placed with whole pixels and the last one by the circle formula. Giving
  // them the same x keeps the short closing line straight.
  last->x = figure->GetPoint(0)->x;
  return figure;
}

CKWE_EditableSubpath* RoundRect(int x0, int y0, int x1, int y1, int rotation,
                                const KWE_ClientToFigure& toFigure) {
  --x1;
  --y1;
  // Each corner ellipse is a third of the box wide and high: a box 30 by 15 gets corners of 10 by
  // 5. A box under three pixels both ways has no corners left and yields null.
  const int cw = std::abs(x1 - x0) / 3, ch = std::abs(y1 - y0) / 3, m = std::max(cw, ch);
  if (m == 0) return nullptr;
  auto* figure = new CKWE_EditableSubpath;
  if (!figure) return nullptr;
  Append(figure, QZ_PT_MOVETO, float(x1), float(y1 - ch / 2), toFigure);
  Point circle[24];
  CirclePoints(float(m) / 2, circle);
  const float hw = float(cw) / 2, hh = float(ch) / 2;
  // The centres follow the order in which the circle runs, from angle 0 towards positive y.
  // Changing their order would attach the arcs to the wrong corners.
  const Point centres[4] = {{float(x1) - hw, float(y1) - hh},
                            {float(x0) + hw, float(y1) - hh},
                            {float(x0) + hw, float(y0) + hh},
                            {float(x1) - hw, float(y0) + hh}};
  for (int corner = 0; corner < 4; ++corner) {
    // A corner is a quarter turn, two of the eight segments, so it takes six circle points
    // starting at corner * 6.
    for (int k = 0; k < 6; ++k) {
      const Point& p = circle[corner * 6 + k];
      const float x = p.x * float(cw) / float(m) + centres[corner].x;
      const float y = p.y * float(ch) / float(m) + centres[corner].y;
      // A straight edge joins each corner to the one before.
      if (k == 0 && corner > 0) Append(figure, QZ_PT_LINETO, x, y, toFigure);
      Append(figure, QZ_PT_BEZIERTO, x, y, toFigure);
    }
  }
  KWE_EditPoint* first = figure->GetPoint(0);
  KWE_EditPoint* last = figure->GetPoint(figure->GetCount() - 1);
  last->type = QZ_PT_BEZIERTO | QZ_PT_CLOSEFIGURE;
  // The closing edge is the vertical right side in client pixels. On a page turned by a quarter
  // that side is horizontal in figure space, so there the two ends must share y instead of x.
  if (rotation == 1 || rotation == 3)
    last->y = first->y;
  else
    last->x = first->x;
  return figure;
}

}  // namespace

void KWE_NormaliseRubberRect(int* x0, int* y0, int* x1, int* y1) {
  // A level drag keeps its direction: (30, 5) to (10, 5) stays as it is, while (30, 9) to (10, 5)
  // becomes (10, 5) to (30, 9).
  if (*x0 > *x1 && *y0 != *y1) std::swap(*x0, *x1);
  if (*y0 > *y1) std::swap(*y0, *y1);
}

void KWE_SquareRubberEnd(int x0, int y0, int* x1, int* y1) {
  // A drag from (10, 10) to (40, 25) has extents 30 and 15, so the side is 30 and the end moves to
  // (40, 40).
  const int side = std::max(*x1 - x0, *y1 - y0);
  *x1 = x0 + side;
  *y1 = y0 + side;
}

CKWE_EditableSubpath* KWE_BuildShape(int shape, int x0, int y0, int x1, int y1, int pageRotation,
                                     const KWE_ClientToFigure& toFigure) {
  // Lines are handled before the corners are put in order, because swapping x and y separately
  // could turn a rising line into a falling one. They also keep their exact end point.
  if (shape == KWE_SHAPE_LINE) {
    auto* figure = new CKWE_EditableSubpath;
    if (!figure) return nullptr;
    Append(figure, QZ_PT_MOVETO, float(x0), float(y0), toFigure);
    Append(figure, QZ_PT_LINETO, float(x1), float(y1), toFigure);
    return figure;
  }
  KWE_NormaliseRubberRect(&x0, &y0, &x1, &y1);
  if (shape == KWE_SHAPE_ELLIPSE) return Ellipse(x0, y0, x1, y1, toFigure);
  if (shape == KWE_SHAPE_ROUNDRECT) return RoundRect(x0, y0, x1, y1, pageRotation, toFigure);
  if (shape != KWE_SHAPE_RECTANGLE) return nullptr;
  // As with the other boxed shapes, the far edges move one pixel inwards.
  --x1;
  --y1;
  auto* figure = new CKWE_EditableSubpath;
  if (!figure) return nullptr;
  Append(figure, QZ_PT_MOVETO, float(x0), float(y0), toFigure);
  Append(figure, QZ_PT_LINETO, float(x1), float(y0), toFigure);
  Append(figure, QZ_PT_LINETO, float(x1), float(y1), toFigure);
  // The close flag on the fourth point draws the remaining side, so the start point is not
  // repeated.
  Append(figure, QZ_PT_LINETO | QZ_PT_CLOSEFIGURE, float(x0), float(y1), toFigure);
  return figure;
}

// Appends three points only: the figure must already end at the start point, or the curve would
// begin elsewhere. From x 0 to 30 the control points land at about 10.5 and 20.5 and the end at
// 30, before conversion.
void KWE_AppendStraightBezier(CKWE_EditableSubpath* figure, int x0, int y0, int x1, int y1,
                              const KWE_ClientToFigure& toFigure) {
  const float dx = float(x1 - x0), dy = float(y1 - y0);
  Append(figure, QZ_PT_BEZIERTO, float(x0) + dx * kOneThird + 0.5f,
         float(y0) + dy * kOneThird + 0.5f, toFigure);
  Append(figure, QZ_PT_BEZIERTO, float(x0) + dx * kTwoThirds + 0.5f,
         float(y0) + dy * kTwoThirds + 0.5f, toFigure);
  Append(figure, QZ_PT_BEZIERTO, float(x1), float(y1), toFigure);
}

namespace {

int TypeAt(const CKWE_EditableSubpath& figure, int index) {
  return figure.GetPoint(index)->type & QZ_PT_TYPE;
}

void Add(CKWE_EditableSubpath* preview, const CKWE_EditableSubpath& figure, int index, int type) {
  const KWE_EditPoint* p = figure.GetPoint(index);
  preview->AppendPoint(type, p->x, p->y);
}

// The segment that follows the on-curve point at index: a straight point,
// or the next three points as one bezier segment.
void AddFollowing(CKWE_EditableSubpath* preview, const CKWE_EditableSubpath& figure, int index) {
  const int next = index + 1;
  if (next >= figure.GetCount()) return;
  // A bezier point without two more behind it cannot form a segment, so it is shown as a straight
  // one and the reads stay inside the figure.
  if (TypeAt(figure, next) != QZ_PT_BEZIERTO || next + 2 >= figure.GetCount()) {
    Add(preview, figure, next, QZ_PT_LINETO);
    return;
  }
  for (int k = next; k < next + 3; ++k) Add(preview, figure, k, QZ_PT_BEZIERTO);
}

}  // namespace

// Copies just the segments that change when the point at index moves, and stores in previewIndex
// where that point sits in the copy, so the caller can move it there. A null result leaves
// previewIndex unset. The control argument is 1 or 2 for a control point of a bezier triple; other
// values mean a point on the curve.
CKWE_EditableSubpath* KWE_BuildPointPreview(const CKWE_EditableSubpath& figure, int index,
                                            int control, int* previewIndex) {
  const int n = figure.GetCount();
  if (index < 0 || index >= n) return nullptr;
  auto* preview = new CKWE_EditableSubpath;
  if (!preview) return nullptr;
  const bool closed = figure.IsClosed();
  const int lastType = TypeAt(figure, n - 1);
  if (n == 1) {
    Add(preview, figure, 0, QZ_PT_MOVETO);
    *previewIndex = 0;
  } else if (index == 0) {
    if (closed) {  // the closing line comes in, the first segment goes out
      // The preview runs last point, first point, then the first segment, so the moved point is at
      // 1.
      Add(preview, figure, n - 1, QZ_PT_MOVETO);
      Add(preview, figure, 0, QZ_PT_LINETO);
      *previewIndex = 1;
    } else {
      Add(preview, figure, 0, QZ_PT_MOVETO);
      *previewIndex = 0;
    }
    AddFollowing(preview, figure, 0);
  } else if (index == n - 1) {
    // A bezier end needs its three points and the point it starts from, four in all.
    const bool bezierEnd = lastType == QZ_PT_BEZIERTO && n >= 4;
    if (closed) {
      Add(preview, figure, 0, QZ_PT_MOVETO);
      Add(preview, figure, n - 1, QZ_PT_LINETO);
      *previewIndex = 1;
    } else if (n == 2) {
      Add(preview, figure, 0, QZ_PT_MOVETO);
      Add(preview, figure, 1, QZ_PT_LINETO);
      *previewIndex = 1;
      // The only segment is already complete, so returning here avoids adding it a second time.
      return preview;
    } else {
      Add(preview, figure, n - 1, QZ_PT_MOVETO);
      *previewIndex = 0;
    }
    // The last segment, drawn backwards from the last point.
    if (bezierEnd) {
      // Taking the points in reverse swaps the two control points and ends at the segment's start,
      // which traces the same curve. With n = 4 the order after point 3 is 2, 1, 0.
      for (int k = n - 2; k >= n - 4; --k) Add(preview, figure, k, QZ_PT_BEZIERTO);
    } else {
      Add(preview, figure, n - 2, QZ_PT_LINETO);
    }
  } else if (control == 1 || control == 2) {
    // The control number is also the offset from the segment's start: index 5 with control 2 gives
    // start 3, copies points 3 to 6 and puts the moved point at 2.
    const int start = index - control;
    // Refuses a control number that does not fit the index, since the four points would reach
    // outside the figure.
    if (start < 0 || start + 3 > n - 1) {
      delete preview;
      return nullptr;
    }
    Add(preview, figure, start, QZ_PT_MOVETO);
    for (int k = start + 1; k <= start + 3; ++k) Add(preview, figure, k, QZ_PT_BEZIERTO);
    *previewIndex = control;
  } else if (TypeAt(figure, index) == QZ_PT_BEZIERTO && index >= 3) {
    // The point ends a bezier, so the whole incoming triple is copied from the point before it.
    // The moved point comes fourth, at 3, and the outgoing segment follows.
    Add(preview, figure, index - 3, QZ_PT_MOVETO);
    for (int k = index - 2; k <= index; ++k) Add(preview, figure, k, QZ_PT_BEZIERTO);
    *previewIndex = 3;
    AddFollowing(preview, figure, index);
  } else {
    // For a straight incoming segment one earlier point is enough. The index lies strictly between
    // first and last here, so both neighbours exist.
    Add(preview, figure, index - 1, QZ_PT_MOVETO);
    Add(preview, figure, index, QZ_PT_LINETO);
    *previewIndex = 1;
    AddFollowing(preview, figure, index);
  }
  return preview;
}
