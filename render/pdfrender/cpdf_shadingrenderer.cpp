/*
 * Paints a PDF shading into a bitmap of 32-bit pixels, PDF_DrawShading choosing the painter by the
 * shading's type number. The function, axial and radial painters work from pixel to colour: they
 * invert the matrix, visit the bitmap through ForEachPixel and look up a sampled table or evaluate
 * the shading's functions. The mesh painters work the other way, bringing vertices or patch points
 * into bitmap space, then filling triangles row by row or patches by recursive splitting. A work
 * budget based on the bitmap's size is drawn down as they paint and ends the mesh once spent. A
 * triangle or patch may reuse an edge of the one before it, so mesh data must be read in order
 * even where nothing is drawn.
 */
#include "render/pdfrender/cpdf_shadingrenderer.h"

#include <algorithm>
#include <cmath>

#include "base/cqz_growarray.h"
#include "pdf/colour/cpdf_colorspace.h"
#include "pdf/object/cpdf_array.h"
#include "pdf/object/cpdf_dictionary.h"
#include "pdf/page/cpdf_pattern.h"
#include "render/ge/cqz_bitmap.h"
#include "render/ge/cqz_outputdevice.h"
#include "render/ge/cqz_vectorpath.h"
#include "render/ge/iqz_devicedriver.h"

namespace {

constexpr int kTableSize = PDF_SHADING_AXIS_SAMPLES;

// NaN fails the first comparison and comes out as 0, so the conversion to an integer that follows
// always has a value in range.
float Clamp01(float value) { return value > 0 ? (value < 1 ? value : 1) : 0; }

// Alpha is shifted in without clamping, so callers must keep it within 0 to 255; the colour
// components may overshoot. Alpha 255 with colour (1, 0.5, 0) packs to 0xFFFF7F00, the 127.5 of
// green being cut to 127.
uint32_t PackTruncated(int32_t alpha, float r, float g, float b) {
  return uint32_t(alpha) << 24 | PDF_ColorComponentByte(r) << 16 | PDF_ColorComponentByte(g) << 8 |
         PDF_ColorComponentByte(b);
}

// Valid only for bitmaps of four bytes per pixel, as the scanline is reinterpreted as packed
// 32-bit values.
uint32_t* PixelRow(CQZ_Bitmap* bitmap, int y) {
  return reinterpret_cast<uint32_t*>(bitmap->GetWritableScanline(y));
}

const CPDF_Dictionary* ShadingDict(const CPDF_ShadingPattern* shading) {
  const CPDF_Object* object = shading->GetShadingObject();
  return object ? object->GetDict() : nullptr;
}

// Extend e0 e1 of an axial or radial shading.
struct AxisRange {
  bool extend_start = false, extend_end = false;
};

AxisRange ReadAxisRange(const CPDF_Dictionary* dict) {
  // Without an Extend array both ends stay unextended, and pixels beyond them keep what they had.
  AxisRange range;
  if (const CPDF_Array* extend = dict->GetArray("Extend")) {
    range.extend_start = extend->GetInteger(0) != 0;
    range.extend_end = extend->GetInteger(1) != 0;
  }
  return range;
}

// The shading's sampled colours with the alpha; false when it has none.
bool BuildColorTable(const CPDF_ShadingPattern* shading, int32_t alpha, uint32_t* table) {
  const uint32_t* colors = shading->GetAxisColors();
  if (!colors) return false;
  // The alpha is merged with OR, which gives the right value only while the top byte of the sample
  // is zero.
  for (int i = 0; i < kTableSize; ++i) table[i] = uint32_t(alpha) << 24 | colors[i];
  return true;
}

// Paints the table entry for axis parameter s, extending or leaving the
// pixel beyond the ends. A parameter that is not a number (a degenerate
// axis) leaves the pixel.
void PaintAxisPixel(uint32_t& pixel, float s, const AxisRange& range, const uint32_t* table) {
  if (s < 0) {
    if (range.extend_start) pixel = table[0];
  } else if (s > 1) {
    if (range.extend_end) pixel = table[kTableSize - 1];
  } else if (s == s) {
    // Here s is within 0 to 1, so the index cannot leave the table: 0 takes the first entry, 1
    // exactly the last, and values between are truncated to the entry below.
    pixel = table[int(s * (kTableSize - 1))];
  }
}

// Visits every pixel with its corner mapped back into shading space.
template <typename PixelFunction>
void ForEachPixel(CQZ_Bitmap* bitmap, const CQZ_AffineMatrix& to_shading, PixelFunction paint) {
  for (int y = 0; y < bitmap->GetHeight(); ++y) {
    uint32_t* row = PixelRow(bitmap, y);
    for (int x = 0; x < bitmap->GetWidth(); ++x) {
      float px, py;
      // The point mapped is (x, y) itself, not the pixel's centre at (x + 0.5, y + 0.5); a change
      // here would shift the three per-pixel shadings together.
      to_shading.Transform(float(x), float(y), px, py);
      paint(row[x], px, py);
    }
  }
}

}  // namespace

uint32_t PDF_ColorComponentByte(float value) { return uint32_t(Clamp01(value) * 255); }

