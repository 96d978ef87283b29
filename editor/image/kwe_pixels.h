// Small pixel helpers shared by the layer operations (internal to the
// module).
#pragma once

#include <cstdint>

#include "render/ge/cqz_bitmap.h"

// Byte i (0 blue, 1 green, 2 red) of a COLORREF 0x00BBGGRR, as it is stored
// in a 24-bit pixel.
inline uint8_t KWE_ColorByte(uint32_t colorref, int i) {
  return uint8_t(colorref >> (i == 0 ? 16 : i == 1 ? 8 : 0));
}

// True when the mask byte at (x, y) is not 0; false outside the mask.
inline bool KWE_MaskAt(const CQZ_Bitmap& mask, int x, int y) {
  return x >= 0 && y >= 0 && x < mask.GetWidth() && y < mask.GetHeight() &&
         mask.GetScanline(y)[x] != 0;
}

// Same size, format and pitch: buffers that one offset addresses alike.
inline bool KWE_SameLayout(const CQZ_Bitmap& a, const CQZ_Bitmap& b) {
  return a.GetWidth() == b.GetWidth() && a.GetHeight() == b.GetHeight() &&
         a.GetFormat() == b.GetFormat() && a.GetPitch() == b.GetPitch() && a.GetBuffer() &&
         b.GetBuffer();
}
