// Small PDF files of the document-model tests.
#include "pdf_fixtures.h"

#include "tests/support/pdf_builder.h"

namespace doctest {

// Builds the tests' PDF files in memory from lists of object bodies, leaving the file structure
// around them to the shared PDF builder.
std::string MakePdf(const std::vector<std::string>& objects) {
  return test_support::WritePdf(objects);
}

// A body's place in the list is its object number: 3 to 5 are the pages, 6 the content, 7 the
// font. Inserting one earlier shifts the references.
std::string ThreePagePdf() {
  return MakePdf({
      "<< /Type /Catalog /Pages 2 0 R >>",
      "<< /Type /Pages /Kids [3 0 R 4 0 R 5 0 R] /Count 3 /MediaBox [0 0 612 792] /Rotate 90 >>",
      "<< /Type /Page /Parent 2 0 R /Contents 6 0 R /Resources << /Font << /F1 7 0 R >> >> >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 400] /CropBox [0 0 0 0] /Rotate 270 >>",
      "<< /Type /Page /Parent 2 0 R /CropBox [10 20 200 300] /Rotate 450 >>",
      test_support::Stream("", "0 0 1 rg 10 10 50 50 re f 1 0 0 rg 100 100 20 20 re f "
                               "BT /F1 12 Tf 72 700 Td (Hello) Tj ET 0 1 0 rg 200 200 30 30 re f"),
      "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
  });
}

}  // namespace doctest
