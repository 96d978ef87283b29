// Scroll arithmetic of the page canvas. A Windows scroll bar holds 16-bit
// positions, so a range at or above KWE_SCROLL_RANGE_LIMIT is stored scaled:
// the bar runs to KWE_SCROLL_SCALED_MAX and each axis keeps a factor of
// pixels per scroll unit (1.0 while unscaled).
#pragma once

#include <cstdint>

// Largest range a scroll bar takes as it stands; from here on ranges scale.
constexpr int32_t KWE_SCROLL_RANGE_LIMIT = 32767;
// Maximum set on a scaled bar.
constexpr int32_t KWE_SCROLL_SCALED_MAX = 32766;
// One wheel notch, in the message's delta and in scroll units.
constexpr int32_t KWE_WHEEL_NOTCH = 120;

// Scroll codes of WM_HSCROLL / WM_VSCROLL as the canvas reads them.
enum KWE_ScrollCode : uint32_t {
  KWE_SCROLL_LINE_BACK = 0,
  KWE_SCROLL_LINE_FORWARD = 1,
  KWE_SCROLL_PAGE_BACK = 2,
  KWE_SCROLL_PAGE_FORWARD = 3,
  KWE_SCROLL_THUMB_POSITION = 4,
  KWE_SCROLL_THUMB_TRACK = 5,
};

struct KWE_ScaledRange {
  int32_t max;   // the maximum to set on the bar
  float factor;  // pixels per scroll unit
};

// The bar maximum and factor for a requested maximum.
KWE_ScaledRange KWE_ScaleScrollRange(int32_t requested_max);

// Pixels of content that a change of position from old_pos to new_pos moves
// (old - new) x factor, truncated toward zero.
int32_t KWE_ScrolledPixels(int32_t old_pos, int32_t new_pos, float factor);

// The position after one scroll step by code; false when the code sets no
// position (thumb position and every other code). step is in pixels and is
// converted to units when the factor is above 1.
bool KWE_ScrollStep(uint32_t code, int32_t pos, int32_t thumb, int32_t step, float factor,
                    int32_t range_min, int32_t range_max, int32_t* new_pos);

// The unit position for a pixel position, clamped to the bar's range. A
// negative pixel position goes to the start of the range.
int32_t KWE_ScrollUnitsForPixels(double pixels, float factor, int32_t range_min,
                                 int32_t range_max);

// The delta the editor is offered for a wheel message: scaled by a factor
// above 1 and held in the 16 bits the editors take.
int16_t KWE_WheelDeltaForEditor(int32_t delta, float factor);

// The canvas's own wheel scroll when the editor declined: only a delta of
// one notch (+-120) scrolls, by 120 units, within min..|max - page|. False
// when nothing moves (another delta, a range smaller than the page, or the
// position already at its end).
bool KWE_WheelScroll(int32_t delta, int32_t pos, int32_t range_min, int32_t range_max,
                     uint32_t page, int32_t* new_pos);
