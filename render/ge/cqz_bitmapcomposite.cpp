// Compositing of rectangles into a CQZ_Bitmap.
#include <algorithm>
#include <cstring>

#include "render/ge/cqz_bitmap.h"
#include "render/ge/cqz_clipregion.h"
#include "render/ge/cqz_rowcompositor.h"

namespace {

// Bytes from a row's start to pixel x (0 for the pixels of 1-bit rows).
size_t PixelOffset(int x, int bpp) { return size_t(x) * size_t(bpp / 8); }

// The clip mask's row under target row y from target column x, or null.
const uint8_t* ClipRow(const CQZ_Bitmap* mask, const CQZ_RectI& box, int x, int y) {
  // A null row tells the compositor that no mask applies. The mask has one byte per pixel and
  // starts at the box's corner: with box.left 40, target column 45 reads byte 5. The position must
  // lie inside the box.
  if (!mask) return nullptr;
  return mask->GetScanline(y - box.top) + (x - box.left);
}

// Sets count pixels of step bytes (3 or 4) to the colour's first step bytes.
void FillPixels(uint8_t* p, int count, int step, const uint8_t color[4]) {
  // Copying through a word with memcpy writes four bytes at a time without requiring p to be
  // aligned.
  if (step == 4) {
    uint32_t word;
    std::memcpy(&word, color, 4);
    for (int x = 0; x < count; ++x) std::memcpy(p + size_t(x) * 4, &word, 4);
    return;
  }
  for (int x = 0; x < count; ++x, p += 3) {
    p[0] = color[0];
    p[1] = color[1];
    p[2] = color[2];
  }
}

}  // namespace

bool CQZ_Bitmap::CompositeFrom(int left, int top, int width, int height,
                               const CQZ_BitmapSource* source, int src_left, int src_top,
                               int blend_mode, const CQZ_ClipRegion* clip) {
  if (!buffer_ || !source) return false;
  if (!GetOverlapRect(left, top, width, height, source->GetWidth(), source->GetHeight(), src_left,
                      src_top, clip)) {
    return true;
  }
  // Holds a counted reference, so the mask stays alive through the loop. A clip of another kind
  // acts only through GetOverlapRect above.
  const CQZ_SharedBitmapRef mask =
      clip && clip->GetKind() == QZ_CLIP_MASK ? clip->GetMask() : CQZ_SharedBitmapRef();
  CQZ_RowCompositor compositor;
  // Init settles whether the formats and blend mode can be combined before a row is touched, so a
  // refusal leaves the pixels unchanged.
  if (!compositor.Init(GetFormat(), source->GetFormat(), source->GetPalette(), 0, blend_mode,
                       bool(mask))) {
    return false;
  }
  const int src_bpp = source->GetBPP();
  for (int i = 0; i < height; ++i) {
    uint8_t* dest = GetWritableScanline(top + i) + PixelOffset(left, bpp_);
    // For a 1-bit source PixelOffset is 0, so src stays at the row start and src_left tells the
    // compositor where to begin.
    const uint8_t* src = source->GetScanline(src_top + i) + PixelOffset(src_left, src_bpp);
    const uint8_t* clip_row =
        ClipRow(mask.Get(), clip ? clip->GetBox() : CQZ_RectI(), left, top + i);
    if (src_bpp > 8) {
      compositor.CompositeColorRow(dest, src, width, clip_row);
    } else {
      compositor.CompositePaletteRow(dest, src, src_left, width, clip_row);
    }
  }
  return true;
}

