// Helpers of the annotation and appearance tests: a one-page document of
// 200 x 200 points built from object texts, with its page loaded.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "pdf/page/cpdf_document.h"
#include "pdf/page/cpdf_documentresourceloader.h"
#include "pdf/page/cpdf_page.h"
#include "tests/pdfwrite/writer_test_support.h"

namespace annot_test {

// A stream object's text: the dictionary entries, then the data.
inline std::string Stream(const std::string& entries, const std::string& data) {
  return "<< " + entries + " /Length " + std::to_string(data.size()) + " >>\nstream\n" + data +
         "\nendstream";
}

// Objects 1 to 3 are the catalog (with the catalog entries), the page tree
// and the page (with the page entries, "Annots" among them); extra objects
// are numbered from 4.
inline std::string OnePageFile(const std::string& page_entries,
                               const std::vector<std::string>& extra,
                               const std::string& catalog_entries = "") {
  std::vector<std::string> objects = {
      "<< /Type /Catalog /Pages 2 0 R " + catalog_entries + " >>",
      "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] " + page_entries + " >>"};
  objects.insert(objects.end(), extra.begin(), extra.end());
  return writer_test::BuildPdf(objects, "/Root 1 0 R");
}

// The file opened with its first page loaded.
class LoadedPage {
 public:
  explicit LoadedPage(std::string bytes) : pdf_(std::move(bytes)), loader_(pdf_.document()) {
    if (pdf_.document()) page_.Load(pdf_.document(), pdf_.document()->GetPage(0), false, &loader_);
  }
  CPDF_Document* document() { return pdf_.document(); }
  CPDF_Page& page() { return page_; }

 private:
  writer_test::OpenedPdf pdf_;
  CPDF_DocumentResourceLoader loader_;
  CPDF_Page page_;
};

}  // namespace annot_test
