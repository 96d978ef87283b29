// The Filter menu's effects, the flips and the channel scaling: operations
// of a whole layer or of its selected pixels, in place.
#include <algorithm>
#include <cmath>
#include <vector>

#include "editor/image/ckwe_imagelayer.h"
#include "editor/image/ckwe_rasterselection.h"
#include "editor/image/kwe_imagelimits.h"

namespace {

// The pixels an operation may change: the whole bitmap, or with an active
// selection the selected pixels of its box. A pixel's formula never depends
// on the selection.
class FilterArea {
 public:
  // Works out once which part of the bitmap may be touched: the whole of it, or the selection's
  // box cut to the bitmap. selection_ stays null for a missing or inactive selection, and Changes
  // and Active read that as "no limit".
  FilterArea(CQZ_Bitmap* bitmap, const CKWE_RasterSelection* selection)
      : bitmap_(bitmap), bpp_(CKWE_ImageLayer::GetBytesPerPixel(bitmap->GetFormat())) {
    // The members of KWE_Rect run left, right, bottom, top, so a braced list in the usual left,
    // top, right, bottom order would silently swap edges.
    box_ = {0, bitmap->GetWidth(), bitmap->GetHeight(), 0};
    if (selection && selection->IsActive()) {
      selection_ = selection;
      const KWE_Rect b = selection->SelectionBox();
      // Cutting the box to the bitmap keeps every later row and column index in range. A box lying
      // wholly outside ends up with left >= right or top >= bottom, and the loops then do nothing.
      box_ = {std::max(0, b.left), std::min(bitmap->GetWidth(), b.right),
              std::min(bitmap->GetHeight(), b.bottom), std::max(0, b.top)};
    }
  }

  // Only 24-bit and ARGB bitmaps carry the B, G, R bytes the filters change.
  bool Usable() const { return bpp_ == 3 || bpp_ == 4; }
  int Width() const { return bitmap_->GetWidth(); }
  int Height() const { return bitmap_->GetHeight(); }
  int Bpp() const { return bpp_; }
  const KWE_Rect& Box() const { return box_; }
  bool Active() const { return selection_ != nullptr; }

  int Pitch() const { return bitmap_->GetPitch(); }
  uint8_t* At(int x, int y) const { return bitmap_->GetWritableScanline(y) + size_t(x) * bpp_; }
  // The box is tested before IsSelected, so the selection is asked only about pixels that exist in
  // the bitmap.
  bool Changes(int x, int y) const {
    if (!selection_) return true;
    return x >= box_.left && x < box_.right && y >= box_.top && y < box_.bottom &&
           selection_->IsSelected(x, y);
  }

  // Calls f(pixel) for every pixel that may change.
  template <typename F>
  void ForEach(F f) const {
    for (int y = box_.top; y < box_.bottom; ++y) {
      uint8_t* p = At(box_.left, y);
      for (int x = box_.left; x < box_.right; ++x, p += bpp_) {
        if (Changes(x, y)) f(p);
      }
    }
  }

  // Copies bytes 0 to 2 of (sx, sy) to (dx, dy) when the target may change.
  void CopyColor(int dx, int dy, int sx, int sy) const {
    // Only the target is tested; the source may lie outside the selection. Byte 3 of an ARGB
    // target keeps its alpha.
    if (!Changes(dx, dy)) return;
    std::copy(At(sx, sy), At(sx, sy) + 3, At(dx, dy));
  }

