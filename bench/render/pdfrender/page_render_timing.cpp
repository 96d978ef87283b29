// Page 1 of every corpus file rendered at 150 dpi to PPM by our renderer,
// mutool and pdftoppm: the best processor time (user plus system) of three
// runs and peak resident memory, each run a fresh process. Beside the whole
// corpus, two sets of it: the files with the most page objects on page 1
// among the largest, and the largest files. Per set, the figures the
// renderer is held to: the geometric mean of ours / the faster reader, the
// worst such pages, and peak memory against the smaller reader's; the worst
// pages and the slowest with their time split among the stages of
// rendering. Pages are timed by several workers at once (processor time is
// each process's own): `page_render_timing [--jobs N]`, 4 by default.
//
// `page_render_timing --fixed-cost` times instead what a process costs
// before its page: tiny pages made here (empty, a few paths, text in a
// standard font, text in an embedded font) at 72 dpi by the three renderers,
// best processor time of many runs, beside each program run on a file that
// does not exist (its start and end alone) and a program that does nothing.
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "base/qz_stageclock.h"
#include "bench/support/corpus_files.h"
#include "bench/support/process_timing.h"
#include "pdf/page/cpdf_document.h"
#include "pdf/page/cpdf_documentresourceloader.h"
#include "pdf/page/cpdf_page.h"
#include "pdf/parser/cpdf_parser.h"
#include "tests/render/pdfrender/harness/page_render.h"
#include "tests/support/netpbm.h"
#include "tests/support/pdf_builder.h"

