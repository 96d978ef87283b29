// How a page rendered by us stands beside the two oracle tools' renderings
// of it: the references cached in a folder across runs, the verdict on a
// page (clearly worse when ours is far from the closer reference and much
// farther than the references are from each other), and the committed list
// of pages that stay clearly worse, each with its reason.
#pragma once

#include <map>
#include <string>

#include "tests/render/pdfrender/harness/page_render.h"

namespace render_harness {

// The reference of page 1 of the file (named name in the cache folder) by
// the tool at the resolution, rendered on first use and kept compressed;
// an empty image (width 0) when the tool fails or takes longer than the
// limit (remembered by a marker file).
test_support::Pnm CachedReference(Oracle oracle, const std::string& pdf, const std::string& name,
                                  float dpi, const std::string& folder, double limit_seconds);

// Renderings are compared in luminance: our display's sub-pixel glyphs have
// colour fringes that the readers' gray glyphs lack.
constexpr Measure kFidelityMeasure = Measure::kLuminance;

// A page is clearly worse when more than kWorseFloor of its pixels differ
// (in luminance by more than kWorseTolerance) from the closer reference and
// that share is over kWorseRatio times the share differing between the
// references. A reference that is missing or one pixel wide or high (a
// tool's failure) leaves the page unjudged.
constexpr double kWorseFloor = 0.05;
constexpr double kWorseRatio = 3;
constexpr int kWorseTolerance = 48;

struct FidelityVerdict {
  bool judged = false;
  double closer = 1;   // share differing from the closer reference
  double between = 0;  // share differing between the references
  Oracle closer_oracle = Oracle::kMutool;
  bool ClearlyWorse() const {
    return judged && closer > kWorseFloor && closer > kWorseRatio * between;
  }
};
// A reader's rendering that shows it failed: nothing, or one pixel wide or
// high.
bool IsFailedRendering(const test_support::Pnm& image);
FidelityVerdict JudgeFidelity(const test_support::Pnm& ours, const test_support::Pnm& mutool,
                              const test_support::Pnm& pdftoppm);
// "5.2 % from pdftoppm" (ours from the closer reference) and "1.7 %" (the
// references from each other), as the table shows them.
std::string DescribeCloser(const FidelityVerdict& verdict);
std::string DescribeBetween(const FidelityVerdict& verdict);

// The committed list of pages that stay clearly worse: one line per file,
// its name, white space and the reason; blank lines and lines starting with
// '#' are skipped. File name to reason; empty when the file is missing.
std::map<std::string, std::string> ReadExplainedPages(const std::string& path);

}  // namespace render_harness
