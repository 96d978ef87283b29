/*
 * Formats numbers for display and reads typed ones back. Percentages and lengths are first rounded
 * to whole units, then printed with six decimals and trimmed. The readers take the number at the
 * start of the text and ignore what follows it; those for scale and spacing leave their output
 * unwritten when they refuse the text.
 */
#include "editor/services/print/kwe_printformat.h"

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Zeros go before the point: "100.000000" becomes "100." and then "100". The point stops the loop,
// so zeros of the whole part stay.
std::string Trim(std::string text) {
  while (!text.empty() && text.back() == '0') text.pop_back();
  if (!text.empty() && text.back() == '.') text.pop_back();
  return text;
}

// Integer part of value x 10^digits, plus one when the next digit is above 4.
long long RoundedUnits(double value, double units) {
  // A length of 8.268 in tenths gives 82; the next digit, the last of 826, is 6, so the result is
  // 83, shown as 8.3.
  long long n = static_cast<long long>(value * units);
  if (static_cast<long long>(value * units * 10) % 10 > 4) ++n;
  return n;
}

}  // namespace

std::string KWE_FormatDecimal(double value) {
  char text[64];
  std::snprintf(text, sizeof text, "%lf", value);
  return Trim(text);
}

std::string KWE_FormatPercent(double scale) {
  return KWE_FormatDecimal(RoundedUnits(scale, 10000) * 0.0001 * 100) + "%";
}

std::string KWE_FormatOneDecimal(double length) {
  std::string text = KWE_FormatDecimal(RoundedUnits(length, 10) * 0.1);
  // Trimming has taken the decimals off a whole number, so one is put back.
  if (text.find('.') == std::string::npos) text += ".0";
  return text;
}

std::string KWE_FormatSizeText(double width, double height, const std::string& unit) {
  return KWE_FormatOneDecimal(width) + " x " + KWE_FormatOneDecimal(height) + " " + unit;
}

float KWE_PointsToInches(float points) { return points * 0.013888889f; }

float KWE_DeviceToInches(int32_t pixels, int32_t dpi) {
  return dpi ? static_cast<float>(static_cast<double>(pixels) / dpi) : 0.0f;
}

std::string KWE_CleanPageNumber(const std::string& text) {
  size_t end = 0;
  while (end < text.size() && IsDigit(text[end])) ++end;
  return text.substr(0, end);
}

std::string KWE_CleanScaleNumber(const std::string& text) {
  size_t end = 0;
  bool point = false;
  // A point that is first, last or the second one ends the number: "1.5.2" gives "1.5", "12."
  // gives "12" and ".5" gives nothing.
  while (end < text.size()) {
    const char c = text[end];
    if (IsDigit(c)) {
      ++end;
    } else if (c == '.' && !point && end > 0 && end + 1 < text.size() && IsDigit(text[end + 1])) {
      point = true;
      ++end;
    } else {
      break;
    }
  }
  return text.substr(0, end);
}

bool KWE_ReadTypedScale(const std::string& text, double* scale) {
  const std::string number = KWE_CleanScaleNumber(text);
  if (number.empty()) return false;
  const double value = std::strtod(number.c_str(), nullptr) * 0.01;
  // Digits too many for a double become infinity and are refused here too.
  if (!(value <= KWE_MAX_TYPED_SCALE)) return false;
  *scale = value;
  return true;
}

bool KWE_ReadTypedSpacing(const std::string& text, float* spacing) {
  const double value = std::strtod(text.c_str(), nullptr);
  // The negated comparison also refuses NaN, which strtod reads from the text "nan".
  if (value == 0 || !(std::fabs(value) <= KWE_MAX_TYPED_SPACING)) return false;
  *spacing = static_cast<float>(value);
  return true;
}

int32_t KWE_LeadingNumber(const std::string& text) {
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  const bool negative = i < text.size() && text[i] == '-';
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) ++i;
  long long value = 0;
  for (; i < text.size() && IsDigit(text[i]); ++i) {
    value = value * 10 + (text[i] - '0');
    // Held one above INT_MAX, the value cannot overflow on further digits, and its negative is
    // exactly INT_MIN.
    if (value > INT_MAX) value = static_cast<long long>(INT_MAX) + 1;
  }
  if (negative) value = -value;
  if (value > INT_MAX) return INT_MAX;
  if (value < INT_MIN) return INT_MIN;
  return static_cast<int32_t>(value);
}

std::string KWE_FormatPrintStep(const std::string& format, int32_t n, int32_t t) {
  // Dividing as double keeps the fraction until the end: 3 of 8 gives 37.
  const int percent = t ? static_cast<int>(static_cast<double>(n) / t * 100) : 0;
  // The format is the module's own, with three "%d" conversions.
  char text[256];
  std::snprintf(text, sizeof text, format.c_str(), static_cast<int>(n), static_cast<int>(t),
                percent);
  return std::string(text) + "%";
}
