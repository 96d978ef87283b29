// Registry text values: the editor's settings key, the reading and writing
// of one value, and the settings source the controller reads at start-up.
// Reading never creates a key, and a string value is taken with the length
// the registry reports, whether or not it ends in a zero.
#pragma once

#include <string>

#include "classlib/cstring.h"
#include "editor/shell/app/kwe_settings.h"

// Under HKEY_LOCAL_MACHINE.
#define KWE_SETTINGS_KEY L"Software\\Zelto Software\\Pagewright"

// The longest text value read, in characters; longer values count as missing
// (settings are short numbers and addresses).
constexpr DWORD KWE_MAX_SETTING_CHARS = 2048;

// The value as text: REG_SZ and REG_EXPAND_SZ give their text, REG_DWORD
// "%d" of its value; any other type, a missing or empty value, a missing key
// or an empty subkey give the default.
CString KWE_RegReadValue(HKEY root, const WCHAR* subkey, const WCHAR* name, const WCHAR* fallback);
// Writes a REG_SZ text (with its terminating zero) or a REG_DWORD of the
// text's integer; creates the key. FALSE when the key cannot be made or
// opened for writing or the value cannot be set.
BOOL KWE_RegWriteValue(HKEY root, const WCHAR* subkey, const WCHAR* name, const WCHAR* text,
                       DWORD type);

class CKWE_RegistrySettings : public IKWE_SettingsSource {
 public:
  CKWE_RegistrySettings(HKEY root, const WCHAR* subkey) : root_(root), subkey_(subkey) {}
  // UTF-8 of the value's text.
  bool ReadText(const char* name, std::string* text) override;
  // The value's text as it stands, empty when missing.
  std::u16string ReadWide(const char* name);

 private:
  HKEY root_;
  const WCHAR* subkey_;
};
