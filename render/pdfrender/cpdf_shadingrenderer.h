// The rasteriser of smooth shadings: each function draws one shading type
// into an ARGB bitmap, the matrix mapping shading space to bitmap space and
// alpha (0 to 255) going into every pixel painted. Pixels the shading does
// not cover are left as they are.
#pragma once

#include <cstdint>

#include "base/cqz_affinematrix.h"
#include "pdf/page/cpdf_meshstream.h"

class CPDF_ShadingPattern;
class CQZ_Bitmap;
class CQZ_BitmapDevice;
class CQZ_VectorPath;

// The pixel work one mesh may spend on the bitmap (rows visited and pixels
// painted for triangles, sub-patches filled and their pixels for patches):
// 256 times the bitmap and a fixed allowance, far beyond what a real mesh
// spends even when it is much finer than the bitmap, while a hostile one of
// countless huge triangles or patches still ends.
int64_t PDF_GetMeshWorkBudget(const CQZ_Bitmap* bitmap);
// Halvings of a patch per direction: 2^16 sub-patches across is far finer
// than any colour step needs, and keeps the grid arithmetic in range.
constexpr int32_t PDF_MAX_PATCH_GRID = 1 << 16;
// The work of one sub-patch fill beyond its pixels: a rasterizer pass costs
// about as much as painting this many pixels, so that a mesh of countless
// many-coloured patches split into specks ends as early as one painting
// every pixel of the bitmap over and over.
constexpr int64_t PDF_PATCH_FILL_WORK = 64;

// A colour component of 0 to 1 as a byte, truncated: clamped first, so that
// colour spaces and Decode ranges that overshoot cannot spill into the
// neighbouring channel of a packed colour.
uint32_t PDF_ColorComponentByte(float value);

// Types 1 to 3, evaluated per pixel.
void PDF_DrawFuncShading(CQZ_Bitmap* bitmap, const CQZ_AffineMatrix& matrix,
                         const CPDF_ShadingPattern* shading, int32_t alpha);
void PDF_DrawAxialShading(CQZ_Bitmap* bitmap, const CQZ_AffineMatrix& matrix,
                          const CPDF_ShadingPattern* shading, int32_t alpha);
void PDF_DrawRadialShading(CQZ_Bitmap* bitmap, const CQZ_AffineMatrix& matrix,
                           const CPDF_ShadingPattern* shading, int32_t alpha);
// Types 4 and 5, triangle by triangle.
void PDF_DrawFreeGouraudShading(CQZ_Bitmap* bitmap, const CQZ_AffineMatrix& matrix,
                                const CPDF_ShadingPattern* shading, int32_t alpha);
void PDF_DrawLatticeGouraudShading(CQZ_Bitmap* bitmap, const CQZ_AffineMatrix& matrix,
                                   const CPDF_ShadingPattern* shading, int32_t alpha);
// Types 6 and 7 (tensor patches drawn as Coons patches of their boundary).
void PDF_DrawCoonPatchMeshes(CQZ_Bitmap* bitmap, const CQZ_AffineMatrix& matrix,
                             const CPDF_ShadingPattern* shading, int32_t alpha);
// The one of the above the shading's type calls for; nothing for another
// type. Each needs a loaded shading with a colour space.
void PDF_DrawShading(CQZ_Bitmap* bitmap, const CQZ_AffineMatrix& matrix,
                     const CPDF_ShadingPattern* shading, int32_t alpha);

// One triangle, its vertices in bitmap space, colour interpolated linearly
// along each row. Returns the pixel work spent.
int64_t PDF_DrawGouraudTriangle(CQZ_Bitmap* bitmap, int32_t alpha,
                                const CPDF_MeshVertex triangle[3]);

// One coordinate of a cubic curve in power form: k3 u^3 + k2 u^2 + k1 u + k0.
struct CPDF_CubicPoly {
  float k3, k2, k1, k0;
};

// A patch boundary curve in bitmap space.
struct CPDF_PatchCurve {
  CPDF_CubicPoly x, y;
};

// The four boundary curves of a (sub-)patch: a from corner 0 to corner 3,
// b from corner 0 to corner 1, c from corner 1 to corner 2, d from corner 3
// to corner 2 (corners numbered by the colours c0 to c3 of the mesh).
struct CPDF_PatchCurves {
  CPDF_PatchCurve a, b, c, d;
};

// What the fills of one patch mesh share.
struct CPDF_PatchDrawing {
  CQZ_BitmapDevice* device;
  CQZ_VectorPath* outline;  // 13 points: a move and four cubic segments
  int32_t colors[4][3];     // corner colours 0 to 255, R, G, B
  int32_t alpha;
  int64_t work_left;  // from PDF_GetMeshWorkBudget; nothing is drawn at 0
};

// Fills grid cell (s, t) of a patch divided into grid_s x grid_t cells,
// splitting it until it is below 2 pixels or nearly uniform in colour.
// Sub-patches wholly outside the bitmap cost no painting.
void PDF_FillCoonPatch(CPDF_PatchDrawing& drawing, int32_t grid_s, int32_t grid_t, int32_t s,
                       int32_t t, const CPDF_PatchCurves& curves);
