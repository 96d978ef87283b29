/*
 * Checks the row compositor against a slow model of the same arithmetic in doubles. A Fixture
 * holds one case: random source, target and clip rows, a palette and a mask colour. Run calls Init
 * and then the row routine for the kind of source, writing into a copy of the target, while
 * Expected works out the same pixel from the untouched rows. The main test compares the two pixel
 * by pixel; three smaller tests cover refused formats and transparent backdrops.
 */
#include "render/ge/cqz_rowcompositor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "render/ge/cqz_bitmapformat.h"
#include "render/ge/cqz_blend.h"

namespace {

constexpr int kWidth = 64;
// Starts one-bit rows in the middle of a byte: 64 pixels then cover bits 3 to 66, which takes nine
// bytes.
constexpr int kBitOffset = 3;

// A pixel in real arithmetic: colour B, G, R in 0..255 and alpha 0..1.
struct Pixel {
  double c[3];
  double a;
};

int Bpp(int format) { return QZ_FormatBpp(format) / 8; }

struct Fixture {
  int source_format;
  int target_format;
  bool with_palette;
  int mode;
  bool with_clip;
  std::vector<uint8_t> source, target, clip;
  std::vector<uint32_t> palette;
  uint32_t color;

  // Fills the buffers only; the formats, mode and two flags must be set before Run or Expected.
  // Source and target have room for four bytes per pixel, the widest format used.
  explicit Fixture(std::mt19937& rng) {
    // A quarter of the bytes are forced to 0 and a quarter to 255, so that clear and opaque
    // pixels, which plain random bytes would rarely give, come up often.
    auto byte = [&rng]() {
      const int pick = int(rng() % 4);
      return uint8_t(pick == 0 ? 0 : pick == 1 ? 255 : rng() % 256);
    };
    source.resize(kWidth * 4 + 8);
    target.resize(kWidth * 4);
    clip.resize(kWidth);
    palette.resize(256);
    for (uint8_t& v : source) v = byte();
    for (uint8_t& v : target) v = byte();
    for (uint8_t& v : clip) v = byte();
    for (uint32_t& v : palette) v = uint32_t(rng());
    color = QZ_ARGB(byte(), byte(), byte(), byte());
  }

  bool PaletteSource() const {
    return source_format == QZ_FMT_1BPP || source_format == QZ_FMT_8BPP;
  }
  bool MaskSource() const { return QZ_FormatKind(source_format) == QZ_KIND_MASK; }

  // The highest bit of a byte is the leftmost pixel. For x = 5 the bit number is 8, so it is the
  // top bit of the second byte.
  int Bit(int x) const {
    const int bit = kBitOffset + x;
    return (source[bit >> 3] >> (7 - (bit & 7))) & 1;
  }

  Pixel SourcePixel(int x) const {
    Pixel p = {{0, 0, 0}, 1};
    uint32_t argb = 0;
    if (MaskSource()) {
      const int m = source_format == QZ_FMT_MASK1 ? Bit(x) * 255 : source[x];
      argb = color;
      const int clip_value = with_clip ? clip[x] : 255;
      const int alpha = QZ_ARGBAlpha(color);
      // Coverage is an integer level, as the rows store it.
      p.a = (source_format == QZ_FMT_MASK1 ? m / 255 * alpha * clip_value / 255
                                           : alpha * m * clip_value / 65025) /
            255.0;
      return Colored(p, argb);
    } else if (PaletteSource()) {
      const int index = source_format == QZ_FMT_1BPP ? Bit(x) : source[x];
      const int level = source_format == QZ_FMT_1BPP ? index * 255 : index;
      argb = with_palette ? palette[index] : QZ_ARGB(255, level, level, level);
    } else {
      const uint8_t* s = &source[x * Bpp(source_format)];
      argb = QZ_ARGB(s[3], s[2], s[1], s[0]);
      if (source_format == QZ_FMT_ARGB) p.a = s[3];
    }
    if (source_format != QZ_FMT_ARGB) p.a = 255;
    // Until the division below, p.a is a level from 0 to 255. The clip is applied in integers and
    // cut: 200 under clip 128 becomes 100.
    if (with_clip) p.a = int(p.a) * clip[x] / 255;
    p.a /= 255.0;
    return Colored(p, argb);
  }

  static Pixel Colored(Pixel p, uint32_t argb) {
    p.c[0] = QZ_ARGBBlue(argb);
    p.c[1] = QZ_ARGBGreen(argb);
    p.c[2] = QZ_ARGBRed(argb);
    return p;
  }

