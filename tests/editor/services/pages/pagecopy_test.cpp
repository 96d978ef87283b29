/*
 * Checks copying pages between documents in both directions: exporting a list of pages to a new
 * file and inserting pages of one document into another. Page lists count from 1, while GetPage
 * and the insertion index count from 0. The common theme is what becomes of references that leave
 * the copied pages: links to pages that are copied too follow the copies, and links to pages left
 * behind are dropped. The fixtures give pages recognisable words or widths, so that order can be
 * read from the result.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "editor/services/pages/kwe_pageexport.h"
#include "editor/services/pages/kwe_pageimport.h"
#include "pdf/object/cpdf_array.h"
#include "pdf/object/cpdf_dictionary.h"
#include "pdf/page/cpdf_document.h"
#include "pdfwrite/cpdf_filewriter.h"
#include "tests/editor/services/services_test_support.h"

namespace {

using writer_test::BuildPdf;
using writer_test::OpenedPdf;
using services_test::Stream;

// The word goes into a PDF string unescaped, so it must not hold brackets or backslashes. The
// page's resources have to define F1.
std::string Text(const std::string& word) {
  return Stream("BT /F1 12 Tf 10 10 Td (" + word + ") Tj ET");
}

// Three pages inheriting box and resources from the tree, except page 2;
// page 1 links to page 3 and page 3 back to page 1.
std::string LinkedPages() {
  // Page 1 is object 3 with link 8, page 3 is object 5 with link 12. Link 8 also refers to the
  // page tree, object 2, under the key Tree. Pages 1 and 3 reach font 10 through the inherited
  // resources, and page 2 through its own. The trailer names no Info dictionary.
  return BuildPdf(
      {"<</Type/Catalog/Pages 2 0 R>>",
       "<</Type/Pages/Kids[3 0 R 4 0 R 5 0 R]/Count 3/MediaBox[0 0 200 300]/Resources 6 0 R>>",
       "<</Type/Page/Parent 2 0 R/Contents 7 0 R/Annots[8 0 R]>>",
       "<</Type/Page/Parent 2 0 R/Contents 9 0 R/MediaBox[0 0 400 500]"
       "/Resources<</Font<</F1 10 0 R>>>>>>",
       "<</Type/Page/Parent 2 0 R/Contents 11 0 R/Annots[12 0 R]>>",
       "<</Font<</F1 10 0 R>>>>", Text("one"),
       "<</Type/Annot/Subtype/Link/Rect[0 0 50 50]/Dest[5 0 R/Fit]/P 3 0 R/Tree 2 0 R>>",
       Text("two"), "<</Type/Font/Subtype/Type1/BaseFont/Helvetica>>", Text("three"),
       "<</Type/Annot/Subtype/Link/Rect[0 0 50 50]/Dest[3 0 R/Fit]/P 5 0 R>>"},
      "/Root 1 0 R");
}

std::vector<int32_t> List(std::initializer_list<int32_t> pages) { return pages; }

// The list as the page functions take it.
struct Pages {
  explicit Pages(const std::vector<int32_t>& pages) {
    for (int32_t page : pages) array.Add(page);
  }
  // Lets a temporary Pages stand directly in a call; it lives until the call has returned, and so
  // does the reference.
  operator const CQZ_TypedArray<int32_t>&() const { return array; }
  CQZ_TypedArray<int32_t> array;
};

// Exports the pages and opens the written file.
std::unique_ptr<OpenedPdf> Export(CPDF_Document* source, const std::vector<int32_t>& pages) {
  std::string path = writer_test::ScratchPath("export.pdf");
  if (KWE_ExportPages(source, Pages(pages), CQZ_String8(path.c_str())) != KWE_ExportResult::kDone)
    return nullptr;
  // The file is read into memory first, so the result shows what was really written and not the
  // state of the exporter. A failed export gives null.
  return std::make_unique<OpenedPdf>(writer_test::ReadFile(path));
}

CPDF_Dictionary* LinkOf(CPDF_Document* document, int32_t page) {
  // Counts pages from 0 and looks only at the first annotation. A page without annotations gives
  // null.
  CPDF_Array* annots = document->GetPage(page)->GetArray("Annots");
  return annots ? annots->GetDict(0) : nullptr;
}

int CountFonts(CPDF_Document* document) {
  int fonts = 0;
  CPDF_ObjectStore* store = document->GetStore();
  // The last number is included in the range. Numbers without an object give null and are passed
  // over.
  for (uint32_t objnum = 1; objnum <= store->GetLastObjNum(); ++objnum) {
    CPDF_Object* object = store->GetIndirectObject(objnum);
    CPDF_Dictionary* dict = object ? object->GetDict() : nullptr;
    if (dict && dict->GetString("Type") == "Font") ++fonts;
  }
  return fonts;
}

TEST(ExportPages, CopiesPagesWithInheritedAttributesAndSharedObjectsOnce) {
  OpenedPdf source(LinkedPages());
  ASSERT_EQ(source.result(), 0);
  auto exported = Export(source.document(), List({1, 3}));
  ASSERT_TRUE(exported);
  CPDF_Document* document = exported->document();
  ASSERT_EQ(document->GetPageCount(), 2);
  // The box stands only in the source's page tree node, so the copy must carry the inherited value
  // over: the top of [0 0 200 300].
  EXPECT_EQ(document->GetPage(0)->GetRect("MediaBox").top, 300);
  EXPECT_TRUE(document->GetPage(1)->KeyExist("Resources"));
  // Both pages lead to the same font object; copying once for each page would give 2.
  EXPECT_EQ(CountFonts(document), 1);
  EXPECT_EQ(document->GetInfo()->GetString("Producer"), "Pagewright 2.2 - Zelto Software");
  // The source has no Info dictionary, so the export has to create one. PDF dates begin with these
  // two characters.
  EXPECT_TRUE(document->GetInfo()->GetString("CreationDate").Left(2) == "D:");
}

TEST(ExportPages, KeepsLinksBetweenExportedPagesAndDropsOthers) {
  OpenedPdf source(LinkedPages());
  struct Case {
    std::vector<int32_t> pages;
    // Tells whether the link of source page 3, which leads to source page 1, keeps its
    // destination.
    bool first_link_kept;
  };
  // The order 3, 1 puts the link before its target, so the reference has to work for a page that
  // comes later in the list.
  for (const Case& c : {Case{{1, 3}, true}, Case{{3, 1}, true}, Case{{3}, false}}) {
    auto exported = Export(source.document(), c.pages);
    ASSERT_TRUE(exported);
    CPDF_Document* document = exported->document();
    int32_t linking_page = c.pages[0] == 3 ? 0 : 1;  // where source page 3 landed
    CPDF_Dictionary* link = LinkOf(document, linking_page);
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->KeyExist("Dest"), c.first_link_kept);
    if (c.first_link_kept) {
      CPDF_Array* dest = link->GetArray("Dest");
      // With two pages the target is the other one: 1 - 1 = 0 for the order 1, 3 and 1 - 0 = 1 for
      // 3, 1. The same pointer means that the destination leads to the page of the new document.
      EXPECT_EQ(dest->GetDict(0), document->GetPage(1 - linking_page));
    }
    // The reference to the page that holds the link is kept in all cases, even when Dest is
    // dropped.
    EXPECT_EQ(link->GetDict("P"), document->GetPage(linking_page));
  }
}

// A GoTo action whose destination page stays behind goes with it, direct or
// indirect, so that no link is left with an action that goes nowhere; a URI
// action stays.
TEST(ExportPages, DropsGoToActionsWhoseDestinationStaysBehind) {
  // Annotation 5 holds its action directly, 6 refers to action 7, and 8 has the URI action. Both
  // GoTo actions lead to object 4, the second page, which is not exported.
  OpenedPdf source(BuildPdf(
      {"<</Type/Catalog/Pages 2 0 R>>", "<</Type/Pages/Kids[3 0 R 4 0 R]/Count 2>>",
       "<</Type/Page/Parent 2 0 R/MediaBox[0 0 200 300]/Resources<<>>/Annots[5 0 R 6 0 R 8 0 R]>>",
       "<</Type/Page/Parent 2 0 R/MediaBox[0 0 200 300]>>",
       "<</Type/Annot/Subtype/Link/Rect[0 0 50 50]/A<</S/GoTo/D[4 0 R/Fit]>>>>",
       "<</Type/Annot/Subtype/Link/Rect[0 50 50 100]/A 7 0 R>>", "<</S/GoTo/D[4 0 R/Fit]>>",
       "<</Type/Annot/Subtype/Link/Rect[0 100 50 150]/A<</S/URI/URI(http://a.b/)>>>>",
       "<</Title(links)>>"},
      "/Root 1 0 R /Info 9 0 R"));
  ASSERT_EQ(source.result(), 0);
  auto exported = Export(source.document(), List({1}));
  ASSERT_TRUE(exported);
  CPDF_Array* annots = exported->document()->GetPage(0)->GetArray("Annots");
  ASSERT_NE(annots, nullptr);
  // The annotations themselves stay; only the action entry is removed from the first two.
  ASSERT_EQ(annots->GetCount(), 3);
  EXPECT_FALSE(annots->GetDict(0)->KeyExist("A"));
  EXPECT_FALSE(annots->GetDict(1)->KeyExist("A"));
  EXPECT_TRUE(annots->GetDict(2)->GetDict("A")->GetString("S") == "URI");
}

TEST(ExportPages, PointsPageTreeReferencesAtTheNewTree) {
  OpenedPdf source(LinkedPages());
  auto exported = Export(source.document(), List({1}));
  ASSERT_TRUE(exported);
  CPDF_Dictionary* link = LinkOf(exported->document(), 0);
  // The old tree is not copied along; the reference is turned to the tree node of the new
  // document. An import treats such a reference differently and removes it.
  EXPECT_EQ(link->GetDict("Tree"), exported->document()->GetRoot()->GetDict("Pages"));
}

TEST(ExportPages, FailsForAPageWithoutMediaBoxAndWritesNothing) {
  // Neither the page nor its tree node has a MediaBox, so there is nothing to inherit and the page
  // cannot be created.
  OpenedPdf source(BuildPdf({"<</Type/Catalog/Pages 2 0 R>>",
                             "<</Type/Pages/Kids[3 0 R]/Count 1>>",
                             "<</Type/Page/Parent 2 0 R/Resources<<>>>>"},
                            "/Root 1 0 R"));
  std::string path = writer_test::ScratchPath("never.pdf");
  EXPECT_EQ(KWE_ExportPages(source.document(), Pages({1}), CQZ_String8(path.c_str())),
            KWE_ExportResult::kCreationFailed);
  // The failure must be found before the file is made, so that no half-written file stays behind.
  EXPECT_FALSE(writer_test::FileExists(path));
}

TEST(ExportPages, WorksWithoutInfoAndWithAnEmptyList) {
  OpenedPdf source(LinkedPages());
  ASSERT_EQ(source.document()->GetInfo(), nullptr);
  auto exported = Export(source.document(), {});
  // An empty list is no error: it gives a document without pages.
  ASSERT_TRUE(exported);
  EXPECT_EQ(exported->document()->GetPageCount(), 0);
  // With no Info in the source there is no author to take over, and the key is left out rather
  // than written empty.
  EXPECT_FALSE(exported->document()->GetInfo()->KeyExist("Author"));
}

TEST(ExportPages, WrittenFileIsCleanAndKeepsItsText) {
  if (!writer_test::HaveTool("qpdf") || !writer_test::HaveTool("pdftotext")) GTEST_SKIP();
  OpenedPdf source(LinkedPages());
  std::string path = writer_test::ScratchPath("checked.pdf");
  // The list is in reverse order, so that the text order below shows that pages follow the list
  // and not the source.
  ASSERT_EQ(KWE_ExportPages(source.document(), Pages({3, 1}), CQZ_String8(path.c_str())),
            KWE_ExportResult::kDone);
  std::string output;
  EXPECT_EQ(writer_test::Run("qpdf --check " + writer_test::Quote(path), &output), 0) << output;
  writer_test::Run("pdftotext -q " + writer_test::Quote(path) + " -", &output);
  EXPECT_NE(output.find("three"), std::string::npos);
  // pdftotext writes the pages in document order, so the word of source page 3 has to come first.
  EXPECT_LT(output.find("three"), output.find("one"));
}

TEST(PdfExtension, IsAppendedUnlessPresentInAnyCase) {
  EXPECT_EQ(KWE_WithPdfExtension("out"), "out.pdf");
  EXPECT_EQ(KWE_WithPdfExtension("OUT.PDF"), "OUT.PDF");
  // Only the end of the name counts; an extension in the middle does not stop the appending.
  EXPECT_EQ(KWE_WithPdfExtension("a.pdf.txt"), "a.pdf.txt.pdf");
}

// A target of three pages 101, 102 and 103 points wide.
std::string Target() {
  // The width serves as a page's name in Widths, and the ranges 101 to 103 and 201 to 204 keep
  // target and source pages apart.
  return BuildPdf({"<</Type/Catalog/Pages 2 0 R>>",
                   "<</Type/Pages/Kids[3 0 R 4 0 R 5 0 R]/Count 3/Resources<<>>>>",
                   "<</Type/Page/Parent 2 0 R/MediaBox[0 0 101 10]>>",
                   "<</Type/Page/Parent 2 0 R/MediaBox[0 0 102 10]>>",
                   "<</Type/Page/Parent 2 0 R/MediaBox[0 0 103 10]>>"},
                  "/Root 1 0 R");
}

// Four source pages 201 to 204 points wide; page 3 has no MediaBox at all
// when broken, so copying it fails.
std::string Source(bool broken) {
  // The tree node has no MediaBox either, so the broken page cannot inherit one.
  std::string third = broken ? "<</Type/Page/Parent 2 0 R/Contents 7 0 R>>"
                             : "<</Type/Page/Parent 2 0 R/MediaBox[0 0 203 10]>>";
  // Page 2, object 4, refers to page 1 under Link and to the tree under Up, two references that an
  // import must not carry into the target.
  return BuildPdf({"<</Type/Catalog/Pages 2 0 R>>",
                   "<</Type/Pages/Kids[3 0 R 4 0 R 5 0 R 6 0 R]/Count 4/Resources<<>>>>",
                   "<</Type/Page/Parent 2 0 R/MediaBox[0 0 201 10]>>",
                   "<</Type/Page/Parent 2 0 R/MediaBox[0 0 202 10]/Link 3 0 R/Up 2 0 R>>",
                   third, "<</Type/Page/Parent 2 0 R/MediaBox[0 0 204 10]>>",
                   Stream("0 0 m")},
                  "/Root 1 0 R");
}

std::string Widths(CPDF_Document* document) {
  std::string widths;
  for (int32_t i = 0; i < document->GetPageCount(); ++i) {
    CPDF_Dictionary* page = document->GetPage(i);
    // The box starts at 0, so its right edge is the width. Target() gives "101 102 103".
    widths += (i ? " " : "") + std::to_string(static_cast<int>(page->GetRect("MediaBox").right));
  }
  return widths;
}

TEST(ImportPages, InsertsInListOrderAtTheIndex) {
  OpenedPdf target(Target());
  OpenedPdf source(Source(false));
  // Index 2 means in front of the page that now has index 2, so 202 and 204 land between 102 and
  // 103.
  ASSERT_TRUE(KWE_ImportPages(source.document(), Pages({2, 4}), target.document(), 2));
  EXPECT_EQ(Widths(target.document()), "101 102 202 204 103");
  // An index equal to the page count, here 5, appends at the end.
  ASSERT_TRUE(KWE_ImportPages(source.document(), Pages({1}), target.document(), 5));
  EXPECT_EQ(Widths(target.document()), "101 102 202 204 103 201");
  // Page 2's reference to a page not imported and to the source's tree are
  // removed; nothing points into the source document.
  CPDF_Dictionary* imported = target.document()->GetPage(2);
  EXPECT_FALSE(imported->KeyExist("Link"));
  EXPECT_FALSE(imported->KeyExist("Up"));
}

TEST(ImportPages, AFailingPageLeavesTheTargetAsItWas) {
  OpenedPdf target(Target());
  OpenedPdf source(Source(true));
  // Taken before the import, so that objects added by the failed attempt can be told from those of
  // the target.
  uint32_t last_before = target.document()->GetStore()->GetLastObjNum();
  // Page 1 can be copied and page 3 cannot. The failure comes after work has been done, and that
  // work has to be undone.
  EXPECT_FALSE(KWE_ImportPages(source.document(), Pages({1, 3}), target.document(), 1));
  EXPECT_EQ(Widths(target.document()), "101 102 103");
  EXPECT_EQ(target.document()->GetRoot()->GetDict("Pages")->GetInteger("Count"), 3);
  CPDF_ObjectStore* store = target.document()->GetStore();
  // The highest number may have grown, but no object may be left behind under a new number.
  for (uint32_t objnum = last_before + 1; objnum <= store->GetLastObjNum(); ++objnum)
    EXPECT_EQ(store->GetIndirectObject(objnum), nullptr) << objnum;
}

// Three pages whose first links by name to the others and to itself: a
// name of the catalog's Dests dictionary (an array, and a dictionary with
// D), one of the Names tree, and one that nothing defines.
std::string NamedLinks() {
  // The annotations are objects 6 to 9 and use the names third, first, nowhere and second in that
  // order. Names written with a slash are looked up in the Dests dictionary, names in brackets in
  // the Names tree. second leads to page 2, which the tests leave behind.
  return BuildPdf(
      {"<</Type/Catalog/Pages 2 0 R/Dests<</third[5 0 R/Fit]/second<</D[4 0 R/Fit]>>>>"
       "/Names<</Dests<</Names[(first)[3 0 R/XYZ 0 300 0]]>>>>>>",
       "<</Type/Pages/Kids[3 0 R 4 0 R 5 0 R]/Count 3/MediaBox[0 0 200 300]/Resources<<>>>>",
       "<</Type/Page/Parent 2 0 R/Annots[6 0 R 7 0 R 8 0 R 9 0 R]>>",
       "<</Type/Page/Parent 2 0 R>>", "<</Type/Page/Parent 2 0 R>>",
       "<</Type/Annot/Subtype/Link/Rect[0 0 50 50]/Dest/third>>",
       "<</Type/Annot/Subtype/Link/Rect[0 50 50 100]/A<</S/GoTo/D(first)>>>>",
       "<</Type/Annot/Subtype/Link/Rect[0 100 50 150]/Dest(nowhere)>>",
       "<</Type/Annot/Subtype/Link/Rect[0 150 50 200]/A<</S/GoTo/D/second>>>>"},
      "/Root 1 0 R");
}

// The links of NamedLinks' page 1, copied with its page 3 as the first two
// pages of the document: named destinations of the source lead to the
// copies of their pages, whatever names the document has; links to a page
// left behind or to a name that nothing defines lose their destination, as
// they would lead nowhere.
void ExpectNamedLinksResolved(CPDF_Document* document) {
  CPDF_Array* annots = document->GetPage(0)->GetArray("Annots");
  ASSERT_NE(annots, nullptr);
  ASSERT_EQ(annots->GetCount(), 4);
  // The name has been replaced by an explicit array, so the link does not depend on the target
  // having a destination of that name.
  CPDF_Array* third = annots->GetDict(0)->GetArray("Dest");
  ASSERT_NE(third, nullptr);
  EXPECT_EQ(third->GetDict(0), document->GetPage(1));
  CPDF_Dictionary* first = annots->GetDict(1)->GetDict("A");
  ASSERT_NE(first, nullptr);
  ASSERT_NE(first->GetArray("D"), nullptr);
  EXPECT_EQ(first->GetArray("D")->GetDict(0), document->GetPage(0));
  // The array is page, XYZ, 0, 300, 0, so element 3 is the top position. The view is copied along
  // with the page reference.
  EXPECT_EQ(first->GetArray("D")->GetNumber(3), 300);
  EXPECT_FALSE(annots->GetDict(2)->KeyExist("Dest"));
  // The name is defined, but its page was not copied, so the whole action goes, as it does for an
  // explicit destination.
  EXPECT_FALSE(annots->GetDict(3)->KeyExist("A"));
}

// Imported, and the saved document reads cleanly.
TEST(ImportPages, NamedDestinationsLeadToTheImportedPagesOrGo) {
  OpenedPdf target(Target());
  OpenedPdf source(NamedLinks());
  ASSERT_EQ(source.result(), 0);
  // Inserted at index 0 so that the copies become pages 0 and 1, where the shared check expects
  // them.
  ASSERT_TRUE(KWE_ImportPages(source.document(), Pages({1, 3}), target.document(), 0));
  CPDF_Document* document = target.document();
  ExpectNamedLinksResolved(document);

  // The checks on the open document have run by now; only the check of the saved file needs the
  // tool.
  if (!writer_test::HaveTool("qpdf")) GTEST_SKIP();
  std::string path = writer_test::ScratchPath("imported.pdf");
  CPDF_FileWriter writer(document);
  ASSERT_TRUE(writer.WriteToFile(CQZ_String8(path.c_str()), 0));
  std::string output;
  EXPECT_EQ(writer_test::Run("qpdf --check " + writer_test::Quote(path), &output), 0) << output;
}

// Exported pages share the copy and so the rule.
TEST(ExportPages, NamedDestinationsLeadToTheExportedPagesOrGo) {
  OpenedPdf source(NamedLinks());
  // The export holds just the two copies, again as pages 0 and 1, so the same check applies.
  auto exported = Export(source.document(), List({1, 3}));
  ASSERT_TRUE(exported);
  ExpectNamedLinksResolved(exported->document());
}

TEST(ImportSource, IsCheckedForPagesPasswordsAndPermissions) {
  std::string plain = writer_test::ScratchPath("plain.pdf");
  writer_test::WriteFile(plain, Source(false));
  std::string empty = writer_test::ScratchPath("empty.pdf");
  writer_test::WriteFile(empty, BuildPdf({"<</Type/Catalog/Pages 2 0 R>>",
                                          "<</Type/Pages/Kids[]/Count 0>>"},
                                         "/Root 1 0 R"));
  // Filled by the check through a reference; its value is tested only for the accepted file.
  int32_t count = 0;
  EXPECT_EQ(KWE_CheckImportSource(CQZ_String8(plain.c_str()), count),
            KWE_ImportSourceCheck::kAccepted);
  EXPECT_EQ(count, 4);
  // A well-formed file without pages counts as broken, since there is nothing to import from it.
  EXPECT_EQ(KWE_CheckImportSource(CQZ_String8(empty.c_str()), count),
            KWE_ImportSourceCheck::kBroken);
  // A file that cannot be opened has a result of its own, apart from one that opens but cannot be
  // used.
  EXPECT_EQ(KWE_CheckImportSource("/nonexistent/file.pdf", count),
            KWE_ImportSourceCheck::kUnreadable);
  if (!writer_test::HaveTool("qpdf")) GTEST_SKIP();
  std::string locked = writer_test::ScratchPath("locked.pdf");
  std::string sealed = writer_test::ScratchPath("sealed.pdf");
  // This copy needs a password to open, and the check is given none, so it reports the file as
  // broken.
  writer_test::Run("qpdf --encrypt user owner 128 --use-aes=y -- " + writer_test::Quote(plain) + " " +
                   writer_test::Quote(locked));
  // This copy opens but forbids extraction. Without AES the 128-bit cipher is RC4, which qpdf
  // counts as weak and may refuse to write without the first option.
  writer_test::Run("qpdf --allow-weak-crypto --encrypt '' owner 128 --use-aes=n --extract=n --accessibility=n -- " +
                   writer_test::Quote(plain) + " " + writer_test::Quote(sealed));
  EXPECT_EQ(KWE_CheckImportSource(CQZ_String8(locked.c_str()), count),
            KWE_ImportSourceCheck::kBroken);
  // Opening is not enough: taking pages out of a document needs its permission to extract.
  EXPECT_EQ(KWE_CheckImportSource(CQZ_String8(sealed.c_str()), count),
            KWE_ImportSourceCheck::kNotPermitted);
}

}  // namespace
