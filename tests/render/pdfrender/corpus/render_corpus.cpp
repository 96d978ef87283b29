// Page 1 of every corpus file rendered at 72 dpi by the render-page tool
// (a process of its own, so that a crash or a hang is caught and bounded)
// and compared with the renderings of two oracle tools, made at test time
// and kept in a cache folder across runs. A page matches when under 1 % of
// its pixels differ by more than 48 levels from either reference. Crashes
// and hangs fail; so does a match rate below the floor kept here. Files are
// split over shards.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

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

std::string Env(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

bool Exists(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0;
}

// The cached reference of the file by the tool, made on first use; empty
// when the tool fails or takes too long (remembered by a marker file).
std::string Reference(Oracle oracle, const std::string& pdf, const std::string& name) {
  const std::string base = Env("PW_RENDER_REFS") + "/" + name + "." + OracleName(oracle);
  const std::string ppm = base + ".ppm", failed = base + ".failed";
  if (Exists(ppm)) return ppm;
  if (Exists(failed)) return "";
  if (RenderReference(oracle, pdf, 0, kDpi, ppm, kReferenceSeconds).Succeeded() && Exists(ppm))
    return ppm;
  std::remove(ppm.c_str());
  if (FILE* marker = std::fopen(failed.c_str(), "w")) std::fclose(marker);
  return "";
}

struct Summary {
  int files = 0, unopened = 0, unreferenced = 0, compared = 0, matched = 0;
  std::vector<std::pair<double, std::string>> worst;  // differing fraction, description
  std::vector<std::string> crashed, hung;
};

Summary& GetSummary() {
  static Summary summary;
  return summary;
}

// Where a shard leaves its counts for the total: "compared matched".
std::string ShardCountsPath(const std::string& shard) {
  return Env("PW_RENDER_REFS") + "/shard_" + shard + ".counts";
}

class SummaryPrinter : public ::testing::Environment {
 public:
  void SetUp() override { std::remove(ShardCountsPath(Env("GTEST_SHARD_INDEX")).c_str()); }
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
    if (s.compared > 0) {
      EXPECT_GE(double(s.matched) / s.compared, kMinMatchRate) << "match rate fell";
    }
    if (FILE* counts = std::fopen(ShardCountsPath(Env("GTEST_SHARD_INDEX")).c_str(), "w")) {
      std::fprintf(counts, "%d %d\n", s.compared, s.matched);
      std::fclose(counts);
    }
  }
};

const ::testing::Environment* const kSummary =
    ::testing::AddGlobalTestEnvironment(new SummaryPrinter);

class RenderCorpus : public ::testing::TestWithParam<std::string> {};

TEST_P(RenderCorpus, FirstPageMatchesAReference) {
  const std::string& name = GetParam();
  if (name.empty()) GTEST_SKIP() << "PW_CORPUS_DIR holds no corpus";
  const std::string pdf = Env("PW_CORPUS_DIR") + "/pdf/" + name;
  Summary& s = GetSummary();
  ++s.files;
  const std::string references[] = {Reference(Oracle::kMutool, pdf, name),
                                    Reference(Oracle::kPdftoppm, pdf, name)};
  const std::string ours = Env("PW_RENDER_REFS") + "/" + name + ".ours.ppm";
  std::remove(ours.c_str());
  const std::vector<std::string> command = {Env("PW_RENDER_PAGE"), pdf, "1",
                                            std::to_string(int(kDpi)), ours};
  render_harness::RunResult run = render_harness::RunProgram(command, kRenderSeconds);
  if (run.timed_out) run = render_harness::RunProgram(command, kHangSeconds);
  if (run.timed_out) {
    s.hung.push_back(name);
    ADD_FAILURE() << name << " took longer than " << kHangSeconds << " s";
    return;
  }
  if (run.signaled ||
      (run.exit_code != render_harness::kRendered && run.exit_code != render_harness::kOpenFailed &&
       run.exit_code != render_harness::kNoPage)) {
    s.crashed.push_back(name);
    ADD_FAILURE() << name << " crashed (exit " << run.exit_code << ")";
    return;
  }
  if (run.exit_code != render_harness::kRendered) {
    ++s.unopened;
    return;
  }
  if (references[0].empty() && references[1].empty()) {
    ++s.unreferenced;
    return;
  }
  const test_support::Pnm image = test_support::ReadPnm(ours);
  ASSERT_TRUE(test_support::IsWholeRgb(image)) << name;
  double best = 1;
  for (const std::string& reference : references) {
    if (reference.empty()) continue;
    best = std::min(
        best,
        render_harness::Compare(image, test_support::ReadPnm(reference), kTolerance).Fraction());
  }
  ++s.compared;
  if (best < kMaxDifferingFraction) {
    ++s.matched;
  } else {
    char text[64];
    std::snprintf(text, sizeof text, "%5.1f %% differ: ", 100 * best);
    s.worst.emplace_back(best, text + name);
  }
}

// Run after every shard (PW_RENDER_CORPUS_SHARDS of them) has left its
// counts: the pages matched in all.
TEST(RenderCorpusTotal, MatchedPagesStayAboveTheFloor) {
  const int shards = std::atoi(Env("PW_RENDER_CORPUS_SHARDS").c_str());
  if (shards <= 0) GTEST_SKIP() << "not the run of the total";
  int compared = 0, matched = 0;
  for (int shard = 0; shard < shards; ++shard) {
    FILE* counts = std::fopen(ShardCountsPath(std::to_string(shard)).c_str(), "r");
    ASSERT_NE(counts, nullptr) << "shard " << shard << " left no counts";
    int shard_compared = 0, shard_matched = 0;
    const int read = std::fscanf(counts, "%d %d", &shard_compared, &shard_matched);
    std::fclose(counts);
    ASSERT_EQ(read, 2) << "shard " << shard;
    compared += shard_compared;
    matched += shard_matched;
  }
  std::printf("render corpus total: %d/%d pages match\n", matched, compared);
  EXPECT_GE(matched, kMinMatchedPages);
}

INSTANTIATE_TEST_SUITE_P(Files, RenderCorpus, ::testing::ValuesIn(test_support::ListCorpusFiles()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                           return std::to_string(info.index);
                         });

}  // namespace
