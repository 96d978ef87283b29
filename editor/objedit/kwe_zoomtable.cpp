/*
 * Looks up zoom percentages and steps between them by scanning the table, so the stepping relies
 * on its percentages ascending.
 */
#include "editor/objedit/kwe_zoomtable.h"

int KWE_ZoomStepPercent(int index) {
  if (index < 0 || index >= KWE_ZOOM_STEP_COUNT) return 100;
  return KWE_ZoomEntryPercent(index);
}

int KWE_FindZoomIndex(double percent) {
  for (int i = 0; i < KWE_ZOOM_STEP_COUNT; ++i) {
    if (static_cast<double>(KWE_ZoomStepPercent(i)) == percent) return i;
  }
  return -1;
}

// The index serves only as guard and fallback: at index 4 with 5 percent typed, zooming in gives
// index 0, the 10 % step.
int KWE_ZoomInIndex(int index, int percent) {
  if (!KWE_CanZoomInIndex(index)) return index;
  for (int i = 0; i < KWE_ZOOM_STEP_COUNT; ++i) {
    const int step = KWE_ZoomStepPercent(i);
    if (step == percent) return i + 1 < KWE_ZOOM_STEP_COUNT ? i + 1 : index;
    if (step > percent) return i;
  }
  return index;
}

int KWE_ZoomOutIndex(int index, int percent) {
  if (!KWE_CanZoomOutIndex(index)) return index;
  for (int i = KWE_ZOOM_STEP_COUNT - 1; i >= 0; --i) {
    const int step = KWE_ZoomStepPercent(i);
    if (step == percent) return i > 0 ? i - 1 : index;
    if (step < percent) return i;
  }
  return index;
}
