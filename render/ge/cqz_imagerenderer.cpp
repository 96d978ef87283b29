/*
 * Chooses from the shape of the matrix how an image reaches the device, then carries the drawing
 * over repeated Continue calls. For nearly upright images and quarter turns the stretcher pushes
 * rows through the sink straight onto the device. Other matrices go to the transformer, whose
 * bitmap is composited in one go by the Continue call that sees it end. road_ ties the calls
 * together: while it is kNotStarted, Continue does nothing.
 */
#include "render/ge/cqz_imagerenderer.h"

#include <algorithm>
#include <cmath>

#include "render/ge/cqz_bitmap.h"
#include "render/ge/cqz_clipregion.h"
#include "render/ge/cqz_imagetransformer.h"

CQZ_ImageRenderer::~CQZ_ImageRenderer() { delete transformer_; }

int CQZ_ImageRenderer::Start(CQZ_Bitmap* device, const CQZ_ClipRegion* clip,
                             const CQZ_BitmapSource* source, int alpha, uint32_t color,
                             const CQZ_AffineMatrix& matrix, int flags) {
  // Reset first, so that after an early return below Continue finds nothing to do.
  road_ = kNotStarted;
  if (!device || !source || alpha <= 0) return 0;
  if (source->IsAlphaMask() && QZ_ARGBAlpha(color) == 0) return 0;
  const CQZ_RectI dest = matrix.GetUnitRect().GetOuterRect();
  clip_box_ = clip ? clip->GetBox() : CQZ_RectI{0, 0, device->GetWidth(), device->GetHeight()};
  clip_box_.Intersect(dest);
  if (clip_box_.right <= clip_box_.left || clip_box_.bottom <= clip_box_.top) return 0;
  // The stretch roads subtract these edges as int: from -2000000000 to 2000000000 would be
  // 4000000000, past INT32_MAX.
  if (int64_t(dest.right) - dest.left > INT32_MAX || int64_t(dest.bottom) - dest.top > INT32_MAX) {
    return 0;  // beyond the pixel space of a stretch
  }
  device_ = device;
  clip_ = clip;
  alpha_ = std::min(alpha, 255);
  color_ = color;
  matrix_ = matrix;
  flags_ = flags;
  const float a = matrix.a, b = matrix.b, c = matrix.c, d = matrix.d;
  // With b and c below half a pixel the far edges shift by less than that, so the image counts as
  // upright.
  if (std::fabs(b) < 0.5f && a != 0 && std::fabs(c) < 0.5f && d != 0) {
    return StartStretch(source, dest);
  }
  if (std::fabs(b) * 0.05f > std::fabs(a) && std::fabs(c) * 0.05f > std::fabs(d) &&
      std::fabs(a) < 0.5f && std::fabs(d) < 0.5f) {
    return StartQuarterTurn(source, dest);
  }
  transformer_ = new CQZ_ImageTransformer;
  if (!transformer_) return 0;
  road_ = kTransforming;
  transformer_->Start(source, matrix, flags, &clip_box_);
  return 1;
}

int CQZ_ImageRenderer::StartStretch(const CQZ_BitmapSource* source, const CQZ_RectI& dest) {
  const int width = dest.right - dest.left, height = dest.bottom - dest.top;
  // PDF images run upwards in device space: a positive d mirrors the rows.
  const int dest_width = matrix_.a < 0 ? -width : width;
  const int dest_height = matrix_.d > 0 ? -height : height;
  const CQZ_RectI relative{clip_box_.left - dest.left, clip_box_.top - dest.top,
                           clip_box_.right - dest.left, clip_box_.bottom - dest.top};
  // The sink and road_ are set before the stretcher starts, because its Start already delivers the
  // rows of small sources.
  sink_.Compose(device_, clip_, alpha_, color_, clip_box_, false, false, false);
  road_ = kStretching;
  stretcher_.Start(&sink_, source, dest_width, dest_height, relative, flags_);
  // A stretch that finished within Start still gives 1 here; the next Continue then returns 0.
  return stretcher_.HasFailed() ? 0 : 1;
}

int CQZ_ImageRenderer::StartQuarterTurn(const CQZ_BitmapSource* source, const CQZ_RectI& dest) {
  const int width = dest.right - dest.left, height = dest.bottom - dest.top;
  const bool flip_x = matrix_.c > 0, flip_y = matrix_.b < 0;
  const CQZ_RectI relative{clip_box_.left - dest.left, clip_box_.top - dest.top,
                           clip_box_.right - dest.left, clip_box_.bottom - dest.top};
  const CQZ_RectI turned = QZ_GetTransposedRect(relative, width, height, flip_x, flip_y);
  sink_.Compose(device_, clip_, alpha_, color_, clip_box_, true, flip_x, flip_y);
  road_ = kStretching;
  // Height and width change places and stay positive: the sink does the mirroring, so it must get
  // the same flips as the turned clip.
  stretcher_.Start(&sink_, source, height, width, turned, flags_);
  return stretcher_.HasFailed() ? 0 : 1;
}

int CQZ_ImageRenderer::Continue(IQZ_Pause* pause) {
  switch (road_) {
    case kStretching:
      return stretcher_.Continue(pause);
    case kTransforming:
      if (transformer_->Continue(pause)) return 1;
      return FinishTransform();
    case kNotStarted:
      break;
  }
  return 0;
}

int CQZ_ImageRenderer::FinishTransform() {
  // Cleared before the work, so a further Continue cannot composite twice.
  road_ = kNotStarted;
  CQZ_Bitmap* result = transformer_->DetachBitmap();
  if (!result) return 0;
  const int left = transformer_->GetLeft(), top = transformer_->GetTop();
  const int width = result->GetWidth(), height = result->GetHeight();
  if (result->IsAlphaMask()) {
    uint32_t color = color_;
    if (alpha_ < 255) {
      // The opacity is folded into the paint colour: alpha_ 128 with a colour alpha of 128 gives
      // 128 x 128 / 255 = 64.
      color = (color & 0x00FFFFFF) | uint32_t(alpha_ * QZ_ARGBAlpha(color) / 255) << 24;
    }
    device_->CompositeMaskFrom(left, top, width, height, result, color, 0, 0, 0, clip_);
  } else {
    if (alpha_ < 255) result->MultiplyAlpha(alpha_);
    device_->CompositeFrom(left, top, width, height, result, 0, 0, 0, clip_);
  }
  delete result;
  return 0;
}
