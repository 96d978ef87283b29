/*
 * Composites rows of colour, palette or mask pixels onto a target row, with formats, blend mode
 * and paint settled once and then reused. Init checks the format pair, copies the palette or
 * splits the paint colour, and folds the choices into a selector; a row routine may run only after
 * it has returned true. Colour rows go through the selector to a template instance, palette rows
 * look up an entry per pixel, and both kinds of mask row meet in PaintRow. Row routines are const
 * and change only the target bytes. Pixels are B, G, R with alpha fourth, and the integer
 * divisions truncate.
 */
#include "render/ge/cqz_rowcompositor.h"

#include <cstring>

#include "base/cqz_memorymanager.h"
#include "render/ge/cqz_bitmapformat.h"
#include "render/ge/cqz_blend.h"

namespace {

// These bits add up to the case numbers written out in CompositeColorRow, so a changed value needs
// the cases changed with it. An RGB source on an ARGB target, Normal with a clip, gives 1 + 4 + 8
// = 13.
constexpr int kSourceNotArgb = 1;
constexpr int kTargetNotArgb = 2;
constexpr int kNormal = 4;
constexpr int kClip = 8;

// Init turns down any other target, and the row routines rely on that: once mask and gray are
// dealt with, a target that is not ARGB must be RGB or RGB32.
bool IsTargetFormat(int format) {
  return format == QZ_FMT_MASK8 || format == QZ_FMT_8BPP || format == QZ_FMT_RGB ||
         format == QZ_FMT_RGB32 || format == QZ_FMT_ARGB;
}

// Meant for whole-byte formats; a 1-bit format gives 0, so palette rows find their source pixels
// through PaletteIndex instead.
int BytesPerPixel(int format) { return QZ_FormatBpp(format) / 8; }

// A null clip counts as full coverage. Alpha 200 under clip 128 gives 25600 / 255 = 100.
int ClipWeighted(int alpha, const uint8_t* clip, int x) {
  return clip ? alpha * clip[x] / 255 : alpha;
}

// Blended colour of a source over a backdrop (both B, G, R), in B, G, R order.
void BlendColor(int mode, const uint8_t* backdrop, const uint8_t* source, int out[3]) {
  // The two helpers take their colours in opposite order: source first here, backdrop first in the
  // per-channel call below. The result goes to a separate array because callers still need the
  // untouched backdrop for mixing.
  if (QZ_IsNonSeparable(mode)) {
    QZ_BlendNonSeparable(mode, source, backdrop, out);
    return;
  }
  for (int i = 0; i < 3; ++i) out[i] = QZ_Blend(mode, backdrop[i], source[i]);
}

// The source's share sa x 255 / na of a pixel of new alpha na. Over an
// opaque backdrop na is 255 and the share the source alpha itself, without
// the division.
int SourceShare(int sa, int na) { return na == 255 ? sa : sa * 255 / na; }

// Source colour s with alpha sa over an ARGB pixel d; with a blended colour the
// source is first mixed with it by the backdrop alpha.
void CompositeOverAlpha(uint8_t* d, const uint8_t* s, int sa, const int* blended) {
  const int ba = d[3];
  // The alphas join as a union: 128 over 128 gives 256 - 64 = 192, and the source's share is then
  // 128 * 255 / 192 = 170. A source channel of 200 over 100 becomes (200 * 170 + 85 * 100) / 255 =
  // 166.
  const int na = ba + sa - ba * sa / 255;
  // Zero arises only when both alphas are zero; leaving here keeps SourceShare from dividing by
  // zero.
  if (na == 0) return;
  const int r = SourceShare(sa, na);
  for (int i = 0; i < 3; ++i) {
    int sc = s[i];
    // The blended colour counts only as far as the backdrop is present: with backdrop alpha 255 it
    // is used whole, and near 0 the plain source colour prevails.
    if (blended) sc = (blended[i] * ba + (255 - ba) * sc) / 255;
    d[i] = uint8_t((sc * r + (255 - r) * d[i]) / 255);
  }
  d[3] = uint8_t(na);
}

// The fourth byte is left alone, so callers with an ARGB target must set the alpha themselves.
void CopyColor(uint8_t* d, const uint8_t* s) {
  d[0] = s[0];
  d[1] = s[1];
  d[2] = s[2];
}

// Exact at both ends: coverage 0 keeps the target and 255 gives the source. Between them, 100
// mixed with 200 at 128 gives (12700 + 25600) / 255 = 150.
void Mix(uint8_t* d, const uint8_t* s, int coverage) {
  for (int i = 0; i < 3; ++i) d[i] = uint8_t((d[i] * (255 - coverage) + s[i] * coverage) / 255);
}

void MixBlended(uint8_t* d, const int* blended, int coverage) {
  for (int i = 0; i < 3; ++i)
    d[i] = uint8_t((d[i] * (255 - coverage) + blended[i] * coverage) / 255);
}

// Union of a coverage with an 8-bit mask value.
uint8_t Union(int t, int coverage) { return uint8_t(coverage + t - coverage * t / 255); }

// Colour rows by routine selector (see the record).
template <bool kBlend, bool kUseClip>
void ArgbToArgb(uint8_t* t, const uint8_t* s, int width, const uint8_t* clip, int mode) {
  for (int x = 0; x < width; ++x, t += 4, s += 4) {
    const int sa = kUseClip ? s[3] * clip[x] / 255 : s[3];
    // A fully transparent target has no colour to blend with or mix in, so the source colour is
    // taken as it is, in blend modes too, and the alpha is the clipped source alpha.
    if (t[3] == 0) {
      if (kUseClip) {
        CopyColor(t, s);
        t[3] = uint8_t(sa);
      } else {
        std::memcpy(t, s, 4);
      }
    } else if (!kBlend && sa == 255) {
      // An opaque source replaces the pixel whole (its alpha is 255 too).
      std::memcpy(t, s, 4);
    } else if (sa != 0) {
      int blended[3];
      if (kBlend) BlendColor(mode, t, s, blended);
      CompositeOverAlpha(t, s, sa, kBlend ? blended : nullptr);
    }
  }
}

// The source has no alpha and counts as opaque, so the clip byte alone serves as its alpha. The
// source step is 3 or 4 bytes, and a fourth source byte is never read.
template <bool kBlend, bool kUseClip>
void RgbToArgb(uint8_t* t, const uint8_t* s, int step, int width, const uint8_t* clip, int mode) {
  for (int x = 0; x < width; ++x, t += 4, s += step) {
    const int ba = t[3];
    int blended[3];
    if (!kUseClip) {
      // An opaque source always ends with alpha 255, but the blend still depends on the old alpha.
      // With alpha 128, source 200 and blended 100, the channel is (200 * 127 + 128 * 100) / 255 =
      // 149.
      if (kBlend && ba != 0) {
        BlendColor(mode, t, s, blended);
        for (int i = 0; i < 3; ++i) t[i] = uint8_t((s[i] * (255 - ba) + ba * blended[i]) / 255);
      } else {
        CopyColor(t, s);
      }
      t[3] = 255;
      continue;
    }
    const int c = clip[x];
    // Without a blend mode an empty backdrop needs no case of its own: below, the new alpha equals
    // c, the share comes to 255, and the source colour is stored whole.
    if (kBlend && ba == 0) {
      CopyColor(t, s);
      t[3] = uint8_t(c);
    } else if (!kBlend && c == 255) {
      CopyColor(t, s);
      t[3] = 255;
    } else if (c != 0) {
      const int na = c + ba - ba * c / 255;
      const int r = SourceShare(c, na);
      if (kBlend) BlendColor(mode, t, s, blended);
      for (int i = 0; i < 3; ++i) {
        const int sc = kBlend ? (s[i] * (255 - ba) + ba * blended[i]) / 255 : s[i];
        t[i] = uint8_t((sc * r + t[i] * (255 - r)) / 255);
      }
      t[3] = uint8_t(na);
    }
  }
}

// The target counts as an opaque backdrop, so the blended colour needs no weighting by target
// alpha and the source alpha is plain coverage. The fourth byte of an RGB32 target is not written.
template <bool kBlend, bool kUseClip>
void ArgbToRgb(uint8_t* t, int step, const uint8_t* s, int width, const uint8_t* clip, int mode) {
  for (int x = 0; x < width; ++x, t += step, s += 4) {
    const int sa = kUseClip ? s[3] * clip[x] / 255 : s[3];
    if (sa == 0) continue;
    if (kBlend) {
      int blended[3];
      BlendColor(mode, t, s, blended);
      MixBlended(t, blended, sa);
    } else if (sa == 255) {
      CopyColor(t, s);
    } else {
      Mix(t, s, sa);
    }
  }
}

template <bool kBlend, bool kUseClip>
void RgbToRgb(uint8_t* t, int target_step, const uint8_t* s, int source_step, int width,
              const uint8_t* clip, int mode) {
  // With equal steps the row is one block copy, which for RGB32 also carries the fourth byte
  // across; the pixel loop below leaves that byte as it was. The two rows must not overlap.
  if (!kBlend && !kUseClip && target_step == source_step) {
    std::memcpy(t, s, size_t(width) * size_t(target_step));
    return;
  }
  for (int x = 0; x < width; ++x, t += target_step, s += source_step) {
    const int c = kUseClip ? clip[x] : 255;
    if (c == 0) continue;
    if (kBlend) {
      int blended[3];
      BlendColor(mode, t, s, blended);
      if (c == 255) {
        for (int i = 0; i < 3; ++i) t[i] = uint8_t(blended[i]);
      } else {
        MixBlended(t, blended, c);
      }
    } else if (c == 255) {
      CopyColor(t, s);
    } else {
      Mix(t, s, c);
    }
  }
}

void MaskTargetRow(uint8_t* t, const uint8_t* s, int source_step, bool source_alpha, int width,
                   const uint8_t* clip) {
  // An opaque source without a clip covers every pixel, so the old mask values do not matter. The
  // source is not read unless it has alpha, which lets CompositePaletteRow pass its index row with
  // a step of 0.
  if (!source_alpha && !clip) {
    std::memset(t, 255, size_t(width));
    return;
  }
  for (int x = 0; x < width; ++x, s += source_step) {
    if (!source_alpha) {
      t[x] = Union(t[x], clip[x]);
      continue;
    }
    const int a = ClipWeighted(s[3], clip, x);
    // A union with 0 is the other value, so this only saves arithmetic.
    if (t[x] == 0) {
      t[x] = uint8_t(a);
    } else if (a != 0) {
      t[x] = Union(t[x], a);
    }
  }
}

void GrayTargetRow(uint8_t* t, const uint8_t* s, int source_step, bool source_alpha, int width,
                   const uint8_t* clip) {
  for (int x = 0; x < width; ++x, s += source_step) {
    // Bytes lie in B, G, R order, hence the reversed indices for the red, green and blue
    // arguments.
    const int g = QZ_Gray(s[2], s[1], s[0]);
    if (source_alpha) {
      const int a = ClipWeighted(s[3], clip, x);
      if (a != 0) t[x] = uint8_t((a * g + (255 - a) * t[x]) / 255);
    } else if (clip && clip[x] != 255) {
      t[x] = uint8_t(((255 - clip[x]) * t[x] + g * clip[x]) / 255);
    } else {
      t[x] = uint8_t(g);
    }
  }
}

// Bits run from the highest down: offset 3 and x 6 give bit 9, which is byte 1 shifted right by 6.
// For 8-bit rows the offset is ignored, so the pointer must already stand at the first pixel.
int PaletteIndex(const uint8_t* source, int bpp, int bit_offset, int x) {
  if (bpp == 8) return source[x];
  const int bit = bit_offset + x;
  return (source[bit >> 3] >> (7 - (bit & 7))) & 1;
}

}  // namespace

