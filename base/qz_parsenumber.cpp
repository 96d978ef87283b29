/*
 * Reads number tokens by hand, without the C library's locale or exponent rules. QZ_ParseNumber
 * looks for a point first and sends the token either to the saturating integer reader or to
 * QZ_StringToFloat, which gathers its value in double precision.
 */
#include "base/qz_parsenumber.h"

#include <algorithm>
#include <cfloat>

#include "base/cqz_string8view.h"

namespace {

// The fraction digits a real keeps: more are below single precision anyway.
constexpr int kFractionDigits = 11;

// The k-th fraction digit's weight, 10^-(k+1), as single-precision constants.
constexpr float kFractionWeights[kFractionDigits] = {1e-1f, 1e-2f, 1e-3f, 1e-4f,  1e-5f, 1e-6f,
                                                     1e-7f, 1e-8f, 1e-9f, 1e-10f, 1e-11f};

bool IsDigit(uint8_t c) { return c >= '0' && c <= '9'; }

// Skips a leading '+' or '-'; true for '-'.
bool TakeSign(const uint8_t*& p, const uint8_t* end) {
  if (p == end || (*p != '+' && *p != '-')) return false;
  return *p++ == '-';
}

int32_t ParseInteger(const CQZ_String8View& text) {
  const uint8_t* p = text.GetRawPtr();
  const uint8_t* end = p + text.GetLength();
  const bool negative = TakeSign(p, end);
  // The magnitude in 64 bits, stopped just past the 32-bit range.
  const int64_t limit = negative ? -static_cast<int64_t>(INT32_MIN) : INT32_MAX;
  int64_t magnitude = 0;
  for (; p != end && IsDigit(*p); ++p) {
    magnitude = magnitude * 10 + (*p - '0');
    // Stopping at the limit keeps a long run of digits from overflowing the 64-bit product. For a
    // negative token the limit is 2147483648, whose negation is exactly INT32_MIN.
    if (magnitude >= limit) {
      magnitude = limit;
      break;
    }
  }
  return static_cast<int32_t>(negative ? -magnitude : magnitude);
}

bool HasPoint(const CQZ_String8View& text) {
  const uint8_t* p = text.GetRawPtr();
  return std::find(p, p + text.GetLength(), '.') != p + text.GetLength();
}

}  // namespace

float QZ_StringToFloat(const CQZ_String8View& text) {
  const uint8_t* p = text.GetRawPtr();
  const uint8_t* end = p + text.GetLength();
  const bool negative = TakeSign(p, end);
  double value = 0;
  // For "-12.5" this loop gives 12, the fraction loop adds 5 * 0.1, and the sign is applied last.
  for (; p != end && *p != '.'; ++p) value = value * 10 + (*p - '0');
  if (p != end) ++p;  // the point
  for (int k = 0; p != end && k < kFractionDigits; ++p, ++k)
    value += (*p - '0') * static_cast<double>(kFractionWeights[k]);
  // Clamped while still a double, because converting a value outside the float range is undefined.
  value = std::clamp(value, -static_cast<double>(FLT_MAX), static_cast<double>(FLT_MAX));
  return static_cast<float>(negative ? -value : value);
}

void QZ_ParseNumber(const CQZ_String8View& text, bool& is_integer, int32_t& integer, float& real) {
  is_integer = !HasPoint(text);
  if (is_integer)
    integer = ParseInteger(text);
  else
    real = QZ_StringToFloat(text);
}
