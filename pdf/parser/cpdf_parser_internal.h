// Helpers shared by the source files of the file parser.
#pragma once

#include <cstdint>

#include "base/cqz_string8view.h"

// The value of a word of decimal digits that fits 32 bits, or -1 for any
// other word (signs, fractions, overflow, empty).
inline int64_t PDF_ParseUnsignedWord(CQZ_String8View word) {
  if (word.IsEmpty()) return -1;
  int64_t value = 0;
  for (int32_t n = 0; n < word.GetLength(); ++n) {
    uint8_t ch = word.GetAt(n);
    if (ch < '0' || ch > '9') return -1;
    value = value * 10 + (ch - '0');
    if (value > UINT32_MAX) return -1;
  }
  return value;
}
