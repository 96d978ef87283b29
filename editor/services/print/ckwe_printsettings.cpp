/*
 * Holds the rules by which print settings change and are read. Setters that touch the range also
 * move the start page, so the order of calls matters: ResetRange and SetPageRange ignore the
 * subset, while SetPageSubset and SetReverse may step off a page it refuses, and both work from
 * the ends stored before. The range may run downwards; GetOrderedRange sorts it for readers.
 */
#include "editor/services/print/ckwe_printsettings.h"

#include <cstddef>

void KWE_PrintPageList::Rebuild() {
  back_map.resize(pages.size());
  // Pages 3, 5 give -3 and -4: 0 - 3 and 1 - 5.
  for (size_t k = 0; k < pages.size(); ++k) back_map[k] = static_cast<int32_t>(k) - pages[k];
}

void CKWE_PrintSettings::GetOrderedRange(int32_t* low, int32_t* high, int32_t* reversed) const {
  *low = first_page;
  *high = last_page;
  *reversed = reverse;
  // From 7 down to 2 with reverse off reads as 2 to 7 reversed.
  if (last_page < first_page) {
    *low = last_page;
    *high = first_page;
    *reversed = !reverse;
  }
}

int32_t CKWE_PrintSettings::StartPageOfRange() const { return reverse ? last_page : first_page; }

int32_t CKWE_PrintSettings::PagesPerSheet(KWE_SheetAxis axis) const {
  if (page_handling == KWE_PAGES_ONE_PER_SHEET) return 1;
  // An unknown handling gives 0; Across and Down lift that to 1, but a caller asking for kCount
  // sees it.
  if (page_handling != KWE_PAGES_MULTIPLE) return 0;
  switch (axis) {
    case KWE_SheetAxis::kAcross:
      return columns;
    case KWE_SheetAxis::kDown:
      return rows;
    case KWE_SheetAxis::kCount:
      break;
  }
  return columns * rows;
}

int32_t CKWE_PrintSettings::Across() const {
  const int32_t n = PagesPerSheet(KWE_SheetAxis::kAcross);
  return n > 0 ? n : 1;
}

int32_t CKWE_PrintSettings::Down() const {
  const int32_t n = PagesPerSheet(KWE_SheetAxis::kDown);
  return n > 0 ? n : 1;
}

void CKWE_PrintSettings::ApplyPagesPerSheetChoice() {
  static const int32_t kChoices[5][2] = {{1, 2}, {2, 2}, {2, 3}, {3, 3}, {4, 4}};
  if (page_handling == KWE_PAGES_ONE_PER_SHEET) {
    columns = rows = 1;
    return;
  }
  // Choice 5, set by SetPagesPerSheet, has no table entry and leaves the custom columns and rows
  // alone.
  if (pages_per_sheet_choice < 0 || pages_per_sheet_choice >= 5) return;
  columns = kChoices[pages_per_sheet_choice][0];
  rows = kChoices[pages_per_sheet_choice][1];
}

void CKWE_PrintSettings::SetPageList(KWE_PrintPageList* list) {
  // Storing the current list again must not delete it.
  if (list == page_list) return;
  delete page_list;
  page_list = list;
}

bool CKWE_PrintSettings::SubsetKeeps(int32_t index) const {
  if (subset == KWE_SUBSET_ODD) return index % 2 == 0;
  if (subset == KWE_SUBSET_EVEN) return index % 2 != 0;
  return true;
}

void CKWE_PrintSettings::ResetRange(int32_t new_page_count) {
  page_count = new_page_count;
  first_page = 0;
  last_page = new_page_count - 1;
  start_page = StartPageOfRange();
}

void CKWE_PrintSettings::SetPageRange(int32_t mode, int32_t first, int32_t last,
                                      int32_t host_page) {
  switch (mode) {
    case KWE_RANGE_ALL:
      range_mode = mode;
      first_page = 0;
      last_page = page_count - 1;
      start_page = StartPageOfRange();
      break;
    case KWE_RANGE_CURRENT_VIEW:
    case KWE_RANGE_CURRENT_PAGE:
      // Leaves before the mode is stored, so the old range stays whole.
      if (host_page < 0) return;
      range_mode = mode;
      first_page = last_page = start_page = host_page;
      break;
    case KWE_RANGE_FROM_TO:
      range_mode = mode;
      first_page = first;
      last_page = last;
      start_page = StartPageOfRange();
      break;
    default:
      break;
  }
}

void CKWE_PrintSettings::SetPageSubset(int32_t value) {
  subset = value;
  const bool single = first_page == last_page;
  switch (value) {
    case KWE_SUBSET_ALL:
      start_page = first_page;
      break;
    case KWE_SUBSET_ODD:
      // Index 3 is page 4, which the odd subset refuses, so the start becomes 4, page 5; a single
      // page has nowhere to go.
      start_page = first_page % 2 != 0 && !single ? first_page + 1 : first_page;
      break;
    case KWE_SUBSET_EVEN:
      start_page = first_page % 2 == 0 && !single ? first_page + 1 : first_page;
      break;
    default:
      start_page = 0;
      break;
  }
}

void CKWE_PrintSettings::SetReverse(int32_t value) {
  reverse = value;
  int32_t p = value ? last_page : first_page;
  const bool rejected = (subset == KWE_SUBSET_ODD && p % 2 != 0) ||
                        (subset == KWE_SUBSET_EVEN && p % 2 == 0);
  if (rejected) {
    int32_t low, high, reversed;
    GetOrderedRange(&low, &high, &reversed);
    // Steps inward: last index 9 with the odd subset and reverse starts at 8.
    if (p == low)
      ++p;
    else if (p == high)
      --p;
  }
  start_page = p;
}

void CKWE_PrintSettings::SetRotationMode(int32_t mode) {
  rotation_mode = mode;
  // Modes 1 and 2 turn a quarter onwards and back from the present angle; adding 3 instead of
  // taking 1 off keeps 0 from going negative.
  if (mode == 0)
    rotation = 0;
  else if (mode == 1)
    rotation = (rotation + 1) % 4;
  else if (mode == 2)
    rotation = (rotation + 3) % 4;
}

void CKWE_PrintSettings::SetPagesPerSheet(int32_t across, int32_t down) {
  columns = across;
  rows = down;
  pages_per_sheet_choice = 5;
}

void CKWE_PrintSettings::SetCopies(int32_t value) {
  copies = value;
  copies_set = 1;
}

void CKWE_PrintSettings::SetCollate(int32_t value) {
  collate = value;
  collate_set = 1;
}
