/*
 * Reads the end points and radii of an axial or radial shading from its dictionary, applies
 * pointer drags to them and writes them back. The geometry stays in shading space, and the handles
 * are its image in client pixels. Hit testing works on the handles, and the code it returns tells
 * the move function which part of the geometry to change. A move returns a new geometry without
 * touching the dictionary, so the caller has to write it. The other functions compute a polygon
 * round the axis and the bezier points of a circle.
 */
#include "editor/pathshade/kwe_shadinggeometry.h"

#include <cmath>

#include "pdf/object/cpdf_array.h"
#include "pdf/object/cpdf_dictionary.h"
#include "pdf/object/cpdf_object.h"

namespace {

// The control-point distance of a 45-degree arc, as a share of the radius.
constexpr float kArcControl = 0.27f;
// Tied to kArcControl, which fits arcs of 45 degrees; another arc count needs another share.
constexpr int kCircleArcs = 8;
// An axis whose extent along x (or y) is below this (in pixels) is not
// crossed by columns (or rows).
constexpr float kLeastAxisLength = 1e-3f;

// Missing entries and non-numbers read as 0, so a short Coords array gives zeros instead of a
// failure.
float NumberAt(const CPDF_Array* array, int index) {
  const CPDF_Object* value = array ? array->GetElementValue(index) : nullptr;
  return value && value->GetType() == PDF_OBJECT_NUMBER ? value->GetNumber() : 0;
}

bool BooleanAt(const CPDF_Array* array, int index) {
  const CPDF_Object* value = array ? array->GetElementValue(index) : nullptr;
  return value && value->GetType() == PDF_OBJECT_BOOLEAN &&
         static_cast<const CPDF_Boolean*>(value)->GetValue();
}

bool IsWellFormedExtend(const CPDF_Object* extend) {
  if (!extend || extend->GetType() != PDF_OBJECT_ARRAY) return false;
  const auto* array = static_cast<const CPDF_Array*>(extend);
  if (array->GetCount() != 2) return false;
  for (int i = 0; i < 2; ++i) {
    const CPDF_Object* element = array->GetElement(i);
    if (!element || element->GetType() != PDF_OBJECT_BOOLEAN) return false;
  }
  return true;
}

bool InSquare(float x, float y, float cx, float cy, float reach) {
  return x >= cx - reach && x < cx + reach && y >= cy - reach && y < cy + reach;
}

bool OnRim(float x, float y, float cx, float cy, float radius) {
  return std::fabs(std::hypot(x - cx, y - cy) - radius) <= KWE_CIRCLE_HANDLE_REACH;
}

bool Between(float v, float a, float b) { return v >= std::fmin(a, b) && v <= std::fmax(a, b); }

// Within the 2-pixel reach of where the axis crosses the point's column, or
// else its row; the reach includes the top and left and leaves out the
// bottom and right. Only columns and rows the segment spans count, so an
// axis parallel to an edge is not grabbed past its ends.
bool OnAxis(const KWE_ShadingHandles& h, float x, float y) {
  const float dx = h.ex - h.sx, dy = h.ey - h.sy;
  auto near = [](float v, float axis) {
    return v >= axis - KWE_AXIS_HANDLE_REACH && v < axis + KWE_AXIS_HANDLE_REACH;
  };
  if (std::fabs(dx) > kLeastAxisLength && Between(x, h.sx, h.ex)) {
    // For an axis from (0, 50) to (100, 50) axisY is 50, so with a reach of 2 a y of 48 hits and
    // 52 misses. The row test is then skipped, as dy is 0 and could not be divided by.
    const float axisY = h.sy + (x - h.sx) * dy / dx;
    if (Between(axisY, h.sy, h.ey) && near(y, axisY)) return true;
  }
  if (std::fabs(dy) > kLeastAxisLength && Between(y, h.sy, h.ey)) {
    const float axisX = h.sx + (y - h.sy) * dx / dy;
    if (Between(axisX, h.sx, h.ex) && near(x, axisX)) return true;
  }
  return false;
}

void ToShading(const CQZ_AffineMatrix& shadingToClient, float x, float y, float* sx, float* sy) {
  CQZ_AffineMatrix inverse;
  inverse.SetReverse(shadingToClient);
  inverse.Transform(x, y, *sx, *sy);
}

}  // namespace

