// Text output of the output device: runs of glyphs as cached glyph bitmaps
// combined into one bitmap per run, or as outlines filled, stroked or
// collected into a clip.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>

#include "base/cqz_affinematrix.h"
#include "base/qz_round.h"
#include "render/font/cqz_font.h"
#include "render/font/cqz_glyphcache.h"
#include "render/font/cqz_graphicsmodule.h"
#include "render/font/qz_glyphrun.h"
#include "render/ge/cqz_bitmap.h"
#include "render/ge/cqz_outputdevice.h"
#include "render/ge/cqz_vectorpath.h"
#include "render/ge/qz_glyphposition.h"

namespace {

// Glyphs larger than this many device pixels per em, along either axis of
// the glyph, are drawn from their outlines.
constexpr float kLargestBitmapGlyph = 50;

struct RunDeleter {
  void operator()(QZ_GlyphRunItem* items) const { delete[] items; }
};
using RunItems = std::unique_ptr<QZ_GlyphRunItem[], RunDeleter>;

// Adds the absolute parts of each axis, a sum at least as large as the true length: a 40-pixel
// glyph turned by 45 degrees gives 28.3 + 28.3 = 56.6 and counts as large. The isfinite test is
// needed because a comparison with NaN is false and would pass such a matrix as small.
bool IsLargeGlyph(const CQZ_AffineMatrix& m) {
  return std::fabs(m.a) + std::fabs(m.b) > kLargestBitmapGlyph ||
         std::fabs(m.c) + std::fabs(m.d) > kLargestBitmapGlyph ||
         !std::isfinite(m.a + m.b + m.c + m.d);
}

// The glyph's own adjustment comes first and the run's matrix after it, the order DrawTextPath
// follows too, so bitmaps and outlines take the same shape.
CQZ_AffineMatrix GlyphMatrix(const QZ_GlyphPosition& g, const CQZ_AffineMatrix& run) {
  if (!g.adjust) return run;
  CQZ_AffineMatrix m;
  m.Set(g.adjust_a, g.adjust_b, g.adjust_c, g.adjust_d, 0, 0);
  m.Concat(run);
  return m;
}

int32_t Clamp32(int64_t v) { return int32_t(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

// Position of a glyph's first pixel in a bitmap whose origin lies at box's corner.
int GlyphLeft(const QZ_GlyphRunItem& item, const CQZ_RectI& box) {
  return Clamp32(int64_t(item.x) + item.glyph->left - box.left);
}
int GlyphTop(const QZ_GlyphRunItem& item, const CQZ_RectI& box) {
  return Clamp32(int64_t(item.y) - item.glyph->top - box.top);
}

// One-bit rows hold the leftmost pixel in the highest bit: x = 10 reads byte 1, shifted right by
// 5. Eight-bit coverage is cut at half, so 128 is on and 127 off.
bool GlyphPixelOn(const CQZ_Bitmap& glyph, int x, int y) {
  const uint8_t* row = glyph.GetScanline(y);
  return glyph.GetBPP() == 1 ? (row[x / 8] >> (7 - x % 8)) & 1 : row[x] >= 128;
}

// Sets the bits of every glyph in a 1-bit mask over the box: overlapping
// glyphs add up, none erases another.
void CombineMono(const QZ_GlyphRunItem* items, int count, const CQZ_RectI& box, CQZ_Bitmap& mask) {
  for (int i = 0; i < count; ++i) {
    if (!items[i].glyph) continue;
    const CQZ_Bitmap& glyph = items[i].glyph->bitmap;
    const int left = GlyphLeft(items[i], box), top = GlyphTop(items[i], box);
    // The box may have been cut to the clip, so a glyph can start outside the mask: with left = -2
    // its first two columns are dropped and x starts at 2.
    const int x0 = std::max(0, -left), x1 = std::min(glyph.GetWidth(), mask.GetWidth() - left);
    const int y0 = std::max(0, -top), y1 = std::min(glyph.GetHeight(), mask.GetHeight() - top);
    for (int y = y0; y < y1; ++y) {
      uint8_t* row = mask.GetWritableScanline(top + y);
      for (int x = x0; x < x1; ++x) {
        if (GlyphPixelOn(glyph, x, y)) row[(left + x) / 8] |= uint8_t(0x80 >> ((left + x) % 8));
      }
    }
  }
}

// Paints one LCD glyph into an RGB bitmap: its three coverage bytes per pixel
// weight red, green and blue separately, blended in linear light.
void PaintLcdGlyph(const QZ_GlyphRunItem& item, const CQZ_RectI& box, uint32_t argb, bool bgr,
                   CQZ_Bitmap& work) {
  const uint8_t* decode = QZ_GetSrgbDecodeTable();
  const uint8_t* encode = QZ_GetSrgbEncodeTable();
  const int alpha = QZ_ARGBAlpha(argb);
  // Linear colour in the order the pixel bytes lie: blue, green, red.
  const int linear[3] = {decode[QZ_ARGBBlue(argb)], decode[QZ_ARGBGreen(argb)],
                         decode[QZ_ARGBRed(argb)]};
  const CQZ_Bitmap& glyph = item.glyph->bitmap;
  const int left = GlyphLeft(item, box), top = GlyphTop(item, box);
  const int p0 = std::max(left, 0), p1 = std::min(left + glyph.GetWidth() / 3, work.GetWidth());
  const int bytes = work.GetBPP() / 8;
  for (int r = std::max(0, -top); r < glyph.GetHeight() && top + r < work.GetHeight(); ++r) {
    const uint8_t* coverage = glyph.GetScanline(r);
    uint8_t* pixel = work.GetWritableScanline(top + r) + size_t(p0) * bytes;
    for (int p = p0; p < p1; ++p, pixel += bytes) {
      const uint8_t* sub = coverage + 3 * (p - left);
      // The first sub-pixel lies over red, the third over blue (reversed on
      // blue-green-red panels).
      const int cover[3] = {(bgr ? sub[0] : sub[2]) * alpha / 255, sub[1] * alpha / 255,
                            (bgr ? sub[2] : sub[0]) * alpha / 255};
      // A sub-pixel the glyph does not cover keeps its byte: the way through
      // the byte-wide linear tables and back would move dark bytes.
      for (int c = 0; c < 3; ++c) {
        if (cover[c] == 0) continue;
        // The two weights add up to 255, which keeps the quotient a valid index into the encode
        // table. Coverage 200 at alpha 128 gives 200 * 128 / 255 = 100, so 100 parts of the text
        // colour meet 155 parts of the byte already there.
        pixel[c] = encode[(cover[c] * linear[c] + decode[pixel[c]] * (255 - cover[c])) / 255];
      }
    }
  }
}

}  // namespace

// Works in 64 bits and clamps at the end, so far-off positions do not overflow. When no item has a
// bitmap the box is all zeros and thus empty. An LCD bitmap counts a third of its width: x = 10,
// left = 2 and 30 bytes span 12 to 22.
CQZ_RectI QZ_GetGlyphRunBox(const QZ_GlyphRunItem* items, int count, int anti_alias) {
  bool any = false;
  int64_t left = 0, top = 0, right = 0, bottom = 0;
  for (int i = 0; i < count; ++i) {
    if (!items[i].glyph) continue;
    const CQZ_Bitmap& b = items[i].glyph->bitmap;
    const int64_t l = int64_t(items[i].x) + items[i].glyph->left;
    const int64_t t = int64_t(items[i].y) - items[i].glyph->top;
    const int64_t r = l + (anti_alias == QZ_GLYPH_AA_LCD ? b.GetWidth() / 3 : b.GetWidth());
    const int64_t bt = t + b.GetHeight();
    if (!any) {
      left = l, top = t, right = r, bottom = bt;
      any = true;
    } else {
      left = std::min(left, l), top = std::min(top, t);
      right = std::max(right, r), bottom = std::max(bottom, bt);
    }
  }
  return {Clamp32(left), Clamp32(top), Clamp32(right), Clamp32(bottom)};
}

// Rounding each origin on its own can squeeze two glyphs together. Walking from the end to the
// front, this widens by one pixel each gap that lost more than half a pixel. The first and last
// items stay put, which is why fewer than three need no work, and a run that is neither level nor
// upright is left alone.
void QZ_AdjustGlyphSpacing(QZ_GlyphRunItem* items, int count) {
  if (count < 3) return;
  const QZ_GlyphRunItem& first = items[0];
  const QZ_GlyphRunItem& last = items[count - 1];
  bool horizontal;
  if (first.y == last.y && first.x != last.x) {
    horizontal = true;
  } else if (first.x == last.x) {
    horizontal = false;
  } else {
    return;
  }
  auto pixel = [horizontal](QZ_GlyphRunItem& item) -> int& { return horizontal ? item.x : item.y; };
  auto exact = [horizontal](const QZ_GlyphRunItem& item) {
    return horizontal ? item.origin_x : item.origin_y;
  };
  int next_pixel = pixel(items[count - 1]);
  float next_exact = exact(items[count - 1]);
  for (int i = count - 2; i > 0; --i) {
    if (!items[i].glyph) continue;
    int& c = pixel(items[i]);
    const float v = exact(items[i]);
    // Origins 10.6 and 13.4 round to 11 and 13: the exact gap of 2.8 exceeds the pixel gap of 2 by
    // 0.8, so the first moves to 10.
    if (std::fabs(next_exact - v) - std::abs(int64_t(next_pixel) - c) > 0.5f) {
      c += next_exact > v ? -1 : 1;  // away from the next glyph
    }
    next_pixel = c;
    next_exact = v;
  }
}

// Returns 1 when the run is dealt with, also when there is nothing to paint, and 0 when it could
// not be drawn. Glyph bitmaps are loaded first, then spaced, boxed and combined, and the device is
// written once at the end; while they load, the whole run can still switch to DrawTextPath without
// painting a glyph twice.
int CQZ_OutputDevice::DrawNormalText(int count, const QZ_GlyphPosition* glyphs, CQZ_Font* font,
                                     CQZ_GlyphCacheMgr* cache, float font_size,
                                     const CQZ_AffineMatrix* char_to_device, uint32_t argb,
                                     int flags) {
  if (!driver_) return 0;
  if (count <= 0 || !glyphs || !font || QZ_ARGBAlpha(argb) == 0) return 1;
  if (device_class_ != QZ_DEVICE_DISPLAY) {
    if (!(flags & QZ_TEXT_NO_DEVICE_TEXT) &&
        driver_->DrawDeviceText(count, glyphs, font, cache, char_to_device, font_size, argb)) {
      return 1;
    }
    // A translucent run the driver did not take stops here; an opaque one goes on, as outlines or
    // as a one-bit mask.
    if (QZ_ARGBAlpha(argb) < 255) return 0;
  }
  CQZ_AffineMatrix run_matrix = char_to_device ? *char_to_device : CQZ_AffineMatrix();
  run_matrix.Scale(font_size, -font_size);  // glyph space (y up) to device pixels
  // char_to_device already ends in device pixels, so it takes the place of char_to_user and no
  // user_to_device follows.
  auto as_outlines = [&] {
    return DrawTextPath(count, glyphs, font, cache, font_size, char_to_device, nullptr, nullptr,
                        argb, 0, nullptr);
  };
  if (font->GetFace() && IsLargeGlyph(run_matrix)) return as_outlines();
  if (!cache) {
    CQZ_GraphicsModule* module = CQZ_GraphicsModule::Get();
    cache = module ? module->GetGlyphCacheMgr() : nullptr;
    if (!cache) return 0;
  }
  CQZ_FaceGlyphCache* face_cache = cache->GetFaceCache(font);
  if (!face_cache) return 1;  // a font with nothing to draw with
  // LCD mode blends each colour byte with the device's own pixels, so it is kept to devices of 16
  // bits or more without alpha output, whose work bitmap below starts as a copy of the device.
  int mode = QZ_GLYPH_AA_NORMAL;
  if (device_class_ != QZ_DEVICE_DISPLAY || bpp_ == 1) {
    mode = QZ_GLYPH_AA_MONO;
  } else if ((flags & QZ_TEXT_LCD) && font->GetFace() && bpp_ >= 16 &&
             !(render_caps_ & QZ_RC_ALPHA_OUTPUT)) {
    mode = QZ_GLYPH_AA_LCD;
  }
  RunItems items(new QZ_GlyphRunItem[count]);
  if (!items) return 0;
  for (int i = 0; i < count; ++i) {
    const QZ_GlyphPosition& g = glyphs[i];
    QZ_GlyphRunItem& item = items[i];
    item.origin_x = g.origin_x;
    item.origin_y = g.origin_y;
    if (char_to_device) char_to_device->TransformPoint(item.origin_x, item.origin_y);
    // The exact origin stays beside the rounded one for QZ_AdjustGlyphSpacing to compare.
    item.x = QZ_Round(item.origin_x);
    item.y = QZ_Round(item.origin_y);
    const CQZ_AffineMatrix matrix = GlyphMatrix(g, run_matrix);
    // The run's matrix was tested above, so this test is repeated just for a glyph whose own
    // adjustment changes it.
    if (font->GetFace() && g.adjust && IsLargeGlyph(matrix)) return as_outlines();
    bool too_large = false;
    item.glyph =
        face_cache->LoadGlyphBitmap(font, g.glyph_index, matrix, g.width, mode, &too_large);
    if (too_large) return as_outlines();
  }
  // Must come before the box is taken, since it moves glyphs.
  QZ_AdjustGlyphSpacing(items.get(), count);
  CQZ_RectI box = QZ_GetGlyphRunBox(items.get(), count, mode);
  box.Intersect(clip_box_);
  const int width = box.right - box.left, height = box.bottom - box.top;
  if (width <= 0 || height <= 0) return 1;

  CQZ_Bitmap work;
  if (mode == QZ_GLYPH_AA_MONO) {
    if (!work.Create(width, height, QZ_FMT_MASK1)) return 0;
    work.Clear(0);
    CombineMono(items.get(), count, box, work);
    return SetBitMask(&work, box.left, box.top, argb);
  }
  // An 8-bit device gets a coverage mask, a device with alpha output a bitmap that starts
  // transparent, and any other a copy of its own pixels to blend over, so there a failed GetBitmap
  // ends the call.
  const bool as_mask = bpp_ == 8;
  const bool with_alpha = !as_mask && (render_caps_ & QZ_RC_ALPHA_OUTPUT);
  if (as_mask || with_alpha) {
    if (!work.Create(width, height, as_mask ? QZ_FMT_MASK8 : QZ_FMT_ARGB)) return 0;
    work.Clear(0);
  } else if (!work.Create(width, height, QZ_FMT_RGB) || !GetBitmap(&work, box.left, box.top)) {
    return 0;
  }
  // A mask collects coverage only; the colour comes when it is put.
  const uint32_t paint = as_mask ? 0xFF000000 : argb;
  for (int i = 0; i < count; ++i) {
    if (!items[i].glyph) continue;
    if (mode == QZ_GLYPH_AA_LCD) {
      PaintLcdGlyph(items[i], box, argb, flags & QZ_TEXT_BGR_STRIPE, work);
      continue;
    }
    const CQZ_Bitmap& glyph = items[i].glyph->bitmap;
    work.CompositeMaskFrom(GlyphLeft(items[i], box), GlyphTop(items[i], box), glyph.GetWidth(),
                           glyph.GetHeight(), &glyph, paint, 0, 0, 0, nullptr);
  }
  return as_mask ? SetBitMask(&work, box.left, box.top, argb)
                 : SetBitmap(&work, box.left, box.top, 0);
}

// Builds one outline per glyph and leaves user_to_device to DrawPath and to the clip. A glyph
// without an outline is skipped. When a DrawPath fails the call returns 0 at once, with the glyphs
// before it already drawn and in the clip.
int CQZ_OutputDevice::DrawTextPath(int count, const QZ_GlyphPosition* glyphs, CQZ_Font* font,
                                   CQZ_GlyphCacheMgr* cache, float font_size,
                                   const CQZ_AffineMatrix* char_to_user,
                                   const CQZ_AffineMatrix* user_to_device,
                                   const CQZ_StrokeStyle* style, uint32_t fill_argb,
                                   uint32_t stroke_argb, CQZ_VectorPath* clip_accumulator) {
  if (!driver_) return 0;
  if (count <= 0 || !glyphs || !font) return 1;
  if (!cache) {
    CQZ_GraphicsModule* module = CQZ_GraphicsModule::Get();
    cache = module ? module->GetGlyphCacheMgr() : nullptr;
    if (!cache) return 0;
  }
  CQZ_FaceGlyphCache* face_cache = cache->GetFaceCache(font);
  if (!face_cache) return 1;
  // With both colours 0 nothing is drawn and the outlines go to the clip alone.
  const bool paint = fill_argb || stroke_argb;
  CQZ_VectorPath outline;  // one glyph's outline, its room kept for the next
  for (int i = 0; i < count; ++i) {
    const QZ_GlyphPosition& g = glyphs[i];
    CQZ_AffineMatrix m;
    if (g.adjust) m.Set(g.adjust_a, g.adjust_b, g.adjust_c, g.adjust_d, 0, 0);
    // Scales by the font size, then moves to the origin: at size 12 and origin (100, 50) the point
    // (0.5, 0.5) lands on (106, 56), before char_to_user applies.
    m.Concat(font_size, 0, 0, font_size, g.origin_x, g.origin_y);
    if (char_to_user) m.Concat(*char_to_user);
    // Without this the outline would still hold the previous glyph, which would be drawn again.
    outline.TrimPoints(0);
    if (!face_cache->AppendGlyphPath(font, g.glyph_index, g.width, m, &outline)) continue;
    if (paint && !DrawPath(&outline, user_to_device, style, fill_argb, stroke_argb,
                           fill_argb ? QZ_FILL_WINDING : QZ_FILL_NONE)) {
      return 0;
    }
    if (clip_accumulator) clip_accumulator->Append(outline, user_to_device);
  }
  return 1;
}
