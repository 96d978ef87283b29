// The device driver that draws into an in-memory bitmap: anti-aliased fills
// and strokes (rasterised with AGG, every covered span composited by the row
// compositor), clips as rectangles or coverage masks with a save stack, and
// bitmaps put, stretched and transformed.
#pragma once

#include <cstdint>

#include "base/cqz_growarray.h"
#include "render/ge/iqz_devicedriver.h"

class CQZ_Bitmap;
class CQZ_ClipRegion;
class CQZ_PathRasterizer;

// Render capabilities of the raster driver; targets with alpha add
// QZ_RC_ALPHA_OUTPUT.
constexpr int QZ_RASTER_RENDER_CAPS =
    QZ_RC_GET_BITS | QZ_RC_ALPHA_PATH | QZ_RC_ALPHA_IMAGE | QZ_RC_BLEND_MODE | QZ_RC_SOFT_CLIP;

// Saved clips kept at most: save and restore pair up in content streams, whose
// nesting the interpreter bounds far lower; beyond this a save is refused (its
// restore then restores an earlier state) rather than growing without end.
constexpr int QZ_RASTER_MAX_SAVED_CLIPS = 1 << 16;

class CQZ_RasterDriver : public IQZ_DeviceDriver {
 public:
  // The bitmap stays the caller's and must outlive the driver.
  explicit CQZ_RasterDriver(CQZ_Bitmap* bitmap);
  ~CQZ_RasterDriver() override;

  int GetDeviceCaps(int id) const override;
  void SaveState() override;
  void RestoreState(bool keep_saved) override;
  int SetClipPathFill(const CQZ_VectorPath* path, const CQZ_AffineMatrix* matrix,
                      int fill_mode) override;
  int SetClipPathStroke(const CQZ_VectorPath* path, const CQZ_AffineMatrix* matrix,
                        const CQZ_StrokeStyle* style) override;
  int DrawPath(const CQZ_VectorPath* path, const CQZ_AffineMatrix* matrix,
               const CQZ_StrokeStyle* style, uint32_t fill_argb, uint32_t stroke_argb,
               int fill_mode) override;
  int SetPixel(int x, int y, uint32_t argb) override;
  int FillRect(const CQZ_RectI& rect, uint32_t argb) override;
  int GetClipBox(CQZ_RectI* rect) override;
  int GetBitmap(CQZ_Bitmap* bitmap, int left, int top) override;
  int SetBitmap(const CQZ_BitmapSource* source, uint32_t argb, const CQZ_RectI& src_rect, int left,
                int top, int blend_mode) override;
  int StretchBitmap(const CQZ_BitmapSource* source, uint32_t argb, int left, int top, int width,
                    int height, const CQZ_RectI& clip, int flags) override;
  int StartBitmap(const CQZ_BitmapSource* source, int alpha, uint32_t argb,
                  const CQZ_AffineMatrix& matrix, int flags, IQZ_DeviceBitmapJob** job) override;
  int ContinueBitmap(IQZ_DeviceBitmapJob* job, IQZ_Pause* pause) override;
  void CancelBitmap(IQZ_DeviceBitmapJob* job) override;

  const CQZ_ClipRegion* GetClipRegion() const { return clip_; }

 private:
  bool EnsureClip();
  CQZ_RectI GetClipRect() const;
  CQZ_PathRasterizer* Outline();

  CQZ_Bitmap* bitmap_;
  CQZ_ClipRegion* clip_ = nullptr;               // owned; none means the whole bitmap
  CQZ_TypedArray<CQZ_ClipRegion*> saved_clips_;  // owned entries, null for "none"
  CQZ_PathRasterizer* outline_ = nullptr;        // owned, made at the first path: serves every path
};

// A new raster driver over the bitmap, or null when memory is short.
CQZ_RasterDriver* QZ_CreateRasterDriver(CQZ_Bitmap* bitmap);
