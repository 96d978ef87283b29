/*
 * Gathers a bit field piece by piece, taking at most the rest of one byte per step.
 */
#include "base/cqz_bitreader.h"

#include <algorithm>

void CQZ_BitReader::Init(const uint8_t* data, int32_t size) {
  const int32_t bytes = data ? std::clamp(size, 0, QZ_BITREADER_MAX_BYTES) : 0;
  data_ = data;
  bit_position_ = 0;
  bit_size_ = static_cast<uint32_t>(bytes) * 8;
}

uint32_t CQZ_BitReader::GetBits(uint32_t n) {
  if (n < 1 || n > 32) return 0;
  // 64 bits wide, because padding a 32-bit read at the end shifts by 32.
  uint64_t result = 0;
  uint32_t remaining = n;
  while (remaining > 0) {
    if (bit_position_ >= bit_size_) {
      result <<= remaining;
      break;
    }
    // The rest of the current byte, or as much of it as is wanted.
    const uint32_t left_in_byte = 8 - (bit_position_ & 7);
    const uint32_t take = std::min(left_in_byte, remaining);
    const uint32_t byte = data_[bit_position_ >> 3];
    // Four bits from position 6 of A3 50 join 11 and 01 into 13.
    result = (result << take) | ((byte >> (left_in_byte - take)) & ((1u << take) - 1));
    bit_position_ += take;
    remaining -= take;
  }
  return static_cast<uint32_t>(result);
}