namespace {

constexpr int kCandidates = 150;  // largest files looked at
constexpr int kFiles = 30;        // files per set
constexpr int kWorstShown = 10;
constexpr int kRuns = 3;
constexpr int kJobs = 4;
constexpr unsigned kTimeLimitSeconds = 120;  // a run still going is ended and left out
constexpr const char* kDpi = "150";
constexpr const char* kOutputPrefix = "/tmp/pw_page_render_timing";
constexpr int kNoPage = 7;  // the status of a run that wrote no whole page

// The renderings' files of this run: named by its process, so that two runs
// at once do not write over each other's pages.
std::string RunFile(const std::string& name) {
  return kOutputPrefix + std::to_string(getpid()) + "_" + name;
}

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

// The child: prints the files of both sets, one a line, each after the
// set's letter: 'h' for the heaviest pages, 'l' for the largest files.
int PrintSets() {
  std::vector<std::pair<int, std::string>> ranked;
  std::vector<std::string> largest;
  render_harness::RenderEngine engine;
  const std::vector<std::string> files = bench_support::CorpusFilesBySize(PW_CORPUS_DIR);
  for (size_t i = 0; i < files.size() && int(i) < kCandidates; ++i) {
    const int objects = CountFirstPageObjects(files[i]);
    if (objects < 0) continue;
    if (objects > 0) ranked.emplace_back(objects, files[i]);
    if (int(largest.size()) < kFiles) largest.push_back(files[i]);
  }
  std::sort(ranked.rbegin(), ranked.rend());
  for (size_t i = 0; i < ranked.size() && int(i) < kFiles; ++i)
    std::printf("h%s\n", ranked[i].second.c_str());
  for (const std::string& path : largest) std::printf("l%s\n", path.c_str());
  return 0;
}

struct Sets {
  std::vector<std::string> heaviest, largest;
};

// Chosen in a process of its own, so that the parsing does not swell the
// memory the timed processes inherit.
Sets ChooseSets() {
  Sets sets;
  char self[4096];
  const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
  if (length <= 0) return sets;
  self[length] = 0;
  FILE* pipe = popen(("'" + std::string(self) + "' --rank").c_str(), "r");
  if (!pipe) return sets;
  char line[4096];
  while (std::fgets(line, sizeof line, pipe)) {
    std::string path = line + 1;
    if (!path.empty() && path.back() == '\n') path.pop_back();
    if (path.empty()) continue;
    (line[0] == 'h' ? sets.heaviest : sets.largest).push_back(path);
  }
  pclose(pipe);
  return sets;
}

// The child: page 1 rendered and written, with the stage clock on when
// asked; the harness's exit codes.
int RenderFirstPage(const char* path, const char* dpi, const char* output,
                    bool stage_clock = false) {
  render_harness::RenderEngine engine;
  if (!engine.IsReady()) return render_harness::kNoBitmap;
  QZ_SetStageClock(stage_clock);
  CQZ_Bitmap bitmap;
  int status = render_harness::RenderFilePage(path, 0, float(std::atof(dpi)), &bitmap);
  if (status == render_harness::kRendered && !render_harness::WritePpm(bitmap, output)) status = 6;
  return status;
}

// The child: page 1 rendered and written with the stage clock on; prints
// each stage's share of the time, one "name percent" a line.
int PrintStageSplit(const char* path, const char* dpi, const char* output) {
  const int status = RenderFirstPage(path, dpi, output, true);
  double total = 0;
  for (int stage = 0; stage < QZ_STAGE_COUNT; ++stage) total += QZ_GetStageSeconds(QZ_Stage(stage));
  for (int stage = 0; stage <= QZ_STAGE_COMPOSITE; ++stage) {
    std::printf("%s %.0f\n", QZ_StageName(QZ_Stage(stage)),
                100 * QZ_GetStageSeconds(QZ_Stage(stage)) / std::max(total, 1e-9));
  }
  return status;
}

// The page's time split, from a child of its own: "parse 12 %, fonts 3 %...".
std::string StageSplit(const std::string& path) {
  FILE* pipe = popen(("'/proc/" + std::to_string(getpid()) + "/exe' --split '" + path + "' " +
                      kDpi + " " + RunFile("split.ppm"))
                         .c_str(),
                     "r");
  if (!pipe) return "";
  std::string split;
  char line[256];
  while (std::fgets(line, sizeof line, pipe)) {
    std::string entry = line;
    if (!entry.empty() && entry.back() == '\n') entry.pop_back();
    split += (split.empty() ? "" : ", ") + entry + " %";
  }
  pclose(pipe);
  return split;
}

struct PageTimes {
  std::string path, name;
  bench_support::Measure ours, mutool, pdftoppm;
  bool AllRan() const { return ours.status == 0 && mutool.status == 0 && pdftoppm.status == 0; }
  double Ratio() const {
    return ours.cpu_seconds / std::max(1e-6, std::min(mutool.cpu_seconds, pdftoppm.cpu_seconds));
  }
  double MemoryRatio() const {
    return double(ours.peak_kb) / std::max(1L, std::min(mutool.peak_kb, pdftoppm.peak_kb));
  }
};

struct PageSize {
  int width = 0, height = 0;
};

// The size of an 8-bit RGB image with all its rows, 0 by 0 for any other
// file; read by its header and length alone: the pixels are not read into
// this process, whose memory every timed process inherits until it starts
// its program.
PageSize WholePageSize(const std::string& path) {
  FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) return {};
  std::vector<uint8_t> head(64);
  head.resize(std::fread(head.data(), 1, head.size(), file));
  std::fseek(file, 0, SEEK_END);
  const long size = std::ftell(file);
  std::fclose(file);
  const test_support::Pnm image = test_support::ParsePnm(head);
  const size_t header = head.size() - image.pixels.size();
  const bool whole = image.channels == 3 && image.maxval == 255 && image.width > 0 &&
                     image.height > 0 && size > 0 &&
                     size_t(size) >= header + size_t(image.width) * size_t(image.height) * 3;
  return whole ? PageSize{image.width, image.height} : PageSize{};
}

