// Channel, alpha and colour-scale operations of CQZ_Bitmap.
#include <cstring>
#include <memory>

#include "render/ge/cqz_bitmap.h"

namespace {

// Byte offset of a colour channel (1 red, 2 green, 3 blue) in B, G, R pixels.
int ColorOffset(int channel) { return 3 - channel; }

struct BitmapDeleter {
  void operator()(CQZ_Bitmap* bitmap) const { delete bitmap; }
};
using OwnedBitmap = std::unique_ptr<CQZ_Bitmap, BitmapDeleter>;

// The source in the format needed for reading one channel, at the given size;
// null when it cannot be made. `holder` keeps a temporary copy alive.
const CQZ_BitmapSource* Prepare(const CQZ_BitmapSource* source, int format, int width, int height,
                                OwnedBitmap& holder) {
  // Converts first and stretches second. A source that already fits is returned itself with holder
  // left empty, so the result must not outlive either the source or holder.
  if (source->GetFormat() != format) {
    holder.reset(source->CloneConvert(format));
    source = holder.get();
    if (!source) return nullptr;
  }
  if (source->GetWidth() != width || source->GetHeight() != height) {
    // The stretch reads the converted copy that holder may still own; the assignment after it
    // frees that copy. If the stretch fails, null is returned.
    OwnedBitmap stretched(source->StretchTo(width, height, 0, nullptr));
    holder = std::move(stretched);
    source = holder.get();
  }
  return source;
}

// Linear blend that hits both ends exactly. It may also fall: fore 200, back 0 and gray 128 give
// 200 + (-25600 / 255) = 100.
int Ramp(int fore, int back, int gray) { return fore + (back - fore) * gray / 255; }

// The low byte of a colour reference is red, so it is passed as the red argument of QZ_ARGB; the
// result is opaque.
uint32_t RampColor(uint32_t fore, uint32_t back, int gray) {
  return QZ_ARGB(0xFF, Ramp(fore & 0xFF, back & 0xFF, gray),
                 Ramp((fore >> 8) & 0xFF, (back >> 8) & 0xFF, gray),
                 Ramp((fore >> 16) & 0xFF, (back >> 16) & 0xFF, gray));
}

}  // namespace

// Copies one channel in three steps: choose a source format with whole bytes per channel, convert
// this bitmap so that it can hold the target channel, then fit the source to this size and copy
// byte by byte. The target is converted before the source is prepared, so a failure in Prepare can
// leave it in the new format.
bool CQZ_Bitmap::LoadChannel(int dest_channel, const CQZ_BitmapSource* source, int src_channel) {
  if (!buffer_ || !source || dest_channel < 1 || dest_channel > 4 || src_channel < 1 ||
      src_channel > 4) {
    return false;
  }
  int src_format = source->GetFormat();
  int src_offset;
  if (src_channel == 4) {
    if (!source->IsAlphaMask() && !source->HasAlpha()) return false;
    // Coverage bits are widened to bytes, because the copy loop steps in whole bytes. A mask keeps
    // its value at offset 0, an ARGB pixel at offset 3.
    if (src_format == QZ_FMT_MASK1) src_format = QZ_FMT_MASK8;
    src_offset = source->IsAlphaMask() ? 0 : 3;
  } else {
    if (source->IsAlphaMask()) return false;
    // Indexed pixels have no channel bytes of their own and are expanded to B, G, R first.
    if (source->GetBPP() < 24) src_format = QZ_FMT_RGB;
    src_offset = ColorOffset(src_channel);
  }
  int dest_offset;
  if (dest_channel == 4) {
    if (!ConvertFormat(IsAlphaMask() ? QZ_FMT_MASK8 : QZ_FMT_ARGB)) return false;
    dest_offset = IsAlphaMask() ? 0 : 3;
  } else {
    if (IsAlphaMask()) return false;
    if (bpp_ < 24 && !ConvertFormat(QZ_FMT_RGB)) return false;
    dest_offset = ColorOffset(dest_channel);
  }
  OwnedBitmap holder;
  const CQZ_BitmapSource* src = Prepare(source, src_format, width_, height_, holder);
  if (!src) return false;
  // The steps are taken after the conversions, since bpp_ may have changed: 3 for RGB, 4 for
  // 32-bit formats, 1 for an 8-bit mask.
  const int src_step = src->GetBPP() / 8, dest_step = bpp_ / 8;
  for (int y = 0; y < height_; ++y) {
    const uint8_t* in = src->GetScanline(y) + src_offset;
    uint8_t* out = GetWritableScanline(y) + dest_offset;
    for (int x = 0; x < width_; ++x) out[size_t(x) * dest_step] = in[size_t(x) * src_step];
  }
  return true;
}

