// The ARGB buffer into which a shading is rasterised: it covers only the
// visible device rectangle, at a bounded resolution on fine devices, and is
// put on the device afterwards (over a re-rendered backdrop on devices that
// cannot read their pixels back).
#pragma once

#include <cstdint>

#include "base/cqz_affinematrix.h"
#include "base/cqz_rect.h"
#include "render/ge/cqz_bitmap.h"

class CPDF_PageObject;
class CPDF_RenderContext;
class CPDF_RenderOptions;
class CQZ_OutputDevice;

// Resolution of shading buffers on printers: smooth colour needs far less
// than the printer's own.
constexpr int32_t PDF_SHADING_MAX_DPI = 150;

class CPDF_ScaledRenderBuffer {
 public:
  CPDF_ScaledRenderBuffer() = default;
  CPDF_ScaledRenderBuffer(const CPDF_ScaledRenderBuffer&) = delete;
  CPDF_ScaledRenderBuffer& operator=(const CPDF_ScaledRenderBuffer&) = delete;

  // The bitmap is made but not cleared. False when the rectangle is empty
  // or the bitmap cannot be made.
  // The options draw the content beneath on devices that cannot read back.
  bool Initialize(CPDF_RenderContext* context, CQZ_OutputDevice* device, const CQZ_RectI& rect,
                  const CPDF_PageObject* object, int32_t max_dpi,
                  const CPDF_RenderOptions* options);
  // The bitmap put on (or stretched onto) the device rectangle.
  void OutputToDevice();

  CQZ_Bitmap* GetBitmap() { return &bitmap_; }
  // Device space to buffer space.
  const CQZ_AffineMatrix& GetMatrix() const { return matrix_; }

 private:
  // Devices that cannot read back get the buffer over the content already
  // drawn beneath it.
  void OutputOverBackground();

  CQZ_OutputDevice* device_ = nullptr;
  CPDF_RenderContext* context_ = nullptr;
  CQZ_RectI rect_;
  const CPDF_PageObject* object_ = nullptr;
  const CPDF_RenderOptions* options_ = nullptr;
  CQZ_Bitmap bitmap_;
  CQZ_AffineMatrix matrix_;
};
