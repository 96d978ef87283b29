/*
 * Drives the print range logic the way a dialog would, but without one. A test writes texts and
 * choices into the range's fields, calls the handler for that event, then checks the settings it
 * wrote, the fields it corrected and the messages it queued. The texts hold page numbers from 1,
 * while the settings hold indices from 0, or positions in the list when a page list is printed.
 */
#include <gtest/gtest.h>

#include <vector>

#include "editor/services/print/ckwe_printrange.h"

namespace {

using Pages = std::vector<int32_t>;

// The range group of a ten-page document with "All" chosen.
class PrintRangeTest : public ::testing::Test {
 protected:
  // The settings must know the page count before the range is bound to them. The texts are filled
  // in by hand and no handler runs yet, so each test starts from the full range.
  void SetUp() override {
    settings_.ResetRange(10);
    range_.Bind(&settings_, true);
    range_.fields.from_text = "1";
    range_.fields.to_text = "10";
    range_.fields.list_text = "1-10";
  }
  // Both texts are set before the single handler call, so no half-changed range is ever evaluated.
  void FromTo(const char* from, const char* to) {
    range_.fields.from_text = from;
    range_.fields.to_text = to;
    range_.OnFromTo();
  }
  // The subset is overwritten on each call, so a filter from an earlier list does not carry over
  // unless it is passed again.
  void List(const char* text, int32_t subset = 0) {
    range_.fields.list_text = text;
    range_.fields.subset_choice = subset;
    range_.OnPageList();
  }
  // Without a page list the result is empty, so a missing list and an empty one look the same to a
  // test.
  Pages ListPages() const { return settings_.page_list ? settings_.page_list->pages : Pages(); }

