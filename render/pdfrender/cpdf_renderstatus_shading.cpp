// The pass's shading objects and shading-pattern paints: the shading is
// rasterised into an ARGB buffer over the visible device rectangle and put
// on the device.
#include <algorithm>

#include "base/qz_round.h"
#include "pdf/colour/cpdf_colorspace.h"
#include "pdf/object/cpdf_array.h"
#include "pdf/object/cpdf_dictionary.h"
#include "pdf/page/cpdf_pageobject.h"
#include "pdf/page/cpdf_pattern.h"
#include "render/ge/cqz_bitmap.h"
#include "render/ge/cqz_outputdevice.h"
#include "render/pdfrender/cpdf_renderstatus.h"
#include "render/pdfrender/cpdf_scaledrenderbuffer.h"
#include "render/pdfrender/cpdf_shadingrenderer.h"

namespace {

// The general state's alpha as 0 to 255; opaque without a general state.
int32_t StateAlpha(const CPDF_PageObject* object, bool stroke) {
  const CPDF_GeneralStateData* general = object->general_state.GetObject();
  if (!general) return 255;
  // An alpha of 0.2 gives 51. Stroke and fill keep separate alphas, so the caller has to say which
  // one the paint uses.
  return QZ_Round((stroke ? general->stroke_alpha : general->fill_alpha) * 255);
}

// The opaque Background colour of a shading pattern; 0 (transparent) for
// shading objects and without one.
uint32_t BackgroundArgb(const CPDF_ShadingPattern* shading, const CPDF_Dictionary* dict) {
  // Callers must pass a non-null dictionary; DrawShading returns before this call when there is
  // none.
  const CPDF_Array* background = dict->GetArray("Background");
  CPDF_ColorSpace* space = shading->GetColorSpace();
  if (shading->IsShadingObject() || !background || !space) return 0;
  float values[PDF_MAX_COLOR_COMPONENTS] = {};
  // The count is held to the shortest of the array, the colour space and the buffer. With 3
  // numbers for a 4-component space the fourth value stays 0 from the initialiser, and surplus
  // numbers are ignored.
  const int count =
      std::min({background->GetCount(), space->CountComponents(), PDF_MAX_COLOR_COMPONENTS});
  for (int i = 0; i < count; ++i) values[i] = background->GetNumber(i);
  float r = 0, g = 0, b = 0;
  space->GetRGB(values, r, g, b);
  return 0xFF000000 | PDF_ColorComponentByte(r) << 16 | PDF_ColorComponentByte(g) << 8 |
         PDF_ColorComponentByte(b);
}

// Inverted rectangles count as empty too, so an intersection that ends with left 10 and right 5 is
// caught here before its width is used.
bool IsEmpty(const CQZ_RectI& rect) { return rect.right <= rect.left || rect.bottom <= rect.top; }

}  // namespace

// Returns 1 on every path: an object that is out of view, or whose shading cannot be loaded,
// counts as handled with nothing drawn.
int32_t CPDF_RenderStatus::ProcessShading(const CPDF_ShadingObject* object,
                                          const CQZ_AffineMatrix& matrix) {
  CQZ_RectI rect = object->GetDeviceBBox(&matrix);
  rect.Intersect(device_->GetClipBox());
  if (IsEmpty(rect)) return 1;
  // The object's own matrix applies first and the pass's matrix second, giving shading space to
  // device space; swapping the two would misplace any shading whose matrices do not commute.
  CQZ_AffineMatrix shading_matrix = object->matrix;
  shading_matrix.Concat(matrix);
  CPDF_Pattern* pattern = object->shading;
  if (!pattern || pattern->GetKind() != PDF_PATTERN_SHADING) return 1;
  CPDF_ShadingPattern* shading = static_cast<CPDF_ShadingPattern*>(pattern);
  // DrawShading does not load the shading itself, so both of its callers do it first.
  if (!shading->Load()) return 1;
  DrawShading(shading, shading_matrix, rect, StateAlpha(object, false),
              options_.color_mode == PDF_RENDER_COLOR_WHITE);
  return 1;
}

void CPDF_RenderStatus::DrawShadingPattern(CPDF_ShadingPattern* pattern,
                                           const CPDF_PathObject* path,
                                           const CQZ_AffineMatrix& matrix, bool stroke) {
  // This return comes before SaveState, which keeps the save and the restore at the end paired.
  if (!pattern || !pattern->Load()) return;
  device_->SaveState();
  SelectClipPath(path, matrix, stroke);
  CQZ_AffineMatrix shading_matrix = pattern->GetMatrix();
  shading_matrix.Concat(matrix);
  CQZ_RectI rect = path->GetDeviceBBox(&matrix);
  // The clip box is read after SelectClipPath, so the rectangle also reflects the clip selected
  // for this path. The restore below then ends that clip, and later objects are not held to it.
  rect.Intersect(device_->GetClipBox());
  if (!IsEmpty(rect)) {
    DrawShading(pattern, shading_matrix, rect, StateAlpha(path, stroke),
                options_.color_mode == PDF_RENDER_COLOR_WHITE);
  }
  device_->RestoreState(false);
}

// Shared by shading objects and pattern paints. The rectangle is in device pixels and already
// found non-empty by the caller; alpha runs from 0 to 255.
void CPDF_RenderStatus::DrawShading(CPDF_ShadingPattern* shading, const CQZ_AffineMatrix& matrix,
                                    const CQZ_RectI& rect, int32_t alpha, bool alpha_mode) {
  const CPDF_Object* object = shading->GetShadingObject();
  const CPDF_Dictionary* dict = object ? object->GetDict() : nullptr;
  if (!dict || !shading->GetColorSpace()) return;
  const uint32_t background = BackgroundArgb(shading, dict);
  CQZ_RectI area = rect;
  // BBox is given in shading space, so it goes through the matrix before it can narrow the device
  // area. Narrowing before the buffer is made also keeps the Background colour inside the BBox.
  if (dict->KeyExist("BBox")) {
    CQZ_RectF box = dict->GetRect("BBox");
    box.Transform(matrix);
    area.Intersect(box.GetOuterRect());
    if (IsEmpty(area)) return;
  }
  CPDF_ScaledRenderBuffer buffer;
  if (!buffer.Initialize(context_, device_, area, current_object_, PDF_SHADING_MAX_DPI, &options_))
    return;
  // Shading space goes to device space and then to buffer space, so the rasteriser works in bitmap
  // pixels whatever resolution the buffer chose.
  CQZ_AffineMatrix bitmap_matrix = matrix;
  bitmap_matrix.Concat(buffer.GetMatrix());
  CQZ_Bitmap* bitmap = buffer.GetBitmap();
  // Initialize leaves the pixels unset, so they are cleared before rasterising. A background of 0
  // keeps the pixels the shading does not reach transparent.
  bitmap->Clear(background);
  PDF_DrawShading(bitmap, bitmap_matrix, shading, alpha);
  if (alpha_mode) {
    // Every colour channel takes the coverage, not red alone: the result
    // reads as a gray mask.
    for (int channel = 1; channel <= 3; ++channel) bitmap->LoadChannel(channel, bitmap, 4);
  }
  if (options_.color_mode == PDF_RENDER_COLOR_GRAY)
    bitmap->ConvertColorScale(options_.fore_color, options_.back_color);
  buffer.OutputToDevice();
}
