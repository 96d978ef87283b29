// Counting the pages' uses of a form XObject: one page, two pages naming
// it, and resources inherited from the page tree.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/objedit/kwe_formuses.h"
#include "pdf/object/cpdf_dictionary.h"
#include "pdf/object/cpdf_stream.h"
#include "pdf/page/cpdf_document.h"
#include "tests/pdfwrite/writer_test_support.h"

namespace {

// Both forms have the same bytes, so only the object number, 5 or 6, tells the counted form from
// the other.
const char kForm[] = "<< /Type /XObject /Subtype /Form /BBox [0 0 10 10] /Length 0 >>\nstream\n\nendstream";
const char kOther[] = "<< /Type /XObject /Subtype /Form /BBox [0 0 10 10] /Length 0 >>\nstream\n\nendstream";

struct Case {
  const char* what;
  std::vector<std::string> pages;  // each page's extra entries
  // Goes into the Pages node, so a page with no resources of its own inherits them.
  std::string treeResources;       // the Pages node's extra entries
  int uses;
};

TEST(FormUsesTest, CountsThePagesThatNameTheForm) {
  // In the second case the pages name object 5 as X and as Y, and the count is still 2: the
  // reference matters, not the resource name.
  const Case cases[] = {
      {"one page", {"/Resources << /XObject << /X 5 0 R >> >>"}, "", 1},
      {"two pages", {"/Resources << /XObject << /X 5 0 R >> >>",
                     "/Resources << /XObject << /Y 5 0 R /Z 6 0 R >> >>"}, "", 2},
      {"another form only", {"/Resources << /XObject << /Z 6 0 R >> >>"}, "", 0},
      {"inherited by both", {"", ""}, "/Resources << /XObject << /X 5 0 R >> >>", 2},
  };
  for (const Case& c : cases) {
    std::string kids;
    // Objects 1 to 6 are taken by the list below, so two pages give "7 0 R 8 0 R ".
    for (size_t i = 0; i < c.pages.size(); ++i) kids += std::to_string(7 + i) + " 0 R ";
    // An object's place in this list is its number: the two nulls fill 3 and 4 so that the forms
    // land on 5 and 6, as the cases expect.
    std::vector<std::string> objects = {
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(c.pages.size()) + " " +
            c.treeResources + " >>",
        "null", "null", kForm, kOther};
    for (const std::string& extra : c.pages)
      objects.push_back("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 100 100] " + extra + " >>");
    writer_test::OpenedPdf pdf(writer_test::BuildPdf(objects, "/Root 1 0 R"));
    CPDF_Document* document = pdf.document();
    ASSERT_NE(document, nullptr) << c.what;
    // The cast is unchecked and relies on kForm staying fifth.
    auto* form = static_cast<CPDF_Stream*>(document->GetStore()->GetIndirectObject(5));
    ASSERT_NE(form, nullptr) << c.what;
    EXPECT_EQ(KWE_CountFormUses(document, form), c.uses) << c.what;
  }
}

}  // namespace