// Per-pixel shadings -------------------------------------------------------------

void PDF_DrawAxialShading(CQZ_Bitmap* bitmap, const CQZ_AffineMatrix& matrix,
                          const CPDF_ShadingPattern* shading, int32_t alpha) {
  const CPDF_Dictionary* dict = ShadingDict(shading);
  const CPDF_Array* coords = dict ? dict->GetArray("Coords") : nullptr;
  if (!coords) return;
  const float x0 = coords->GetNumber(0), y0 = coords->GetNumber(1);
  const float dx = coords->GetNumber(2) - x0, dy = coords->GetNumber(3) - y0;
  // Squared length of the axis. Dividing the dot product by it gives a parameter of 0 at the start
  // point and 1 at the end point without a square root. With both points equal the division is 0 /
  // 0, the NaN that PaintAxisPixel skips.
  const float length2 = dx * dx + dy * dy;
  const AxisRange range = ReadAxisRange(dict);
  uint32_t table[kTableSize];
  if (!BuildColorTable(shading, alpha, table)) return;
  CQZ_AffineMatrix to_shading;
  to_shading.SetReverse(matrix);
  // Projects the pixel onto the axis, so that points on one perpendicular share a colour. For an
  // axis from (0, 0) to (10, 0), the point (5, 3) gives (5 * 10 + 3 * 0) / 100 = 0.5, the middle
  // of the table.
  ForEachPixel(bitmap, to_shading, [&](uint32_t& pixel, float px, float py) {
    PaintAxisPixel(pixel, ((px - x0) * dx + (py - y0) * dy) / length2, range, table);
  });
}

void PDF_DrawRadialShading(CQZ_Bitmap* bitmap, const CQZ_AffineMatrix& matrix,
                           const CPDF_ShadingPattern* shading, int32_t alpha) {
  const CPDF_Dictionary* dict = ShadingDict(shading);
  const CPDF_Array* coords = dict ? dict->GetArray("Coords") : nullptr;
  if (!coords) return;
  const float x0 = coords->GetNumber(0), y0 = coords->GetNumber(1), r0 = coords->GetNumber(2);
  // From here on the end circle is held relative to the start circle: circle s has its centre at
  // (x0 + s * cx, y0 + s * cy) and the radius r0 + s * dr.
  const float cx = coords->GetNumber(3) - x0, cy = coords->GetNumber(4) - y0;
  const float dr = coords->GetNumber(5) - r0;
  // Leading coefficient of the quadratic in s, the same for the whole shading. It is negative when
  // one circle lies strictly inside the other, and zero when the centres are exactly as far apart
  // as the radii differ.
  const float a = cx * cx + cy * cy - dr * dr;
  const AxisRange range = ReadAxisRange(dict);
  uint32_t table[kTableSize];
  if (!BuildColorTable(shading, alpha, table)) return;
  CQZ_AffineMatrix to_shading;
  to_shading.SetReverse(matrix);
  auto radius = [&](float s) { return r0 + s * dr; };
  ForEachPixel(bitmap, to_shading, [&](uint32_t& pixel, float px, float py) {
    const float dx = px - x0, dy = py - y0;
    // Setting the point's distance from centre s equal to radius s and squaring gives a * s^2 + b
    // * s + c = 0, with b and c depending on the pixel.
    const float b = -2 * (cx * dx + cy * dy + r0 * dr);
    const float c = dx * dx + dy * dy - r0 * r0;
    float s;
    if (a != 0) {
      const float d = b * b - 4 * a * c;
      // No real root means that no circle of the family, however far extended, passes through this
      // point.
      if (d < 0) return;
      const float root = std::sqrt(d);
      // The sign of a decides which of the two is larger, hence the max and min below. Concentric
      // circles of radius 0 and 10 give a = -100; at distance 5, b = 0, c = 25 and root = 100, so
      // s1 = -0.5 and s2 = 0.5.
      const float s1 = (-b + root) / (2 * a), s2 = (-b - root) / (2 * a);
      // The larger parameter is preferred because circles nearer the end are painted over those
      // nearer the start.
      s = std::max(s1, s2);
      const float smaller = std::min(s1, s2);
      // The circle of the larger root may lie beyond the end or have a
      // negative radius (cones whose radius shrinks): the smaller root's
      // circle then paints the point.
      if ((s > 1 && !range.extend_end) || radius(s) < 0) s = smaller;
      // The radius is tested again because s may now be the smaller root, whose circle can have a
      // negative radius too.
      if (radius(s) < 0) return;
    } else {
      // Both circles of one size at one place (b = 0 too): no circle of
      // the family passes through the point.
      if (b == 0) return;
      // With a = 0 the equation is linear and has this single root. Its radius is not tested here.
      s = -c / b;
    }
    if (s < 0 && range.extend_start) s = 0;
    PaintAxisPixel(pixel, s, range, table);
  });
}

