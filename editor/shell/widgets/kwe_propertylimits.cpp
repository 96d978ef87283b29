/*
 * Judges the text of a limited row in two stages: first its form, character by character, then its
 * value against the range. A text of the wrong form is invalid, while a value outside the range
 * yields the bound it crossed as replacement text. Types without a limit accept any text, even
 * null. The parsers keep no state and rely on the form check having run first.
 */
#include "editor/shell/widgets/kwe_propertylimits.h"

#include <climits>
#include <cstring>

#include "base/qz_round.h"

namespace {

bool IsDigit(char ch) { return ch >= '0' && ch <= '9'; }

bool IsDecimalType(int32_t type) {
  return type == KWE_LIMIT_DECIMAL || type == KWE_LIMIT_UNSIGNED_DECIMAL;
}

bool ForbidsMinus(int32_t type) {
  return type == KWE_LIMIT_UNSIGNED_INTEGER || type == KWE_LIMIT_UNSIGNED_DECIMAL;
}

// Digits, a sign in the first place only, and for decimals one point at most.
bool HasNumberForm(const char* text, int32_t type) {
  // An empty text has no number form, but a lone sign or point passes and later counts as 0, so
  // "-5" can be typed key by key.
  if (!*text) return false;
  if (ForbidsMinus(type) && std::strchr(text, '-')) return false;
  int points = 0;
  for (const char* p = text; *p; ++p) {
    if (IsDigit(*p)) continue;
    if ((*p == '-' || *p == '+') && p == text) continue;
    if (*p == '.' && IsDecimalType(type) && ++points == 1) continue;
    return false;
  }
  return true;
}

// The value of an optional sign and the leading digits, saturated to 64 bits.
long long LeadingInteger(const char* text) {
  bool negative = *text == '-';
  if (*text == '-' || *text == '+') ++text;
  long long value = 0;
  for (; IsDigit(*text); ++text) {
    int digit = *text - '0';
    // Tested before multiplying, since signed overflow is undefined: 922337203685477580 followed
    // by 7 still fits exactly, followed by 8 it saturates.
    if (value > (LLONG_MAX - digit) / 10) return negative ? LLONG_MIN : LLONG_MAX;
    value = value * 10 + digit;
  }
  return negative ? -value : value;
}

// The value of a text of number form (sign, digits, one point), locale-free.
double DecimalValue(const char* text) {
  bool negative = *text == '-';
  if (*text == '-' || *text == '+') ++text;
  double value = 0;
  for (; IsDigit(*text); ++text) value = value * 10 + (*text - '0');
  if (*text == '.') {
    double scale = 0.1;
    // For "12.25" this adds 2 * 0.1 and then 5 * 0.01 to the 12 already read.
    for (++text; IsDigit(*text); ++text, scale /= 10) value += (*text - '0') * scale;
  }
  return negative ? -value : value;
}

}  // namespace

KWE_TypedTextCheck KWE_CheckTypedText(const char* text, const KWE_PropertyLimits& limits,
                                      CQZ_String8* replacement) {
  const int32_t type = limits.type;
  if (type < KWE_LIMIT_INTEGER || type > KWE_LIMIT_UNSIGNED_DECIMAL) {
    return KWE_TypedTextCheck::kValid;
  }
  if (!text || !HasNumberForm(text, type)) return KWE_TypedTextCheck::kInvalid;
  if (!(limits.maximum > limits.minimum)) return KWE_TypedTextCheck::kValid;
  double bound = 0;
  if (IsDecimalType(type)) {
    double value = DecimalValue(text);
    if (value <= limits.maximum && value >= limits.minimum) return KWE_TypedTextCheck::kValid;
    bound = value > limits.maximum ? limits.maximum : limits.minimum;
    if (replacement) replacement->Format("%f", bound);
  } else {
    long long value = LeadingInteger(text);
    if (value <= limits.maximum && value >= limits.minimum) return KWE_TypedTextCheck::kValid;
    // With limits 1 to 100, a typed 250 gives 100 and a typed 0 gives 1.
    bound = value > limits.maximum ? limits.maximum : limits.minimum;
    if (replacement) replacement->Format("%d", QZ_Truncate(bound));
  }
  return KWE_TypedTextCheck::kOutOfRange;
}