bool CQZ_Bitmap::CompositeMaskFrom(int left, int top, int width, int height,
                                   const CQZ_BitmapSource* mask, uint32_t argb, int src_left,
                                   int src_top, int blend_mode, const CQZ_ClipRegion* clip) {
  // Tested first, so a fully transparent colour succeeds even without a buffer or a usable mask.
  if (QZ_ARGBAlpha(argb) == 0) return true;
  if (!buffer_ || !mask || !mask->IsAlphaMask()) return false;
  if (!GetOverlapRect(left, top, width, height, mask->GetWidth(), mask->GetHeight(), src_left,
                      src_top, clip)) {
    return true;
  }
  const CQZ_SharedBitmapRef clip_mask =
      clip && clip->GetKind() == QZ_CLIP_MASK ? clip->GetMask() : CQZ_SharedBitmapRef();
  CQZ_RowCompositor compositor;
  if (!compositor.Init(GetFormat(), mask->GetFormat(), nullptr, argb, blend_mode,
                       bool(clip_mask))) {
    return false;
  }
  const bool bits = mask->GetBPP() == 1;
  for (int i = 0; i < height; ++i) {
    uint8_t* dest = GetWritableScanline(top + i) + PixelOffset(left, bpp_);
    const uint8_t* src = mask->GetScanline(src_top + i);
    const uint8_t* clip_row =
        ClipRow(clip_mask.Get(), clip ? clip->GetBox() : CQZ_RectI(), left, top + i);
    if (bits) {
      // A bit row may start in the middle of a byte, so it is passed from its first byte together
      // with src_left; a byte row can simply be advanced.
      compositor.CompositeBitMaskRow(dest, src, src_left, width, clip_row);
    } else {
      compositor.CompositeByteMaskRow(dest, src + src_left, width, clip_row);
    }
  }
  return true;
}

// Clips the rectangle to the bitmap by itself, then writes directly without a row compositor:
// opaque colours are stored, others are blended by the rules of the target format.
bool CQZ_Bitmap::CompositeFill(int left, int top, int width, int height, uint32_t argb) {
  const int a = QZ_ARGBAlpha(argb);
  if (a == 0) return true;
  if (!buffer_ || bpp_ == 1) return false;
  // The edges are computed in 64 bits because left + width can exceed an int. With left -5, width
  // 20 and a bitmap 10 wide, x0 is 0 and x1 is min(15, 10) = 10.
  const int64_t x0 = std::max<int64_t>(left, 0), y0 = std::max<int64_t>(top, 0);
  const int64_t x1 = std::min<int64_t>(int64_t(left) + width, width_);
  const int64_t y1 = std::min<int64_t>(int64_t(top) + height, height_);
  if (x1 <= x0 || y1 <= y0) return true;
  const int count = int(x1 - x0);
  const uint8_t color[4] = {uint8_t(QZ_ARGBBlue(argb)), uint8_t(QZ_ARGBGreen(argb)),
                            uint8_t(QZ_ARGBRed(argb)), uint8_t(a)};
  const int step = bpp_ / 8;
  for (int64_t y = y0; y < y1; ++y) {
    uint8_t* p = GetWritableScanline(int(y)) + size_t(x0) * step;
    if (bpp_ == 8) {
      // A mask is painted towards full coverage whatever the colour; other 8-bit pixels take the
      // colour's gray level.
      const int fill = IsAlphaMask() ? 255 : QZ_Gray(color[2], color[1], color[0]);
      if (a == 255) {
        std::memset(p, fill, size_t(count));
      } else {
        // The alpha weighs the new value against the old: a = 128 over coverage 100 gives (32640 +
        // 12700) / 255 = 177.
        for (int x = 0; x < count; ++x) p[x] = uint8_t((a * fill + p[x] * (255 - a)) / 255);
      }
      continue;
    }
    if (a == 255) {
      FillPixels(p, count, step, color);
      continue;
    }
    for (int x = 0; x < count; ++x, p += step) {
      if (GetFormat() != QZ_FMT_ARGB) {
        for (int c = 0; c < 3; ++c) p[c] = uint8_t((color[c] * a + p[c] * (255 - a)) / 255);
      } else if (p[3] == 0) {
        // The colour stored in a fully transparent pixel must not tint the result, so the new
        // colour and its alpha replace it whole.
        std::memcpy(p, color, 4);
      } else {
        // The alphas combine as a union, and r is the new colour's share of it: 128 over 128 gives
        // na = 256 - 64 = 192 and r = 32640 / 192 = 170. Over an opaque pixel na is 255 and r
        // equals a. Both alphas are at least 1 here, so na is never 0 in the division.
        const int na = p[3] + a - p[3] * a / 255;
        const int r = a * 255 / na;
        for (int c = 0; c < 3; ++c) p[c] = uint8_t((color[c] * r + p[c] * (255 - r)) / 255);
        p[3] = uint8_t(na);
      }
    }
  }
  return true;
}
