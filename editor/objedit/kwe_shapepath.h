// The paths of the shapes the shape tracker draws: a straight line, a
// rectangle and an ellipse between two page points, and the new path
// object that carries one with the controller's default states.
#pragma once

#include "render/ge/cqz_vectorpath.h"

class CPDF_PathObject;
struct CPDF_GraphicStates;

enum : int {
  KWE_SHAPE_LINE = 1,
  KWE_SHAPE_RECTANGLE = 2,
  KWE_SHAPE_ELLIPSE = 3,
};

// The shape's points from the press point (x0, y0) to the release point
// (x1, y1). An ellipse is a circle of eight 45-degree Bezier arcs scaled
// into the dragged box, its points in whole page units. False for an
// unknown shape or when memory runs out.
bool KWE_BuildShapePath(int shape, float x0, float y0, float x1, float y1, CQZ_VectorPath* path);
// A new path object of the shape sharing the default states (no clip),
// filled with the nonzero rule when fill is set, with its box computed;
// null when it cannot be made.
CPDF_PathObject* KWE_CreateShapeObject(int shape, float x0, float y0, float x1, float y1,
                                       bool fill, bool stroke, const CPDF_GraphicStates& states);