KWE_ShadingGeometry KWE_ReadShadingGeometry(const CPDF_Dictionary* shading) {
  KWE_ShadingGeometry g;
  if (!shading) return g;
  const int type = shading->GetInteger("ShadingType");
  if (type != KWE_SHADING_AXIAL && type != KWE_SHADING_RADIAL) return g;
  g.type = type;
  const CPDF_Array* coords = shading->GetArray("Coords");
  if (type == KWE_SHADING_AXIAL) {
    g.x0 = NumberAt(coords, 0);
    g.y0 = NumberAt(coords, 1);
    g.x1 = NumberAt(coords, 2);
    g.y1 = NumberAt(coords, 3);
  } else {
    g.x0 = NumberAt(coords, 0);
    g.y0 = NumberAt(coords, 1);
    g.r0 = NumberAt(coords, 2);
    g.x1 = NumberAt(coords, 3);
    g.y1 = NumberAt(coords, 4);
    g.r1 = NumberAt(coords, 5);
  }
  return g;
}

void KWE_WriteShadingGeometry(const KWE_ShadingGeometry& g, CPDF_Dictionary* shading) {
  if (!shading || g.type == -1) return;
  auto* coords = new CPDF_Array;
  if (!coords) return;
  const bool radial = g.type == KWE_SHADING_RADIAL;
  const float values[] = {g.x0, g.y0, g.r0, g.x1, g.y1, g.r1};
  // Indexes 2 and 5 are the radii: an axial shading gets x0 y0 x1 y1, a radial one all six
  // numbers.
  for (int i = 0; i < 6; ++i) {
    if (radial || (i != 2 && i != 5)) coords->AddNumber(values[i]);
  }
  shading->SetAtInteger("ShadingType", g.type);
  shading->SetAt("Coords", coords);
  if (IsWellFormedExtend(shading->GetElement("Extend"))) return;
  const CPDF_Array* old = shading->GetArray("Extend");
  // The old flags are read before SetAt replaces their array. Missing or non-boolean entries
  // become false, so [true] is mended to [true false].
  const bool extend[] = {BooleanAt(old, 0), BooleanAt(old, 1)};
  auto* mended = new CPDF_Array;
  if (!mended) return;
  for (bool value : extend) mended->Add(new CPDF_Boolean(value));
  shading->SetAt("Extend", mended);
}

KWE_ShadingHandles KWE_ShadingHandlesOf(const KWE_ShadingGeometry& g,
                                        const CQZ_AffineMatrix& shadingToClient) {
  KWE_ShadingHandles h;
  h.radial = g.type == KWE_SHADING_RADIAL;
  shadingToClient.Transform(g.x0, g.y0, h.sx, h.sy);
  shadingToClient.Transform(g.x1, g.y1, h.ex, h.ey);
  if (h.radial) {
    float x = 0, y = 0;
    // The client radius is the distance between the mapped centre and a mapped point r0 along x,
    // so rotation does not disturb it: at a scale of 2, an r0 of 10 gives 20. Under uneven scaling
    // it follows the x direction alone.
    shadingToClient.Transform(g.x0 + g.r0, g.y0, x, y);
    h.startRadius = std::hypot(x - h.sx, y - h.sy);
    shadingToClient.Transform(g.x1 + g.r1, g.y1, x, y);
    h.endRadius = std::hypot(x - h.ex, y - h.ey);
  }
  return h;
}

int KWE_HitTestShadingHandles(const KWE_ShadingHandles& h, float x, float y) {
  if (h.radial) {
    // Rims come before centres, so a circle of radius 0 is caught by its rim and can be dragged
    // open again. Where two handles of one kind overlap, the start wins.
    if (OnRim(x, y, h.sx, h.sy, h.startRadius)) return KWE_SHADING_HIT_START_CIRCLE;
    if (OnRim(x, y, h.ex, h.ey, h.endRadius)) return KWE_SHADING_HIT_END_CIRCLE;
  }
  if (InSquare(x, y, h.sx, h.sy, KWE_POINT_HANDLE_REACH)) return KWE_SHADING_HIT_START;
  if (InSquare(x, y, h.ex, h.ey, KWE_POINT_HANDLE_REACH)) return KWE_SHADING_HIT_END;
  if (OnAxis(h, x, y)) return KWE_SHADING_HIT_AXIS;
  return KWE_SHADING_HIT_NONE;
}

namespace {

// Whether a point lies in a polygon, even-odd.
bool InPolygon(const KWE_BandPoint* points, int count, float x, float y) {
  bool inside = false;
  for (int i = 0, j = count - 1; i < count; j = i++) {
    const KWE_BandPoint& a = points[i];
    const KWE_BandPoint& b = points[j];
    // An edge counts when it crosses the point's row to the right of the point. The two y tests
    // rule out horizontal edges, so the divisor is not 0.
    if ((a.y > y) != (b.y > y) && x < float(b.x - a.x) * (y - float(a.y)) / float(b.y - a.y) + float(a.x))
      inside = !inside;
  }
  return inside;
}

}  // namespace

