/*
 * Runs the optimiser on small documents and then looks at the same open document, with no save in
 * between. Two things are checked: which resource entries are left on the page, and which indirect
 * objects are left in the object store. Fixture takes the page's content stream as a parameter, so
 * one set of objects serves for content that can be read, content that cannot, and a document
 * whose permissions forbid changes.
 */
#include <gtest/gtest.h>

#include <string>

#include "editor/services/optimize/ckwe_docoptimizer.h"
#include "pdf/object/cpdf_dictionary.h"
#include "pdf/page/cpdf_document.h"
#include "tests/editor/services/services_test_support.h"

namespace {

using writer_test::BuildPdf;
using writer_test::OpenedPdf;
using services_test::Stream;

// Object numbers of the fixture below.
enum : uint32_t {
  // These numbers are places in the list given to BuildPdf, counted from 1. An object inserted
  // there shifts the later ones, and the references inside the strings with them.
  kUnusedFont = 9,
  kUnusedImage = 10,
  kOrphan = 14,
  kKept = 15,
  kReachedFromKept = 16,
  kOutlineItem = 18,
};

// One page whose content names some of its resources in every way content
// can: a font, a form that draws with the page's fonts, a pattern colour,
// marked content, a shading, and an annotation appearance without
// resources of its own.
std::string Fixture(const std::string& content_stream) {
  // Used for two objects. F1, F3 and F4 all lead to object 6, while F2 leads to object 9, so
  // removing F2 leaves object 9 without a reference.
  const std::string font = "<</Type/Font/Subtype/Type1/BaseFont/Helvetica>>";
  // F3 is named only by the form Fm1 and F4 only by the annotation appearance, object 12. Neither
  // has resources of its own, so their names count as uses of the page's entries. No content names
  // F2, Im9 or CS1.
  return BuildPdf(
      {"<</Type/Catalog/Pages 2 0 R/Outlines 17 0 R>>",
       "<</Type/Pages/Kids[3 0 R]/Count 1>>",
       "<</Type/Page/Parent 2 0 R/MediaBox[0 0 200 200]/Contents 4 0 R/Resources 5 0 R"
       "/Annots[<</Subtype/Square/Rect[0 0 9 9]/AP<</N 12 0 R>>>>]>>",
       content_stream,
       "<</Font<</F1 6 0 R/F2 9 0 R/F3 6 0 R/F4 6 0 R>>"
       "/XObject<</Fm1 7 0 R/Im9 10 0 R>>/Pattern<</P1 8 0 R>>/Properties<</MC0<<>>>>"
       "/ColorSpace<</CS1[/ICCBased 11 0 R]>>/Shading<</Sh1 13 0 R>>>>",
       font,
       Stream("BT /F3 9 Tf (x) Tj ET", "/Type/XObject/Subtype/Form/BBox[0 0 9 9]"),
       Stream("0 0 9 9 re f", "/PatternType 1/PaintType 1/TilingType 1/BBox[0 0 9 9]"
                              "/XStep 9/YStep 9/Resources<<>>"),
       font,
       Stream("xxx", "/Type/XObject/Subtype/Image/Width 1/Height 1/ColorSpace/DeviceGray"
                     "/BitsPerComponent 8"),
       Stream("", "/N 1"),
       Stream("BT /F4 9 Tf (y) Tj ET", "/Type/XObject/Subtype/Form/BBox[0 0 9 9]"),
       "<</ShadingType 2/ColorSpace/DeviceGray/Coords[0 0 1 0]"
       "/Function<</FunctionType 2/Domain[0 1]/N 1>>>>",
       "(orphan)", "[16 0 R]", "(reached)",
       "<</Type/Outlines/First 18 0 R/Last 19 0 R/Count 2>>",
       "<</Title(one)/Parent 17 0 R/Next 19 0 R>>",
       "<</Title(two)/Parent 17 0 R/Prev 18 0 R>>"},
      "/Root 1 0 R");
}

// Draws no text itself: it selects F1, runs the form, sets the pattern P1, opens and closes a
// marked section with MC0 and paints Sh1. The Pattern after F1 and Fm1 is the built-in colour
// space, not an entry of the resources.
const std::string kContent =
    "/F1 12 Tf /Fm1 Do /Pattern cs /P1 scn /OC /MC0 BDC EMC /Sh1 sh";

// Gives the dictionary inside the open document, so a call after Optimize shows what was removed.
// The page must have the category, as the result is used without a null check.
CPDF_Dictionary* Category(CPDF_Document* document, const char* name) {
  return document->GetPage(0)->GetDict("Resources")->GetDict(name);
}

TEST(DocOptimizer, RemovesEntriesNoContentNamesAndWhatNothingReaches) {
  OpenedPdf pdf(Fixture(Stream(kContent)));
  ASSERT_EQ(pdf.result(), 0);
  CPDF_Document* document = pdf.document();
  CQZ_TypedArray<uint32_t> keep;
  // Object 15 is in no page or catalog entry; the list alone keeps it. Object 16 is not listed and
  // survives because 15 refers to it.
  keep.Add(kKept);
  CKWE_DocOptimizer optimizer;
  ASSERT_EQ(optimizer.Optimize(document, &keep), KWE_OPTIMIZE_DONE);
  EXPECT_TRUE(optimizer.HaveDeletedObjects());

  struct Entry {
    const char* category;
    const char* name;
    bool kept;
  };
  const Entry entries[] = {
      {"Font", "F1", true},        {"Font", "F2", false},     {"Font", "F3", true},
      {"Font", "F4", true},        {"XObject", "Fm1", true},  {"XObject", "Im9", false},
      {"Pattern", "P1", true},     {"Properties", "MC0", true}, {"Shading", "Sh1", true},
      {"ColorSpace", "CS1", false},
  };
  // The category itself must survive even where one of its entries goes, since it is looked up
  // again for each row.
  for (const Entry& entry : entries) {
    EXPECT_EQ(Category(document, entry.category)->KeyExist(entry.name), entry.kept)
        << entry.category << " " << entry.name;
  }
  CPDF_ObjectStore* store = document->GetStore();
  // The font and the image lose their only reference with F2 and Im9; the orphan never had one.
  for (uint32_t gone : {uint32_t(kUnusedFont), uint32_t(kUnusedImage), uint32_t(kOrphan)})
    EXPECT_EQ(store->GetIndirectObject(gone), nullptr) << gone;
  // The outline item hangs from the catalog, so a walk over the pages alone would wrongly drop it.
  for (uint32_t kept : {uint32_t(kKept), uint32_t(kReachedFromKept), uint32_t(kOutlineItem)})
    EXPECT_NE(store->GetIndirectObject(kept), nullptr) << kept;
}

TEST(DocOptimizer, KeepsEveryEntryOfResourcesWhoseContentDoesNotDecode) {
  // The filter name promises Flate data that the bytes are not. The names used by the content then
  // cannot be known, so an entry that looks unused has to stay, and its object with it.
  OpenedPdf pdf(Fixture(Stream("not flate", "/Filter/FlateDecode")));
  CKWE_DocOptimizer optimizer;
  ASSERT_EQ(optimizer.Optimize(pdf.document()), KWE_OPTIMIZE_DONE);
  EXPECT_TRUE(Category(pdf.document(), "Font")->KeyExist("F2"));
  EXPECT_NE(pdf.document()->GetStore()->GetIndirectObject(kUnusedFont), nullptr);
}

TEST(DocOptimizer, RefusesADocumentThatMayNotBeModified) {
  if (!writer_test::HaveTool("qpdf")) GTEST_SKIP();
  std::string plain = writer_test::ScratchPath("plain.pdf");
  std::string sealed = writer_test::ScratchPath("sealed.pdf");
  writer_test::WriteFile(plain, Fixture(Stream(kContent)));
  // qpdf writes a copy that forbids modification.
  ASSERT_EQ(writer_test::Run("qpdf --encrypt '' owner 128 --use-aes=y --modify=none -- " +
                             writer_test::Quote(plain) + " " + writer_test::Quote(sealed)),
            0);
  OpenedPdf pdf(writer_test::ReadFile(sealed));
  // The copy opens normally, so the refusal below comes from its permissions and not from a failed
  // parse.
  ASSERT_EQ(pdf.result(), 0);
  CKWE_DocOptimizer optimizer;
  EXPECT_EQ(optimizer.Optimize(pdf.document()), KWE_OPTIMIZE_NOT_PERMITTED);
  // Refusal has to come before the first change: the unused entry is still there and no deletion
  // is reported.
  EXPECT_TRUE(Category(pdf.document(), "Font")->KeyExist("F2"));
  EXPECT_FALSE(optimizer.HaveDeletedObjects());
}

TEST(DocOptimizer, FailsWithoutADocument) {
  CKWE_DocOptimizer optimizer;
  // A null document is answered with a result code and is not dereferenced.
  EXPECT_EQ(optimizer.Optimize(nullptr), KWE_OPTIMIZE_FAILED);
}

}  // namespace
