// CQZ_String8: a byte string sharing its buffer by reference count (PDF names,
// keys, string contents, paths, formatted numbers, binary blocks). It may hold
// zero bytes; the operations that stop at the first zero byte say so.
#pragma once

#include <cstdarg>
#include <cstdint>

#include "base/cqz_string8view.h"
#include "base/cqz_stringbase.h"

class CQZ_ByteBuffer;
class CQZ_String16;
struct CQZ_CodePageConverter;

// Flags of QZ_FormatInteger.
constexpr uint32_t QZ_FORMAT_SIGNED = 1;
constexpr uint32_t QZ_FORMAT_HEX = 2;
constexpr uint32_t QZ_FORMAT_UPPERCASE = 4;  // with QZ_FORMAT_HEX only

// Longest text QZ_FormatInteger writes: a sign and ten digits.
constexpr int32_t QZ_FORMAT_INTEGER_MAX_TEXT = 11;

// Largest width or precision a Format conversion may ask for. The system's
// formats use at most a dozen; a larger one (say from a '*' argument) is a
// fault, and Format fails instead of producing megabytes of padding.
constexpr int32_t QZ_FORMAT_MAX_FIELD = 4096;

// Writes the text of a 32-bit value into buffer (at least
// QZ_FORMAT_INTEGER_MAX_TEXT bytes, no terminator) and returns its length.
int32_t QZ_FormatInteger(char* buffer, int32_t value, uint32_t flags);

class CQZ_String8 : public CQZ_StringBase<char> {
 public:
  CQZ_String8() = default;
  // A negative length measures a zero-terminated text (null gives the empty
  // string).
  CQZ_String8(const char* text, int32_t length = -1) { InitCopy(text, length); }  // NOLINT
  CQZ_String8(const uint8_t* bytes, int32_t size) {
    InitCopy(reinterpret_cast<const char*>(bytes), size > 0 ? size : 0);
  }
  explicit CQZ_String8(char ch) { InitCopy(&ch, 1); }
  explicit CQZ_String8(CQZ_String8View view) { InitCopy(view.GetPtr(), view.GetLength()); }
  CQZ_String8(CQZ_String8View first, CQZ_String8View second);
  CQZ_String8(const CQZ_String8& other) = default;
  CQZ_String8(CQZ_String8&& other) noexcept = default;

  CQZ_String8& operator=(const CQZ_String8& other) {
    Assign(other);
    return *this;
  }
  CQZ_String8& operator=(CQZ_String8&& other) noexcept {
    MoveAssign(static_cast<CQZ_StringBase&&>(other));
    return *this;
  }
  CQZ_String8& operator=(const char* text) { return *this = CQZ_String8View(text); }
  CQZ_String8& operator=(CQZ_String8View view);
  // Defined with CQZ_ByteBuffer: a new copy of the buffer's bytes.
  CQZ_String8& operator=(const CQZ_ByteBuffer& buffer);
  // Releases the own buffer and takes a new copy of the bytes.
  void Load(const uint8_t* bytes, int32_t size);

  CQZ_String8& operator+=(const char* text);  // null appends nothing
  CQZ_String8& operator+=(char ch);
  CQZ_String8& operator+=(const CQZ_String8& other);

  const uint8_t* raw_str() const { return reinterpret_cast<const uint8_t*>(c_str()); }
  CQZ_String8View AsView() const { return CQZ_String8View(c_str(), GetLength()); }
  operator CQZ_String8View() const { return AsView(); }  // NOLINT

  bool Equal(CQZ_String8View view) const { return AsView() == view; }
  bool operator==(const CQZ_String8& other) const { return Equal(other); }
  bool operator!=(const CQZ_String8& other) const { return !Equal(other); }
  // Equal after folding 'A'-'Z' to 'a'-'z'; no other byte is folded.
  bool EqualNoCase(CQZ_String8View view) const;
  // -1, 0 or 1: bytes as unsigned, then the shorter string is smaller.
  int Compare(CQZ_String8View view) const;

  CQZ_String8 Mid(int32_t first, int32_t count) const;
  CQZ_String8 Mid(int32_t first) const { return Mid(first, GetLength()); }
  CQZ_String8 Left(int32_t count) const;
  CQZ_String8 Right(int32_t count) const;

  // Index of ch at or after start, searching up to the first zero byte (the
  // zero byte itself is found at that position); -1 when absent.
  int32_t Find(char ch, int32_t start = 0) const;
  // Index of the view's bytes within [start, length); an empty view is never
  // found.
  int32_t Find(CQZ_String8View view, int32_t start = 0) const;

  // Inserts ch at index (clamped to [0, length]); returns the new length.
  int32_t Insert(int32_t index, char ch);
  void Delete(int32_t index, int32_t count = 1);
  // Deletes every ch; returns how many were deleted.
  int32_t Remove(char ch);
  // Replaces the non-overlapping occurrences of old_text, left to right;
  // returns how many were replaced (0 and no change on failure).
  int32_t Replace(CQZ_String8View old_text, CQZ_String8View new_text);
  // 'A'-'Z' to 'a'-'z' up to the first zero byte.
  void MakeLower();

  uint32_t GetID(int32_t start = 0) const { return AsView().GetID(start); }

  static CQZ_String8 FormatInteger(int32_t value, uint32_t flags);
  // The shortest decimal text of a float: six significant digits and at most
  // six decimals, no exponent. NaN gives "0", magnitudes of 2^31 and more
  // give +-2147483647, and a non-zero value below that precision keeps six
  // significant digits rather than becoming "0".
  static CQZ_String8 FormatFloat(float value);

  // printf-style formatting, locale-free ('.' is the decimal point), sized
  // exactly before writing. Besides the C conversions it reads "I64" and
  // "I32" size prefixes, "%S", "%ls", "%lS" for char16_t text and "%C",
  // "%lc" for one char16_t unit (converted through the default code-page
  // converter); "%n" writes nothing. Returns false, with the string empty,
  // when memory runs out, a width or precision passes QZ_FORMAT_MAX_FIELD or
  // the result passes QZ_STRING_MAX_LENGTH.
  bool Format(const char* format, ...);
  bool FormatV(const char* format, va_list arguments);

  // This string becomes converter->ToNarrow(text); null means the default
  // converter.
  void ConvertFrom(const CQZ_String16& text, const CQZ_CodePageConverter* converter = nullptr);
};
