/*
 * Turns typed text such as "1-3,8,5-4" into page numbers and thins a list to its odd or even ones.
 * Parsing checks the form of the text first, then expands the elements into a separate list that
 * replaces the caller's only once all of them pass; on a failure the caller's list is filled with
 * the whole document instead. A list filled here is rebuilt after its last page is added.
 */
#include "editor/services/print/kwe_pagelisttext.h"

#include <cctype>
#include <utility>

namespace {

bool IsDigit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

// The number at the start of the text up to its first non-digit, or -1 when
// there is none or it passes the limit (so that it counts as out of range).
int64_t LeadingNumber(const std::string& text, size_t start, int64_t limit) {
  int64_t value = 0;
  size_t i = start;
  for (; i < text.size() && IsDigit(text[i]); ++i) {
    value = value * 10 + (text[i] - '0');
    // Stopping at the first value above the limit also keeps a long run of digits from
    // overflowing.
    if (value > limit) return -1;
  }
  return i == start ? -1 : value;
}

void FillEveryPage(int32_t page_count, KWE_PrintPageList* list) {
  list->pages.clear();
  for (int32_t page = 1; page <= page_count; ++page) list->pages.push_back(page);
  list->Rebuild();
}

}  // namespace

bool KWE_IsValidPageListText(const std::string& text) {
  if (text.empty()) return false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (IsDigit(c)) continue;
    if (c != '-' && c != ',') return false;
    // The index tests come first, so the neighbours read after them exist.
    if (i == 0 || i + 1 == text.size() || !IsDigit(text[i - 1]) || !IsDigit(text[i + 1]))
      return false;
  }
  return true;
}

bool KWE_ParsePageList(const std::string& text, int32_t page_count, KWE_PrintPageList* list) {
  if (!KWE_IsValidPageListText(text)) {
    FillEveryPage(page_count, list);
    return false;
  }
  KWE_PrintPageList parsed;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find(',', start);
    if (end == std::string::npos) end = text.size();
    const std::string element = text.substr(start, end - start);
    const size_t dash = element.find('-');
    const int64_t a = LeadingNumber(element, 0, page_count);
    const int64_t b = dash == std::string::npos ? a : LeadingNumber(element, dash + 1, page_count);
    // Both ends count, so 5-4 gives 2. The total is checked against the cap before any page of the
    // range is stored.
    const int64_t entries = (a > b ? a - b : b - a) + 1;
    if (a < 1 || b < 1 ||
        int64_t(parsed.pages.size()) + entries > KWE_MAX_PAGE_LIST_ENTRIES) {
      FillEveryPage(page_count, list);
      return false;
    }
    const int32_t step = a <= b ? 1 : -1;
    // The end is tested after the push, so both ends are included in either direction and a single
    // number gives one entry.
    for (int64_t page = a;; page += step) {
      parsed.pages.push_back(static_cast<int32_t>(page));
      if (page == b) break;
    }
    // After the last element this passes text.size(), which ends the loop.
    start = end + 1;
  }
  parsed.Rebuild();
  *list = std::move(parsed);
  return true;
}

bool KWE_ReducePageList(KWE_PrintPageList* list, int32_t subset) {
  if (subset != KWE_SUBSET_ODD && subset != KWE_SUBSET_EVEN) return true;
  KWE_PrintPageList reduced;
  for (int32_t page : list->pages) {
    if ((page % 2 != 0) == (subset == KWE_SUBSET_ODD)) reduced.pages.push_back(page);
  }
  if (reduced.pages.empty()) return false;
  reduced.Rebuild();
  *list = std::move(reduced);
  return true;
}
