/*
 * Manages the palette of a pixel source and makes new bitmaps from its rows: clipped, converted,
 * reduced to alpha or mirrored. The palette stays null while the default colours suffice and is
 * allocated when an entry is first changed. Clone, CloneAlphaMask and FlipImage let NewLike create
 * the destination and then fill it row by row through GetScanline, so they work without a pixel
 * buffer in the source. A bitmap that cannot be completed is deleted before null is returned.
 * GetOverlapRect is pure arithmetic on rectangles and touches no pixels.
 */
#include "render/ge/cqz_bitmapsource.h"

#include <algorithm>
#include <cstring>

#include "render/ge/cqz_bitmap.h"
#include "render/ge/cqz_clipregion.h"
#include "render/ge/cqz_convertbuffer.h"

CQZ_BitmapSource::~CQZ_BitmapSource() { FreePalette(); }

// A source with nothing to prepare reports that it was not stopped, so the caller can go straight
// on to GetScanline.
bool CQZ_BitmapSource::SkipToScanline(int, IQZ_Pause*) const { return false; }

void CQZ_BitmapSource::SetDownSampleSize(int, int) const {}

void CQZ_BitmapSource::FreePalette() {
  QZ_Free(palette_);
  palette_ = nullptr;
}

// Success does not imply a palette: formats without one return true with palette_ still null, so
// check PaletteSize() before writing an entry. An existing palette is kept as it is.
bool CQZ_BitmapSource::BuildPalette() {
  const int size = PaletteSize();
  if (palette_ || size == 0) return true;
  palette_ = static_cast<uint32_t*>(QZ_AllocEx(sizeof(uint32_t) * size, QZ_ALLOC_MAYFAIL));
  if (!palette_) return false;
  if (size == 2) {
    palette_[0] = 0xFF000000;
    palette_[1] = 0xFFFFFFFF;
  } else {
    // The product repeats the index in all three colour bytes: 0x80 gives 0xFF808080.
    for (int i = 0; i < 256; ++i) palette_[i] = 0xFF000000 | uint32_t(i) * 0x010101;
  }
  return true;
}

uint32_t CQZ_BitmapSource::GetPaletteEntry(int index) const {
  const int size = PaletteSize();
  if (size == 0) return 0;
  // Both sizes are powers of two, so the mask wraps any index into range: with 256 entries, 256
  // reads entry 0 and -1 reads entry 255.
  index &= size - 1;
  if (palette_) return palette_[index];
  if (size == 2) return index ? 0xFFFFFFFF : 0xFF000000;
  return 0xFF000000 | uint32_t(index) * 0x010101;
}

bool CQZ_BitmapSource::SetPaletteEntry(int index, uint32_t argb) {
  // The range test has to come first: a palette size of 0 rejects every index, so BuildPalette()
  // is reached only where its success means a non-null palette_.
  if (index < 0 || index >= PaletteSize() || !BuildPalette()) return false;
  palette_[index] = argb;
  return true;
}

int CQZ_BitmapSource::FindPaletteIndex(uint32_t argb) const {
  if (palette_) {
    const int size = PaletteSize();
    for (int i = 0; i < size; ++i)
      if (palette_[i] == argb) return i;
    return -1;
  }
  // The default colours need no search, since the lowest byte gives the index directly. This path
  // ignores the other bytes and does not return -1; in 1-bit sources 0xFF gives 1 and other values
  // give 0.
  if (bpp_ == 1) return (argb & 0xFF) == 0xFF ? 1 : 0;
  return int(argb & 0xFF);
}

bool CQZ_BitmapSource::CopyPalette(const uint32_t* palette) {
  if (!palette || PaletteSize() == 0) {
    FreePalette();
    return true;
  }
  // BuildPalette() supplies a buffer of the right size, whose entries are then overwritten. The
  // caller's array must hold PaletteSize() entries, 2 or 256.
  if (!BuildPalette()) return false;
  std::memcpy(palette_, palette, sizeof(uint32_t) * PaletteSize());
  return true;
}

