// The page editor's 14 zoom steps (10 % to 6400 %, index 4 is 100 %) and
// the stepping rules of zoom in and zoom out, which start from the current
// percentage (a free percentage typed into the zoom box included) while the
// can-queries look at the step index.
// The steps are the status bar's zoom entries.
#pragma once

#include "editor/shell/bars/kwe_status_text.h"

constexpr int KWE_ZOOM_STEP_COUNT = KWE_ZOOM_TABLE_SIZE;
constexpr int KWE_ZOOM_INDEX_100 = 4;

// The step's percentage: the step times 100 truncated toward zero; 100 for
// an index outside the table.
int KWE_ZoomStepPercent(int index);
// The first step whose percentage equals p, else -1.
int KWE_FindZoomIndex(double percent);
// The index after zooming in from the percentage at the index: the step
// after an equal step, else the first step above; the index stays when no
// step lies above (and at the last step).
int KWE_ZoomInIndex(int index, int percent);
// The mirror image: the step before an equal step, else the first step
// below scanning down from the top; the index stays when none lies below.
int KWE_ZoomOutIndex(int index, int percent);
inline bool KWE_CanZoomInIndex(int index) { return index < KWE_ZOOM_STEP_COUNT - 1; }
inline bool KWE_CanZoomOutIndex(int index) { return index > 0; }