// The painting colour of mask rows, bound to one target kind.
struct CQZ_RowCompositor::Paint {
  // Held by reference, so a Paint must not outlive its compositor; PaintRow makes one for each
  // row.
  const CQZ_RowCompositor& rc;
  uint8_t color[3];  // B, G, R

  explicit Paint(const CQZ_RowCompositor& owner)
      : rc(owner),
        color{uint8_t(owner.mask_color_[2]), uint8_t(owner.mask_color_[1]),
              uint8_t(owner.mask_color_[0])} {}

  void Blended(const uint8_t* d, int out[3]) const { BlendColor(rc.blend_mode_, d, color, out); }

  // Reads the gray that Init stored in the red slot. The B, G, R array is of use only to the
  // colour targets.
  void Gray(uint8_t* t, int e) const {
    if (e != 0) *t = uint8_t((rc.mask_color_[0] * e + (255 - e) * *t) / 255);
  }
  void Mask(uint8_t* t, int e) const {
    if (*t == 0) {
      *t = uint8_t(e);
    } else if (e != 0) {
      *t = Union(*t, e);
    }
  }
  void Argb(uint8_t* t, int e) const {
    const int ba = t[3];
    // With nothing beneath, the colour is stored even at coverage 0, where the pixel stays
    // transparent. Past this point the old alpha is above 0, so the new alpha cannot be 0 when
    // SourceShare divides by it.
    if (ba == 0) {
      CopyColor(t, color);
      t[3] = uint8_t(e);
      return;
    }
    if (e == 0) return;
    const int na = ba + e - e * ba / 255;
    const int r = SourceShare(e, na);
    const int mode = rc.blend_mode_;
    int blended[3];
    if (mode != QZ_BLEND_NORMAL) Blended(t, blended);
    for (int i = 0; i < 3; ++i) {
      int s = color[i];
      if (mode != QZ_BLEND_NORMAL) {
        s = QZ_IsNonSeparable(mode) ? blended[i] : ((255 - ba) * color[i] + ba * blended[i]) / 255;
      }
      t[i] = uint8_t((r * s + t[i] * (255 - r)) / 255);
    }
    t[3] = uint8_t(na);
  }
  void Rgb(uint8_t* t, int e) const {
    if (e == 0) return;
    if (rc.blend_mode_ == QZ_BLEND_NORMAL) {
      Mix(t, color, e);
      return;
    }
    int blended[3];
    Blended(t, blended);
    MixBlended(t, blended, e);
  }
};

