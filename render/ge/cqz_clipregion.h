// The clip of a raster surface: an integer rectangle, or an 8-bit coverage
// mask (0 clipped away, 255 fully inside) over its bounding box. Regions only
// narrow; masks are never changed once made, so saved copies may share them.
#pragma once

#include "base/cqz_memorymanager.h"
#include "base/cqz_rect.h"
#include "render/ge/cqz_bitmap.h"

constexpr int QZ_CLIP_RECT = 0;
constexpr int QZ_CLIP_MASK = 1;

class CQZ_ClipRegion : public CQZ_Allocated {
 public:
  CQZ_ClipRegion(int width, int height);                  // the rectangle (0, 0, width, height)
  CQZ_ClipRegion(const CQZ_ClipRegion& other) = default;  // shares the mask
  CQZ_ClipRegion& operator=(const CQZ_ClipRegion& other) = default;

  int GetKind() const { return kind_; }
  const CQZ_RectI& GetBox() const { return box_; }
  // The 0x108 mask of a mask region, box width x box height pixels.
  const CQZ_SharedBitmapRef& GetMask() const { return mask_; }

  // Narrowing. A new mask that cannot be allocated leaves the region empty and
  // returns false, so that nothing is drawn outside the clip.
  bool IntersectRect(const CQZ_RectI& rect);
  // Narrows by an 8-bit mask whose pixel (0, 0) lies at device (left, top).
  bool IntersectMask(int left, int top, const CQZ_SharedBitmapRef& mask);
  // Becomes a mask region limited to rect, from a mask covering mask_box.
  bool IntersectMaskRect(const CQZ_RectI& rect, const CQZ_RectI& mask_box,
                         const CQZ_SharedBitmapRef& mask);

 private:
  void SetEmpty();

  int kind_ = QZ_CLIP_RECT;
  CQZ_RectI box_;
  CQZ_SharedBitmapRef mask_;
};
