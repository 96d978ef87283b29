#include "base/cqz_string16.h"

#include <algorithm>

#include "base/cqz_codepageconverter.h"
#include "base/cqz_string8.h"

CQZ_String16& CQZ_String16::operator=(const char16_t* units) {
  int64_t length = QZ_MeasureText(units, QZ_STRING_MAX_LENGTH);
  if (length > QZ_STRING_MAX_LENGTH) {
    Empty();
  } else {
    AssignCopy(static_cast<int32_t>(length), units);
  }
  return *this;
}

CQZ_String16& CQZ_String16::operator+=(char16_t unit) {
  ConcatInPlace(1, &unit);
  return *this;
}

CQZ_String16& CQZ_String16::operator+=(const char16_t* units) {
  int64_t length = QZ_MeasureText(units, QZ_STRING_MAX_LENGTH);
  if (length <= QZ_STRING_MAX_LENGTH) ConcatInPlace(static_cast<int32_t>(length), units);
  return *this;
}

CQZ_String16& CQZ_String16::operator+=(const CQZ_String16& other) {
  ConcatInPlace(other.GetLength(), other.c_str());
  return *this;
}

void CQZ_String16::Reserve(int32_t length) {
  int32_t current = GetLength();
  if (GetBuffer(length)) ReleaseBuffer(current);
}

CQZ_String16 CQZ_String16::Mid(int32_t first, int32_t count) const {
  CQZ_String16 result;
  MidInto(&result, first, count);
  return result;
}

CQZ_String16 CQZ_String16::Right(int32_t count) const {
  CQZ_String16 result;
  RightInto(&result, count);
  return result;
}

int CQZ_String16::Compare(const CQZ_String16& other) const {
  int32_t shorter = std::min(GetLength(), other.GetLength());
  const char16_t* left = c_str();
  const char16_t* right = other.c_str();
  for (int32_t i = 0; i < shorter; ++i) {
    if (left[i] != right[i]) return left[i] < right[i] ? -1 : 1;
  }
  if (GetLength() == other.GetLength()) return 0;
  return GetLength() < other.GetLength() ? -1 : 1;
}

int32_t CQZ_String16::Find(const char16_t* units, int32_t start) const {
  start = std::max(start, 0);
  if (IsEmpty() || start > GetLength() || !units || !units[0]) return -1;
  const char16_t* text = c_str();
  for (int32_t at = start; text[at]; ++at) {
    int32_t matched = 0;
    while (units[matched] && text[at + matched] == units[matched]) ++matched;
    if (!units[matched]) return at;
  }
  return -1;
}

void CQZ_String16::MakeLower() {
  if (IsEmpty() || !CopyBeforeWrite() || !data_) return;
  for (char16_t* text = MutableChars(); *text; ++text) {
    if (*text >= u'A' && *text <= u'Z') *text = static_cast<char16_t>(*text - u'A' + u'a');
  }
}

void CQZ_String16::ConvertFrom(const CQZ_String8& text, const CQZ_CodePageConverter* converter) {
  if (!converter) converter = QZ_GetDefaultCodePageConverter();
  *this = converter->ToWide(converter, text);
}

CQZ_String16 CQZ_String16::FromLocal(const char* text, int32_t length) {
  const CQZ_CodePageConverter* converter = QZ_GetDefaultCodePageConverter();
  return converter->ToWide(converter, CQZ_String8(text, length));
}