void PDF_DrawFuncShading(CQZ_Bitmap* bitmap, const CQZ_AffineMatrix& matrix,
                         const CPDF_ShadingPattern* shading, int32_t alpha) {
  const CPDF_Dictionary* dict = ShadingDict(shading);
  if (!dict) return;
  // The defaults, xmin, xmax, ymin, ymax, stay in place for entries that a short Domain array does
  // not give.
  float domain[4] = {0, 1, 0, 1};
  if (const CPDF_Array* array = dict->GetArray("Domain")) {
    for (int i = 0; i < 4 && i < array->GetCount(); ++i) domain[i] = array->GetNumber(i);
  }
  CQZ_AffineMatrix to_shading;
  to_shading.SetReverse(matrix);
  // Two inverses in a row: bitmap space back to shading space, then shading space back to the
  // function's domain through the dictionary's own Matrix. The order matters, since matrix
  // products do not commute.
  to_shading.ConcatInverse(dict->GetMatrix("Matrix"));
  ForEachPixel(bitmap, to_shading, [&](uint32_t& pixel, float px, float py) {
    // The test is written as a negated "inside", so a NaN coordinate also leaves the pixel alone.
    if (!(px >= domain[0] && px <= domain[1] && py >= domain[2] && py <= domain[3])) return;
    const float inputs[2] = {px, py};
    float r, g, b;
    shading->EvaluateColor(inputs, 2, r, g, b);
    pixel = PackTruncated(alpha, r, g, b);
  });
}

// Gouraud meshes ---------------------------------------------------------------------

namespace {

struct RowCrossing {
  float x, r, g, b;
};

// Where the row meets the edge from p to q, when it does (end rows
// included; horizontal edges never).
bool CrossEdge(const CPDF_MeshVertex& p, const CPDF_MeshVertex& q, float y, RowCrossing& out) {
  // Leaving out horizontal edges also keeps the division for t away from zero. Their end points
  // are still found through the two other edges.
  if (p.y == q.y) return false;
  if (y < std::min(p.y, q.y) || y > std::max(p.y, q.y)) return false;
  const float t = (y - p.y) / (q.y - p.y);
  out.x = p.x + (q.x - p.x) * t;
  out.r = p.r + (q.r - p.r) * t;
  out.g = p.g + (q.g - p.g) * t;
  out.b = p.b + (q.b - p.b) * t;
  return true;
}

// A float pixel position as an int inside [low, high].
int ClampToRange(float value, int low, int high) {
  // Clamping happens while the value is still a float, since converting one outside the int range
  // is undefined. NaN fails the comparison and gives low.
  if (!(value > low)) return low;
  if (value > high) return high;
  return int(value);
}

bool IsFinite(const CPDF_MeshVertex& v) { return std::isfinite(v.x) && std::isfinite(v.y); }

// Paints one row between its two ends, the colour advanced one step before
// each pixel. Returns the pixels painted.
int64_t PaintSpan(uint32_t* row, int width, int32_t alpha, const RowCrossing& left,
                  const RowCrossing& right) {
  // The span is widened to whole pixels, and the colour steps are spread over the widened span.
  // Crossings at 2.3 and 5.5 give xs = 2 and xe = 6: pixels 2 to 5 take 1 to 4 quarters of the
  // colour change, the last one reaching the right end's colour.
  const float xs = std::floor(left.x), xe = std::ceil(right.x);
  if (!(xe > xs)) return 0;
  const float span = xe - xs;
  const float step_r = (right.r - left.r) / span, step_g = (right.g - left.g) / span,
              step_b = (right.b - left.b) / span;
  const int first = ClampToRange(xs, 0, width), end = ClampToRange(xe, 0, width);
  for (int x = first; x < end; ++x) {
    // Steps are counted from the unclipped start, so a span cut off by the bitmap's left edge
    // keeps the colours it would have had there.
    const float steps = float(x) + 1 - xs;
    row[x] = PackTruncated(alpha, left.r + steps * step_r, left.g + steps * step_g,
                           left.b + steps * step_b);
  }
  return end > first ? end - first : 0;
}

}  // namespace

int64_t PDF_GetMeshWorkBudget(const CQZ_Bitmap* bitmap) {
  // The width is widened to 64 bits before multiplying, so large bitmaps do not overflow. A 100 x
  // 100 bitmap gets 2,560,000 + 16,777,216 = 19,337,216.
  return int64_t(bitmap->GetWidth()) * bitmap->GetHeight() * 256 + (int64_t(1) << 24);
}

