// Byte-and-bit reader over one borrowed input buffer; multi-byte fields are
// big-endian and every field read checks that the whole field is present.
#pragma once

#include "codec/jbig2/cqz_jbig2allocator.h"

struct CQZ_Jbig2Stream {
  IQZ_Jbig2Allocator* allocator;
  const uint8_t* data;  // borrowed
  uint32_t size;
  uint32_t byte_position = 0;
  uint32_t bit_position = 0;  // 0 is the 0x80 bit of the byte at byte_position

  CQZ_Jbig2Stream(IQZ_Jbig2Allocator* allocator, const uint8_t* data, uint32_t size)
      : allocator(allocator), data(data), size(size) {}

  uint32_t Remaining() const { return byte_position < size ? size - byte_position : 0; }
  bool AtEnd() const { return byte_position >= size; }

  // Arithmetic decoder input: 0xFF at or beyond the end.
  uint8_t CurrentByte() const { return byte_position < size ? data[byte_position] : 0xFF; }
  uint8_t NextByte() const {
    return uint64_t(byte_position) + 1 < size ? data[byte_position + 1] : 0xFF;
  }
  // Moves on by one byte; -1 (nothing moved) at the end.
  int Advance() {
    if (byte_position >= size) return -1;
    ++byte_position;
    return 0;
  }

  void Align() {
    if (bit_position) {
      bit_position = 0;
      ++byte_position;
    }
  }
  // Moves the byte position on, never past the end.
  void Skip(uint32_t count) { byte_position = count < Remaining() ? byte_position + count : size; }

  bool ReadByte(uint8_t& value) {
    if (Remaining() < 1) return false;
    value = data[byte_position++];
    return true;
  }
  bool ReadShort(uint16_t& value) {
    if (Remaining() < 2) return false;
    value = uint16_t(data[byte_position] << 8 | data[byte_position + 1]);
    byte_position += 2;
    return true;
  }
  bool ReadInteger(uint32_t& value) {
    if (Remaining() < 4) return false;
    const uint8_t* p = data + byte_position;
    value = uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
    byte_position += 4;
    return true;
  }
  bool ReadInteger(int32_t& value) {
    uint32_t raw;
    if (!ReadInteger(raw)) return false;
    value = int32_t(raw);
    return true;
  }
  bool ReadSignedByte(int8_t& value) {
    uint8_t raw;
    if (!ReadByte(raw)) return false;
    value = int8_t(raw);
    return true;
  }

  // One bit, most significant first; false at the end of the data.
  bool ReadBit(uint32_t& bit) {
    if (byte_position >= size) return false;
    bit = (data[byte_position] >> (7 - bit_position)) & 1;
    if (++bit_position == 8) {
      bit_position = 0;
      ++byte_position;
    }
    return true;
  }
  // Up to 32 bits read leniently: a field cut short by the end takes the bits
  // that remain. False only when not even the first bit is there.
  bool ReadBitsLenient(uint32_t count, uint32_t& value) {
    value = 0;
    for (uint32_t i = 0; i < count; ++i) {
      uint32_t bit;
      if (!ReadBit(bit)) return i > 0;
      value = value << 1 | bit;
    }
    return true;
  }
  // Exactly count bits (up to 32); false when the data ends first.
  bool ReadBits(uint32_t count, uint32_t& value) {
    value = 0;
    for (uint32_t i = 0; i < count; ++i) {
      uint32_t bit;
      if (!ReadBit(bit)) return false;
      value = value << 1 | bit;
    }
    return true;
  }
};

// Narrows a stream for a scope to count bytes from its position (fewer when
// the data ends first): reads beyond them see the end of the data.
class CQZ_Jbig2StreamWindow {
 public:
  CQZ_Jbig2StreamWindow(CQZ_Jbig2Stream* stream, uint32_t count)
      : stream_(stream), full_size_(stream->size) {
    uint64_t end = uint64_t(stream->byte_position) + count;
    if (end < full_size_) stream->size = uint32_t(end);
  }
  ~CQZ_Jbig2StreamWindow() { stream_->size = full_size_; }
  CQZ_Jbig2StreamWindow(const CQZ_Jbig2StreamWindow&) = delete;
  CQZ_Jbig2StreamWindow& operator=(const CQZ_Jbig2StreamWindow&) = delete;

  uint32_t End() const { return stream_->size; }

 private:
  CQZ_Jbig2Stream* stream_;
  uint32_t full_size_;
};
