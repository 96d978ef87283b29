#include "codec/basic/qz_cmyktorgb.h"

#include <algorithm>

namespace {

constexpr int kPoints = 9;

// R, G, B per grid point, C slowest and K fastest.
const uint8_t kGrid[kPoints * kPoints * kPoints * kPoints * 3] = {
#include "qz_cmykgrid_data.inc"
};

// Grid coordinates of one ink: the nearest index, the step to the other
// bracketing index (+1 or -1) and the distance to the nearest point (0 to
// 4096, one step being 8192).
struct InkPosition {
  int nearest;
  int step;
  int distance;
};

constexpr InkPosition Locate(int ink) {
  constexpr int kGridStep = 8192;
  const int v = ink * 256;
  const int nearest = (v + kGridStep / 2) / kGridStep;
  const int below = v / kGridStep;
  const int distance = v - nearest * kGridStep;
  return {nearest, below == nearest ? 1 : -1, distance < 0 ? -distance : distance};
}

// Every ink's position, made once: each conversion looks its four inks up.
struct InkPositions {
  InkPosition at[256] = {};
  constexpr InkPositions() {
    for (int ink = 0; ink < 256; ++ink) at[ink] = Locate(ink);
  }
};
constexpr InkPositions kInkPositions;

// Bytes between neighbouring grid points along C, M, Y and K.
constexpr int kInkStride[4] = {kPoints * kPoints * kPoints * 3, kPoints * kPoints * 3,
                               kPoints * 3, 3};

// The ink in 0..255, rounded half up. The float product is exact in a
// double, and so is adding a half: truncating rounds it as lround does,
// without a library call per ink.
uint8_t InkByte(float ink) {
  if (!(ink > 0.0f)) return 0;  // NaN too
  if (ink >= 1.0f) return 255;
  const float level = ink * 255.0f;
  return static_cast<uint8_t>(double(level) + 0.5);
}

}  // namespace

void QZ_CmykToRgb(uint8_t c, uint8_t m, uint8_t y, uint8_t k, uint8_t& r, uint8_t& g, uint8_t& b) {
  const InkPosition* p[4] = {&kInkPositions.at[c], &kInkPositions.at[m], &kInkPositions.at[y],
                             &kInkPositions.at[k]};
  int offset = 0;
  for (int ink = 0; ink < 4; ++ink) offset += p[ink]->nearest * kInkStride[ink];
  const uint8_t* base = kGrid + offset;
  int sum[3] = {base[0] * 256, base[1] * 256, base[2] * 256};
  for (int ink = 0; ink < 4; ++ink) {
    const int distance = p[ink]->distance;
    if (!distance) continue;
    const uint8_t* step = base + p[ink]->step * kInkStride[ink];
    for (int ch = 0; ch < 3; ++ch) sum[ch] += distance * (step[ch] - base[ch]) / 32;
  }
  r = static_cast<uint8_t>(std::clamp(sum[0], 0, 255 * 256) / 256);
  g = static_cast<uint8_t>(std::clamp(sum[1], 0, 255 * 256) / 256);
  b = static_cast<uint8_t>(std::clamp(sum[2], 0, 255 * 256) / 256);
}

void QZ_CmykToRgbF(float c, float m, float y, float k, float& r, float& g, float& b) {
  uint8_t rb, gb, bb;
  QZ_CmykToRgb(InkByte(c), InkByte(m), InkByte(y), InkByte(k), rb, gb, bb);
  r = rb * (1.0f / 255.0f);
  g = gb * (1.0f / 255.0f);
  b = bb * (1.0f / 255.0f);
}
