// The tools that paint with the image itself: the clone stamp and the clone
// brush copy from a source offset by (dx, dy), dodge lightens and burn
// darkens. Sources are read from the stroke base, the image as it was when
// the stroke began, so a stroke never copies its own paint.
#include <algorithm>

#include "editor/image/kwe_stroke.h"

namespace {

// An offset larger than the image puts every source outside it; holding it
// there keeps x - dx in range.
int HoldOffset(int d, int size) { return KWE_Clamp(d, -size - 1, size + 1); }

// Called for one pixel at a time by the stamps and line walks. It holds references to the stroke
// images and the tip, so it must not outlive either; the methods below build it for a single call.
struct CloneStampPixel {
  // With an image 100 wide, an offset of 5000 is held at 101: x - dx then runs from -101 to -2 for
  // x from 0 to 99, so every source still falls outside.
  CloneStampPixel(const KWE_StrokeImages& images, const CKWE_BrushTip& t, int ox, int oy)
      : s(images), tip(t), dx(HoldOffset(ox, images.width)), dy(HoldOffset(oy, images.height)) {}
  const KWE_StrokeImages& s;
  const CKWE_BrushTip& tip;
  int dx, dy;
  void operator()(size_t at, int x, int y, int coverage) const {
    // A source outside the image leaves the pixel as it is, in the layer and in the buffer. The
    // test has to come before Offset, whose result indexes the base.
    if (!s.Inside(x - dx, y - dy)) return;
    KWE_CloneStampPixel(s.working, s.base, s.buffer, &tip, coverage, at, s.Offset(x - dx, y - dy));
  }
};

// The position is ignored because dodge and burn rework the pixel under the tip itself; its byte
// offset is enough.
struct DodgeBurnPixel {
  const KWE_StrokeImages& s;
  const CKWE_BrushTip& tip;
  uint32_t colorref;
  void operator()(size_t at, int, int, int coverage) const {
    KWE_DodgeBurnPixel(s.working, s.base, s.buffer, &tip, coverage, colorref, at);
  }
};

// The clone brush mixes the working layer itself toward the source.
struct CloneBrushPixel {
  CloneBrushPixel(const KWE_StrokeImages& images, int ox, int oy)
      : s(images), dx(HoldOffset(ox, images.width)), dy(HoldOffset(oy, images.height)) {}
  const KWE_StrokeImages& s;
  int dx, dy;
  void operator()(size_t at, int x, int y, int w) const {
    if (!s.Inside(x - dx, y - dy)) return;
    const size_t from = s.Offset(x - dx, y - dy);
    for (int c = 0; c < 3; ++c) {
      // The mix starts from the layer's present byte, so each further dab brings the pixel closer
      // to the source: with source 200, layer 100 and w 51 it becomes 120, and a second dab makes
      // it 136. A w of 255 copies the source, 0 changes nothing.
      s.working[at + c] = uint8_t((s.base[from + c] * w + s.working[at + c] * (255 - w)) / 255);
    }
  }
};

// The first weight of the tip: the coverage of a one-pixel dodge or burn dab.
int FirstWeight(const CKWE_BrushTip& tip) {
  // A tip without weights yields 0, a coverage at which KWE_DodgeBurnPixel leaves the stroke
  // buffer unchanged.
  const uint8_t* weights = tip.GetWeights();
  return weights ? weights[0] : 0;
}

}  // namespace

// Both at and source are byte offsets of a pixel's first channel. The three images are indexed
// with the same at, so they must share one layout; source is used for reading the base and nothing
// else.
void KWE_CloneStampPixel(uint8_t* working, const uint8_t* base, uint8_t* buffer,
                         const CKWE_BrushTip* tip, int coverage, size_t at, size_t source) {
  for (int c = 0; c < 3; ++c) {
    KWE_MixStrokeByte(working[at + c], base[at + c], buffer[at + c], base[source + c],
                      tip->GetMode(), coverage, tip->GetOpacity());
  }
}