 private:
  CQZ_Bitmap* bitmap_;
  int bpp_;
  KWE_Rect box_;
  const CKWE_RasterSelection* selection_ = nullptr;
};

// Cuts the fraction off instead of rounding, so 254.9 becomes 254. The filters rely on the limits
// here and pass values outside 0 ... 255 freely.
uint8_t ToByte(double v) {
  if (!(v > 0)) return 0;  // NaN too
  return v >= 255 ? 255 : uint8_t(v);
}

uint8_t ClampInt(int64_t v, int low, int high) {
  return uint8_t(v < low ? low : v > high ? high : v);
}

// Common entry of the filters that need no neighbouring pixel. A null bitmap or one that is
// neither 24-bit nor ARGB is left as it is, without any report to the caller.
template <typename F>
void ForEachPixel(CQZ_Bitmap* bitmap, const CKWE_RasterSelection* selection, F f) {
  if (!bitmap) return;
  FilterArea area(bitmap, selection);
  if (area.Usable()) area.ForEach(f);
}

// The channel is the byte offset in the pixel: 0 blue, 1 green, 2 red. 100 percent changes
// nothing; a byte of 200 at 150 percent gives 300 and is limited to 255. The product is taken in
// 64 bits so that a huge percentage cannot overflow before the limit applies.
void ScaleChannel(CQZ_Bitmap* bitmap, int channel, int percent,
                  const CKWE_RasterSelection* selection) {
  if (percent < 0) return;
  ForEachPixel(bitmap, selection, [&](uint8_t* p) {
    p[channel] = ClampInt(int64_t(p[channel]) * percent / 100, 0, 255);
  });
}

// The embossing of Convex and Concave: |v - d + 128| limited to 68 ... 255.
uint8_t Emboss(int v, int d) { return ClampInt(std::abs(v - d + 128), 68, 255); }

// The soften average of the Columns x Rows block from (x0, y0) into (x, y).
template <int Columns, int Rows>
void AverageBlock(const FilterArea& a, int x, int y, int x0, int y0) {
  // The selection limits only the pixel written; unselected neighbours still count in the average.
  if (!a.Changes(x, y)) return;
  const int bpp = a.Bpp();
  const uint8_t* first = a.At(x0, y0);
  int sum[3] = {0, 0, 0};
  for (int i = 0; i < Rows; ++i) {
    const uint8_t* p = first + size_t(i) * a.Pitch();
    for (int j = 0; j < Columns; ++j, p += bpp) {
      sum[0] += p[0];
      sum[1] += p[1];
      sum[2] += p[2];
    }
  }
  uint8_t* t = a.At(x, y);
  // Written after the whole block is summed, because the target pixel is itself part of the block.
  // The division drops the remainder.
  for (int c = 0; c < 3; ++c) t[c] = uint8_t(sum[c] / (Columns * Rows));
}

// Exchanges the pixels p and q of a flip: both selected swap; one selected
// swap and the selected place turns white.
void FlipPair(const FilterArea& a, int px, int py, int qx, int qy) {
  const bool sp = a.Changes(px, py), sq = a.Changes(qx, qy);
  if (!sp && !sq) return;
  // Swaps all bytes of the pixel, alpha included. With one place selected, its old colour
  // therefore lands on the unselected place.
  std::swap_ranges(a.At(px, py), a.At(px, py) + a.Bpp(), a.At(qx, qy));
  if (sp && sq) return;
  // Only the three colour bytes turn white; in an ARGB bitmap the alpha that came with the swap
  // stays.
  uint8_t* white = sp ? a.At(px, py) : a.At(qx, qy);
  white[0] = white[1] = white[2] = 255;
}

struct DeceptiveEntry {
  int blue, green, red;  // -1: (8 x b) mod 256, -2: (-8 x b) mod 256
};

// Indexed by (b - 1) / 32 for b >= 1, band 0 for 0 ... 32.
constexpr DeceptiveEntry kDeceptivePlain[8] = {{64, 0, 0},     {-2, 64, 0},    {64, 128, 0},
                                               {64, 128, 0},   {-1, 192, 128}, {-2, 128, 192},
                                               {-1, 192, 255}, {192, 255, 248}};
constexpr DeceptiveEntry kDeceptiveSelected[8] = {{64, 0, 0},    {-2, 64, 0},    {64, 128, 0},
                                                  {64, 0, 128},  {192, 0, 128},  {-2, 192, 128},
                                                  {192, 255, 0}, {192, 248, 255}};

// The mask brings negative products into 0 ... 255 as well. For b = 40 the band is (40 - 1) / 32 =
// 1, and its blue entry -2 gives -320 & 255 = 192.
uint8_t DeceptiveValue(int v, int b) {
  if (v == -1) return uint8_t((8 * b) & 255);
  if (v == -2) return uint8_t((-8 * b) & 255);
  return uint8_t(v);
}

}  // namespace

void CKWE_ImageLayer::ScaleRed(int percent, const CKWE_RasterSelection* selection) {
  ScaleChannel(bitmap, 2, percent, selection);
}
void CKWE_ImageLayer::ScaleGreen(int percent, const CKWE_RasterSelection* selection) {
  ScaleChannel(bitmap, 1, percent, selection);
}
void CKWE_ImageLayer::ScaleBlue(int percent, const CKWE_RasterSelection* selection) {
  ScaleChannel(bitmap, 0, percent, selection);
}

// A gamma curve, 255 x (v / 255) ^ (1 / divisor): a divisor above 1 brightens, one between 0 and 1
// darkens. With divisor 2 a byte of 64 becomes 127.
void CKWE_ImageLayer::Dodge(float divisor, const CKWE_RasterSelection* selection) {
  const float exponent = 1 / divisor;
  // This float lies slightly above 1 / 255, so with a positive divisor 255 still maps to 255
  // although ToByte cuts the fraction off.
  const double unit = double(0.003921569f);
  uint8_t table[256];
  for (int v = 0; v < 256; ++v) table[v] = ToByte(std::pow(v * unit, double(exponent)) * 255);
  ForEachPixel(bitmap, selection, [&](uint8_t* p) {
    for (int c = 0; c < 3; ++c) p[c] = table[p[c]];
  });
}

