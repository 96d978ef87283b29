/*
 * Makes an ARGB bitmap for a device rectangle and later puts it on that rectangle. Initialize has
 * to succeed first; the caller then clears and paints the bitmap, and OutputToDevice comes last.
 * Device, context, object and options are kept as pointers, so they must live until the output is
 * done.
 */
#include "render/pdfrender/cpdf_scaledrenderbuffer.h"

#include "render/ge/cqz_bitmapformat.h"
#include "render/ge/cqz_outputdevice.h"
#include "render/pdfrender/cpdf_devicebuffer.h"
#include "render/pdfrender/cpdf_rendercontext.h"

bool CPDF_ScaledRenderBuffer::Initialize(CPDF_RenderContext* context, CQZ_OutputDevice* device,
                                         const CQZ_RectI& rect, const CPDF_PageObject* object,
                                         int32_t max_dpi, const CPDF_RenderOptions* options) {
  device_ = device;
  context_ = context;
  rect_ = rect;
  object_ = object;
  options_ = options;
  matrix_ = PDF_GetBufferMatrix(device, rect, max_dpi);
  int32_t width = 0, height = 0;
  if (!PDF_GetBufferSize(rect, matrix_, width, height)) return false;
  return bitmap_.Create(width, height, QZ_FMT_ARGB);
}

void CPDF_ScaledRenderBuffer::OutputToDevice() {
  if (!bitmap_.GetBuffer()) return;
  if (!(device_->GetRenderCaps() & QZ_RC_GET_BITS)) {
    OutputOverBackground();
    return;
  }
  // At scale 1 the pixels match one to one. At a scale of 0.25, a 400-pixel-wide rectangle has a
  // bitmap about 100 wide, which is stretched back.
  if (matrix_.a == 1 && matrix_.d == 1) {
    device_->SetBitmap(&bitmap_, rect_.left, rect_.top, 0);
    return;
  }
  device_->StretchBitmap(&bitmap_, rect_.left, rect_.top, rect_.right - rect_.left,
                         rect_.bottom - rect_.top, 0);
}

void CPDF_ScaledRenderBuffer::OutputOverBackground() {
  const int32_t width = bitmap_.GetWidth(), height = bitmap_.GetHeight();
  CQZ_Bitmap flat;
  if (!device_->CreateCompatibleBitmap(&flat, width, height)) return;
  // The buffer's matrix is passed so that the backdrop is drawn at the bitmap's scale.
  if (context_)
    context_->GetBackground(&flat, object_, options_, &matrix_);
  else
    flat.Clear(0xFFFFFFFF);
  flat.CompositeFrom(0, 0, width, height, &bitmap_, 0, 0, 0, nullptr);
  device_->StretchBitmap(&flat, rect_.left, rect_.top, rect_.right - rect_.left,
                         rect_.bottom - rect_.top, 0);
}