namespace {

// The clip within the source's bounds; false when it is empty.
bool ClipToSource(const CQZ_BitmapSource& source, const CQZ_RectI* clip, CQZ_RectI& area) {
  area = {0, 0, source.GetWidth(), source.GetHeight()};
  if (clip) {
    CQZ_RectI c = *clip;
    c.Normalize();
    area.Intersect(c);
  }
  return area.right > area.left && area.bottom > area.top;
}

// New bitmap of the given size and format with the source's palette.
CQZ_Bitmap* NewLike(const CQZ_BitmapSource& source, int width, int height, int format) {
  CQZ_Bitmap* bitmap = new CQZ_Bitmap;
  if (!bitmap) return nullptr;
  // The palette is carried over just when the format stays the same. A null source palette also
  // goes through CopyPalette, which leaves the new bitmap on the default colours.
  if (!bitmap->Create(width, height, format) ||
      (format == source.GetFormat() && !bitmap->CopyPalette(source.GetPalette()))) {
    delete bitmap;
    return nullptr;
  }
  return bitmap;
}

// The leftmost pixel is the highest bit of its byte: x = 10 reads bit 5 of byte 1.
int BitAt(const uint8_t* row, int x) { return (row[x >> 3] >> (7 - (x & 7))) & 1; }

}  // namespace

CQZ_Bitmap* CQZ_BitmapSource::Clone(const CQZ_RectI* clip) const {
  CQZ_RectI area;
  if (!ClipToSource(*this, clip, area)) return nullptr;
  const int width = area.right - area.left;
  CQZ_Bitmap* bitmap = NewLike(*this, width, area.bottom - area.top, GetFormat());
  if (!bitmap) return nullptr;
  const size_t row_bytes = (size_t(width) * bpp_ + 7) / 8;
  const size_t source_bytes = (size_t(width_) * bpp_ + 7) / 8;
  // Only 1-bit rows can start inside a byte. With area.left = 11, first is 1 and shift is 3, so
  // each output byte joins the low 5 bits of one source byte to the high 3 bits of the next.
  const int shift = bpp_ == 1 ? area.left % 8 : 0;
  const size_t first = size_t(area.left) * bpp_ / 8;
  for (int y = 0; y < bitmap->GetHeight(); ++y) {
    const uint8_t* src = GetScanline(area.top + y) + first;
    uint8_t* dest = bitmap->GetWritableScanline(y);
    if (!shift) {
      std::memcpy(dest, src, row_bytes);
      continue;
    }
    for (size_t k = 0; k < row_bytes; ++k) {
      // The last byte of a source row has no successor; zero takes its place so that the read
      // stays inside the row.
      const uint8_t next = first + k + 1 < source_bytes ? src[k + 1] : 0;
      dest[k] = uint8_t(src[k] << shift | next >> (8 - shift));
    }
  }
  return bitmap;
}

CQZ_Bitmap* CQZ_BitmapSource::CloneConvert(int format, const CQZ_RectI* clip) const {
  if (clip) {
    // With a clip, the area is cut out first and the copy converted in place, so pixels outside
    // the clip are not converted.
    CQZ_Bitmap* bitmap = Clone(clip);
    if (bitmap && !bitmap->ConvertFormat(format)) {
      delete bitmap;
      return nullptr;
    }
    return bitmap;
  }
  if (format == GetFormat()) return Clone(nullptr);
  CQZ_Bitmap* bitmap = NewLike(*this, width_, height_, format);
  if (!bitmap) return nullptr;
  // The converter can hand back a palette for the new pixels. It is copied into the bitmap and
  // freed here, whether or not the copy succeeded.
  uint32_t* palette = nullptr;
  if (!QZ_ConvertBuffer(format, bitmap->GetBuffer(), bitmap->GetPitch(), width_, height_, this, 0,
                        0, &palette)) {
    delete bitmap;
    return nullptr;
  }
  const bool kept = !palette || bitmap->CopyPalette(palette);
  QZ_Free(palette);
  if (!kept) {
    delete bitmap;
    return nullptr;
  }
  return bitmap;
}

