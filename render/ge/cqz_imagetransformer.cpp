/*
 * Turns a source under an affine matrix into a bitmap of its own plus the device position of its
 * corner. Start sorts the matrix into quarter turn, plain scale or general case and sets the
 * stretcher going into storer_. When the rows are complete, Continue finishes the job: a quarter
 * turn swaps the axes, a general matrix samples the stretched bitmap backwards for each result
 * pixel, and a scale is already done. storer_ holds the intermediate and then the final bitmap, so
 * it has to be drained through Continue before the result is detached.
 */
#include "render/ge/cqz_imagetransformer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// The largest stretch size the transformer takes: beyond it sizes leave the
// 32-bit pixel space.
constexpr double kMaxExtent = 1 << 30;
// The largest 24.8 coefficients of the sampling matrix: with results of at
// most 2^28 pixels a side, positions then stay far inside 64 bits.
constexpr double kMaxFixedLinear = double(int64_t(1) << 32);
constexpr double kMaxFixedOffset = double(int64_t(1) << 40);

bool IsEmpty(const CQZ_RectI& r) { return r.right <= r.left || r.bottom <= r.top; }

// Infinite or NaN coefficients would make the later conversions to int undefined.
bool IsFinite(const CQZ_AffineMatrix& m) {
  return std::isfinite(m.a) && std::isfinite(m.b) && std::isfinite(m.c) && std::isfinite(m.d) &&
         std::isfinite(m.e) && std::isfinite(m.f);
}

// Rounds to 256ths of a pixel: 1.5 becomes 384 and -0.5 becomes -128.
int64_t Fixed(float v) { return int64_t(std::lround(double(v) * 256)); }


}  // namespace

// Maps a clip of a width x height result back into the height x width bitmap before its axes are
// swapped. {20, 0, 50, 10} in 100 x 40 gives {0, 20, 10, 50}; with mirror_x top and bottom become
// 80 and 50, which Normalize puts in order as {0, 50, 10, 80}.
CQZ_RectI QZ_GetTransposedRect(const CQZ_RectI& rect, int width, int height, bool mirror_x,
                               bool mirror_y) {
  CQZ_RectI out;
  out.left = mirror_y ? height - rect.top : rect.top;
  out.right = mirror_y ? height - rect.bottom : rect.bottom;
  out.top = mirror_x ? width - rect.left : rect.left;
  out.bottom = mirror_x ? width - rect.right : rect.right;
  out.Normalize();
  return out;
}

int QZ_BilinearSample(const uint8_t* data, size_t row0, size_t row1, int x0, int x1, int fx, int fy,
                      int bytes_per_pixel, int channel) {
  const size_t c0 = size_t(x0) * bytes_per_pixel + channel;
  const size_t c1 = size_t(x1) * bytes_per_pixel + channel;
  // Weights of 256 in all on each axis, so that flat areas keep their value.
  const int top = (fx * data[row0 + c1] + (256 - fx) * data[row0 + c0]) >> 8;
  // Values 100 and 200 with fx 64 give (64 x 200 + 192 x 100) >> 8 = 125. The row offsets are in
  // bytes and x0, x1 in pixels; the caller keeps both inside the bitmap.
  const int bottom = (fx * data[row1 + c1] + (256 - fx) * data[row1 + c0]) >> 8;
  return (top * (256 - fy) + fy * bottom) >> 8;
}

// Result pixel (x, y) comes from source column y and row x, each counted from the far end when
// mirrored. A 3 x 2 bitmap becomes 2 x 3, and its pixel (1, 2) is read from column 2, row 1, or
// from column 0 with mirror_y. The caller owns the result; null means no pixels or no memory.
CQZ_Bitmap* CQZ_Bitmap::SwapXY(bool mirror_x, bool mirror_y) const {
  if (!buffer_ || bpp_ == 0) return nullptr;
  CQZ_Bitmap* out = new CQZ_Bitmap;
  if (!out || !out->Create(height_, width_, GetFormat()) || !out->CopyPalette(palette_)) {
    delete out;
    return nullptr;
  }
  const int w = out->width_, h = out->height_;
  const size_t bytes = size_t(bpp_ / 8);
  // One-bit results start as all ones and the loop clears the zeros, so spare bits at the row ends
  // stay 1.
  if (bpp_ == 1) std::memset(out->buffer_, 0xFF, size_t(out->pitch_) * size_t(h));
  for (int y = 0; y < h; ++y) {
    const int column = mirror_y ? h - 1 - y : y;
    uint8_t* dest = out->GetWritableScanline(y);
    for (int x = 0; x < w; ++x) {
      const uint8_t* row = GetScanline(mirror_x ? w - 1 - x : x);
      if (bpp_ == 1) {
        if (!((row[column >> 3] >> (7 - (column & 7))) & 1))
          dest[x >> 3] &= uint8_t(~(0x80 >> (x & 7)));
      } else {
        std::memcpy(dest + size_t(x) * bytes, row + size_t(column) * bytes, bytes);
      }
    }
  }
  return out;
}

