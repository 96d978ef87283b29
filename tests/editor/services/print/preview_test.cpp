/*
 * Checks which pages the print preview picks for the sheet that holds the start page, and where it
 * places them in the preview area. The fixture ties one layout to settings_ and a ten-page
 * document; a test changes settings_, calls KWE_RefreshPreview and then reads the slot flags, the
 * drawn pages or their rectangles. The refresh has to come after the settings change, because the
 * flags describe the settings as they were at the last refresh.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

#include "editor/services/print/ckwe_printlayout.h"
#include "editor/services/print/ckwe_printsource.h"
#include "editor/services/print/kwe_printpreview.h"
#include "tests/editor/services/print/print_test_support.h"

namespace {

using Pages = std::vector<int32_t>;

// The preview of a ten-page Letter document on Letter paper at 600 dpi,
// seen at 96 dpi in a preview area of 200 x 260 pixels.
class PrintPreviewTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { print_test::StartEngine(); }

  void SetUp() override {
    path_ = print_test::WritePagesPdf(std::vector<std::string>(10, "0 0 612 792"),
                                      std::vector<std::string>(10, "1 0 0"), "preview");
    ASSERT_EQ(source_.OpenFile(CQZ_String8(path_.c_str())), 1);
    settings_.ResetRange(source_.GetPageCount());
    // Letter at 600 dpi: 8.5 x 600 = 5100 and 11 x 600 = 6600 device pixels.
    settings_.paper_width = 5100;
    settings_.paper_height = 6600;
    settings_.resolution_x = settings_.resolution_y = 600;
    settings_.preview_resolution_x = settings_.preview_resolution_y = 96;
    layout_.Init(&settings_, &source_, nullptr, nullptr);
    area_.right = 200;
    area_.bottom = 260;
  }
  void TearDown() override {
    source_.Close();
    std::remove(path_.c_str());
  }
  void FourPerSheet() {
    settings_.page_handling = KWE_PAGES_MULTIPLE;
    settings_.columns = settings_.rows = 2;
  }
  // Collects the flagged indices in ascending order, whatever the print order; an index without a
  // slot counts as not flagged.
  Pages Flagged() {
    Pages flagged;
    for (int32_t i = 0; i < settings_.page_count; ++i) {
      const KWE_PrintPageSlot* slot = layout_.FindPageSlot(i);
      if (slot && slot->preview) flagged.push_back(i);
    }
    return flagged;
  }

  std::string path_;
  CKWE_PrintSettings settings_;
  CKWE_PrintSource source_;
  CKWE_PrintLayout layout_;
  CQZ_RectI area_;
};

TEST_F(PrintPreviewTest, OnePerSheetShowsTheStartPage) {
  ASSERT_TRUE(KWE_RefreshPreview(&layout_, area_));
  EXPECT_EQ(Flagged(), Pages{0});
  EXPECT_EQ(KWE_GetPreviewPages(&layout_), Pages{0});
  // Fit to paper: the whole page inside the area, centred, inside the
  // printer's margins.
  const CQZ_RectI rect = KWE_GetPreviewPageRect(&layout_, area_, 0);
  EXPECT_GE(rect.left, 0);
  EXPECT_LE(rect.right, area_.right);
  EXPECT_LE(rect.bottom, area_.bottom);
  // The width limits the fit: 200 pixels wide gives 200 x 792 / 612 = 258.8 high, just within the
  // 260 of the area.
  EXPECT_NEAR(rect.right - rect.left, 200, 2);
}

TEST_F(PrintPreviewTest, FourPerSheetFlagsTheSheetOfTheStartPage) {
  FourPerSheet();
  settings_.start_page = 5;
  ASSERT_TRUE(KWE_RefreshPreview(&layout_, area_));
  // Sheets group the range by fours from its first page, 0 to 3 and 4 to 7, so index 5 brings in
  // the whole second sheet.
  EXPECT_EQ(Flagged(), (Pages{4, 5, 6, 7}));

  // Pages 2 to 10: the sheets group from page 2 on, as they print; the
  // sheet of index 5 holds indices 5 to 8 in a 2 x 2 grid.
  settings_.first_page = 1;
  ASSERT_TRUE(KWE_RefreshPreview(&layout_, area_));
  EXPECT_EQ(Flagged(), (Pages{5, 6, 7, 8}));
  const Pages drawn = KWE_GetPreviewPages(&layout_);
  ASSERT_EQ(drawn.size(), 4u);
  std::vector<CQZ_RectI> cells;
  for (int32_t index : drawn) cells.push_back(KWE_GetPreviewPageRect(&layout_, area_, index));
  // The cells run row by row: 0 and 1 share the top row, and 2 starts the next row below 0.
  EXPECT_EQ(cells[0].top, cells[1].top);
  EXPECT_LE(cells[0].right, cells[1].left);
  EXPECT_EQ(cells[0].left, cells[2].left);
  EXPECT_LE(cells[0].bottom, cells[2].top);
  for (const CQZ_RectI& cell : cells) {
    EXPECT_GE(cell.left, 0);
    EXPECT_LE(cell.bottom, area_.bottom);
  }

  // Reversed, the first sheet carries the last pages.
  settings_.first_page = 0;
  settings_.reverse = 1;
  settings_.start_page = 9;
  ASSERT_TRUE(KWE_RefreshPreview(&layout_, area_));
  // Printing runs 9, 8, 7, 6 on this sheet; Flagged() lists the same pages in ascending order.
  EXPECT_EQ(Flagged(), (Pages{6, 7, 8, 9}));
}

TEST_F(PrintPreviewTest, OddSubsetVisitsTwiceAsManyIndices) {
  FourPerSheet();
  settings_.subset = KWE_SUBSET_ODD;
  ASSERT_TRUE(KWE_RefreshPreview(&layout_, area_));
  // The odd page numbers 1, 3, 5 and 7 are indices 0, 2, 4 and 6, so four cells span seven
  // indices.
  EXPECT_EQ(Flagged(), (Pages{0, 2, 4, 6}));
}

TEST_F(PrintPreviewTest, PageListDrawsTheEntryAtTheStartPosition) {
  FourPerSheet();
  auto* list = new KWE_PrintPageList;
  list->pages = {7, 3, 9};
  // The pages are written straight into the list here, so the list is rebuilt by hand before use.
  list->Rebuild();
  settings_.SetPageList(list);
  settings_.range_mode = KWE_RANGE_PAGE_LIST;
  settings_.first_page = 0;
  settings_.last_page = 2;
  // A position in the list, not a page index: position 1 holds page 3, whose index is 2. Only that
  // entry is drawn, although the sheet has four cells.
  settings_.start_page = 1;
  ASSERT_TRUE(KWE_RefreshPreview(&layout_, area_));
  EXPECT_EQ(KWE_GetPreviewPages(&layout_), Pages{2});
  settings_.start_page = 5;  // outside the list: nothing is previewed
  EXPECT_FALSE(KWE_RefreshPreview(&layout_, area_));
}

// At 96 dpi the paper is 5100 x 96 / 600 = 816 by 6600 x 96 / 600 = 1056 pixels. From the top at
// 40 down to the limit of 350 there are 310 pixels, and 310 x 816 / 1056 = 239.5 is cut to a width
// of 239.
TEST_F(PrintPreviewTest, PreviewAreaKeepsThePaperShape) {
  CQZ_RectI group;
  group.right = 300;
  group.bottom = 400;
  const CQZ_RectI rect = KWE_LayoutPreviewArea(&settings_, group, 350);
  EXPECT_EQ(rect.left, 40);
  EXPECT_EQ(rect.top, 40);
  EXPECT_EQ(rect.bottom - rect.top, 310);  // the height limits: 816 x 1056 pixels
  EXPECT_EQ(rect.right - rect.left, 239);
  settings_.resolution_x = 0;  // no printer device context yet
  // A resolution of zero gives an empty rectangle instead of a division by zero.
  EXPECT_EQ(KWE_LayoutPreviewArea(&settings_, group, 350).right, 0);
}

}  // namespace
