/*
 * Checks the two halves of keeping objects alive for undo. The first test collects the numbers of
 * the indirect objects that parsed page objects draw with; the second passes such a number to the
 * optimiser and sees the object survive. Together they cover the path from a page object through a
 * list of numbers to the optimiser's keep list.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "editor/services/optimize/ckwe_docoptimizer.h"
#include "editor/services/optimize/kwe_heldobjects.h"
#include "pdf/page/cpdf_document.h"
#include "pdf/page/cpdf_documentresourceloader.h"
#include "pdf/page/cpdf_page.h"
#include "pdf/page/cpdf_pageobject.h"
#include "pdf/page/cpdf_parseoptions.h"
#include "tests/editor/services/services_test_support.h"

namespace {

using services_test::Stream;

// A page that draws text in a font (5), an image (6) and a form (7), and
// fills with a pattern (8) in a colour space (9).
std::string Fixture() {
  // The list place is the object number, so the resources line up as 5 font, 6 image, 7 form, 8
  // pattern and 9 colour space. The first rectangle is filled in CS1 and the second with P1, which
  // gives each its own page object.
  return writer_test::BuildPdf(
      {"<</Type/Catalog/Pages 2 0 R>>", "<</Type/Pages/Kids[3 0 R]/Count 1>>",
       "<</Type/Page/Parent 2 0 R/MediaBox[0 0 200 200]/Contents 4 0 R"
       "/Resources<</Font<</F1 5 0 R>>/XObject<</Im1 6 0 R/Fm1 7 0 R>>/Pattern<</P1 8 0 R>>"
       "/ColorSpace<</CS1 9 0 R>>>>>>",
       Stream("BT /F1 9 Tf (x) Tj ET /Im1 Do /Fm1 Do /CS1 cs 0.5 sc 0 0 5 5 re f "
              "/Pattern cs /P1 scn 0 0 9 9 re f"),
       "<</Type/Font/Subtype/Type1/BaseFont/Helvetica>>",
       Stream("x", "/Type/XObject/Subtype/Image/Width 1/Height 1/ColorSpace/DeviceGray"
                   "/BitsPerComponent 8"),
       Stream("0 0 9 9 re f", "/Type/XObject/Subtype/Form/BBox[0 0 9 9]"),
       Stream("0 0 9 9 re f", "/PatternType 1/PaintType 1/TilingType 1/BBox[0 0 9 9]"
                              "/XStep 9/YStep 9/Resources<<>>"),
       "[/CalGray<</WhitePoint[1 1 1]>>]"},
      "/Root 1 0 R");
}

TEST(HeldObjects, APageObjectHoldsWhatItDrawsWith) {
  writer_test::OpenedPdf pdf(Fixture());
  CPDF_Document* document = pdf.document();
  ASSERT_NE(document, nullptr);
  // Declared before the page, which is given its address, so that it is destroyed after the page.
  CPDF_DocumentResourceLoader loader(document);
  CPDF_Page page;
  page.Load(document, document->GetPage(0), false, &loader);
  CPDF_ParseOptions options;
  options.form_objects = 1;  // the form as one object, as an undo record may hold it
  page.ParseContent(&options);
  CQZ_TypedArray<uint32_t> numbers;
  // Each call adds to the same array, so the numbers of all page objects end up in one list. Its
  // order and any repeats are not checked.
  for (auto* p = page.GetObjectList().GetHead(); p; p = p->next)
    KWE_AddHeldObjects(CPDF_PageObjectHolder::GetObjectAt(p), numbers);
  std::vector<uint32_t> held(numbers.GetData(), numbers.GetData() + numbers.GetSize());
  // Objects 5 to 9 are the font, the image, the form, the pattern and the colour space. The search
  // runs over the whole page, so it does not matter which page object supplied a number.
  for (uint32_t wanted : {5u, 6u, 7u, 8u, 9u})
    EXPECT_NE(std::find(held.begin(), held.end(), wanted), held.end()) << wanted;
  // In a PDF file object 0 is never a usable object, so a 0 would mean that something without a
  // number of its own was added.
  EXPECT_EQ(std::find(held.begin(), held.end(), 0u), held.end());
}

// What an undo record holds survives although no page names it any more.
TEST(HeldObjects, KeptObjectsSurviveTheOptimiser) {
  // The page's resources are empty, so neither the font, object 4, nor the string, object 5, is
  // referenced from anywhere.
  writer_test::OpenedPdf pdf(writer_test::BuildPdf(
      {"<</Type/Catalog/Pages 2 0 R>>", "<</Type/Pages/Kids[3 0 R]/Count 1>>",
       "<</Type/Page/Parent 2 0 R/MediaBox[0 0 200 200]/Resources<<>>>>",
       "<</Type/Font/Subtype/Type1/BaseFont/Helvetica>>", "(orphan)"},
      "/Root 1 0 R"));
  CPDF_Document* document = pdf.document();
  ASSERT_NE(document, nullptr);
  CQZ_TypedArray<uint32_t> keep;
  // The keep list is the only difference between objects 4 and 5, so the two checks at the end
  // show its effect alone.
  keep.Add(4);
  CKWE_DocOptimizer optimizer;
  ASSERT_EQ(optimizer.Optimize(document, &keep), KWE_OPTIMIZE_DONE);
  EXPECT_NE(document->GetStore()->GetIndirectObject(4), nullptr);
  EXPECT_EQ(document->GetStore()->GetIndirectObject(5), nullptr);
}

}  // namespace
