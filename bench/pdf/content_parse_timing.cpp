// Every page of the corpus's largest files interpreted into page objects,
// against an independent interpreter tracing the same pages to /dev/null:
// best wall time of three runs and peak resident memory, each run a fresh
// process. Fonts, colour spaces and images come from the test stand-ins, so
// the time is that of the interpreter itself.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "bench/support/corpus_files.h"
#include "bench/support/process_timing.h"
#include "codec/cqz_codecregistry.h"
#include "pdf/cpdf_modulemanager.h"
#include "pdf/page/cpdf_document.h"
#include "pdf/page/cpdf_page.h"
#include "pdf/parser/cpdf_parser.h"
#include "tests/pdf/page/content_test_support.h"

namespace {

constexpr int kFiles = 5;
constexpr int kRuns = 3;

using bench_support::Measure;

Measure Run(const std::vector<std::string>& command) {
  return bench_support::RunProcess(command, kRuns);
}

// The child: every page parsed; prints the page and object counts.
int ParseAllPages(const char* path) {
  CQZ_CodecRegistry* registry = CQZ_CodecRegistry::Create();
  CPDF_ModuleManager::Create()->SetCodecRegistry(registry);
  int status = 1;
  {
    CPDF_Parser parser;
    if (parser.StartParse(CQZ_String8(path)) == PDF_PARSE_SUCCESS) {
      content_test::StandInLoader loader;
      CPDF_Document* document = parser.GetDocument();
      long objects = 0;
      for (int index = 0; index < document->GetPageCount(); ++index) {
        CPDF_Page page;
        page.Load(document, document->GetPage(index), false, &loader);
        page.ParseContent(nullptr);
        objects += page.CountObjects();
      }
      std::printf("%d pages, %ld objects\n", document->GetPageCount(), objects);
      status = 0;
    }
  }
  CPDF_ModuleManager::Destroy();
  CQZ_CodecRegistry::Destroy(registry);
  return status;
}

// The largest files that mutool traces cleanly and quickly enough.
std::vector<std::string> LargestFiles() {
  const std::vector<std::string> files = bench_support::CorpusFilesBySize(PW_CORPUS_DIR);
  std::vector<std::string> paths;
  for (size_t i = 0; i < files.size() && paths.size() < kFiles; ++i) {
    std::string command =
        "timeout 60 mutool draw -q -F trace -o /dev/null '" + files[i] + "' > /dev/null 2>&1";
    if (files[i].find('\'') == std::string::npos && std::system(command.c_str()) == 0)
      paths.push_back(files[i]);
  }
  return paths;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "--parse") == 0) return ParseAllPages(argv[2]);
  std::printf("%-44s %9s %9s %7s %9s %9s\n", "file", "ours s", "mutool s", "m/ours", "ours KB",
              "mutool KB");
  for (const std::string& path : LargestFiles()) {
    Measure ours = Run({"self", "--parse", path});
    Measure mutool = Run({"mutool", "draw", "-q", "-F", "trace", "-o", "/dev/null", path});
    std::string name = path.substr(path.rfind('/') + 1);
    std::printf("%-44.44s %9.4f %9.4f %7.2f %9ld %9ld%s\n", name.c_str(), ours.seconds,
                mutool.seconds, mutool.seconds / ours.seconds, ours.peak_kb, mutool.peak_kb,
                ours.status == 0 ? "" : "  (ours failed)");
  }
  return 0;
}
