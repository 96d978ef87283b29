/*
 * Turns the dialog's 1-based texts and choices into the 0-based range, subset, direction and start
 * page held in the bound settings. The range buttons store a mode and its ends, then run OnSubset,
 * which settles the subset and hands over to OnReverse for the start page. The from and to box
 * handlers take a shorter way and store through SetRange. In page-list mode first, last and start
 * are positions in the list, not page indices. Bind must come first, since the handlers work
 * through the settings pointer it stores; message ids pile up until TakeMessages.
 */
#include "editor/services/print/ckwe_printrange.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "editor/services/print/kwe_pagelisttext.h"
#include "editor/services/print/kwe_printformat.h"

namespace {

int32_t Number(const std::string& text) { return KWE_LeadingNumber(text); }

bool IsOdd(int32_t n) { return n % 2 != 0; }

// The first page number from f on that the subset prints.
int32_t FirstKeptFrom(int32_t f, int32_t subset) {
  // Callers come here only with f below t, so the step up stays in the range: f = 4 with the odd
  // subset gives 5.
  if (subset == KWE_SUBSET_ODD) return IsOdd(f) ? f : f + 1;
  if (subset == KWE_SUBSET_EVEN) return IsOdd(f) ? f + 1 : f;
  return f;
}

// The last page number up to t that the subset prints.
int32_t LastKeptUpTo(int32_t t, int32_t subset) {
  if (subset == KWE_SUBSET_ODD) return IsOdd(t) ? t : t - 1;
  if (subset == KWE_SUBSET_EVEN) return IsOdd(t) ? t - 1 : t;
  return t;
}

bool IsPageNumberText(const std::string& text, int32_t page_count) {
  // At most nine digits keeps atoi within int32_t: 999999999 still fits.
  if (text.empty() || text.size() > 9) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  const int32_t n = std::atoi(text.c_str());
  return n >= 1 && n <= page_count;
}

}  // namespace

void CKWE_PrintRange::Bind(CKWE_PrintSettings* settings, bool has_document) {
  settings_ = settings;
  has_document_ = has_document;
  messages_.clear();
}

std::vector<int32_t> CKWE_PrintRange::TakeMessages() { return std::exchange(messages_, {}); }

int32_t CKWE_PrintRange::ListCount() const {
  return settings_->page_list ? settings_->page_list->Count() : 0;
}

// Takes a 0-based index, so parity is the reverse of the page number's: index 3 is page 4 and the
// odd subset rejects it.
bool CKWE_PrintRange::Rejects(int32_t index) const {
  return (settings_->subset == KWE_SUBSET_ODD && IsOdd(index)) ||
         (settings_->subset == KWE_SUBSET_EVEN && !IsOdd(index));
}

void CKWE_PrintRange::OrderedRange(int32_t* low, int32_t* high) const {
  int32_t reversed;
  settings_->GetOrderedRange(low, high, &reversed);
}

void CKWE_PrintRange::ResetSubset() {
  // Field and setting change together; otherwise the next OnSubset would read the refused choice
  // back from the field.
  fields.subset_choice = KWE_SUBSET_ALL;
  settings_->subset = KWE_SUBSET_ALL;
}

void CKWE_PrintRange::CheckSinglePageParity(int32_t page_number) {
  if ((IsOdd(page_number) && settings_->subset == KWE_SUBSET_EVEN) ||
      (!IsOdd(page_number) && settings_->subset == KWE_SUBSET_ODD)) {
    Show(KWE_IDS_EMPTY_RANGE);
    ResetSubset();
  }
}

void CKWE_PrintRange::SetRange(int32_t from, int32_t to, int32_t start) {
  // std::clamp needs a lower bound no greater than the upper one, so a document of 0 pages uses 0
  // as its last index.
  const int32_t last = std::max(PageCount() - 1, 0);
  settings_->first_page = std::clamp(from - 1, 0, last);
  settings_->last_page = std::clamp(to - 1, 0, last);
  settings_->start_page = std::clamp(start - 1, 0, last);
}

void CKWE_PrintRange::OnAll() {
  settings_->range_mode = KWE_RANGE_ALL;
  settings_->first_page = 0;
  settings_->last_page = PageCount() - 1;
  OnSubset();
}

