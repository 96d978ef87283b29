// Truncation of a real coordinate to a 32-bit integer, as the canvas and
// rulers turn page positions into pixels: toward zero, NaN gives 0, values
// beyond the 32-bit range are clamped to it.
#pragma once

#include <cstdint>

int32_t KWE_TruncateToInt(double value);