bool CQZ_Bitmap::FillChannel(int channel, int value) {
  if (!buffer_ || channel < 1 || channel > 4) return false;
  if (channel == 4) {
    if (IsAlphaMask()) {
      // With one byte per pixel the channel is the whole row, so memset can fill it. As in the
      // loop further down, only the low 8 bits of value count.
      if (!ConvertFormat(QZ_FMT_MASK8)) return false;
      for (int y = 0; y < height_; ++y) std::memset(GetWritableScanline(y), value, width_);
      return true;
    }
    if (!ConvertFormat(QZ_FMT_ARGB)) return false;
  } else {
    if (IsAlphaMask()) return false;
    if (bpp_ < 24 && !ConvertFormat(QZ_FMT_RGB)) return false;
  }
  const int offset = channel == 4 ? 3 : ColorOffset(channel);
  const int step = bpp_ / 8;
  for (int y = 0; y < height_; ++y) {
    uint8_t* p = GetWritableScanline(y) + offset;
    for (int x = 0; x < width_; ++x) p[size_t(x) * step] = uint8_t(value);
  }
  return true;
}

bool CQZ_Bitmap::MultiplyAlphaMask(const CQZ_BitmapSource* mask) {
  if (!buffer_ || !mask || !mask->IsAlphaMask()) return false;
  // A bitmap without alpha counts as opaque, and 255 * m / 255 is m, so the mask can simply be
  // loaded as the new alpha.
  if (!IsAlphaMask() && GetFormat() != QZ_FMT_ARGB) return LoadChannel(4, mask, 4);
  // A 1-bit mask multiplies like an 8-bit one of 0 and 255.
  OwnedBitmap holder;
  const CQZ_BitmapSource* m = Prepare(mask, QZ_FMT_MASK8, width_, height_, holder);
  if (!m || (IsAlphaMask() && !ConvertFormat(QZ_FMT_MASK8))) return false;
  const int step = bpp_ / 8, offset = IsAlphaMask() ? 0 : 3;
  for (int y = 0; y < height_; ++y) {
    const uint8_t* in = m->GetScanline(y);
    uint8_t* out = GetWritableScanline(y) + offset;
    for (int x = 0; x < width_; ++x) {
      uint8_t& v = out[size_t(x) * step];
      // The product is scaled back to 0..255 and rounded down: 128 times 128 gives 16384 / 255 =
      // 64, while 255 leaves the other factor unchanged.
      v = uint8_t(in[x] * v / 255);
    }
  }
  return true;
}

bool CQZ_Bitmap::MultiplyAlpha(int alpha) {
  if (!buffer_ || alpha < 0 || alpha > 255) return false;
  // The conversion supplies the alpha bytes to scale. It comes before the step and offset, which
  // depend on the resulting format.
  if (!ConvertFormat(IsAlphaMask() ? QZ_FMT_MASK8 : QZ_FMT_ARGB)) return false;
  const int step = bpp_ / 8, offset = IsAlphaMask() ? 0 : 3;
  for (int y = 0; y < height_; ++y) {
    uint8_t* p = GetWritableScanline(y) + offset;
    for (int x = 0; x < width_; ++x)
      p[size_t(x) * step] = uint8_t(alpha * p[size_t(x) * step] / 255);
  }
  return true;
}

bool CQZ_Bitmap::ConvertColorScale(uint32_t fore, uint32_t back) {
  // A mask has no colours to change, so it is left alone and reported as done; only a missing
  // buffer fails.
  if (!buffer_ || IsAlphaMask()) return buffer_ != nullptr;
  const bool plain_gray = fore == 0 && back == 0xFFFFFF;
  if (bpp_ <= 8) {
    // Without a palette the indices already run from black to white, which is what this ramp would
    // produce.
    if (plain_gray && !palette_) return true;
    if (!BuildPalette()) return false;
    // Only the palette entries are recoloured; the pixels keep their indices.
    for (int i = 0; i < PaletteSize(); ++i) {
      const uint32_t c = palette_[i];
      palette_[i] = RampColor(fore, back, QZ_Gray(QZ_ARGBRed(c), QZ_ARGBGreen(c), QZ_ARGBBlue(c)));
    }
    return true;
  }
  const int step = bpp_ / 8;
  for (int y = 0; y < height_; ++y) {
    uint8_t* p = GetWritableScanline(y);
    for (int x = 0; x < width_; ++x, p += step) {
      const int gray = QZ_Gray(p[2], p[1], p[0]);
      // A ramp from black to white maps each gray level to itself, so RampColor can be skipped. On
      // both paths the fourth byte of 32-bit pixels stays untouched.
      if (plain_gray) {
        p[0] = p[1] = p[2] = uint8_t(gray);
        continue;
      }
      const uint32_t c = RampColor(fore, back, gray);
      p[0] = uint8_t(QZ_ARGBBlue(c));
      p[1] = uint8_t(QZ_ARGBGreen(c));
      p[2] = uint8_t(QZ_ARGBRed(c));
    }
  }
  return true;
}
