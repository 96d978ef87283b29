/*
 * Checks how pages are distributed over sheets, turned, scaled and placed on paper. The fixture
 * writes a small PDF to disk, opens it as the print source and binds the layout to that source and
 * to settings the tests change directly. Sheet and cell queries work from the settings alone,
 * while sizes, scales and rectangles are read after Prepare. Page indices count from 0, and
 * rectangles are in device pixels.
 */
#include <gtest/gtest.h>

#include <cstdio>

#include "editor/services/print/ckwe_printlayout.h"
#include "editor/services/print/ckwe_printsource.h"
#include "tests/editor/services/print/print_test_support.h"

namespace {

// A layout over a document of pages of the given boxes, on paper of the
// given pixels at the resolution.
class LayoutTest : public ::testing::Test {
 protected:
  // The engine is started once for the whole suite, before any test opens a document.
  static void SetUpTestSuite() { print_test::StartEngine(); }

  // Makes one page per box, unless objects are given, which then replace the boxes entirely. The
  // order matters: the range needs the page count of the opened source, and Init can itself change
  // the settings from the document's viewer preferences.
  void Open(const std::vector<std::string>& boxes, std::vector<std::string> objects = {}) {
    std::vector<std::string> colours(boxes.size(), "1 0 0");
    path_ = objects.empty() ? print_test::WritePagesPdf(boxes, colours, "layout")
                            : print_test::WritePdf(objects, "layout");
    ASSERT_EQ(source_.OpenFile(CQZ_String8(path_.c_str())), 1);
    settings_.ResetRange(source_.GetPageCount());
    layout_.Init(&settings_, &source_, nullptr, nullptr);
  }
  // Sizes are in pixels, so 850 x 1100 at 100 dpi and 5100 x 6600 at 600 dpi are both 8.5 x 11
  // inches.
  void Paper(int width, int height, int dpi) {
    settings_.paper_width = width;
    settings_.paper_height = height;
    settings_.resolution_x = settings_.resolution_y = dpi;
  }
  // The source is closed before its file is deleted, since some platforms refuse to delete an open
  // file. The path stays empty in a test that never calls Open.
  void TearDown() override {
    source_.Close();
    if (!path_.empty()) std::remove(path_.c_str());
  }