CQZ_Bitmap* CQZ_BitmapSource::CloneAlphaMask(const CQZ_RectI* clip) const {
  CQZ_RectI area;
  if (bpp_ != 32 || !ClipToSource(*this, clip, area)) return nullptr;
  CQZ_Bitmap* mask = NewLike(*this, area.right - area.left, area.bottom - area.top, QZ_FMT_MASK8);
  if (!mask) return nullptr;
  for (int y = 0; y < mask->GetHeight(); ++y) {
    const uint8_t* src = GetScanline(area.top + y) + size_t(area.left) * 4;
    uint8_t* dest = mask->GetWritableScanline(y);
    for (int x = 0; x < mask->GetWidth(); ++x) dest[x] = src[size_t(x) * 4 + 3];
  }
  return mask;
}

CQZ_Bitmap* CQZ_BitmapSource::FlipImage(bool flip_x, bool flip_y) const {
  CQZ_Bitmap* flipped = NewLike(*this, width_, height_, GetFormat());
  if (!flipped) return nullptr;
  const size_t bytes = size_t(bpp_ / 8);
  for (int y = 0; y < height_; ++y) {
    const uint8_t* src = GetScanline(y);
    uint8_t* dest = flipped->GetWritableScanline(flip_y ? height_ - 1 - y : y);
    if (!flip_x) {
      std::memcpy(dest, src, (size_t(width_) * bpp_ + 7) / 8);
    } else if (bpp_ == 1) {
      // The loop only sets bits, so the row must start at zero. In a row 10 pixels wide, x = 0
      // goes to position 9, which is bit 0x40 of byte 1.
      std::memset(dest, 0, size_t(flipped->GetPitch()));
      for (int x = 0; x < width_; ++x) {
        const int to = width_ - 1 - x;
        if (BitAt(src, x)) dest[to >> 3] |= uint8_t(0x80 >> (to & 7));
      }
    } else {
      for (int x = 0; x < width_; ++x)
        std::memcpy(dest + size_t(width_ - 1 - x) * bytes, src + size_t(x) * bytes, bytes);
    }
  }
  return flipped;
}

// The shifts turn source coordinates into this bitmap's, so all limits compare on one axis. With
// dest_left = -5, src_left = 10, width = 20, src_width = 25 and this bitmap 100 wide, shift_x is
// -15 and the overlap is 0..10, giving dest_left 0, width 10 and src_left 15. An empty result
// zeroes width and height but leaves the positions unchanged.
bool CQZ_BitmapSource::GetOverlapRect(int& dest_left, int& dest_top, int& width, int& height,
                                      int src_width, int src_height, int& src_left, int& src_top,
                                      const CQZ_ClipRegion* clip) const {
  if (width <= 0 || height <= 0) {
    width = height = 0;
    return false;
  }
  // Everything in this bitmap's coordinates, in 64 bits.
  const int64_t shift_x = int64_t(dest_left) - src_left;
  const int64_t shift_y = int64_t(dest_top) - src_top;
  int64_t x0 = std::max<int64_t>({dest_left, 0, shift_x});
  int64_t y0 = std::max<int64_t>({dest_top, 0, shift_y});
  int64_t x1 = std::min<int64_t>({int64_t(dest_left) + width, width_, shift_x + src_width});
  int64_t y1 = std::min<int64_t>({int64_t(dest_top) + height, height_, shift_y + src_height});
  if (clip) {
    const CQZ_RectI& box = clip->GetBox();
    x0 = std::max<int64_t>(x0, box.left);
    y0 = std::max<int64_t>(y0, box.top);
    x1 = std::min<int64_t>(x1, box.right);
    y1 = std::min<int64_t>(y1, box.bottom);
  }
  if (x1 <= x0 || y1 <= y0) {
    width = height = 0;
    return false;
  }
  dest_left = int(x0);
  dest_top = int(y0);
  width = int(x1 - x0);
  height = int(y1 - y0);
  src_left = int(x0 - shift_x);
  src_top = int(y0 - shift_y);
  return true;
}
