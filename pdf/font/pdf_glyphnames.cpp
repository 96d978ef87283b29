/*
 * Translates glyph names to Unicode and back. Names of the forms uniXXXX and uXXXX to uXXXXXX are
 * computed from their digits; the rest are found by binary search in a list sorted by name. The
 * way back searches a second array, which holds indices into that list ordered by code point.
 */
#include "pdf/font/pdf_glyphnames.h"

#include <cstring>

namespace {

struct QZ_GlyphListEntry {
  const char* name;
  uint16_t unicode;
};

#include "pdf_glyphlist_data.inc"

constexpr int32_t kGlyphListSize = sizeof(kGlyphList) / sizeof(kGlyphList[0]);
constexpr int32_t kByUnicodeSize = sizeof(kGlyphListByUnicode) / sizeof(kGlyphListByUnicode[0]);

// Orders as the list must be sorted: by bytes, and a name before its own extensions, so A comes
// before AE. The view's length is used, so it needs no terminating zero.
int CompareBytes(CQZ_String8View name, const char* entry) {
  const int32_t length = static_cast<int32_t>(strlen(entry));
  const int32_t common = name.GetLength() < length ? name.GetLength() : length;
  const int order = memcmp(name.GetPtr(), entry, static_cast<size_t>(common));
  if (order != 0) return order;
  return name.GetLength() == length ? 0 : (name.GetLength() < length ? -1 : 1);
}

// Lower-case digits are refused, so such names go on to the list.
int HexDigitValue(uint8_t ch) {
  if (ch >= '0' && ch <= '9') return ch - '0';
  if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
  return -1;
}

// The value of the upper-case hexadecimal digits from start on, when there
// are between min_digits and max_digits of them and then the end or a
// period; -1 otherwise.
int64_t ParseHexForm(CQZ_String8View name, int32_t start, int32_t min_digits, int32_t max_digits) {
  int64_t value = 0;
  int32_t digits = 0;
  int32_t i = start;
  for (; i < name.GetLength() && name.GetAt(i) != '.'; ++i, ++digits) {
    const int digit = HexDigitValue(name.GetAt(i));
    // A digit beyond the maximum fails the whole name: uni0041.alt gives 0x41, but uni00410042
    // gives -1.
    if (digit < 0 || digits == max_digits) return -1;
    value = value * 16 + digit;
  }
  return digits >= min_digits ? value : -1;
}

bool StartsWith(CQZ_String8View name, const char* prefix) {
  const int32_t length = static_cast<int32_t>(strlen(prefix));
  return name.GetLength() >= length && memcmp(name.GetPtr(), prefix, length) == 0;
}

}  // namespace

uint32_t PDF_UnicodeFromGlyphName(CQZ_String8View name) {
  if (StartsWith(name, "uni")) {
    const int64_t value = ParseHexForm(name, 3, 4, 4);
    if (value >= 0) return static_cast<uint32_t>(value);
  }
  // Ordinary names such as udieresis also come this way; their first non-hex letter sends them to
  // the list. Only this form can return more than 16 bits, as u1F600 does.
  if (StartsWith(name, "u")) {
    const int64_t value = ParseHexForm(name, 1, 4, 6);
    if (value >= 0) return static_cast<uint32_t>(value);
  }
  int32_t low = 0;
  int32_t high = kGlyphListSize - 1;
  while (low <= high) {
    const int32_t middle = low + (high - low) / 2;
    const int order = CompareBytes(name, kGlyphList[middle].name);
    if (order == 0) return kGlyphList[middle].unicode;
    if (order < 0) {
      high = middle - 1;
    } else {
      low = middle + 1;
    }
  }
  return 0;
}

// Where several names share a code point, the one whose index stands first in the by-value array
// is returned; an unlisted code point gives an empty string.
CQZ_String8 PDF_GlyphNameFromUnicode(uint32_t unicode) {
  // The first index of the code point in the by-value order.
  int32_t low = 0;
  int32_t high = kByUnicodeSize;
  while (low < high) {
    const int32_t middle = low + (high - low) / 2;
    if (kGlyphList[kGlyphListByUnicode[middle]].unicode < unicode) {
      low = middle + 1;
    } else {
      high = middle;
    }
  }
  // The end check must come first, because low is past the array when every code point is smaller.
  if (low == kByUnicodeSize || kGlyphList[kGlyphListByUnicode[low]].unicode != unicode) {
    return CQZ_String8();
  }
  return CQZ_String8(kGlyphList[kGlyphListByUnicode[low]].name);
}