int64_t PDF_DrawGouraudTriangle(CQZ_Bitmap* bitmap, int32_t alpha,
                                const CPDF_MeshVertex triangle[3]) {
  if (!IsFinite(triangle[0]) || !IsFinite(triangle[1]) || !IsFinite(triangle[2])) return 0;
  const float ymin = std::min({triangle[0].y, triangle[1].y, triangle[2].y});
  const float ymax = std::max({triangle[0].y, triangle[1].y, triangle[2].y});
  // With every vertex on one row all three edges are horizontal, and CrossEdge would find nothing.
  if (ymin == ymax) return 0;
  const int height = bitmap->GetHeight(), width = bitmap->GetWidth();
  // The two clamps use different ranges so that a triangle off the bitmap gives an empty loop.
  // Wholly below, first_row is height and last_row height - 1; wholly above, they are 0 and -1.
  const int first_row = ClampToRange(std::floor(ymin), 0, height);
  const int last_row = ClampToRange(std::ceil(ymax), -1, height - 1);
  int64_t work = 0;
  for (int y = first_row; y <= last_row; ++y) {
    // A visited row costs one unit even if it paints nothing, so tall slivers and triangles beside
    // the bitmap still use up the budget.
    ++work;
    RowCrossing crossings[3];
    int count = 0;
    for (int k = 0; k < 3; ++k) {
      if (CrossEdge(triangle[k], triangle[(k + 1) % 3], float(y), crossings[count])) ++count;
    }
    // Rounding outward can add a row just above or below the triangle, which no edge crosses.
    if (count < 2) continue;
    // A row through a vertex meets both of its edges there: the span runs
    // between the outermost crossings, so such rows are painted too.
    auto by_x = [](const RowCrossing& p, const RowCrossing& q) { return p.x < q.x; };
    const RowCrossing& left = *std::min_element(crossings, crossings + count, by_x);
    const RowCrossing& right = *std::max_element(crossings, crossings + count, by_x);
    work += PaintSpan(PixelRow(bitmap, y), width, alpha, left, right);
  }
  return work;
}

namespace {

bool OpenMesh(const CPDF_ShadingPattern* shading, CPDF_MeshStream& stream) {
  const CPDF_Object* object = shading->GetShadingObject();
  // Vertices are stored in stream data, so a shading given as a plain dictionary has no mesh to
  // read.
  if (!object || object->GetType() != PDF_OBJECT_STREAM) return false;
  return stream.Load(object, shading->GetFunctions(), shading->CountFunctions(),
                     shading->GetColorSpace());
}

}  // namespace

void PDF_DrawFreeGouraudShading(CQZ_Bitmap* bitmap, const CQZ_AffineMatrix& matrix,
                                const CPDF_ShadingPattern* shading, int32_t alpha) {
  CPDF_MeshStream stream;
  if (!OpenMesh(shading, stream)) return;
  CPDF_MeshVertex triangle[3] = {};
  bool have_triangle = false;
  int64_t work_left = PDF_GetMeshWorkBudget(bitmap);
  while (!stream.AtEnd() && work_left > 0) {
    CPDF_MeshVertex vertex;
    const uint32_t flag = stream.GetVertex(vertex, matrix);
    if (flag == 0) {
      // Flag 0 starts a new triangle from three vertices. The flags read with the second and third
      // are ignored, and a triangle cut short by the end of the data is dropped.
      triangle[0] = vertex;
      bool complete = true;
      for (int k = 1; k < 3 && complete; ++k) {
        complete = !stream.AtEnd();
        if (complete) stream.GetVertex(triangle[k], matrix);
      }
      if (!complete) return;
      have_triangle = true;
    } else if (!have_triangle) {
      // An edge shared with a triangle that was never read: the vertex
      // continues nothing and is passed over.
      continue;
    } else {
      // Flag 1 continues from the edge between the last two vertices, any other nonzero flag from
      // the edge between the first and the last. With triangle (A, B, C) and new vertex D, flag 1
      // gives (B, C, D) and flag 2 gives (A, C, D). The moves must run in this order, or a vertex
      // is overwritten before it is copied.
      if (flag == 1) triangle[0] = triangle[1];
      triangle[1] = triangle[2];
      triangle[2] = vertex;
    }
    work_left -= PDF_DrawGouraudTriangle(bitmap, alpha, triangle);
  }
}

void PDF_DrawLatticeGouraudShading(CQZ_Bitmap* bitmap, const CQZ_AffineMatrix& matrix,
                                   const CPDF_ShadingPattern* shading, int32_t alpha) {
  const CPDF_Dictionary* dict = ShadingDict(shading);
  const int per_row = dict ? dict->GetInteger("VerticesPerRow") : 0;
  // A row of fewer than two vertices forms no cells; this also makes per_row positive for the
  // unsigned comparison below.
  if (per_row < 2) return;
  CPDF_MeshStream stream;
  if (!OpenMesh(shading, stream)) return;
  // Every vertex takes at least a byte: a row longer than the data is
  // never complete, and is not given memory.
  if (uint32_t(per_row) > stream.GetReader().GetBitSize() / 8) return;
  CQZ_TypedArray<CPDF_MeshVertex> rows;
  // The limit is tested first so that per_row * 2 cannot overflow. One allocation holds both rows.
  if (per_row > INT32_MAX / 2 || !rows.SetSize(per_row * 2)) return;
  CPDF_MeshVertex* previous = rows.GetData();
  CPDF_MeshVertex* current = previous + per_row;
  if (!stream.GetVertexRow(previous, per_row, matrix)) return;
  int64_t work_left = PDF_GetMeshWorkBudget(bitmap);
  while (work_left > 0 && stream.GetVertexRow(current, per_row, matrix)) {
    // Each cell between two rows is cut along the diagonal from previous[i + 1] to current[i],
    // which both triangles share. The budget is looked at once per row, so a row that has been
    // started is finished.
    for (int i = 0; i + 1 < per_row; ++i) {
      const CPDF_MeshVertex upper[3] = {previous[i + 1], current[i], previous[i]};
      const CPDF_MeshVertex lower[3] = {previous[i + 1], current[i], current[i + 1]};
      work_left -= PDF_DrawGouraudTriangle(bitmap, alpha, upper);
      work_left -= PDF_DrawGouraudTriangle(bitmap, alpha, lower);
    }
    // Swapping the pointers makes the row just read the upper one and lets the next read overwrite
    // the older, without copying vertices.
    std::swap(previous, current);
  }
}

