// Helpers of the file parser tests: small PDF files assembled from object
// bodies with a correct cross-reference table, files made by qpdf, and a
// parser opened over a text held beside it.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "codec/cqz_codecregistry.h"
#include "pdf/cpdf_modulemanager.h"
#include "pdf/parser/cpdf_parser.h"
#include "tests/support/engine_root.h"

namespace pdf_test {

struct PdfParts {
  std::vector<std::string> bodies;  // objects 1, 2, ... in order
  std::string trailer_extra;        // entries added to the trailer
  std::string prefix;               // bytes before "%PDF"
};

// A file with the bodies as objects 1..n, a table, a trailer naming object 1
// as Root, and a correct startxref. Offsets count from the header.
std::string MakePdf(const PdfParts& parts);
// "%PDF-1.4" and a page tree of count pages (objects 1 catalog, 2 pages,
// 3.. pages), as bodies for MakePdf.
std::vector<std::string> PageTreeBodies(int count);

// Runs qpdf with the arguments on input and gives the output file's bytes;
// empty when qpdf is missing or failed.
std::string QpdfTransform(const std::string& input, const std::vector<std::string>& arguments);

// A parser over a copy of the text; the copy outlives the parser.
class OpenedPdf {
 public:
  explicit OpenedPdf(std::string text, const std::string& password = "");
  int result() const { return result_; }
  CPDF_Parser& parser() { return parser_; }
  CPDF_Document* document() { return parser_.GetDocument(); }

 private:
  std::string text_;
  CPDF_Parser parser_;
  int result_;
};

// Starts the engine root with the codec registry for the suite (flate data
// in object streams and cross-reference streams).
class ParserTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite();
  static void TearDownTestSuite();

 private:
  static test_support::EngineRoot engine_;
};

}  // namespace pdf_test