CQZ_RowCompositor::~CQZ_RowCompositor() { ReleasePalette(); }

void CQZ_RowCompositor::ReleasePalette() {
  QZ_Free(palette_);
  palette_ = nullptr;
}

bool CQZ_RowCompositor::Init(int target_format, int source_format, const uint32_t* palette,
                             uint32_t color, int blend_mode, bool uses_clip) {
  // Dropping the old palette first lets one compositor be prepared again without a leak, and keeps
  // a source without a palette from using the previous one.
  ReleasePalette();
  if (!IsTargetFormat(target_format) || !QZ_IsKnownFormat(source_format)) return false;
  target_format_ = target_format;
  source_format_ = source_format;
  blend_mode_ = blend_mode;
  const bool gray_target = target_format == QZ_FMT_8BPP;
  // The paint colour and its alpha are set only for mask sources, so the mask row routines need an
  // Init with a mask format. A palette passed with one is ignored.
  if (QZ_FormatKind(source_format) == QZ_KIND_MASK) {
    int r, g, b;
    QZ_SplitARGB(color, mask_alpha_, r, g, b);
    mask_color_[0] = gray_target ? QZ_Gray(r, g, b) : r;
    mask_color_[1] = g;
    mask_color_[2] = b;
  } else if (palette && QZ_FormatBpp(source_format) <= 8) {
    // The caller's array must hold this many entries: 2 for 1-bit sources, 256 for 8-bit ones. The
    // compositor keeps its own copy, so the array need not last beyond Init.
    const int entries = 1 << QZ_FormatBpp(source_format);
    palette_ = static_cast<uint32_t*>(QZ_AllocEx(sizeof(uint32_t) * entries, QZ_ALLOC_MAYFAIL));
    if (!palette_) return false;
    for (int i = 0; i < entries; ++i) {
      const uint32_t c = palette[i];
      // Turning entries to gray here spares the row loop a conversion for each pixel;
      // CompositePaletteRow then reads them as plain levels.
      palette_[i] = gray_target ? QZ_Gray(QZ_ARGBRed(c), QZ_ARGBGreen(c), QZ_ARGBBlue(c)) : c;
    }
  }
  selector_ = 0;
  if (source_format != QZ_FMT_ARGB) selector_ |= kSourceNotArgb;
  if (target_format != QZ_FMT_ARGB) selector_ |= kTargetNotArgb;
  if (blend_mode == QZ_BLEND_NORMAL) selector_ |= kNormal;
  // The clip variants read the clip row without a null test, so uses_clip must match what
  // CompositeColorRow is given: a promised clip may not be null, and on RGB, RGB32 and ARGB
  // targets an unannounced one is ignored.
  if (uses_clip) selector_ |= kClip;
  return true;
}

