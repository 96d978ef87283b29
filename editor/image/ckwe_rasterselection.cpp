/*
 * Keeps one selection of the image editor in several matching forms: an image-sized mask where
 * nonzero means selected, a crop of it called the floating mask, bounds and position in image
 * pixels, a region for the current kind, and an outline for the window. The setters take a region
 * and renew bounds and outline, but leave the mask to BuildMask. Moving shifts position, region
 * and outline; Recomposite then pastes the crop back into the mask. CreateParts has to run before
 * the setters, which use the regions unchecked. In the magnified view one image pixel covers four
 * window pixels, hence the factors of 4.
 */
#include "editor/image/ckwe_rasterselection.h"

#include <algorithm>
#include <cstring>

#include "base/cqz_affinematrix.h"
#include "editor/image/kwe_imagelimits.h"
#include "render/ge/cqz_outputdevice.h"

namespace {

// Clamps v into [low, high]; notes a change.
int32_t ClampNoting(int32_t v, int32_t low, int32_t high, bool& changed) {
  // The flag is only ever raised, so one flag can collect changes over a whole series of calls.
  const int32_t c = v < low ? low : v > high ? high : v;
  if (c != v) changed = true;
  return c;
}

float ClampNoting(float v, float low, float high, bool& changed) {
  const float c = v < low ? low : v > high ? high : v;
  if (c != v) changed = true;
  return c;
}

// Sets a value, noting whether it differs.
void Assign(int32_t& field, int32_t value, bool& changed) {
  if (field != value) changed = true;
  field = value;
}

}  // namespace

CKWE_RasterSelection::~CKWE_RasterSelection() {
  kind_ = KWE_SEL_NONE;
  active_ = false;
}

bool CKWE_RasterSelection::CreateParts() {
  rect_region_.reset(new CKWE_RectRegion(this));
  lasso_region_.reset(new CKWE_PathRegion);
  wand_region_.reset(new CKWE_PixelRegion);
  outline_.reset(new CKWE_SelectionOutline);
  polygon_region_.reset(new CKWE_PathRegion);
  return rect_region_ && lasso_region_ && wand_region_ && outline_ && polygon_region_;
}

bool CKWE_RasterSelection::CreateMask(int width, int height) {
  // The old mask goes first, so after a failure there is none and IsSelected answers false
  // everywhere.
  mask_.reset();
  if (!KWE_IsImageSizeAllowed(width, height)) return false;
  std::unique_ptr<CQZ_Bitmap> mask(new CQZ_Bitmap);
  if (!mask || !mask->Create(width, height, QZ_FMT_8BPP)) return false;
  FillMask(mask.get(), 0);
  mask_ = std::move(mask);
  return true;
}

void CKWE_RasterSelection::Clear() {
  // This switch and CurrentPathRegion depend on kind_, so it is reset only at the end. The mask is
  // zeroed, not freed, and stays ready for the next selection.
  switch (kind_) {
    case KWE_SEL_RECT:
      if (rect_region_) rect_region_->Clear();
      break;
    case KWE_SEL_LASSO:
    case KWE_SEL_POLYGON:
      if (CKWE_PathRegion* path = CurrentPathRegion()) path->Clear();
      break;
    case KWE_SEL_WAND:
      if (wand_region_) wand_region_->Clear();
      break;
  }
  if (outline_) outline_->Clear();
  if (mask_) FillMask(mask_.get(), 0);
  floating_mask_.reset();
  bounds_ = {};
  x_ = y_ = 0;
  kind_ = KWE_SEL_NONE;
  active_ = false;
}

void CKWE_RasterSelection::SetRectRegion(const CKWE_RectRegion& region) {
  // The rectangles are copied and the argument stays the caller's. Passing the selection's own
  // region, already edited in place, just renews what is derived from it.
  if (&region != rect_region_.get()) {
    rect_region_->MutableImageRect() = region.ImageRect();
    rect_region_->MutableWindowRect() = region.WindowRect();
  }
  bounds_ = rect_region_->ImageRect();
  x_ = bounds_.left;
  y_ = bounds_.top;
  outline_->SetFromRect(*rect_region_);
  active_ = true;
  kind_ = KWE_SEL_RECT;
}

void CKWE_RasterSelection::SetPathRegion(std::unique_ptr<CKWE_PathRegion>& slot,
                                         CKWE_PathRegion* region, int kind) {
  // Takes ownership of a new region. Null or the region already held only refreshes bounds and
  // outline; resetting the slot to its own pointer would delete the region in use.
  if (region && region != slot.get()) slot.reset(region);
  bounds_ = slot->GetPathBounds();
  x_ = bounds_.left;
  y_ = bounds_.top;
  outline_->SetFromPathRegion(*slot);
  active_ = true;
  kind_ = kind;
}