void CKWE_PrintRange::OnFromTo() {
  settings_->range_mode = KWE_RANGE_FROM_TO;
  settings_->first_page = Number(fields.from_text) - 1;
  settings_->last_page = Number(fields.to_text) - 1;
  OnSubset();
}

void CKWE_PrintRange::OnPageList() {
  settings_->range_mode = KWE_RANGE_PAGE_LIST;
  ParseList();
  settings_->first_page = 0;
  settings_->last_page = ListCount() - 1;
  OnSubset();
}

void CKWE_PrintRange::ParseList() {
  auto* list = new KWE_PrintPageList;
  list_parsed_ = KWE_ParsePageList(fields.list_text, PageCount(), list) ? 1 : 0;
  // The settings own the new list and delete the previous one, so no reference to the old pages
  // may be held across a parse.
  settings_->SetPageList(list);
}

void CKWE_PrintRange::OnFromChosen(int32_t f) {
  if (!has_document_) return;
  int32_t t = Number(fields.to_text);
  // Back to a 1-based number, because SetRange takes 1 off again.
  int32_t s = settings_->start_page + 1;
  // A from page above the to page collapses the range onto the to page: 8 chosen with to = 5 gives
  // 5 to 5, all pages, start 5.
  if (t < f) {
    Show(KWE_IDS_EMPTY_RANGE);
    fields.from_text = std::to_string(t);
    f = t;
    ResetSubset();
    s = t;
  } else if (t == f) {
    CheckSinglePageParity(f);
    s = f;
  } else if (!settings_->reverse) {
    // Only forward printing begins at the from page; in reverse the start stays where it was.
    s = FirstKeptFrom(f, settings_->subset);
  }
  SetRange(f, t, s);
}

void CKWE_PrintRange::OnToChosen(int32_t t) {
  if (!has_document_) return;
  int32_t f = Number(fields.from_text);
  int32_t s = settings_->start_page + 1;
  if (t < f) {
    Show(KWE_IDS_EMPTY_RANGE);
    fields.to_text = std::to_string(f);
    t = f;
    ResetSubset();
    s = f;
  } else if (t == f) {
    CheckSinglePageParity(f);
    s = f;
  } else if (settings_->reverse) {
    // In reverse the to page is where printing begins, so it moves the start: t = 10 with the odd
    // subset starts at page 9.
    s = LastKeptUpTo(t, settings_->subset);
  }
  SetRange(f, t, s);
}

void CKWE_PrintRange::OnFromTyped() {
  if (fields.from_text.empty()) {
    Show(KWE_IDS_EMPTY_FIELD);
    fields.from_text = "1";
  }
  int32_t f = Number(fields.from_text);
  const int32_t t = Number(fields.to_text);
  int32_t s = settings_->start_page + 1;
  if (f < 1 || f > PageCount() || f > t) {
    Show(KWE_IDS_INVALID_NUMBER);
    fields.from_text = "1";
    f = 1;
    s = 1;
  } else if (t == f) {
    CheckSinglePageParity(f);
    s = f;
  } else if (!settings_->reverse) {
    s = FirstKeptFrom(f, settings_->subset);
  }
  SetRange(f, t, s);
}

void CKWE_PrintRange::OnToTyped() {
  if (!has_document_) return;
  if (fields.to_text.empty()) {
    Show(KWE_IDS_EMPTY_FIELD);
    fields.to_text = std::to_string(PageCount());
  }
  const int32_t f = Number(fields.from_text);
  int32_t t = Number(fields.to_text);
  int32_t s = f;
  if (t <= 0 || t > PageCount() || t < f) {
    Show(KWE_IDS_INVALID_NUMBER);
    t = PageCount();
    fields.to_text = std::to_string(t);
  } else if (t != f) {
    s = settings_->reverse ? LastKeptUpTo(t, settings_->subset) : settings_->start_page + 1;
  } else {
    CheckSinglePageParity(f);
  }
  SetRange(f, t, s);
}