void CQZ_RowCompositor::CompositeColorRow(uint8_t* t, const uint8_t* s, int width,
                                          const uint8_t* clip) const {
  const int ss = BytesPerPixel(source_format_);
  const int ts = BytesPerPixel(target_format_);
  const bool source_alpha = source_format_ == QZ_FMT_ARGB;
  // Mask and gray targets leave before the switch and go by the clip pointer itself, so the
  // selector's target bit separates only ARGB from RGB and RGB32.
  if (target_format_ == QZ_FMT_MASK8) return MaskTargetRow(t, s, ss, source_alpha, width, clip);
  if (target_format_ == QZ_FMT_8BPP) return GrayTargetRow(t, s, ss, source_alpha, width, clip);
  const int mode = blend_mode_;
  // All sixteen sums of the four bits have a case. Choosing the template instance once per row
  // keeps the format, blend and clip tests out of the pixel loops.
  switch (selector_) {
    case 0:
      return ArgbToArgb<true, false>(t, s, width, clip, mode);
    case 4:
      return ArgbToArgb<false, false>(t, s, width, clip, mode);
    case 8:
      return ArgbToArgb<true, true>(t, s, width, clip, mode);
    case 12:
      return ArgbToArgb<false, true>(t, s, width, clip, mode);
    case 1:
      return RgbToArgb<true, false>(t, s, ss, width, clip, mode);
    case 5:
      return RgbToArgb<false, false>(t, s, ss, width, clip, mode);
    case 9:
      return RgbToArgb<true, true>(t, s, ss, width, clip, mode);
    case 13:
      return RgbToArgb<false, true>(t, s, ss, width, clip, mode);
    case 2:
      return ArgbToRgb<true, false>(t, ts, s, width, clip, mode);
    case 6:
      return ArgbToRgb<false, false>(t, ts, s, width, clip, mode);
    case 10:
      return ArgbToRgb<true, true>(t, ts, s, width, clip, mode);
    case 14:
      return ArgbToRgb<false, true>(t, ts, s, width, clip, mode);
    case 3:
      return RgbToRgb<true, false>(t, ts, s, ss, width, clip, mode);
    case 7:
      return RgbToRgb<false, false>(t, ts, s, ss, width, clip, mode);
    case 11:
      return RgbToRgb<true, true>(t, ts, s, ss, width, clip, mode);
    case 15:
      return RgbToRgb<false, true>(t, ts, s, ss, width, clip, mode);
  }
}

