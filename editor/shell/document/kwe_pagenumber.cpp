/*
 * Parses the leading digits of a typed text and checks them against the page count, so "12abc"
 * counts as 12.
 */
#include "editor/shell/document/kwe_pagenumber.h"

#include <climits>

int KWE_LeadingNumber(const CQZ_String8& text) {
  const char* p = text.c_str();
  while (*p == ' ' || *p == '\t') ++p;
  int64_t value = 0;
  for (; *p >= '0' && *p <= '9'; ++p) {
    value = value * 10 + (*p - '0');
    // Checking after each digit keeps the 64-bit value far from overflow, however long the text.
    if (value > INT_MAX) return INT_MAX;
  }
  return static_cast<int>(value);
}

bool KWE_IsValidPageNumber(const CQZ_String8& text, int pageCount) {
  int number = KWE_LeadingNumber(text);
  return number > 0 && number <= pageCount;
}
