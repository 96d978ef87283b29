// Reads bit fields of 1 to 32 bits, most significant bit first, from a byte
// block it does not own. Bits are numbered from the top bit of the first byte.
#pragma once

#include <cstdint>

// The largest block a reader covers: its bit counts must fit 32 unsigned bits.
constexpr int32_t QZ_BITREADER_MAX_BYTES = 0x1FFFFFFF;

class CQZ_BitReader {
 public:
  // Data beyond QZ_BITREADER_MAX_BYTES, and a negative size, are not read.
  void Init(const uint8_t* data, int32_t size);
  void ByteAlign() { bit_position_ = (bit_position_ + 7) & ~7u; }
  // The next n bits (1 to 32) as an unsigned value. Callers compare the
  // position with the bit size between records; a read that runs past the end
  // takes zero bits there and leaves the position at the end. Any other n
  // gives 0 and reads nothing.
  uint32_t GetBits(uint32_t n);

  uint32_t GetBitPosition() const { return bit_position_; }
  uint32_t GetBitSize() const { return bit_size_; }

 private:
  uint32_t bit_position_ = 0;
  uint32_t bit_size_ = 0;
  const uint8_t* data_ = nullptr;
};
