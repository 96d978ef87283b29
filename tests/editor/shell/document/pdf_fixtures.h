// Small PDF files for the document-model tests, natively and under Wine.
#pragma once

#include <string>
#include <vector>

namespace doctest {

// A PDF file of the numbered object bodies (object 1 is the catalog) with a
// correct cross-reference table.
std::string MakePdf(const std::vector<std::string>& objects);
// Three pages under one Pages node with MediaBox and Rotate 90 to inherit:
// page 1 paints four objects (blue, red rectangles, a Helvetica text, a
// green rectangle at x 10, 100, 72, 200); page 2 has its own MediaBox
// 300 x 400, CropBox [0 0 0 0] and Rotate 270; page 3 has CropBox
// [10 20 200 300] and Rotate 450.
std::string ThreePagePdf();

}  // namespace doctest
