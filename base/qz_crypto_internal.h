// Word and byte helpers shared by the cipher and digest primitives.
#pragma once

#include <cstdint>

inline uint32_t QZ_LoadBigEndian32(const uint8_t* bytes) {
  return static_cast<uint32_t>(bytes[0]) << 24 | static_cast<uint32_t>(bytes[1]) << 16 |
         static_cast<uint32_t>(bytes[2]) << 8 | bytes[3];
}

inline void QZ_StoreBigEndian32(uint32_t word, uint8_t* bytes) {
  bytes[0] = static_cast<uint8_t>(word >> 24);
  bytes[1] = static_cast<uint8_t>(word >> 16);
  bytes[2] = static_cast<uint8_t>(word >> 8);
  bytes[3] = static_cast<uint8_t>(word);
}

inline uint32_t QZ_LoadLittleEndian32(const uint8_t* bytes) {
  return static_cast<uint32_t>(bytes[3]) << 24 | static_cast<uint32_t>(bytes[2]) << 16 |
         static_cast<uint32_t>(bytes[1]) << 8 | bytes[0];
}

inline void QZ_StoreLittleEndian32(uint32_t word, uint8_t* bytes) {
  bytes[0] = static_cast<uint8_t>(word);
  bytes[1] = static_cast<uint8_t>(word >> 8);
  bytes[2] = static_cast<uint8_t>(word >> 16);
  bytes[3] = static_cast<uint8_t>(word >> 24);
}

inline uint32_t QZ_RotateLeft32(uint32_t word, int bits) {
  return (word << bits) | (word >> (32 - bits));
}

inline uint32_t QZ_RotateRight32(uint32_t word, int bits) {
  return (word >> bits) | (word << (32 - bits));
}

// The input stage of the 64-byte block digests: completes the partly filled
// buffer (buffered bytes in use) from data, compresses every full block, and
// keeps the tail in the buffer. compress (block) takes 64 bytes.
template <typename Compress>
void QZ_FeedBlocks(uint8_t buffer[64], uint32_t buffered, const uint8_t* data, uint32_t length,
                   Compress compress) {
  if (buffered > 0) {
    const uint32_t take = length < 64 - buffered ? length : 64 - buffered;
    for (uint32_t n = 0; n < take; ++n) buffer[buffered + n] = data[n];
    data += take;
    length -= take;
    if (buffered + take < 64) return;
    compress(buffer);
  }
  for (; length >= 64; length -= 64, data += 64) compress(data);
  for (uint32_t n = 0; n < length; ++n) buffer[n] = data[n];
}

// Digest padding: one 0x80 byte, then zeros up to 56 bytes modulo 64, leaving
// room for the 8-byte message length.
inline constexpr uint8_t QZ_DIGEST_PADDING[64] = {0x80};
inline int32_t QZ_DigestPaddingLength(uint32_t buffered) {
  return static_cast<int32_t>(buffered < 56 ? 56 - buffered : 120 - buffered);
}
