/*
 * Does the pixel work of one layer: converting it to 24 bits, copying, blending, lifting, filling,
 * colour picking and zooming. A layer owns its bitmap through a raw pointer, and the editing
 * methods want 24-bit pixels, so KWE_ConvertLayerTo24Bit has to come before them for masks and
 * ARGB bitmaps. LiftSelection copies the selected pixels into a new ARGB layer, and
 * ComposeFloating blends such a layer over an untouched base into this one, so it can be repeated
 * at another position. Lifting and filling share one clamped box and therefore cover the same
 * pixels.
 */
#include "editor/image/ckwe_imagelayer.h"

#include <algorithm>
#include <cstdlib>

#include "editor/image/ckwe_rasterselection.h"
#include "editor/image/kwe_imagelimits.h"
#include "editor/image/kwe_pixels.h"

namespace {

// Writes a COLORREF into bytes 0 to 2 of a pixel.
void PutColor(uint8_t* p, uint32_t colorref) {
  p[0] = KWE_ColorByte(colorref, 0);
  p[1] = KWE_ColorByte(colorref, 1);
  p[2] = KWE_ColorByte(colorref, 2);
}

// The selection's bounds clamped to a layer of w x h, as the lift and the
// fill take them: false when they lie wholly outside.
struct ClampedBox {
  int left, top, columns, rows;
};

bool ClampSelectionBox(const CKWE_RasterSelection& selection, int w, int h, ClampedBox& box) {
  const KWE_Rect b = selection.GetBounds();
  // For a wand selection the right and bottom bounds count as part of it: left 10 and right 19
  // make ten columns, where the other kinds make nine.
  const int extra = selection.Kind() == KWE_SEL_WAND ? 1 : 0;
  const int64_t width = int64_t(b.right) - b.left + extra;
  const int64_t height = int64_t(b.bottom) - b.top + extra;
  // A right or bottom of exactly 0 passes here because a wand may still own column or row 0. For
  // the other kinds the size then comes out as 0 and the last test refuses it.
  if (b.right < 0 || b.left >= w || b.bottom < 0 || b.top >= h) return false;
  box.left = std::max(0, b.left);
  box.top = std::max(0, b.top);
  // The part cut off at the left is taken from the width too: bounds -5 ... 20 on a layer 100 wide
  // give 20 columns from column 0.
  box.columns = int(std::min<int64_t>(w - box.left, width - std::max(0, -b.left)));
  box.rows = int(std::min<int64_t>(h - box.top, height - std::max(0, -b.top)));
  return box.columns > 0 && box.rows > 0;
}

}  // namespace

// The size is checked in 64 bits before it is narrowed to int, so callers may pass products that
// would not fit. Null means a refused size or a failed creation.
std::unique_ptr<CQZ_Bitmap> KWE_CreateImageBitmap(int64_t width, int64_t height, int format) {
  if (!KWE_IsImageSizeAllowed(width, height)) return nullptr;
  std::unique_ptr<CQZ_Bitmap> bitmap(new CQZ_Bitmap);
  if (!bitmap || !bitmap->Create(int(width), int(height), format)) return nullptr;
  return bitmap;
}

bool KWE_ConvertLayerTo24Bit(CKWE_ImageLayer* layer) {
  if (!layer || !layer->bitmap) return false;
  CQZ_Bitmap* source = layer->bitmap;
  const int format = source->GetFormat();
  // Other formats count as success and stay as they are, so true alone does not prove that the
  // layer is 24-bit.
  if (format != QZ_FMT_MASK1 && format != QZ_FMT_MASK8 && format != QZ_FMT_ARGB) return true;
  std::unique_ptr<CQZ_Bitmap> converted =
      KWE_CreateImageBitmap(source->GetWidth(), source->GetHeight(), QZ_FMT_RGB);
  if (!converted) return false;
  // A 1-bit mask with a palette is drawn in the blue of its first entry.
  const bool palette = format == QZ_FMT_MASK1 && source->GetPalette();
  // Read before ConvertFormat below changes the source in place, so the value does not depend on
  // what becomes of the palette.
  const int p = palette ? QZ_ARGBBlue(source->GetPalette()[0]) : 0;
  if (format == QZ_FMT_MASK1 && !source->ConvertFormat(QZ_FMT_MASK8)) return false;
  const int w = source->GetWidth(), h = source->GetHeight();
  const int bytes = format == QZ_FMT_ARGB ? 4 : 1;
  for (int y = 0; y < h; ++y) {
    const uint8_t* s = source->GetScanline(y);
    uint8_t* d = converted->GetWritableScanline(y);
    for (int x = 0; x < w; ++x, s += bytes, d += 3) {
      if (bytes == 4) {
        d[0] = s[0];
        d[1] = s[1];
        d[2] = s[2];
        continue;
      }
      // Mask values are inverted: 255 becomes black and 0 white. With a palette blue of 200, set
      // pixels become 200 and clear ones 55.
      const uint8_t g = uint8_t(palette ? (s[0] ? p : 255 - p) : 255 - s[0]);
      d[0] = d[1] = d[2] = g;
    }
  }
  // The old bitmap goes only once the new one is complete, so every failure above leaves the layer
  // with a bitmap.
  delete layer->bitmap;
  layer->bitmap = converted.release();
  return true;
}

