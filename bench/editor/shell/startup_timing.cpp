// Start-up of the editor: from starting KWE on a file to its document
// window being shown, and from File > Open of a second file in the running
// editor to its window, for a one-page file and a generated 10,000-page
// file; beside the engine alone opening and counting the same files in a
// fresh native process. The editor's times come from the end-to-end driver
// (best of three runs); the ratio is the editor's overhead. "opened" is the
// second opening by the editor's own clock, from its document shell to the
// end of its first paint (best of three; the driver's figure also holds the
// closing of the file dialog and its polling), and "beyond" what it costs
// over the engine: the goal is under 100 ms. Under each file, the editor's
// open clock of the last run: both openings (the start on the file and the
// second file) up to their first paint, split among their stages.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "bench/support/editor_scenario.h"
#include "bench/support/generated_pdf.h"
#include "bench/support/process_timing.h"
#include "codec/cqz_codecregistry.h"
#include "pdf/cpdf_modulemanager.h"
#include "pdf/page/cpdf_document.h"
#include "pdf/parser/cpdf_parser.h"

namespace {

constexpr int kRuns = 3;
constexpr int kLargePages = 10000;
constexpr int kPagesPerNode = 100;

int OpenAndCount(const char* path) {
  CQZ_CodecRegistry* registry = CQZ_CodecRegistry::Create();
  CPDF_ModuleManager::Create()->SetCodecRegistry(registry);
  int pages = -1;
  {
    CPDF_Parser parser;
    if (parser.StartParse(CQZ_String8(path)) == PDF_PARSE_SUCCESS)
      pages = parser.GetDocument()->GetPageCount();
  }
  CPDF_ModuleManager::Destroy();
  CQZ_CodecRegistry::Destroy(registry);
  return pages >= 0 ? 0 : 1;
}

struct EditorTimes {
  double start_ms = 1e30;
  double second_ms = 1e30;
  double opened_ms = 1e30;  // the second opening by the editor's clock
  std::string clock;        // the last run's open clock lines
};

// Best of kRuns runs of the driver's timing scenario.
EditorTimes TimeEditor(const std::string& first, const std::string& second) {
  EditorTimes best;
  std::string command = bench_support::EditorScenarioCommand("bench", first, second);
  for (int run = 0; run < kRuns; ++run) {
    FILE* out = popen(command.c_str(), "r");
    if (!out) break;
    char line[1024];
    best.clock.clear();
    int opens = 0;
    while (std::fgets(line, sizeof line, out)) {
      double total = 0;
      if (std::sscanf(line, "bench: open: total %lf", &total) == 1 && ++opens == 2)
        best.opened_ms = std::min(best.opened_ms, total);
      if (std::strncmp(line, "bench: open:", 12) == 0) best.clock += std::string("  ") + (line + 7);
      double start = 0, second_open = 0;
      if (std::sscanf(line, "bench: start %lf ms, second %lf ms", &start, &second_open) == 2) {
        best.start_ms = std::min(best.start_ms, start);
        best.second_ms = std::min(best.second_ms, second_open);
      }
    }
    pclose(out);
  }
  return best;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "--open") == 0) return OpenAndCount(argv[2]);
  std::string one = bench_support::GeneratePagesPdf("/tmp/pw_startup_1_page.pdf", 1, kPagesPerNode);
  std::string many =
      bench_support::GeneratePagesPdf("/tmp/pw_startup_10k_pages.pdf", kLargePages, kPagesPerNode);
  if (one.empty() || many.empty()) return 1;
  setenv("PAGEWRIGHT_OPEN_CLOCK", "/tmp/pw_startup_clock.txt", 1);
  std::system((std::string(PW_SESSION) + " start " + PW_PREFIX).c_str());
  std::printf("%-16s %10s %12s %8s %14s %8s %11s %11s\n", "file", "engine ms", "editor ms",
              "ratio", "second ms", "ratio", "opened ms", "beyond ms");
  for (const std::string& path : {one, many}) {
    bench_support::Measure engine = bench_support::RunBest({"self", "--open", path}, kRuns);
    // The second open is of the same file copied, so that both opens read equal files.
    std::string copy = path + ".second.pdf";
    std::system(("cp '" + path + "' '" + copy + "'").c_str());
    EditorTimes editor = TimeEditor(path, copy);
    double engine_ms = engine.seconds * 1000;
    std::printf("%-16s %10.1f %12.1f %8.1f %14.1f %8.1f %11.1f %11.1f\n",
                path == one ? "1 page" : "10,000 pages", engine_ms, editor.start_ms,
                editor.start_ms / engine_ms, editor.second_ms, editor.second_ms / engine_ms,
                editor.opened_ms, editor.opened_ms - engine_ms);
    std::printf("%s", editor.clock.c_str());
    std::remove(copy.c_str());
  }
  for (const std::string& path : {one, many}) std::remove(path.c_str());
  std::remove("/tmp/pw_startup_clock.txt");
  return 0;
}
