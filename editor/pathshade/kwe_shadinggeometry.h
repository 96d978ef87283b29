// The handle geometry of an axial or radial shading: the start and end
// points and radii read from its Coords, the handles' hit test in client
// pixels, the handle circles as bezier points, and the writing of the
// geometry back into a shading dictionary, which also mends Coords and
// Extend arrays of the wrong length or kind.
#pragma once

#include <vector>

#include "base/cqz_affinematrix.h"
#include "render/ge/cqz_vectorpath.h"

class CPDF_Dictionary;

enum : int {
  KWE_SHADING_AXIAL = 2,
  KWE_SHADING_RADIAL = 3,
};

// Hit codes of the handles.
enum : int {
  KWE_SHADING_HIT_NONE = -1,
  KWE_SHADING_HIT_START = 1,
  KWE_SHADING_HIT_END = 2,
  KWE_SHADING_HIT_AXIS = 3,
  KWE_SHADING_HIT_START_CIRCLE = 4,
  KWE_SHADING_HIT_END_CIRCLE = 5,
};

// Pixels around a point handle that grab it (a square, right and bottom
// edges excluded), around a circle and beside the axis.
constexpr float KWE_POINT_HANDLE_REACH = 4;
constexpr float KWE_CIRCLE_HANDLE_REACH = 2;
constexpr float KWE_AXIS_HANDLE_REACH = 2;

// Start and end in shading space (the space of Coords); radii 0 for an
// axial shading. Type -1: no shading.
struct KWE_ShadingGeometry {
  int type = -1;
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  float r0 = 0, r1 = 0;
};

// The handles as the canvas shows them, in client pixels.
struct KWE_ShadingHandles {
  bool radial = false;
  float sx = 0, sy = 0, ex = 0, ey = 0;
  float startRadius = 0, endRadius = 0;
};

// The repaint band round the axis: six client points of a polygon (filled
// even-odd) running diagonally across the box 10 pixels round the start and
// end points, through the corner region that holds the start point.
constexpr int KWE_AXIS_BAND_POINTS = 6;
constexpr int KWE_AXIS_BAND_MARGIN = 10;
struct KWE_BandPoint {
  int x = 0, y = 0;
};
void KWE_AxisBand(const KWE_ShadingHandles& h, KWE_BandPoint band[KWE_AXIS_BAND_POINTS]);

// Reads ShadingType and Coords (through references); a type other than 2
// or 3 gives type -1, missing or non-numeric coordinates read as 0.
KWE_ShadingGeometry KWE_ReadShadingGeometry(const CPDF_Dictionary* shading);

// Writes the geometry into the dictionary: ShadingType, a direct Coords
// array of 4 (axial) or 6 (radial) numbers, and Extend as two booleans
// (kept where it held booleans, false elsewhere). Nothing for type -1.
void KWE_WriteShadingGeometry(const KWE_ShadingGeometry& geometry, CPDF_Dictionary* shading);

// Client positions of the handles: shadingToClient maps shading space to
// client pixels; a radius is the client distance from the centre to the
// point one radius along the shading's x axis.
KWE_ShadingHandles KWE_ShadingHandlesOf(const KWE_ShadingGeometry& geometry,
                                        const CQZ_AffineMatrix& shadingToClient);

// The handle under the client point: a circle rim (radial only), the start
// point, the end point, then the axis between them (only its segment, and
// never for an axis of no length); KWE_SHADING_HIT_NONE otherwise.
int KWE_HitTestShadingHandles(const KWE_ShadingHandles& handles, float x, float y);

// The geometry after the handle was dragged to the client point (last: the
// client point of the previous step, for the axis). clientToShading is the
// inverse of the shading-to-client matrix. Other codes change nothing.
KWE_ShadingGeometry KWE_MoveShadingHandle(const KWE_ShadingGeometry& geometry, int code, float x,
                                          float y, float lastX, float lastY,
                                          const CQZ_AffineMatrix& shadingToClient);

// A closed circle of eight 45-degree bezier arcs around the centre: 25
// points, a move, then the arcs, the last point closing the figure.
std::vector<QZ_PathPoint> KWE_HandleCirclePoints(float cx, float cy, float radius);