// The pointer is cleared so that the layer counts as empty afterwards and a second call does no
// harm.
void CKWE_ImageLayer::Release() {
  delete bitmap;
  bitmap = nullptr;
}

// Gives the caller a separate layer to delete. It is all or nothing: if the pixels cannot be
// copied, the half-made layer is deleted and null returned. A layer without a bitmap yields a copy
// without one.
CKWE_ImageLayer* CKWE_ImageLayer::Clone() const {
  CKWE_ImageLayer* copy = new CKWE_ImageLayer;
  if (!copy) return nullptr;
  copy->x = x;
  copy->y = y;
  if (bitmap) {
    copy->bitmap = bitmap->Clone();
    if (!copy->bitmap) {
      delete copy;
      return nullptr;
    }
  }
  return copy;
}

int CKWE_ImageLayer::GetBytesPerPixel(int format) {
  if (format == QZ_FMT_RGB) return 3;
  if (format == QZ_FMT_ARGB) return 4;
  return format;
}

// Here a is the floating layer's byte and b the base's, both 0 ... 255; many modes are not
// symmetric, so the order matters. An unknown mode gives 0.
int CKWE_ImageLayer::BlendChannel(int a, int b, int mode) {
  switch (mode) {
    case KWE_BLEND_NORMAL:
      return a;
    case KWE_BLEND_MULTIPLY:
      return (a * b) >> 8;
    case KWE_BLEND_SCREEN:
      return std::min(255, a + b - ((a * b) >> 8));
    case KWE_BLEND_DARKEN:
      return std::min(a, b);
    case KWE_BLEND_LIGHTEN:
      return std::max(a, b);
    case KWE_BLEND_COLOR_BURN:
      // A zero a would divide by zero, hence its own answer; the dodge below treats 255 the same
      // way. For a = 128 and b = 200 the result is 255 - 110 = 145.
      return a == 0 ? 0 : std::max(0, 255 + ((b - 255) * 256) / a);
    case KWE_BLEND_COLOR_DODGE:
      return a == 255 ? 255 : std::min(255, (b * 256) / (255 - a));
    case KWE_BLEND_OVERLAY:
      return b < 128 ? (a * b) >> 7 : 255 - (((255 - a) * (255 - b)) >> 7);
    // Moves from the product towards the screen value as b grows: a = 200 and b = 100 give m = 78,
    // s = 33 and 78 + 56 = 134.
    case KWE_BLEND_SOFT_LIGHT: {
      const int m = (a * b) >> 8;
      const int s = ((255 - a) * (255 - b)) >> 8;
      return m + (((255 - s - m) * b) >> 8);
    }
    case KWE_BLEND_HARD_LIGHT:
      return a < 128 ? (a * b) >> 7 : 255 - (((255 - a) * (255 - b)) >> 7);
    case KWE_BLEND_LINEAR_DARK:
      return std::max(0, a + b - 255);
    case KWE_BLEND_LINEAR_LIGHT:
      return std::min(255, a + b);
    case KWE_BLEND_DIFFERENCE:
      return std::abs(a - b);
    case KWE_BLEND_EXCLUSION:
      return a ^ b;
    case KWE_BLEND_PIN_LIGHT:
      return std::min(std::max(b, 2 * a - 255), 2 * a);
    case KWE_BLEND_HARD_MIX:
      return a + b >= 255 ? 255 : 0;
  }
  return 0;
}

