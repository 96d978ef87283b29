// Status-bar texts: page and zoom entries, and typed pages and zooms.
#include <gtest/gtest.h>

#include "editor/shell/bars/kwe_status_text.h"

namespace {

// Checks how page and zoom values become status-bar text and how typed text becomes a value again,
// on plain strings without a window. Page numbers count from 1 and zoom entries from 0. Parsing
// reports a refusal through its result, and a separate function quotes a typed page in a message.
TEST(StatusText, EntriesOfThePageAndZoomLists) {
  EXPECT_EQ(KWE_PageEntryText(3, 5), u"3 of 5");
  EXPECT_EQ(KWE_ZoomEntryText(0), u"10%");
  EXPECT_EQ(KWE_ZoomEntryText(4), u"100%");
  EXPECT_EQ(KWE_ZoomEntryText(13), u"6400%");
  EXPECT_EQ(KWE_ZoomPercentText(133.0), u"133.00%");
  EXPECT_EQ(KWE_ZoomEntryPercent(1), 25);
  // Entry 13 is the last, so 14 gives 0 rather than a percentage.
  EXPECT_EQ(KWE_ZoomEntryPercent(14), 0);
}

TEST(StatusText, TypedPagesAreClampedOrRefused) {
  struct Case {
    const char16_t* text;
    bool valid;
    int32_t page;
    const char16_t* quoted;
  } cases[] = {
      {u"12 of 5", true, 5, u"12"},  // beyond the last page: the last page
      {u"3", true, 3, u"3"},
      {u"-4", true, 1, u"-4"},       // raised to the first page
      {u"2x of 5", true, 2, u"2x"},  // leading digits
      {u"a", false, 0, u"a"},
      {u"0 of 5", false, 0, u"0"},
      {u"", false, 0, u""},
      {u"\u05d0", false, 0, u"\u05d0"},
      {u"99999999999999999999", true, 5, u"99999999999999999999"},
  };
  for (const Case& c : cases) {
    KWE_TypedPage typed = KWE_ParseTypedPage(c.text, 5);
    EXPECT_EQ(typed.valid, c.valid);
    if (c.valid) {
      EXPECT_EQ(typed.page_number, c.page);
    }
    // The quoted text is checked for refused input too; it stops before " of", so "12 of 5" gives
    // "12".
    EXPECT_EQ(typed.quoted, c.quoted);
  }
}

TEST(StatusText, MessageQuotesTheTextWithoutFormattingIt) {
  EXPECT_EQ(KWE_NoSuchPageMessage(u"%s%n"),
            u"There is no page numbered '%s%n' in this document. ");
}

TEST(StatusText, TypedZoomIsMadePositive) {
  double percent = 0;
  ASSERT_TRUE(KWE_ParseTypedZoom(u"-150", &percent));
  EXPECT_EQ(percent, 150);
  ASSERT_TRUE(KWE_ParseTypedZoom(u"75.5%", &percent));
  EXPECT_EQ(percent, 75.5);
  // Zero, a word, infinity and not-a-number are refused, as none can serve as a zoom.
  EXPECT_FALSE(KWE_ParseTypedZoom(u"0", &percent));
  EXPECT_FALSE(KWE_ParseTypedZoom(u"zoom", &percent));
  EXPECT_FALSE(KWE_ParseTypedZoom(u"inf", &percent));
  EXPECT_FALSE(KWE_ParseTypedZoom(u"nan", &percent));
}

}  // namespace
