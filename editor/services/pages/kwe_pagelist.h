// The page-list grammar of Export Pages and Import Pages: "1,3,5-12" names
// pages 1, 3 and 5 to 12 of a document of a given page count.
#pragma once

#include <cstdint>

#include "base/cqz_growarray.h"
#include "base/cqz_string8view.h"

// Largest number of pages one list may name: a range over a huge page count
// would otherwise grow the list without bound ("1-2000000000").
constexpr int32_t KWE_MAX_LISTED_PAGES = 1 << 20;

// Appends the 1-based pages the text names to pages, in the order written,
// duplicates kept. Only digits, '-', ',' and spaces are allowed; spaces and
// tabs inside an element are dropped; an element is a page in 1..page_count
// or a range "a-b" (text before the first '-' to text after the last) with
// 1 <= a <= b <= page_count. False for an empty text, a bad character or the
// first bad element; the pages of the elements before it are then in pages
// already, and the caller empties the list.
bool KWE_ParsePageList(CQZ_String8View text, int32_t page_count, CQZ_TypedArray<int32_t>& pages);
