// The text of a typed page list ("1-3,8,5-4"): whether it is well formed,
// the pages it names, and the reduction to odd or even page numbers.
#pragma once

#include <cstdint>
#include <string>

#include "editor/services/print/ckwe_printsettings.h"

// Entries one page list may expand to: far more than anyone types, and
// the bound keeps a text of many wide ranges from taking unbounded memory.
constexpr int32_t KWE_MAX_PAGE_LIST_ENTRIES = 1 << 20;

// Not empty, only digits, "-" and ",", and every "-" or "," between two
// digits.
bool KWE_IsValidPageListText(const std::string& text);

// The pages the text names, in order: a range a-b runs from a to b either
// way, a single number is one page. Every number must lie in 1..page_count.
// On any invalid text or element the list holds every page in order and
// the result is false.
bool KWE_ParsePageList(const std::string& text, int32_t page_count, KWE_PrintPageList* list);

// Keeps the entries of odd (subset 1) or even (subset 2) page numbers in
// list order. False, with the list unchanged, when none qualifies; subset 0
// keeps everything.
bool KWE_ReducePageList(KWE_PrintPageList* list, int32_t subset);