// Patch meshes ------------------------------------------------------------------------

namespace {

CPDF_CubicPoly PolyFromBezier(float p0, float p1, float p2, float p3) {
  // Expands the Bernstein form into powers of u. Control values 0, 1, 2, 3 give k3 = 0, k2 = 0, k1
  // = 3, k0 = 0, that is 3u.
  return {-p0 + 3 * p1 - 3 * p2 + p3, 3 * p0 - 6 * p1 + 3 * p2, 3 * p1 - 3 * p0, p0};
}

float PolyAt(const CPDF_CubicPoly& p, float u) { return ((p.k3 * u + p.k2) * u + p.k1) * u + p.k0; }

// Substitutes u / 2, so the result runs over the first half of the curve as u goes from 0 to 1.
CPDF_CubicPoly FirstHalf(const CPDF_CubicPoly& p) { return {p.k3 / 8, p.k2 / 4, p.k1 / 2, p.k0}; }

CPDF_CubicPoly SecondHalf(const CPDF_CubicPoly& p) {
  // Substitutes (1 + u) / 2 and collects the powers. The constant is the curve's midpoint, where
  // FirstHalf ends: 3u splits into 1.5u and 1.5 + 1.5u.
  return {p.k3 / 8, 3 * p.k3 / 8 + p.k2 / 4, 3 * p.k3 / 8 + (p.k2 + p.k1) / 2, PolyAt(p, 0.5f)};
}

// The control points back from the power form.
void PolyToBezier(const CPDF_CubicPoly& p, float* points) {
  points[0] = p.k0;
  points[1] = p.k0 + p.k1 / 3;
  points[2] = p.k0 + (2 * p.k1 + p.k2) / 3;
  points[3] = p.k0 + p.k1 + p.k2 + p.k3;
}

// The Coons surface at the half parameter between the curves first and
// last, which start on curve start_side and end on curve end_side.
CPDF_CubicPoly MidPoly(const CPDF_CubicPoly& first, const CPDF_CubicPoly& last,
                       const CPDF_CubicPoly& start_side, const CPDF_CubicPoly& end_side) {
  // The surface is the average of first and last plus the bow of the two sides, meaning how far
  // each side's midpoint lies from the middle of its own ends. That bow is blended linearly from
  // start to end, so it changes only k1 and k0. A start side from 0 to 8 with midpoint 5 has a bow
  // of 1; with a straight end side, k1 drops by 1.
  const float start_mid = PolyAt(start_side, 0.5f), end_mid = PolyAt(end_side, 0.5f);
  const float start_corners = (start_side.k0 + PolyAt(start_side, 1)) / 2;
  const float end_corners = (end_side.k0 + PolyAt(end_side, 1)) / 2;
  // The constant reduces to start_mid only because first and last begin at the two ends of
  // start_side; curves that do not meet at the corners would break this.
  return {(first.k3 + last.k3) / 2, (first.k2 + last.k2) / 2,
          (first.k1 + last.k1) / 2 + (end_mid - end_corners) - (start_mid - start_corners),
          start_mid};
}

CPDF_PatchCurve MidCurve(const CPDF_PatchCurve& first, const CPDF_PatchCurve& last,
                         const CPDF_PatchCurve& start_side, const CPDF_PatchCurve& end_side) {
  return {MidPoly(first.x, last.x, start_side.x, end_side.x),
          MidPoly(first.y, last.y, start_side.y, end_side.y)};
}

CPDF_PatchCurve CurveFirstHalf(const CPDF_PatchCurve& c) {
  return {FirstHalf(c.x), FirstHalf(c.y)};
}
CPDF_PatchCurve CurveSecondHalf(const CPDF_PatchCurve& c) {
  return {SecondHalf(c.x), SecondHalf(c.y)};
}

// The city-block distance between the curve's ends is below 2 pixels.
bool IsShort(const CPDF_PatchCurve& c) {
  // A curve's value at 1 less its value at 0 is k3 + k2 + k1, k0 cancelling out.
  return std::fabs(c.x.k3 + c.x.k2 + c.x.k1) + std::fabs(c.y.k3 + c.y.k2 + c.y.k1) < 2.0f;
}

// Split along s (curves a and c halved; the new curve joins b and d's
// halves): the first and second halves.
void SplitS(const CPDF_PatchCurves& p, CPDF_PatchCurves& first, CPDF_PatchCurves& second) {
  // The new curve becomes d of the first half and b of the second. Using the same coefficients for
  // both keeps the halves joined without a gap.
  CPDF_PatchCurve mid = MidCurve(p.b, p.d, p.a, p.c);
  first = {CurveFirstHalf(p.a), p.b, CurveFirstHalf(p.c), mid};
  second = {CurveSecondHalf(p.a), mid, CurveSecondHalf(p.c), p.d};
}

// Split along t (curves b and d halved; the new curve joins a and c's
// halves).
void SplitT(const CPDF_PatchCurves& p, CPDF_PatchCurves& first, CPDF_PatchCurves& second) {
  // Here the new curve is c of the first half and a of the second, running in the direction of s
  // like the curves it stands between.
  CPDF_PatchCurve mid = MidCurve(p.a, p.c, p.b, p.d);
  first = {p.a, CurveFirstHalf(p.b), mid, CurveFirstHalf(p.d)};
  second = {mid, CurveSecondHalf(p.b), p.c, CurveSecondHalf(p.d)};
}

struct GridColor {
  int32_t rgb[3];
};

GridColor ColorAt(const CPDF_PatchDrawing& drawing, int32_t grid_s, int32_t grid_t, int32_t i,
                  int32_t j) {
  GridColor color;
  for (int k = 0; k < 3; ++k) {
    const int32_t c0 = drawing.colors[0][k], c1 = drawing.colors[1][k];
    const int32_t c2 = drawing.colors[2][k], c3 = drawing.colors[3][k];
    // Interpolates along curve a (colours 0 to 3) and curve c (colours 1 to 2), then between them
    // by t. With c0 = 0, c3 = 200, c1 = c2 = 100, cell i = 1 of 4 and j = 1 of 2, this gives 50,
    // 100 and then 75. At the finest grid the products reach 255 * 65536, well inside 32 bits.
    const int32_t along_a = c0 + (c3 - c0) * i / grid_s;
    const int32_t along_c = c1 + (c2 - c1) * i / grid_s;
    color.rgb[k] = along_a + (along_c - along_a) * j / grid_t;
  }
  return color;
}

int32_t MaxDifference(const GridColor& p, const GridColor& q) {
  int32_t most = 0;
  for (int k = 0; k < 3; ++k) most = std::max(most, std::abs(p.rgb[k] - q.rgb[k]));
  return most;
}

// The sub-patch as one closed figure: b, c, then d and a backwards.
void FillOutline(CPDF_PatchDrawing& drawing, const CPDF_PatchCurves& p, const GridColor& color) {
  float bx[4], by[4], cx[4], cy[4], dx[4], dy[4], ax[4], ay[4];
  PolyToBezier(p.b.x, bx);
  PolyToBezier(p.b.y, by);
  PolyToBezier(p.c.x, cx);
  PolyToBezier(p.c.y, cy);
  PolyToBezier(p.d.x, dx);
  PolyToBezier(p.d.y, dy);
  PolyToBezier(p.a.x, ax);
  PolyToBezier(p.a.y, ay);
  // Joined ends are listed once: c leaves out its first point, which is b's last, and d and a
  // leave out their last. The final point is corner 0 again, which closes the figure.
  const float xs[13] = {bx[0], bx[1], bx[2], bx[3], cx[1], cx[2], cx[3],
                        dx[2], dx[1], dx[0], ax[2], ax[1], ax[0]};
  const float ys[13] = {by[0], by[1], by[2], by[3], cy[1], cy[2], cy[3],
                        dy[2], dy[1], dy[0], ay[2], ay[1], ay[0]};
  // The box is taken over control points. A Bezier curve stays within their hull, so a box off the
  // bitmap proves that the sub-patch is too.
  float left = xs[0], right = xs[0], top = ys[0], bottom = ys[0];
  for (int i = 1; i < 13; ++i) {
    left = std::min(left, xs[i]);
    right = std::max(right, xs[i]);
    top = std::min(top, ys[i]);
    bottom = std::max(bottom, ys[i]);
  }
  const int width = drawing.device->GetWidth(), height = drawing.device->GetHeight();
  if (!(right > 0 && left < width && bottom > 0 && top < height)) return;
  // Only the part of the box on the bitmap is charged. A box from 3 to 13 across and 2 to 7 down
  // costs 64 + 11 * 6 = 130.
  drawing.work_left -= PDF_PATCH_FILL_WORK +
                       int64_t(ClampToRange(right, 0, width) - ClampToRange(left, 0, width) + 1) *
                           (ClampToRange(bottom, 0, height) - ClampToRange(top, 0, height) + 1);
  CQZ_VectorPath* outline = drawing.outline;
  for (int i = 0; i < 13; ++i) {
    int flag = i == 0 ? QZ_PT_MOVETO : QZ_PT_BEZIERTO;
    if (i == 12) flag |= QZ_PT_CLOSEFIGURE;
    outline->SetPoint(i, xs[i], ys[i], flag);
  }
  const uint32_t argb = uint32_t(drawing.alpha) << 24 | uint32_t(color.rgb[0]) << 16 |
                        uint32_t(color.rgb[1]) << 8 | uint32_t(color.rgb[2]);
  drawing.device->DrawPath(outline, nullptr, nullptr, argb, 0, QZ_FILL_WINDING | QZ_FILL_FULLCOVER);
}

}  // namespace

