/*
 * Converts text in two passes: a first call without a buffer measures the result, and a second
 * fills a buffer of exactly that size.
 */
#include "classlib/engine_strings.h"

CString CStringFromUtf8(const CQZ_String8& utf8) {
  CString result;
  int length = utf8.GetLength();
  if (length == 0) return result;
  int units = ::MultiByteToWideChar(CP_UTF8, 0, utf8.c_str(), length, nullptr, 0);
  if (units <= 0) return result;
  WCHAR* buffer = result.GetBuffer(units);
  ::MultiByteToWideChar(CP_UTF8, 0, utf8.c_str(), length, buffer, units);
  // The count is given because a conversion with an explicit source length writes no terminating
  // null.
  result.ReleaseBuffer(units);
  return result;
}

CString CStringFromUtf8(const char* psz) { return CStringFromUtf8(CQZ_String8(psz)); }

CQZ_String8 Utf8FromCString(const WCHAR* psz) {
  CQZ_String8 result;
  int length = AfxWcsLen(psz);
  if (length == 0) return result;
  // Sizes differ between encodings: U+00E9 is one WCHAR but two UTF-8 bytes.
  int bytes = ::WideCharToMultiByte(CP_UTF8, 0, psz, length, nullptr, 0, nullptr, nullptr);
  if (bytes <= 0) return result;
  char* buffer = result.GetBuffer(bytes);
  if (!buffer) return result;
  ::WideCharToMultiByte(CP_UTF8, 0, psz, length, buffer, bytes, nullptr, nullptr);
  result.ReleaseBuffer(bytes);
  return result;
}