  // The range works on these settings through a pointer. Declared first, they are destroyed last
  // and outlive it.
  CKWE_PrintSettings settings_;
  CKWE_PrintRange range_;
};

// Page 3 is odd, so the even subset leaves nothing to print. The subset is dropped rather than the
// page, which stays as index 2. Pages serves here as a list of message ids.
TEST_F(PrintRangeTest, SinglePageOfTheWrongParityFallsBackToAllPages) {
  range_.fields.subset_choice = KWE_SUBSET_EVEN;
  FromTo("3", "3");
  EXPECT_EQ(range_.TakeMessages(), Pages{KWE_IDS_EMPTY_RANGE});
  EXPECT_EQ(range_.fields.subset_choice, KWE_SUBSET_ALL);
  EXPECT_EQ(settings_.subset, KWE_SUBSET_ALL);
  EXPECT_EQ(settings_.first_page, 2);
  EXPECT_EQ(settings_.last_page, 2);
}

// A descending range such as 5-4 is accepted and keeps its order. In list mode last_page is the
// last position in the list, so six entries give 5, and the three left by the odd subset give 2.
TEST_F(PrintRangeTest, PageListsAndTheirSubsets) {
  List("1-3,8,5-4");
  EXPECT_EQ(ListPages(), (Pages{1, 2, 3, 8, 5, 4}));
  EXPECT_EQ(settings_.last_page, 5);
  List("1-3,8,5-4", KWE_SUBSET_ODD);
  EXPECT_EQ(ListPages(), (Pages{1, 3, 5}));
  EXPECT_EQ(settings_.last_page, 2);
  EXPECT_TRUE(range_.IsValidForPrinting());

  // No odd page in the list: the message, all pages in range, the list kept.
  List("2,4", KWE_SUBSET_ODD);
  EXPECT_EQ(range_.TakeMessages(), (Pages{KWE_IDS_EMPTY_RANGE}));
  EXPECT_EQ(range_.fields.subset_choice, KWE_SUBSET_ALL);
  EXPECT_EQ(ListPages(), (Pages{2, 4}));
}

TEST_F(PrintRangeTest, InvalidListsPrintEveryPageAndRefuseOk) {
  Pages every;
  for (int32_t page = 1; page <= 10; ++page) every.push_back(page);
  for (const char* text : {"3-", "-3", "1,,2", "1-a", "0-3", "0", "20-3", ""}) {
    List(text);
    EXPECT_EQ(ListPages(), every) << text;
    EXPECT_FALSE(range_.IsValidForPrinting()) << text;
  }
  // Only the first two numbers of a range count: this reads as 1-2 and is valid.
  List("1-2-3");
  EXPECT_EQ(ListPages(), (Pages{1, 2}));
  EXPECT_TRUE(range_.IsValidForPrinting());
}

TEST_F(PrintRangeTest, FromToTextsMustBePageNumbersForOk) {
  const struct {
    const char* from;
    const char* to;
    bool valid;
  } cases[] = {{"2", "4", true}, {"", "4", false}, {"0", "4", false},
               {"2", "11", false}, {"2a", "4", false}, {"10", "10", true}};
  for (const auto& c : cases) {
    range_.fields.from_text = c.from;
    range_.fields.to_text = c.to;
    // The mode is set directly instead of through OnFromTo, so the validity check sees the texts
    // exactly as typed.
    settings_.range_mode = KWE_RANGE_FROM_TO;
    EXPECT_EQ(range_.IsValidForPrinting(), c.valid) << c.from << "-" << c.to;
  }
}

// A bad upper bound becomes the last page and a bad lower bound becomes page 1. An empty field is
// replaced too, but reports its own message. Taking the messages also clears them, so each check
// sees just the newest one.
TEST_F(PrintRangeTest, TypedNumbersOutsideTheDocumentAreReplaced) {
  FromTo("2", "5");
  range_.fields.to_text = "15";
  range_.OnToTyped();
  EXPECT_EQ(range_.TakeMessages(), Pages{KWE_IDS_INVALID_NUMBER});
  EXPECT_EQ(range_.fields.to_text, "10");
  EXPECT_EQ(settings_.last_page, 9);

  range_.fields.to_text = "";
  range_.OnToTyped();
  EXPECT_EQ(range_.TakeMessages(), Pages{KWE_IDS_EMPTY_FIELD});
  EXPECT_EQ(range_.fields.to_text, "10");

  range_.fields.from_text = "12";
  range_.OnFromTyped();
  EXPECT_EQ(range_.TakeMessages(), Pages{KWE_IDS_INVALID_NUMBER});
  EXPECT_EQ(range_.fields.from_text, "1");
  EXPECT_EQ(settings_.first_page, 0);
  EXPECT_EQ(settings_.start_page, 0);
}

// The choice lies past page 5, the end of the range, so the start is pulled back to that end. Both
// bounds and the start page become index 4.
TEST_F(PrintRangeTest, ChoosingFromAfterToNarrowsToOnePage) {
  FromTo("2", "5");
  range_.OnFromChosen(7);
  EXPECT_EQ(range_.TakeMessages(), Pages{KWE_IDS_EMPTY_RANGE});
  EXPECT_EQ(range_.fields.from_text, "5");
  EXPECT_EQ(settings_.first_page, 4);
  EXPECT_EQ(settings_.last_page, 4);
  EXPECT_EQ(settings_.start_page, 4);
}

// In reverse order the preview starts at the highest page the subset lets through, which is page 9
// among the odd pages of ten.
TEST_F(PrintRangeTest, ReverseAndSubsetPickTheStartPage) {
  range_.fields.reverse = 1;
  range_.fields.subset_choice = KWE_SUBSET_ODD;
  range_.OnAll();
  EXPECT_EQ(settings_.reverse, 1);
  EXPECT_EQ(settings_.start_page, 8);  // page 9
  EXPECT_EQ(range_.PageBoxText(), "9 of 10");
}

// With four pages to a sheet, the even pages 2, 4, 6 and 8 fill the first sheet and page 10 begins
// the second. The start page therefore steps from index 1 to 9, the first printed page of each
// sheet.
TEST_F(PrintRangeTest, NavigationStepsBySheetsOfTheSubset) {
  settings_.page_handling = KWE_PAGES_MULTIPLE;
  settings_.columns = settings_.rows = 2;
  range_.fields.subset_choice = KWE_SUBSET_EVEN;
  range_.OnAll();
  EXPECT_EQ(settings_.start_page, 1);
  EXPECT_TRUE(range_.Next());
  EXPECT_EQ(settings_.start_page, 9);
  EXPECT_FALSE(range_.Next());  // limited to the range
  KWE_PrintNavigation nav = range_.Navigation();
  EXPECT_TRUE(nav.first && nav.previous && nav.page_box);
  EXPECT_FALSE(nav.next || nav.last);
  EXPECT_TRUE(range_.First());
  EXPECT_EQ(settings_.start_page, 1);
  EXPECT_TRUE(range_.Last());
  EXPECT_EQ(settings_.start_page, 9);

  FromTo("4", "4");
  nav = range_.Navigation();
  EXPECT_FALSE(nav.page_box || nav.first || nav.previous || nav.next || nav.last);
}

TEST_F(PrintRangeTest, TypedPageInListModeIsAPageOfTheList) {
  List("7,3,9");
  EXPECT_EQ(range_.PageBoxText(), "7 of 10");
  EXPECT_TRUE(range_.GoToTypedPage("9"));
  EXPECT_EQ(settings_.start_page, 2);  // the list position of page 9
  EXPECT_EQ(range_.PageBoxText(), "9 of 10");
  // Page 5 is not printed, and 8 lies beyond the list's positions: neither
  // becomes a position.
  EXPECT_FALSE(range_.GoToTypedPage("5"));
  EXPECT_FALSE(range_.GoToTypedPage("8"));
  EXPECT_EQ(settings_.start_page, 2);
  EXPECT_FALSE(range_.GoToTypedPage("of"));

  // Outside list mode a number beyond the range is moved to the nearest end instead of being
  // refused: 99 goes to index 9 and 0 to index 0.
  range_.OnAll();
  EXPECT_TRUE(range_.GoToTypedPage("99"));
  EXPECT_EQ(settings_.start_page, 9);
  EXPECT_TRUE(range_.GoToTypedPage("0"));
  EXPECT_EQ(settings_.start_page, 0);
}

}  // namespace
