/*
 * Keeps strings in raw growable storage, running their constructors and destructors by hand around
 * the array's own resizing.
 */
#include "base/cqz_stringarray.h"

bool CQZ_StringArray::Add(const CQZ_String8& text) {
  const int32_t size = GetSize();
  if (size == INT32_MAX || !array_.SetSize(size + 1, -1)) return false;
  new (&Strings()[size]) CQZ_String8(text);
  return true;
}

bool CQZ_StringArray::RemoveAt(int32_t index, int32_t count) {
  // The 64-bit sum keeps index + count from overflowing.
  if (index < 0 || count < 0 || static_cast<int64_t>(index) + count > GetSize()) return false;
  // Destroyed before the gap closes, while each string is still at its index.
  for (int32_t i = index; i < index + count; ++i) Strings()[i].~CQZ_String8();
  return array_.RemoveAt(index, count);
}

void CQZ_StringArray::RemoveAll() {
  for (int32_t i = 0; i < GetSize(); ++i) Strings()[i].~CQZ_String8();
  array_.SetSize(0, -1);
}
