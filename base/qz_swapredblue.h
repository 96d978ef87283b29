// Rows of three-byte pixels with their first and third bytes exchanged:
// R, G, B to B, G, R and back, the step between the files' RGB samples and
// the bitmaps' B, G, R pixels.
#pragma once

#include <cstdint>

// pixels pixels from src to dest, which is either src itself (the row
// turned in place) or a row that does not overlap it.
void QZ_SwapRedBlue(uint8_t* dest, const uint8_t* src, int pixels);
