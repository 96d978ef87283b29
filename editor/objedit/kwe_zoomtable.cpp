#include "editor/objedit/kwe_zoomtable.h"

const double KWE_ZOOM_STEPS[KWE_ZOOM_STEP_COUNT] = {0.1, 0.25, 0.5,  0.75, 1.0,  1.25, 1.5,
                                                    2.0, 4.0,  8.0,  16.0, 24.0, 32.0, 64.0};

int KWE_ZoomStepPercent(int index) {
  if (index < 0 || index >= KWE_ZOOM_STEP_COUNT) return 100;
  return static_cast<int>(KWE_ZOOM_STEPS[index] * 100.0);
}

int KWE_FindZoomIndex(double percent) {
  for (int i = 0; i < KWE_ZOOM_STEP_COUNT; ++i) {
    if (static_cast<double>(KWE_ZoomStepPercent(i)) == percent) return i;
  }
  return -1;
}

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