void PDF_FillCoonPatch(CPDF_PatchDrawing& drawing, int32_t grid_s, int32_t grid_t, int32_t s,
                       int32_t t, const CPDF_PatchCurves& curves) {
  // Once the budget is gone, pending recursive calls return here, so the whole recursion unwinds
  // quickly.
  if (drawing.work_left <= 0) return;
  --drawing.work_left;
  const GridColor corner = ColorAt(drawing, grid_s, grid_t, s, t);
  if (IsShort(curves.a) && IsShort(curves.b) && IsShort(curves.c) && IsShort(curves.d)) {
    FillOutline(drawing, curves, corner);
    return;
  }
  const GridColor next_t = ColorAt(drawing, grid_s, grid_t, s, t + 1);
  const GridColor next_both = ColorAt(drawing, grid_s, grid_t, s + 1, t + 1);
  const GridColor next_s = ColorAt(drawing, grid_s, grid_t, s + 1, t);
  // A side counts as flat when no channel differs by 4 or more between its ends. A side differing
  // by 96 is halved five times, through 48, 24, 12 and 6, until its cells differ by 3.
  const bool flat_a = MaxDifference(corner, next_s) < 4;
  const bool flat_b = MaxDifference(corner, next_t) < 4;
  const bool flat_c = MaxDifference(next_t, next_both) < 4;
  const bool flat_d = MaxDifference(next_both, next_s) < 4;
  // Flat a and c mean that colour hardly changes along s, so splitting along t alone is enough;
  // only_s is the mirror case. Splitting both ways here would multiply the fills for no visible
  // gain.
  const bool only_t = flat_a && flat_c;
  const bool only_s = !only_t && flat_b && flat_d;
  // Past the finest grid a sub-patch is filled as it is.
  const bool split_s = !only_t && grid_s < PDF_MAX_PATCH_GRID;
  const bool split_t = !only_s && grid_t < PDF_MAX_PATCH_GRID;
  // Reached when the cell is uniform all round, or when the direction still needing a split is at
  // the finest grid. The cell takes the colour of its (s, t) corner, not an average.
  if ((only_t && flat_b && flat_d) || (!split_s && !split_t)) {
    FillOutline(drawing, curves, corner);
    return;
  }
  CPDF_PatchCurves halves[2];
  if (!split_s) {
    // Doubling the grid and the index together keeps the cell's place: cell 1 of 2 becomes cells 2
    // and 3 of 4. Since each level doubles at least one grid side, and each side doubles at most
    // 16 times, the recursion is at most 32 splits deep.
    SplitT(curves, halves[0], halves[1]);
    for (int j = 0; j < 2; ++j)
      PDF_FillCoonPatch(drawing, grid_s, grid_t * 2, s, t * 2 + j, halves[j]);
    return;
  }
  SplitS(curves, halves[0], halves[1]);
  for (int i = 0; i < 2; ++i) {
    if (!split_t) {
      PDF_FillCoonPatch(drawing, grid_s * 2, grid_t, s * 2 + i, t, halves[i]);
      continue;
    }
    CPDF_PatchCurves quarters[2];
    SplitT(halves[i], quarters[0], quarters[1]);
    for (int j = 0; j < 2; ++j)
      PDF_FillCoonPatch(drawing, grid_s * 2, grid_t * 2, s * 2 + i, t * 2 + j, quarters[j]);
  }
}