// The stroke gathers in buffer while the image value is read afresh from base, so overlapping dabs
// build on the buffer and not on the layer's earlier result. A mode other than KWE_MODE_DODGE
// burns, and a range other than 0 counts as highlights.
void KWE_DodgeBurnPixel(uint8_t* working, const uint8_t* base, uint8_t* buffer,
                        const CKWE_BrushTip* tip, int w, uint32_t colorref, size_t at) {
  const bool dodge = tip->GetMode() == KWE_MODE_DODGE;
  const bool shadows = tip->GetRange() == 0;
  for (int c = 0; c < 3; ++c) {
    const int a = base[at + c];
    const int s = buffer[at + c];
    // Dodge pulls the buffer toward the colour, burn toward 0 without using the colour. With w 51,
    // a dodge with colour byte 255 takes the buffer from 0 to 51, and a burn takes it from 255 to
    // 204.
    const int next =
        dodge ? (KWE_ColorByte(colorref, c) * w + s * (255 - w)) / 255 : s * (255 - w) / 255;
    int out;
    if (dodge != shadows) {
      // Dodge on highlights, burn on shadows: the side of 128 toward the
      // extreme jumps there, the other follows the buffer by k.
      if (dodge ? a > 128 : a < 128) {
        out = dodge ? 255 : 0;
      } else {
        // Neither divisor can be 0: dodge gets here with a at most 128, burn with a at least 128.
        // Dodge with a 64 and next 100 gives k 85 and out 75.
        const int k = dodge ? 255 * a / (255 - a) : 255 * (255 - a) / a;
        out = (k * next + (255 - k) * a) >> 8;
      }
    } else {
      // Dodge on shadows and burn on highlights take a nearly even average of image and buffer: a
      // 100 and next 200 give 149.
      out = (127 * a + 128 * next) >> 8;
    }
    // The clamp matters: dodge at a 128 makes k 257, and with next 0 out is then -1, which would
    // wrap to 255 as a byte.
    working[at + c] = uint8_t(std::min(255, std::max(0, out)));
    buffer[at + c] = uint8_t(next);
  }
}

void CKWE_ImageLayer::CloneStampDab(CKWE_ImageLayer* base, CKWE_ImageLayer* buffer,
                                    CKWE_BrushTip* tip, int px, int py, int dx, int dy,
                                    const CKWE_RasterSelection* selection) {
  KWE_StrokeImages s;
  if (!KWE_OpenPainted(this, base, buffer, tip, selection, s)) return;
  // Built after the images are open, since the constructor takes the image size from s to hold the
  // offset.
  CloneStampPixel pixel(s, *tip, dx, dy);
  KWE_StampDab(s, *tip, px, py, tip->GetFlow(), pixel);
}

void CKWE_ImageLayer::CloneStampStart(CKWE_ImageLayer* base, CKWE_ImageLayer* buffer,
                                      CKWE_BrushTip* tip, int px, int py, int dx, int dy,
                                      const CKWE_RasterSelection* selection) {
  KWE_StrokeImages s;
  if (!KWE_OpenPainted(this, base, buffer, tip, selection, s)) return;
  CloneStampPixel pixel(s, *tip, dx, dy);
  // Unlike the dab and the line, no flow is passed; the start stamp gets just the tip.
  KWE_StampStart(s, *tip, px, py, pixel);
}

void CKWE_ImageLayer::CloneStampLine(CKWE_ImageLayer* base, CKWE_ImageLayer* buffer,
                                     CKWE_BrushTip* tip, int x0, int y0, int x1, int y1, int dx,
                                     int dy, const CKWE_RasterSelection* selection) {
  KWE_StrokeImages s;
  if (!KWE_OpenPainted(this, base, buffer, tip, selection, s)) return;
  CloneStampPixel pixel(s, *tip, dx, dy);
  KWE_WalkAntiAliased(s, *tip, x0, y0, x1, y1, KWE_SWAP_VERTICAL, tip->GetFlow(), pixel);
}

// Returns the result of KWE_WalkSpaced, or 0 when the images cannot be opened, in which case
// previous is left as it was. Each spaced position gets a whole stamp, not a dab with the tip's
// flow.
int CKWE_ImageLayer::CloneStampSpacedLine(CKWE_ImageLayer* base, CKWE_ImageLayer* buffer,
                                          CKWE_BrushTip* tip, CKWE_StrokePoint* previous,
                                          const CKWE_StrokePoint& current, int dx, int dy,
                                          const CKWE_RasterSelection* selection) {
  KWE_StrokeImages s;
  if (!KWE_OpenPainted(this, base, buffer, tip, selection, s)) return 0;
  CloneStampPixel pixel(s, *tip, dx, dy);
  return KWE_WalkSpaced(s, *tip, previous, current,
                        [&](int x, int y) { KWE_StampWhole(s, *tip, x, y, pixel); });
}

