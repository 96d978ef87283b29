// The encodings of PostScript image data, over the codec modules.
#pragma once

#include <cstdint>

class CQZ_CodecRegistry;

// Rows of a packed 1-bit image, group 4 coded when it has more than
// QZ_PS_G4_MIN_PIXELS pixels and the fax codec is there. On success data is
// either the rows themselves (g4 false, nothing allocated) or a new buffer
// freed by the caller with QZ_FreeEx (g4 true).
bool QZ_PSCompress1bpp(const CQZ_CodecRegistry* codecs, const uint8_t* rows, int width, int height,
                       const uint8_t** data, uint32_t* length, bool* g4);
// Image bytes of at least QZ_PS_COMPRESS_MIN_BYTES, Flate coded for level 3
// and later, else RunLength coded, when that is shorter. Returns the filter
// text ("" when the bytes stay as they are; data then keeps src) and sets
// data to a new buffer (freed with QZ_FreeEx) otherwise.
const char* QZ_PSCompressImage(const CQZ_CodecRegistry* codecs, int level, const uint8_t* src,
                               uint32_t src_length, const uint8_t** data, uint32_t* length);
