// Conversions between the class library's CString (UTF-16 in WCHAR) and the
// engine's strings: CQZ_String8 holds UTF-8 (paths), CQZ_String16 holds
// UTF-16 text. Malformed input (bad UTF-8, unpaired surrogates) becomes
// U+FFFD rather than failing, so a damaged name still shows.
#pragma once

#include "base/cqz_string16.h"
#include "base/cqz_string8.h"
#include "classlib/cstring.h"

CString CStringFromUtf8(const CQZ_String8& utf8);
CString CStringFromUtf8(const char* psz);  // null gives the empty string
CQZ_String8 Utf8FromCString(const WCHAR* psz);

inline CString CStringFromString16(const CQZ_String16& text) {
  return CString(reinterpret_cast<const WCHAR*>(text.c_str()), text.GetLength());
}
inline CQZ_String16 String16FromCString(const CString& text) {
  return CQZ_String16(reinterpret_cast<const char16_t*>(text.GetString()), text.GetLength());
}
