/*
 * Checks how a document's page tree is built and edited, and how a page gets a content stream that
 * it alone uses. The documents are either made new or opened from text put together by BuildPdf,
 * then changed through CPDF_Document. The tree tests read the outcome back by two routes: Dump
 * follows Kids down from the root and prints the stored counts, while PageList asks the document
 * for each index in turn. A tree and a page list that no longer agree therefore show up as a
 * mismatch.
 */
#include <gtest/gtest.h>

#include <string>

#include "pdf/object/cpdf_array.h"
#include "pdf/object/cpdf_dictionary.h"
#include "pdf/object/cpdf_stream.h"
#include "pdf/page/cpdf_document.h"
#include "pdfwrite/cpdf_filewriter.h"
#include "writer_test_support.h"

namespace {

using writer_test::BuildPdf;
using writer_test::OpenedPdf;

// The tree as text: a page is "p" + its number, a node its Count and kids.
std::string Dump(CPDF_Dictionary* node, int depth = 0) {
  // The depth limit ends the recursion when Kids lead back to an ancestor. A kid that yields no
  // dictionary also prints as "?", so its position stays visible.
  if (!node || depth > 8) return "?";
  CPDF_Array* kids = node->GetArray("Kids");
  if (!kids || node->GetString("Type").Equal("Page"))
    return "p" + std::to_string(node->GetObjNum());
  // Count is printed as stored, not added up from the kids, so a node whose count was not updated
  // shows in the text. The tree of NestedTree reads "3[2[p3 p4] p6]".
  std::string text = std::to_string(node->GetInteger("Count")) + "[";
  for (int i = 0; i < kids->GetCount(); ++i)
    text += (i ? " " : "") + Dump(kids->GetDict(i), depth + 1);
  return text + "]";
}

std::string PageList(CPDF_Document* document) {
  std::string text;
  for (int i = 0; i < document->GetPageCount(); ++i) {
    CPDF_Dictionary* page = document->GetPage(i);
    text += (i ? " " : "") + (page ? std::to_string(page->GetObjNum()) : std::string("?"));
  }
  return text;
}

// Root 2 holds node 5 (pages 3 and 4) and page 6.
std::string NestedTree(const std::string& node_count = "2") {
  // Objects are numbered from 1 in list order, so "5 0 R" is the fifth entry. A new entry has to
  // go at the end, or the references have to be renumbered with it.
  return BuildPdf({"<</Type/Catalog/Pages 2 0 R>>", "<</Type/Pages/Kids[5 0 R 6 0 R]/Count 3>>",
                   "<</Type/Page/Parent 5 0 R>>", "<</Type/Page/Parent 5 0 R>>",
                   "<</Type/Pages/Parent 2 0 R/Kids[3 0 R 4 0 R]/Count " + node_count + ">>",
                   "<</Type/Page/Parent 2 0 R>>"},
                  "/Root 1 0 R");
}

TEST(PageTree, NewDocumentHasCatalogTreeAndInfo) {
  CPDF_Document document(nullptr);
  document.CreateNewDoc();
  ASSERT_NE(document.GetRoot(), nullptr);
  EXPECT_EQ(document.GetRoot()->GetObjNum(), 1u);
  EXPECT_EQ(document.GetRoot()->GetDict("Pages")->GetObjNum(), 2u);
  EXPECT_EQ(document.GetInfo()->GetObjNum(), 3u);
  EXPECT_EQ(Dump(document.GetRoot()->GetDict("Pages")), "0[]");
  EXPECT_EQ(document.GetPageCount(), 0);

  // Catalog, tree root and info hold the numbers 1 to 3, so the first page becomes object 4 and
  // the tree reads "1[p4]".
  CPDF_Dictionary* page = document.CreateNewPage(0);
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->GetRect("MediaBox").right, PDF_NEW_PAGE_WIDTH);
  EXPECT_EQ(page->GetRect("MediaBox").top, PDF_NEW_PAGE_HEIGHT);
  EXPECT_EQ(page->GetDict("Parent"), document.GetRoot()->GetDict("Pages"));
  EXPECT_EQ(Dump(document.GetRoot()->GetDict("Pages")), "1[p4]");
  EXPECT_EQ(document.GetPage(0), page);
}

TEST(PageTree, InsertAndDeleteChangeCountsOnThePathOnly) {
  struct Case {
    bool insert;
    int index;
    const char* tree;
    const char* pages;  // the page list afterwards; the new page is 7
  };
  // Node 5 covers indexes 0 and 1. An insertion at 2 therefore passes it and lands in the root
  // before page 6, leaving the node's count at 2. An insertion at 1 goes inside and raises both
  // counts, to 3 and 4. Deleting index 2 removes page 6 from the root and lowers only the root's
  // count.
  const Case cases[] = {
      {true, 0, "4[3[p7 p3 p4] p6]", "7 3 4 6"},
      {true, 1, "4[3[p3 p7 p4] p6]", "3 7 4 6"},
      {true, 2, "4[2[p3 p4] p7 p6]", "3 4 7 6"},
      {true, 3, "4[2[p3 p4] p6 p7]", "3 4 6 7"},  // appended at the root
      {false, 0, "2[1[p4] p6]", "4 6"},
      {false, 2, "2[2[p3 p4]]", "3 4"},
  };
  for (const Case& c : cases) {
    // Each case opens its own document, because the indexes and object number 7 hold only for the
    // unedited tree.
    OpenedPdf pdf(NestedTree());
    ASSERT_EQ(pdf.result(), PDF_PARSE_SUCCESS);
    CPDF_Document* document = pdf.document();
    if (c.insert)
      EXPECT_NE(document->CreateNewPage(c.index), nullptr) << c.index;
    else
      document->DeletePage(c.index);
    EXPECT_EQ(Dump(document->GetRoot()->GetDict("Pages")), c.tree) << c.insert << c.index;
    EXPECT_EQ(PageList(document), c.pages) << c.insert << c.index;
  }
}

