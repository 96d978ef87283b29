// Draws a bitmap source under an image matrix onto a device bitmap, possibly
// over several calls. Unrotated images and quarter turns stream their rows
// straight through the stretcher onto the device; rotated or sheared ones are
// transformed into a bitmap first and composited when it is finished.
#pragma once

#include <cstdint>

#include "base/cqz_affinematrix.h"
#include "base/cqz_rect.h"
#include "render/ge/cqz_compositingsink.h"
#include "render/ge/cqz_imagestretcher.h"
#include "render/ge/iqz_devicedriver.h"

class CQZ_Bitmap;
class CQZ_BitmapSource;
class CQZ_ClipRegion;
class CQZ_ImageTransformer;
class IQZ_Pause;

class CQZ_ImageRenderer : public IQZ_DeviceBitmapJob {
 public:
  CQZ_ImageRenderer() = default;
  ~CQZ_ImageRenderer() override;
  CQZ_ImageRenderer(const CQZ_ImageRenderer&) = delete;
  CQZ_ImageRenderer& operator=(const CQZ_ImageRenderer&) = delete;

  // The device bitmap, clip region and source stay the caller's and must live
  // until the drawing ends. alpha 0..255 is the image's opacity, colour paints
  // mask sources. 0 when nothing is visible or the stretch cannot start; 1
  // when Continue has the drawing to do.
  int Start(CQZ_Bitmap* device, const CQZ_ClipRegion* clip, const CQZ_BitmapSource* source,
            int alpha, uint32_t color, const CQZ_AffineMatrix& matrix, int flags);
  // 1 while work remains, 0 when the image is done (or could not be drawn).
  int Continue(IQZ_Pause* pause);

  enum Road { kNotStarted = 0, kStretching = 1, kTransforming = 2 };
  Road GetRoad() const { return road_; }

 private:
  int StartStretch(const CQZ_BitmapSource* source, const CQZ_RectI& dest);
  int StartQuarterTurn(const CQZ_BitmapSource* source, const CQZ_RectI& dest);
  int FinishTransform();

  CQZ_Bitmap* device_ = nullptr;
  const CQZ_ClipRegion* clip_ = nullptr;
  int alpha_ = 255;
  uint32_t color_ = 0;
  CQZ_AffineMatrix matrix_;
  CQZ_ImageTransformer* transformer_ = nullptr;  // owned, transform road only
  CQZ_ImageStretcher stretcher_;
  CQZ_CompositingSink sink_;
  Road road_ = kNotStarted;
  CQZ_RectI clip_box_;
  int flags_ = 0;
};