void CKWE_ImageLayer::CloneBrushDab(const CKWE_ImageLayer* base, CKWE_BrushTip* tip, int px, int py,
                                    int dx, int dy, const CKWE_RasterSelection* selection) {
  KWE_StrokeImages s;
  // The tip is tested here because KWE_OpenStroke does not receive it and it is dereferenced
  // below. No stroke buffer is needed, as CloneBrushPixel works from the layer and the base alone.
  if (!tip || !base || !KWE_OpenStroke(this, base, nullptr, nullptr, selection, s)) return;
  CloneBrushPixel pixel(s, dx, dy);
  KWE_StampWhole(s, *tip, px, py, pixel);
}

void CKWE_ImageLayer::CloneBrushLine(const CKWE_ImageLayer* base, CKWE_BrushTip* tip, int x0,
                                     int y0, int x1, int y1, int dx, int dy,
                                     const CKWE_RasterSelection* selection) {
  KWE_StrokeImages s;
  if (!tip || !base || !KWE_OpenStroke(this, base, nullptr, nullptr, selection, s)) return;
  CloneBrushPixel pixel(s, dx, dy);
  // The whole tip is stamped at each position the walk reports, so a pixel covered by several
  // stamps is mixed several times and ends nearer the source than after one dab.
  KWE_WalkPencil(s, x0, y0, x1, y1, [&](int x, int y) { KWE_StampWhole(s, *tip, x, y, pixel); });
}

void CKWE_ImageLayer::DodgeBurnDab(CKWE_ImageLayer* base, CKWE_ImageLayer* buffer,
                                   CKWE_BrushTip* tip, uint32_t colorref, int px, int py,
                                   const CKWE_RasterSelection* selection) {
  KWE_StrokeImages s;
  if (!KWE_OpenPainted(this, base, buffer, tip, selection, s)) return;
  DodgeBurnPixel pixel{s, *tip, colorref};
  // The coverage is the tip's first weight, where the clone stamp's dab uses the flow.
  KWE_StampDab(s, *tip, px, py, FirstWeight(*tip), pixel);
}

void CKWE_ImageLayer::DodgeBurnStart(CKWE_ImageLayer* base, CKWE_ImageLayer* buffer,
                                     CKWE_BrushTip* tip, uint32_t colorref, int px, int py,
                                     const CKWE_RasterSelection* selection) {
  KWE_StrokeImages s;
  if (!KWE_OpenPainted(this, base, buffer, tip, selection, s)) return;
  DodgeBurnPixel pixel{s, *tip, colorref};
  KWE_StampStart(s, *tip, px, py, pixel);
}

void CKWE_ImageLayer::DodgeBurnLine(CKWE_ImageLayer* base, CKWE_ImageLayer* buffer,
                                    CKWE_BrushTip* tip, uint32_t colorref, int x0, int y0, int x1,
                                    int y1, const CKWE_RasterSelection* selection) {
  KWE_StrokeImages s;
  if (!KWE_OpenPainted(this, base, buffer, tip, selection, s)) return;
  DodgeBurnPixel pixel{s, *tip, colorref};
  // A line takes its coverage from the tip's strength, not from the first weight as the single dab
  // does.
  KWE_WalkAntiAliased(s, *tip, x0, y0, x1, y1, false, tip->GetStrength(), pixel);
}

int CKWE_ImageLayer::DodgeBurnSpacedLine(CKWE_ImageLayer* base, CKWE_ImageLayer* buffer,
                                         CKWE_BrushTip* tip, uint32_t colorref,
                                         CKWE_StrokePoint* previous,
                                         const CKWE_StrokePoint& current,
                                         const CKWE_RasterSelection* selection) {
  KWE_StrokeImages s;
  if (!KWE_OpenPainted(this, base, buffer, tip, selection, s)) return 0;
  DodgeBurnPixel pixel{s, *tip, colorref};
  return KWE_WalkSpaced(s, *tip, previous, current, [&](int x, int y) {
    // Each spaced position repeats what DodgeBurnDab does, but with the images opened once for the
    // whole segment.
    KWE_StampDab(s, *tip, x, y, FirstWeight(*tip), pixel);
  });
}