TEST(PageTree, EditsThatCannotBePlacedChangeNothing) {
  // Out of range, and a node whose kids hold fewer pages than its Count
  // (one names no object): the walk runs out of kids, so neither the tree
  // nor the page list moves.
  OpenedPdf pdf(BuildPdf({"<</Type/Catalog/Pages 2 0 R>>",
                          "<</Type/Pages/Kids[5 0 R 6 0 R]/Count 3>>", "<</Type/Page/Parent 5 0 R>>",
                          "<</Type/Page/Parent 5 0 R>>",
                          "<</Type/Pages/Parent 2 0 R/Kids[3 0 R 9 0 R]/Count 2>>",
                          "<</Type/Page/Parent 2 0 R>>"},
                         "/Root 1 0 R"));
  ASSERT_EQ(pdf.result(), PDF_PARSE_SUCCESS);
  CPDF_Document* document = pdf.document();
  // The state before the edits is the expected value, so the test asks only that nothing moves and
  // does not fix how a damaged tree is counted.
  std::string tree = Dump(document->GetRoot()->GetDict("Pages"));
  int count = document->GetPageCount();
  EXPECT_EQ(document->CreateNewPage(-1), nullptr);
  // An index equal to the count would append, which makes count + 1 the first index past the valid
  // range.
  EXPECT_EQ(document->CreateNewPage(count + 1), nullptr);
  EXPECT_EQ(document->CreateNewPage(1), nullptr);
  document->DeletePage(1);
  document->DeletePage(-1);
  EXPECT_EQ(Dump(document->GetRoot()->GetDict("Pages")), tree);
  EXPECT_EQ(document->GetPageCount(), count);
}

TEST(PageTree, DeletingTheOnlyPageLeavesAnEmptyRoot) {
  OpenedPdf pdf(BuildPdf({"<</Type/Catalog/Pages 2 0 R>>", "<</Type/Pages/Kids[3 0 R]/Count 1>>",
                          "<</Type/Page/Parent 2 0 R>>"},
                         "/Root 1 0 R"));
  ASSERT_EQ(pdf.result(), PDF_PARSE_SUCCESS);
  pdf.document()->DeletePage(0);
  // The root stays in place with a Count of 0, the same shape a new document starts with.
  EXPECT_EQ(Dump(pdf.document()->GetRoot()->GetDict("Pages")), "0[]");
  EXPECT_EQ(pdf.document()->GetPageCount(), 0);
}

std::string Stream(const std::string& data) {
  // Length covers the data alone: "q" gives 1, and the line break before endstream is not counted.
  return "<</Length " + std::to_string(data.size()) + ">>stream\n" + data + "\nendstream";
}

TEST(PageTree, ContentsBecomeOneStreamOfThePagesOwn) {
  // Page 3 has three parts; page 4 shares its only stream 8 with page 5.
  OpenedPdf pdf(BuildPdf(
      {"<</Type/Catalog/Pages 2 0 R>>", "<</Type/Pages/Kids[3 0 R 4 0 R 5 0 R]/Count 3>>",
       "<</Type/Page/Parent 2 0 R/Contents[6 0 R 7 0 R 9 0 R]>>",
       "<</Type/Page/Parent 2 0 R/Contents 8 0 R>>", "<</Type/Page/Parent 2 0 R/Contents[8 0 R]>>",
       Stream("q"), Stream("0 0 m"), Stream("shared"), Stream("Q")},
      "/Root 1 0 R"));
  ASSERT_EQ(pdf.result(), PDF_PARSE_SUCCESS);
  CPDF_Document* document = pdf.document();
  CPDF_Dictionary* page = document->GetPage(0);
  CPDF_Stream* stream = document->GetPageContentsStream(page);
  ASSERT_NE(stream, nullptr);
  // The array 6, 7, 9 collapses into its first stream, and Contents then leads straight to that
  // stream. The other two stay in the store as streams of size 0, which is what the casts below
  // rely on.
  EXPECT_EQ(stream->GetObjNum(), 6u);
  EXPECT_EQ(page->GetStream("Contents"), stream);
  EXPECT_EQ(static_cast<CPDF_Stream*>(document->GetStore()->GetIndirectObject(7))->GetSize(), 0u);
  EXPECT_EQ(static_cast<CPDF_Stream*>(document->GetStore()->GetIndirectObject(9))->GetSize(), 0u);

  // Page 5 must still name stream 8 at this point. Were its Contents removed first, nothing would
  // be shared and page 4 would have no need of a new stream.
  CPDF_Dictionary* sharing = document->GetPage(1);
  CPDF_Stream* own = document->GetPageContentsStream(sharing);
  ASSERT_NE(own, nullptr);
  EXPECT_NE(own->GetObjNum(), 8u);
  EXPECT_EQ(sharing->GetStream("Contents"), own);
  // The shared stream keeps its 6 bytes, the length of "shared", so page 5 still shows what it did
  // before.
  EXPECT_EQ(static_cast<CPDF_Stream*>(document->GetStore()->GetIndirectObject(8))->GetSize(), 6u);

  CPDF_Dictionary* empty = document->GetPage(2);
  empty->RemoveAt("Contents");
  // A page without Contents is given a stream as well, and it is entered in the page before the
  // call returns.
  CPDF_Stream* fresh = document->GetPageContentsStream(empty);
  ASSERT_NE(fresh, nullptr);
  EXPECT_EQ(empty->GetStream("Contents"), fresh);
}

}  // namespace
