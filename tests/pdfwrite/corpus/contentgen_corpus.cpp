// Real files with every page's content regenerated from its page objects,
// saved in full and incrementally, then read by independent tools: the
// copy passes their structural check as the source did, keeps its page
// count, its text, its encryption and, rendered by an outside renderer, its
// look. A summary is printed; the counts of differences may not pass the
// thresholds below.
//
// A second view of the look, at 100 dpi on the first page of every sampled
// file after the full save: the copy rendered by both outside readers
// against the source rendered by the same reader (the closer of the two),
// beside the share of pixels in which the two readers' renderings of the
// source differ. Pages where the copy is more than three times as far as
// the readers are from each other, and above 2 %, are listed; a copy more
// than 5 % from its source fails, as a regenerated page must draw as the
// source did.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include "../writer_test_support.h"
#include "pdf/object/cpdf_dictionary.h"
#include "pdf/page/cpdf_document.h"
#include "pdf/page/cpdf_documentresourceloader.h"
#include "pdf/page/cpdf_page.h"
#include "pdf/page/cpdf_parseoptions.h"
#include "pdf/parser/cpdf_parser.h"
#include "pdfwrite/cpdf_contentgenerator.h"
#include "pdfwrite/cpdf_filewriter.h"
#include "tests/render/pdfrender/harness/page_render.h"

