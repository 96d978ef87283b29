// Conversion of pixel rows between formats, including the reduction of true
// colour to a 256-entry palette.
#pragma once

#include <cstdint>

class CQZ_BitmapSource;

// Writes width x height pixels of the source, from (src_left, src_top) on,
// into the destination rows in dest_format. An 8-bit destination also gets a
// new 256-entry palette through palette_out (the caller frees it with QZ_Free).
// The pairs converted:
//   0x008 from 0x018, 0x020, 0x220 (palette reduction);
//   0x018 from 0x001, 0x008, 0x020, 0x220;
//   0x020 and 0x220 from 0x001, 0x008, 0x018, 0x020, 0x220;
//   0x108 from 0x101, 0x001, 0x008;
// and every format to itself. False for any other pair or when memory is short.
bool QZ_ConvertBuffer(int dest_format, uint8_t* dest, int dest_pitch, int width, int height,
                      const CQZ_BitmapSource* source, int src_left, int src_top,
                      uint32_t** palette_out);
