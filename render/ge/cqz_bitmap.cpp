/*
 * Manages a bitmap's pixel memory and the basic work on it: creating, clearing, single-pixel
 * access, row sampling, copying rectangles and changing format. Create and TakeOver replace
 * buffer, palette and layout together, and the other methods address pixels by the pitch, depth
 * and kind these leave behind. Copies between unlike formats go through QZ_ConvertBuffer.
 * ConvertFormat builds a second bitmap and takes it over, unless the existing bytes can be
 * relabelled where they lie.
 */
#include "render/ge/cqz_bitmap.h"

#include <cstring>

#include "render/ge/cqz_convertbuffer.h"

int64_t QZ_BitmapPitch(int64_t width, int bpp) {
  // Rounds the row's bits up to whole 32-bit words, then counts 4 bytes a word: 10 pixels of 24
  // bits are 240 bits, (240 + 31) / 32 = 8 words, 32 bytes for 30 used.
  const int64_t pitch = (width * bpp + 31) / 32 * 4;
  return pitch > INT32_MAX ? -1 : pitch;
}

namespace {

// Bitmaps this large are made present at once: they are page-sized and are
// written whole (cleared, then drawn on) right after they are made.
constexpr size_t kPresentBytes = 1 << 20;

}  // namespace

CQZ_Bitmap::~CQZ_Bitmap() { FreeBuffer(); }

void CQZ_Bitmap::FreeBuffer() {
  // A lent buffer is only forgotten. The flag is cleared as well, or a buffer allocated later
  // would be taken for a lent one and leak.
  if (!external_) QZ_Free(buffer_);
  buffer_ = nullptr;
  external_ = false;
}

bool CQZ_Bitmap::Create(int width, int height, int format, uint8_t* external, int pitch) {
  FreeBuffer();
  FreePalette();
  // Zeroed before the checks, so that a failed Create leaves an empty bitmap and not the old size
  // over a freed buffer.
  width_ = height_ = bpp_ = kind_ = pitch_ = 0;
  if (width <= 0 || height <= 0 || !QZ_IsKnownFormat(format)) return false;
  const int bpp = QZ_FormatBpp(format);
  const int64_t least = QZ_BitmapPitch(width, bpp);
  // A given pitch may be unaligned but must hold the packed pixels: 10 pixels of 1 bit need (10 +
  // 7) / 8 = 2 bytes. The default pitch must fit even when the caller gives another.
  if (least < 0 || (pitch != 0 && pitch < (int64_t(width) * bpp + 7) / 8)) return false;
  const int64_t row_bytes = pitch ? pitch : least;
  if (uint64_t(row_bytes) * uint64_t(height) > QZ_BITMAP_MAX_BYTES) return false;
  if (external) {
    buffer_ = external;
    external_ = true;
  } else {
    const size_t bytes = size_t(row_bytes) * size_t(height) + 4;
    buffer_ = static_cast<uint8_t*>(QZ_AllocEx(bytes, QZ_ALLOC_MAYFAIL));
    if (!buffer_) return false;
    if (bytes >= kPresentBytes) QZ_MakePresent(buffer_, bytes);
  }
  width_ = width;
  height_ = height;
  bpp_ = bpp;
  kind_ = QZ_FormatKind(format);
  pitch_ = int(row_bytes);
  return true;
}

void CQZ_Bitmap::TakeOver(CQZ_Bitmap* other) {
  FreeBuffer();
  FreePalette();
  buffer_ = other->buffer_;
  external_ = other->external_;
  palette_ = other->palette_;
  width_ = other->width_;
  height_ = other->height_;
  bpp_ = other->bpp_;
  kind_ = other->kind_;
  pitch_ = other->pitch_;
  // The other bitmap must let go of both pointers, or the two destructors would free the same
  // memory.
  other->buffer_ = nullptr;
  other->palette_ = nullptr;
  other->external_ = false;
  other->width_ = other->height_ = other->bpp_ = other->kind_ = other->pitch_ = 0;
}

