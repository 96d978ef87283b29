/*
 * Prints small generated PDFs through CKWE_PrintLayout and KWE_PrintThreadProc into a recording
 * target, then compares sheets, events and progress steps with what the settings ask for. The
 * fixture opens a document and fits the settings to it; a test changes settings, calls Print() and
 * reads the records. The progress sink writes its end into the target's own event list, so that
 * one list shows the order between the two. Records add up over repeated prints until the target
 * is reset.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>

#include "editor/services/print/ckwe_printlayout.h"
#include "editor/services/print/ckwe_printsource.h"
#include "editor/services/print/kwe_pagelisttext.h"
#include "editor/services/print/kwe_printstrings.h"
#include "tests/editor/services/print/print_test_support.h"

namespace {

using Sheets = std::vector<std::string>;

// Records the steps and the end; may act on a step (cancel).
class RecordingProgress : public IKWE_PrintProgress {
 public:
  // The list is borrowed and must outlive this object.
  explicit RecordingProgress(std::vector<std::string>* events) : events_(events) {}
  void Step(int32_t done, int32_t total) override {
    // The step is stored before the callback runs, so a step that cancels the job still counts in
    // steps.
    steps.emplace_back(done, total);
    if (on_step) on_step(done);
  }
  void Finish() override { events_->push_back("Finish"); }

  std::vector<std::pair<int, int>> steps;
  std::function<void(int)> on_step;

 private:
  std::vector<std::string>* events_;
};

// Three letter pages: red, green, blue (sheets read "R", "G", "B").
class PrintLoopTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { print_test::StartEngine(); }

  void SetUp() override { Open({"1 0 0", "0 1 0", "0 0 1"}); }
  // May be called again within a test to swap the document. A failed ASSERT here returns from Open
  // only, not from the test that called it.
  void Open(const std::vector<std::string>& colours) {
    // The source lets go of the old file before it is removed. On the first call path_ is still
    // empty and there is nothing to remove.
    source_.Close();
    if (!path_.empty()) std::remove(path_.c_str());
    path_ = print_test::WritePagesPdf(std::vector<std::string>(colours.size(), "0 0 612 792"),
                                      colours, "loop");
    ASSERT_EQ(source_.OpenFile(CQZ_String8(path_.c_str())), 1);
    // Needs the open document, because the range comes from its page count.
    settings_.ResetRange(source_.GetPageCount());
    settings_.paper_width = target_.width;
    settings_.paper_height = target_.height;
    // At 10 dpi the target's 85 x 110 pixels are 8.5 x 11 inches, the size of the 612 x 792 point
    // pages.
    settings_.resolution_x = settings_.resolution_y = 10;
  }
  void TearDown() override {
    source_.Close();
    std::remove(path_.c_str());
  }
  // Prepares the layout and prints it as the worker does.
  int Print() {
    // Runs anew for each print, so a test can change settings_ and print again with the same
    // layout.
    layout_.Init(&settings_, &source_, nullptr, nullptr);
    layout_.Prepare();
    layout_.SetPrintTarget(&target_);
    // Must be set for each print, since the layout has dropped its sink by the time a job ends.
    layout_.SetProgressSink(&progress_);
    return KWE_PrintThreadProc(&layout_);
  }

  std::string path_;
  CKWE_PrintSettings settings_;
  CKWE_PrintSource source_;
  CKWE_PrintLayout layout_;
  print_test::RecordingTarget target_;
  // Declared after target_, whose event list it points to, so it is built later and destroyed
  // earlier.
  RecordingProgress progress_{&target_.events};
};

// Each page paints red over its own colour in an optional-content group
// that the configuration turns off: on paper the red shows only where the
// group's print usage turns it on (page 1), never for the other (page 2).
TEST_F(PrintLoopTest, OptionalContentPrintsAsItsPrintUsageSays) {
  // The name L is looked up in the page's own Properties, so the same text belongs to group 7 on
  // page 1 and to group 8 on page 2.
  const std::string red = " /OC /L BDC 1 0 0 rg 0 0 612 792 re f EMC";
  const std::string contents[] = {"0 0 1 rg 0 0 612 792 re f" + red,
                                  "0 1 0 rg 0 0 612 792 re f" + red};
  std::vector<std::string> objects = {
      "<< /Type /Catalog /Pages 2 0 R /OCProperties << /OCGs [7 0 R 8 0 R]"
      " /D << /OFF [7 0 R 8 0 R] /AS [<< /Event /Print /Category [/Print] /OCGs [7 0 R] >>]"
      " >> >> >>",
      "<< /Type /Pages /Kids [3 0 R 5 0 R] /Count 2 >>"};
  // Object numbers follow from the position in the vector: i = 0 adds page 3 with contents 4 and
  // group 7, i = 1 adds page 5 with contents 6 and group 8.
  for (int i = 0; i < 2; ++i) {
    objects.push_back("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents " +
                      std::to_string(4 + 2 * i) + " 0 R /Resources << /Properties << /L " +
                      std::to_string(7 + i) + " 0 R >> >> >>");
    objects.push_back("<< /Length " + std::to_string(contents[i].size()) + " >>\nstream\n" +
                      contents[i] + "\nendstream");
  }
  // These two become objects 7 and 8, so they have to follow both pages, in this order.
  objects.push_back("<< /Type /OCG /Name (printed) /Usage << /Print << /PrintState /ON >> >> >>");
  objects.push_back("<< /Type /OCG /Name (hidden) >>");
  source_.Close();
  std::remove(path_.c_str());
  path_ = print_test::WritePdf(objects, "layers");
  ASSERT_EQ(source_.OpenFile(CQZ_String8(path_.c_str())), 1);
  // The range still covers the three pages of the document from SetUp; this one has two.
  settings_.ResetRange(source_.GetPageCount());
  EXPECT_EQ(Print(), 1);
  // Page 1 turns red over its blue because the /AS entry lists group 7 for printing; group 8 is
  // not listed and stays off, leaving green.
  EXPECT_EQ(target_.sheets, (Sheets{"R", "G"}));
}

TEST_F(PrintLoopTest, CollatedCopiesRepeatTheRun) {
  settings_.copies = 2;
  settings_.collate = 1;
  EXPECT_EQ(Print(), 1);
  EXPECT_EQ(target_.sheets, (Sheets{"R", "G", "B", "R", "G", "B"}));
  // Collated copies count as separate sheets, 3 pages x 2 copies = 6, and done starts at 0 because
  // a step is reported before its sheet is finished.
  EXPECT_EQ(progress_.steps,
            (std::vector<std::pair<int, int>>{{0, 6}, {1, 6}, {2, 6}, {3, 6}, {4, 6}, {5, 6}}));
  EXPECT_EQ(target_.events.front(), "StartDoc " + path_);
  EXPECT_EQ(target_.events.back(), "Finish");
  EXPECT_EQ(layout_.GetProgressSink(), nullptr);  // no sink kept past its end
}

TEST_F(PrintLoopTest, UncollatedCopiesRepeatEachSheet) {
  settings_.copies = 2;
  EXPECT_EQ(Print(), 1);
  EXPECT_EQ(target_.sheets, (Sheets{"R", "R", "G", "G", "B", "B"}));
  // Without collation the total stays at 3: a step stands for a sheet together with its copies.
  EXPECT_EQ(progress_.steps, (std::vector<std::pair<int, int>>{{0, 3}, {1, 3}, {2, 3}}));
}

// first and last are 0-based indices while odd and even refer to page numbers, so the odd subset
// prints indices 0 and 2, the red and the blue page.
TEST_F(PrintLoopTest, OrderAndSubsets) {
  struct Case {
    const char* what;
    int reverse, subset, first, last;
    Sheets sheets;
  };
  const Case cases[] = {
      {"reverse", 1, KWE_SUBSET_ALL, 0, 2, {"B", "G", "R"}},
      {"odd page numbers", 0, KWE_SUBSET_ODD, 0, 2, {"R", "B"}},
      {"even page numbers", 0, KWE_SUBSET_EVEN, 0, 2, {"G"}},
      {"odd, reversed", 1, KWE_SUBSET_ODD, 0, 2, {"B", "R"}},
      {"pages 2 to 3", 0, KWE_SUBSET_ALL, 1, 2, {"G", "B"}},
  };
  for (const Case& c : cases) {
    // Without the reset the sheets of the previous case would stay in front of the new ones.
    target_.Reset();
    settings_.reverse = c.reverse;
    settings_.subset = c.subset;
    settings_.first_page = c.first;
    settings_.last_page = c.last;
    EXPECT_EQ(Print(), 1) << c.what;
    EXPECT_EQ(target_.sheets, c.sheets) << c.what;
  }
}

TEST_F(PrintLoopTest, TwoUpSheetsCarryTwoPages) {
  settings_.page_handling = KWE_PAGES_MULTIPLE;
  settings_.columns = 2;
  settings_.rows = 1;
  settings_.auto_rotate = 0;
  settings_.page_frame = 1;
  EXPECT_EQ(Print(), 1);
  // Three pages in a 2 x 1 grid need two sheets, the second half empty; the frame count of 3 shows
  // that the empty cell gets no frame.
  EXPECT_EQ(target_.sheets, (Sheets{"RG", "B"}));
  EXPECT_EQ(target_.frames.size(), 3u);
}

TEST_F(PrintLoopTest, PageListPrintsEntriesInListOrder) {
  auto* list = new KWE_PrintPageList;
  ASSERT_TRUE(KWE_ParsePageList("3,1,3", 3, list));
  // The settings take the list over; the test does not delete it.
  settings_.SetPageList(list);
  settings_.range_mode = KWE_RANGE_PAGE_LIST;
  // In list mode first_page and last_page are positions in the list, here 0 to 2, not page
  // indices.
  settings_.first_page = 0;
  settings_.last_page = list->Count() - 1;
  EXPECT_EQ(Print(), 1);
  EXPECT_EQ(target_.sheets, (Sheets{"B", "R", "B"}));
  target_.Reset();
  settings_.reverse = 1;
  settings_.last_page = 99;  // a position past the list is never read
  EXPECT_EQ(Print(), 1);
  // The list 3,1,3 reads the same backwards, so the reversed job gives the same sheets.
  EXPECT_EQ(target_.sheets, (Sheets{"B", "R", "B"}));
}

TEST_F(PrintLoopTest, FailedStartPageSkipsOnlyThatSheet) {
  // Counts from 0, so the second sheet, the green one, fails.
  target_.fail_start_page_at = 1;
  EXPECT_EQ(Print(), 0);
  EXPECT_EQ(target_.sheets, (Sheets{"R", "B"}));
  // The failed sheet gets neither Render nor EndPage, the loop goes on to the third page, and the
  // error is shown after the sink has finished.
  const std::vector<std::string> expected = {
      "StartDoc " + path_, "StartPage", "Render", "EndPage", "StartPage failed", "StartPage",
      "Render",           "EndPage",   "EndDoc", "Finish", "LastError"};
  EXPECT_EQ(target_.events, expected);
}

TEST_F(PrintLoopTest, FailedStartDocPrintsNothing) {
  target_.fail_start_doc = true;
  EXPECT_EQ(Print(), 0);
  // A document that did not start gets no EndDoc, but the sink still gets its Finish.
  EXPECT_EQ(target_.events,
            (std::vector<std::string>{"StartDoc " + path_, "Finish", "LastError"}));
}

TEST_F(PrintLoopTest, CancelEndsTheStartedSheetAndTheDocument) {
  Open({"1 0 0", "0 1 0", "0 0 1", "1 0 0", "0 1 0"});
  progress_.on_step = [this](int done) {
    // Step(1) comes before the second sheet is printed. That sheet is still completed, so G
    // appears and the remaining three pages do not.
    if (done == 1) layout_.Cancel();
  };
  // A cancelled job returns 1, unlike a failed one.
  EXPECT_EQ(Print(), 1);
  EXPECT_EQ(target_.sheets, (Sheets{"R", "G"}));
  EXPECT_EQ(progress_.steps.size(), 2u);
  const std::vector<std::string> tail = {"EndPage", "EndDoc", "Finish"};
  EXPECT_EQ(std::vector<std::string>(target_.events.end() - 3, target_.events.end()), tail);
}

// A page that fails to load still takes up a sheet, but the job returns 0 and reports the number
// of such pages once the sink has finished.
TEST_F(PrintLoopTest, PageThatCannotBeLoadedIsReported) {
  // The second kid of the page tree names an object that does not exist.
  path_ = print_test::WritePdf(
      {"<< /Type /Catalog /Pages 2 0 R >>",
       "<< /Type /Pages /Kids [3 0 R 9 0 R 4 0 R] /Count 3 >>",
       "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 5 0 R >>",
       "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 5 0 R >>",
       "<< /Length 30 >>\nstream\n1 0 0 rg 0 0 612 792 re f    \nendstream"},
      "missing");
  source_.Close();
  ASSERT_EQ(source_.OpenFile(CQZ_String8(path_.c_str())), 1);
  settings_.ResetRange(source_.GetPageCount());
  // Taken from the source instead of being fixed at three, so the sheet count is compared with the
  // pages the source reports.
  const int pages = source_.GetPageCount();
  EXPECT_EQ(Print(), 0);
  ASSERT_EQ(static_cast<int>(target_.sheets.size()), pages);
  EXPECT_EQ(target_.sheets.front(), "R");
  // The trailing 1 is the count of pages that could not be printed.
  const std::string message = "Message " + std::to_string(KWE_IDS_PAGES_NOT_PRINTED) + " 1";
  EXPECT_EQ(target_.events[target_.events.size() - 2], "Finish");
  EXPECT_EQ(target_.events.back(), message);
  EXPECT_FALSE(KWE_LoadPrintString(KWE_IDS_PAGES_NOT_PRINTED).IsEmpty());
}

TEST_F(PrintLoopTest, NothingToPrint) {
  EXPECT_EQ(KWE_PrintThreadProc(nullptr), 0);
  settings_.range_mode = KWE_RANGE_PAGE_LIST;  // a list mode without a list
  // An empty job is no failure: it returns 1 and finishes its sink, whereas a null layout returns
  // 0.
  EXPECT_EQ(Print(), 1);
  EXPECT_TRUE(target_.sheets.empty());
  EXPECT_EQ(target_.events.back(), "Finish");
}

}  // namespace
