/*
 * Turns LZW codes of growing width, packed low bits first, into bytes, stopping when the caller's
 * buffer is full or the input is used up. Start sets the code layout; Decode then reads a code,
 * stacks its string backwards and pops it into the output. The bit buffer, table and stack keep
 * their contents between calls, so a string may be split between two rows.
 */
#include "codec/gif/qz_giflzwdecoder.h"

bool CQZ_GifLzwDecoder::Start(int32_t minCodeSize) {
  if (minCodeSize < 1 || minCodeSize >= QZ_GIF_LZW_MAX_CODE_BITS) {
    Fail("Code Length Out Of Range");
    return false;
  }
  min_code_size_ = minCodeSize;
  // With a size of 2 the clear code is 4, the end code 5, the first free entry 6, and the first
  // codes have 3 bits.
  clear_code_ = static_cast<uint16_t>(1 << minCodeSize);
  end_code_ = clear_code_ + 1;
  stack_length_ = 0;
  bit_buffer_ = 0;
  bit_count_ = 0;
  input_ = nullptr;
  input_left_ = 0;
  Reset();
  return true;
}

void CQZ_GifLzwDecoder::Reset() {
  next_free_ = end_code_ + 1;
  code_size_ = min_code_size_ + 1;
  previous_ = kNoCode;
  for (uint16_t code = 0; code < clear_code_; ++code) {
    prefix_[code] = kNoCode;
    suffix_[code] = static_cast<uint8_t>(code);
  }
}

bool CQZ_GifLzwDecoder::StackString(uint16_t code) {
  // Every entry's prefix is a smaller code, so the walk ends within the
  // table's size; the bound guards the stack all the same.
  while (code >= clear_code_) {
    if (code == clear_code_ || code == end_code_ || stack_length_ >= QZ_GIF_LZW_TABLE_SIZE) {
      return false;
    }
    stack_[stack_length_++] = suffix_[code];
    code = prefix_[code];
  }
  stack_[stack_length_++] = static_cast<uint8_t>(code);
  first_byte_ = static_cast<uint8_t>(code);
  return true;
}

int32_t CQZ_GifLzwDecoder::Decode(uint8_t* dest, uint32_t* size) {
  const uint32_t room = *size;
  uint32_t written = 0;
  auto flush = [&]() {
    while (stack_length_ > 0 && written < room) dest[written++] = stack_[--stack_length_];
    *size = written;
    return written == room;
  };
  if (room == 0 || flush()) return kFull;
  while (true) {
    while (bit_count_ >= code_size_) {
      const uint16_t code = static_cast<uint16_t>(bit_buffer_ & ((1u << code_size_) - 1));
      bit_buffer_ >>= code_size_;
      bit_count_ -= code_size_;
      if (code == clear_code_) {
        Reset();
        continue;
      }
      if (code == end_code_) return kEnd;
      if (previous_ == kNoCode) {
        // The first code after a clear must be a literal; it adds no entry, as there is no
        // previous string to extend.
        if (code > clear_code_) return Fail("Decode Error, Out Of Range");
        StackString(code);
      } else {
        if (code > next_free_) return Fail("Decode Error, Out Of Range");
        const bool known = code < next_free_;
        // A code equal to next_free_ names the entry about to be added. After the string AB it
        // means ABA: A is pushed first, then B and A, and popping gives A, B, A.
        if (!known)
          stack_[stack_length_++] = first_byte_;  // the string of previous + its first byte
        if (!StackString(known ? code : previous_)) return Fail("Decode Error, Out Of Range");
        if (next_free_ < QZ_GIF_LZW_TABLE_SIZE) {
          prefix_[next_free_] = previous_;
          suffix_[next_free_] = first_byte_;
          ++next_free_;
          // Codes widen as soon as the next entry would need another bit: 3-bit codes become 4-bit
          // when next_free_ reaches 8.
          if (next_free_ == (1 << code_size_) && code_size_ < QZ_GIF_LZW_MAX_CODE_BITS)
            ++code_size_;
        }
      }
      previous_ = code;
      if (flush()) return kFull;
    }
    if (input_left_ == 0) return kNeedInput;
    bit_buffer_ |= static_cast<uint32_t>(*input_++) << bit_count_;
    bit_count_ += 8;
    --input_left_;
  }
}