void CKWE_ImageLayer::ComposeFloating(int left, int top, int right, int bottom,
                                      const CKWE_ImageLayer* base, CKWE_ImageLayer* floating,
                                      int fx, int fy, int opacity, int fill, int mode,
                                      const CKWE_RasterSelection* selection) {
  if (!bitmap || !floating || !floating->bitmap || !base || !base->bitmap) return;
  CQZ_Bitmap* f = floating->bitmap;
  // The base is read with this layer's layout, so it must share it.
  if (bitmap->GetFormat() != QZ_FMT_RGB || f->GetFormat() != QZ_FMT_ARGB ||
      !KWE_SameLayout(*bitmap, *base->bitmap)) {
    return;
  }
  const int fw = f->GetWidth(), fh = f->GetHeight();
  if (int64_t(fx) + fw < left || fx >= right || int64_t(fy) + fh < top || fy >= bottom) return;
  // l and m are the first column and row written in this layer, pc and pr the first ones read from
  // the floating layer; 64 bits keep the sums from overflowing. With left 0, fx -10 and a floating
  // width of 50, l is 0, pc is 10 and at most 40 columns remain.
  const int64_t l = std::max<int64_t>(0, int64_t(fx) - left);
  const int64_t pc = std::max<int64_t>(0, int64_t(left) - fx);
  const int64_t m = std::max<int64_t>(0, int64_t(fy) - top);
  const int64_t pr = std::max<int64_t>(0, int64_t(top) - fy);
  const int64_t columns = std::min<int64_t>({int64_t(right) - l, fw - pc, Width() - l});
  const int64_t rows = std::min<int64_t>({int64_t(bottom) - m, fh - pr, Height() - m});
  const CQZ_Bitmap* fmask = selection ? selection->FloatingMask() : nullptr;
  opacity = KWE_Clamp(opacity, 0, 255);
  fill = KWE_Clamp(fill, 0, 255);
  for (int i = 0; i < rows; ++i) {
    uint8_t* frow = f->GetWritableScanline(int(pr + i)) + size_t(pc) * 4;
    uint8_t* trow = bitmap->GetWritableScanline(int(m + i)) + size_t(l) * 3;
    const uint8_t* brow = base->bitmap->GetScanline(int(m + i)) + size_t(l) * 3;
    for (int j = 0; j < columns; ++j, frow += 4, trow += 3, brow += 3) {
      // Pixels outside the floating mask are wiped to transparent white in the floating layer
      // itself, so composing changes its input. This layer's pixel is not written there and keeps
      // what it held.
      if (fmask && !KWE_MaskAt(*fmask, int(pc + j), int(pr + i))) {
        frow[0] = frow[1] = frow[2] = 255;
        frow[3] = 0;
        continue;
      }
      for (int c = 0; c < 3; ++c) {
        const int b = brow[c];
        const int x = BlendChannel(frow[c], b, mode);
        // Fill first mixes the blended value with the base, then opacity mixes that result with
        // the base again. Normal mode with 200 over 100, fill 255 and opacity 128 gives y = 200
        // and (25600 + 12700) >> 8 = 149. The base is read rather than the target, so repeated
        // calls do not build up.
        const int y = (x * fill + b * (255 - fill)) / 255;
        trow[c] = uint8_t((y * opacity + b * (255 - opacity)) >> 8);
      }
    }
  }
}

int CKWE_ImageLayer::LiftSelection(CKWE_ImageLayer** slot, const CKWE_RasterSelection* selection,
                                   uint32_t colorref, int cut) {
  if (!slot || !selection || !selection->IsActive()) return 0;
  // The slot must hold null or a layer it owns. From here on the old layer is gone even if the
  // lift fails, whereas the return above, without an active selection, keeps it.
  delete *slot;
  *slot = nullptr;
  if (!bitmap || bitmap->GetFormat() != QZ_FMT_RGB) return 0;
  ClampedBox box;
  if (!ClampSelectionBox(*selection, Width(), Height(), box)) return 0;
  std::unique_ptr<CQZ_Bitmap> lifted = KWE_CreateImageBitmap(box.columns, box.rows, QZ_FMT_ARGB);
  if (!lifted) return 0;
  const bool whole = selection->Kind() == KWE_SEL_RECT;
  for (int i = 0; i < box.rows; ++i) {
    uint8_t* src = bitmap->GetWritableScanline(box.top + i) + size_t(box.left) * 3;
    uint8_t* dst = lifted->GetWritableScanline(i);
    for (int j = 0; j < box.columns; ++j, src += 3, dst += 4) {
      if (whole || selection->IsSelected(box.left + j, box.top + i)) {
        dst[0] = src[0];
        dst[1] = src[1];
        dst[2] = src[2];
        dst[3] = 255;
        // Only a cut of 1 paints the place left behind; with other values the source stays
        // unchanged.
        if (cut == 1) PutColor(src, colorref);
      } else {
        // Unselected pixels of the box become transparent white, so the lifted layer is always a
        // full rectangle.
        dst[0] = dst[1] = dst[2] = 255;
        dst[3] = 0;
      }
    }
  }
  *slot = new CKWE_ImageLayer(lifted.release());
  return *slot ? 1 : 0;
}

