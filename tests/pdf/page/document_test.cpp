/*
 * Builds small PDF files in memory, opens them and checks how the document finds, counts and
 * indexes pages, including in damaged page trees. Tree fixes the object numbers by position, and
 * PageNumbers turns the pages back into those numbers, so an expected list names the leaves in
 * reading order. The later tests look at the page list as it fills, the Count entries written
 * back, and content streams used by several pages.
 */
#include "pdf/page/cpdf_document.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pdf/object/cpdf_dictionary.h"
#include "tests/pdf/parser/parser_test_support.h"

namespace pdf_test {
namespace {

// Catalog 1, root Pages 2 (with the given Count text), then the bodies as
// objects 3...
std::string Tree(const std::string& root, const std::vector<std::string>& bodies) {
  // The position in this list gives the object number, so inserting a body shifts the numbers that
  // the references in the other bodies rely on.
  std::vector<std::string> all = {"<< /Type /Catalog /Pages 2 0 R >>", root};
  all.insert(all.end(), bodies.begin(), bodies.end());
  return MakePdf({all, "", ""});
}

const char kPage[] = "<< /Type /Page >>";

std::vector<int> PageNumbers(CPDF_Document* document) {
  std::vector<int> numbers;
  // The count is asked for again on each round, so a count corrected during the walk also ends the
  // loop.
  for (int i = 0; i < document->GetPageCount(); ++i) {
    CPDF_Dictionary* page = document->GetPage(i);
    // A page that cannot be found becomes 0, so a count that is too high shows up as extra zeros
    // instead of passing unnoticed.
    numbers.push_back(page ? static_cast<int>(page->GetObjNum()) : 0);
  }
  return numbers;
}

TEST_F(ParserTest, PageTreesGiveTheirLeavesInOrder) {
  // The numbers are traced from root 2. In the nested case 2 leads to 3 and 5, and 3 leads to 4
  // and 6, which gives 4, 6, 5. A kid that points back to its own node or an ancestor adds
  // nothing. In the mixed case node 3 is empty, 4 is a leaf, 5 holds 7 and 8, and 6 holds 9.
  const struct {
    const char* name;
    std::string file;
    std::vector<int> pages;
  } cases[] = {
      {"flat", Tree("<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 2 >>", {kPage, kPage}), {3, 4}},
      {"nested without Count",
       Tree("<< /Type /Pages /Kids [3 0 R 5 0 R] >>",
            {"<< /Type /Pages /Kids [4 0 R 6 0 R] >>", kPage, kPage, kPage}),
       {4, 6, 5}},
      {"Pages without Kids is the page", Tree("<< /Type /Pages >>", {}), {2}},
      {"kid that is the node", Tree("<< /Type /Pages /Kids [2 0 R 3 0 R] >>", {kPage}), {3}},
      {"kid that is an ancestor",
       Tree("<< /Type /Pages /Kids [3 0 R 5 0 R] >>",
            {"<< /Type /Pages /Kids [4 0 R 2 0 R] >>", kPage, kPage}),
       {4, 5}},
      {"false Count past what the file holds",
       Tree("<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 2000000000 >>", {kPage, kPage}),
       {3, 4}},
      {"intermediate Count larger than its leaves",
       Tree("<< /Type /Pages /Kids [3 0 R 5 0 R] /Count 3 >>",
            {"<< /Type /Pages /Kids [4 0 R] /Count 2 >>", kPage, kPage}),
       {4, 5}},
      {"Count smaller than the leaves is kept",
       Tree("<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 1 >>", {kPage, kPage}), {3}},
      {"tree node listed twice holds its pages once",
       Tree("<< /Type /Pages /Kids [3 0 R 3 0 R] /Count 4 >>",
            {"<< /Type /Pages /Kids [4 0 R 5 0 R] /Count 2 >>", kPage, kPage}),
       {4, 5}},
      {"single-page and empty nodes among leaves",
       Tree("<< /Type /Pages /Kids [3 0 R 4 0 R 5 0 R 6 0 R] /Count 4 >>",
            {"<< /Type /Pages /Kids [] /Count 0 >>", kPage,
             "<< /Type /Pages /Kids [7 0 R 8 0 R] /Count 2 >>",
             "<< /Type /Pages /Kids [9 0 R] /Count 1 >>", kPage, kPage, kPage}),
       {4, 7, 8, 9}},
      {"kid that is no dictionary", Tree("<< /Type /Pages /Kids [7 (x) 3 0 R] >>", {kPage}), {3}},
  };
  for (const auto& c : cases) {
    OpenedPdf pdf(c.file);
    // A file that does not open ends the whole test, while a wrong page list lets the remaining
    // cases run.
    ASSERT_EQ(pdf.result(), PDF_PARSE_SUCCESS) << c.name;
    EXPECT_EQ(PageNumbers(pdf.document()), c.pages) << c.name;
  }
}

TEST_F(ParserTest, ACountOfMillionsOverOnePageGivesOnePage) {
  // A file large enough for 16,777,216 object numbers claims 16,000,000
  // pages over its one page.
  const std::string padding = "(" + std::string(size_t(2) << 20, 'x') + ")";
  std::string file = MakePdf({{"<< /Type /Catalog /Pages 2 0 R >>",
                               "<< /Type /Pages /Kids [3 0 R] /Count 16000000 >>", kPage, padding},
                              "",
                              ""});
  // Four objects and entry 0 make the size 5. The trailing space keeps the search from matching a
  // longer number that starts with 5.
  const size_t size = file.rfind("/Size 5 ");
  ASSERT_NE(size, std::string::npos);
  file.replace(size, 8, "/Size 16777216 ");
  OpenedPdf pdf(file);
  ASSERT_EQ(pdf.result(), PDF_PARSE_SUCCESS);
  EXPECT_EQ(pdf.document()->GetPageCount(), 1);
  EXPECT_EQ(PageNumbers(pdf.document()), std::vector<int>{3});
}

TEST_F(ParserTest, PageListIsFilledOnTheWayAndAnswersIndices) {
  std::vector<std::string> pages(8, kPage);
  std::string kids;
  // The kids are objects 3 to 10, so a page's index is its object number less 3.
  for (int i = 0; i < 8; ++i) kids += std::to_string(i + 3) + " 0 R ";
  OpenedPdf pdf(Tree("<< /Type /Pages /Kids [" + kids + "] /Count 8 >>", pages));
  ASSERT_EQ(pdf.result(), PDF_PARSE_SUCCESS);
  CPDF_Document* document = pdf.document();
  // This call has to come first: walking to index 5 passes objects 3 to 8, so object 6 is already
  // listed, while object 10 still has to be found.
  ASSERT_NE(document->GetPage(5), nullptr);
  EXPECT_EQ(document->GetPageIndex(6), 3);  // from the list filled by the walk
  EXPECT_EQ(document->GetPageIndex(10), 7);
  EXPECT_EQ(document->GetPageIndex(1), -1);  // the catalog is no page
  EXPECT_EQ(document->GetPage(8), nullptr);
  EXPECT_EQ(document->GetPage(-1), nullptr);
  EXPECT_EQ(document->GetUserPermissions(), 0xFFFFFFFFu);
}

TEST_F(ParserTest, NodesWithoutCountGetOneWritten) {
  OpenedPdf pdf(Tree("<< /Type /Pages /Kids [3 0 R 4 0 R] >>", {kPage, kPage}));
  ASSERT_EQ(pdf.result(), PDF_PARSE_SUCCESS);
  // The test never asks for the page count itself; the entry is already in the dictionary once the
  // file is open.
  CPDF_Dictionary* pages = pdf.document()->GetRoot()->GetDict("Pages");
  EXPECT_EQ(pages->GetInteger("Count"), 2);
  EXPECT_TRUE(pages->IsModified());
}

TEST_F(ParserTest, SharedContentStreamsAreFound) {
  // Objects 3 to 5 are the pages and 6 to 8 the streams. Stream 6 is the sole content of the first
  // page and also an array element of the second.
  OpenedPdf pdf(
      Tree("<< /Type /Pages /Kids [3 0 R 4 0 R 5 0 R] >>",
           {"<< /Type /Page /Contents 6 0 R >>", "<< /Type /Page /Contents [7 0 R 6 0 R] >>",
            "<< /Type /Page /Contents 8 0 R >>", "<< /Length 0 >>\nstream\n\nendstream",
            "<< /Length 0 >>\nstream\n\nendstream", "<< /Length 0 >>\nstream\n\nendstream"}));
  ASSERT_EQ(pdf.result(), PDF_PARSE_SUCCESS);
  CPDF_Document* document = pdf.document();
  // The page passed is the one whose own use does not count, so the answer is true only if another
  // page uses the stream too.
  EXPECT_TRUE(document->IsContentShared(6, document->GetPage(0)));
  EXPECT_TRUE(document->IsContentShared(6, document->GetPage(1)));
  EXPECT_FALSE(document->IsContentShared(8, document->GetPage(2)));
  EXPECT_FALSE(document->IsContentShared(7, document->GetPage(1)));
}

TEST_F(ParserTest, DocumentWithoutPageTree) {
  OpenedPdf pdf(MakePdf({{"<< /Type /Catalog >>"}, "", ""}));
  ASSERT_EQ(pdf.result(), PDF_PARSE_SUCCESS);
  EXPECT_EQ(pdf.document()->GetPageCount(), 0);
  EXPECT_EQ(pdf.document()->GetPage(0), nullptr);
  // Without a page tree the answer is 0, not the -1 given for a catalog above, so 0 alone does not
  // prove that a page exists.
  EXPECT_EQ(pdf.document()->GetPageIndex(1), 0);
}

}  // namespace
}  // namespace pdf_test
