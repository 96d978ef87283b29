// A non-owning view of bytes: literals, keys and substrings passed into the
// string operations without a copy.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>

class CQZ_String8View {
 public:
  constexpr CQZ_String8View() = default;
  // A zero-terminated text; null gives the empty view.
  CQZ_String8View(const char* text)  // NOLINT: literals convert implicitly
      : ptr_(reinterpret_cast<const uint8_t*>(text)),
        length_(text ? static_cast<int32_t>(std::min<size_t>(std::strlen(text), INT32_MAX)) : 0) {}
  CQZ_String8View(const char* ptr, int32_t length)
      : ptr_(reinterpret_cast<const uint8_t*>(ptr)), length_(length > 0 && ptr ? length : 0) {}
  constexpr CQZ_String8View(const uint8_t* ptr, int32_t length)
      : ptr_(ptr), length_(length > 0 && ptr ? length : 0) {}

  const char* GetPtr() const { return reinterpret_cast<const char*>(ptr_); }
  const uint8_t* GetRawPtr() const { return ptr_; }
  int32_t GetLength() const { return length_; }
  bool IsEmpty() const { return length_ == 0; }
  // The byte at index, or 0 outside [0, length).
  uint8_t GetAt(int32_t index) const { return index >= 0 && index < length_ ? ptr_[index] : 0; }

  bool operator==(const CQZ_String8View& other) const {
    return length_ == other.length_ &&
           (length_ == 0 || std::memcmp(ptr_, other.ptr_, length_) == 0);
  }
  bool operator!=(const CQZ_String8View& other) const { return !(*this == other); }

  // The four bytes at start as a big-endian tag; missing bytes count as 0 in
  // the low-order positions; 0 when start is outside the view.
  uint32_t GetID(int32_t start = 0) const;

 private:
  const uint8_t* ptr_ = nullptr;
  int32_t length_ = 0;
};

// The first occurrence of pattern in range, or null when the pattern is empty
// or longer than the range.
const uint8_t* QZ_FindBytes(const uint8_t* range, int32_t range_length, const uint8_t* pattern,
                            int32_t pattern_length);