namespace {

constexpr int kPatchPoints = 16;  // 12 on the boundary, 4 inside a tensor patch

struct PatchPoints {
  float x[kPatchPoints] = {}, y[kPatchPoints] = {};
};

CPDF_PatchCurve CurveThrough(const PatchPoints& p, int i0, int i1, int i2, int i3) {
  return {PolyFromBezier(p.x[i0], p.x[i1], p.x[i2], p.x[i3]),
          PolyFromBezier(p.y[i0], p.y[i1], p.y[i2], p.y[i3])};
}

// The box of the points read meets the bitmap, and none is infinite.
bool PatchMeetsBitmap(const PatchPoints& p, int count, const CQZ_Bitmap* bitmap) {
  // Starting from point 0 is harmless even if it is not finite, because the loop checks it before
  // using it.
  float left = p.x[0], right = p.x[0], top = p.y[0], bottom = p.y[0];
  for (int i = 0; i < count; ++i) {
    if (!std::isfinite(p.x[i]) || !std::isfinite(p.y[i])) return false;
    left = std::min(left, p.x[i]);
    right = std::max(right, p.x[i]);
    top = std::min(top, p.y[i]);
    bottom = std::max(bottom, p.y[i]);
  }
  return right > 0 && left < bitmap->GetWidth() && top < bitmap->GetHeight() && bottom > 0;
}

// Points 0 to 3 and colours 0 and 1 become the previous patch's boundary
// points 3f to 3f + 3 and its colours f and f + 1 (both around the patch).
void ShareEdge(uint32_t flag, PatchPoints& points, int32_t (&colors)[4][3]) {
  // A copy is needed because source and target overlap: for flag 3, point 3 comes from point 0,
  // which has been overwritten by then.
  const PatchPoints previous = points;
  int32_t previous_colors[4][3];
  std::copy(&colors[0][0], &colors[0][0] + 12, &previous_colors[0][0]);
  for (int i = 0; i < 4; ++i) {
    // The modulo wraps round the boundary. Flag 2 takes points 6 to 9 and colours 2 and 3; flag 3
    // takes points 9, 10, 11 and 0 with colours 3 and 0.
    points.x[i] = previous.x[(3 * flag + i) % 12];
    points.y[i] = previous.y[(3 * flag + i) % 12];
  }
  for (int i = 0; i < 2; ++i)
    std::copy(previous_colors[(flag + i) % 4], previous_colors[(flag + i) % 4] + 3, colors[i]);
}

}  // namespace

