/*
 * Turns page numbers and zoom factors into list texts and reads typed entries back. Output is
 * formatted as narrow ASCII and widened; input is narrowed first so that the C number readers can
 * take it.
 */
#include "editor/shell/bars/kwe_status_text.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

const float KWE_ZOOM_TABLE[KWE_ZOOM_TABLE_SIZE] = {0.1f, 0.25f, 0.5f, 0.75f, 1.0f,  1.25f, 1.5f,
                                                   2.0f, 4.0f,  8.0f, 16.0f, 24.0f, 32.0f, 64.0f};

namespace {

std::u16string Widen(const char* text) {
  std::u16string out;
  // The unsigned cast keeps a byte above 0x7F from being sign-extended into a wrong character.
  for (const char* p = text; *p; ++p) out.push_back(static_cast<unsigned char>(*p));
  return out;
}

// The ASCII part of a typed text for the C number readers; anything else
// ends the number there.
std::string Narrow(const std::u16string& text) {
  std::string out;
  // A plain cast could turn a foreign character into a digit: U+0131 would become 0x31, '1'. The
  // 0x7F put in its place stops the number instead.
  for (char16_t c : text) out.push_back(c < 0x80 ? static_cast<char>(c) : '\x7f');
  return out;
}

}  // namespace

std::u16string KWE_PageEntryText(int32_t page_number, int32_t page_count) {
  char text[48];
  std::snprintf(text, sizeof text, "%d of %d", page_number, page_count);
  return Widen(text);
}

int32_t KWE_ZoomEntryPercent(int32_t index) {
  if (index < 0 || index >= KWE_ZOOM_TABLE_SIZE) return 0;
  return static_cast<int32_t>(KWE_ZOOM_TABLE[index] * 100.0f);
}

std::u16string KWE_ZoomEntryText(int32_t index) {
  char text[24];
  std::snprintf(text, sizeof text, "%d%%", KWE_ZoomEntryPercent(index));
  return Widen(text);
}

std::u16string KWE_ZoomPercentText(double percent) {
  char text[48];
  std::snprintf(text, sizeof text, "%.2f%%", percent);
  return Widen(text);
}

KWE_TypedPage KWE_ParseTypedPage(const std::u16string& text, int32_t page_count) {
  KWE_TypedPage typed{false, 0, text};
  // "12 of 40" leaves "12" as quoted; a text without " of " is kept whole.
  size_t of = text.find(u" of ");
  if (of != std::u16string::npos) typed.quoted = text.substr(0, of);
  // Leading digits, as a C integer reader takes them; a number too long for
  // an int is as good as the last page.
  std::string digits = Narrow(typed.quoted);
  long value = std::strtol(digits.c_str(), nullptr, 10);
  // Zero covers both a typed 0 and a text without leading digits. Other values are clamped: of 40
  // pages, -3 gives 1 and 99 gives 40.
  if (value == 0 || page_count < 1) return typed;
  if (value < 1) value = 1;
  if (value > page_count) value = page_count;
  typed.valid = true;
  typed.page_number = static_cast<int32_t>(value);
  return typed;
}

std::u16string KWE_NoSuchPageMessage(const std::u16string& quoted) {
  return u"There is no page numbered '" + quoted + u"' in this document. ";
}

bool KWE_ParseTypedZoom(const std::u16string& text, double* percent) {
  std::string number = Narrow(text);
  double value = std::fabs(std::strtod(number.c_str(), nullptr));
  // On refusal *percent is left untouched. Text after the number is ignored, so "-50%" gives 50.
  if (value == 0 || !std::isfinite(value)) return false;
  *percent = value;
  return true;
}