void CQZ_RowCompositor::CompositePaletteRow(uint8_t* t, const uint8_t* s, int bit_offset, int width,
                                            const uint8_t* clip) const {
  // Palette pixels count as opaque, so a mask target needs only the clip; the indices are never
  // looked at.
  if (target_format_ == QZ_FMT_MASK8) return MaskTargetRow(t, s, 0, false, width, clip);
  const int bpp = QZ_FormatBpp(source_format_);
  const int ts = BytesPerPixel(target_format_);
  const bool gray_target = target_format_ == QZ_FMT_8BPP;
  if (!clip && !gray_target && bpp == 8) return CopyPaletteRow(t, ts, s, width);
  for (int x = 0; x < width; ++x, t += ts) {
    const int index = PaletteIndex(s, bpp, bit_offset, x);
    const int c = clip ? clip[x] : 255;
    uint32_t entry;
    if (palette_) {
      entry = palette_[index];
    } else {
      // Without a palette a set bit is white and a clear one black, while an 8-bit index is its
      // own gray level.
      const int level = bpp == 1 ? index * 255 : index;
      entry = gray_target ? uint32_t(level) : QZ_ARGB(255, level, level, level);
    }
    if (gray_target) {
      const int g = int(entry);
      *t = c == 255 ? uint8_t(g) : uint8_t(((255 - c) * *t + g * c) / 255);
      continue;
    }
    const uint8_t color[3] = {uint8_t(QZ_ARGBBlue(entry)), uint8_t(QZ_ARGBGreen(entry)),
                              uint8_t(QZ_ARGBRed(entry))};
    // Full coverage replaces the pixel and makes it opaque; the alpha held in the palette entry is
    // not used. Partial coverage takes the clip byte as the source alpha.
    if (c == 255) {
      CopyColor(t, color);
      if (target_format_ == QZ_FMT_ARGB) t[3] = 255;
    } else if (target_format_ == QZ_FMT_ARGB) {
      if (c != 0) CompositeOverAlpha(t, color, c, nullptr);
    } else {
      Mix(t, color, c);
    }
  }
}

