// The one selection of an image edit: an image-sized 8-bit mask (0 = not
// selected), the floating mask (the part of the mask under the bounds) with
// its position, the region the selection was made from and its outline.
#pragma once

#include <cstdint>
#include <memory>

#include "base/cqz_memorymanager.h"
#include "editor/image/ckwe_selectionoutline.h"
#include "editor/image/ckwe_selectionregion.h"
#include "editor/image/kwe_rect.h"
#include "render/ge/cqz_bitmap.h"

// Selection kinds: the numbers of the tools that make them.
constexpr int KWE_SEL_NONE = -1;
constexpr int KWE_SEL_LASSO = 0;
constexpr int KWE_SEL_RECT = 1;
constexpr int KWE_SEL_WAND = 4;
constexpr int KWE_SEL_POLYGON = 5;

// The region the editor keeps at copy time for a later paste: a clone of
// the lasso or polygon region or of the wand region (borrowed here), or for
// a rectangle its image rectangle.
struct KWE_SavedRegion {
  KWE_Rect rect;
  const CKWE_PathRegion* path = nullptr;
  const CKWE_PixelRegion* pixels = nullptr;
};

class CKWE_RasterSelection : public CQZ_Allocated {
 public:
  CKWE_RasterSelection() = default;
  CKWE_RasterSelection(const CKWE_RasterSelection&) = delete;
  CKWE_RasterSelection& operator=(const CKWE_RasterSelection&) = delete;
  ~CKWE_RasterSelection();

  // Creates the five empty sub-objects; false when memory is short.
  bool CreateParts();
  // Creates the all-zero mask of the image's size; false for a size beyond
  // KWE_IMAGE_MAX_PIXELS (checked before anything is allocated) or when
  // memory is short.
  bool CreateMask(int width, int height);
  void Clear();

  void SetRectRegion(const CKWE_RectRegion& region);
  // These adopt the region passed in (the editor passes the selection's own,
  // which stays; another one is taken over and the old one deleted).
  void SetLassoRegion(CKWE_PathRegion* region);
  void SetPolygonRegion(CKWE_PathRegion* region);
  void SetWandRegion(CKWE_PixelRegion* region, int32_t sx, int32_t sy);
  void BuildMask(bool paint);

  bool IsSelected(int x, int y) const;
  KWE_Rect GetBounds() const { return bounds_; }
  // The box the painters and filters visit: the bounds' size at (x, y), one
  // column and row larger for a wand selection, whose bounds are inclusive.
  KWE_Rect SelectionBox() const;
  void Move(int32_t dx, int32_t dy, bool magnified);
  void Offset(int32_t dx, int32_t dy);
  void FlipVertical();
  void FlipHorizontal();
  void ClipToImage(int32_t view_width, int32_t view_height, int32_t sx, int32_t sy, bool magnified);
  // A new 8-bit bitmap of the mask under the box; null when the box is empty
  // or too large, or memory is short.
  std::unique_ptr<CQZ_Bitmap> CropMask(const KWE_Rect& box) const;
  void Recomposite(int32_t x, int32_t y);
  void PlaceFloatingMask(const CQZ_Bitmap& mask, int kind, int32_t wx, int32_t wy, int32_t sx,
                         int32_t sy, const KWE_SavedRegion& saved, bool magnified);
  // Sets the pixels of an 8-bit bitmap under the box (inside the bitmap), or
  // every byte of its buffer without a box.
  static void FillMask(CQZ_Bitmap* bitmap, uint8_t value, const KWE_Rect* box = nullptr);

  int Kind() const { return kind_; }
  bool IsActive() const { return active_; }
  int32_t X() const { return x_; }
  int32_t Y() const { return y_; }
  CQZ_Bitmap* Mask() const { return mask_.get(); }
  CQZ_Bitmap* FloatingMask() const { return floating_mask_.get(); }
  CKWE_RectRegion* RectRegion() const { return rect_region_.get(); }
  CKWE_PathRegion* LassoRegion() const { return lasso_region_.get(); }
  CKWE_PathRegion* PolygonRegion() const { return polygon_region_.get(); }
  CKWE_PixelRegion* WandRegion() const { return wand_region_.get(); }
  CKWE_SelectionOutline* Outline() const { return outline_.get(); }

 private:
  void SetPathRegion(std::unique_ptr<CKWE_PathRegion>& slot, CKWE_PathRegion* region, int kind);
  CKWE_PathRegion* CurrentPathRegion() const;
  void Flip(bool vertical);
  void ClipRect(int32_t w, int32_t h, int32_t vw, int32_t vh, int32_t sx, int32_t sy,
                bool magnified, bool& changed);
  void ClipPath(int32_t w, int32_t h, int32_t vw, int32_t vh, int32_t sx, int32_t sy,
                bool& changed);
  void ClipWand(int32_t vw, int32_t vh, int32_t sx, int32_t sy, bool& changed);

  KWE_Rect bounds_;
  int kind_ = KWE_SEL_NONE;
  bool active_ = false;
  int32_t x_ = 0;
  int32_t y_ = 0;
  std::unique_ptr<CKWE_RectRegion> rect_region_;
  std::unique_ptr<CKWE_PathRegion> lasso_region_;
  std::unique_ptr<CKWE_PixelRegion> wand_region_;
  std::unique_ptr<CKWE_SelectionOutline> outline_;
  std::unique_ptr<CKWE_PathRegion> polygon_region_;
  std::unique_ptr<CQZ_Bitmap> mask_;
  std::unique_ptr<CQZ_Bitmap> floating_mask_;
};
