#include "editor/image/kwe_dib.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "editor/image/ckwe_imagelayer.h"
#include "editor/image/ckwe_rasterselection.h"
#include "editor/image/kwe_imagelimits.h"

namespace {

constexpr uint32_t kCompressionRgb = 0;
constexpr uint32_t kCompressionBitFields = 3;

void Put16(uint8_t* at, uint16_t v) {
  at[0] = uint8_t(v);
  at[1] = uint8_t(v >> 8);
}

void Put32(uint8_t* at, uint32_t v) {
  for (int i = 0; i < 4; ++i) at[i] = uint8_t(v >> (8 * i));
}

uint16_t Get16(const uint8_t* at) { return uint16_t(at[0] | at[1] << 8); }

uint32_t Get32(const uint8_t* at) {
  return uint32_t(at[0]) | uint32_t(at[1]) << 8 | uint32_t(at[2]) << 16 | uint32_t(at[3]) << 24;
}

uint32_t RowSize(int64_t width, int bits) { return uint32_t((bits * width + 31) / 32 * 4); }

// The 40-byte header of a 24-bit DIB of w x h pixels (h negative: top-down).
void WriteHeader(uint8_t* at, int32_t w, int32_t h, uint32_t image_size) {
  Put32(at, KWE_DIB_HEADER_SIZE);
  Put32(at + 4, uint32_t(w));
  Put32(at + 8, uint32_t(h));
  Put16(at + 12, 1);
  Put16(at + 14, 24);
  Put32(at + 16, kCompressionRgb);
  Put32(at + 20, image_size);
}

// A block of header and bottom-up 24-bit rows of w x h pixels, zero-filled;
// pixel(i, j) writes the pixel of row j (top first), column i.
template <typename Pixel>
std::vector<uint8_t> BuildDIB(int32_t w, int32_t h, Pixel pixel) {
  const uint32_t row = RowSize(w, 24);
  const uint64_t image = uint64_t(row) * uint64_t(h);
  std::vector<uint8_t> block(KWE_DIB_HEADER_SIZE + image, 0);
  WriteHeader(block.data(), w, h, uint32_t(image));
  for (int32_t j = 0; j < h; ++j) {
    uint8_t* d = block.data() + KWE_DIB_HEADER_SIZE + size_t(h - 1 - j) * row;
    for (int32_t i = 0; i < w; ++i, d += 3) pixel(i, j, d);
  }
  return block;
}

void CopyBgr(const uint8_t* s, uint8_t* d) { std::memcpy(d, s, 3); }
void White(uint8_t* d) { d[0] = d[1] = d[2] = 255; }

}  // namespace

uint32_t KWE_GetDIBColorCount(uint16_t bits, uint32_t colors_used) {
  if (colors_used) return colors_used;
  switch (bits) {
    case 1: return 2;
    case 4: return 16;
    case 8: return 256;
    default: return 0;
  }
}

uint32_t KWE_GetDIBColorTableSize(uint16_t bits, uint32_t compression, uint32_t colors_used) {
  if (compression == kCompressionBitFields) return bits == 16 || bits == 32 ? 12 : 0;
  if (compression != kCompressionRgb) return 0;
  return KWE_GetDIBColorCount(bits, colors_used) * 4;
}

uint64_t KWE_GetDIBImageSize(int32_t width, int32_t height, uint16_t bits) {
  const int64_t rows = height < 0 ? -int64_t(height) : int64_t(height);
  return uint64_t(rows) * RowSize(width < 0 ? 0 : width, bits);
}

std::vector<uint8_t> KWE_CreateDIBFromLayer(const CKWE_ImageLayer& layer,
                                            const CKWE_RasterSelection* selection, bool floating) {
  const CQZ_Bitmap* b = layer.bitmap;
  if (!b || !b->GetBuffer()) return {};
  const int step = b->GetBPP() / 8;
  if (step != 3 && step != 4) return {};
  const int32_t bw = b->GetWidth(), bh = b->GetHeight();
  auto at = [&](int32_t x, int32_t y) { return b->GetScanline(y) + size_t(x) * step; };
  if (!selection) {
    return BuildDIB(bw, bh, [&](int32_t i, int32_t j, uint8_t* d) { CopyBgr(at(i, j), d); });
  }
  if (floating) {
    const CQZ_Bitmap* mask = selection->FloatingMask();
    return BuildDIB(bw, bh, [&](int32_t i, int32_t j, uint8_t* d) {
      const bool selected = mask && i < mask->GetWidth() && j < mask->GetHeight() &&
                            mask->GetScanline(j)[i] != 0;
      selected ? CopyBgr(at(i, j), d) : White(d);
    });
  }
  const KWE_Rect box = selection->SelectionBox();
  if (box.right < 0 || box.left >= bw || box.bottom < 0 || box.top >= bh) return {};
  const int32_t left = std::max(0, box.left), top = std::max(0, box.top);
  const int32_t w = box.right - left, h = box.bottom - top;
  if (w <= 0 || h <= 0 || !KWE_IsImageSizeAllowed(w, h)) return {};
  return BuildDIB(w, h, [&](int32_t i, int32_t j, uint8_t* d) {
    const int32_t x = left + i, y = top + j;
    if (x >= bw || y >= bh) return;  // outside the image: left zero
    selection->IsSelected(x, y) ? CopyBgr(at(x, y), d) : White(d);
  });
}