  std::string path_;
  CKWE_PrintSettings settings_;
  CKWE_PrintSource source_;
  CKWE_PrintLayout layout_;
};

// The odd pages are the indices 0, 2, 4, 6 and 8, five pages on two sheets of four. Reversed, the
// last four of them share the first sheet and index 0 is left alone on the second.
TEST_F(LayoutTest, OddSubsetReversedOnFourPerSheet) {
  Open(std::vector<std::string>(10, "0 0 612 792"));
  settings_.subset = KWE_SUBSET_ODD;
  settings_.page_handling = KWE_PAGES_MULTIPLE;
  settings_.columns = settings_.rows = 2;
  EXPECT_EQ(layout_.CountPrintedPages(), 5);
  EXPECT_EQ(layout_.CountSheets(), 2);
  settings_.reverse = 1;
  for (int index : {8, 6, 4, 2}) EXPECT_EQ(layout_.GetSheetOfPage(index), 0) << index;
  EXPECT_EQ(layout_.GetSheetOfPage(0), 1);
  EXPECT_EQ(layout_.GetSheetOfPage(3), -1);  // rejected by the subset
  settings_.first_page = 2;
  EXPECT_EQ(layout_.GetSheetOfPage(0), -1);  // outside the range
}

// On two columns by three rows, index 3 is the second cell of the second row when filling across,
// but the top of the second column when filling down. The reversed orders start in the right-hand
// column. An unknown order such as 9 yields cell 0, 0 whatever the index.
TEST_F(LayoutTest, PageOrderPlacesCells) {
  Open(std::vector<std::string>(6, "0 0 612 792"));
  settings_.page_handling = KWE_PAGES_MULTIPLE;
  settings_.columns = 2;
  settings_.rows = 3;
  struct Case {
    int order;
    int index;
    int row, column;
  };
  const Case cases[] = {
      {KWE_ORDER_HORIZONTAL_REVERSED, 0, 0, 1}, {KWE_ORDER_HORIZONTAL_REVERSED, 1, 0, 0},
      {KWE_ORDER_HORIZONTAL, 3, 1, 1},          {KWE_ORDER_VERTICAL, 1, 1, 0},
      {KWE_ORDER_VERTICAL, 3, 0, 1},            {KWE_ORDER_VERTICAL_REVERSED, 0, 0, 1},
      {9, 4, 0, 0},
  };
  for (const Case& c : cases) {
    settings_.page_order = c.order;
    EXPECT_EQ(layout_.GetRowInSheet(c.index), c.row) << c.order << "/" << c.index;
    EXPECT_EQ(layout_.GetColumnInSheet(c.index), c.column) << c.order << "/" << c.index;
  }
}

TEST_F(LayoutTest, AutoRotation) {
  Open({"0 0 792 612", "0 0 595.3 841.9"});
  Paper(850, 1100, 100);  // portrait paper
  layout_.Prepare();
  EXPECT_EQ(layout_.GetPageSlot(0)->turned, 1);
  EXPECT_EQ(layout_.GetPageSlot(1)->turned, 0);
  EXPECT_FLOAT_EQ(layout_.GetPageWidth(0), 612);

  Paper(1100, 850, 100);  // landscape paper: the A4 page turns, cut to whole points
  layout_.Init(&settings_, &source_, nullptr, nullptr);
  layout_.Prepare();
  EXPECT_EQ(layout_.GetPageSlot(1)->turned, 1);
  // After the turn the width comes from the old height, 841.9, and loses its fraction. The new
  // height keeps its own.
  EXPECT_FLOAT_EQ(layout_.GetPageWidth(1), 841);
  EXPECT_FLOAT_EQ(layout_.GetPageHeight(1), 595.3f);

  settings_.rotation = 1;  // an explicit rotation turns nothing
  layout_.Init(&settings_, &source_, nullptr, nullptr);
  layout_.Prepare();
  EXPECT_EQ(layout_.GetPageSlot(1)->turned, 0);
  EXPECT_FLOAT_EQ(layout_.GetPageWidth(1), 841.9f);
}

// Points become pixels as points * dpi / 72, so 612 at 600 dpi gives 5100. Step 1 enlarges, 2
// reduces and 3 returns to full size.
TEST_F(LayoutTest, DeviceUnitsAndScales) {
  EXPECT_EQ(KWE_PointsToDevice(612, 600), 5100);
  EXPECT_EQ(KWE_PointsToDevice(792, 300), 3300);
  Open({"0 0 612 792"});
  Paper(5100, 6600, 600);
  settings_.scaling = KWE_SCALE_ACTUAL;
  layout_.Prepare();
  EXPECT_EQ(layout_.GetDevicePageWidth(0), 5100);
  EXPECT_DOUBLE_EQ(layout_.NextScaleStep(1), 1.25);
  EXPECT_DOUBLE_EQ(layout_.NextScaleStep(2), 0.75);
  EXPECT_DOUBLE_EQ(layout_.NextScaleStep(3), 1.0);
  // The next step starts from the scale stored in the page's slot. At either end of the scale
  // range a further step goes back to 1.0 instead of stopping.
  layout_.GetPageSlot(0)->scale = 8.0;
  EXPECT_DOUBLE_EQ(layout_.NextScaleStep(1), 1.0);
  layout_.GetPageSlot(0)->scale = 0.0833;
  EXPECT_DOUBLE_EQ(layout_.NextScaleStep(2), 1.0);
}

// At 600 dpi this width would be 250 billion pixels, far beyond a 32-bit int. The limit keeps the
// sign, and the edges computed from the limited size must still be in order, which a wrapped sum
// would break.
TEST_F(LayoutTest, PageSizesBeyondTheDeviceRangeSaturate) {
  EXPECT_EQ(KWE_PointsToDevice(3e10f, 600), KWE_MAX_DEVICE_PIXELS);
  EXPECT_EQ(KWE_PointsToDevice(-3e10f, 600), -KWE_MAX_DEVICE_PIXELS);
  Open({"0 0 30000000000 30000000000"});
  Paper(5100, 6600, 600);
  settings_.scaling = KWE_SCALE_ACTUAL;
  layout_.Prepare();
  EXPECT_EQ(layout_.GetDevicePageWidth(0), KWE_MAX_DEVICE_PIXELS);
  const CQZ_RectI rect = layout_.GetPageRect(0);
  EXPECT_LE(rect.left, rect.right);
  EXPECT_LE(rect.top, rect.bottom);
}

TEST_F(LayoutTest, TwoUpFitPlacesPagesSideBySide) {
  Open(std::vector<std::string>(3, "0 0 612 792"));
  Paper(1100, 850, 100);  // landscape, 11 x 8.5 inches
  settings_.page_handling = KWE_PAGES_MULTIPLE;
  settings_.columns = 2;
  settings_.rows = 1;
  settings_.spacing = 0.1f;
  // Keeps the portrait pages upright on the landscape paper, as the numbers below assume.
  settings_.auto_rotate = 0;
  layout_.Prepare();
  EXPECT_EQ(layout_.CountSheets(), 2);
  const CQZ_RectI left = layout_.GetPageRect(0), right = layout_.GetPageRect(1);
  const CQZ_RectI alone = layout_.GetPageRect(2);
  // Fit: (1100 - 10 gap) / 2 across 850 pixels wide or 850 / 1100 high:
  // the width wins, and the 705-pixel block is centred vertically.
  EXPECT_NEAR(layout_.GetPageScale(0), 545.0 / 850.0, 1e-9);
  // The shared scale is about 0.641, which turns the 1100-pixel page height into 705 and leaves a
  // margin of 72 above.
  EXPECT_EQ(left.top, (850 - 705) / 2);
  EXPECT_EQ(right.top, left.top);
  EXPECT_EQ(right.left - left.right, 10);  // the gap
  EXPECT_EQ(left.left, 1100 - right.right);  // centred block
  EXPECT_EQ(alone.left, left.left);          // the second sheet's first cell
}

// At 100 dpi the page fills the paper exactly, so centring adds nothing and the offset alone moves
// it. Positions count from the corner of the printable area, hence the negative edges, and the
// size is unchanged.
TEST_F(LayoutTest, ActualSizeMovesByThePrintableOffset) {
  Open({"0 0 612 792"});
  Paper(850, 1100, 100);
  settings_.offset_x = 20;
  settings_.offset_y = 30;
  settings_.scaling = KWE_SCALE_ACTUAL;
  layout_.Prepare();
  const CQZ_RectI rect = layout_.GetPageRect(0);
  EXPECT_EQ(rect.left, 0 - 20);
  EXPECT_EQ(rect.top, 0 - 30);
  EXPECT_EQ(rect.right - rect.left, 850);
}

// Init copies the document's print wishes into the settings. Five copies are accepted, while 6 and
// 0 leave a single copy, and only the scaling None switches from fitting to actual size.
TEST_F(LayoutTest, ViewerPreferences) {
  struct Case {
    const char* preferences;
    int scaling, copies;
  };
  const Case cases[] = {
      {"/PrintScaling /None /NumCopies 5", KWE_SCALE_ACTUAL, 5},
      {"/NumCopies 6", KWE_SCALE_FIT, 1},
      {"/NumCopies 0 /PrintScaling /AppDefault", KWE_SCALE_FIT, 1},
  };
  for (const Case& c : cases) {
    // Init writes into the settings, so each case needs fresh ones, or the copies of one document
    // would show up in the next.
    CKWE_PrintSettings settings;
    CKWE_PrintSource source;
    const std::string path = print_test::WritePdf(
        {std::string("<< /Type /Catalog /Pages 2 0 R /ViewerPreferences << ") + c.preferences +
             " >> >>",
         "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
         "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 100 100] >>"},
        "prefs");
    ASSERT_EQ(source.OpenFile(CQZ_String8(path.c_str())), 1);
    CKWE_PrintLayout layout;
    layout.Init(&settings, &source, nullptr, nullptr);
    EXPECT_EQ(settings.scaling, c.scaling) << c.preferences;
    EXPECT_EQ(settings.copies, c.copies) << c.preferences;
    source.Close();
    std::remove(path.c_str());
  }
}

TEST_F(LayoutTest, FrameStaysInsideThePaper) {
  Open({"0 0 612 792"});
  Paper(850, 1100, 100);
  // Each edge moves inward by 2 pixels, a negative one included: -5 becomes -3 and 850 becomes
  // 848.
  const CQZ_RectI frame = layout_.GetPrintFrameRect(CQZ_RectI{-5, 0, 850, 1200});
  EXPECT_EQ(frame.left, -3);
  EXPECT_EQ(frame.top, 2);
  EXPECT_EQ(frame.right, 848);
  EXPECT_EQ(frame.bottom, 1198);
  // The outline is inset by half the line width, 10 + 2 = 12 and 20 - 2 = 18, so a 4-pixel line
  // centred on it stays within the rectangle.
  const CQZ_RectI outline = KWE_FrameOutline(CQZ_RectI{10, 10, 20, 20}, 4);
  EXPECT_EQ(outline.left, 12);
  EXPECT_EQ(outline.bottom, 18);
}

}  // namespace