  // The expected target pixel after compositing pixel x, in real arithmetic;
  // blended colours come from the engine's blend functions.
  Pixel Expected(int x) const {
    const Pixel s = SourcePixel(x);
    const uint8_t* t = &target[x * Bpp(target_format)];
    if (target_format == QZ_FMT_MASK8) {
      // Mask targets gather coverage alone: a target of 55 under half cover becomes 155. These and
      // the gray targets below return before the mode is looked at, so each mode must give the
      // same result there.
      const double cover = MaskSource() || source_format == QZ_FMT_ARGB ? s.a
                           : with_clip                                  ? clip[x] / 255.0
                                                                        : 1;
      return {{t[0] + (255 - t[0]) * cover, 0, 0}, 0};
    }
    if (target_format == QZ_FMT_8BPP) {
      const double gray = MaskSource() ? QZ_Gray(int(s.c[2]), int(s.c[1]), int(s.c[0]))
                                       : 0.3 * s.c[2] + 0.59 * s.c[1] + 0.11 * s.c[0];
      return {{t[0] * (1 - s.a) + gray * s.a, 0, 0}, 0};
    }
    // Palette sources are composited as normal whatever the mode. The blended colour then stays
    // the source colour, and the final mix needs no special case.
    const bool blends = mode != QZ_BLEND_NORMAL && !PaletteSource();
    uint8_t source_bytes[3] = {uint8_t(s.c[0]), uint8_t(s.c[1]), uint8_t(s.c[2])};
    int blended[3] = {source_bytes[0], source_bytes[1], source_bytes[2]};
    if (blends) {
      if (QZ_IsNonSeparable(mode)) {
        QZ_BlendNonSeparable(mode, source_bytes, t, blended);
      } else {
        for (int i = 0; i < 3; ++i) blended[i] = QZ_Blend(mode, t[i], source_bytes[i]);
      }
    }
    const double ba = target_format == QZ_FMT_ARGB ? t[3] / 255.0 : 1;
    // The new alpha is an integer level, as the pixel stores it.
    const int ba8 = int(ba * 255), sa8 = int(std::lround(s.a * 255));
    // Union of both alphas, a + b - ab. Levels 128 and 128 give 256 - 64 = 192, and the source's
    // share becomes 128 / 192, about 0.67. An opaque target gives 255, so the share is simply the
    // source alpha.
    const double na = (ba8 + sa8 - ba8 * sa8 / 255) / 255.0;
    Pixel out = {{double(t[0]), double(t[1]), double(t[2])}, na};
    // With both alphas zero, the ratio below would divide by zero.
    if (na == 0) return out;
    const double ratio = s.a / na;
    // Masks blended non-separably onto alpha targets skip the backdrop-alpha mix.
    const double mix = MaskSource() && QZ_IsNonSeparable(mode) && ba > 0 ? 1 : ba;
    // The blended colour counts only as far as the backdrop is opaque; over a clear backdrop the
    // source colour goes in unblended.
    for (int i = 0; i < 3; ++i)
      out.c[i] = (1 - ratio) * t[i] + ratio * ((1 - mix) * s.c[i] + mix * blended[i]);
    return out;
  }

