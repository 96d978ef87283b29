// The brush and the eraser: stamps of the tip's kernel through the stroke
// buffer, limited by the selection.
#include <algorithm>
#include <cmath>

#include "editor/image/kwe_stroke.h"

namespace {

// The brush pixel: the colour blended over the stroke base.
struct BrushPixel {
  // Refers to locals of the calling method, so the object must not be kept beyond the call.
  const KWE_StrokeImages& s;
  const CKWE_BrushTip& tip;
  uint32_t colorref;
  // Called by the stamping helpers with a pixel's byte offset and the tip's coverage there; the
  // pixel coordinates are not needed. Three colour bytes are handled and nothing else in the pixel
  // is touched.
  void operator()(size_t at, int, int, int coverage) const {
    for (int c = 0; c < 3; ++c) {
      KWE_MixStrokeByte(s.working[at + c], s.base[at + c], s.buffer[at + c],
                        KWE_ColorByte(colorref, c), tip.GetMode(), coverage, tip.GetOpacity());
    }
  }
};

// Gives KWE_ErasePixel the same call shape as BrushPixel, so the stamping and walking helpers
// serve brush and eraser alike.
struct ErasePixel {
  const KWE_StrokeImages& s;
  const CKWE_BrushTip& tip;
  uint32_t colorref;
  // Only the value 1 selects the as-loaded pixels; any other value erases to colorref.
  int history;
  void operator()(size_t at, int, int, int coverage) const {
    KWE_ErasePixel(s.working, s.base, s.buffer, s.loaded, &tip, colorref, coverage, at, history);
  }
};

// Replaces the pixels of [x0, x1) x [y0, y1) by the as-loaded pixels or the
// colour.
void ReplaceBlock(const KWE_StrokeImages& s, int x0, int y0, int x1, int y1, uint32_t colorref,
                  bool history) {
  // Clipping keeps the half-open form: columns [-3, 4) become [0, 4). A block wholly outside the
  // image ends with start >= end, and the loops do nothing.
  x0 = std::max(x0, 0);
  y0 = std::max(y0, 0);
  x1 = std::min(x1, s.width);
  y1 = std::min(y1, s.height);
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) {
      if (!s.Paintable(x, y)) continue;
      const size_t at = s.Offset(x, y);
      for (int c = 0; c < 3; ++c) {
        // Reads s.loaded unchecked, so callers asking for history must have made sure it is there.
        s.working[at + c] = history ? s.loaded[at + c] : KWE_ColorByte(colorref, c);
      }
    }
  }
}

// The (2s + 1)-square centred on (x, y).
void ReplaceSquare(const KWE_StrokeImages& s, int x, int y, int half, uint32_t colorref,
                   bool history) {
  // The + 1 makes up for the exclusive end: x = 10 with half = 2 gives [8, 13), five columns.
  ReplaceBlock(s, x - half, y - half, x + half + 1, y + half + 1, colorref, history);
}

}  // namespace