void CKWE_RasterSelection::SetLassoRegion(CKWE_PathRegion* region) {
  SetPathRegion(lasso_region_, region, KWE_SEL_LASSO);
}

void CKWE_RasterSelection::SetPolygonRegion(CKWE_PathRegion* region) {
  SetPathRegion(polygon_region_, region, KWE_SEL_POLYGON);
}

void CKWE_RasterSelection::SetWandRegion(CKWE_PixelRegion* region, int32_t sx, int32_t sy) {
  // Ownership works as in SetPathRegion. sx and sy serve only the outline, which is drawn in the
  // scrolled window.
  if (region && region != wand_region_.get()) wand_region_.reset(region);
  bounds_ = wand_region_->GetBounds();
  x_ = bounds_.left;
  y_ = bounds_.top;
  outline_->SetFromPixelRegion(*wand_region_, sx, sy);
  active_ = true;
  kind_ = KWE_SEL_WAND;
}

CKWE_PathRegion* CKWE_RasterSelection::CurrentPathRegion() const {
  if (kind_ == KWE_SEL_LASSO) return lasso_region_.get();
  if (kind_ == KWE_SEL_POLYGON) return polygon_region_.get();
  return nullptr;
}

// With paint false the mask is taken as it is and only the crop is cut anew, which is what
// clipping needs. Painting adds to the mask without erasing, so an earlier selection stays until
// it is cleared.
void CKWE_RasterSelection::BuildMask(bool paint) {
  floating_mask_.reset();
  switch (kind_) {
    case KWE_SEL_RECT: {
      const KWE_Rect rect = rect_region_->ImageRect();
      if (paint && mask_) FillMask(mask_.get(), 1, &rect);
      x_ = rect.left;
      y_ = rect.top;
      floating_mask_ = CropMask(rect);
      break;
    }
    case KWE_SEL_LASSO:
    case KWE_SEL_POLYGON: {
      x_ = bounds_.left;
      y_ = bounds_.top;
      if (paint && mask_) {
        CQZ_BitmapDevice device;
        const CQZ_AffineMatrix identity;
        if (device.Attach(mask_.get())) {
          // The alternate rule leaves out areas that the path encloses twice, such as the overlap
          // of a lasso that crosses itself.
          device.DrawPath(&CurrentPathRegion()->Path(), &identity, nullptr, 0xFFFF0000, 0,
                          QZ_FILL_ALTERNATE);
        }
      }
      floating_mask_ = CropMask(bounds_);
      break;
    }
    // Nothing is painted for the wand, even with paint set: its pixels have to be in the mask
    // already.
    case KWE_SEL_WAND:
      x_ = bounds_.left;
      y_ = bounds_.top;
      floating_mask_ = CropMask(bounds_);
      break;
  }
}

bool CKWE_RasterSelection::IsSelected(int x, int y) const {
  if (!mask_ || x < 0 || y < 0 || x >= mask_->GetWidth() || y >= mask_->GetHeight()) return false;
  return mask_->GetScanline(y)[x] != 0;
}

KWE_Rect CKWE_RasterSelection::SelectionBox() const {
  // For the wand one more column and row are counted, as in CropMask: bounds from 10 to 14 give a
  // box that ends at 15.
  const int32_t extra = kind_ == KWE_SEL_WAND ? 1 : 0;
  return {x_, x_ + bounds_.Width() + extra, y_ + bounds_.Height() + extra, y_};
}

void CKWE_RasterSelection::Move(int32_t dx, int32_t dy, bool magnified) {
  // dx and dy are window pixels. In the magnified view a move by 8 shifts the position and bounds
  // by 2 image pixels and the outline by 8. The mask is not touched; it follows with Recomposite.
  const int32_t ex = magnified ? dx / 4 : dx, ey = magnified ? dy / 4 : dy;
  x_ += ex;
  y_ += ey;
  if (bounds_.IsValid()) {
    bounds_ = {bounds_.left + ex, bounds_.right + ex, bounds_.bottom + ey, bounds_.top + ey};
  }
  switch (kind_) {
    case KWE_SEL_RECT:
      rect_region_->Offset(dx, dy, magnified);
      break;
    case KWE_SEL_LASSO:
    case KWE_SEL_POLYGON:
      CurrentPathRegion()->Offset(dx, dy, magnified);
      break;
    case KWE_SEL_WAND:
      wand_region_->Offset(dx, dy);
      break;
  }
  outline_->Offset(dx, dy);
}

