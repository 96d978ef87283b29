// Builds 8-bit text (PDF syntax, content streams, PostScript) in a byte
// buffer: text, decimal integers and the shortest decimal text of numbers.
// Locale-free.
#pragma once

#include <cstdint>

#include "base/cqz_bytebuffer.h"

class CQZ_String8View;

class CQZ_TextBuilder : public CQZ_ByteBuffer {
 public:
  // Appends fail as the buffer's growth does (HasFailed).
  CQZ_TextBuilder& operator<<(const CQZ_String8View& text);
  CQZ_TextBuilder& operator<<(int32_t value);  // signed decimal digits
  // Narrowed to single precision and written as CQZ_String8::FormatFloat
  // writes it.
  CQZ_TextBuilder& operator<<(double value);
  CQZ_TextBuilder& operator<<(const CQZ_ByteBuffer& other);
  // A character would silently print as its code: append a text instead.
  CQZ_TextBuilder& operator<<(char) = delete;
};