// Erases one pixel towards a target, the as-loaded pixel or the colour. The tip's mode picks the
// blend, not the layer method that started the stroke; in a mode without a case the pixel stays as
// it is.
void KWE_ErasePixel(uint8_t* working, const uint8_t* base, uint8_t* buffer, const uint8_t* loaded,
                    const CKWE_BrushTip* tip, uint32_t colorref, int w, size_t at, int history) {
  // Without an as-loaded image a history erase falls back to the colour here, whereas EraseBlock
  // and EraseBlockLine refuse to draw.
  const bool to_history = history == 1 && loaded;
  for (int c = 0; c < 3; ++c) {
    const int target = to_history ? loaded[at + c] : KWE_ColorByte(colorref, c);
    const int b = base[at + c];
    switch (tip->GetMode()) {
      case KWE_ERASE_BLOCK:
        // Full replacement: the coverage w plays no part.
        working[at + c] = uint8_t(target);
        break;
      case KWE_ERASE_PENCIL:
        // Mixes from the base instead of the working pixel, so stamping a pixel again with the
        // same coverage does not deepen it. The two branches round differently: at w = 255 a
        // target of 200 gives 200 with history, but 51000 >> 8 = 199 with the colour.
        working[at + c] = uint8_t(to_history ? (w * target + b * (255 - w)) / 255
                                             : (w * target + b * (255 - w)) >> 8);
        break;
      case KWE_ERASE_BRUSH: {
        // Coverage builds up in the stroke buffer, so overlapping stamps move closer to the
        // target. Erasing to colour 0 with w = 128 takes a buffer byte from 200 to 25400 >> 8 =
        // 99, and the next stamp takes it to 49.
        const int s = to_history ? (w * target + buffer[at + c] * (255 - w)) / 255
                                 : (w * target + buffer[at + c] * (255 - w)) >> 8;
        const int opacity = tip->GetOpacity();
        // Opacity is applied afresh over the base for each stamp, which limits the whole stroke
        // and not the single stamp. With base 200 and opacity 128, buffer values of 99 and 49 show
        // as 148 and 123.
        working[at + c] = uint8_t((opacity * s + b * (255 - opacity)) >> 8);
        // Stored without the opacity; feeding back the working byte would apply opacity again with
        // each stamp.
        buffer[at + c] = uint8_t(s);
        break;
      }
    }
  }
}

void CKWE_ImageLayer::BrushDab(CKWE_ImageLayer* base, CKWE_ImageLayer* buffer, CKWE_BrushTip* tip,
                               uint32_t colorref, int px, int py,
                               const CKWE_RasterSelection* selection) {
  KWE_StrokeImages s;
  // Fills s for the drawing below; when it fails, the layer is left unpainted.
  if (!KWE_OpenPainted(this, base, buffer, tip, selection, s)) return;
  BrushPixel pixel{s, *tip, colorref};
  KWE_StampDab(s, *tip, px, py, tip->GetFlow(), pixel);
}

void CKWE_ImageLayer::BrushStart(CKWE_ImageLayer* base, CKWE_ImageLayer* buffer, CKWE_BrushTip* tip,
                                 uint32_t colorref, int px, int py,
                                 const CKWE_RasterSelection* selection) {
  KWE_StrokeImages s;
  if (!KWE_OpenPainted(this, base, buffer, tip, selection, s)) return;
  BrushPixel pixel{s, *tip, colorref};
  // Unlike BrushDab, passes no flow to the stamping helper.
  KWE_StampStart(s, *tip, px, py, pixel);
}

void CKWE_ImageLayer::BrushLine(CKWE_ImageLayer* base, CKWE_ImageLayer* buffer, CKWE_BrushTip* tip,
                                uint32_t colorref, int x0, int y0, int x1, int y1,
                                const CKWE_RasterSelection* selection) {
  KWE_StrokeImages s;
  if (!KWE_OpenPainted(this, base, buffer, tip, selection, s)) return;
  BrushPixel pixel{s, *tip, colorref};
  KWE_WalkAntiAliased(s, *tip, x0, y0, x1, y1, false, tip->GetFlow(), pixel);
}

int CKWE_ImageLayer::BrushSpacedLine(CKWE_ImageLayer* base, CKWE_ImageLayer* buffer,
                                     CKWE_BrushTip* tip, uint32_t colorref,
                                     CKWE_StrokePoint* previous, const CKWE_StrokePoint& current,
                                     const CKWE_RasterSelection* selection) {
  KWE_StrokeImages s;
  // A stroke that cannot be opened returns 0 and leaves previous untouched.
  if (!KWE_OpenPainted(this, base, buffer, tip, selection, s)) return 0;
  BrushPixel pixel{s, *tip, colorref};
  // The walker chooses the positions and calls back for each one. The lambda captures by
  // reference, which holds because it is used only during this call.
  return KWE_WalkSpaced(s, *tip, previous, current,
                        [&](int x, int y) { KWE_StampDab(s, *tip, x, y, tip->GetFlow(), pixel); });
}

