/*
 * Works out scroll positions and pixel distances from numbers alone, with no window and no stored
 * state. The range function caps the bar's maximum and returns a factor; the caller keeps that
 * factor for the axis and hands it back when it turns pixels into units or units into pixels. A
 * factor of 1 or less leaves steps and wheel deltas unscaled.
 */
#include "editor/shell/canvas/kwe_canvas_scroll.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "base/qz_round.h"

namespace {

constexpr float kInverseRangeLimit = 1.0f / 32767.0f;


}  // namespace

KWE_ScaledRange KWE_ScaleScrollRange(int32_t requested_max) {
  if (requested_max < KWE_SCROLL_RANGE_LIMIT) return {requested_max, 1.0f};
  // A request of 65534 gives a bar maximum of 32766 and a factor of about 2 pixels per unit.
  return {KWE_SCROLL_SCALED_MAX, static_cast<float>(requested_max) * kInverseRangeLimit};
}

int32_t KWE_ScrolledPixels(int32_t old_pos, int32_t new_pos, float factor) {
  // The subtraction is done in double because two distant int32_t positions could overflow it.
  return QZ_Truncate((static_cast<double>(old_pos) - new_pos) * factor);
}

bool KWE_ScrollStep(uint32_t code, int32_t pos, int32_t thumb, int32_t step, float factor,
                    int32_t range_min, int32_t range_max, int32_t* new_pos) {
  int32_t units = step;
  // A step of 50 pixels at factor 2 becomes 25 units.
  if (factor > 1.0f) units = QZ_Truncate(step / static_cast<double>(factor));
  switch (code) {
    case KWE_SCROLL_LINE_BACK:
    case KWE_SCROLL_PAGE_BACK:
      *new_pos = QZ_Truncate(std::max<double>(static_cast<double>(pos) - units, range_min));
      return true;
    case KWE_SCROLL_LINE_FORWARD:
    case KWE_SCROLL_PAGE_FORWARD:
      *new_pos = QZ_Truncate(std::min<double>(static_cast<double>(pos) + units, range_max));
      return true;
    case KWE_SCROLL_THUMB_TRACK:
      *new_pos = thumb;
      return true;
    default:
      return false;
  }
}

int32_t KWE_ScrollUnitsForPixels(double pixels, float factor, int32_t range_min,
                                 int32_t range_max) {
  double units = factor > 0.0f ? pixels / factor : pixels;
  int32_t position = QZ_Truncate(units);
  return std::max(range_min, std::min(position, range_max));
}

int16_t KWE_WheelDeltaForEditor(int32_t delta, float factor) {
  const double scaled = factor > 1.0f ? static_cast<double>(delta) * factor : delta;
  return static_cast<int16_t>(std::clamp<int32_t>(QZ_Truncate(scaled), INT16_MIN, INT16_MAX));
}

bool KWE_WheelScroll(int32_t delta, int32_t pos, int32_t range_min, int32_t range_max,
                     uint32_t page, int32_t* new_pos) {
  if (static_cast<uint32_t>(range_max) < page) return false;
  int64_t limit = std::llabs(static_cast<int64_t>(range_max) - static_cast<int64_t>(page));
  int64_t moved = pos;
  if (delta == KWE_WHEEL_NOTCH) {
    moved = std::max<int64_t>(static_cast<int64_t>(pos) - KWE_WHEEL_NOTCH, range_min);
  } else if (delta == -KWE_WHEEL_NOTCH) {
    moved = std::min<int64_t>(static_cast<int64_t>(pos) + KWE_WHEEL_NOTCH, limit);
  } else {
    return false;
  }
  // Reporting no move at an end of the range lets the caller skip the scroll and repaint.
  if (moved == pos) return false;
  *new_pos = static_cast<int32_t>(moved);
  return true;
}
