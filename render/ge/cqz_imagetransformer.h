// Turns a bitmap source by an affine matrix into a new device-aligned bitmap.
// The matrix maps the image's unit square to device pixels. Pure scales and
// quarter turns go through the stretcher alone; real rotation and shear are
// resampled bilinearly (or by nearest pixel) in 24.8 fixed point.
#pragma once

#include <cstddef>
#include <cstdint>

#include "base/cqz_affinematrix.h"
#include "base/cqz_rect.h"
#include "render/ge/cqz_bitmapstorer.h"
#include "render/ge/cqz_imagestretcher.h"

class IQZ_Pause;

constexpr int QZ_TRANSFORM_NEAREST = 0x04;  // nearest pixel instead of bilinear

// The rectangle in the space with x and y exchanged: left and right come from
// top and bottom (height - top and height - bottom with mirror_y), top and
// bottom from left and right (width - left, width - right with mirror_x).
CQZ_RectI QZ_GetTransposedRect(const CQZ_RectI& rect, int width, int height, bool mirror_x,
                               bool mirror_y);

// One channel sampled between columns x0, x1 of two rows (byte offsets into
// data) with fractions fx, fy in 0..255.
int QZ_BilinearSample(const uint8_t* data, size_t row0, size_t row1, int x0, int x1, int fx, int fy,
                      int bytes_per_pixel, int channel);

class CQZ_ImageTransformer : public CQZ_Allocated {
 public:
  CQZ_ImageTransformer() = default;
  CQZ_ImageTransformer(const CQZ_ImageTransformer&) = delete;
  CQZ_ImageTransformer& operator=(const CQZ_ImageTransformer&) = delete;

  // Prepares the transform of the source (not owned, kept for the run) within
  // the clip (device pixels; none = unlimited). 0 when nothing is visible or
  // the matrix is degenerate, 1 when Continue has work.
  int Start(const CQZ_BitmapSource* source, const CQZ_AffineMatrix& matrix, int flags,
            const CQZ_RectI* clip);
  // 1 when it stopped at the pause object's request, 0 when finished; the
  // result is then available (none when nothing could be made).
  int Continue(IQZ_Pause* pause);

  const CQZ_Bitmap* GetBitmap() const { return storer_.GetBitmap(); }
  CQZ_Bitmap* DetachBitmap() { return storer_.Detach(); }  // the caller owns it
  int GetLeft() const { return result_.left; }
  int GetTop() const { return result_.top; }

 private:
  bool Resample();

  enum Mode { kNothing, kQuarterTurn, kScale, kGeneral };
  Mode mode_ = kNothing;
  CQZ_AffineMatrix matrix_;
  CQZ_AffineMatrix inverse_;
  CQZ_RectI result_;
  CQZ_RectI stretch_rect_;
  int flags_ = 0;
  CQZ_ImageStretcher stretcher_;
  CQZ_BitmapStorer storer_;
};