void CKWE_ImageLayer::EraseBlock(const CKWE_ImageLayer* loaded, uint32_t colorref, int history,
                                 int px, int py, int half, const CKWE_RasterSelection* selection) {
  KWE_StrokeImages s;
  const bool to_history = history == 1;
  // Block erasing mixes nothing, so it opens no base or buffer; the as-loaded image is passed only
  // when history asks for it.
  if (!KWE_OpenStroke(this, nullptr, nullptr, to_history ? loaded : nullptr, selection, s)) return;
  // ReplaceBlock would read through a null pointer otherwise.
  if (to_history && !s.loaded) return;
  half = KWE_Clamp(half, 0, KWE_BLOCK_MAX_HALF_SIZE);
  KWE_HoldInReach(s, px, py);
  ReplaceBlock(s, px - half, py - half, px + half, py + half, colorref, to_history);
}

// Erases with a square dragged along a line. Straight horizontal and vertical lines become one
// block; the others place a square at each step along the longer axis. Overlapping squares do no
// harm, because replacing a pixel twice gives the same result.
void CKWE_ImageLayer::EraseBlockLine(const CKWE_ImageLayer* loaded, uint32_t colorref, int history,
                                     int x0, int y0, int x1, int y1, int half,
                                     const CKWE_RasterSelection* selection) {
  KWE_StrokeImages s;
  const bool h = history == 1;
  if (!KWE_OpenStroke(this, nullptr, nullptr, h ? loaded : nullptr, selection, s)) return;
  if (h && !s.loaded) return;
  half = KWE_Clamp(half, 0, KWE_BLOCK_MAX_HALF_SIZE);
  // Ordered by x so that the loops can count x upwards; both coordinates are swapped, which keeps
  // the line the same. The vertical direction is carried by sy or the sign of the slope.
  if (x0 >= x1) {
    std::swap(x0, x1);
    std::swap(y0, y1);
  }
  KWE_ClampToImage(s, x0, y0);
  KWE_ClampToImage(s, x1, y1);
  const int dx = x1 - x0, ady = std::abs(y1 - y0), sy = y1 < y0 ? -1 : 1;
  // Also covers a line of a single point, which becomes one square.
  if (dx == 0) {
    ReplaceBlock(s, x0 - half, std::min(y0, y1) - half, x0 + half + 1, std::max(y0, y1) + half + 1,
                 colorref, h);
  } else if (ady == 0) {
    ReplaceBlock(s, x0 - half, y0 - half, x1 + half + 1, y0 + half + 1, colorref, h);
  } else if (ady == dx) {
    for (int i = 0; i <= dx; ++i) ReplaceSquare(s, x0 + i, y0 + sy * i, half, colorref, h);
  } else if (ady > dx) {
    // Columns to advance per row. Here ady > dx > 0, so neither division has a zero divisor. From
    // (0, 0) to (2, 4) the step is 0.5 and the rounded columns are 0, 1, 1, 2, 2.
    const float step = std::fabs(1 / (float(y1 - y0) / float(dx)));
    float x = float(x0);
    // The row may run up or down, so the loop has no bound in its head; the test after drawing
    // makes sure row y1 is included.
    for (int row = y0;; row += sy, x += step) {
      ReplaceSquare(s, int(std::floor(x + 0.5f)), row, half, colorref, h);
      if (row == y1) break;
    }
  } else {
    // The slope keeps its sign: from (0, 2) to (4, 0) it is -0.5, and the rounded rows are 2, 2,
    // 1, 1, 0.
    const float m = float(y1 - y0) / float(dx);
    float y = float(y0);
    for (int x = x0; x <= x1; ++x, y += m) {
      ReplaceSquare(s, x, int(std::floor(y + 0.5f)), half, colorref, h);
    }
  }
}