int CQZ_ImageTransformer::Start(const CQZ_BitmapSource* source, const CQZ_AffineMatrix& matrix,
                                int flags, const CQZ_RectI* clip) {
  mode_ = kNothing;
  storer_.Replace(nullptr);
  if (!source || !IsFinite(matrix)) return 0;
  matrix_ = matrix;
  flags_ = flags;
  const CQZ_RectI whole = matrix.GetUnitRect().GetClosestRect();
  const int64_t whole_width = int64_t(whole.right) - whole.left;
  const int64_t whole_height = int64_t(whole.bottom) - whole.top;
  if (whole_width <= 0 || whole_height <= 0 || whole_width > kMaxExtent ||
      whole_height > kMaxExtent) {
    return 0;
  }
  result_ = whole;
  if (clip) {
    CQZ_RectI c = *clip;
    c.Normalize();
    result_.Intersect(c);
  }
  if (IsEmpty(result_)) return 0;
  // The stretcher counts its clip from the corner of the image, not of the device.
  CQZ_RectI relative = {result_.left - whole.left, result_.top - whole.top,
                        result_.right - whole.left, result_.bottom - whole.top};
  const float a = matrix.a, b = matrix.b, c = matrix.c, d = matrix.d;
  int started;
  if (std::fabs(a) < 0.05f * std::fabs(b) && std::fabs(d) < 0.05f * std::fabs(c) &&
      std::fabs(a) < 0.5f && std::fabs(d) < 0.5f) {
    mode_ = kQuarterTurn;
    const int w = int(whole_width), h = int(whole_height);
    const CQZ_RectI turned = QZ_GetTransposedRect(relative, w, h, c > 0, b < 0);
    started = stretcher_.Start(&storer_, source, h, w, turned, flags);
  } else if (std::fabs(b) < 0.05f && std::fabs(c) < 0.05f) {
    if (std::fabs(a) > kMaxExtent || std::fabs(d) > kMaxExtent) return 0;
    mode_ = kScale;
    // Sizes round away from zero, so a part of a pixel still gets a whole one: 10.2 gives 11 and
    // -10.2 gives -11. The height changes sign because a positive d runs upwards.
    const int dest_width = int(a > 0 ? std::ceil(a) : std::floor(a));
    const int dest_height = -int(d > 0 ? std::ceil(d) : std::floor(d));
    started = stretcher_.Start(&storer_, source, dest_width, dest_height, relative, flags);
  } else {
    // The lengths of the matrix's two axes are the size the image has on the device: a = 30 and b
    // = 40 give a width of 50. Stretching to that size first leaves rotation and shear to
    // Resample.
    const double sx = std::ceil(std::sqrt(double(a) * a + double(b) * b));
    const double sy = std::ceil(std::sqrt(double(c) * c + double(d) * d));
    if (!(sx >= 1 && sy >= 1 && sx <= kMaxExtent && sy <= kMaxExtent)) return 0;
    CQZ_AffineMatrix to_device;
    // to_device leads from stretched pixels, whose rows run downwards, to the device: it turns y
    // into sy - y, then applies the matrix with the stretch size divided out.
    to_device.Set(1, 0, 0, -1, 0, float(sy));
    to_device.Concat(float(a / sx), float(b / sx), float(c / sy), float(d / sy), matrix.e,
                     matrix.f);
    if (!inverse_.SetReverse(to_device)) return 0;
    // The visible result is mapped back through the inverse, so that the stretcher produces just
    // the part that Resample will read.
    CQZ_RectF area = CQZ_RectF::FromRectI(result_);
    inverse_.TransformRect(area);
    stretch_rect_ = area.GetOuterRect();
    stretch_rect_.Intersect({0, 0, int(sx), int(sy)});
    if (IsEmpty(stretch_rect_)) return 0;
    mode_ = kGeneral;
    started = stretcher_.Start(&storer_, source, int(sx), int(sy), stretch_rect_, flags);
  }
  // A 0 from the stretcher without failure means that the rows are already there; mode_ is kept,
  // as the swap or the resampling still waits for Continue.
  if (!started && stretcher_.HasFailed()) {
    mode_ = kNothing;
    return 0;
  }
  return 1;
}

int CQZ_ImageTransformer::Continue(IQZ_Pause* pause) {
  if (mode_ == kNothing) return 0;
  if (stretcher_.Continue(pause)) return 1;
  const Mode mode = mode_;
  mode_ = kNothing;
  if (stretcher_.HasFailed() || !storer_.GetBitmap()) {
    storer_.Replace(nullptr);
    return 0;
  }
  if (mode == kQuarterTurn) {
    // SwapXY reads the stored bitmap before Replace changes it. Its mirrors must equal those that
    // turned the clip in Start.
    storer_.Replace(storer_.GetBitmap()->SwapXY(matrix_.c > 0, matrix_.b < 0));
  } else if (mode == kGeneral && !Resample()) {
    storer_.Replace(nullptr);
  }
  return 0;
}