  void Run(std::vector<uint8_t>& out) const {
    CQZ_RowCompositor compositor;
    const uint32_t* pal = with_palette ? palette.data() : nullptr;
    ASSERT_TRUE(compositor.Init(target_format, source_format, pal, color, mode, with_clip));
    out = target;
    const uint8_t* c = with_clip ? clip.data() : nullptr;
    if (MaskSource()) {
      if (source_format == QZ_FMT_MASK1) {
        compositor.CompositeBitMaskRow(out.data(), source.data(), kBitOffset, kWidth, c);
      } else {
        compositor.CompositeByteMaskRow(out.data(), source.data(), kWidth, c);
      }
    } else if (PaletteSource()) {
      compositor.CompositePaletteRow(out.data(), source.data(), kBitOffset, kWidth, c);
    } else {
      compositor.CompositeColorRow(out.data(), source.data(), kWidth, c);
    }
  }
};

TEST(RowCompositor, EveryFormatPairModeAndClipMatchesRealCompositing) {
  const int targets[] = {QZ_FMT_MASK8, QZ_FMT_8BPP, QZ_FMT_RGB, QZ_FMT_RGB32, QZ_FMT_ARGB};
  struct Source {
    int format;
    bool palette;
  } sources[] = {{QZ_FMT_ARGB, false}, {QZ_FMT_RGB, false},   {QZ_FMT_RGB32, false},
                 {QZ_FMT_1BPP, true},  {QZ_FMT_1BPP, false},  {QZ_FMT_8BPP, true},
                 {QZ_FMT_8BPP, false}, {QZ_FMT_MASK1, false}, {QZ_FMT_MASK8, false}};
  const int modes[] = {QZ_BLEND_NORMAL, QZ_BLEND_MULTIPLY, QZ_BLEND_SOFTLIGHT, QZ_BLEND_SATURATION};
  // The fixed seed repeats the same rows in each run. The loops make 5 * 9 * 4 * 2 = 360 cases of
  // 64 pixels.
  std::mt19937 rng(7);
  for (int target : targets)
    for (const Source& source : sources)
      for (int mode : modes)
        for (bool with_clip : {false, true}) {
          Fixture f(rng);
          f.source_format = source.format;
          f.target_format = target;
          f.with_palette = source.palette;
          f.mode = mode;
          f.with_clip = with_clip;
          std::vector<uint8_t> out;
          f.Run(out);
          const int step = Bpp(target);
          for (int x = 0; x < kWidth; ++x) {
            const Pixel e = f.Expected(x);
            const uint8_t* got = &out[x * step];
            SCOPED_TRACE(testing::Message()
                         << "target " << std::hex << target << " source " << source.format
                         << std::dec << " palette " << source.palette << " mode " << mode
                         << " clip " << with_clip << " pixel " << x);
            if (target == QZ_FMT_ARGB) {
              ASSERT_NEAR(got[3], e.a * 255, 2);
              if (got[3] == 0) continue;  // the colour of a transparent pixel is free
            }
            const int channels = step == 1 ? 1 : 3;
            for (int i = 0; i < channels; ++i) ASSERT_NEAR(got[i], e.c[i], 3) << "channel " << i;
            // The fourth byte of RGB32 is kept, except by the plain block copy.
            const bool block_copy = source.format == QZ_FMT_RGB32 && mode == 0 && !with_clip;
            if (target == QZ_FMT_RGB32 && !block_copy) {
              ASSERT_EQ(got[3], f.target[x * 4 + 3]);
            }
          }
        }
}

// The first two calls must fail on their one-bit target, the third on its source format.
TEST(RowCompositor, RefusesTargetsWithoutRowRoutines) {
  CQZ_RowCompositor compositor;
  EXPECT_FALSE(compositor.Init(QZ_FMT_1BPP, QZ_FMT_RGB, nullptr, 0, 0, false));
  EXPECT_FALSE(compositor.Init(QZ_FMT_MASK1, QZ_FMT_MASK8, nullptr, 0, 0, false));
  EXPECT_FALSE(compositor.Init(QZ_FMT_RGB, 0x7, nullptr, 0, 0, false));
}

TEST(RowCompositor, ArgbSourceOntoTransparentTargetIsCopiedEvenWhenBlending) {
  CQZ_RowCompositor compositor;
  ASSERT_TRUE(compositor.Init(QZ_FMT_ARGB, QZ_FMT_ARGB, nullptr, 0, QZ_BLEND_DIFFERENCE, false));
  // The leftover colour 9 under alpha 0 must not show: a difference blend would give 1, 11, 21
  // instead of 10, 20, 30.
  uint8_t target[4] = {9, 9, 9, 0};
  const uint8_t source[4] = {10, 20, 30, 40};
  compositor.CompositeColorRow(target, source, 1, nullptr);
  EXPECT_EQ(std::vector<uint8_t>(target, target + 4), std::vector<uint8_t>(source, source + 4));
}

TEST(RowCompositor, BlendedRgbUnderZeroClipLeavesTransparentPixelTransparent) {
  CQZ_RowCompositor compositor;
  ASSERT_TRUE(compositor.Init(QZ_FMT_ARGB, QZ_FMT_RGB, nullptr, 0, QZ_BLEND_MULTIPLY, true));
  uint8_t target[4] = {0, 0, 0, 0};
  const uint8_t source[3] = {10, 20, 30};
  // Zero clip over zero alpha makes the union alpha zero, so no source share can be divided out.
  // Only alpha is checked, as the colour of such a pixel is free.
  const uint8_t clip[1] = {0};
  compositor.CompositeColorRow(target, source, 1, clip);
  EXPECT_EQ(target[3], 0);
}

}  // namespace
