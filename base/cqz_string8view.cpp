/*
 * Packs four-byte tags from a view and searches a range for a byte pattern, with memchr jumping to
 * each candidate first byte and memcmp checking the rest.
 */
#include "base/cqz_string8view.h"

uint32_t CQZ_String8View::GetID(int32_t start) const {
  if (start < 0 || start >= length_) return 0;
  uint32_t id = 0;
  for (int32_t i = 0; i < 4; ++i) {
    // A view of "abc" gives 0x61626300.
    uint32_t byte = start + i < length_ ? ptr_[start + i] : 0;
    id = id << 8 | byte;
  }
  return id;
}

const uint8_t* QZ_FindBytes(const uint8_t* range, int32_t range_length, const uint8_t* pattern,
                            int32_t pattern_length) {
  if (pattern_length <= 0 || pattern_length > range_length) return nullptr;
  // The last start where the whole pattern fits, which keeps memcmp inside the range.
  const uint8_t* last = range + (range_length - pattern_length);
  for (const uint8_t* at = range; at <= last; ++at) {
    at = static_cast<const uint8_t*>(std::memchr(at, pattern[0], last - at + 1));
    if (!at) return nullptr;
    if (std::memcmp(at, pattern, pattern_length) == 0) return at;
  }
  return nullptr;
}
