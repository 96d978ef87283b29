// Page 1 of every corpus file rendered at 72 dpi by the render-page tool
// (a process of its own, so that a crash or a hang is caught and bounded)
// and compared with the renderings of two oracle tools, made at test time
// and kept in a cache folder across runs. A page matches when under 1 % of
// its pixels differ in luminance by more than 48 levels from either
// reference. Crashes
// and hangs fail (a crash with no sanitizer report of a fault, such as a
// process killed from outside, only when a second run crashes too); so does
// a match rate below the floor kept here. Files are split over shards.
//
// A second view, on a sample of the files at 100 dpi (where a wrong face or
// a missing image on a text page shows, which the 1 % at 72 dpi lets pass):
// the share of pixels differing from the closer reference beside the share
// differing between the two references. Pages where ours is more than three
// times as far as the references are from each other, and above 2 %, are
// listed (none were when this view came: 259 pages viewed, 1.2 % from the
// closer reference on average, 3.2 % between the references).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "tests/render/pdfrender/harness/fidelity.h"
#include "tests/render/pdfrender/harness/page_render.h"
#include "tests/support/corpus_manifest.h"

namespace {

using render_harness::Oracle;

constexpr float kDpi = 72;
constexpr int kTolerance = 48;
constexpr double kMaxDifferingFraction = 0.01;
// Seconds a reference may take before its page is skipped, and our
// sanitized render before it is tried again alone with the longer limit,
// past which it counts as a hang (a loaded machine slows slow pages).
constexpr double kReferenceSeconds = 10;
constexpr double kRenderSeconds = 20;
constexpr double kHangSeconds = 90;
// The share of compared pages that must match in every shard (each of 48
// matched 52 % to 92 % when it was set), and the pages that must match in
// all (817 of 1113 when it was set).
constexpr double kMinMatchRate = 0.4;
constexpr int kMinMatchedPages = 800;
constexpr size_t kWorstShown = 12;
// The second view: one file in kViewStep viewed (every one with
// PW_RENDER_VIEW_STEP=1).
using render_harness::kViewDpi;
constexpr int kViewStep = 4;

std::string Env(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

test_support::Pnm Reference(Oracle oracle, const std::string& pdf, const std::string& name,
                            float dpi = kDpi) {
  return render_harness::CachedReference(oracle, pdf, name, dpi, Env("PW_RENDER_REFS"),
                                         kReferenceSeconds);
}

struct Summary {
  int files = 0, unopened = 0, unreferenced = 0, compared = 0, matched = 0;
  int judged = 0;                                     // pages both readers rendered
  std::vector<std::string> clearly_worse;             // of those, the clearly worse ones
  std::vector<std::pair<double, std::string>> worst;  // differing fraction, description
  std::vector<std::string> crashed, hung;
  std::vector<std::string> crashed_once;  // a crash without a fault, not again on a second run
  render_harness::ViewTally view;
};

Summary& GetSummary() {
  static Summary summary;
  return summary;
}

// Where a shard leaves its counts for the total, "compared matched viewed
// ours_sum references_sum", and the pages its view listed, one a line.
std::string ShardCountsPath(const std::string& shard) {
  return Env("PW_RENDER_REFS") + "/shard_" + shard + ".counts";
}
std::string ShardListPath(const std::string& shard) {
  return Env("PW_RENDER_REFS") + "/shard_" + shard + ".listed";
}
// The judged pages' count and the clearly worse ones, one a line.
std::string ShardWorsePath(const std::string& shard) {
  return Env("PW_RENDER_REFS") + "/shard_" + shard + ".worse";
}

void PrintView(int viewed, double ours_sum, double references_sum) {
  std::printf(
      "render corpus at %g dpi: %d pages viewed; from the closer reference %.2f %% on average,"
      " between the references %.2f %%\n",
      kViewDpi, viewed, viewed ? 100 * ours_sum / viewed : 0.0,
      viewed ? 100 * references_sum / viewed : 0.0);
}

// The committed list of pages that stay clearly worse, with their reasons.
const std::map<std::string, std::string>& ExplainedPages() {
  static const std::map<std::string, std::string> pages = render_harness::ReadExplainedPages(
      Env("PW_SOURCE_DIR") + "/tests/render/pdfrender/corpus/explained_worse_pages.txt");
  return pages;
}

// The judged pages and the clearly worse ones, each with its reason when
// the list explains it.
void PrintClearlyWorse(int judged, const std::vector<std::string>& clearly_worse) {
  std::printf("render corpus beside the readers: %d pages judged, %zu clearly worse\n", judged,
              clearly_worse.size());
  for (const std::string& name : clearly_worse) {
    const auto explained = ExplainedPages().find(name);
    std::printf("  clearly worse: %s (%s)\n", name.c_str(),
                explained == ExplainedPages().end() ? "not explained" : explained->second.c_str());
  }
}

class SummaryPrinter : public ::testing::Environment {
 public:
  void SetUp() override {
    std::remove(ShardCountsPath(Env("GTEST_SHARD_INDEX")).c_str());
    std::remove(ShardWorsePath(Env("GTEST_SHARD_INDEX")).c_str());
  }
  void TearDown() override {
    Summary& s = GetSummary();
    if (s.files == 0) return;  // the run of the total
    std::printf(
        "render corpus: %d files, %d not opened, %d without references, %d/%d pages match"
        " (%.1f %%); %zu crashed, %zu timed out\n",
        s.files, s.unopened, s.unreferenced, s.matched, s.compared,
        s.compared ? 100.0 * s.matched / s.compared : 0.0, s.crashed.size(), s.hung.size());
    std::sort(s.worst.rbegin(), s.worst.rend());
    for (size_t i = 0; i < s.worst.size() && i < kWorstShown; ++i)
      std::printf("  worst: %s\n", s.worst[i].second.c_str());
    for (const std::string& name : s.crashed) std::printf("  crashed: %s\n", name.c_str());
    for (const std::string& name : s.hung) std::printf("  timed out: %s\n", name.c_str());
    for (const std::string& name : s.crashed_once)
      std::printf("  crashed once without a fault reported, not again: %s\n", name.c_str());
    PrintView(s.view.viewed, s.view.ours_sum, s.view.references_sum);
    for (const std::string& line : s.view.apart) std::printf("  apart: %s\n", line.c_str());
    PrintClearlyWorse(s.judged, s.clearly_worse);
    if (s.compared > 0) {
      EXPECT_GE(double(s.matched) / s.compared, kMinMatchRate) << "match rate fell";
    }
    const std::string shard = Env("GTEST_SHARD_INDEX");
    if (FILE* counts = std::fopen(ShardCountsPath(shard).c_str(), "w")) {
      std::fprintf(counts, "%d %d %d %.6f %.6f\n", s.compared, s.matched, s.view.viewed,
                   s.view.ours_sum, s.view.references_sum);
      std::fclose(counts);
    }
    if (FILE* list = std::fopen(ShardListPath(shard).c_str(), "w")) {
      for (const std::string& line : s.view.apart) std::fprintf(list, "%s\n", line.c_str());
      std::fclose(list);
    }
    if (FILE* worse = std::fopen(ShardWorsePath(shard).c_str(), "w")) {
      std::fprintf(worse, "%d\n", s.judged);
      for (const std::string& name : s.clearly_worse) std::fprintf(worse, "%s\n", name.c_str());
      std::fclose(worse);
    }
  }
};

const ::testing::Environment* const kSummary =
    ::testing::AddGlobalTestEnvironment(new SummaryPrinter);

// Our page run in a process of its own, retried alone with the longer limit
// when it is slow; what it did. Its error output goes to errors_path.
render_harness::RunResult RenderOurs(const std::string& pdf, float dpi, const std::string& ppm,
                                     const std::string& errors_path = "") {
  std::remove(ppm.c_str());
  const std::vector<std::string> command = {Env("PW_RENDER_PAGE"), pdf, "1",
                                            std::to_string(int(dpi)), ppm};
  render_harness::RunResult run = render_harness::RunProgram(command, kRenderSeconds, errors_path);
  if (run.timed_out) run = render_harness::RunProgram(command, kHangSeconds, errors_path);
  return run;
}

bool Crashed(const render_harness::RunResult& run) {
  if (run.timed_out) return false;
  return run.signaled ||
         (run.exit_code != render_harness::kRendered &&
          run.exit_code != render_harness::kOpenFailed && run.exit_code != render_harness::kNoPage);
}

// The first lines of a run's error output.
std::string ReadHead(const std::string& path, int max_lines = 40) {
  std::string head;
  if (FILE* file = std::fopen(path.c_str(), "r")) {
    char line[512];
    for (int i = 0; i < max_lines && std::fgets(line, sizeof line, file); ++i) head += line;
    std::fclose(file);
  }
  return head;
}

// A sanitizer's report of a fault in our code, as against a run killed from
// outside or a sanitizer runtime failing on its own.
bool ReportsAFault(const std::string& errors) {
  return errors.find("ERROR: AddressSanitizer") != std::string::npos ||
         errors.find("ERROR: LeakSanitizer: detected") != std::string::npos ||
         errors.find("runtime error:") != std::string::npos;
}

// Our page, with a crash that reports no fault run once more: only a crash
// that reports a fault or comes again counts. The error output of the run
// that counts is in errors.
render_harness::RunResult RenderOursRetryingUnreportedCrash(const std::string& pdf,
                                                            const std::string& ppm,
                                                            std::string* errors, bool* retried) {
  const std::string errors_path = ppm + ".err";
  render_harness::RunResult run = RenderOurs(pdf, kDpi, ppm, errors_path);
  *errors = ReadHead(errors_path);
  *retried = Crashed(run) && !ReportsAFault(*errors);
  if (*retried) {
    run = RenderOurs(pdf, kDpi, ppm, errors_path);
    *errors = ReadHead(errors_path);
  }
  std::remove(errors_path.c_str());
  return run;
}

double Share(const test_support::Pnm& image, const test_support::Pnm& reference) {
  return render_harness::Compare(image, reference, kTolerance, render_harness::kFidelityMeasure)
      .Fraction();
}

// The second view of one page: ours at 100 dpi against both references.
void View(const std::string& pdf, const std::string& name, Summary& s) {
  const test_support::Pnm references[] = {Reference(Oracle::kMutool, pdf, name, kViewDpi),
                                          Reference(Oracle::kPdftoppm, pdf, name, kViewDpi)};
  if (references[0].width == 0 || references[1].width == 0) return;
  const std::string ours = Env("PW_RENDER_REFS") + "/" + name + ".ours100.ppm";
  if (RenderOurs(pdf, kViewDpi, ours).exit_code != render_harness::kRendered) return;
  const test_support::Pnm image = test_support::ReadPnm(ours);
  std::remove(ours.c_str());
  if (!test_support::IsWholeRgb(image)) return;
  const double closer = std::min(Share(image, references[0]), Share(image, references[1]));
  const double between = Share(references[0], references[1]);
  s.view.Add(closer, between, name);
}

int ViewStep() {
  const int step = std::atoi(Env("PW_RENDER_VIEW_STEP").c_str());
  return step > 0 ? step : kViewStep;
}

// The page beside both readers: clearly worse fails unless it is explained.
void CheckFidelity(const test_support::Pnm& image, const test_support::Pnm (&references)[2],
                   const std::string& name, Summary& s) {
  const render_harness::FidelityVerdict verdict =
      render_harness::JudgeFidelity(image, references[0], references[1]);
  if (!verdict.judged) return;
  ++s.judged;
  if (!verdict.ClearlyWorse()) return;
  s.clearly_worse.push_back(name);
  if (ExplainedPages().count(name)) return;
  ADD_FAILURE() << name << " is clearly worse than the readers ("
                << render_harness::DescribeCloser(verdict) << ", the closer one; "
                << render_harness::DescribeBetween(verdict)
                << " between the readers): mend it, or add it with its reason to"
                   " explained_worse_pages.txt";
}

class RenderCorpus : public ::testing::TestWithParam<std::string> {};

TEST_P(RenderCorpus, FirstPageMatchesAReference) {
  const std::string& name = GetParam();
  if (name.empty()) GTEST_SKIP() << "PW_CORPUS_DIR holds no corpus";
  const std::string pdf = Env("PW_CORPUS_DIR") + "/pdf/" + name;
  Summary& s = GetSummary();
  ++s.files;
  const test_support::Pnm references[] = {Reference(Oracle::kMutool, pdf, name),
                                          Reference(Oracle::kPdftoppm, pdf, name)};
  const std::string ours = Env("PW_RENDER_REFS") + "/" + name + ".ours.ppm";
  std::string errors;
  bool retried = false;
  const render_harness::RunResult run =
      RenderOursRetryingUnreportedCrash(pdf, ours, &errors, &retried);
  if (retried && !Crashed(run)) s.crashed_once.push_back(name);
  if (run.timed_out) {
    s.hung.push_back(name);
    ADD_FAILURE() << name << " took longer than " << kHangSeconds << " s";
    return;
  }
  if (Crashed(run)) {
    s.crashed.push_back(name);
    ADD_FAILURE() << name << " crashed ("
                  << (run.signaled ? std::string("a signal")
                                   : "exit " + std::to_string(run.exit_code))
                  << ")\n"
                  << errors;
    return;
  }
  if (run.exit_code != render_harness::kRendered) {
    ++s.unopened;
    return;
  }
  if (references[0].width == 0 && references[1].width == 0) {
    ++s.unreferenced;
    return;
  }
  const test_support::Pnm image = test_support::ReadPnm(ours);
  std::remove(ours.c_str());
  ASSERT_TRUE(test_support::IsWholeRgb(image)) << name;
  double best = 1;
  for (const test_support::Pnm& reference : references)
    if (reference.width > 0) best = std::min(best, Share(image, reference));
  ++s.compared;
  CheckFidelity(image, references, name, s);
  if (s.files % ViewStep() == 0) View(pdf, name, s);
  if (best < kMaxDifferingFraction) {
    ++s.matched;
  } else {
    char text[64];
    std::snprintf(text, sizeof text, "%5.1f %% differ: ", 100 * best);
    s.worst.emplace_back(best, text + name);
  }
}

// Adds a shard's judged pages and clearly worse ones.
void ReadShardWorse(const std::string& shard, int* judged, std::vector<std::string>* worse) {
  FILE* file = std::fopen(ShardWorsePath(shard).c_str(), "r");
  if (!file) return;
  int count = 0;
  if (std::fscanf(file, "%d\n", &count) == 1) *judged += count;
  char line[512];
  while (std::fgets(line, sizeof line, file)) {
    std::string name = line;
    if (!name.empty() && name.back() == '\n') name.pop_back();
    if (!name.empty()) worse->push_back(name);
  }
  std::fclose(file);
}

// Run after every shard (PW_RENDER_CORPUS_SHARDS of them) has left its
// counts: the pages matched in all.
TEST(RenderCorpusTotal, MatchedPagesStayAboveTheFloor) {
  const int shards = std::atoi(Env("PW_RENDER_CORPUS_SHARDS").c_str());
  if (shards <= 0) GTEST_SKIP() << "not the run of the total";
  int compared = 0, matched = 0, viewed = 0;
  double ours_sum = 0, references_sum = 0;
  std::vector<std::string> listed;
  for (int shard = 0; shard < shards; ++shard) {
    FILE* counts = std::fopen(ShardCountsPath(std::to_string(shard)).c_str(), "r");
    ASSERT_NE(counts, nullptr) << "shard " << shard << " left no counts";
    int shard_compared = 0, shard_matched = 0, shard_viewed = 0;
    double shard_ours = 0, shard_references = 0;
    const int read = std::fscanf(counts, "%d %d %d %lf %lf", &shard_compared, &shard_matched,
                                 &shard_viewed, &shard_ours, &shard_references);
    std::fclose(counts);
    ASSERT_EQ(read, 5) << "shard " << shard;
    compared += shard_compared;
    matched += shard_matched;
    viewed += shard_viewed;
    ours_sum += shard_ours;
    references_sum += shard_references;
    if (FILE* list = std::fopen(ShardListPath(std::to_string(shard)).c_str(), "r")) {
      char line[512];
      while (std::fgets(line, sizeof line, list)) listed.push_back(line);
      std::fclose(list);
    }
  }
  int judged = 0;
  std::vector<std::string> clearly_worse;
  for (int shard = 0; shard < shards; ++shard)
    ReadShardWorse(std::to_string(shard), &judged, &clearly_worse);
  std::printf("render corpus total: %d/%d pages match\n", matched, compared);
  PrintView(viewed, ours_sum, references_sum);
  std::sort(listed.rbegin(), listed.rend());
  for (const std::string& line : listed) std::printf("  apart: %s", line.c_str());
  std::sort(clearly_worse.begin(), clearly_worse.end());
  PrintClearlyWorse(judged, clearly_worse);
  for (const auto& [name, reason] : ExplainedPages()) {
    if (!std::binary_search(clearly_worse.begin(), clearly_worse.end(), name))
      std::printf("  explained but no longer clearly worse: %s\n", name.c_str());
  }
  EXPECT_GE(matched, kMinMatchedPages);
}

INSTANTIATE_TEST_SUITE_P(Files, RenderCorpus, ::testing::ValuesIn(test_support::ListCorpusFiles()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                           return std::to_string(info.index);
                         });

}  // namespace
