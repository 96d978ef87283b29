// The segment rasteriser of the selection regions and the outline: the
// pixels from the start toward the end point, the end point itself never
// included (the next segment supplies it).
#pragma once

#include <cstdint>
#include <cstdlib>

// Calls add(x, y) for every pixel, in travel order.
template <typename Add>
void KWE_RasterizeSegment(int32_t x0, int32_t y0, int32_t x1, int32_t y1, Add add) {
  const int64_t dx = int64_t(x1) - x0, dy = int64_t(y1) - y0;
  const int sx = dx < 0 ? -1 : 1, sy = dy < 0 ? -1 : 1;
  const int64_t adx = dx < 0 ? -dx : dx, ady = dy < 0 ? -dy : dy;
  if (dx == 0) {
    for (int64_t i = 0; i < ady; ++i) add(x0, int32_t(y0 + sy * i));
    return;
  }
  if (dy == 0) {
    for (int64_t i = 0; i < adx; ++i) add(int32_t(x0 + sx * i), y0);
    return;
  }
  const float m = float(dy) / float(dx);
  if (adx == ady) {
    for (int64_t i = 0; i < adx; ++i) add(int32_t(x0 + sx * i), int32_t(y0 + sy * i));
    return;
  }
  if (std::abs(m) >= 1) {
    const float step = 1 / m;
    double x = x0;
    for (int64_t i = 0; i < ady; ++i) {
      add(int32_t(x), int32_t(y0 + sy * i));
      x += sy * step;
    }
    return;
  }
  double y = y0;
  for (int64_t i = 0; i < adx; ++i) {
    add(int32_t(x0 + sx * i), int32_t(y));
    y += sx * m;
  }
}
