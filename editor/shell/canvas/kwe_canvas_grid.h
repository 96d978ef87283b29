// The grid of the page canvas: lines every KWE_GRID_STEP page units over the
// page area, every n-th line dark, and the snapping of page points to it.
#pragma once

#include <cstdint>
#include <vector>

#include "base/cqz_rect.h"

// Page units between two grid lines.
constexpr float KWE_GRID_STEP = 10.0f;
// Every n-th line is dark: every tenth at 50 % zoom and above, every second
// below, so that dark lines stay apart when zoomed out.
constexpr int32_t KWE_GRID_DARK_EVERY = 10;
constexpr int32_t KWE_GRID_DARK_EVERY_ZOOMED_OUT = 2;
// Lines per axis at most. A page is at most a few thousand units wide; a
// grid area from a damaged page box must not stall painting.
constexpr int32_t KWE_GRID_MAX_LINES = 20000;

// The grid value of one page coordinate: floor, then to the nearer multiple
// of 10 with a truncating remainder (so -3 gives 0 and -7 gives 0 as well).
int32_t KWE_GridValue(float value);

// The snapped coordinate of one axis: the grid value, unless the guide-snapped
// value lies more than 1 unit from the value and nearer than the grid value.
float KWE_ChooseSnap(float value, float grid_value, float guide_value);

struct KWE_GridLine {
  float x0, y0, x1, y1;  // page coordinates of the ends
  bool dark;
};

// Dark-line period for a zoom in percent.
int32_t KWE_GridDarkEvery(int32_t zoom_percent);

// The vertical lines (left to right), then the horizontal lines (bottom to
// top) of the grid over an area.
std::vector<KWE_GridLine> KWE_GridLines(const CQZ_RectF& area, int32_t zoom_percent);
