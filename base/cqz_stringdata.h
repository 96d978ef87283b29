// The shared character buffer behind both string kinds: one heap block with a
// reference count, the length in use and the capacity, followed by the
// characters and one zero character at index length.
#pragma once

#include <cstdint>

// Longest string of either kind, in characters. Lengths are signed 32-bit
// values; the margin keeps length + 1 and header arithmetic far from overflow.
constexpr int32_t QZ_STRING_MAX_LENGTH = 0x7FFFFF00;

// A refCount of -1 marks a locked buffer: it belongs to one string and is
// never shared.
constexpr int32_t QZ_STRING_LOCKED = -1;

template <typename CharT>
struct CQZ_StringDataT {
  int32_t refCount;
  int32_t length;
  int32_t capacity;  // characters the block holds, the terminator not counted

  CharT* chars() { return reinterpret_cast<CharT*>(this + 1); }
  const CharT* chars() const { return reinterpret_cast<const CharT*>(this + 1); }
};

static_assert(sizeof(CQZ_StringDataT<char>) == 12, "the header is three 32-bit words");

using CQZ_StringData = CQZ_StringDataT<char>;
using CQZ_WideStringData = CQZ_StringDataT<char16_t>;

// A new buffer for length characters: refCount 1, length = capacity = length,
// a zero at index length, the characters not initialised. Null for a length of
// 0 or less, above QZ_STRING_MAX_LENGTH, or when memory runs out.
template <typename CharT>
CQZ_StringDataT<CharT>* QZ_AllocStringDataT(int32_t length);
CQZ_StringData* QZ_AllocStringData(int32_t length);
CQZ_WideStringData* QZ_AllocWideStringData(int32_t length);

// Drops one reference; frees the block when none is left (a locked buffer is
// freed). Null is ignored.
template <typename CharT>
void QZ_ReleaseStringData(CQZ_StringDataT<CharT>* data);

extern template CQZ_StringDataT<char>* QZ_AllocStringDataT<char>(int32_t);
extern template CQZ_StringDataT<char16_t>* QZ_AllocStringDataT<char16_t>(int32_t);
extern template void QZ_ReleaseStringData<char>(CQZ_StringDataT<char>*);
extern template void QZ_ReleaseStringData<char16_t>(CQZ_StringDataT<char16_t>*);