void CKWE_PrintRange::OnListChanged() {
  ParseList();
  settings_->first_page = 0;
  settings_->last_page = ListCount() - 1;
  settings_->start_page = settings_->reverse ? settings_->last_page : settings_->first_page;
  settings_->page_list_text = fields.list_text;
  OnSubset();
  OnReverse();
}

void CKWE_PrintRange::OnSubset() {
  int32_t k = fields.subset_choice;
  const int32_t last = PageCount() - 1;
  int32_t b = Number(fields.from_text) - 1;
  // b and c serve only the single-page test below; there, numbers outside the document count as
  // its first and last page.
  if (b < 0 || b > last) b = 0;
  int32_t c = Number(fields.to_text) - 1;
  if (c < 0 || c > last) c = last;
  if (settings_->range_mode == KWE_RANGE_PAGE_LIST) {
    // Parsed anew each time, so the reduction starts from the typed text rather than from a list
    // an earlier subset was applied to.
    ParseList();
    if ((k == KWE_SUBSET_ODD || k == KWE_SUBSET_EVEN) && settings_->page_list &&
        !KWE_ReducePageList(settings_->page_list, k)) {
      Show(KWE_IDS_EMPTY_RANGE);
      fields.subset_choice = KWE_SUBSET_ALL;
      k = KWE_SUBSET_ALL;
    }
    settings_->first_page = 0;
    settings_->last_page = ListCount() - 1;
  } else if (settings_->range_mode == KWE_RANGE_FROM_TO && b == c) {
    if ((IsOdd(b + 1) && k == KWE_SUBSET_EVEN) || (!IsOdd(b + 1) && k == KWE_SUBSET_ODD)) {
      Show(KWE_IDS_EMPTY_RANGE);
      fields.subset_choice = KWE_SUBSET_ALL;
      k = KWE_SUBSET_ALL;
    }
  }
  // No selection, -1, becomes all pages here, in the settings but not in the field.
  if (k != KWE_SUBSET_ODD && k != KWE_SUBSET_EVEN) k = KWE_SUBSET_ALL;
  settings_->subset = k;
  OnReverse();
}

void CKWE_PrintRange::OnReverse() {
  const int32_t mode = settings_->range_mode;
  std::string text;
  if (fields.reverse) {
    text = fields.to_text;
    if (mode == KWE_RANGE_PAGE_LIST) text = std::to_string(ListCount());
    if (mode == KWE_RANGE_ALL) text = std::to_string(PageCount());
  } else {
    text = fields.from_text;
    if (mode == KWE_RANGE_PAGE_LIST || mode == KWE_RANGE_ALL) text = "1";
  }
  // In list mode this is a position: reverse with 5 entries starts at 4.
  int32_t n = Number(text) - 1;
  settings_->reverse = fields.reverse;
  if (mode != KWE_RANGE_PAGE_LIST && Rejects(n)) {
    int32_t low, high;
    OrderedRange(&low, &high);
    // Steps inward from whichever end was refused: pages 2 to 7 with the odd subset start at index
    // 1, which becomes 2, page 3.
    if (n == low) {
      ++n;
    } else if (n == high) {
      --n;
    }
  }
  settings_->start_page = n;
}

bool CKWE_PrintRange::MoveStartTo(int32_t page) {
  if (page == settings_->start_page) return false;
  settings_->start_page = page;
  return true;
}

bool CKWE_PrintRange::First() {
  int32_t low, high;
  OrderedRange(&low, &high);
  if (low == high) return false;
  int32_t p = low;
  if (settings_->range_mode != KWE_RANGE_PAGE_LIST && Rejects(low)) ++p;
  return p >= low && p <= high && MoveStartTo(p);
}

bool CKWE_PrintRange::Last() {
  int32_t low, high;
  OrderedRange(&low, &high);
  if (low == high) return false;
  int32_t p = high;
  if (settings_->range_mode != KWE_RANGE_PAGE_LIST && Rejects(high)) --p;
  return p >= low && MoveStartTo(p);
}