// Timed by the worker of that number, which writes files of its own.
PageTimes TimePage(const std::string& path, int worker) {
  const std::string prefix = RunFile(std::to_string(worker));
  const std::string output = prefix + ".ppm";
  auto best = [](std::vector<std::string> command) {
    return bench_support::RunBest(std::move(command), kRuns, kTimeLimitSeconds);
  };
  // A run that exits well without a whole page of about our size (a reader
  // that meets a page it cannot read may write an empty or a one-pixel
  // image) counts as failed.
  PageSize ours_size;  // of our rendering, which comes first
  auto rendered = [&](bench_support::Measure measure, bool ours = false) {
    const PageSize size = WholePageSize(output);
    if (ours) ours_size = size;
    const bool near_ours = ours_size.width == 0 || (std::abs(size.width - ours_size.width) <= 2 &&
                                                    std::abs(size.height - ours_size.height) <= 2);
    if (measure.status == 0 && (size.width == 0 || !near_ours)) measure.status = kNoPage;
    std::remove(output.c_str());
    return measure;
  };
  PageTimes times;
  times.path = path;
  times.name = path.substr(path.rfind('/') + 1);
  times.ours = rendered(best({"self", "--render", path, kDpi, output}), true);
  times.mutool = rendered(
      best({"mutool", "draw", "-q", "-c", "rgb", "-r", kDpi, "-F", "pnm", "-o", output, path, "1"}));
  // pdftoppm names its file by the prefix: the same file as output.
  times.pdftoppm = rendered(best({"pdftoppm", "-r", kDpi, "-f", "1", "-l", "1", "-singlefile",
                                  "-hide-annotations", path, prefix}));
  return times;
}

// Every file timed once, by jobs workers taking the next file in turn.
std::map<std::string, PageTimes> TimePages(const std::vector<std::string>& paths, int jobs) {
  std::vector<PageTimes> times(paths.size());
  std::atomic<size_t> next{0};
  std::vector<std::thread> workers;
  for (int worker = 0; worker < jobs; ++worker) {
    workers.emplace_back([&, worker] {
      for (size_t i = next++; i < paths.size(); i = next++) times[i] = TimePage(paths[i], worker);
    });
  }
  for (std::thread& worker : workers) worker.join();
  std::map<std::string, PageTimes> by_path;
  for (PageTimes& page : times) by_path.emplace(page.path, std::move(page));
  return by_path;
}

void PrintRow(const PageTimes& page) {
  std::printf("%-44.44s %8.3f %8.3f %8.3f %7.2f %9ld %9ld %9ld%s\n", page.name.c_str(),
              page.ours.cpu_seconds, page.mutool.cpu_seconds, page.pdftoppm.cpu_seconds,
              page.Ratio(), page.ours.peak_kb, page.mutool.peak_kb, page.pdftoppm.peak_kb,
              page.AllRan() ? "" : "  (a tool failed: left out of the figures)");
}

// The set's table (when asked for) and its three figures; the pages where
// a tool failed are left out of the figures.
void PrintSet(const char* title, const std::vector<const PageTimes*>& set, bool table) {
  std::printf("\n== %s\n", title);
  if (table) {
    std::printf("%-44s %8s %8s %8s %7s %9s %9s %9s\n", "file (page 1, 150 dpi)", "ours s",
                "mutool s", "pdftoppm", "ours/f", "ours KB", "mutool KB", "ppm KB");
  }
  std::vector<const PageTimes*> timed;
  double log_ratio_sum = 0, ours = 0, mutool = 0, pdftoppm = 0;
  long ours_kb = 0, mutool_kb = 0, pdftoppm_kb = 0;
  for (const PageTimes* page : set) {
    if (table) PrintRow(*page);
    if (!page->AllRan()) continue;
    timed.push_back(page);
    log_ratio_sum += std::log(page->Ratio());
    ours += page->ours.cpu_seconds;
    mutool += page->mutool.cpu_seconds;
    pdftoppm += page->pdftoppm.cpu_seconds;
    ours_kb = std::max(ours_kb, page->ours.peak_kb);
    mutool_kb = std::max(mutool_kb, page->mutool.peak_kb);
    pdftoppm_kb = std::max(pdftoppm_kb, page->pdftoppm.peak_kb);
  }
  if (timed.empty()) return;
  const long smaller_kb = std::min(mutool_kb, pdftoppm_kb);
  if (!table && timed.size() < set.size())
    std::printf("%zu pages left out: a tool failed on them\n", set.size() - timed.size());
  std::printf("total of %zu pages: ours %.3f s, mutool %.3f s, pdftoppm %.3f s\n", timed.size(),
              ours, mutool, pdftoppm);
  std::printf("geometric mean of ours / faster reader: %.3f (goal at most 0.6)\n",
              std::exp(log_ratio_sum / double(timed.size())));
  std::sort(timed.begin(), timed.end(),
            [](const PageTimes* a, const PageTimes* b) { return a->Ratio() > b->Ratio(); });
  std::printf("worst pages ours / faster reader (goal at most 1.5), each with its time split:\n");
  for (size_t i = 0; i < timed.size() && int(i) < kWorstShown; ++i) {
    std::printf("  %.2f %s (ours %.3f s, faster reader %.3f s): %s\n", timed[i]->Ratio(),
                timed[i]->name.c_str(), timed[i]->ours.cpu_seconds,
                std::min(timed[i]->mutool.cpu_seconds, timed[i]->pdftoppm.cpu_seconds),
                StageSplit(timed[i]->path).c_str());
  }
  const PageTimes* slowest =
      *std::max_element(timed.begin(), timed.end(), [](const PageTimes* a, const PageTimes* b) {
        return a->ours.cpu_seconds < b->ours.cpu_seconds;
      });
  std::printf("slowest page %.3f s, %s: %s\n", slowest->ours.cpu_seconds, slowest->name.c_str(),
              StageSplit(slowest->path).c_str());
  const PageTimes* worst_memory = *std::max_element(
      timed.begin(), timed.end(),
      [](const PageTimes* a, const PageTimes* b) { return a->MemoryRatio() < b->MemoryRatio(); });
  std::printf(
      "peak memory ours %ld KB / smaller reader's %ld KB: %.2f (goal at most 1); worst page "
      "%.2f, %s\n",
      ours_kb, smaller_kb, double(ours_kb) / std::max(1L, smaller_kb), worst_memory->MemoryRatio(),
      worst_memory->name.c_str());
}