namespace {

// Each pixel takes its entry, or the gray level of its index without a
// palette; the choices are made once per row.
template <int kBytes, bool kAlpha, bool kPalette>
void CopyEntries(uint8_t* t, const uint8_t* s, int width, const uint32_t* palette) {
  for (int x = 0; x < width; ++x, t += kBytes) {
    const uint32_t entry = kPalette ? palette[s[x]] : QZ_ARGB(255, s[x], s[x], s[x]);
    t[0] = uint8_t(QZ_ARGBBlue(entry));
    t[1] = uint8_t(QZ_ARGBGreen(entry));
    t[2] = uint8_t(QZ_ARGBRed(entry));
    // With 4-byte RGB32 pixels kAlpha is false and the fourth byte keeps its old value.
    if (kAlpha) t[3] = 255;
  }
}

template <int kBytes, bool kAlpha>
void CopyEntriesOf(uint8_t* t, const uint8_t* s, int width, const uint32_t* palette) {
  if (palette) return CopyEntries<kBytes, kAlpha, true>(t, s, width, palette);
  CopyEntries<kBytes, kAlpha, false>(t, s, width, palette);
}

}  // namespace

// Unclipped 8-bit rows onto colour targets (3 or 4 bytes a pixel).
void CQZ_RowCompositor::CopyPaletteRow(uint8_t* t, int ts, const uint8_t* s, int width) const {
  // Three bytes a pixel can only be RGB here; the 4-byte targets differ in whether an alpha is
  // written.
  if (ts == 3) return CopyEntriesOf<3, false>(t, s, width, palette_);
  if (target_format_ == QZ_FMT_ARGB) return CopyEntriesOf<4, true>(t, s, width, palette_);
  CopyEntriesOf<4, false>(t, s, width, palette_);
}

void CQZ_RowCompositor::CompositeByteMaskRow(uint8_t* target, const uint8_t* mask, int width,
                                             const uint8_t* clip) const {
  // No bit offset exists for byte masks, so the caller moves the mask pointer to the first pixel.
  PaintRow(target, mask, 0, false, width, clip);
}

void CQZ_RowCompositor::CompositeBitMaskRow(uint8_t* target, const uint8_t* mask, int bit_offset,
                                            int width, const uint8_t* clip) const {
  PaintRow(target, mask, bit_offset, true, width, clip);
}