void CKWE_ImageLayer::ErasePencilDab(CKWE_ImageLayer* base, CKWE_ImageLayer* buffer,
                                     const CKWE_ImageLayer* loaded, CKWE_BrushTip* tip,
                                     uint32_t colorref, int history, int px, int py,
                                     const CKWE_RasterSelection* selection) {
  KWE_StrokeImages s;
  if (!KWE_OpenErase(this, base, buffer, loaded, tip, selection, s)) return;
  ErasePixel pixel{s, *tip, colorref, history};
  // The pencil's stamp takes no flow, unlike EraseBrushDab.
  KWE_StampWhole(s, *tip, px, py, pixel);
}

void CKWE_ImageLayer::ErasePencilLine(CKWE_ImageLayer* base, CKWE_ImageLayer* buffer,
                                      const CKWE_ImageLayer* loaded, CKWE_BrushTip* tip,
                                      uint32_t colorref, int history, int x0, int y0, int x1,
                                      int y1, const CKWE_RasterSelection* selection) {
  KWE_StrokeImages s;
  if (!KWE_OpenErase(this, base, buffer, loaded, tip, selection, s)) return;
  ErasePixel pixel{s, *tip, colorref, history};
  // Places a whole stamp at each point the pencil walker reports.
  KWE_WalkPencil(s, x0, y0, x1, y1, [&](int x, int y) { KWE_StampWhole(s, *tip, x, y, pixel); });
}

void CKWE_ImageLayer::EraseBrushDab(CKWE_ImageLayer* base, CKWE_ImageLayer* buffer,
                                    const CKWE_ImageLayer* loaded, CKWE_BrushTip* tip,
                                    uint32_t colorref, int history, int px, int py,
                                    const CKWE_RasterSelection* selection) {
  KWE_StrokeImages s;
  if (!KWE_OpenErase(this, base, buffer, loaded, tip, selection, s)) return;
  ErasePixel pixel{s, *tip, colorref, history};
  KWE_StampDab(s, *tip, px, py, tip->GetFlow(), pixel);
}

void CKWE_ImageLayer::EraseBrushLine(CKWE_ImageLayer* base, CKWE_ImageLayer* buffer,
                                     const CKWE_ImageLayer* loaded, CKWE_BrushTip* tip,
                                     uint32_t colorref, int history, int x0, int y0, int x1, int y1,
                                     const CKWE_RasterSelection* selection) {
  KWE_StrokeImages s;
  if (!KWE_OpenErase(this, base, buffer, loaded, tip, selection, s)) return;
  ErasePixel pixel{s, *tip, colorref, history};
  // Same walker as BrushLine, but with KWE_SWAP_VERTICAL where the brush passes false; the two
  // calls are not interchangeable.
  KWE_WalkAntiAliased(s, *tip, x0, y0, x1, y1, KWE_SWAP_VERTICAL, tip->GetFlow(), pixel);
}

void CKWE_ImageLayer::EraseStart(CKWE_ImageLayer* base, CKWE_ImageLayer* buffer,
                                 const CKWE_ImageLayer* loaded, CKWE_BrushTip* tip,
                                 uint32_t colorref, int history, int px, int py,
                                 const CKWE_RasterSelection* selection) {
  KWE_StrokeImages s;
  if (!KWE_OpenErase(this, base, buffer, loaded, tip, selection, s)) return;
  ErasePixel pixel{s, *tip, colorref, history};
  KWE_StampStart(s, *tip, px, py, pixel);
}

int CKWE_ImageLayer::EraseSpacedLine(CKWE_ImageLayer* base, CKWE_ImageLayer* buffer,
                                     const CKWE_ImageLayer* loaded, CKWE_BrushTip* tip,
                                     uint32_t colorref, int history, CKWE_StrokePoint* previous,
                                     const CKWE_StrokePoint& current,
                                     const CKWE_RasterSelection* selection) {
  KWE_StrokeImages s;
  if (!KWE_OpenErase(this, base, buffer, loaded, tip, selection, s)) return 0;
  ErasePixel pixel{s, *tip, colorref, history};
  // Spaced as in BrushSpacedLine, with the erasing pixel in place of the painting one.
  return KWE_WalkSpaced(s, *tip, previous, current,
                        [&](int x, int y) { KWE_StampDab(s, *tip, x, y, tip->GetFlow(), pixel); });
}
