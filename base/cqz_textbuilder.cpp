/*
 * Turns each kind of operand into bytes and appends them through AppendBlock, returning the
 * builder so that calls can be chained.
 */
#include "base/cqz_textbuilder.h"

#include "base/cqz_string8.h"

CQZ_TextBuilder& CQZ_TextBuilder::operator<<(const CQZ_String8View& text) {
  AppendBlock(text.GetRawPtr(), text.GetLength());
  return *this;
}

CQZ_TextBuilder& CQZ_TextBuilder::operator<<(int32_t value) {
  char digits[QZ_FORMAT_INTEGER_MAX_TEXT];
  AppendBlock(digits, QZ_FormatInteger(digits, value, QZ_FORMAT_SIGNED));
  return *this;
}

CQZ_TextBuilder& CQZ_TextBuilder::operator<<(double value) {
  // Single precision loses digits of large values: 16777217.0 is written from 16777216.
  return *this << CQZ_String8::FormatFloat(static_cast<float>(value)).AsView();
}

CQZ_TextBuilder& CQZ_TextBuilder::operator<<(const CQZ_ByteBuffer& other) {
  AppendBlock(other.GetBuffer(), other.GetSize());
  return *this;
}