bool CQZ_ImageTransformer::Resample() {
  const CQZ_Bitmap* stretched = storer_.GetBitmap();
  const bool mask = stretched->IsAlphaMask();
  CQZ_Bitmap* result = new CQZ_Bitmap;
  if (!result || !result->Create(result_.right - result_.left, result_.bottom - result_.top,
                                 mask ? QZ_FMT_MASK8 : QZ_FMT_ARGB)) {
    delete result;
    return false;
  }
  // Result pixels that fall outside the stretched bitmap are skipped below and keep this
  // transparent zero.
  result->Clear(0);
  CQZ_AffineMatrix m;
  // Builds the way from a result pixel to the device, back through the inverse and on to the
  // corner of the stretched part.
  m.Set(1, 0, 0, 1, float(result_.left), float(result_.top));
  m.Concat(inverse_);
  m.Concat(1, 0, 0, 1, float(-stretch_rect_.left), float(-stretch_rect_.top));
  const float coefficients[6] = {m.a, m.b, m.c, m.d, m.e, m.f};
  for (int i = 0; i < 6; ++i) {
    // Written as a negated comparison so that NaN is refused too.
    if (!(std::fabs(double(coefficients[i]) * 256) < (i < 4 ? kMaxFixedLinear : kMaxFixedOffset))) {
      delete result;
      return false;
    }
  }
  const int64_t fa = Fixed(m.a), fb = Fixed(m.b), fc = Fixed(m.c), fd = Fixed(m.d);
  // 128 is half a pixel in 256ths. For nearest sampling it turns truncation into rounding: an
  // offset of 2.6 becomes 666 + 128 = 794, and 794 / 256 is 3.
  const int64_t fe = Fixed(m.e) + 128, ff = Fixed(m.f) + 128;
  const int w = stretched->GetWidth(), h = stretched->GetHeight();
  const int format = stretched->GetFormat();
  const int step = stretched->GetBPP() / 8;
  const uint8_t* data = stretched->GetBuffer();
  const size_t pitch = size_t(stretched->GetPitch());
  uint32_t table[256];
  for (int i = 0; i < 256; ++i) table[i] = stretched->GetPaletteEntry(i);
  const bool nearest = flags_ & QZ_TRANSFORM_NEAREST;
  for (int y = 0; y < result->GetHeight(); ++y) {
    uint8_t* out = result->GetWritableScanline(y);
    int64_t px = fc * y + fe, py = fd * y + ff;
    for (int x = 0; x < result->GetWidth(); ++x, px += fa, py += fb) {
      // Truncated positions: the pixel before the first column or row takes
      // it, as the pixel after the last takes the last.
      const int64_t ix = px / 256, iy = py / 256;
      // With w = 10, ix = 10 is still accepted and read as column 9, while 11 is skipped. A px of
      // -200 truncates to column 0.
      if (ix < 0 || iy < 0 || ix > w || iy > h) continue;
      const int x0 = int(std::min<int64_t>(ix, w - 1)), y0 = int(std::min<int64_t>(iy, h - 1));
      const int x1 = std::min(x0 + 1, w - 1), y1 = std::min(y0 + 1, h - 1);
      // The remainder is the weight of the next pixel: 794 leaves 26. Just before the first column
      // it would be negative and is raised to 0.
      const int fx = int(std::max<int64_t>(px - ix * 256, 0));
      const int fy = int(std::max<int64_t>(py - iy * 256, 0));
      const size_t row0 = size_t(y0) * pitch, row1 = size_t(y1) * pitch;
      auto sample = [&](int channel) {
        if (nearest) return int(data[row0 + size_t(x0) * step + channel]);
        return QZ_BilinearSample(data, row0, row1, x0, x1, fx, fy, step, channel);
      };
      if (mask) {
        out[x] = uint8_t(sample(0));
        continue;
      }
      uint8_t* p = out + size_t(x) * 4;
      if (format == QZ_FMT_8BPP) {
        // Blending indices works here because 8-bit stretched rows carry a linear ramp or no
        // palette; sources with a real 8-bit palette were stretched as RGB.
        const uint32_t c = table[sample(0)];
        p[0] = uint8_t(QZ_ARGBBlue(c));
        p[1] = uint8_t(QZ_ARGBGreen(c));
        p[2] = uint8_t(QZ_ARGBRed(c));
        p[3] = uint8_t(QZ_ARGBAlpha(c));
        continue;
      }
      for (int channel = 0; channel < 3; ++channel) p[channel] = uint8_t(sample(channel));
      // Without a source alpha the covered pixels are opaque, which sets them apart from the
      // cleared ones around them.
      p[3] = format == QZ_FMT_ARGB ? uint8_t(sample(3)) : 255;
    }
  }
  // Comes last, as stretched and data refer to the bitmap that the storer held until now.
  storer_.Replace(result);
  return true;
}

// left and top are written once Start succeeds. The returned bitmap can still be null after that,
// when a later step ran out of memory.
CQZ_Bitmap* CQZ_BitmapSource::TransformTo(const CQZ_AffineMatrix& matrix, int& left, int& top,
                                          int flags, const CQZ_RectI* clip) const {
  CQZ_ImageTransformer transformer;
  if (!transformer.Start(this, matrix, flags, clip)) return nullptr;
  while (transformer.Continue(nullptr)) {
  }
  left = transformer.GetLeft();
  top = transformer.GetTop();
  return transformer.DetachBitmap();
}
