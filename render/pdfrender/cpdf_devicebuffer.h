// The offscreen buffer through which an object is drawn over the content
// already on a device that cannot read its pixels back (printers): the
// backdrop is re-rendered into it at a bounded resolution and the result
// stretched onto the device.
#pragma once

#include <cstdint>

#include "base/cqz_affinematrix.h"
#include "base/cqz_rect.h"

class CPDF_PageObject;
class CPDF_RenderContext;
class CPDF_RenderOptions;
class CQZ_BitmapDevice;
class CQZ_OutputDevice;

// Resolution of backdrop buffers on printers: enough for the object's
// transparency to look right, far below the printer's own.
constexpr int32_t PDF_BACKDROP_MAX_DPI = 300;

// Device space to the space of a buffer over rect: moved to the rectangle's
// corner and, where the device reports a finer resolution than max_dpi (0:
// no limit), scaled down to max_dpi.
CQZ_AffineMatrix PDF_GetBufferMatrix(const CQZ_OutputDevice* device, const CQZ_RectI& rect,
                                     int32_t max_dpi);
// The whole-pixel size of rect mapped by the buffer matrix; false when empty.
bool PDF_GetBufferSize(const CQZ_RectI& rect, const CQZ_AffineMatrix& matrix, int32_t& width,
                       int32_t& height);

class CPDF_DeviceBuffer {
 public:
  CPDF_DeviceBuffer() = default;
  ~CPDF_DeviceBuffer();
  CPDF_DeviceBuffer(const CPDF_DeviceBuffer&) = delete;
  CPDF_DeviceBuffer& operator=(const CPDF_DeviceBuffer&) = delete;

  // A device that reads back needs no buffer (GetDevice is null, the matrix
  // the identity). False when the buffer cannot be made.
  // The content before the object is drawn again with the options (its
  // colour mode and hidden layers among them) as the buffer's backdrop.
  bool Initialize(CPDF_RenderContext* context, CQZ_OutputDevice* device, const CQZ_RectI& rect,
                  const CPDF_PageObject* object, int32_t max_dpi,
                  const CPDF_RenderOptions* options);
  // The buffer's contents stretched onto the device rectangle.
  void OutputToDevice();

  CQZ_BitmapDevice* GetDevice() const { return buffer_; }
  // Device space to buffer space.
  const CQZ_AffineMatrix& GetMatrix() const { return matrix_; }

 private:
  CQZ_OutputDevice* device_ = nullptr;
  CPDF_RenderContext* context_ = nullptr;
  CQZ_RectI rect_;
  const CPDF_PageObject* object_ = nullptr;
  const CPDF_RenderOptions* options_ = nullptr;
  CQZ_BitmapDevice* buffer_ = nullptr;  // owned
  CQZ_AffineMatrix matrix_;
};