void KWE_AxisBand(const KWE_ShadingHandles& h, KWE_BandPoint band[KWE_AXIS_BAND_POINTS]) {
  const int m = KWE_AXIS_BAND_MARGIN;
  // Rounding outwards keeps fractional end points at least the margin away from the box edges.
  const int l = int(std::floor(std::fmin(h.sx, h.ex))) - m;
  const int t = int(std::floor(std::fmin(h.sy, h.ey))) - m;
  const int r = int(std::ceil(std::fmax(h.sx, h.ex))) + m;
  const int b = int(std::ceil(std::fmax(h.sy, h.ey))) + m;
  const KWE_BandPoint falling[] = {{l, t}, {l + m, t}, {r, b - m}, {r, b}, {r - m, b}, {l, t + m}};
  const KWE_BandPoint rising[] = {{l, b}, {l + m, b}, {r, t + m}, {r, t}, {r - m, t}, {l, b - m}};
  // The axis ends sit at opposite corners of the box inside the margin, so testing the start alone
  // picks the diagonal. A start that lies in both bands, as on a very short axis, takes the
  // falling one.
  const bool startInFalling = InPolygon(falling, KWE_AXIS_BAND_POINTS, h.sx, h.sy);
  for (int i = 0; i < KWE_AXIS_BAND_POINTS; ++i) band[i] = startInFalling ? falling[i] : rising[i];
}

KWE_ShadingGeometry KWE_MoveShadingHandle(const KWE_ShadingGeometry& geometry, int code, float x,
                                          float y, float lastX, float lastY,
                                          const CQZ_AffineMatrix& shadingToClient) {
  KWE_ShadingGeometry g = geometry;
  float px = 0, py = 0;
  ToShading(shadingToClient, x, y, &px, &py);
  switch (code) {
    case KWE_SHADING_HIT_START:
      g.x0 = px;
      g.y0 = py;
      break;
    case KWE_SHADING_HIT_END:
      g.x1 = px;
      g.y1 = py;
      break;
    case KWE_SHADING_HIT_AXIS: {
      // Both ends are shifted in client pixels and mapped back: a pointer going from (100, 100) to
      // (105, 98) moves them 5 right and 2 up, and the radii stay. The last position must be the
      // one the passed geometry belongs to, or movement is counted twice.
      const KWE_ShadingHandles h = KWE_ShadingHandlesOf(geometry, shadingToClient);
      const float dx = x - lastX, dy = y - lastY;
      ToShading(shadingToClient, h.sx + dx, h.sy + dy, &g.x0, &g.y0);
      ToShading(shadingToClient, h.ex + dx, h.ey + dy, &g.x1, &g.y1);
      break;
    }
    case KWE_SHADING_HIT_START_CIRCLE:
      g.r0 = std::hypot(px - g.x0, py - g.y0);
      break;
    case KWE_SHADING_HIT_END_CIRCLE:
      g.r1 = std::hypot(px - g.x1, py - g.y1);
      break;
    default:
      break;
  }
  return g;
}

std::vector<QZ_PathPoint> KWE_HandleCirclePoints(float cx, float cy, float radius) {
  std::vector<QZ_PathPoint> points;
  points.reserve(1 + 3 * kCircleArcs);
  points.push_back({cx + radius, cy, QZ_PT_MOVETO});
  const float k = kArcControl * radius;
  const double step = 2 * M_PI / kCircleArcs;
  for (int i = 0; i < kCircleArcs; ++i) {
    const double a = i * step, b = (i + 1) * step;
    const float ca = float(std::cos(a)), sa = float(std::sin(a));
    const float cb = float(std::cos(b)), sb = float(std::sin(b));
    // The control points lie k along the tangent at either end of the arc. For radius 100 round
    // the origin the first arc runs from (100, 0) by way of (100, 27) and (89.8, 51.6) to (70.7,
    // 70.7).
    points.push_back({cx + radius * ca - k * sa, cy + radius * sa + k * ca, QZ_PT_BEZIERTO});
    points.push_back({cx + radius * cb + k * sb, cy + radius * sb - k * cb, QZ_PT_BEZIERTO});
    points.push_back({cx + radius * cb, cy + radius * sb, QZ_PT_BEZIERTO});
  }
  // The flag is added to the last point's bezier type; a plain assignment would lose that type.
  points.back().flag |= QZ_PT_CLOSEFIGURE;
  return points;
}