CQZ_Bitmap* KWE_BitmapFromDIB(const uint8_t* data, size_t size) {
  if (!data || size < KWE_DIB_HEADER_SIZE) return nullptr;
  const uint32_t header = Get32(data);
  if (header < KWE_DIB_HEADER_SIZE || header > size) return nullptr;
  const int32_t width = int32_t(Get32(data + 4));
  const int32_t height = int32_t(Get32(data + 8));
  const uint16_t bits = Get16(data + 14);
  const uint32_t compression = Get32(data + 16);
  const uint32_t colors_used = Get32(data + 32);
  if (width <= 0 || height == 0 || height == INT32_MIN) return nullptr;
  const int32_t rows = height < 0 ? -height : height;
  if (width > KWE_DIB_MAX_SIDE || rows > KWE_DIB_MAX_SIDE) return nullptr;
  if (bits != 8 && bits != 24 && bits != 32) return nullptr;
  if (compression != kCompressionRgb && !(bits == 32 && compression == kCompressionBitFields))
    return nullptr;
  if (bits == 8 && colors_used > 256) return nullptr;
  const uint64_t table = KWE_GetDIBColorTableSize(bits, compression, colors_used);
  const uint64_t offset = uint64_t(header) + table;
  const uint64_t image = KWE_GetDIBImageSize(width, height, bits);
  if (offset > size || image > size - offset) return nullptr;

  std::unique_ptr<CQZ_Bitmap> bitmap = KWE_CreateImageBitmap(width, rows, QZ_FMT_ARGB);
  if (!bitmap) return nullptr;
  const uint8_t* pixels = data + offset;
  const uint8_t* palette = bits == 8 ? data + header : nullptr;
  const uint32_t entries = bits == 8 ? KWE_GetDIBColorCount(8, colors_used) : 0;
  const uint32_t row = RowSize(width, bits);
  const int step = bits / 8;
  bool any_alpha = false;
  for (int32_t y = 0; y < rows; ++y) {
    const uint8_t* s = pixels + size_t(height > 0 ? rows - 1 - y : y) * row;
    uint8_t* d = bitmap->GetWritableScanline(y);
    for (int32_t x = 0; x < width; ++x, s += step, d += 4) {
      if (bits == 8) {
        // The entry's colour; an index past the table is its grey level.
        const uint8_t* e = s[0] < entries ? palette + size_t(s[0]) * 4 : nullptr;
        d[0] = e ? e[0] : s[0];
        d[1] = e ? e[1] : s[0];
        d[2] = e ? e[2] : s[0];
        d[3] = 255;
        continue;
      }
      std::memcpy(d, s, 3);
      d[3] = bits == 32 ? s[3] : 255;
      any_alpha = any_alpha || d[3] != 0;
    }
  }
  // The fourth byte of an uncompressed 32-bit DIB is usually unused and 0:
  // taken as alpha it would hide the whole picture.
  if (bits == 32 && !any_alpha) {
    for (int32_t y = 0; y < rows; ++y) {
      uint8_t* d = bitmap->GetWritableScanline(y);
      for (int32_t x = 0; x < width; ++x) d[4 * x + 3] = 255;
    }
  }
  return bitmap.release();
}

std::vector<uint8_t> KWE_BuildBMPFile(const CQZ_Bitmap& bitmap) {
  if (bitmap.GetBPP() != 24 || !bitmap.GetBuffer()) return {};
  const int32_t w = bitmap.GetWidth(), h = bitmap.GetHeight();
  const uint32_t pitch = uint32_t(bitmap.GetPitch());
  const uint64_t image = uint64_t(pitch) * uint64_t(h);
  const uint32_t offset = KWE_BMP_FILE_HEADER_SIZE + KWE_DIB_HEADER_SIZE;
  std::vector<uint8_t> file(offset + image, 0);
  file[0] = 'B';
  file[1] = 'M';
  Put32(file.data() + 2, uint32_t(image + offset));
  Put32(file.data() + 10, offset);
  WriteHeader(file.data() + KWE_BMP_FILE_HEADER_SIZE, w, -h, uint32_t(image));
  for (int32_t y = 0; y < h; ++y)
    std::memcpy(file.data() + offset + size_t(y) * pitch, bitmap.GetScanline(y), pitch);
  return file;
}

CQZ_Bitmap* KWE_BitmapForSave(CKWE_ImageLayer& layer, const CKWE_RasterSelection* selection) {
  if (!layer.bitmap || layer.bitmap->GetBPP() != 24) return nullptr;
  CKWE_ImageLayer* lifted = nullptr;
  const bool part = selection && layer.LiftSelection(
                                     &lifted, selection, 0xFFFFFFFF, 0);
  std::unique_ptr<CKWE_ImageLayer> owned(lifted);
  if (!part || !owned || !owned->bitmap) return layer.bitmap->Clone();
  const CQZ_Bitmap* src = owned->bitmap;
  std::unique_ptr<CQZ_Bitmap> out =
      KWE_CreateImageBitmap(src->GetWidth(), src->GetHeight(), QZ_FMT_RGB);
  if (!out) return nullptr;
  for (int y = 0; y < src->GetHeight(); ++y) {
    const uint8_t* s = src->GetScanline(y);
    uint8_t* d = out->GetWritableScanline(y);
    for (int x = 0; x < src->GetWidth(); ++x) std::memcpy(d + 3 * x, s + 4 * x, 3);
  }
  return out.release();
}

std::u16string KWE_BMPFileName(const std::u16string& chosen) {
  static const char16_t kExt[] = u".bmp";
  if (chosen.size() >= 4) {
    bool same = true;
    for (size_t i = 0; i < 4 && same; ++i) {
      char16_t c = chosen[chosen.size() - 4 + i];
      if (c >= u'A' && c <= u'Z') c = char16_t(c - u'A' + u'a');
      same = c == kExt[i];
    }
    if (same) return chosen;
  }
  return chosen + kExt;
}
