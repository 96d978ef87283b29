// Loading a long outline: a generated one-page file with 100,000 sibling
// bookmarks. The editor's time is from starting KWE on it to its bookmark
// tree holding every bookmark, less the start on the same page without an
// outline (best of three runs each, through the end-to-end driver); the
// engine's is a fresh native process opening the file and walking the
// outline's First and Next links. The ratio is the editor's load over the
// engine's walk.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "bench/support/generated_pdf.h"
#include "bench/support/process_timing.h"
#include "codec/cqz_codecregistry.h"
#include "pdf/cpdf_modulemanager.h"
#include "pdf/object/cpdf_dictionary.h"
#include "pdf/page/cpdf_document.h"
#include "pdf/parser/cpdf_parser.h"

namespace {

constexpr int kRuns = 3;
constexpr int kBookmarks = 100000;

int OpenAndWalk(const char* path, int expected) {
  CQZ_CodecRegistry* registry = CQZ_CodecRegistry::Create();
  CPDF_ModuleManager::Create()->SetCodecRegistry(registry);
  int count = 0;
  {
    CPDF_Parser parser;
    if (parser.StartParse(CQZ_String8(path)) == PDF_PARSE_SUCCESS) {
      CPDF_Dictionary* outlines = parser.GetDocument()->GetRoot()->GetDict("Outlines");
      for (CPDF_Dictionary* item = outlines ? outlines->GetDict("First") : nullptr;
           item && count <= expected; item = item->GetDict("Next"))
        ++count;
    }
  }
  CPDF_ModuleManager::Destroy();
  CQZ_CodecRegistry::Destroy(registry);
  return count == expected ? 0 : 1;
}

std::string WindowsPath(std::string path) {
  std::replace(path.begin(), path.end(), '/', '\\');
  return "Z:" + path;
}

// Best of kRuns runs of the driver's outline timing; a huge value when none
// finished.
double TimeEditor(const std::string& file, int bookmarks) {
  double best = 1e30;
  const std::string command = std::string(PW_SESSION) + " run " + PW_PREFIX + " " + PW_DRIVER +
                              " bench-outline '" + WindowsPath(std::string(PW_KWE) + ".so") +
                              "' '" + WindowsPath(file) + "' " + std::to_string(bookmarks);
  for (int run = 0; run < kRuns; ++run) {
    FILE* out = popen(command.c_str(), "r");
    if (!out) break;
    char line[256];
    while (std::fgets(line, sizeof line, out)) {
      double ms = 0;
      if (std::sscanf(line, "bench: outline %lf ms", &ms) == 1) best = std::min(best, ms);
    }
    pclose(out);
  }
  return best;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::strcmp(argv[1], "--walk") == 0)
    return OpenAndWalk(argv[2], std::atoi(argv[3]));
  const std::string outline =
      bench_support::GenerateOutlinePdf("/tmp/pw_outline_100k.pdf", kBookmarks);
  const std::string bare = bench_support::GenerateOutlinePdf("/tmp/pw_outline_none.pdf", 0);
  if (outline.empty() || bare.empty()) return 1;
  std::system((std::string(PW_SESSION) + " start " + PW_PREFIX).c_str());
  bench_support::Measure engine = bench_support::RunBest(
      {"self", "--walk", outline, std::to_string(kBookmarks)}, kRuns);
  const double with_outline = TimeEditor(outline, kBookmarks);
  const double without = TimeEditor(bare, 0);
  const double engine_ms = engine.seconds * 1000, editor_ms = with_outline - without;
  std::printf("%-22s %10s %14s %14s %12s %8s\n", "file", "engine ms", "editor ms", "no outline",
              "load ms", "ratio");
  std::printf("%-22s %10.1f %14.1f %14.1f %12.1f %8.1f\n", "100,000 bookmarks", engine_ms,
              with_outline, without, editor_ms, editor_ms / engine_ms);
  std::remove(outline.c_str());
  std::remove(bare.c_str());
  return engine.status == 0 ? 0 : 1;
}
