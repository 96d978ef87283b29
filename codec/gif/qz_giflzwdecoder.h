// The variable-length-code LZW decompressor of GIF image data: codes of
// up to 12 bits, least significant bit first, a clear and an end code.
#pragma once

#include <cstdint>

#include "base/cqz_memorymanager.h"

// Codes are at most 12 bits wide, so the string table has 4096 entries and
// no string is longer than that.
constexpr int32_t QZ_GIF_LZW_MAX_CODE_BITS = 12;
constexpr int32_t QZ_GIF_LZW_TABLE_SIZE = 1 << QZ_GIF_LZW_MAX_CODE_BITS;

class CQZ_GifLzwDecoder : public CQZ_Allocated {
 public:
  // Results of Decode.
  static constexpr int32_t kError = 0;
  static constexpr int32_t kEnd = 1;        // the end code
  static constexpr int32_t kNeedInput = 2;  // the sub-block is used up
  static constexpr int32_t kFull = 3;       // the room is filled

  // False, with the error text set, for a minimum code size whose first
  // codes would pass 12 bits (or of 0).
  bool Start(int32_t minCodeSize);
  // The bytes of one sub-block; they must live until Decode asks for more.
  void Input(const uint8_t* data, uint32_t size) {
    input_ = data;
    input_left_ = size;
  }
  // Decodes into dest up to *size bytes; *size receives the bytes written.
  int32_t Decode(uint8_t* dest, uint32_t* size);
  const char* GetError() const { return error_; }

 private:
  static constexpr uint16_t kNoCode = 0xFFFF;

  void Reset();
  // Puts the string of code on the stack, last byte first; false when the
  // chain is broken.
  bool StackString(uint16_t code);
  int32_t Fail(const char* message) {
    error_ = message;
    return kError;
  }

  int32_t min_code_size_ = 0;
  int32_t code_size_ = 0;
  uint16_t clear_code_ = 0;
  uint16_t end_code_ = 0;
  int32_t next_free_ = 0;  // up to QZ_GIF_LZW_TABLE_SIZE once the table is full
  uint8_t first_byte_ = 0;
  uint16_t previous_ = kNoCode;
  uint32_t bit_buffer_ = 0;
  int32_t bit_count_ = 0;
  const uint8_t* input_ = nullptr;
  uint32_t input_left_ = 0;
  const char* error_ = "";
  int32_t stack_length_ = 0;
  uint8_t stack_[QZ_GIF_LZW_TABLE_SIZE +
                 1];  // one string, plus one byte for a code not yet in the table
  uint16_t prefix_[QZ_GIF_LZW_TABLE_SIZE];
  uint8_t suffix_[QZ_GIF_LZW_TABLE_SIZE];
};