// Writes one byte or pixel group for each column of the clip window, taking the nearest source
// pixel to the left without averaging. Paletted 8-bit pixels come out as B, G, R, and 1-bit pixels
// as 0 or 255 without a palette lookup.
void CQZ_Bitmap::DownSampleScanline(int row, uint8_t* dest, int, int dest_width, bool flip_x,
                                    int clip_left, int clip_width) const {
  if (!buffer_ || dest_width <= 0 || row < 0 || row >= height_) return;
  const uint8_t* line = GetScanline(row);
  const int out_bytes = bpp_ == 8 && palette_ ? 3 : bpp_ == 1 ? 1 : bpp_ / 8;
  for (int j = 0; j < clip_width; ++j) {
    // Scales a target column to a source column in 64 bits: with 100 source pixels shown in 50
    // columns, clip_left 10 and j 0 read pixel 20. The clamps below keep columns outside the
    // target on the edge pixels.
    int64_t x = (int64_t(clip_left) + j) * width_ / dest_width;
    if (x < 0) x = 0;
    if (x >= width_) x = width_ - 1;
    // Flipping mirrors the place inside the clip window only; the source column is still computed
    // from the unflipped j.
    uint8_t* out = dest + size_t(flip_x ? clip_width - 1 - j : j) * size_t(out_bytes);
    switch (bpp_) {
      case 1:
        *out = (line[x / 8] >> (7 - x % 8)) & 1 ? 0xFF : 0x00;
        break;
      case 8:
        if (palette_) {
          const uint32_t c = palette_[line[x]];
          out[0] = uint8_t(QZ_ARGBBlue(c));
          out[1] = uint8_t(QZ_ARGBGreen(c));
          out[2] = uint8_t(QZ_ARGBRed(c));
        } else {
          *out = line[x];
        }
        break;
      default:
        std::memcpy(out, line + size_t(x) * size_t(out_bytes), size_t(out_bytes));
    }
  }
}

namespace {

void FillRows(uint8_t* buffer, int pitch, int height, const uint8_t* row, int row_bytes) {
  for (int y = 0; y < height; ++y) std::memcpy(buffer + size_t(y) * pitch, row, row_bytes);
}

}  // namespace

void CQZ_Bitmap::Clear(uint32_t argb) {
  if (!buffer_) return;
  const size_t total = size_t(pitch_) * size_t(height_);
  switch (GetFormat()) {
    case QZ_FMT_1BPP:
      std::memset(buffer_, FindPaletteIndex(argb) == 0 ? 0x00 : 0xFF, total);
      return;
    case QZ_FMT_8BPP:
      std::memset(buffer_, FindPaletteIndex(argb) & 0xFF, total);
      return;
    case QZ_FMT_MASK1:
      std::memset(buffer_, QZ_ARGBAlpha(argb) ? 0xFF : 0x00, total);
      return;
    case QZ_FMT_MASK8:
      std::memset(buffer_, QZ_ARGBAlpha(argb), total);
      return;
  }
  const int r = QZ_ARGBRed(argb), g = QZ_ARGBGreen(argb), b = QZ_ARGBBlue(argb);
  // With equal channels every byte of a 24-bit row is the same, so one memset does, padding
  // included. 32-bit formats are left out because their fourth byte can differ.
  if (bpp_ == 24 && r == g && g == b) {
    std::memset(buffer_, r, total);
    return;
  }
  // The first row is built pixel by pixel and then serves as the pattern for the height_ - 1 rows
  // below it.
  uint8_t* row = buffer_;
  for (int x = 0; x < width_; ++x) {
    uint8_t* p = row + size_t(x) * (bpp_ / 8);
    p[0] = uint8_t(b);
    p[1] = uint8_t(g);
    p[2] = uint8_t(r);
    if (bpp_ == 32) p[3] = uint8_t(QZ_ARGBAlpha(argb));
  }
  FillRows(buffer_ + pitch_, pitch_, height_ - 1, row, pitch_);
}

uint32_t CQZ_Bitmap::GetPixel(int x, int y) const {
  const uint8_t* p = GetScanline(y);
  switch (GetFormat()) {
    case QZ_FMT_1BPP:
      // The leftmost pixel is the top bit of a byte: x = 10 reads byte 1, shifted right by 7 - 2 =
      // 5.
      return GetPaletteEntry((p[x / 8] >> (7 - x % 8)) & 1);
    case QZ_FMT_8BPP:
      return GetPaletteEntry(p[x]);
    case QZ_FMT_MASK1:
      // Mask pixels are returned as black with the coverage as alpha.
      return (p[x / 8] >> (7 - x % 8)) & 1 ? 0xFF000000 : 0;
    case QZ_FMT_MASK8:
      return uint32_t(p[x]) << 24;
    case QZ_FMT_ARGB:
      p += size_t(x) * 4;
      return QZ_ARGB(p[3], p[2], p[1], p[0]);
  }
  p += size_t(x) * (bpp_ / 8);
  return QZ_ARGB(0xFF, p[2], p[1], p[0]);
}

