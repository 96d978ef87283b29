// The driver of printers that do not speak PostScript, and of plotters.
// Printer pixels cannot be read back, so it never blends: it prints opaque
// bitmaps only and refuses masks, ARGB bitmaps and translucent images,
// which the device and the renderer then handle. Bitmaps go as bottom-up
// DIBs, mirrored in memory; rotated images print axis-aligned, quarter-
// turned, or (1-bit only) as a transformed copy clipped to the image.
#pragma once

#include "render/win/cqz_gdidriver.h"

class CQZ_GdiPrinterDriver : public CQZ_GdiDriver {
 public:
  explicit CQZ_GdiPrinterDriver(HDC hdc);

  int GetDeviceCaps(int id) const override;
  int SetBitmap(const CQZ_BitmapSource* source, uint32_t argb, const CQZ_RectI& src_rect, int left,
                int top, int blend_mode) override;
  int StretchBitmap(const CQZ_BitmapSource* source, uint32_t argb, int left, int top, int width,
                    int height, const CQZ_RectI& clip, int flags) override;
  int StartBitmap(const CQZ_BitmapSource* source, int alpha, uint32_t argb,
                  const CQZ_AffineMatrix& matrix, int flags, IQZ_DeviceBitmapJob** job) override;

 private:
  int m_nHorzSizeMM;
  int m_nVertSizeMM;
};

// A 1-bit copy of a 1-bit image or mask under the matrix, about as many
// pixels as the source, covering the outer pixel rectangle of the unit
// square under the matrix scaled to that size; sampled at the nearest
// source pixel. Pixels outside the image are unpainted (mask) or white
// (image). Null for a singular matrix or when memory is short.
CQZ_Bitmap* QZ_TransformBitmap1bpp(const CQZ_BitmapSource* source, const CQZ_AffineMatrix& matrix);
