// The abbreviations and filters of inline images.
#pragma once

#include <cstdint>

#include "base/cqz_string8.h"

class CPDF_Dictionary;
class CPDF_Object;

// Replaces the abbreviated keys and names of an inline image dictionary by
// the full ones, in place and at any depth (bounded by the object depth).
void PDF_ExpandInlineImageNames(CPDF_Object* object);

// Bytes of an uncompressed image of that size: 0 when a value is not
// positive, PDF_MAX_DECODED_STREAM_SIZE when it would be larger (or a
// value is beyond any real image's).
uint32_t PDF_InlineImageSize(int64_t width, int64_t height, int64_t components, int64_t bits);

// Decodes the data of an inline image with one filter from all the bytes
// available. Returns the encoded bytes consumed and a new block (freed with
// QZ_Free), or -1 for an unsupported filter or failed decoding.
int32_t PDF_DecodeInlineStream(const uint8_t* data, uint32_t size, int32_t width, int32_t height,
                               int32_t components, int32_t bits, CQZ_String8View filter,
                               const CPDF_Dictionary* params, uint8_t*& out_data,
                               uint32_t& out_size);