void CKWE_RasterSelection::Offset(int32_t dx, int32_t dy) {
  // Scrolling changes only window coordinates; position, bounds and mask belong to the image and
  // stay.
  outline_->Offset(dx, dy);
  // The window rectangle follows the view like the outline, so that a later
  // clip rebuilds the outline where the selected pixels are shown.
  if (kind_ == KWE_SEL_RECT) {
    KWE_Rect& w = rect_region_->MutableWindowRect();
    w = {w.left + dx, w.right + dx, w.bottom + dy, w.top + dy};
  }
  // A path region holds its stroke points in window coordinates and its path in image coordinates,
  // so only the points follow the view.
  if (CKWE_PathRegion* path = CurrentPathRegion()) {
    for (CKWE_StrokePoint& p : path->Points()) p.Set(p.x + dx, p.y + dy, p.tag);
  }
}

void CKWE_RasterSelection::FlipVertical() { Flip(true); }
void CKWE_RasterSelection::FlipHorizontal() { Flip(false); }

void CKWE_RasterSelection::Flip(bool vertical) {
  if (CQZ_Bitmap* f = floating_mask_.get()) {
    const int w = f->GetWidth(), h = f->GetHeight();
    if (vertical) {
      // Rows are swapped in pairs up to the middle: of 5 rows, 0 and 4 then 1 and 3 change places,
      // and row 2 stays.
      for (int i = 0; i < h / 2; ++i) {
        std::swap_ranges(f->GetWritableScanline(i), f->GetWritableScanline(i) + w,
                         f->GetWritableScanline(h - 1 - i));
      }
    } else {
      for (int i = 0; i < h; ++i)
        std::reverse(f->GetWritableScanline(i), f->GetWritableScanline(i) + w);
    }
    // The mirrored crop goes back to the same position, so the selection flips within its own box.
    Recomposite(x_, y_);
  }
  // A rectangle needs no branch here, since it mirrors onto itself.
  if (CKWE_PathRegion* path = CurrentPathRegion()) {
    const KWE_Rect b = path->GetPointBounds();
    vertical ? path->FlipVertical(b) : path->FlipHorizontal(b);
  } else if (kind_ == KWE_SEL_WAND) {
    const KWE_Rect b = wand_region_->GetBounds();
    vertical ? wand_region_->FlipVertical(b) : wand_region_->FlipHorizontal(b);
  }
  if (active_) {
    const KWE_Rect b = outline_->GetBounds();
    vertical ? outline_->FlipVertical(b) : outline_->FlipHorizontal(b);
  }
}

void CKWE_RasterSelection::ClipRect(int32_t w, int32_t h, int32_t vw, int32_t vh, int32_t sx,
                                    int32_t sy, bool magnified, bool& changed) {
  KWE_Rect& image = rect_region_->MutableImageRect();
  KWE_Rect& window = rect_region_->MutableWindowRect();
  // Each edge is cut in both rectangles together, so the window edge still matches the image edge:
  // image column 0 lies at -sx in the window.
  if (image.left < 0) {
    Assign(image.left, 0, changed);
    Assign(window.left, -sx, changed);
  }
  if (image.right >= w) {
    Assign(image.right, w, changed);
    Assign(window.right, magnified ? vw - sx : w - 1 - sx, changed);
  }
  if (image.top < 0) {
    Assign(image.top, 0, changed);
    Assign(window.top, -sy, changed);
  }
  if (image.bottom >= h) {
    Assign(image.bottom, h, changed);
    Assign(window.bottom, magnified ? vh - sy : h - 1 - sy, changed);
  }
  if (!changed) return;
  x_ = image.left;
  y_ = image.top;
  bounds_ = image;
  outline_->SetFromRect(*rect_region_);
}

