// A corpus sample optimised and saved, then read back by independent tools:
// the structure is clean, the file holds no more objects than a plain save, and every
// checked page renders and reads as before.
#include <gtest/gtest.h>

#include "editor/services/optimize/ckwe_docoptimizer.h"
#include "pdf/page/cpdf_document.h"
#include "pdfwrite/cpdf_filewriter.h"
#include "tests/editor/services/services_test_support.h"

namespace {

// The objects a saved file holds.
int CountObjects(const std::string& path) {
  CPDF_Parser parser;
  // A file that does not parse gives -1, which no readable file can give.
  if (parser.StartParse(CQZ_String8(path.c_str())) != PDF_PARSE_SUCCESS) return -1;
  int count = 0;
  // Object 0 heads the free list and is skipped. Free numbers are not counted, only objects stored
  // directly or inside an object stream.
  for (uint32_t objnum = 1; objnum < parser.GetXRefSize(); ++objnum) {
    uint8_t type = parser.GetObjectType(objnum);
    if (type == PDF_XREF_IN_FILE || type == PDF_XREF_IN_OBJSTREAM) ++count;
  }
  return count;
}

TEST(OptimizeCorpus, OptimisedSavesMatchTheirSources) {
  if (test_support::CorpusDir().empty() || !writer_test::HaveTool("qpdf") ||
      !writer_test::HaveTool("pdftoppm"))
    GTEST_SKIP();
  auto sample = services_test::CorpusSample(20, 1, true);
  ASSERT_GT(sample.size(), 10u);
  int optimised = 0;
  for (const auto& [name, pages] : sample) {
    SCOPED_TRACE(name);
    std::string source_path = test_support::CorpusDir() + "/pdf/" + name;
    std::string plain = writer_test::ScratchPath("plain.pdf");
    std::string path = writer_test::ScratchPath("optimised.pdf");
    {
      // The baseline comes from a parser of its own, closed before the optimiser runs. A sample
      // that cannot be parsed is passed over here.
      CPDF_Parser parser;
      if (parser.StartParse(CQZ_String8(source_path.c_str())) != PDF_PARSE_SUCCESS) continue;
      CPDF_FileWriter writer(parser.GetDocument());
      ASSERT_TRUE(writer.WriteToFile(CQZ_String8(plain.c_str()), 0));
    }
    CPDF_Parser parser;
    // The same file parsed a moment ago, so a failure now is an error and not a reason to skip.
    ASSERT_EQ(parser.StartParse(CQZ_String8(source_path.c_str())), PDF_PARSE_SUCCESS);
    CKWE_DocOptimizer optimizer;
    int result = optimizer.Optimize(parser.GetDocument());
    // A refused document is no failure, but it is not counted either.
    if (result == KWE_OPTIMIZE_NOT_PERMITTED) continue;
    ASSERT_EQ(result, KWE_OPTIMIZE_DONE);
    CPDF_FileWriter writer(parser.GetDocument());
    ASSERT_TRUE(writer.WriteToFile(CQZ_String8(path.c_str()), 0));
    ++optimised;
    std::string output;
    int check = writer_test::Run("qpdf --check " + writer_test::Quote(path), &output);
    // qpdf returns 0 for a clean file and 3 for one with warnings only; errors give another code.
    EXPECT_TRUE(check == 0 || check == 3) << output;
    // Compared with the plain save and not the source, because both files then went through the
    // same writer.
    EXPECT_LE(CountObjects(path), CountObjects(plain));
    // For a document of one page both numbers are 1 and the page is simply checked twice.
    for (int page : {1, pages}) {
      EXPECT_EQ(services_test::PageText(path, page), services_test::PageText(source_path, page));
      double share = services_test::DifferingShare(services_test::RenderPage(path, page, 30),
                                                   services_test::RenderPage(source_path, page, 30));
      // Text must match exactly, while the rendering may differ in less than one percent.
      EXPECT_LT(share, 0.01) << "page " << page;
    }
  }
  // Keeps the test from passing when nearly every sample was skipped.
  EXPECT_GT(optimised, 10);
}

}  // namespace
