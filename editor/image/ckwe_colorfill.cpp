// The magic wand and the paint bucket: the pixels whose colour lies within
// the tolerance of the clicked one, the whole layer or the 4-connected area
// around the click. The areas grow through an explicit stack of pending
// pixels, never by recursion, so no image is too large for them.
#include <algorithm>
#include <cstdlib>
#include <memory>
#include <vector>

#include "editor/image/ckwe_imagelayer.h"
#include "editor/image/ckwe_rasterselection.h"
#include "editor/image/kwe_imagelimits.h"
#include "editor/image/kwe_pixels.h"

namespace {

// Marks of the fill: untouched, taken, waiting on the stack.
constexpr uint8_t kUntouched = 0;
constexpr uint8_t kTaken = 1;
constexpr uint8_t kWaiting = 2;

// The four neighbours, in the order they are always tested: above, right,
// below, left.
constexpr int kNeighbourX[4] = {0, 1, 0, -1};
constexpr int kNeighbourY[4] = {-1, 0, 1, 0};

struct Pending {
  int x, y;
};

// A layer of w x h with its pixels, as the fills read it.
struct FillLayer {
  uint8_t* pixels;
  int pitch, width, height;
  uint8_t* At(int x, int y) const { return pixels + size_t(y) * pitch + size_t(x) * 3; }
  bool Inside(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
};

// The mark map: a byte per pixel of a box of the layer.
struct MarkMap {
  uint8_t* bytes;
  int pitch, left, top;
  uint8_t& At(int x, int y) const { return bytes[size_t(y - top) * pitch + size_t(x - left)]; }
};

bool OpenFill(CQZ_Bitmap* bitmap, FillLayer& layer) {
  if (!bitmap || bitmap->GetFormat() != QZ_FMT_RGB || !bitmap->GetBuffer()) return false;
  layer = {bitmap->GetBuffer(), bitmap->GetPitch(), bitmap->GetWidth(), bitmap->GetHeight()};
  return true;
}

uint32_t SeedColor(const uint8_t* p) {
  return uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | uint32_t(p[2]);
}

// The wand's neighbour test: 1 when the neighbour is inside the region
// (taken, waiting, or matching and now queued), 0 outside it.
int WandVisit(const FillLayer& layer, const MarkMap& marks, std::vector<Pending>& stack, int x,
              int y, uint32_t seed, int tolerance) {
  if (!layer.Inside(x, y)) return 0;
  uint8_t& mark = marks.At(x, y);
  if (mark == kTaken || mark == kWaiting) return 1;
  if (!KWE_ColorWithinTolerance(layer.At(x, y), seed, tolerance)) return 0;
  stack.push_back({x, y});
  mark = kWaiting;
  return 1;
}

// Takes one pixel of the contiguous wand: marks it and records it as a
// boundary pixel when one of its neighbours lies outside the region.
void WandTake(const FillLayer& layer, const MarkMap& marks, std::vector<Pending>& stack,
              CKWE_PixelRegion& region, Pending p, uint32_t seed, int tolerance) {
  marks.At(p.x, p.y) = kTaken;
  int inside = 0;
  for (int n = 0; n < 4; ++n) {
    inside +=
        WandVisit(layer, marks, stack, p.x + kNeighbourX[n], p.y + kNeighbourY[n], seed, tolerance);
  }
  if (inside < 4) region.AddPoint(p.x, p.y);
}

void GrowWandRegion(const FillLayer& layer, const MarkMap& marks, CKWE_PixelRegion& region, int x,
                    int y, uint32_t seed, int tolerance) {
  std::vector<Pending> stack;
  WandTake(layer, marks, stack, region, {x, y}, seed, tolerance);
  while (!stack.empty()) {
    const Pending p = stack.back();
    stack.pop_back();
    WandTake(layer, marks, stack, region, p, seed, tolerance);
  }
}

void SelectAllMatching(const FillLayer& layer, const MarkMap& marks, CKWE_PixelRegion& region,
                       uint32_t seed, int tolerance) {
  for (int y = 0; y < layer.height; ++y) {
    for (int x = 0; x < layer.width; ++x) {
      if (!KWE_ColorWithinTolerance(layer.At(x, y), seed, tolerance)) continue;
      int inside = 0;
      for (int n = 0; n < 4; ++n) {
        const int nx = x + kNeighbourX[n], ny = y + kNeighbourY[n];
        if (!layer.Inside(nx, ny)) continue;
        uint8_t& mark = marks.At(nx, ny);
        if (mark == kTaken) {
          ++inside;
        } else if (KWE_ColorWithinTolerance(layer.At(nx, ny), seed, tolerance)) {
          mark = kTaken;
          ++inside;
        }
      }
      if (inside < 4) region.AddPoint(x, y);
      marks.At(x, y) = kTaken;
    }
  }
}

// The bucket's paint: the colour blended over the pixel, mixed by opacity.
struct BucketPaint {
  uint32_t colorref;
  int mode, opacity;
  void operator()(uint8_t* p) const {
    for (int c = 0; c < 3; ++c) {
      const int k = CKWE_ImageLayer::BlendChannel(KWE_ColorByte(colorref, c), p[c], mode);
      p[c] = uint8_t((opacity * k + p[c] * (255 - opacity)) / 255);
    }
  }
};

struct BucketFill {
  const FillLayer& layer;
  const CKWE_RasterSelection* selection;  // active, or null
  KWE_Rect box;                           // the selection box when active
  const MarkMap& marks;
  uint32_t seed;
  int tolerance;
  BucketPaint paint;