namespace {

// Coverage of pixel x of a mask row: 0 for clear bits of 1-bit masks.
template <bool kBits>
int Coverage(const uint8_t* mask, int bit_offset, int x, int alpha, const uint8_t* clip) {
  // A clear bit yields -1, which makes PaintLoop skip the pixel altogether. A zero byte in an
  // 8-bit mask yields 0 instead and still reaches the paint routine, so each of those must cope
  // with coverage 0.
  if (kBits) {
    const int bit = bit_offset + x;
    if (!((mask[bit >> 3] >> (7 - (bit & 7))) & 1)) return -1;
    return clip ? alpha * clip[x] / 255 : alpha;
  }
  // Dividing once by 255 * 255 truncates only once: three values of 128 give 2097152 / 65025 = 32.
  // The largest product, 255 cubed, fits a 32-bit int.
  return clip ? alpha * mask[x] * clip[x] / 65025 : alpha * mask[x] / 255;
}

template <bool kBits, typename PaintPixel>
void PaintLoop(uint8_t* t, int step, const uint8_t* mask, int bit_offset, int width, int alpha,
               const uint8_t* clip, PaintPixel paint) {
  for (int x = 0; x < width; ++x, t += step) {
    const int e = Coverage<kBits>(mask, bit_offset, x, alpha, clip);
    if (e >= 0) paint(t, e);
  }
}

// Turns the run-time mask kind into the template argument once per row, so the loop above does not
// test it for each pixel.
template <typename PaintPixel>
void PaintLoop(bool bits, uint8_t* t, int step, const uint8_t* mask, int bit_offset, int width,
               int alpha, const uint8_t* clip, PaintPixel paint) {
  if (bits) return PaintLoop<true>(t, step, mask, bit_offset, width, alpha, clip, paint);
  PaintLoop<false>(t, step, mask, bit_offset, width, alpha, clip, paint);
}

}  // namespace

void CQZ_RowCompositor::PaintRow(uint8_t* t, const uint8_t* mask, int bit_offset, bool bits,
                                 int width, const uint8_t* clip) const {
  const Paint paint(*this);
  const int step = BytesPerPixel(target_format_);
  const int alpha = mask_alpha_;
  switch (target_format_) {
    case QZ_FMT_8BPP:
      return PaintLoop(bits, t, step, mask, bit_offset, width, alpha, clip,
                       [&](uint8_t* p, int e) { paint.Gray(p, e); });
    case QZ_FMT_MASK8:
      return PaintLoop(bits, t, step, mask, bit_offset, width, alpha, clip,
                       [&](uint8_t* p, int e) { paint.Mask(p, e); });
  }
  const bool argb = target_format_ == QZ_FMT_ARGB;
  // Here each set bit has coverage 255 and nothing to blend, so the colour is stored outright and
  // the computed coverage is ignored. Clear bits are still skipped by the loop.
  if (bits && !clip && alpha == 255 && blend_mode_ == QZ_BLEND_NORMAL) {
    return PaintLoop<true>(t, step, mask, bit_offset, width, alpha, clip, [&](uint8_t* p, int) {
      CopyColor(p, paint.color);
      if (argb) p[3] = 255;
    });
  }
  if (argb) {
    return PaintLoop(bits, t, step, mask, bit_offset, width, alpha, clip,
                     [&](uint8_t* p, int e) { paint.Argb(p, e); });
  }
  // ARGB targets have already returned, so these pixels have no alpha to keep up.
  if (!bits && !clip && alpha == 255 && blend_mode_ == QZ_BLEND_NORMAL) {
    // The coverage is the mask byte itself: covered pixels take the colour
    // whole, edges mix, as the general loop computes them.
    for (int x = 0; x < width; ++x, t += step) {
      if (mask[x] == 255) {
        CopyColor(t, paint.color);
      } else if (mask[x] != 0) {
        Mix(t, paint.color, mask[x]);
      }
    }
    return;
  }
  PaintLoop(bits, t, step, mask, bit_offset, width, alpha, clip,
            [&](uint8_t* p, int e) { paint.Rgb(p, e); });
}
