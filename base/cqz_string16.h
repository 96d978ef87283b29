// CQZ_String16: UTF-16 text (user-visible text, page text, XML content) in
// char16_t units, sharing its buffer by reference count like CQZ_String8.
#pragma once

#include <cstdint>

#include "base/cqz_stringbase.h"

class CQZ_String8;
struct CQZ_CodePageConverter;

class CQZ_String16 : public CQZ_StringBase<char16_t> {
 public:
  CQZ_String16() = default;
  // A negative length measures up to the zero unit (null gives the empty
  // string).
  CQZ_String16(const char16_t* units, int32_t length = -1) { InitCopy(units, length); }  // NOLINT
  explicit CQZ_String16(char16_t unit) { InitCopy(&unit, 1); }
  CQZ_String16(const CQZ_String16& other) = default;
  CQZ_String16(CQZ_String16&& other) noexcept = default;

  CQZ_String16& operator=(const CQZ_String16& other) {
    Assign(other);
    return *this;
  }
  CQZ_String16& operator=(CQZ_String16&& other) noexcept {
    MoveAssign(static_cast<CQZ_StringBase&&>(other));
    return *this;
  }
  CQZ_String16& operator=(const char16_t* units);

  CQZ_String16& operator+=(char16_t unit);
  CQZ_String16& operator+=(const char16_t* units);  // null appends nothing
  CQZ_String16& operator+=(const CQZ_String16& other);

  // Room for at least length units, the text kept.
  void Reserve(int32_t length);

  CQZ_String16 Mid(int32_t first, int32_t count) const;
  CQZ_String16 Right(int32_t count) const;

  // -1, 0 or 1, unit by unit as unsigned values, then by length.
  int Compare(const CQZ_String16& other) const;
  // Index of units at or after start, searching up to the first zero unit;
  // -1 when absent, empty or start is past the end.
  int32_t Find(const char16_t* units, int32_t start = 0) const;
  // Capitals to small letters up to the first zero unit, by the simple
  // one-unit mappings of the cased alphabets (Latin, Greek, Cyrillic,
  // Armenian): locale-free, so a search folds case the same everywhere.
  void MakeLower();

  // This string becomes converter->ToWide(text); null means the default
  // converter.
  void ConvertFrom(const CQZ_String8& text, const CQZ_CodePageConverter* converter = nullptr);
  // Text in the ANSI code page through the default converter.
  static CQZ_String16 FromLocal(const char* text, int32_t length = -1);
};