void CQZ_Bitmap::SetPixel(int x, int y, uint32_t argb) {
  if (!buffer_ || x < 0 || y < 0 || x >= width_ || y >= height_) return;
  uint8_t* p = GetWritableScanline(y);
  const uint8_t bit = uint8_t(0x80 >> (x % 8));
  switch (GetFormat()) {
    case QZ_FMT_1BPP: {
      // Without a palette a set bit means opaque white. A colour that is not exactly entry 1
      // clears the bit; no nearest match is sought.
      const uint32_t one = palette_ ? palette_[1] : 0xFFFFFFFF;
      p[x / 8] = argb == one ? p[x / 8] | bit : p[x / 8] & ~bit;
      return;
    }
    case QZ_FMT_8BPP:
      if (palette_) {
        const int index = FindPaletteIndex(argb);
        p[x] = uint8_t(index < 0 ? 0 : index);
      } else {
        p[x] = uint8_t(QZ_Gray(QZ_ARGBRed(argb), QZ_ARGBGreen(argb), QZ_ARGBBlue(argb)));
      }
      return;
    case QZ_FMT_MASK1:
      p[x / 8] = QZ_ARGBAlpha(argb) ? p[x / 8] | bit : p[x / 8] & ~bit;
      return;
    case QZ_FMT_MASK8:
      p[x] = uint8_t(QZ_ARGBAlpha(argb));
      return;
    case QZ_FMT_ARGB:
      p += size_t(x) * 4;
      p[0] = uint8_t(QZ_ARGBBlue(argb));
      p[1] = uint8_t(QZ_ARGBGreen(argb));
      p[2] = uint8_t(QZ_ARGBRed(argb));
      p[3] = uint8_t(QZ_ARGBAlpha(argb));
      return;
  }
  // 24-bit and RGB32 pixels cannot store alpha, so the colour is blended in by its alpha: 255 at
  // alpha 128 over 0 gives 128. The ARGB case above overwrites the pixel instead.
  p += size_t(x) * (bpp_ / 8);
  const int a = QZ_ARGBAlpha(argb);
  const int values[3] = {QZ_ARGBBlue(argb), QZ_ARGBGreen(argb), QZ_ARGBRed(argb)};
  for (int i = 0; i < 3; ++i) p[i] = uint8_t((p[i] * (255 - a) + values[i] * a) / 255);
}

bool CQZ_Bitmap::TransferBitmap(int dest_left, int dest_top, int width, int height,
                                const CQZ_BitmapSource* source, int src_left, int src_top) {
  if (!buffer_ || !source) return false;
  if (!GetOverlapRect(dest_left, dest_top, width, height, source->GetWidth(), source->GetHeight(),
                      src_left, src_top, nullptr)) {
    return false;
  }
  uint8_t* dest = GetWritableScanline(dest_top);
  if (source->GetFormat() != GetFormat()) {
    uint32_t* palette = nullptr;
    // Converted pixels are written from a whole-byte address, so a 1-bit target is served only by
    // the same-format copy below.
    if (bpp_ == 1 || dest_left * bpp_ % 8) return false;
    if (!QZ_ConvertBuffer(GetFormat(), dest + size_t(dest_left) * (bpp_ / 8), pitch_, width, height,
                          source, src_left, src_top, &palette)) {
      return false;
    }
    if (palette) {
      FreePalette();
      palette_ = palette;
    }
    return true;
  }
  for (int y = 0; y < height; ++y, dest += pitch_) {
    const uint8_t* src = source->GetScanline(src_top + y);
    // Source and target may start at different bits of a byte, so bits move one at a time: from
    // column 3 to column 9, bit 4 of source byte 0 goes to mask 0x40 of target byte 1.
    if (bpp_ == 1) {
      for (int x = 0; x < width; ++x) {
        const int sx = src_left + x, dx = dest_left + x;
        const uint8_t bit = uint8_t(0x80 >> (dx % 8));
        if ((src[sx / 8] >> (7 - sx % 8)) & 1) {
          dest[dx / 8] |= bit;
        } else {
          dest[dx / 8] &= uint8_t(~bit);
        }
      }
    } else {
      const size_t bytes = size_t(bpp_ / 8);
      std::memcpy(dest + dest_left * bytes, src + src_left * bytes, width * bytes);
    }
  }
  return true;
}

bool CQZ_Bitmap::ConvertFormat(int format) {
  if (format == GetFormat()) return true;
  if (!buffer_) return false;
  // Gray levels without a palette and 8-bit coverage have the same bytes, so only the kind
  // changes.
  if (format == QZ_FMT_MASK8 && GetFormat() == QZ_FMT_8BPP && !palette_) {
    kind_ = QZ_KIND_MASK;
    return true;
  }
  if (format == QZ_FMT_ARGB && GetFormat() == QZ_FMT_RGB32 && !external_) {
    // The same layout: the unused bytes become opaque alpha, without a second
    // buffer of the bitmap's size.
    for (int y = 0; y < height_; ++y) {
      uint8_t* row = GetWritableScanline(y);
      for (int x = 0; x < width_; ++x) row[size_t(x) * 4 + 3] = 0xFF;
    }
    kind_ = QZ_KIND_ALPHA;
    return true;
  }
  // The result is built aside and taken over only on success, so a failure on this path leaves the
  // pixels and palette as they were.
  CQZ_Bitmap converted;
  if (!converted.Create(width_, height_, format)) return false;
  uint32_t* palette = nullptr;
  if (!QZ_ConvertBuffer(format, converted.buffer_, converted.pitch_, width_, height_, this, 0, 0,
                        &palette)) {
    return false;
  }
  converted.palette_ = palette;
  TakeOver(&converted);
  if (bpp_ >= 24) FreePalette();
  return true;
}
