// libFuzzer entry of the shading and mesh readers: object 1 of the input
// (see fuzz_objects.h) is loaded as a shading with its functions and colour
// space, its mesh data (types 4 to 7) measured, and drawn into a small
// bitmap as a page draws it.
#include <cstddef>
#include <cstdint>

#include "base/cqz_affinematrix.h"
#include "pdf/page/cpdf_meshstream.h"
#include "pdf/page/cpdf_pattern.h"
#include "render/ge/cqz_bitmap.h"
#include "render/ge/cqz_bitmapformat.h"
#include "render/pdfrender/cpdf_shadingrenderer.h"
#include "tests/pdf/fuzz_objects.h"

namespace {

// The bitmap drawn into, and the scale from shading space to it: a page
// of a few hundred points lands on a few dozen pixels.
constexpr int kBitmapSize = 64;
constexpr float kScale = 0.1f;

// Draws as a page does: a shading without a colour space is not drawn.
void Draw(const CPDF_ShadingPattern& shading, const CQZ_AffineMatrix& matrix) {
  CQZ_Bitmap bitmap;
  if (!shading.GetColorSpace() || !bitmap.Create(kBitmapSize, kBitmapSize, QZ_FMT_ARGB)) return;
  bitmap.Clear(0);
  PDF_DrawShading(&bitmap, matrix, &shading, 255);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  pdf_fuzz::ObjectsDocument objects(data, size);
  CPDF_Object* object = objects.Get(1);
  if (!object) return 0;
  CPDF_ShadingPattern shading(objects.get(), object, true);
  if (!shading.Load()) return 0;
  CQZ_AffineMatrix matrix;
  matrix.Set(kScale, 0, 0, kScale, 0, 0);
  const int type = shading.GetShadingType();
  if (type >= PDF_SHADING_FREEFORM && type <= PDF_SHADING_TENSOR)
    PDF_GetMeshBBox(shading.GetShadingObject(), type, matrix, shading.GetFunctions(),
                    shading.CountFunctions(), shading.GetColorSpace());
  Draw(shading, matrix);
  return 0;
}