// Every page's figures, a line each, for looking at the whole spread.
void WriteTable(const std::map<std::string, PageTimes>& times) {
  const std::string path = std::string(kOutputPrefix) + ".tsv";
  FILE* table = std::fopen(path.c_str(), "w");
  if (!table) return;
  std::fprintf(table, "file\tours s\tmutool s\tpdftoppm s\tours/f\tours KB\tmutool KB\tppm KB\n");
  for (const auto& [name, page] : times) {
    std::fprintf(table, "%s\t%.4f\t%.4f\t%.4f\t%.3f\t%ld\t%ld\t%ld\n", page.name.c_str(),
                 page.ours.cpu_seconds, page.mutool.cpu_seconds, page.pdftoppm.cpu_seconds,
                 page.AllRan() ? page.Ratio() : -1.0, page.ours.peak_kb, page.mutool.peak_kb,
                 page.pdftoppm.peak_kb);
  }
  std::fclose(table);
  std::printf("every page's figures: %s\n", path.c_str());
}

// The fixed cost's pages: one-page files of the content and resources, the
// extra objects numbered from 5.
constexpr int kFixedCostRuns = 40;
constexpr const char* kEmbeddedFontFile =
    "/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf";

std::string TinyPage(const std::string& box, const std::string& content,
                     const std::string& resources, const std::vector<std::string>& extra = {}) {
  std::vector<std::string> bodies = {
      "<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [" + box + "] /Resources " + resources +
          " /Contents 4 0 R >>",
      test_support::Stream("", content)};
  bodies.insert(bodies.end(), extra.begin(), extra.end());
  return test_support::WritePdf(bodies);
}

std::string TextLines(int lines) {
  std::string text = "BT /F1 10 Tf 10 190 Td 12 TL\n";
  for (int i = 0; i < lines; ++i)
    text += "(The quick brown fox jumps over the lazy dog " + std::to_string(i) + ") '\n";
  return text + "ET";
}

