// Float to 32-bit integer: halves away from zero (the step everywhere a
// coordinate becomes a pixel), or toward zero (a real read where an integer is
// meant).
#pragma once

#include <cstdint>

// value + 0.5 (value - 0.5 when negative) in double precision, truncated
// toward zero. NaN gives 0; results beyond the 32-bit range are clamped to it.
int32_t QZ_Round(float value);

// value truncated toward zero. NaN gives 0; values beyond the 32-bit range are
// clamped to it.
int32_t QZ_Truncate(float value);
int32_t QZ_Truncate(double value);

// Device and client pixel coordinates made from file values and zooms:
// within this range sums and differences of a few of them stay 32-bit.
constexpr int32_t QZ_MAX_DEVICE_COORD = 1 << 28;

// value truncated toward zero and clamped to +-QZ_MAX_DEVICE_COORD; NaN
// gives 0.
int32_t QZ_DeviceCoord(double value);
