// Float to 32-bit integer, halves away from zero: the step everywhere a
// coordinate becomes a pixel.
#pragma once

#include <cstdint>

// value + 0.5 (value - 0.5 when negative) in double precision, truncated
// toward zero. NaN gives 0; results beyond the 32-bit range are clamped to it.
int32_t QZ_Round(float value);
