/*
 * Turns a typed page list into page numbers. The whole text is checked for foreign characters
 * first, then split at commas, and each element is parsed as a page or a range and appended at
 * once. An element that fails ends the parse.
 */
#include "editor/services/pages/kwe_pagelist.h"

#include "base/cqz_string8.h"


namespace {

bool IsListCharacter(char c) {
  return (c >= '0' && c <= '9') || c == '-' || c == ',' || c == ' ';
}

// The value of the leading decimal digits; 0 when there are none. Saturates
// far above any page count.
int64_t LeadingNumber(const CQZ_String8& text) {
  int64_t value = 0;
  for (int32_t i = 0; i < text.GetLength(); ++i) {
    char c = text.c_str()[i];
    if (c < '0' || c > '9') break;
    // Growth stops once the value reaches INT32_MAX, so it stays below 22 billion and cannot
    // overflow 64 bits, yet still exceeds any page count.
    if (value < INT32_MAX) value = value * 10 + (c - '0');
  }
  return value;
}

bool AppendPages(int64_t first, int64_t last, CQZ_TypedArray<int32_t>& pages) {
  // The limit covers everything already in the list, and is tested before the first page is added.
  if (last - first + 1 > KWE_MAX_LISTED_PAGES - pages.GetSize()) return false;
  for (int64_t page = first; page <= last; ++page) {
    if (!pages.Add(static_cast<int32_t>(page))) return false;
  }
  return true;
}

// The text after the last '-' of the element.
CQZ_String8 AfterLastDash(const CQZ_String8& element) {
  int32_t last = element.GetLength() - 1;
  while (last >= 0 && element.c_str()[last] != '-') --last;
  return element.Mid(last + 1);
}

bool AppendElement(const CQZ_String8& element, int32_t page_count,
                   CQZ_TypedArray<int32_t>& pages) {
  int32_t first_dash = element.Find('-');
  if (first_dash < 0) {
    int64_t page = LeadingNumber(element);
    return page >= 1 && page <= page_count && AppendPages(page, page, pages);
  }
  // Text between the first and last dash is ignored: "3-5-9" means 3 to 9. "-5" and "5-" lack one
  // side and are refused.
  CQZ_String8 start = element.Left(first_dash);
  CQZ_String8 end = AfterLastDash(element);
  if (start.IsEmpty() || end.IsEmpty()) return false;
  int64_t first = LeadingNumber(start);
  int64_t last = LeadingNumber(end);
  if (first < 1 || first > last || last > page_count) return false;
  return AppendPages(first, last, pages);
}

}  // namespace

bool KWE_ParsePageList(CQZ_String8View text, int32_t page_count, CQZ_TypedArray<int32_t>& pages) {
  if (text.IsEmpty()) return false;
  for (int32_t i = 0; i < text.GetLength(); ++i) {
    if (!IsListCharacter(static_cast<char>(text.GetAt(i)))) return false;
  }
  CQZ_String8 element;
  for (int32_t i = 0; i <= text.GetLength(); ++i) {
    // The position past the end acts as a comma, so the last element is handled like the others.
    bool at_end = i == text.GetLength();
    char c = at_end ? ',' : static_cast<char>(text.GetAt(i));
    if (c != ',') {
      // Dropping spaces joins digits: "1 2" is page 12.
      if (c != ' ' && c != '\t') element += c;
      continue;
    }
    // Empty elements are skipped, so "1,,3" gives pages 1 and 3.
    if (!element.IsEmpty() && !AppendElement(element, page_count, pages)) return false;
    element = CQZ_String8();
  }
  return true;
}