bool CKWE_PrintRange::Next() {
  int32_t low, high;
  OrderedRange(&low, &high);
  const bool list = settings_->range_mode == KWE_RANGE_PAGE_LIST;
  int32_t step = settings_->PagesPerSheet(KWE_SheetAxis::kCount);
  // A subset keeps every second page, so the step doubles: four pages a sheet cover eight indices.
  // List positions need no doubling, the list being reduced already.
  if (!list && settings_->subset != KWE_SUBSET_ALL) step *= 2;
  int32_t p = std::clamp(settings_->start_page + step, low, high);
  // An even step keeps the parity, so from a kept page a rejection comes from clamping: with
  // indices 0 to 9 and the odd subset, 4 + 8 clamps to 9 and drops to 8.
  if (!list && Rejects(p)) --p;
  return MoveStartTo(std::clamp(p, low, high));
}

bool CKWE_PrintRange::Previous() {
  int32_t low, high;
  OrderedRange(&low, &high);
  const bool list = settings_->range_mode == KWE_RANGE_PAGE_LIST;
  int32_t step = settings_->PagesPerSheet(KWE_SheetAxis::kCount);
  if (!list && settings_->subset != KWE_SUBSET_ALL) step *= 2;
  int32_t p = std::clamp(settings_->start_page - step, low, high);
  if (!list && Rejects(p)) ++p;
  return MoveStartTo(std::clamp(p, low, high));
}

KWE_PrintNavigation CKWE_PrintRange::Navigation() const {
  KWE_PrintNavigation nav;
  // abs, because first may lie above last; a single page leaves every control off.
  if (std::abs(settings_->last_page - settings_->first_page) + 1 <= 1) return nav;
  int32_t low, high;
  OrderedRange(&low, &high);
  if (settings_->range_mode != KWE_RANGE_PAGE_LIST) {
    // The ends move onto kept pages so that the buttons go off at the last page that prints: for 0
    // to 9 and the odd subset, next stops at 8.
    if (Rejects(low)) ++low;
    if (Rejects(high)) --high;
  }
  nav.page_box = true;
  nav.first = nav.previous = low < settings_->start_page;
  nav.next = nav.last = settings_->start_page < high;
  return nav;
}

int32_t CKWE_PrintRange::ShownPageIndex() const {
  const int32_t start = settings_->start_page;
  if (settings_->range_mode == KWE_RANGE_PAGE_LIST) {
    // A position outside the list shows nothing of it: the first entry.
    if (!settings_->page_list || settings_->page_list->pages.empty()) return 0;
    const auto& pages = settings_->page_list->pages;
    const size_t at = start >= 0 && static_cast<size_t>(start) < pages.size() ? start : 0;
    // With the list 7, 3 and start 1 this is index 2, page 3.
    return pages[at] - 1;
  }
  return start;
}

std::string CKWE_PrintRange::PageBoxText() const {
  return std::to_string(ShownPageIndex() + 1) + " of " + std::to_string(PageCount());
}

bool CKWE_PrintRange::GoToTypedPage(const std::string& text) {
  const std::string number = KWE_CleanPageNumber(text);
  if (number.empty()) return false;
  const int32_t page = std::max(Number(number), 1);
  if (settings_->range_mode == KWE_RANGE_PAGE_LIST) {
    // The typed text is a page number: the preview goes to its first entry
    // in the list.
    if (!settings_->page_list) return false;
    const auto& pages = settings_->page_list->pages;
    const auto found = std::find(pages.begin(), pages.end(), page);
    if (found == pages.end()) return false;
    settings_->start_page = static_cast<int32_t>(found - pages.begin());
    return true;
  }
  settings_->start_page = std::min(page - 1, PageCount() - 1);
  return true;
}

bool CKWE_PrintRange::IsValidForPrinting() const {
  // list_parsed_ tells of the last ParseList, so a changed list text must be parsed before this is
  // asked.
  if (settings_->range_mode == KWE_RANGE_PAGE_LIST)
    return KWE_IsValidPageListText(fields.list_text) && list_parsed_ == 1;
  // The order of the two is not tested; GetOrderedRange sorts a descending pair.
  if (settings_->range_mode == KWE_RANGE_FROM_TO)
    return IsPageNumberText(fields.from_text, PageCount()) &&
           IsPageNumberText(fields.to_text, PageCount());
  return true;
}