void CKWE_ImageLayer::Vivify(float contrast, float brightness,
                             const CKWE_RasterSelection* selection) {
  // Chosen so that the contrast turns around 127: that value always maps to 127 + brightness. With
  // contrast 2 and brightness 0 the offset is -127, so 100 becomes 73 and 200 becomes 273, limited
  // to 255.
  const float offset = (brightness + 127) - contrast * 127;
  uint8_t table[256];
  for (int v = 0; v < 256; ++v) table[v] = ToByte(std::trunc(v * double(contrast) + offset));
  ForEachPixel(bitmap, selection, [&](uint8_t* p) {
    for (int c = 0; c < 3; ++c) p[c] = table[p[c]];
  });
}

void CKWE_ImageLayer::Greyen(const CKWE_RasterSelection* selection) {
  ForEachPixel(bitmap, selection, [](uint8_t* p) {
    // The weights for red, green and blue add up to 1, so the result needs no scaling. Pure red
    // gives 76.5, stored as 76.
    const double y = 0.3 * p[2] + 0.59 * p[1] + 0.11 * p[0];
    p[0] = p[1] = p[2] = ToByte(y);
  });
}

void CKWE_ImageLayer::Binarize(const CKWE_RasterSelection* selection) {
  ForEachPixel(bitmap, selection, [](uint8_t* p) {
    // The mean loses its remainder before the comparison: 127, 128, 128 averages to 127 and turns
    // black.
    const int m = (p[0] + p[1] + p[2]) / 3;
    p[0] = p[1] = p[2] = m < 128 ? 0 : 255;
  });
}

// Running it twice with the same selection restores the colours; alpha is not inverted.
void CKWE_ImageLayer::Opposite(const CKWE_RasterSelection* selection) {
  ForEachPixel(bitmap, selection, [](uint8_t* p) {
    for (int c = 0; c < 3; ++c) p[c] = uint8_t(255 - p[c]);
  });
}

void CKWE_ImageLayer::DeceptiveColor(const CKWE_RasterSelection* selection) {
  const bool active = selection && selection->IsActive();
  // The two tables differ, so an active selection changes the resulting colours and not only the
  // area. Blue 100 is band 3: green 128 and red 0 without a selection, green 0 and red 128 with
  // one.
  const DeceptiveEntry* table = active ? kDeceptiveSelected : kDeceptivePlain;
  ForEachPixel(bitmap, selection, [&](uint8_t* p) {
    // The old blue is kept in b because p[0] is overwritten first, while green and red may be
    // computed from it too.
    const int b = p[0];
    const DeceptiveEntry& e = table[b <= 32 ? 0 : (b - 1) / 32];
    p[0] = DeceptiveValue(e.blue, b);
    p[1] = DeceptiveValue(e.green, b);
    p[2] = DeceptiveValue(e.red, b);
  });
}

void CKWE_ImageLayer::Sharpen(float amount, const CKWE_RasterSelection* selection) {
  if (!bitmap) return;
  FilterArea a(bitmap, selection);
  if (!a.Usable()) return;
  // Every result depends on the byte and its diagonal neighbour only, so
  // the 256 x 256 answers are worked out once.
  std::vector<uint8_t> table(256 * 256);
  const double k = amount;
  for (int v = 0; v < 256; ++v) {
    // Adds the difference to the diagonal neighbour, scaled by amount: with 0.5, a byte of 100
    // beside 80 becomes 110.
    for (int d = 0; d < 256; ++d) table[v * 256 + d] = ToByte(std::trunc(v + k * (v - d)));
  }
  const int bpp = a.Bpp();
  // The neighbour is one row down and one column right, so going downwards it is still unchanged
  // when read. The last row and column have no such neighbour and keep their pixels.
  for (int y = 0; y + 1 < a.Height(); ++y) {
    uint8_t* p = a.At(0, y);
    const uint8_t* d = a.At(1, y + 1);
    for (int x = 0; x + 1 < a.Width(); ++x, p += bpp, d += bpp) {
      if (!a.Changes(x, y)) continue;
      for (int c = 0; c < 3; ++c) p[c] = table[p[c] * 256 + d[c]];
    }
  }
}

