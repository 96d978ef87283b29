// The figures the drawing modes build from a rubber rectangle in client
// pixels (line, rectangle, rounded rectangle, ellipse), the straight-looking
// bezier segments of the point-by-point modes, and the preview figure that
// shows a point drag.
#pragma once

#include <functional>

#include "editor/pathshade/ckwe_editablesubpath.h"

// Shapes of the rubber drawing.
enum : int {
  KWE_SHAPE_LINE = 0,
  KWE_SHAPE_RECTANGLE = 1,
  KWE_SHAPE_ROUNDRECT = 2,
  KWE_SHAPE_ELLIPSE = 3,
};

// Client pixels to the figure's own space.
using KWE_ClientToFigure = std::function<void(float x, float y, float* fx, float* fy)>;

// The tangent length of every ellipse and rounded corner, as a share of the
// radius.
constexpr float KWE_CURVE_TANGENT = 0.27f;

// Orders the corners so that x0 <= x1 and y0 <= y1 (x is swapped only when
// y differs at both ends).
void KWE_NormaliseRubberRect(int* x0, int* y0, int* x1, int* y1);
// The square of an ellipse drawn with Ctrl: the end moves to the start plus
// the larger signed difference on both axes.
void KWE_SquareRubberEnd(int x0, int y0, int* x1, int* y1);

// The figure of a shape from the rubber start and end (client pixels; not
// yet normalised); pageRotation (0 to 3) straightens the closing edge of a
// rounded rectangle. Null when the rectangle is too small for the shape.
CKWE_EditableSubpath* KWE_BuildShape(int shape, int x0, int y0, int x1, int y1, int pageRotation,
                                     const KWE_ClientToFigure& toFigure);

// Appends a straight-looking bezier segment from (x0, y0) to (x1, y1) in
// client pixels: control points at a third and two thirds of the way (half
// a pixel added), the end point last.
void KWE_AppendStraightBezier(CKWE_EditableSubpath* figure, int x0, int y0, int x1, int y1,
                              const KWE_ClientToFigure& toFigure);

// The preview of a point drag: the segments next to the point at index
// (control 0 on-curve, 1 or 2 a control point) starting with a move point,
// with close flags left out; previewIndex receives the dragged point's
// index in the preview. Null for an index outside the figure.
CKWE_EditableSubpath* KWE_BuildPointPreview(const CKWE_EditableSubpath& figure, int index,
                                            int control, int* previewIndex);