namespace {

using writer_test::Quote;

// The sample: one file in kSampleStep of those the independent checker
// passes (with warnings at most), every encrypted one, and every file whose
// name tells a rarer feature (Type 3, CJK, shadings, patterns, soft masks,
// marked content, inline images ...), which keeps each shard well under a
// minute under the sanitizers. Every page of a file is regenerated.
constexpr int kSampleStep = 2;
// Files with more pages are left out: regenerating them all is slow under
// the sanitizers and adds no kind of content the smaller ones lack.
constexpr int kMaxPages = 40;
// Pages whose text and pixels are compared.
constexpr int kComparedPages = 2;
constexpr int kResolution = 50;
// Two renderings agree when at most this share of pixels differs by more
// than kPixelTolerance gray levels (anti-aliasing of edges moved by the
// rounding of written numbers).
constexpr double kDifferingShare = 0.01;
constexpr int kPixelTolerance = 64;
constexpr int kSourceRenderSeconds = 5;
constexpr int kSavedRenderSeconds = 20;
// The second view's pixel tolerance (the render corpus test's), and the
// share of its pixels past which a copy has moved from its source.
constexpr int kViewTolerance = 48;
constexpr double kMovedShare = 0.05;
using render_harness::kViewDpi;

// Differences allowed in one shard's share of the sample (the known ones are listed in
// the summary with their files).
constexpr int kMaxGenerationFailures = 0;
constexpr int kMaxSaveFailures = 0;
constexpr int kMaxCheckRegressions = 0;
constexpr int kMaxPageCountChanges = 0;
constexpr int kMaxTextChanges = 4;
constexpr int kMaxTextOrderChanges = 6;
constexpr int kMaxRenderChanges = 6;
constexpr int kMaxEncryptionChanges = 0;
constexpr int kMaxMovedPages = 0;

// Known differences, each with its reason; they are listed in the summary
// but not counted.
struct KnownDifference {
  const char* file;
  const char* kind;
  const char* reason;
};
const KnownDifference kKnownDifferences[] = {
    // Tokens split across the streams of a Contents array: our reader
    // separates the streams by white space, so a string cut in two reads
    // with a blank inside; the other reader joins them.
    {"qpdf_qtest_qpdf_split-content-stream.pdf", "text changed", "tokens split across streams"},
    {"qpdf_qtest_qpdf_split-tokens-split-1-2.pdf", "text changed", "tokens split across streams"},
    {"qpdf_qtest_qpdf_split-tokens.pdf", "text changed", "tokens split across streams"},
    // Damaged sources the two readers repair differently: names with a
    // stray "#", an inline image cut short.
    {"qpdf_qtest_qpdf_name-pound-images.pdf", "rendering changed", "stray # in names"},
    {"qpdf_qtest_qpdf_damaged-inline-image.pdf", "rendering changed", "damaged inline image"},
    // A damaged content stream that the other reader gives up on and ours
    // recovers: the regenerated page has its text.
    {"qpdf_qtest_qpdf_bad40.pdf", "text changed", "source text unreadable to the other reader"},
    // A word whose origin comes back as 69.99999 for 70 after the matrix
    // inversion; the other reader's reading order flips at that boundary.
    {"pdfjs_bug1669099.pdf", "text order changed", "reading order at a rounding boundary"},
    // Path operators inside a text object: the other reader moves the text
    // that follows to the path's end, ours (and the regenerated content,
    // which closes the text block around the path) keeps it in place.
    {"pdfjs_issue10542_reduced.pdf", "text changed", "path inside a text object"},
    {"pdfjs_issue10542_reduced.pdf", "rendering changed", "path inside a text object"},
    // Every character is kept, at its place to within single precision
    // (a few hundred-thousandths of a point); the other reader's grouping
    // of zero-width and diagonal glyphs into words flips at that boundary.
    {"pdfjs_ThuluthFeatures.pdf", "text changed", "word grouping at a rounding boundary"},
    {"pdfjs_issue14497.pdf", "text changed", "word grouping at a rounding boundary"},
};

bool IsKnown(const std::string& kind, const std::string& what) {
  for (const KnownDifference& known : kKnownDifferences)
    if (kind == known.kind && what.compare(0, std::strlen(known.file), known.file) == 0)
      return true;
  return false;
}

const char* const kRareFeatures[] = {"type3",  "cjk",    "cid",      "shading", "pattern", "smask",
                                     "mask",   "marked", "inline",   "annot",   "form",    "jbig2",
                                     "jpx",    "ccitt",  "icc",      "sep",     "devn",    "blend",
                                     "transp", "clip",   "vertical", "font"};

using CorpusFile = writer_test::ManifestEntry;

using writer_test::CorpusDir;

bool HasRareFeature(std::string name) {
  std::transform(name.begin(), name.end(), name.begin(), ::tolower);
  for (const char* feature : kRareFeatures)
    if (name.find(feature) != std::string::npos) return true;
  return false;
}

std::vector<CorpusFile> Sample() {
  std::vector<CorpusFile> files;
  int candidate = 0;
  for (const writer_test::ManifestEntry& entry : writer_test::ReadManifest()) {
    if (entry.pages < 1 || entry.pages > kMaxPages || (entry.check != 0 && entry.check != 3))
      continue;
    if (std::getenv("PW_ONLY") && entry.name != std::getenv("PW_ONLY")) continue;
    if (entry.encrypted || HasRareFeature(entry.name) || candidate++ % kSampleStep == 0)
      files.push_back(entry);
  }
  if (files.empty()) files.push_back({"", 0, 0, false});
  return files;
}

struct Summary {
  std::mutex lock;
  int files = 0;
  int pages = 0;
  int saves = 0;
  std::map<std::string, std::vector<std::string>> differences;
  render_harness::ViewTally view;
};

Summary& GetSummary() {
  static Summary summary;
  return summary;
}

void Record(const std::string& kind, const std::string& what) {
  std::lock_guard<std::mutex> guard(GetSummary().lock);
  bool known = IsKnown(kind, what);
  GetSummary().differences[known ? kind + " (known)" : kind].push_back(what);
}

int Count(const std::string& kind) {
  auto found = GetSummary().differences.find(kind);
  return found == GetSummary().differences.end() ? 0 : static_cast<int>(found->second.size());
}

class SummaryPrinter : public ::testing::Environment {
 public:
  void TearDown() override {
    Summary& s = GetSummary();
    std::printf("content round trip: %d files, %d pages regenerated, %d saves checked\n", s.files,
                s.pages, s.saves);
    for (const auto& kind : s.differences) {
      std::printf("  %s: %zu\n", kind.first.c_str(), kind.second.size());
      for (const std::string& what : kind.second) std::printf("    %s\n", what.c_str());
    }
    std::printf(
        "content round trip at %g dpi: %d pages viewed; the copy from the source %.2f %% on"
        " average, between the readers %.2f %%\n",
        kViewDpi, s.view.viewed, s.view.viewed ? 100 * s.view.ours_sum / s.view.viewed : 0.0,
        s.view.viewed ? 100 * s.view.references_sum / s.view.viewed : 0.0);
    for (const std::string& what : s.view.apart) std::printf("  apart: %s\n", what.c_str());
    EXPECT_LE(Count("generation failed"), kMaxGenerationFailures);
    EXPECT_LE(Count("save failed"), kMaxSaveFailures);
    EXPECT_LE(Count("check regressed"), kMaxCheckRegressions);
    EXPECT_LE(Count("page count changed"), kMaxPageCountChanges);
    EXPECT_LE(Count("text changed"), kMaxTextChanges);
    EXPECT_LE(Count("text order changed"), kMaxTextOrderChanges);
    EXPECT_LE(Count("rendering changed"), kMaxRenderChanges);
    EXPECT_LE(Count("encryption changed"), kMaxEncryptionChanges);
    EXPECT_LE(Count("page moved"), kMaxMovedPages);
  }
};

const ::testing::Environment* const kSummary =
    ::testing::AddGlobalTestEnvironment(new SummaryPrinter);

// Standard output of a command, its complaints about the file left out.
std::string Output(const std::string& command) {
  std::string output;
  writer_test::Run("{ " + command + " 2>/dev/null; }", &output);
  return output;
}

// Text with every run of white space as one blank: line breaks move where
// glyph positions round differently.
std::string TextOf(const std::string& path) {
  std::string text =
      Output("pdftotext -q -l " + std::to_string(kComparedPages) + " " + Quote(path) + " -");
  std::string normal;
  bool blank = false;
  for (char ch : text) {
    if (ch == ' ' || ch == '\n' || ch == '\t' || ch == '\r' || ch == '\f') {
      blank = !normal.empty();
      continue;
    }
    if (blank) normal += ' ';
    blank = false;
    normal += ch;
  }
  return normal;
}

// The words of a text in sorted order: the same words read in another
// order (the other reader's layout analysis is sensitive to positions that
// moved by a rounding of the written numbers) are told apart from words
// lost or changed.
std::vector<std::string> Words(const std::string& text) {
  std::vector<std::string> words;
  std::istringstream in(text);
  std::string word;
  while (in >> word) words.push_back(word);
  std::sort(words.begin(), words.end());
  return words;
}

// A page rendered in gray by the outside renderer.
struct Rendering {
  int width = 0;
  int height = 0;
  std::vector<unsigned char> pixels;  // empty when it could not render
};

// The renderer is given a time limit: a few sources take it many seconds
// per page, and such a source is not compared.
Rendering Render(const std::string& path, int page, int seconds) {
  std::string base = path + ".render" + std::to_string(page);
  writer_test::Run("timeout " + std::to_string(seconds) + " pdftoppm -q -gray -r " +
                   std::to_string(kResolution) + " -f " + std::to_string(page) + " -l " +
                   std::to_string(page) + " -singlefile " + Quote(path) + " " + Quote(base));
  std::string bytes = writer_test::ReadFile(base + ".pgm");
  std::remove((base + ".pgm").c_str());
  std::istringstream in(bytes);
  std::string magic;
  int max = 0;
  Rendering rendering;
  in >> magic >> rendering.width >> rendering.height >> max;
  in.get();
  if (magic != "P5" || rendering.width <= 0 || rendering.height <= 0 || max != 255) return {};
  size_t size = static_cast<size_t>(rendering.width) * static_cast<size_t>(rendering.height);
  size_t start = static_cast<size_t>(in.tellg());
  if (bytes.size() < start + size) return {};
  rendering.pixels.assign(bytes.begin() + static_cast<long>(start),
                          bytes.begin() + static_cast<long>(start + size));
  return rendering;
}

// The share of differing pixels, 0 for a source that did not render and 1
// when the saved page cannot be compared.
double RenderDifference(const Rendering& source, const std::string& saved, int page) {
  if (source.pixels.empty()) return 0;
  Rendering copy = Render(saved, page, kSavedRenderSeconds);
  if (copy.width != source.width || copy.height != source.height) return 1;
  size_t differing = 0;
  for (size_t i = 0; i < source.pixels.size(); ++i)
    if (std::abs(static_cast<int>(source.pixels[i]) - static_cast<int>(copy.pixels[i])) >
        kPixelTolerance)
      ++differing;
  return static_cast<double>(differing) / static_cast<double>(source.pixels.size());
}

// Page 1 by each outside reader at the view's resolution; empty images
// where a reader fails.
struct ViewRenderings {
  test_support::Pnm by_reader[2];
};

ViewRenderings RenderForView(const std::string& path, int seconds) {
  ViewRenderings renderings;
  const render_harness::Oracle readers[] = {render_harness::Oracle::kMutool,
                                            render_harness::Oracle::kPdftoppm};
  for (int i = 0; i < 2; ++i) {
    const std::string ppm = path + ".view." + render_harness::OracleName(readers[i]) + ".ppm";
    if (render_harness::RenderReference(readers[i], path, 0, kViewDpi, ppm, seconds).Succeeded())
      renderings.by_reader[i] = test_support::ReadPnm(ppm);
    std::remove(ppm.c_str());
  }
  return renderings;
}

double ViewShare(const test_support::Pnm& image, const test_support::Pnm& reference) {
  return render_harness::Compare(image, reference, kViewTolerance).Fraction();
}

// The second view of the copy's first page; pages a reader cannot render
// are not viewed.
void ViewCopy(const CorpusFile& file, const ViewRenderings& source, const std::string& saved) {
  for (const test_support::Pnm& image : source.by_reader)
    if (!test_support::IsWholeRgb(image)) return;
  const ViewRenderings copy = RenderForView(saved, kSavedRenderSeconds);
  double closer = 1;
  for (int i = 0; i < 2; ++i) {
    if (test_support::IsWholeRgb(copy.by_reader[i]))
      closer = std::min(closer, ViewShare(copy.by_reader[i], source.by_reader[i]));
  }
  const double between = ViewShare(source.by_reader[0], source.by_reader[1]);
  if (closer > kMovedShare) {
    char share[96];
    std::snprintf(share, sizeof share, ": %.1f %% from the source, %.1f %% between the readers",
                  100 * closer, 100 * between);
    Record("page moved", file.name + share);
  }
  std::lock_guard<std::mutex> guard(GetSummary().lock);
  GetSummary().view.Add(closer, between, file.name);
}

struct SourceFacts {
  std::string text;
  std::string encryption;
  std::vector<Rendering> pages;
  ViewRenderings view;
};

void CompareWithSource(const CorpusFile& file, const SourceFacts& facts, const std::string& saved,
                       const char* mode) {
  std::string where = file.name + " (" + mode + ")";
  std::string check_output;
  int check = writer_test::Run("qpdf --check " + Quote(saved), &check_output);
  // No error, and no warning a clean source did not have.
  if (check != 0 && check != file.check) Record("check regressed", where + ": " + check_output.substr(0, 200));
  if (Output("qpdf --show-npages " + Quote(saved)) != std::to_string(file.pages) + "\n")
    Record("page count changed", where);
  std::string text = TextOf(saved);
  if (text != facts.text)
    Record(Words(text) == Words(facts.text) ? "text order changed" : "text changed", where);
  for (int page = 1; page <= std::min(file.pages, kComparedPages); ++page) {
    double share = RenderDifference(facts.pages[static_cast<size_t>(page - 1)], saved, page);
    if (share > kDifferingShare) {
      Record("rendering changed",
             where + " page " + std::to_string(page) + ": " + std::to_string(share * 100) + "%");
      break;
    }
  }
  if (file.encrypted && Output("qpdf --show-encryption " + Quote(saved)) != facts.encryption)
    Record("encryption changed", where);
  std::lock_guard<std::mutex> guard(GetSummary().lock);
  ++GetSummary().saves;
}

// Every page of the document regenerated; the pages whose content could
// not be written are listed.
void RegenerateAllPages(const CorpusFile& file, CPDF_Document* document) {
  std::vector<int> failed;
  const int regenerated = writer_test::RegenerateEveryPage(document, &failed);
  for (int index : failed)
    Record("generation failed", file.name + " page " + std::to_string(index + 1));
  std::lock_guard<std::mutex> guard(GetSummary().lock);
  GetSummary().pages += regenerated;
}

class ContentRoundTrip : public ::testing::TestWithParam<CorpusFile> {};

TEST_P(ContentRoundTrip, RegeneratedPagesReadLikeTheSource) {
  const CorpusFile& file = GetParam();
  if (file.name.empty() || !writer_test::HaveTool("qpdf") || !writer_test::HaveTool("pdftoppm") ||
      !writer_test::HaveTool("pdftotext"))
    GTEST_SKIP() << "needs the corpus, qpdf, pdftotext and pdftoppm";
  std::string source = CorpusDir() + "/pdf/" + file.name;
  CPDF_Parser parser;
  if (parser.StartParse(CQZ_String8(source.c_str())) != PDF_PARSE_SUCCESS) return;
  RegenerateAllPages(file, parser.GetDocument());
  SourceFacts facts;
  facts.text = TextOf(source);
  if (file.encrypted) facts.encryption = Output("qpdf --show-encryption " + Quote(source));
  for (int page = 1; page <= std::min(file.pages, kComparedPages); ++page)
    facts.pages.push_back(Render(source, page, kSourceRenderSeconds));
  facts.view = RenderForView(source, kSourceRenderSeconds);
  for (uint32_t flags : {0u, static_cast<uint32_t>(PDF_WRITE_INCREMENTAL)}) {
    const char* mode = flags ? "incremental" : "full";
    std::string saved = writer_test::ScratchPath(std::string(mode) + ".pdf");
    CPDF_FileWriter writer(parser.GetDocument());
    if (!writer.WriteToFile(CQZ_String8(saved.c_str()), flags)) {
      Record("save failed", file.name + " (" + mode + ")");
      continue;
    }
    CompareWithSource(file, facts, saved, mode);
    if (flags == 0) ViewCopy(file, facts.view, saved);
  }
  std::lock_guard<std::mutex> guard(GetSummary().lock);
  ++GetSummary().files;
}

INSTANTIATE_TEST_SUITE_P(Files, ContentRoundTrip, ::testing::ValuesIn(Sample()),
                         [](const ::testing::TestParamInfo<CorpusFile>& info) {
                           return std::to_string(info.index);
                         });

}  // namespace
