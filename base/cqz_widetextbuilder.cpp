/*
 * Converts between lengths in 16-bit units and the byte counts of the underlying buffer.
 */
#include "base/cqz_widetextbuilder.h"

#include "base/cqz_string16.h"

CQZ_WideTextBuilder& CQZ_WideTextBuilder::operator<<(const CQZ_String16& text) {
  AppendBlock(text.c_str(), text.GetLength() * static_cast<int32_t>(sizeof(char16_t)));
  return *this;
}

CQZ_String16 CQZ_WideTextBuilder::GetWideString() const {
  // The division drops an odd last byte, which is no whole unit.
  const int32_t units = GetSize() / static_cast<int32_t>(sizeof(char16_t));
  if (units == 0) return CQZ_String16();
  return CQZ_String16(reinterpret_cast<const char16_t*>(GetBuffer()), units);
}