void CKWE_RasterSelection::ClipPath(int32_t w, int32_t h, int32_t vw, int32_t vh, int32_t sx,
                                    int32_t sy, bool& changed) {
  CKWE_PathRegion* region = CurrentPathRegion();
  // The two point lists are clipped separately, each in its own coordinates. With vw 800 and sx
  // 100 the stroke points stay within -100 to 699, while the path stays within 0 to w. Points
  // outside are pushed onto the border, not removed, so the tags and the number of points remain.
  for (CKWE_StrokePoint& p : region->Points()) {
    const int32_t x = ClampNoting(p.x, -sx, vw - sx - 1, changed);
    const int32_t y = ClampNoting(p.y, -sy, vh - sy - 1, changed);
    p.Set(x, y, p.tag);
  }
  QZ_PathPoint* path = region->Path().GetPoints();
  for (int i = 0; i < region->Path().GetPointCount(); ++i) {
    path[i].x = ClampNoting(path[i].x, 0.0f, float(w), changed);
    path[i].y = ClampNoting(path[i].y, 0.0f, float(h), changed);
  }
  if (!changed) return;
  bounds_ = region->GetPathBounds();
  x_ = bounds_.left;
  y_ = bounds_.top;
  outline_->SetFromPathRegion(*region);
}

void CKWE_RasterSelection::ClipWand(int32_t vw, int32_t vh, int32_t sx, int32_t sy, bool& changed) {
  for (CKWE_StrokePoint& p : wand_region_->Points()) {
    const int32_t x = ClampNoting(p.x, 0, vw, changed);
    const int32_t y = ClampNoting(p.y, 0, vh, changed);
    p.Set(x, y, p.tag);
  }
  if (!changed) return;
  bounds_ = wand_region_->GetBounds();
  x_ = bounds_.left;
  y_ = bounds_.top;
  outline_->SetFromPixelRegion(*wand_region_, sx, sy);
}

void CKWE_RasterSelection::ClipToImage(int32_t vw, int32_t vh, int32_t sx, int32_t sy,
                                       bool magnified) {
  // vw and vh are the image's size as shown, so a magnified width of 800 stands for 200 image
  // pixels.
  const int32_t w = magnified ? vw / 4 : vw, h = magnified ? vh / 4 : vh;
  bool changed = false;
  switch (kind_) {
    case KWE_SEL_RECT: {
      const KWE_Rect& image = rect_region_->ImageRect();
      if (image.right < 0 || image.bottom < 0 || image.left >= vw || image.top >= vh) return;
      ClipRect(w, h, vw, vh, sx, sy, magnified, changed);
      break;
    }
    case KWE_SEL_LASSO:
    case KWE_SEL_POLYGON:
      ClipPath(w, h, vw, vh, sx, sy, changed);
      break;
    case KWE_SEL_WAND:
      ClipWand(vw, vh, sx, sy, changed);
      break;
    default:
      return;
  }
  // The bounds have shrunk, so the crop must be cut again to their size. The mask itself needs no
  // painting.
  if (changed) BuildMask(false);
}

std::unique_ptr<CQZ_Bitmap> CKWE_RasterSelection::CropMask(const KWE_Rect& box) const {
  const int64_t extra = kind_ == KWE_SEL_WAND ? 1 : 0;
  // The 64-bit sums keep extreme edges from overflowing before the size check. A refused size
  // gives null, which leaves the selection without a floating mask.
  const int64_t width = int64_t(box.right) - box.left + extra;
  const int64_t height = int64_t(box.bottom) - box.top + extra;
  if (!KWE_IsImageSizeAllowed(width, height)) return nullptr;
  std::unique_ptr<CQZ_Bitmap> crop(new CQZ_Bitmap);
  if (!crop || !crop->Create(int(width), int(height), QZ_FMT_8BPP)) return nullptr;
  FillMask(crop.get(), 0);
  if (!mask_) return crop;
  const int mw = mask_->GetWidth(), mh = mask_->GetHeight();
  for (int i = 0; i < height; ++i) {
    const int64_t sy = int64_t(box.top) + i;
    if (sy < 0 || sy >= mh) continue;
    const uint8_t* src = mask_->GetScanline(int(sy));
    uint8_t* dst = crop->GetWritableScanline(i);
    for (int j = 0; j < width; ++j) {
      const int64_t sx = int64_t(box.left) + j;
      // Places outside the mask stay 0: with box.left at -3, columns 0 to 2 are unselected and
      // column 3 takes mask column 0.
      if (sx >= 0 && sx < mw) dst[j] = src[sx];
    }
  }
  return crop;
}

void CKWE_RasterSelection::Recomposite(int32_t x, int32_t y) {
  if (!mask_) return;
  // The whole mask is cleared first, so the old position does not stay selected; without a
  // floating mask nothing is selected afterwards.
  FillMask(mask_.get(), 0);
  const CQZ_Bitmap* f = floating_mask_.get();
  if (!f) return;
  const int mw = mask_->GetWidth(), mh = mask_->GetHeight();
  for (int i = 0; i < f->GetHeight(); ++i) {
    const int64_t ty = int64_t(y) + i;
    if (ty < 0 || ty >= mh) continue;
    const uint8_t* src = f->GetScanline(i);
    uint8_t* dst = mask_->GetWritableScanline(int(ty));
    for (int j = 0; j < f->GetWidth(); ++j) {
      const int64_t tx = int64_t(x) + j;
      // Parts beyond the image are skipped here but remain in the crop, so they return when the
      // selection is moved back inside.
      if (tx >= 0 && tx < mw) dst[tx] = src[j];
    }
  }
}

