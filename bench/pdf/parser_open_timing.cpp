// Open plus page count of the corpus's largest files and of a generated
// 100,000-page file, by our parser and by qpdf and mutool on the same
// files: best wall time of three runs and peak resident memory, each run a
// fresh process; and our time to reach every page through the tree.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "bench/support/corpus_files.h"
#include "bench/support/generated_pdf.h"
#include "bench/support/process_timing.h"
#include "codec/cqz_codecregistry.h"
#include "pdf/cpdf_modulemanager.h"
#include "pdf/page/cpdf_document.h"
#include "pdf/parser/cpdf_parser.h"

namespace {

constexpr int kLargestFiles = 5;
constexpr int kRuns = 3;
constexpr int kGeneratedPages = 100000;
constexpr int kPagesPerNode = 1000;

using bench_support::Measure;

// Best of kRuns fresh processes.
Measure Run(const std::vector<std::string>& command) {
  return bench_support::RunBest(command, kRuns);
}

// The child: open and count pages (and reach every page through the tree
// when asked); the exit status tells success.
int OpenAndCount(const char* path, bool every_page) {
  CQZ_CodecRegistry* registry = CQZ_CodecRegistry::Create();
  CPDF_ModuleManager::Create()->SetCodecRegistry(registry);
  int pages = -1;
  {
    CPDF_Parser parser;
    if (parser.StartParse(CQZ_String8(path)) == PDF_PARSE_SUCCESS)
      pages = parser.GetDocument()->GetPageCount();
    for (int i = 0; every_page && i < pages; ++i) parser.GetDocument()->GetPage(i);
  }
  CPDF_ModuleManager::Destroy();
  CQZ_CodecRegistry::Destroy(registry);
  return pages >= 0 ? 0 : 1;
}

std::vector<std::string> LargestCorpusFiles() {
  const std::vector<std::string> files = bench_support::CorpusFilesBySize(PW_CORPUS_DIR);
  std::vector<std::string> paths;
  for (size_t i = 0; i < files.size() && i < kLargestFiles; ++i) paths.push_back(files[i]);
  return paths;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "--open") == 0) return OpenAndCount(argv[2], false);
  if (argc == 3 && std::strcmp(argv[1], "--pages") == 0) return OpenAndCount(argv[2], true);
  std::vector<std::string> files = LargestCorpusFiles();
  std::string generated =
      bench_support::GeneratePagesPdf("/tmp/pw_parser_100k_pages.pdf", kGeneratedPages, kPagesPerNode);
  if (!generated.empty()) files.push_back(generated);
  std::printf("%-44s %9s %9s %9s %7s %7s %9s %9s %9s %11s\n", "file", "ours s", "qpdf s",
              "mutool s", "q/ours", "m/ours", "ours KB", "qpdf KB", "mutool KB", "all pages s");
  for (const std::string& path : files) {
    Measure ours = Run({"self", "--open", path});
    Measure qpdf = Run({"qpdf", "--show-npages", path});
    Measure mutool = Run({"mutool", "info", path});
    Measure every_page = Run({"self", "--pages", path});
    std::string name = path.substr(path.rfind('/') + 1);
    std::printf("%-44.44s %9.4f %9.4f %9.4f %7.2f %7.2f %9ld %9ld %9ld %11.4f%s\n", name.c_str(),
                ours.seconds, qpdf.seconds, mutool.seconds, qpdf.seconds / ours.seconds,
                mutool.seconds / ours.seconds, ours.peak_kb, qpdf.peak_kb, mutool.peak_kb,
                every_page.seconds, ours.status == 0 ? "" : "  (ours failed)");
  }
  if (!generated.empty()) unlink(generated.c_str());
  return 0;
}
