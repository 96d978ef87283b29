// Page 1 of the corpus's most content-heavy large files rendered at 150 dpi
// to PPM by our renderer, mutool and pdftoppm: best wall time of three runs
// and peak resident memory, each run a fresh process; per-file and total
// ratios (theirs / ours, above 1 when we are faster); then the figures the
// renderer is held to: the geometric mean of ours / the faster reader, the
// worst such page, and peak memory against the smaller reader's.
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "bench/support/corpus_files.h"
#include "bench/support/process_timing.h"
#include "pdf/page/cpdf_document.h"
#include "pdf/page/cpdf_documentresourceloader.h"
#include "pdf/page/cpdf_page.h"
#include "pdf/parser/cpdf_parser.h"
#include "tests/render/pdfrender/harness/page_render.h"

namespace {

constexpr int kCandidates = 150;  // largest files looked at
constexpr int kFiles = 30;        // of them, those with the most page objects on page 1
constexpr int kRuns = 3;
constexpr const char* kDpi = "150";
constexpr const char* kOutput = "/tmp/pw_page_render_timing.ppm";
constexpr const char* kOutputPrefix = "/tmp/pw_page_render_timing";

// Objects of the file's first page, -1 when it does not open.
int CountFirstPageObjects(const std::string& path) {
  CPDF_Parser parser;
  if (parser.StartParse(CQZ_String8(path.c_str())) != PDF_PARSE_SUCCESS) return -1;
  CPDF_Document* document = parser.GetDocument();
  CPDF_Dictionary* dict = document->GetPageCount() > 0 ? document->GetPage(0) : nullptr;
  if (!dict) return -1;
  CPDF_DocumentResourceLoader loader(document);
  CPDF_Page page;
  page.Load(document, dict, false, &loader);
  page.ParseContent(nullptr);
  return page.CountObjects();
}

// The child: prints the chosen files, one a line.
int PrintContentHeavyFiles() {
  std::vector<std::pair<int, std::string>> ranked;
  render_harness::RenderEngine engine;
  const std::vector<std::string> files = bench_support::CorpusFilesBySize(PW_CORPUS_DIR);
  for (size_t i = 0; i < files.size() && int(i) < kCandidates; ++i) {
    const int objects = CountFirstPageObjects(files[i]);
    if (objects > 0) ranked.emplace_back(objects, files[i]);
  }
  std::sort(ranked.rbegin(), ranked.rend());
  for (size_t i = 0; i < ranked.size() && int(i) < kFiles; ++i)
    std::printf("%s\n", ranked[i].second.c_str());
  return 0;
}

// Chosen in a process of its own, so that the parsing does not swell the
// memory the timed processes inherit.
std::vector<std::string> ContentHeavyFiles() {
  std::vector<std::string> paths;
  char self[4096];
  const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
  if (length <= 0) return paths;
  self[length] = 0;
  FILE* pipe = popen(("'" + std::string(self) + "' --rank").c_str(), "r");
  if (!pipe) return paths;
  char line[4096];
  while (std::fgets(line, sizeof line, pipe)) {
    std::string path = line;
    if (!path.empty() && path.back() == '\n') path.pop_back();
    if (!path.empty()) paths.push_back(path);
  }
  pclose(pipe);
  return paths;
}

// The child: page 1 rendered and written; the harness's exit codes.
int RenderFirstPage(const char* path, const char* dpi, const char* output) {
  render_harness::RenderEngine engine;
  if (!engine.IsReady()) return render_harness::kNoBitmap;
  CQZ_Bitmap bitmap;
  int status = render_harness::RenderFilePage(path, 0, float(std::atof(dpi)), &bitmap);
  if (status == render_harness::kRendered && !render_harness::WritePpm(bitmap, output)) status = 6;
  return status;
}

struct Totals {
  double ours = 0, mutool = 0, pdftoppm = 0;
  long ours_kb = 0, mutool_kb = 0, pdftoppm_kb = 0;
  double log_ratio_sum = 0;  // of ours / the faster reader, per page
  double worst_ratio = 0;
  std::string worst_page;
  double worst_memory_ratio = 0;  // ours / the smaller reader's peak, per page
  std::string worst_memory_page;
};

void AddPage(Totals& totals, const std::string& name, const bench_support::Measure& ours,
             const bench_support::Measure& mutool, const bench_support::Measure& pdftoppm) {
  totals.ours += ours.seconds;
  totals.mutool += mutool.seconds;
  totals.pdftoppm += pdftoppm.seconds;
  totals.ours_kb = std::max(totals.ours_kb, ours.peak_kb);
  totals.mutool_kb = std::max(totals.mutool_kb, mutool.peak_kb);
  totals.pdftoppm_kb = std::max(totals.pdftoppm_kb, pdftoppm.peak_kb);
  const double ratio = ours.seconds / std::max(1e-6, std::min(mutool.seconds, pdftoppm.seconds));
  totals.log_ratio_sum += std::log(ratio);
  if (ratio > totals.worst_ratio) {
    totals.worst_ratio = ratio;
    totals.worst_page = name;
  }
  const double memory =
      double(ours.peak_kb) / std::max(1L, std::min(mutool.peak_kb, pdftoppm.peak_kb));
  if (memory > totals.worst_memory_ratio) {
    totals.worst_memory_ratio = memory;
    totals.worst_memory_page = name;
  }
}

void PrintFigures(const Totals& totals, int pages) {
  const long smaller_kb = std::min(totals.mutool_kb, totals.pdftoppm_kb);
  std::printf("geometric mean of ours / faster reader: %.3f (goal at most 0.8)\n",
              std::exp(totals.log_ratio_sum / pages));
  std::printf("worst page ours / faster reader: %.2f, %s (goal at most 2)\n", totals.worst_ratio,
              totals.worst_page.c_str());
  std::printf(
      "peak memory ours %ld KB / smaller reader's %ld KB: %.2f (goal at most 1); worst page "
      "%.2f, %s\n",
      totals.ours_kb, smaller_kb, double(totals.ours_kb) / std::max(1L, smaller_kb),
      totals.worst_memory_ratio, totals.worst_memory_page.c_str());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 5 && std::strcmp(argv[1], "--render") == 0)
    return RenderFirstPage(argv[2], argv[3], argv[4]);
  if (argc == 2 && std::strcmp(argv[1], "--rank") == 0) return PrintContentHeavyFiles();
  const std::vector<std::string> files = ContentHeavyFiles();
  std::printf("%-44s %8s %8s %8s %7s %7s %9s %9s %9s\n", "file (page 1, 150 dpi)", "ours s",
              "mutool s", "pdftoppm", "m/ours", "p/ours", "ours KB", "mutool KB", "ppm KB");
  Totals totals;
  int timed = 0;
  for (const std::string& path : files) {
    using bench_support::RunBest;
    const bench_support::Measure ours = RunBest({"self", "--render", path, kDpi, kOutput}, kRuns);
    const bench_support::Measure mutool = RunBest(
        {"mutool", "draw", "-q", "-c", "rgb", "-r", kDpi, "-F", "pnm", "-o", kOutput, path, "1"},
        kRuns);
    const bench_support::Measure pdftoppm =
        RunBest({"pdftoppm", "-r", kDpi, "-f", "1", "-l", "1", "-singlefile", "-hide-annotations",
                 path, kOutputPrefix},
                kRuns);
    const std::string name = path.substr(path.rfind('/') + 1);
    const bool all_ran = ours.status == 0 && mutool.status == 0 && pdftoppm.status == 0;
    std::printf("%-44.44s %8.3f %8.3f %8.3f %7.2f %7.2f %9ld %9ld %9ld%s\n", name.c_str(),
                ours.seconds, mutool.seconds, pdftoppm.seconds, mutool.seconds / ours.seconds,
                pdftoppm.seconds / ours.seconds, ours.peak_kb, mutool.peak_kb, pdftoppm.peak_kb,
                all_ran ? "" : "  (a tool failed: left out of the totals)");
    if (!all_ran) continue;
    ++timed;
    AddPage(totals, name, ours, mutool, pdftoppm);
  }
  std::remove(kOutput);
  if (timed == 0) return 1;
  std::printf(
      "total of %d pages: ours %.3f s, mutool %.3f s, pdftoppm %.3f s; mutool/ours %.2f, "
      "pdftoppm/ours %.2f; per page ours %.4f s; peak KB ours %ld, mutool %ld, pdftoppm %ld\n",
      timed, totals.ours, totals.mutool, totals.pdftoppm, totals.mutool / totals.ours,
      totals.pdftoppm / totals.ours, totals.ours / timed, totals.ours_kb, totals.mutool_kb,
      totals.pdftoppm_kb);
  PrintFigures(totals, timed);
  return 0;
}