void PDF_DrawCoonPatchMeshes(CQZ_Bitmap* bitmap, const CQZ_AffineMatrix& matrix,
                             const CPDF_ShadingPattern* shading, int32_t alpha) {
  CPDF_MeshStream stream;
  if (!OpenMesh(shading, stream)) return;
  CQZ_BitmapDevice device;
  CQZ_VectorPath outline;
  // The outline gets its 13 points once, and FillOutline then overwrites them for each sub-patch.
  if (!device.Attach(bitmap) || !outline.SetPointCount(13)) return;
  // A tensor patch's four inner points must be read to keep the stream in step. They count towards
  // the bitmap test but shape none of the curves.
  const int point_count = shading->GetShadingType() == PDF_SHADING_TENSOR ? 16 : 12;
  CPDF_PatchDrawing drawing{&device, &outline, {}, alpha, PDF_GetMeshWorkBudget(bitmap)};
  PatchPoints points;
  // Whether the previous patch's points and colours were all read: a patch
  // that shares an edge with a patch never read has none to take.
  bool have_previous = false;
  while (!stream.AtEnd() && drawing.work_left > 0) {
    const uint32_t flag = stream.GetFlag();
    int first_point = 0, first_color = 0;
    if (flag != 0) {
      ShareEdge(flag, points, drawing.colors);
      // The shared edge has supplied four points and two colours, so reading resumes after them.
      // Those points are in bitmap space already and must not go through the matrix again.
      first_point = 4;
      first_color = 2;
    }
    for (int i = first_point; i < point_count; ++i) {
      stream.GetCoords(points.x[i], points.y[i]);
      matrix.TransformPoint(points.x[i], points.y[i]);
    }
    // Data that ends before the colours leaves an incomplete patch, which is not drawn.
    if (stream.AtEnd()) return;
    // Colours are read even for patches that are not drawn: the next patch
    // may share their edge.
    for (int i = first_color; i < 4; ++i) {
      float r, g, b;
      stream.GetColor(r, g, b);
      drawing.colors[i][0] = int32_t(PDF_ColorComponentByte(r));
      drawing.colors[i][1] = int32_t(PDF_ColorComponentByte(g));
      drawing.colors[i][2] = int32_t(PDF_ColorComponentByte(b));
    }
    const bool drawable = flag == 0 || have_previous;
    // After a patch with a nonzero flag and nothing to continue, this stays false until a patch
    // with flag 0 starts afresh. A patch merely off the bitmap still counts as previous.
    have_previous = drawable;
    if (!drawable || !PatchMeetsBitmap(points, point_count, bitmap)) continue;
    // The points run round the patch with corners 0 to 3 at points 0, 3, 6 and 9. Curves a and d
    // are therefore read against that direction, so that opposite curves run the same way, as the
    // splits need.
    const CPDF_PatchCurves curves{
        CurveThrough(points, 0, 11, 10, 9), CurveThrough(points, 0, 1, 2, 3),
        CurveThrough(points, 3, 4, 5, 6), CurveThrough(points, 9, 8, 7, 6)};
    // The whole patch is the single cell of a 1 x 1 grid. The budget in drawing is carried from
    // patch to patch, not renewed.
    PDF_FillCoonPatch(drawing, 1, 1, 0, 0, curves);
  }
}

void PDF_DrawShading(CQZ_Bitmap* bitmap, const CQZ_AffineMatrix& matrix,
                     const CPDF_ShadingPattern* shading, int32_t alpha) {
  switch (shading->GetShadingType()) {
    case 1:
      return PDF_DrawFuncShading(bitmap, matrix, shading, alpha);
    case 2:
      return PDF_DrawAxialShading(bitmap, matrix, shading, alpha);
    case 3:
      return PDF_DrawRadialShading(bitmap, matrix, shading, alpha);
    case PDF_SHADING_FREEFORM:
      return PDF_DrawFreeGouraudShading(bitmap, matrix, shading, alpha);
    case PDF_SHADING_LATTICE:
      return PDF_DrawLatticeGouraudShading(bitmap, matrix, shading, alpha);
    case PDF_SHADING_COONS:
    case PDF_SHADING_TENSOR:
      return PDF_DrawCoonPatchMeshes(bitmap, matrix, shading, alpha);
    default:
      return;
  }
}
