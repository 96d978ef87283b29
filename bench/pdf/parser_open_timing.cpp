// Open plus page count of the corpus's largest files and of a generated
// 100,000-page file, by our parser and by qpdf and mutool on the same
// files: best wall time of three runs and peak resident memory, each run a
// fresh process; and our time to reach every page through the tree.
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
#include "pdf/parser/cpdf_parser.h"

namespace {

constexpr int kLargestFiles = 5;
constexpr int kRuns = 3;
constexpr int kGeneratedPages = 100000;
constexpr int kPagesPerNode = 1000;

using bench_support::Measure;

Measure Run(const std::vector<std::string>& command) {
  return bench_support::RunProcess(command, kRuns);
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

std::string GeneratePages(const std::string& path) {
  std::string text = "%PDF-1.4\n";
  std::vector<size_t> offsets;
  auto add = [&](const std::string& body) {
    offsets.push_back(text.size());
    text += std::to_string(offsets.size()) + " 0 obj\n" + body + "\nendobj\n";
  };
  const int nodes = kGeneratedPages / kPagesPerNode;
  add("<< /Type /Catalog /Pages 2 0 R >>");
  std::string kids;
  for (int n = 0; n < nodes; ++n) kids += std::to_string(3 + n) + " 0 R ";
  add("<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(kGeneratedPages) + " >>");
  int first_page = 3 + nodes;
  for (int n = 0; n < nodes; ++n) {
    std::string leaves;
    for (int p = 0; p < kPagesPerNode; ++p)
      leaves += std::to_string(first_page + n * kPagesPerNode + p) + " 0 R ";
    add("<< /Type /Pages /Parent 2 0 R /Kids [" + leaves + "] /Count " +
        std::to_string(kPagesPerNode) + " >>");
  }
  for (int p = 0; p < kGeneratedPages; ++p)
    add("<< /Type /Page /Parent " + std::to_string(3 + p / kPagesPerNode) +
        " 0 R /MediaBox [0 0 612 792] >>");
  size_t xref = text.size();
  text += "xref\n0 " + std::to_string(offsets.size() + 1) + "\n0000000000 65535 f \n";
  char entry[32];
  for (size_t offset : offsets) {
    std::snprintf(entry, sizeof(entry), "%010zu 00000 n \n", offset);
    text += entry;
  }
  text += "trailer\n<< /Size " + std::to_string(offsets.size() + 1) +
          " /Root 1 0 R >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
  FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return "";
  std::fwrite(text.data(), 1, text.size(), file);
  std::fclose(file);
  return path;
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
  std::string generated = GeneratePages("/tmp/pw_parser_100k_pages.pdf");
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
