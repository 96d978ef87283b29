/*
 * Composites rows into a target bitmap, directly or turned into columns. Compose must come first:
 * it fixes the position and the reachable pixels. SetInfo then prepares the compositor and the
 * work buffers for the row format, and ReceiveRow clips each row and passes the visible run to
 * CompositeRun. Constant alpha and mask coverage are merged there into one clip row.
 */
#include "render/ge/cqz_compositingsink.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "render/ge/cqz_blend.h"
#include "render/ge/cqz_clipregion.h"

CQZ_CompositingSink::~CQZ_CompositingSink() { FreeBuffers(); }

void CQZ_CompositingSink::FreeBuffers() {
  QZ_Free(column_);
  QZ_Free(clip_column_);
  QZ_Free(alpha_clip_);
  column_ = clip_column_ = alpha_clip_ = nullptr;
}

void CQZ_CompositingSink::Compose(CQZ_Bitmap* target, const CQZ_ClipRegion* clip, int alpha,
                                  uint32_t mask_color, const CQZ_RectI& dest_rect, bool vertical,
                                  bool flip_x, bool flip_y) {
  target_ = target;
  clip_ = clip;
  alpha_ = std::clamp(alpha, 0, 255);
  mask_color_ = mask_color;
  vertical_ = vertical;
  flip_x_ = flip_x;
  flip_y_ = flip_y;
  CQZ_RectI rect = dest_rect;
  rect.Normalize();
  const int64_t width = int64_t(rect.right) - rect.left;
  const int64_t height = int64_t(rect.bottom) - rect.top;
  if (!target || width > INT32_MAX || height > INT32_MAX) {
    // SetInfo and ReceiveRow both test target_, so a null target turns them into refusals.
    target_ = nullptr;  // an area beyond the pixel space: the sink stays inert
    return;
  }
  left_ = rect.left;
  top_ = rect.top;
  width_ = int(width);
  height_ = int(height);
  // reach_ is the intersection of target, destination and clip box; ReceiveRow relies on it for
  // its bounds.
  reach_ = {0, 0, target->GetWidth(), target->GetHeight()};
  reach_.Intersect(rect);
  clip_mask_.Release();
  if (clip) {
    clip_box_ = clip->GetBox();
    reach_.Intersect(clip_box_);
    if (clip->GetKind() == QZ_CLIP_MASK) clip_mask_ = clip->GetMask();
  }
}

bool CQZ_CompositingSink::SetInfo(int width, int, int format, const uint32_t* palette) {
  // Buffers from an earlier run may be too small for the new width, so they go first. If an
  // allocation below fails, those already made stay until the next SetInfo or the destructor.
  FreeBuffers();
  row_format_ = format;
  row_width_ = width;
  if (!target_ || width <= 0) return false;
  // The last argument tells the compositor whether rows will come with coverage, from a clip mask
  // or from an alpha below 255.
  if (!compositor_.Init(target_->GetFormat(), format, palette, mask_color_, QZ_BLEND_NORMAL,
                        clip_mask_ || alpha_ < 255)) {
    return false;
  }
  // One length covers a row as well as a column of the destination, whichever is longer.
  const size_t run = size_t(std::max({width, width_, height_}));
  if (vertical_) {
    column_ = static_cast<uint8_t*>(
        QZ_AllocEx(run * size_t(target_->GetBPP() / 8) + 4, QZ_ALLOC_MAYFAIL));
    clip_column_ = static_cast<uint8_t*>(QZ_AllocEx(run, QZ_ALLOC_MAYFAIL));
    if (!column_ || !clip_column_) return false;
  }
  if (alpha_ < 255) {
    alpha_clip_ = static_cast<uint8_t*>(QZ_AllocEx(run, QZ_ALLOC_MAYFAIL));
    if (!alpha_clip_) return false;
  }
  return true;
}

void CQZ_CompositingSink::CompositeRun(uint8_t* target, const uint8_t* row, int count,
                                       const uint8_t* clip) {
  // Alpha scales the coverage into a separate buffer, because the clip row may belong to a shared
  // mask: coverage 128 with alpha 128 gives 64. SetInfo has allocated the buffer whenever alpha is
  // below 255.
  if (alpha_ < 255) {
    for (int i = 0; i < count; ++i)
      alpha_clip_[i] = uint8_t(clip ? clip[i] * alpha_ / 255 : alpha_);
    clip = alpha_clip_;
  }
  if (row_format_ == QZ_FMT_8BPP || row_format_ == QZ_FMT_1BPP) {
    compositor_.CompositePaletteRow(target, row, 0, count, clip);
  } else if (row_format_ == QZ_FMT_MASK8) {
    compositor_.CompositeByteMaskRow(target, row, count, clip);
  } else {
    compositor_.CompositeColorRow(target, row, count, clip);
  }
}

void CQZ_CompositingSink::ReceiveRow(int line, const uint8_t* row) {
  if (!target_ || line < 0 || reach_.right <= reach_.left || reach_.bottom <= reach_.top) return;
  if (QZ_FormatBpp(row_format_) < 8) return;  // rows of whole bytes only
  const size_t row_bytes = size_t(QZ_FormatBpp(row_format_) / 8);
  const size_t target_bytes = size_t(target_->GetBPP() / 8);
  const CQZ_Bitmap* mask = clip_mask_.Get();
  if (!vertical_) {
    const int y = top_ + line;
    if (line >= height_ || y < reach_.top || y >= reach_.bottom) return;
    // Pixels left of the reachable area are skipped: with left_ = -5 and reach_.left = 0, the run
    // starts at row pixel 5. The flips have no effect on this path.
    const int first = reach_.left - left_;
    const int count = std::min(reach_.right - reach_.left, row_width_ - first);
    if (count <= 0) return;
    const uint8_t* clip =
        mask ? mask->GetScanline(y - clip_box_.top) + (reach_.left - clip_box_.left) : nullptr;
    CompositeRun(target_->GetWritableScanline(y) + size_t(reach_.left) * target_bytes,
                 row + size_t(first) * row_bytes, count, clip);
    return;
  }
  if (line >= width_) return;
  const int x = flip_x_ ? left_ + width_ - 1 - line : left_ + line;
  if (x < reach_.left || x >= reach_.right) return;
  // Row pixel k lands on target row top + k, or top + height - 1 - k mirrored.
  const int k0 = flip_y_ ? top_ + height_ - reach_.bottom : reach_.top - top_;
  const int k1 = std::min(flip_y_ ? top_ + height_ - reach_.top : reach_.bottom - top_, row_width_);
  if (k1 <= k0) return;
  auto target_row = [&](int k) { return flip_y_ ? top_ + height_ - 1 - k : top_ + k; };
  // The compositor works on adjacent pixels, but those of a column lie in separate rows. They are
  // gathered into column_ with their clip values, composited as one run and written back below.
  for (int k = k0; k < k1; ++k) {
    const int y = target_row(k);
    std::memcpy(column_ + size_t(k - k0) * target_bytes,
                target_->GetScanline(y) + size_t(x) * target_bytes, target_bytes);
    if (mask) clip_column_[k - k0] = mask->GetScanline(y - clip_box_.top)[x - clip_box_.left];
  }
  CompositeRun(column_, row + size_t(k0) * row_bytes, k1 - k0, mask ? clip_column_ : nullptr);
  for (int k = k0; k < k1; ++k) {
    std::memcpy(target_->GetWritableScanline(target_row(k)) + size_t(x) * target_bytes,
                column_ + size_t(k - k0) * target_bytes, target_bytes);
  }
}
