// The driver of screens and memory device contexts: the GDI base driver
// plus bitmaps. Its pixels can be read back, so it blends masks and ARGB
// bitmaps itself: read the area, composite in memory, write it back.
#pragma once

#include "render/win/cqz_gdidriver.h"

// Stretches larger than this in either direction are done in software for
// the visible part only, so that a huge zoom never makes GDI stretch a
// giant image.
constexpr int QZ_GDI_MAX_STRETCH = 10000;

class CQZ_GdiDisplayDriver : public CQZ_GdiDriver {
 public:
  explicit CQZ_GdiDisplayDriver(HDC hdc);

  int GetBitmap(CQZ_Bitmap* bitmap, int left, int top) override;
  int SetBitmap(const CQZ_BitmapSource* source, uint32_t argb, const CQZ_RectI& src_rect, int left,
                int top, int blend_mode) override;
  int StretchBitmap(const CQZ_BitmapSource* source, uint32_t argb, int left, int top, int width,
                    int height, const CQZ_RectI& clip, int flags) override;
  int StartBitmap(const CQZ_BitmapSource*, int, uint32_t, const CQZ_AffineMatrix&, int,
                  IQZ_DeviceBitmapJob** job) override {
    *job = nullptr;
    return 0;
  }

 private:
  // Composites the source rectangle of a mask (in the colour) or an ARGB
  // bitmap at (left, top) through a read-back copy of the visible area.
  int BlendThroughReadBack(const CQZ_Bitmap* source, uint32_t argb, const CQZ_RectI& src_rect,
                           int left, int top);
  int StretchInSoftware(const CQZ_Bitmap* source, uint32_t argb, int left, int top, int width,
                        int height, const CQZ_RectI& clip, int flags);
};
