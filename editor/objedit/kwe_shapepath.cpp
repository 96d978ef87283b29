/*
 * Turns two page points into a line, rectangle or ellipse path and wraps it in a new path object.
 * The point count is set before any point is written, and a failure there or an unknown shape
 * travels back as false, on which the half-made object is destroyed. A finished object belongs to
 * the caller.
 */
#include "editor/objedit/kwe_shapepath.h"

#include <cmath>

#include "pdf/page/cpdf_pageobject.h"

namespace {

// A quarter of pi as the ellipse arcs step by, and the control-point
// distance of one 45-degree arc relative to the radius.
constexpr double kEighthTurn = 0.7853981634125;
constexpr double kArcControl = 0.27;
constexpr int kEllipseArcs = 8;
// One start point, then two control points and an end point for each arc: 25 in all.
constexpr int kEllipsePoints = 1 + 3 * kEllipseArcs;

// Lays out a circle on the longer side, then scales each axis and shifts to the centre, so the
// drag direction does not affect the size. A box from (0, 0) to (200, 100) gives r = 100, sx = 1,
// sy = 0.5 and a first point of (200, 50). The path must already hold kEllipsePoints points.
void BuildEllipse(float x0, float y0, float x1, float y1, CQZ_VectorPath* path) {
  const double w = std::fabs(x1 - x0), h = std::fabs(y1 - y0);
  const double m = w > h ? w : h;
  const double r = m / 2, c = kArcControl * r;
  // A box of no size on either axis collapses that axis onto the centre.
  const double sx = m > 0 ? w / m : 0, sy = m > 0 ? h / m : 0;
  const double cx = (x0 + x1) / 2.0, cy = (y0 + y1) / 2.0;
  auto put = [&](int index, double px, double py, int flag) {
    // Truncation comes after the shift and goes toward zero: 7.9 becomes 7 and -7.9 becomes -7.
    path->SetPoint(index, static_cast<float>(std::trunc(sx * px + cx)),
                   static_cast<float>(std::trunc(sy * py + cy)), flag);
  };
  put(0, r, 0, QZ_PT_MOVETO);
  for (int k = 1; k <= kEllipseArcs; ++k) {
    const double a = (k - 1) * kEighthTurn, b = k * kEighthTurn;
    // The control points lie on the tangents at the arc's two ends, forward from a and back from
    // b. For r = 100 the first arc has them near (100, 27) and (89.8, 51.6).
    put(3 * k - 2, r * std::cos(a) - c * std::sin(a), r * std::sin(a) + c * std::cos(a),
        QZ_PT_BEZIERTO);
    put(3 * k - 1, r * std::cos(b) + c * std::sin(b), r * std::sin(b) - c * std::cos(b),
        QZ_PT_BEZIERTO);
    put(3 * k, r * std::cos(b), r * std::sin(b),
        k == kEllipseArcs ? QZ_PT_BEZIERTO | QZ_PT_CLOSEFIGURE : QZ_PT_BEZIERTO);
  }
}

}  // namespace

bool KWE_BuildShapePath(int shape, float x0, float y0, float x1, float y1, CQZ_VectorPath* path) {
  switch (shape) {
    case KWE_SHAPE_LINE:
      if (!path->SetPointCount(2)) return false;
      path->SetPoint(0, x0, y0, QZ_PT_MOVETO);
      path->SetPoint(1, x1, y1, QZ_PT_LINETO);
      return true;
    case KWE_SHAPE_RECTANGLE:
      if (!path->SetPointCount(5)) return false;
      path->SetPoint(0, x0, y0, QZ_PT_MOVETO);
      path->SetPoint(1, x1, y0, QZ_PT_LINETO);
      path->SetPoint(2, x1, y1, QZ_PT_LINETO);
      path->SetPoint(3, x0, y1, QZ_PT_LINETO);
      // The fifth point repeats the first and carries the close flag, making the outline a closed
      // figure.
      path->SetPoint(4, x0, y0, QZ_PT_LINETO | QZ_PT_CLOSEFIGURE);
      return true;
    case KWE_SHAPE_ELLIPSE:
      if (!path->SetPointCount(kEllipsePoints)) return false;
      BuildEllipse(x0, y0, x1, y1, path);
      return true;
    default:
      return false;
  }
}

CPDF_PathObject* KWE_CreateShapeObject(int shape, float x0, float y0, float x1, float y1,
                                       bool fill, bool stroke, const CPDF_GraphicStates& states) {
  auto* object = new CPDF_PathObject;
  if (!object) return nullptr;
  CQZ_VectorPath* path = object->path.GetWritablePath();
  if (!path || !KWE_BuildShapePath(shape, x0, y0, x1, y1, path)) {
    CPDF_PageObject::Destroy(object);
    return nullptr;
  }
  object->graph_state = states.graph_state;
  object->color_state = states.color_state;
  object->general_state = states.general_state;
  object->fill_type = fill ? PDF_FILL_WINDING : PDF_FILL_NONE;
  object->stroke = stroke ? 1 : 0;
  // The box is computed last, when the path, states and stroke flag are all in place.
  object->CalcBoundingBox();
  return object;
}
