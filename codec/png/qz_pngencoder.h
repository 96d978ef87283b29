// Writing a bitmap as PNG through libpng into a memory sink or a file.
#pragma once

#include <cstdint>

#include "codec/cqz_codecbitmap.h"

class IQZ_OSFile;

// Most rows written: libpng's own bound on the row-pointer table.
constexpr int32_t QZ_PNG_MAX_ROWS = 0x3FFFFFFF;

// Writes to file when it is given, else into a new buffer (dest, owned by
// the caller, freed with QZ_FreeEx). False, with the error text set and
// dest null, on failure.
bool QZ_PngEncode(char* errorText, const CQZ_CodecBitmap& bitmap, bool interlace, IQZ_OSFile* file,
                  uint8_t** dest, uint32_t* destSize);
