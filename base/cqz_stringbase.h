// Buffer management shared by CQZ_String8 and CQZ_String16: a string is one
// pointer to a CQZ_StringDataT, null when empty, shared by reference count and
// copied only before a write.
//
// When memory runs out or a length would pass QZ_STRING_MAX_LENGTH, an
// operation that builds new contents leaves the string empty, one that adds to
// them leaves it unchanged, and one that returns a pointer returns null.
#pragma once

#include <cstdint>

#include "base/cqz_stringdata.h"

template <typename CharT>
class CQZ_StringBase {
 public:
  int32_t GetLength() const { return data_ ? data_->length : 0; }
  bool IsEmpty() const { return GetLength() == 0; }

  // The characters, zero-terminated; an empty string gives an empty text.
  const CharT* c_str() const { return data_ ? data_->chars() : kEmptyText; }

  // The character at index, or 0 outside [0, length).
  CharT GetAt(int32_t index) const;
  CharT operator[](int32_t index) const { return GetAt(index); }

  // Releases the buffer; the string becomes null.
  void Empty();

  // A writable pointer to at least min_length characters holding the text.
  // Null for an empty string asked for 0 characters, or on failure (the string
  // is then unchanged).
  CharT* GetBuffer(int32_t min_length);

  // Ends direct writing: -1 (any negative) measures up to the first zero
  // character, 0 empties the string, any other length (at most the capacity)
  // is set with its terminator.
  void ReleaseBuffer(int32_t new_length = -1);

  // Makes the buffer this string's own for good (no later copy shares it) and
  // returns its characters; null for an empty string or on failure.
  CharT* LockBuffer();

 protected:
  using Data = CQZ_StringDataT<CharT>;

  CQZ_StringBase() = default;
  CQZ_StringBase(const CQZ_StringBase& other);
  CQZ_StringBase(CQZ_StringBase&& other) noexcept : data_(other.data_) { other.data_ = nullptr; }
  ~CQZ_StringBase() { QZ_ReleaseStringData(data_); }

  bool IsLocked() const { return data_ && data_->refCount == QZ_STRING_LOCKED; }

  // A copy of length characters (a negative length measures a zero-terminated
  // text, null giving the empty string).
  void InitCopy(const CharT* chars, int32_t length);

  // The assignment rules: share the other buffer, or copy its characters when
  // either buffer is locked.
  void Assign(const CQZ_StringBase& other);
  void MoveAssign(CQZ_StringBase&& other);

  // Unshares a buffer that other strings hold; false when memory runs out
  // (the string then still shares the old buffer).
  bool CopyBeforeWrite();
  bool AllocBeforeWrite(int32_t length);
  // Replaces the text by length characters (which may lie in this buffer).
  bool AssignCopy(int32_t length, const CharT* chars);
  bool ConcatInPlace(int32_t length, const CharT* chars);
  // Puts length characters from index into result, which must be empty.
  void AllocCopy(CQZ_StringBase* result, int32_t length, int32_t index) const;
  // Replaces the buffer by a new one (which may be null).
  void TakeData(Data* data);

  // Substrings into an empty result; a result spanning the whole string
  // shares this buffer.
  void MidInto(CQZ_StringBase* result, int32_t first, int32_t count) const;
  void LeftInto(CQZ_StringBase* result, int32_t count) const { MidInto(result, 0, count); }
  void RightInto(CQZ_StringBase* result, int32_t count) const;

  CharT* MutableChars() { return data_->chars(); }

  Data* data_ = nullptr;

 private:
  static constexpr CharT kEmptyText[1] = {0};
};

// Length of a zero-terminated text, counting at most limit + 1 characters so a
// text longer than limit shows as such; 0 for null.
template <typename CharT>
int64_t QZ_MeasureText(const CharT* text, int64_t limit);

extern template class CQZ_StringBase<char>;
extern template class CQZ_StringBase<char16_t>;
