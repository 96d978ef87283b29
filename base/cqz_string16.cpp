/*
 * Adds UTF-16 measuring, comparison, search, lower-casing and code page conversion to the shared
 * string base. Edits of the text go through base helpers that separate a shared buffer before
 * writing. Case folding uses a fixed table of capital ranges, and conversions from bytes are left
 * to a code page converter, the default one if the caller names none.
 */
#include "base/cqz_string16.h"

#include <algorithm>

#include "base/cqz_codepageconverter.h"
#include "base/cqz_string8.h"

CQZ_String16& CQZ_String16::operator=(const char16_t* units) {
  int64_t length = QZ_MeasureText(units, QZ_STRING_MAX_LENGTH);
  // A measured length above the limit means the text does not fit. Assignment then empties the
  // string, whereas appending such text leaves the string as it was.
  if (length > QZ_STRING_MAX_LENGTH) {
    Empty();
  } else {
    AssignCopy(static_cast<int32_t>(length), units);
  }
  return *this;
}

CQZ_String16& CQZ_String16::operator+=(char16_t unit) {
  // The length is passed explicitly because a lone unit has no terminator after it.
  ConcatInPlace(1, &unit);
  return *this;
}

CQZ_String16& CQZ_String16::operator+=(const char16_t* units) {
  int64_t length = QZ_MeasureText(units, QZ_STRING_MAX_LENGTH);
  if (length <= QZ_STRING_MAX_LENGTH) ConcatInPlace(static_cast<int32_t>(length), units);
  return *this;
}

CQZ_String16& CQZ_String16::operator+=(const CQZ_String16& other) {
  ConcatInPlace(other.GetLength(), other.c_str());
  return *this;
}

void CQZ_String16::Reserve(int32_t length) {
  // The length is noted before the buffer is opened, so that closing it restores the same text
  // length.
  int32_t current = GetLength();
  if (GetBuffer(length)) ReleaseBuffer(current);
}

CQZ_String16 CQZ_String16::Mid(int32_t first, int32_t count) const {
  CQZ_String16 result;
  MidInto(&result, first, count);
  return result;
}

CQZ_String16 CQZ_String16::Right(int32_t count) const {
  CQZ_String16 result;
  RightInto(&result, count);
  return result;
}

int CQZ_String16::Compare(const CQZ_String16& other) const {
  int32_t shorter = std::min(GetLength(), other.GetLength());
  const char16_t* left = c_str();
  const char16_t* right = other.c_str();
  for (int32_t i = 0; i < shorter; ++i) {
    // Surrogates compare as plain units, so U+10000, stored as D800 DC00, sorts before U+FF21.
    if (left[i] != right[i]) return left[i] < right[i] ? -1 : 1;
  }
  if (GetLength() == other.GetLength()) return 0;
  return GetLength() < other.GetLength() ? -1 : 1;
}

int32_t CQZ_String16::Find(const char16_t* units, int32_t start) const {
  start = std::max(start, 0);
  // A start equal to the length passes this test, and the loop then stops at once on the
  // terminator.
  if (IsEmpty() || start > GetLength() || !units || !units[0]) return -1;
  const char16_t* text = c_str();
  for (int32_t at = start; text[at]; ++at) {
    int32_t matched = 0;
    while (units[matched] && text[at + matched] == units[matched]) ++matched;
    // Reaching the pattern's end means a full match. The inner loop cannot run past the text,
    // because the text's terminator differs from the pattern's nonzero units.
    if (!units[matched]) return at;
  }
  return -1;
}

namespace {

// A block of capitals whose small letters lie at a fixed distance: every
// unit of the block, or (step 2) every other unit from its first.
struct CaseBlock {
  char16_t first;
  char16_t last;
  uint8_t step;
  // Signed, since a small letter can lie below its capital: 0x0178 with -121 gives 0x00FF.
  int16_t offset;
};

// The simple lower-case mappings of the alphabets in the Basic Multilingual
// Plane that have cases, each a unit to one unit, in order of first unit.
constexpr CaseBlock kCaseBlocks[] = {
    {0x0041, 0x005A, 1, 32},   {0x00C0, 0x00D6, 1, 32},   {0x00D8, 0x00DE, 1, 32},
    {0x0100, 0x012E, 2, 1},    {0x0130, 0x0130, 1, -199}, {0x0132, 0x0136, 2, 1},
    {0x0139, 0x0147, 2, 1},    {0x014A, 0x0176, 2, 1},    {0x0178, 0x0178, 1, -121},
    {0x0179, 0x017D, 2, 1},    {0x0386, 0x0386, 1, 38},   {0x0388, 0x038A, 1, 37},
    {0x038C, 0x038C, 1, 64},   {0x038E, 0x038F, 1, 63},   {0x0391, 0x03A1, 1, 32},
    {0x03A3, 0x03AB, 1, 32},   {0x03D8, 0x03EE, 2, 1},    {0x0400, 0x040F, 1, 80},
    {0x0410, 0x042F, 1, 32},   {0x0460, 0x0480, 2, 1},    {0x048A, 0x04BE, 2, 1},
    {0x04C0, 0x04C0, 1, 15},   {0x04C1, 0x04CD, 2, 1},    {0x04D0, 0x052E, 2, 1},
    {0x0531, 0x0556, 1, 48},   {0x1E00, 0x1E94, 2, 1},    {0x1EA0, 0x1EFE, 2, 1},
    {0xFF21, 0xFF3A, 1, 32},
};

char16_t LowerUnit(char16_t unit) {
  for (const CaseBlock& block : kCaseBlocks) {
    // This early exit relies on the table being sorted by first unit; a block added out of order
    // could be missed.
    if (unit < block.first) break;
    // In a step 2 block 0x0100 is at distance 0 and becomes 0x0101, while 0x0101 is at distance 1
    // and stays as it is.
    if (unit <= block.last && (unit - block.first) % block.step == 0)
      return static_cast<char16_t>(unit + block.offset);
  }
  return unit;
}

}  // namespace

void CQZ_String16::MakeLower() {
  // Strings sharing the buffer keep their capitals, because the text is made private first. If
  // that fails, nothing changes.
  if (IsEmpty() || !CopyBeforeWrite() || !data_) return;
  for (char16_t* text = MutableChars(); *text; ++text) *text = LowerUnit(*text);
}

void CQZ_String16::ConvertFrom(const CQZ_String8& text, const CQZ_CodePageConverter* converter) {
  if (!converter) converter = QZ_GetDefaultCodePageConverter();
  *this = converter->ToWide(converter, text);
}

CQZ_String16 CQZ_String16::FromLocal(const char* text, int32_t length) {
  const CQZ_CodePageConverter* converter = QZ_GetDefaultCodePageConverter();
  return converter->ToWide(converter, CQZ_String8(text, length));
}
