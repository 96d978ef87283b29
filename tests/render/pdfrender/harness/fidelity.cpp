/*
 * Keeps reference renderings on disk and measures ours against them. A cache entry is either a
 * deflated image or an empty marker for a tool that failed, and a lookup tries them in that order
 * before running the tool. The verdict compares three images pairwise with one tolerance and
 * measure, so its shares can be set against each other. Text helpers format those shares and read
 * the list of explained pages.
 */
#include "tests/render/pdfrender/harness/fidelity.h"

#include <sys/stat.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <vector>

namespace render_harness {

namespace {

bool Exists(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0;
}

// The corpus's first pages by two readers at two resolutions take gigabytes
// as raw netpbm files; deflated at the fastest level they take a tenth.
void WriteCompressed(const std::vector<uint8_t>& bytes, const std::string& path) {
  // Written under another name and renamed when complete, because CachedReference takes the mere
  // existence of the final name as a usable entry.
  const std::string partial = path + ".partial";
  gzFile out = gzopen(partial.c_str(), "wb1");
  if (!out) return;
  const bool written = gzwrite(out, bytes.data(), unsigned(bytes.size())) == int(bytes.size());
  // gzclose comes first in the condition so that the file is closed on every path. It also flushes
  // the remaining data, so its result counts as much as gzwrite's.
  if (gzclose(out) == Z_OK && written && std::rename(partial.c_str(), path.c_str()) == 0) return;
  std::remove(partial.c_str());
}

std::vector<uint8_t> ReadCompressed(const std::string& path) {
  std::vector<uint8_t> bytes;
  gzFile in = gzopen(path.c_str(), "rb");
  if (!in) return bytes;
  std::vector<uint8_t> chunk(1 << 20);
  int got;
  while ((got = gzread(in, chunk.data(), unsigned(chunk.size()))) > 0)
    bytes.insert(bytes.end(), chunk.begin(), chunk.begin() + got);
  // A negative count is a read error; the part already inflated is dropped rather than parsed as a
  // cut image.
  if (got < 0) bytes.clear();
  gzclose(in);
  return bytes;
}

}  // namespace

bool IsFailedRendering(const test_support::Pnm& image) {
  return !test_support::IsWholeRgb(image) || image.width <= 1 || image.height <= 1;
}

test_support::Pnm CachedReference(Oracle oracle, const std::string& pdf, const std::string& name,
                                  float dpi, const std::string& folder, double limit_seconds) {
  // At 72 dpi the name carries no resolution; at 150 it gains ".150" before the extension. The
  // fraction of a resolution is dropped.
  std::string base = folder + "/" + name + "." + OracleName(oracle);
  if (dpi != 72) base += "." + std::to_string(int(dpi));
  const std::string ppm = base + ".ppm", stored = ppm + ".gz", failed = base + ".failed";
  if (Exists(stored)) return test_support::ParsePnm(ReadCompressed(stored));
  // A failure is not retried until the marker file is deleted.
  if (Exists(failed)) return {};
  std::vector<uint8_t> bytes;
  if (RenderReference(oracle, pdf, 0, dpi, ppm, limit_seconds).Succeeded())
    bytes = test_support::ReadFileBytes(ppm);
  std::remove(ppm.c_str());
  test_support::Pnm image = test_support::ParsePnm(bytes);
  // A failed run leaves bytes empty and output that does not parse has no width, so both end at
  // the marker. If storing fails, the image is still returned and the next call renders it again.
  if (image.width > 0) {
    WriteCompressed(bytes, stored);
    return image;
  }
  if (FILE* marker = std::fopen(failed.c_str(), "w")) std::fclose(marker);
  return {};
}

FidelityVerdict JudgeFidelity(const test_support::Pnm& ours, const test_support::Pnm& mutool,
                              const test_support::Pnm& pdftoppm) {
  FidelityVerdict verdict;
  // The defaults returned here have judged false, so ClearlyWorse() is false too.
  if (IsFailedRendering(mutool) || IsFailedRendering(pdftoppm)) return verdict;
  verdict.judged = true;
  const double from_mutool = Compare(ours, mutool, kWorseTolerance, kFidelityMeasure).Fraction();
  const double from_pdftoppm =
      Compare(ours, pdftoppm, kWorseTolerance, kFidelityMeasure).Fraction();
  // A tie goes to mutool.
  verdict.closer_oracle = from_mutool <= from_pdftoppm ? Oracle::kMutool : Oracle::kPdftoppm;
  verdict.closer = std::min(from_mutool, from_pdftoppm);
  // The yardstick for ours: with closer 0.12 and between 0.03 the page is clearly worse, as 0.12
  // exceeds both 0.05 and 0.09. With between 0.05 it is not, as the bar rises to 0.15.
  verdict.between = Compare(mutool, pdftoppm, kWorseTolerance, kFidelityMeasure).Fraction();
  return verdict;
}

std::string DescribeCloser(const FidelityVerdict& verdict) {
  char text[64];
  // Shares are fractions, so 0.052 prints as 5.2 %.
  std::snprintf(text, sizeof text, "%.1f %% from %s", 100 * verdict.closer,
                OracleName(verdict.closer_oracle));
  return text;
}

std::string DescribeBetween(const FidelityVerdict& verdict) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f %%", 100 * verdict.between);
  return text;
}

std::map<std::string, std::string> ReadExplainedPages(const std::string& path) {
  std::map<std::string, std::string> pages;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    const size_t end = line.find_first_of(" \t");
    // A line holding only a name leaves both positions at npos: substr then takes the whole line
    // as the name, and the reason is empty.
    const size_t reason = end == std::string::npos ? end : line.find_first_not_of(" \t", end);
    // A name listed twice keeps its last reason.
    pages[line.substr(0, end)] = reason == std::string::npos ? "" : line.substr(reason);
  }
  return pages;
}

}  // namespace render_harness