void CKWE_ImageLayer::Convex(const CKWE_RasterSelection* selection) {
  if (!bitmap) return;
  FilterArea a(bitmap, selection);
  const int w = a.Width(), h = a.Height();
  // The copies of the last row and column need a row and column before them.
  if (!a.Usable() || w < 2 || h < 2) return;
  // Works towards the lower right so that the neighbour at (x + 1, y + 1) still holds its old
  // colour. Equal bytes give the flat grey 128; 100 beside 60 gives 168.
  for (int y = 0; y + 1 < h; ++y) {
    for (int x = 0; x + 1 < w; ++x) {
      if (!a.Changes(x, y)) continue;
      uint8_t* p = a.At(x, y);
      const uint8_t* d = a.At(x + 1, y + 1);
      for (int c = 0; c < 3; ++c) p[c] = Emboss(p[c], d[c]);
    }
  }
  // The row goes before the column: the corner is finally taken from (w - 2, h - 1), which must
  // already hold its own copy.
  for (int x = 0; x < w; ++x) a.CopyColor(x, h - 1, x, h - 2);
  for (int y = 0; y < h; ++y) a.CopyColor(w - 1, y, w - 2, y);
}

void CKWE_ImageLayer::Concave(const CKWE_RasterSelection* selection) {
  if (!bitmap) return;
  FilterArea a(bitmap, selection);
  const int w = a.Width(), h = a.Height();
  if (!a.Usable() || w < 2 || h < 2) return;
  // Mirror of Convex: the neighbour is the upper left one, so the walk starts at the lower right
  // and meets neighbours that are still unchanged.
  for (int y = h - 1; y >= 1; --y) {
    for (int x = w - 1; x >= 1; --x) {
      if (!a.Changes(x, y)) continue;
      uint8_t* p = a.At(x, y);
      const uint8_t* d = a.At(x - 1, y - 1);
      for (int c = 0; c < 3; ++c) p[c] = Emboss(p[c], d[c]);
    }
  }
  // As in Convex, the row comes before the column, so that the corner at (0, 0) takes a finished
  // pixel.
  for (int x = 0; x < w; ++x) a.CopyColor(x, 0, x, 1);
  for (int y = 0; y < h; ++y) a.CopyColor(0, y, 1, y);
}

void CKWE_ImageLayer::Soften(const CKWE_RasterSelection* selection) {
  if (!bitmap) return;
  FilterArea a(bitmap, selection);
  const int w = a.Width(), h = a.Height();
  // Every pass reads two rows or columns; a bitmap of one row or column has
  // only corners to keep.
  if (!a.Usable() || w < 2 || h < 2) return;
  // All passes work in place, so later ones read pixels that earlier ones have averaged. Changing
  // the order of the passes or the direction of a loop changes the picture. The edges use 3 x 2 or
  // 2 x 3 blocks and the four corners are never written.
  for (int x = 1; x + 1 < w; ++x) AverageBlock<3, 2>(a, x, h - 1, x - 1, h - 2);
  for (int x = 1; x + 1 < w; ++x) AverageBlock<3, 2>(a, x, 0, x - 1, 0);
  for (int y = 1; y + 1 < h; ++y) AverageBlock<2, 3>(a, 0, y, 0, y - 1);
  for (int y = 1; y + 1 < h; ++y) AverageBlock<2, 3>(a, w - 1, y, w - 2, y - 1);
  for (int y = 1; y + 1 < h; ++y) {
    for (int x = 1; x + 1 < w; ++x) AverageBlock<3, 3>(a, x, y, x - 1, y - 1);
  }
}

void CKWE_ImageLayer::FlipVertical(CKWE_RasterSelection* selection) {
  if (!bitmap) return;
  FilterArea a(bitmap, selection);
  if (!a.Usable()) return;
  if (!a.Active()) {
    const int h = a.Height();
    // Only the bytes of the pixels are swapped, not the padding that the pitch may add. With an
    // odd height the middle row stays in place.
    const size_t row = size_t(a.Width()) * a.Bpp();
    for (int i = 0; i < h / 2; ++i)
      std::swap_ranges(a.At(0, i), a.At(0, i) + row, a.At(0, h - 1 - i));
    return;
  }
  const KWE_Rect& b = a.Box();
  const int rows = b.bottom - b.top;
  for (int i = 0; i < rows / 2; ++i) {
    for (int x = b.left; x < b.right; ++x) FlipPair(a, x, b.top + i, x, b.top + rows - 1 - i);
  }
  // Must follow the pixel loop, since FlipPair asks the selection in its old shape which places
  // may change.
  selection->FlipVertical();
}

void CKWE_ImageLayer::FlipHorizontal(CKWE_RasterSelection* selection) {
  if (!bitmap) return;
  FilterArea a(bitmap, selection);
  if (!a.Usable()) return;
  const KWE_Rect& b = a.Box();
  const int columns = b.right - b.left;
  for (int y = b.top; y < b.bottom; ++y) {
    // Stops before the middle, so each pair is swapped once and the centre column of an odd width
    // stays. Without an active selection Changes is true for both places, so no white appears.
    for (int j = 0; j < columns / 2; ++j) {
      FlipPair(a, b.left + j, y, b.left + columns - 1 - j, y);
    }
  }
  if (a.Active()) selection->FlipHorizontal();
}
