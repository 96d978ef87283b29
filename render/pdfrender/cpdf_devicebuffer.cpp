/*
 * Prepares a bitmap of limited resolution that holds the backdrop of one object, and later
 * stretches it over the object's device rectangle. Initialize derives the matrix, the bitmap size
 * and the format in turn, then has the context paint the background. The caller draws through
 * GetDevice with GetMatrix and ends with OutputToDevice. On a device that reads its pixels back no
 * bitmap exists and OutputToDevice does nothing.
 */
#include "render/pdfrender/cpdf_devicebuffer.h"

#include "render/ge/cqz_bitmap.h"
#include "render/ge/cqz_bitmapformat.h"
#include "render/ge/cqz_outputdevice.h"
#include "render/pdfrender/cpdf_rendercontext.h"

namespace {

// Dots per inch of the device along one axis from its pixels and
// millimetres; 0 when the device does not say.
int32_t DeviceDpi(const CQZ_OutputDevice* device, int pixels_id, int millimetres_id) {
  int64_t millimetres = device->GetDeviceCaps(millimetres_id);
  if (millimetres <= 0) return 0;
  // 254 / 10 keeps the 25.4 millimetres of an inch in integers: 4960 pixels over 210 mm give
  // 1259840 / 2100 = 599, rounded down.
  return int32_t(int64_t(device->GetDeviceCaps(pixels_id)) * 254 / (millimetres * 10));
}

}  // namespace

CQZ_AffineMatrix PDF_GetBufferMatrix(const CQZ_OutputDevice* device, const CQZ_RectI& rect,
                                     int32_t max_dpi) {
  CQZ_AffineMatrix matrix;
  matrix.Translate(-rect.left, -rect.top);
  int32_t dpi_h = DeviceDpi(device, QZ_CAPS_WIDTH, QZ_CAPS_HORZSIZE);
  int32_t dpi_v = DeviceDpi(device, QZ_CAPS_HEIGHT, QZ_CAPS_VERTSIZE);
  if (max_dpi && dpi_h > 0 && dpi_v > 0) {
    // Each axis is limited alone and never enlarged: 300 against 600 gives 0.5, 300 against 200
    // stays 1.
    float sx = max_dpi < dpi_h ? float(max_dpi) / float(dpi_h) : 1;
    float sy = max_dpi < dpi_v ? float(max_dpi) / float(dpi_v) : 1;
    matrix.Scale(sx, sy);
  }
  return matrix;
}

bool PDF_GetBufferSize(const CQZ_RectI& rect, const CQZ_AffineMatrix& matrix, int32_t& width,
                       int32_t& height) {
  CQZ_RectF box = CQZ_RectF::FromRectI(rect);
  box.Transform(matrix);
  // Rounds outward so that a partly covered pixel still gets room: 101 pixels at 0.5 are 50.5,
  // hence 51.
  CQZ_RectI size = box.GetOuterRect();
  width = size.right - size.left;
  height = size.bottom - size.top;
  return width > 0 && height > 0;
}

CPDF_DeviceBuffer::~CPDF_DeviceBuffer() { delete buffer_; }

bool CPDF_DeviceBuffer::Initialize(CPDF_RenderContext* context, CQZ_OutputDevice* device,
                                   const CQZ_RectI& rect, const CPDF_PageObject* object,
                                   int32_t max_dpi, const CPDF_RenderOptions* options) {
  device_ = device;
  context_ = context;
  rect_ = rect;
  object_ = object;
  options_ = options;
  if (device->GetRenderCaps() & QZ_RC_GET_BITS) return true;
  matrix_ = PDF_GetBufferMatrix(device, rect, max_dpi);
  int32_t width = 0, height = 0;
  if (!PDF_GetBufferSize(rect, matrix_, width, height)) return false;
  buffer_ = new CQZ_BitmapDevice;
  if (!buffer_) return false;
  int format = (device->GetRenderCaps() & QZ_RC_ALPHA_OUTPUT) ? QZ_FMT_ARGB : QZ_FMT_RGB;
  // buffer_ stays set when this fails and the destructor frees it, so only the false result tells
  // the caller.
  if (!buffer_->Create(width, height, format)) return false;
  if (context) context->GetBackground(buffer_->GetBitmap(), object, options, &matrix_);
  return true;
}

void CPDF_DeviceBuffer::OutputToDevice() {
  if (!buffer_) return;
  device_->StretchBitmap(buffer_->GetBitmap(), rect_.left, rect_.top, rect_.right - rect_.left,
                         rect_.bottom - rect_.top, 0);
}
