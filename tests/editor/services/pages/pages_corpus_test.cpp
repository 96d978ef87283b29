// Pages of a corpus sample exported, then read back by independent tools:
// the structure is clean, the pages render and read as their sources do.
#include <gtest/gtest.h>

#include "editor/services/pages/kwe_pageexport.h"
#include "pdf/page/cpdf_document.h"
#include "tests/editor/services/services_test_support.h"

namespace {

using services_test::CorpusSample;

bool ToolsPresent() {
  return writer_test::HaveTool("qpdf") && writer_test::HaveTool("pdftoppm") &&
         writer_test::HaveTool("pdftotext");
}

TEST(ExportPagesCorpus, ExportedPagesMatchTheirSources) {
  if (test_support::CorpusDir().empty() || !ToolsPresent()) GTEST_SKIP();
  auto sample = CorpusSample(10, 2, true);
  ASSERT_GT(sample.size(), 10u);
  int exported = 0;
  for (const auto& [name, pages] : sample) {
    SCOPED_TRACE(name);
    std::string source_path = test_support::CorpusDir() + "/pdf/" + name;
    CPDF_Parser parser;
    if (parser.StartParse(CQZ_String8(source_path.c_str())) != PDF_PARSE_SUCCESS) continue;
    // The last page first, then the first: the order of the list is kept.
    CQZ_TypedArray<int32_t> list;
    list.Add(pages);
    list.Add(1);
    std::string path = writer_test::ScratchPath("exported.pdf");
    ASSERT_EQ(KWE_ExportPages(parser.GetDocument(), list, CQZ_String8(path.c_str())),
              KWE_ExportResult::kDone);
    ++exported;
    std::string output;
    int check = writer_test::Run("qpdf --check " + writer_test::Quote(path), &output);
    EXPECT_TRUE(check == 0 || check == 3) << output;
    const int source_pages[] = {pages, 1};
    for (int i = 0; i < 2; ++i) {
      EXPECT_EQ(services_test::PageText(path, i + 1),
                services_test::PageText(source_path, source_pages[i]));
      double share = services_test::DifferingShare(
          services_test::RenderPage(path, i + 1, 30),
          services_test::RenderPage(source_path, source_pages[i], 30));
      EXPECT_LT(share, 0.01) << "page " << source_pages[i];
    }
  }
  EXPECT_GT(exported, 10);
}

}  // namespace