  void Visit(std::vector<Pending>& stack, int x, int y) const {
    if (!layer.Inside(x, y)) return;
    if (selection && (x < box.left || x >= box.right || y < box.top || y >= box.bottom ||
                      !selection->IsSelected(x, y))) {
      return;
    }
    uint8_t& mark = marks.At(x, y);
    if (mark != kUntouched || !KWE_ColorWithinTolerance(layer.At(x, y), seed, tolerance)) return;
    stack.push_back({x, y});
    mark = kWaiting;
  }

  void Take(std::vector<Pending>& stack, Pending p) const {
    marks.At(p.x, p.y) = kTaken;
    paint(layer.At(p.x, p.y));
    for (int n = 0; n < 4; ++n) Visit(stack, p.x + kNeighbourX[n], p.y + kNeighbourY[n]);
  }

  void Run(int x, int y) const {
    std::vector<Pending> stack;
    Take(stack, {x, y});
    while (!stack.empty()) {
      const Pending p = stack.back();
      stack.pop_back();
      Take(stack, p);
    }
  }
};

}  // namespace

int KWE_ColorWithinTolerance(const uint8_t* pixel, uint32_t seed, int tolerance) {
  return std::abs(pixel[0] - int((seed >> 16) & 255)) <= tolerance &&
         std::abs(pixel[1] - int((seed >> 8) & 255)) <= tolerance &&
         std::abs(pixel[2] - int(seed & 255)) <= tolerance;
}

void CKWE_ImageLayer::SelectByColor(CKWE_RasterSelection* selection, int px, int py, int tolerance,
                                    int contiguous) {
  FillLayer layer;
  if (!selection || !OpenFill(bitmap, layer) || !layer.Inside(px, py)) return;
  CQZ_Bitmap* mask = selection->Mask();
  CKWE_PixelRegion* region = selection->WandRegion();
  // The mask is the wand's mark map, so it must cover the layer.
  if (!mask || !region || mask->GetWidth() != layer.width || mask->GetHeight() != layer.height) {
    return;
  }
  const MarkMap marks{mask->GetBuffer(), mask->GetPitch(), 0, 0};
  const uint32_t seed = SeedColor(layer.At(px, py));
  if (contiguous == 1) {
    GrowWandRegion(layer, marks, *region, px, py, seed, tolerance);
  } else {
    SelectAllMatching(layer, marks, *region, seed, tolerance);
  }
}

void CKWE_ImageLayer::PaintBucket(const CKWE_RasterSelection* selection, uint32_t colorref,
                                  int mode, int opacity, int tolerance, int contiguous, int px,
                                  int py) {
  FillLayer layer;
  if (!OpenFill(bitmap, layer) || !layer.Inside(px, py)) return;
  const bool active = selection && selection->IsActive();
  if (active && !selection->IsSelected(px, py)) return;
  const uint32_t seed = SeedColor(layer.At(px, py));
  const BucketPaint paint{colorref, mode, KWE_Clamp(opacity, 0, 255)};
  KWE_Rect box{0, layer.width, layer.height, 0};
  if (active) box = selection->SelectionBox();
  if (contiguous != 1) {
    for (int y = std::max(0, box.top); y < std::min(layer.height, box.bottom); ++y) {
      for (int x = std::max(0, box.left); x < std::min(layer.width, box.right); ++x) {
        if (active && !selection->IsSelected(x, y)) continue;
        if (KWE_ColorWithinTolerance(layer.At(x, y), seed, tolerance)) paint(layer.At(x, y));
      }
    }
    return;
  }
  // The marks: a map of the selection box, or one of the layer (the
  // inactive selection's mask is not relied on to match the layer).
  std::unique_ptr<CQZ_Bitmap> map = KWE_CreateImageBitmap(
      int64_t(box.right) - box.left, int64_t(box.bottom) - box.top, QZ_FMT_8BPP);
  if (!map) return;
  CKWE_RasterSelection::FillMask(map.get(), 0);
  const MarkMap marks{map->GetBuffer(), map->GetPitch(), box.left, box.top};
  const BucketFill fill{layer, active ? selection : nullptr, box, marks, seed, tolerance, paint};
  fill.Run(px, py);
}
