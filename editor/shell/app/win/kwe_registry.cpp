/*
 * Reads and writes single registry values as text. Each read or write opens its own key and closes
 * it again, so no handle outlives the call. QueryText does the typed read for KWE_RegReadValue,
 * which puts the fallback in place of a failure or an empty text. CKWE_RegistrySettings reads
 * through that with an empty fallback, so a missing value and an empty one look the same to it.
 */
#include "editor/shell/app/win/kwe_registry.h"

#include <vector>

#include "classlib/engine_strings.h"

namespace {

// The value's text, false when it cannot be read as text.
bool QueryText(HKEY key, const WCHAR* name, CString* out) {
  DWORD type = 0, bytes = 0;
  if (::RegQueryValueExW(key, name, nullptr, &type, nullptr, &bytes) != ERROR_SUCCESS) return false;
  if (type == REG_DWORD) {
    DWORD value = 0;
    bytes = sizeof(value);
    // The size is checked as well, because the registry does not force a REG_DWORD value to hold
    // four bytes.
    if (::RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(&value), &bytes) !=
            ERROR_SUCCESS ||
        bytes != sizeof(value))
      return false;
    // The number is shown as signed, so 0xFFFFFFFF reads as "-1".
    out->Format(L"%d", static_cast<int>(value));
    return true;
  }
  if (type != REG_SZ && type != REG_EXPAND_SZ) return false;
  // The limit is 4096 bytes and counts a stored terminating zero.
  if (bytes > KWE_MAX_SETTING_CHARS * sizeof(WCHAR)) return false;
  // The division drops an odd last byte and the extra element leaves room for it. "ab" stored with
  // its zero is 6 bytes: the buffer holds 4 characters, the length starts at 3 and is trimmed to
  // 2.
  std::vector<WCHAR> text(bytes / sizeof(WCHAR) + 1, 0);
  // If the value has grown since its size was asked, this second query fails instead of
  // overrunning the buffer.
  DWORD got = bytes;
  if (::RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(text.data()), &got) !=
      ERROR_SUCCESS)
    return false;
  size_t length = got / sizeof(WCHAR);
  if (length > bytes / sizeof(WCHAR)) length = bytes / sizeof(WCHAR);
  while (length > 0 && text[length - 1] == 0) --length;
  *out = CString(text.data(), static_cast<int>(length));
  return true;
}

}  // namespace

CString KWE_RegReadValue(HKEY root, const WCHAR* subkey, const WCHAR* name, const WCHAR* fallback) {
  CString result(fallback ? fallback : L"");
  HKEY key = nullptr;
  // The key is made when it is missing, as the settings' writer expects it;
  // without a sub key the root's own values are read.
  if (::RegCreateKeyExW(root, subkey ? subkey : L"", 0, nullptr, REG_OPTION_NON_VOLATILE,
                        KEY_QUERY_VALUE, nullptr, &key, nullptr) != ERROR_SUCCESS)
    return result;
  CString text;
  if (QueryText(key, name, &text) && !text.IsEmpty()) result = text;
  ::RegCloseKey(key);
  return result;
}

BOOL KWE_RegWriteValue(HKEY root, const WCHAR* subkey, const WCHAR* name, const WCHAR* text,
                       DWORD type) {
  HKEY key = nullptr;
  // Without a sub key the value is written under the root itself.
  if (::RegCreateKeyExW(root, subkey ? subkey : L"", 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_WRITE,
                        nullptr, &key, nullptr) != ERROR_SUCCESS)
    return FALSE;
  LONG result = ERROR_SUCCESS;
  if (type == REG_DWORD || type == REG_DWORD_BIG_ENDIAN) {
    CQZ_String8 utf8 = Utf8FromCString(text);
    DWORD value = static_cast<DWORD>(KWE_ParseLeadingInteger(std::string(utf8.c_str(), utf8.GetLength())));
    result = ::RegSetValueExW(key, name, 0, type, reinterpret_cast<const BYTE*>(&value),
                              sizeof(value));
  } else {
    // The size is in bytes and includes the zero: "ab" gives 6.
    DWORD bytes = static_cast<DWORD>((::lstrlenW(text) + 1) * sizeof(WCHAR));
    result = ::RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text), bytes);
  }
  ::RegCloseKey(key);
  return result == ERROR_SUCCESS;
}

// The object keeps only the subkey pointer, so that string must outlive it.
bool CKWE_RegistrySettings::ReadText(const char* name, std::string* text) {
  CString value = KWE_RegReadValue(root_, subkey_, CStringFromUtf8(name), L"");
  if (value.IsEmpty()) return false;
  CQZ_String8 utf8 = Utf8FromCString(value);
  *text = std::string(utf8.c_str(), utf8.GetLength());
  return true;
}

std::u16string CKWE_RegistrySettings::ReadWide(const char* name) {
  CString value = KWE_RegReadValue(root_, subkey_, CStringFromUtf8(name), L"");
  return std::u16string(reinterpret_cast<const char16_t*>(value.GetString()), value.GetLength());
}
