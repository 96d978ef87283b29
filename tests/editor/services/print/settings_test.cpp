/*
 * Checks the print settings and the page list text without a document or a printer. The settings
 * tests build a CKWE_PrintSettings, call its setters and read back the derived fields, such as the
 * start page or the grid. The list tests parse a text into a KWE_PrintPageList and check the pages
 * it yields, including what remains after a refused text or an empty subset.
 */
#include <gtest/gtest.h>

#include "editor/services/print/ckwe_printsettings.h"
#include "editor/services/print/kwe_pagelisttext.h"

namespace {

struct StartCase {
  const char* what;
  // first and last are 0-based indices. A reverse of -1 means that SetReverse is not called at
  // all.
  int first, last, subset, reverse;
  int expected_start;
};

TEST(PrintSettings, StartPageFollowsSubsetAndReverse) {
  // The start moves into the range until its page number fits the subset: from index 1, page 2,
  // the odd subset goes on to index 2, page 3. With the range 9 to 0 it moves down instead, from
  // page 10 to page 9, index 8. A single page that does not fit stays where it is.
  const StartCase cases[] = {
      {"odd subset, single page 2", 1, 1, KWE_SUBSET_ODD, -1, 1},
      {"odd subset from page 2", 1, 5, KWE_SUBSET_ODD, -1, 2},
      {"even subset from page 1", 0, 5, KWE_SUBSET_EVEN, -1, 1},
      {"reverse, odd subset skips page 10", 0, 9, KWE_SUBSET_ODD, 1, 8},
      {"reverse, even subset keeps page 10", 0, 9, KWE_SUBSET_EVEN, 1, 9},
      {"reverse off starts at first", 3, 9, KWE_SUBSET_ALL, 0, 3},
      {"odd subset, reversed range moves inwards", 9, 0, KWE_SUBSET_ODD, 0, 8},
  };
  for (const StartCase& c : cases) {
    CKWE_PrintSettings settings;
    settings.first_page = c.first;
    settings.last_page = c.last;
    settings.SetPageSubset(c.subset);
    if (c.reverse >= 0) settings.SetReverse(c.reverse);
    EXPECT_EQ(settings.start_page, c.expected_start) << c.what;
  }
}

TEST(PrintSettings, OrderedRangeSwapsAndInvertsReverse) {
  CKWE_PrintSettings settings;
  settings.first_page = 7;
  settings.last_page = 2;
  int low, high, reversed;
  settings.GetOrderedRange(&low, &high, &reversed);
  EXPECT_EQ(low, 2);
  EXPECT_EQ(high, 7);
  // A range given backwards is itself a reversal, so with reverse left untouched the result is 1.
  EXPECT_EQ(reversed, 1);
}

// Mode 1 steps forward, mode 2 steps back and mode 0 resets. The rotation wraps within 0 to 3:
// from 1, two steps back lead over 0 to 3.
TEST(PrintSettings, RotationModeStepsFromTheCurrentRotation) {
  CKWE_PrintSettings settings;
  settings.SetRotationMode(1);
  settings.SetRotationMode(1);
  EXPECT_EQ(settings.rotation, 2);
  settings.SetRotationMode(2);
  EXPECT_EQ(settings.rotation, 1);
  settings.SetRotationMode(2);
  settings.SetRotationMode(2);
  EXPECT_EQ(settings.rotation, 3);
  settings.SetRotationMode(0);
  EXPECT_EQ(settings.rotation, 0);
}

TEST(PrintSettings, PagesPerSheetChoices) {
  // The last choice keeps the columns and rows already set, which is why it expects the 5 x 7
  // assigned in the loop.
  const int expected[6][2] = {{1, 2}, {2, 2}, {2, 3}, {3, 3}, {4, 4}, {5, 7}};
  for (int choice = 0; choice < 6; ++choice) {
    CKWE_PrintSettings settings;
    settings.page_handling = KWE_PAGES_MULTIPLE;
    settings.columns = 5;
    settings.rows = 7;
    settings.pages_per_sheet_choice = choice;
    settings.ApplyPagesPerSheetChoice();
    EXPECT_EQ(settings.columns, expected[choice][0]) << choice;
    EXPECT_EQ(settings.rows, expected[choice][1]) << choice;
    EXPECT_EQ(settings.PagesPerSheet(KWE_SheetAxis::kCount), settings.columns * settings.rows);
  }
  CKWE_PrintSettings single;
  single.ApplyPagesPerSheetChoice();
  EXPECT_EQ(single.columns * single.rows, 1);
  single.page_handling = 7;
  // An unknown page handling gives zero pages per sheet, so code that divides by the count has to
  // expect it.
  EXPECT_EQ(single.PagesPerSheet(KWE_SheetAxis::kCount), 0);
}

TEST(PrintSettings, PageRangeModesWithoutHost) {
  CKWE_PrintSettings settings;
  settings.ResetRange(10);
  settings.SetPageRange(KWE_RANGE_FROM_TO, 2, 5);
  settings.SetPageRange(KWE_RANGE_CURRENT_PAGE, 0, 0);  // no host: nothing changes
  EXPECT_EQ(settings.range_mode, KWE_RANGE_FROM_TO);
  EXPECT_EQ(settings.first_page, 2);
  EXPECT_EQ(settings.last_page, 5);
  settings.reverse = 1;
  settings.SetPageRange(KWE_RANGE_ALL, 0, 0);
  EXPECT_EQ(settings.last_page, 9);
  // Choosing all pages recomputes the start as well: with reverse on it is the last index, 9.
  EXPECT_EQ(settings.start_page, 9);
  EXPECT_EQ(settings.copies, 1);
  settings.SetCopies(3);
  EXPECT_EQ(settings.copies_set, 1);
}

struct ListCase {
  const char* text;
  bool valid;
  std::vector<int32_t> pages;
};

TEST(PageListText, Grammar) {
  // A refused text leaves the full list of pages in place, not an empty one.
  const std::vector<int32_t> every = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  // Page numbers are 1-based and keep their order and repeats; a descending range such as 5-4
  // counts down. In 1-2-3 the part after the second number adds nothing, yet the text is valid.
  const ListCase cases[] = {
      {"1-3,8,5-4", true, {1, 2, 3, 8, 5, 4}},
      {"1-2-3", true, {1, 2}},
      {"7", true, {7}},
      {"3,1,3", true, {3, 1, 3}},
      {"3-", false, every},
      {"-3", false, every},
      {"1,,2", false, every},
      {"1-a", false, every},
      {"0-3", false, every},
      {"0", false, every},
      {"20-3", false, every},
      {"", false, every},
      {"99999999999999999999", false, every},
  };
  for (const ListCase& c : cases) {
    KWE_PrintPageList list;
    EXPECT_EQ(KWE_ParsePageList(c.text, 10, &list), c.valid) << c.text;
    EXPECT_EQ(list.pages, c.pages) << c.text;
    // Stops here on a size mismatch, as the loop below indexes both vectors with the same k.
    ASSERT_EQ(list.back_map.size(), list.pages.size());
    // back_map holds the complement of the distance from position to page index. For 3,1,3
    // position 0 has index 2, so it stores ~2 = -3; position 1 has index 0, so it stores ~(-1) =
    // 0.
    for (size_t k = 0; k < list.pages.size(); ++k)
      EXPECT_EQ(int32_t(k) + ~list.back_map[k], list.pages[k] - 1);
  }
}

TEST(PageListText, ManyWideRangesAreBounded) {
  std::string text = "1-100000";
  for (int i = 0; i < 20; ++i) text += ",1-100000";
  KWE_PrintPageList list;
  // The 21 ranges would add up to 2,100,000 entries. The parser refuses the text and falls back to
  // the 100,000 pages of the document.
  EXPECT_FALSE(KWE_ParsePageList(text, 100000, &list));
  EXPECT_EQ(list.Count(), 100000);
}

TEST(PageListText, SubsetReduction) {
  KWE_PrintPageList list;
  ASSERT_TRUE(KWE_ParsePageList("1-3,8,5-4", 10, &list));
  ASSERT_TRUE(KWE_ReducePageList(&list, KWE_SUBSET_ODD));
  // The list 1, 2, 3, 8, 5, 4 loses its even pages, and the rest keep their order.
  EXPECT_EQ(list.pages, (std::vector<int32_t>{1, 3, 5}));

  KWE_PrintPageList even_only;
  ASSERT_TRUE(KWE_ParsePageList("2,4", 10, &even_only));
  // If the subset would leave nothing, the reduction fails and the list stays unchanged.
  EXPECT_FALSE(KWE_ReducePageList(&even_only, KWE_SUBSET_ODD));
  EXPECT_EQ(even_only.pages, (std::vector<int32_t>{2, 4}));
}

}  // namespace