void CKWE_RasterSelection::PlaceFloatingMask(const CQZ_Bitmap& mask, int kind, int32_t wx,
                                             int32_t wy, int32_t sx, int32_t sy,
                                             const KWE_SavedRegion& saved, bool magnified) {
  floating_mask_.reset(mask.Clone());
  // Window to image: the scroll is added before dividing, so in the magnified view wx 30 and sx 10
  // give image column 10.
  x_ = magnified ? (wx + sx) / 4 : wx + sx;
  y_ = magnified ? (wy + sy) / 4 : wy + sy;
  Recomposite(x_, y_);
  bounds_ = {x_, x_ + mask.GetWidth(), y_ + mask.GetHeight(), y_};
  active_ = true;
  kind_ = kind;
  // A fresh outline is made first, so a kind whose saved region is absent ends with an empty
  // outline and not with the previous one.
  outline_.reset(new CKWE_SelectionOutline);
  const int scale = magnified ? 4 : 1;
  switch (kind) {
    case KWE_SEL_LASSO:
    case KWE_SEL_POLYGON: {
      if (!saved.path) break;
      std::unique_ptr<CKWE_PathRegion>& slot =
          kind == KWE_SEL_LASSO ? lasso_region_ : polygon_region_;
      slot.reset(saved.path->Clone());
      if (!slot) slot.reset(new CKWE_PathRegion);
      // The stroke points are rebuilt from the saved path, then path and points move together to
      // the new position. Offset expects window distances, so the image difference is multiplied
      // by the scale.
      slot->SetPointsFromPath(-sx, -sy, magnified);
      const KWE_Rect p = slot->GetPathBounds();
      slot->Offset((x_ - p.left) * scale, (y_ - p.top) * scale, magnified);
      outline_->SetFromPathRegion(*slot);
      break;
    }
    case KWE_SEL_RECT: {
      const KWE_Rect& r = saved.rect;
      const int32_t ox = x_ - r.left, oy = y_ - r.top;
      rect_region_->MutableImageRect() = {r.left + ox, r.right + ox, r.bottom + oy, r.top + oy};
      // Equals image edge times scale minus scroll. With saved left 10, x_ 25, scale 4 and sx 20,
      // ox is 15 and the window edge is 40 - 20 + 60 = 80, the same as 25 * 4 - 20.
      rect_region_->MutableWindowRect() = {
          r.left * scale - sx + ox * scale, r.right * scale - sx + ox * scale,
          r.bottom * scale - sy + oy * scale, r.top * scale - sy + oy * scale};
      outline_->SetFromRect(*rect_region_);
      break;
    }
    case KWE_SEL_WAND: {
      if (!saved.pixels) break;
      wand_region_.reset(saved.pixels->Clone());
      if (!wand_region_) wand_region_.reset(new CKWE_PixelRegion);
      const KWE_Rect b = wand_region_->GetBounds();
      // The wand region is kept in image pixels, so the distance is not scaled.
      wand_region_->Offset(x_ - b.left, y_ - b.top);
      outline_->SetFromPixelRegion(*wand_region_, sx, sy);
      break;
    }
  }
}

void CKWE_RasterSelection::FillMask(CQZ_Bitmap* bitmap, uint8_t value, const KWE_Rect* box) {
  if (!bitmap || !bitmap->GetBuffer()) return;
  if (!box) {
    // Without a box the whole buffer is set, row padding included.
    std::memset(bitmap->GetBuffer(), value, size_t(bitmap->GetHeight()) * bitmap->GetPitch());
    return;
  }
  const int left = std::max(0, box->left), right = std::min(bitmap->GetWidth(), box->right);
  const int top = std::max(0, box->top), bottom = std::min(bitmap->GetHeight(), box->bottom);
  for (int y = top; y < bottom; ++y) {
    // A box fully outside the bitmap can leave right below left, and the negative width would turn
    // into a huge size_t.
    if (right > left)
      std::memset(bitmap->GetWritableScanline(y) + left, value, size_t(right - left));
  }
}
