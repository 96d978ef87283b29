// The search over the pages of a document: where it starts, how it wraps
// round with its two messages, continuing on the page of the last match in
// both directions, restarting, cancelling, and a document without pages.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "editor/objedit/ckwe_searchcontext.h"
#include "pdf/page/cpdf_documentresourceloader.h"
#include "tests/editor/objedit/text_page_fixture.h"

namespace textpage_test {
namespace {

// A document of one Helvetica line per page.
class SearchDocument : public IKWE_SearchOwner {
 public:
  // Builds the objects in the order their references expect: catalog 1, page tree 2, shared font
  // 3, then for each page i its page object 4 + 2i and its content stream 5 + 2i. With two pages,
  // Kids is "4 0 R 6 0 R" and the contents are 5 and 7. Another shared object put before the pages
  // would shift all of these numbers.
  explicit SearchDocument(const std::vector<std::string>& pages) {
    std::string kids;
    for (size_t i = 0; i < pages.size(); ++i) kids += std::to_string(4 + 2 * i) + " 0 R ";
    std::vector<std::string> objects = {
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pages.size()) + " >>",
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>"};
    for (size_t i = 0; i < pages.size(); ++i) {
      objects.push_back("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents " +
                        std::to_string(5 + 2 * i) + " 0 R /Resources << /Font << /F1 3 0 R >> >> >>");
      // The text goes unescaped into a PDF string literal, so a page text must not hold a
      // backslash or an unbalanced parenthesis.
      objects.push_back(StreamObject("BT /F1 12 Tf 72 700 Td (" + pages[i] + ") Tj ET"));
    }
    pdf_.reset(new writer_test::OpenedPdf(writer_test::BuildPdf(objects, "/Root 1 0 R")));
    loader_.reset(new CPDF_DocumentResourceLoader(pdf_->document()));
    page_count_ = static_cast<int32_t>(pages.size());
  }
  ~SearchDocument() override = default;

  // Counts its own calls: after CancelAfter(2) the first two answer false and the third answers
  // true.
  bool IsSearchCancelled() override { return ++checks_ > cancel_after_; }
  void ShowSearchProgress(int32_t pageNumber) override { visited.push_back(pageNumber); }
  void ShowSearchMessage(int32_t message) override {
    messages.push_back(message);
    // Stores how many pages had been announced by then, which ties a message to its place in the
    // page order.
    pagesBeforeMessage.push_back(visited.size());
  }
  int32_t CountSearchPages() override { return page_count_; }
  // The index counts from 0, while the numbers given to ShowSearchProgress count from 1. The new
  // page is handed over without keeping a pointer to it here; it is loaded through pdf_ and
  // loader_, which this object owns.
  CPDF_Page* LoadSearchPage(int32_t index) override {
    CPDF_Document* document = pdf_->document();
    auto* page = new CPDF_Page;
    page->Load(document, document->GetPage(index), false, loader_.get());
    page->ParseContent(nullptr);
    return page;
  }

  void CancelAfter(int checks) {
    checks_ = 0;
    cancel_after_ = checks;
  }
  // Clears the visits and messages between two searches of one test. pagesBeforeMessage and the
  // cancel count stay as they are.
  void Forget() {
    visited.clear();
    messages.clear();
  }

  std::vector<int32_t> visited;
  std::vector<int32_t> messages;
  std::vector<size_t> pagesBeforeMessage;  // the pages searched when each message came
  // Public so that a test can report a count other than the number of pages in the PDF.
  int32_t page_count_ = 0;