int CKWE_ImageLayer::FillSelection(const CKWE_RasterSelection* selection, uint32_t colorref) {
  if (!bitmap || bitmap->GetFormat() != QZ_FMT_RGB) return 0;
  const bool active = selection && selection->IsActive();
  // Without an active selection the box stays the whole layer, so a caller that wants only
  // selected pixels filled must check for one first. The result 1 means that the fill ran, even if
  // no pixel of the box was selected.
  ClampedBox box{0, 0, Width(), Height()};
  if (active && !ClampSelectionBox(*selection, Width(), Height(), box)) return 0;
  const bool whole = !active || selection->Kind() == KWE_SEL_RECT;
  for (int i = 0; i < box.rows; ++i) {
    uint8_t* p = bitmap->GetWritableScanline(box.top + i) + size_t(box.left) * 3;
    for (int j = 0; j < box.columns; ++j, p += 3) {
      if (whole || selection->IsSelected(box.left + j, box.top + i)) PutColor(p, colorref);
    }
  }
  return 1;
}

uint32_t CKWE_ImageLayer::PickColor(int px, int py, int sample_size) const {
  if (!bitmap || bitmap->GetFormat() != QZ_FMT_RGB || px < 0 || py < 0 || px >= Width() ||
      py >= Height()) {
    return KWE_PICK_OUTSIDE;
  }
  // Sample sizes 0, 1 and 2 mean squares of 1, 3 and 5 pixels a side around the point; other
  // values are limited to that range.
  const int n = 2 * KWE_Clamp(sample_size, 0, 2) + 1, h = n / 2;
  int sum[3] = {0, 0, 0};
  for (int y = std::max(0, py - h); y <= std::min(Height() - 1, py + h); ++y) {
    for (int x = std::max(0, px - h); x <= std::min(Width() - 1, px + h); ++x) {
      const uint8_t* p = bitmap->GetScanline(y) + size_t(x) * 3;
      for (int c = 0; c < 3; ++c) sum[c] += p[c];
    }
  }
  const int cells = n * n;
  // Packed as a COLORREF, with byte 0 (blue) highest: blue 10, green 20 and red 30 give 0x0A141E.
  return uint32_t(sum[0] / cells) << 16 | uint32_t(sum[1] / cells) << 8 | uint32_t(sum[2] / cells);
}

// Enlarges the given rectangle k times without smoothing; the caller owns the returned bitmap.
// Null means no 24-bit source, a k below 1 or a size that cannot be created.
CQZ_Bitmap* CKWE_ImageLayer::CreateZoomedCopy(int k, int left, int top, int right,
                                              int bottom) const {
  if (!bitmap || bitmap->GetFormat() != QZ_FMT_RGB || k < 1) return nullptr;
  const int64_t w = (int64_t(right) - left) * k, h = (int64_t(bottom) - top) * k;
  std::unique_ptr<CQZ_Bitmap> zoomed = KWE_CreateImageBitmap(w, h, QZ_FMT_RGB);
  if (!zoomed) return nullptr;
  // The rectangle may reach beyond the layer; what lies outside stays white because the loops
  // below visit only real source pixels.
  zoomed->Clear(0xFFFFFFFF);
  const int x0 = std::max(left, 0), x1 = std::min(right, Width());
  const int y0 = std::max(top, 0), y1 = std::min(bottom, Height());
  for (int sy = y0; sy < y1; ++sy) {
    const uint8_t* src = bitmap->GetScanline(sy);
    uint8_t* first = zoomed->GetWritableScanline((sy - top) * k);
    for (int sx = x0; sx < x1; ++sx) {
      // Target positions count from the rectangle's corner: with left -2 and k = 3, source column
      // 0 starts at zoomed column 6.
      uint8_t* d = first + size_t(sx - left) * k * 3;
      for (int r = 0; r < k; ++r, d += 3) {
        d[0] = src[sx * 3];
        d[1] = src[sx * 3 + 1];
        d[2] = src[sx * 3 + 2];
      }
    }
    // The other k - 1 rows of the block are copies of the first, so each source pixel is expanded
    // only once.
    for (int r = 1; r < k; ++r) {
      uint8_t* row = zoomed->GetWritableScanline((sy - top) * k + r);
      std::copy(first + size_t(x0 - left) * k * 3, first + size_t(x1 - left) * k * 3,
                row + size_t(x0 - left) * k * 3);
    }
  }
  return zoomed.release();
}

// The size is passed in, not taken from the layer. Bounds are tested before the selection, so
// IsSelected is never asked about a point outside; without an active selection every inside point
// is paintable.
int CKWE_ImageLayer::IsPaintable(int px, int py, int width, int height,
                                 const CKWE_RasterSelection* selection) {
  if (px < 0 || py < 0 || px >= width || py >= height) return 0;
  if (selection && selection->IsActive() && !selection->IsSelected(px, py)) return 0;
  return 1;
}