std::vector<std::pair<std::string, std::string>> FixedCostPages() {
  std::ifstream font_file(kEmbeddedFontFile, std::ios::binary);
  const std::string font((std::istreambuf_iterator<char>(font_file)),
                         std::istreambuf_iterator<char>());
  const std::string text_box = "0 0 300 200";
  return {
      {"empty page", TinyPage("0 0 72 72", "", "<< >>")},
      {"a few paths",
       TinyPage("0 0 200 200", "1 0 0 RG 4 w 10 10 m 190 190 l S 0 0 1 rg 50 50 100 60 re f",
                "<< >>")},
      {"text, standard font",
       TinyPage(text_box, TextLines(15), "<< /Font << /F1 5 0 R >> >>",
                {"<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"})},
      {"text, embedded font",
       TinyPage(text_box, TextLines(15), "<< /Font << /F1 5 0 R >> >>",
                {"<< /Type /Font /Subtype /TrueType /BaseFont /LiberationSans /FirstChar 32"
                 " /LastChar 32 /Widths [278] /FontDescriptor 6 0 R >>",
                 "<< /Type /FontDescriptor /FontName /LiberationSans /Flags 32"
                 " /FontBBox [-203 -303 1050 910] /ItalicAngle 0 /Ascent 905 /Descent -212"
                 " /CapHeight 716 /StemV 80 /FontFile2 7 0 R >>",
                 test_support::Stream("/Length1 " + std::to_string(font.size()), font)})},
  };
}

void PrintFixedCostRow(const std::string& what, const std::string& path, const std::string& output) {
  const std::string prefix = output.substr(0, output.size() - 4);
  auto best = [](std::vector<std::string> command) {
    return bench_support::RunBest(std::move(command), kFixedCostRuns, kTimeLimitSeconds);
  };
  const double ours = best({"self", "--render", path, "72", output}).cpu_seconds;
  const double mutool =
      best({"mutool", "draw", "-q", "-c", "rgb", "-r", "72", "-F", "pnm", "-o", output, path, "1"})
          .cpu_seconds;
  const double pdftoppm = best({"pdftoppm", "-r", "72", "-f", "1", "-l", "1", "-singlefile",
                                "-hide-annotations", path, prefix})
                              .cpu_seconds;
  std::printf("%-28s %8.2f %8.2f %8.2f %7.2f\n", what.c_str(), 1000 * ours, 1000 * mutool,
              1000 * pdftoppm, ours / std::max(1e-6, std::min(mutool, pdftoppm)));
}

// Each program's start and end, on a file that does not exist, then each
// tiny page.
int PrintFixedCost() {
  const std::string output = RunFile("fixed.ppm");
  std::printf("%-28s %8s %8s %8s %7s\n", "72 dpi, best processor ms", "ours", "mutool",
              "pdftoppm", "ours/f");
  std::printf("%-28s %8.2f\n", "a program doing nothing",
              1000 * bench_support::RunBest({"true"}, kFixedCostRuns).cpu_seconds);
  PrintFixedCostRow("no such file", RunFile("missing.pdf"), output);
  for (const auto& [what, bytes] : FixedCostPages()) {
    const std::string path = RunFile("fixed.pdf");
    std::ofstream(path, std::ios::binary) << bytes;
    PrintFixedCostRow(what, path, output);
    std::remove(path.c_str());
  }
  std::remove(output.c_str());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 5 && std::strcmp(argv[1], "--render") == 0)
    return RenderFirstPage(argv[2], argv[3], argv[4]);
  if (argc == 5 && std::strcmp(argv[1], "--split") == 0)
    return PrintStageSplit(argv[2], argv[3], argv[4]);
  if (argc == 2 && std::strcmp(argv[1], "--rank") == 0) return PrintSets();
  if (argc == 2 && std::strcmp(argv[1], "--fixed-cost") == 0) return PrintFixedCost();
  const int jobs = argc == 3 && std::strcmp(argv[1], "--jobs") == 0 ? std::atoi(argv[2]) : kJobs;
  if (jobs < 1) return 2;
  const Sets sets = ChooseSets();
  std::vector<std::string> every = bench_support::CorpusFilesBySize(PW_CORPUS_DIR);
  std::sort(every.begin(), every.end());
  const std::map<std::string, PageTimes> times = TimePages(every, jobs);
  if (times.empty()) return 1;
  WriteTable(times);
  auto set_times = [&](const std::vector<std::string>& paths) {
    std::vector<const PageTimes*> set;
    for (const std::string& path : paths) set.push_back(&times.at(path));
    return set;
  };
  PrintSet("heaviest pages", set_times(sets.heaviest), true);
  PrintSet("largest files", set_times(sets.largest), true);
  PrintSet("every corpus file", set_times(every), false);
  std::remove(RunFile("split.ppm").c_str());  // the stage splits' rendering
  return 0;
}
