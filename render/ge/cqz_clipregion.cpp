/*
 * Narrows a clip held either as a plain box or as a box with a coverage mask. Rectangles shrink
 * the box, and the first mask turns the region into a mask region; a further mask is multiplied
 * into the existing one. Results go into a new mask or share the given one, and the region's
 * fields change only once the result is ready. Empty overlaps and failures both end in SetEmpty,
 * and the return value tells them apart.
 */
#include "render/ge/cqz_clipregion.h"

#include <cstdint>
#include <cstring>

namespace {

bool IsEmpty(const CQZ_RectI& r) { return r.left >= r.right || r.top >= r.bottom; }

bool SameRect(const CQZ_RectI& a, const CQZ_RectI& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// A new 8-bit mask of the box's size; an empty reference when memory is short.
CQZ_SharedBitmapRef NewMask(const CQZ_RectI& box) {
  CQZ_SharedBitmap* mask = new CQZ_SharedBitmap;
  if (!mask) return CQZ_SharedBitmapRef();
  mask->ref_count = 1;
  CQZ_SharedBitmapRef ref(mask);
  // Releasing after a failed Create gives callers an empty reference, which they test with the not
  // operator.
  if (!mask->Create(box.right - box.left, box.bottom - box.top, QZ_FMT_MASK8)) ref.Release();
  return ref;
}

// The row of a mask covering `box` at device row y, from device column x on.
const uint8_t* MaskRow(const CQZ_Bitmap& mask, const CQZ_RectI& box, int x, int y) {
  // Mask pixel (0, 0) lies at the corner of the box: with box.left = 20, device column 30 is byte
  // 10 of the row.
  return mask.GetScanline(y - box.top) + (x - box.left);
}

// A mask the region can read: 8-bit and covering the given box.
bool Usable(const CQZ_SharedBitmapRef& mask, int width, int height) {
  const CQZ_Bitmap* m = mask.Get();
  return m && m->GetBuffer() && m->GetFormat() == QZ_FMT_MASK8 && m->GetWidth() >= width &&
         m->GetHeight() >= height;
}

}  // namespace

CQZ_ClipRegion::CQZ_ClipRegion(int width, int height) { box_ = {0, 0, width, height}; }

void CQZ_ClipRegion::SetEmpty() {
  kind_ = QZ_CLIP_RECT;
  box_ = CQZ_RectI();
  mask_.Release();
}

bool CQZ_ClipRegion::IntersectRect(const CQZ_RectI& rect) {
  // The region's own box and mask go in by reference, so IntersectMaskRect must not change them
  // while it still reads its arguments.
  if (kind_ == QZ_CLIP_MASK) return IntersectMaskRect(rect, box_, mask_);
  CQZ_RectI r = rect;
  box_.Intersect(r);
  if (IsEmpty(box_)) box_ = CQZ_RectI();
  return true;
}

// Replaces the region instead of combining with it, so callers pass the current box as one of the
// two rectangles. An empty overlap is a valid result and returns true.
bool CQZ_ClipRegion::IntersectMaskRect(const CQZ_RectI& rect, const CQZ_RectI& mask_box,
                                       const CQZ_SharedBitmapRef& mask) {
  if (!Usable(mask, mask_box.right - mask_box.left, mask_box.bottom - mask_box.top)) {
    SetEmpty();
    return false;
  }
  CQZ_RectI box = rect;
  box.Intersect(mask_box);
  if (IsEmpty(box)) {
    SetEmpty();
    return true;
  }
  // When the mask's whole box remains, the pixels can be shared without a copy.
  if (SameRect(box, mask_box)) {
    CQZ_SharedBitmapRef shared = mask;  // mask may be our own reference
    kind_ = QZ_CLIP_MASK;
    box_ = box;
    mask_ = shared;
    return true;
  }
  CQZ_SharedBitmapRef cut = NewMask(box);
  if (!cut) {
    SetEmpty();
    return false;
  }
  const size_t width = size_t(box.right - box.left);
  for (int y = box.top; y < box.bottom; ++y) {
    std::memcpy(cut.Get()->GetWritableScanline(y - box.top),
                MaskRow(*mask.Get(), mask_box, box.left, y), width);
  }
  kind_ = QZ_CLIP_MASK;
  box_ = box;
  mask_ = cut;
  return true;
}

bool CQZ_ClipRegion::IntersectMask(int left, int top, const CQZ_SharedBitmapRef& mask) {
  // Zero sizes suffice, because the box is derived below from the mask's own dimensions.
  if (!Usable(mask, 0, 0)) {
    SetEmpty();
    return false;
  }
  const CQZ_Bitmap& given = *mask.Get();
  // The far edges are computed in 64 bits, as left plus the width can exceed the int range; such a
  // mask empties the region.
  const int64_t right = int64_t(left) + given.GetWidth();
  const int64_t bottom = int64_t(top) + given.GetHeight();
  if (right > INT32_MAX || bottom > INT32_MAX) {
    SetEmpty();
    return false;
  }
  const CQZ_RectI mask_box = {left, top, int(right), int(bottom)};
  if (kind_ == QZ_CLIP_RECT) return IntersectMaskRect(box_, mask_box, mask);
  CQZ_RectI box = box_;
  box.Intersect(mask_box);
  if (IsEmpty(box)) {
    SetEmpty();
    return true;
  }
  CQZ_SharedBitmapRef product = NewMask(box);
  if (!product) {
    SetEmpty();
    return false;
  }
  const int width = box.right - box.left;
  for (int y = box.top; y < box.bottom; ++y) {
    const uint8_t* old_row = MaskRow(*mask_.Get(), box_, box.left, y);
    const uint8_t* new_row = MaskRow(given, mask_box, box.left, y);
    uint8_t* out = product.Get()->GetWritableScanline(y - box.top);
    // Coverages multiply as fractions of 255: 128 with 128 gives 64, and 255 leaves the other
    // value unchanged.
    for (int x = 0; x < width; ++x) out[x] = uint8_t(old_row[x] * new_row[x] / 255);
  }
  // box_ is the origin of the old mask, so it may change only after the loop has read the last
  // row.
  box_ = box;
  mask_ = product;
  return true;
}
