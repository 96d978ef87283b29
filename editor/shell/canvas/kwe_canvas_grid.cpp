/*
 * Computes the grid lines to paint over a page area and snaps single page coordinates to the grid
 * or a guide, in functions that keep no state.
 */
#include "editor/shell/canvas/kwe_canvas_grid.h"

#include <cmath>

int32_t KWE_GridValue(float value) {
  double floored = std::floor(static_cast<double>(value));
  // The negated test also sends NaN to 0, and the limits leave room to round up.
  if (!(floored > -2147483000.0 && floored < 2147483000.0)) return 0;
  int32_t n = static_cast<int32_t>(floored);
  // 17.9 gives 17, remainder 7, so 20; 14 gives 10.
  int32_t r = n % 10;
  return r >= 5 ? n + 10 - r : n - r;
}

float KWE_ChooseSnap(float value, float grid_value, float guide_value) {
  float guide_distance = std::fabs(guide_value - value);
  if (guide_distance > 1.0f && guide_distance < std::fabs(grid_value - value)) return guide_value;
  return grid_value;
}

int32_t KWE_GridDarkEvery(int32_t zoom_percent) {
  return zoom_percent * 0.01 < 0.5 ? KWE_GRID_DARK_EVERY_ZOOMED_OUT : KWE_GRID_DARK_EVERY;
}

std::vector<KWE_GridLine> KWE_GridLines(const CQZ_RectF& area, int32_t zoom_percent) {
  std::vector<KWE_GridLine> lines;
  int32_t dark_every = KWE_GridDarkEvery(zoom_percent);
  int32_t k = 0;
  // The cap also ends the loop where a float is too large for the step to change it.
  for (float x = area.left; x <= area.right && k < KWE_GRID_MAX_LINES; x += KWE_GRID_STEP, ++k)
    lines.push_back({x, area.bottom, x, area.top, k % dark_every == 0});
  k = 0;
  for (float y = area.bottom; y <= area.top && k < KWE_GRID_MAX_LINES; y += KWE_GRID_STEP, ++k)
    lines.push_back({area.left, y, area.right, y, k % dark_every == 0});
  return lines;
}