 private:
  // Declared before loader_, so the loader, which was given this document's pointer, is destroyed
  // first.
  std::unique_ptr<writer_test::OpenedPdf> pdf_;
  std::unique_ptr<CPDF_DocumentResourceLoader> loader_;
  int checks_ = 0;
  int cancel_after_ = 1 << 30;
};

class SearchContextTest : public font_test::FontTest {
 protected:
  CQZ_String16 Text(const std::u16string& text) { return Wide(text); }
};

TEST_F(SearchContextTest, WrapsFromPageThreeToTheOnlyMatchOnPageOne) {
  SearchDocument doc({"alpha beta", "gamma", "delta", "epsilon", "zeta"});
  // The context receives the address of doc, so doc is declared first and outlives it.
  CKWE_SearchContext context(nullptr, &doc);
  // Zero-based: 2 is the page announced as 3.
  context.SetStartPage(2);
  KWE_RectArray rects;
  ASSERT_EQ(context.SearchForward(Text(u"beta"), 0, &rects), 1);
  EXPECT_EQ(doc.visited, (std::vector<int32_t>{3, 4, 5, 1}));
  EXPECT_EQ(doc.messages, (std::vector<int32_t>{KWE_SEARCH_END_OF_DOCUMENT}));
  EXPECT_EQ(context.GetCurrentPage(), 0);
  ASSERT_EQ(rects.GetSize(), 1);
  // "beta" follows "alpha " on the line at x = 72.
  EXPECT_GT(rects[0].left, 100);
  // The baseline is at y = 700 and y grows upwards, so the top of a match lies above it.
  EXPECT_GT(rects[0].top, 700);
}

TEST_F(SearchContextTest, NoMatchSearchesEveryPageOnceThenSaysSo) {
  SearchDocument doc({"a", "b", "c", "d", "e"});
  CKWE_SearchContext context(nullptr, &doc);
  context.SetStartPage(2);
  KWE_RectArray rects;
  EXPECT_EQ(context.SearchForward(Text(u"none"), 0, &rects), 0);
  EXPECT_EQ(doc.visited, (std::vector<int32_t>{3, 4, 5, 1, 2}));
  // The first message belongs to the step from page 5 to page 1, the second to the end of the
  // round after page 2.
  EXPECT_EQ(doc.messages,
            (std::vector<int32_t>{KWE_SEARCH_END_OF_DOCUMENT, KWE_SEARCH_NO_MATCH}));
  EXPECT_EQ(rects.GetSize(), 0);
}

TEST_F(SearchContextTest, NextAndPreviousContinueOnTheMatchPage) {
  SearchDocument doc({"x", "one two one two", "x"});
  CKWE_SearchContext context(nullptr, &doc);
  context.SetStartPage(1);
  KWE_RectArray first, second, back;
  ASSERT_EQ(context.SearchForward(Text(u"two"), 0, &first), 1);
  ASSERT_EQ(context.SearchForward(Text(u"two"), 0, &second), 1);
  EXPECT_EQ(doc.visited, (std::vector<int32_t>{2, 2}));
  EXPECT_GT(second[0].left, first[0].left);
  ASSERT_EQ(context.SearchBackward(Text(u"two"), 0, &back), 1);
  EXPECT_FLOAT_EQ(back[0].left, first[0].left);
  EXPECT_EQ(context.GetCurrentPage(), 1);
  // Past the last match the search wraps round to the same page.
  doc.Forget();
  ASSERT_EQ(context.SearchForward(Text(u"two"), 0, &second), 1);
  ASSERT_EQ(context.SearchForward(Text(u"two"), 0, &second), 1);
  // The first call moves from the first "two" to the second on page 2. The next call finds nothing
  // further there, goes through 3 and 1, and comes to page 2 again, this time from its beginning.
  EXPECT_EQ(doc.visited, (std::vector<int32_t>{2, 2, 3, 1, 2}));
  EXPECT_FLOAT_EQ(second[0].left, first[0].left);
}

TEST_F(SearchContextTest, BackwardSearchGoesBeforeTheStartPage) {
  SearchDocument doc({"target", "x", "x", "target", "x"});
  CKWE_SearchContext context(nullptr, &doc);
  context.SetStartPage(2);
  KWE_RectArray rects;
  ASSERT_EQ(context.SearchBackward(Text(u"target"), 0, &rects), 1);
  EXPECT_EQ(context.GetCurrentPage(), 0);
  EXPECT_EQ(doc.visited, (std::vector<int32_t>{3, 2, 1}));
  doc.Forget();
  ASSERT_EQ(context.SearchBackward(Text(u"target"), 0, &rects), 1);
  EXPECT_EQ(context.GetCurrentPage(), 3);
  // Page 1 is searched again for a match before the last one; with none left, the search goes on
  // from the last page down.
  EXPECT_EQ(doc.visited, (std::vector<int32_t>{1, 5, 4}));
  EXPECT_EQ(doc.messages, (std::vector<int32_t>{KWE_SEARCH_END_OF_DOCUMENT}));
}

// Backward too, the end of the document is its last page: passing page 1
// says nothing, page 5 searched in vain says it.
TEST_F(SearchContextTest, BackwardSearchReachesTheEndAfterTheLastPage) {
  SearchDocument doc({"x", "x", "x", "target", "x"});
  CKWE_SearchContext context(nullptr, &doc);
  context.SetStartPage(2);
  KWE_RectArray rects;
  ASSERT_EQ(context.SearchBackward(Text(u"target"), 0, &rects), 1);
  EXPECT_EQ(doc.visited, (std::vector<int32_t>{3, 2, 1, 5, 4}));
  EXPECT_EQ(doc.messages, (std::vector<int32_t>{KWE_SEARCH_END_OF_DOCUMENT}));
  // Pages 3, 2, 1 and 5 were announced before the message, and page 4 after it.
  EXPECT_EQ(doc.pagesBeforeMessage, (std::vector<size_t>{4}));
}

TEST_F(SearchContextTest, RestartSearchesAgainFromTheGivenPage) {
  SearchDocument doc({"cat dog", "dog", "cat"});
  CKWE_SearchContext context(nullptr, &doc);
  KWE_RectArray rects;
  ASSERT_EQ(context.SearchForward(Text(u"cat"), 0, &rects), 1);
  context.Restart(Text(u"Dog"), KWE_FIND_MATCHCASE, 1);
  doc.Forget();
  // The pages hold only "dog" in small letters, so with case matching the search makes one full
  // round from page 2. The earlier match of "cat" does not lengthen it.
  EXPECT_EQ(context.SearchForward(Text(u"Dog"), KWE_FIND_MATCHCASE, &rects), 0);
  EXPECT_EQ(doc.visited, (std::vector<int32_t>{2, 3, 1}));
  doc.Forget();
  context.Restart(Text(u"dog"), 0, 1);
  ASSERT_EQ(context.SearchForward(Text(u"dog"), 0, &rects), 1);
  EXPECT_EQ(doc.visited, (std::vector<int32_t>{2}));
}

TEST_F(SearchContextTest, CancelledSearchEndsQuietly) {
  SearchDocument doc({"a", "b", "c"});
  CKWE_SearchContext context(nullptr, &doc);
  doc.CancelAfter(2);
  KWE_RectArray rects;
  EXPECT_EQ(context.SearchForward(Text(u"zzz"), 0, &rects), 0);
  // The third check cancels before page 3 is announced, and neither the end message nor the
  // no-match message follows.
  EXPECT_EQ(doc.visited.size(), 2u);
  EXPECT_TRUE(doc.messages.empty());
}

TEST_F(SearchContextTest, MatchesThatVanishEndAfterOneRound) {
  SearchDocument doc({"word", "x"});
  CKWE_SearchContext context(nullptr, &doc);
  KWE_RectArray rects;
  ASSERT_EQ(context.SearchForward(Text(u"word"), 0, &rects), 1);
  doc.Forget();
  // The match found before keeps the search wrapping round; a text found
  // nowhere now still ends.
  EXPECT_EQ(context.SearchForward(Text(u"gone"), 0, &rects), 0);
  // At most two rounds over the two pages; the exact number is left open.
  EXPECT_LE(doc.visited.size(), 4u);
  EXPECT_EQ(doc.messages.back(), KWE_SEARCH_NO_MATCH);
}

TEST_F(SearchContextTest, DocumentWithoutPagesFindsNothing) {
  SearchDocument doc({"a"});
  // The PDF still holds a page with "a", so finding nothing shows that the reported count decides.
  // No end-of-document message is expected, as there is no last page to pass.
  doc.page_count_ = 0;
  CKWE_SearchContext context(nullptr, &doc);
  KWE_RectArray rects;
  EXPECT_EQ(context.SearchForward(Text(u"a"), 0, &rects), 0);
  EXPECT_EQ(doc.messages, (std::vector<int32_t>{KWE_SEARCH_NO_MATCH}));
}

}  // namespace
}  // namespace textpage_test
