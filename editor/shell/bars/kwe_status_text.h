// What the status bar's page and zoom lists show and how typed entries are
// read: "%d of %d" page entries, "%d%%" zoom entries from the zoom table, a
// typed zoom shown as "%.2f%%".
#pragma once

#include <cstdint>
#include <string>

// The zoom table: list entry i of the zoom list stands for entry i here.
constexpr int32_t KWE_ZOOM_TABLE_SIZE = 14;
extern const float KWE_ZOOM_TABLE[KWE_ZOOM_TABLE_SIZE];

std::u16string KWE_PageEntryText(int32_t page_number, int32_t page_count);
std::u16string KWE_ZoomEntryText(int32_t index);     // "%d%%" of 100 x the table entry
std::u16string KWE_ZoomPercentText(double percent);  // "%.2f%%"
// The zoom in percent of a list entry, truncated; 0 for an index off the table.
int32_t KWE_ZoomEntryPercent(int32_t index);

// A page typed into the page list.
struct KWE_TypedPage {
  bool valid;             // false: the text names no page
  int32_t page_number;    // 1-based, within 1..page count when valid
  std::u16string quoted;  // the text before " of ", for the message
};
KWE_TypedPage KWE_ParseTypedPage(const std::u16string& text, int32_t page_count);

// The message for a text that names no page; the text is an argument, never
// a format.
std::u16string KWE_NoSuchPageMessage(const std::u16string& quoted);

// A zoom typed into the zoom list: its percentage made positive; false for
// 0, for text that is not a number, and for a value that is not finite.
bool KWE_ParseTypedZoom(const std::u16string& text, double* percent);
