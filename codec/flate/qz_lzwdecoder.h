// The LZW decoder of PDF's LZWDecode filter: one pass over a source with an
// output limit, either counting the output or writing it.
#pragma once

#include <cstdint>

// The code table holds at most this many strings beyond the 258 fixed codes.
constexpr int32_t QZ_LZW_MAX_TABLE = 4094;
// Longest string the table can build: one byte more than its entry count.
constexpr int32_t QZ_LZW_MAX_STRING = QZ_LZW_MAX_TABLE + 2;

enum class QZ_LzwResult { kOk, kNoPreviousCode, kOutputLimit, kStringTooLong };

struct QZ_LzwOutput {
  uint32_t consumed = 0;  // source bytes read
  uint32_t size = 0;      // bytes produced
};

// Decodes src. dest null counts the output only; otherwise at most limit
// bytes are written to dest. Fails with kOutputLimit when the output would
// pass limit.
QZ_LzwResult QZ_LzwDecode(const uint8_t* src, uint32_t srcSize, bool earlyChange, uint8_t* dest,
                          uint32_t limit, QZ_LzwOutput* output);
