// zlib streams whose memory comes from the engine's allocator.
#pragma once

#include <zlib.h>

#include <cstdint>

// Starts an inflate stream over src, without checking the data's checksum;
// false when zlib refuses.
bool QZ_InflateBegin(z_stream* stream, const uint8_t* src, uint32_t srcSize);
