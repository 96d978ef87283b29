// Helpers of the page-service tests: stream objects of fixture files,
// checks of written files by the independent tools (a page rendered by
// pdftoppm compared with another file's page, text from pdftotext with its
// white space collapsed) and the corpus sample the services use.
#pragma once

#include <cstdlib>
#include <string>
#include <vector>

#include "tests/pdfwrite/writer_test_support.h"
#include "tests/support/corpus_manifest.h"
#include "tests/support/netpbm.h"

namespace services_test {

// A stream object's text for writer_test::BuildPdf.
inline std::string Stream(const std::string& data, const std::string& entries = "") {
  return "<<" + entries + "/Length " + std::to_string(data.size()) + ">>stream\n" + data +
         "\nendstream";
}

// Page (1-based) of the file at the resolution, or an empty image.
inline test_support::Pnm RenderPage(const std::string& path, int page, int dpi) {
  std::string out = writer_test::ScratchPath("render");
  std::string command = "timeout 60 pdftoppm -q -r " + std::to_string(dpi) + " -f " +
                        std::to_string(page) + " -l " + std::to_string(page) +
                        " -singlefile " + writer_test::Quote(path) + " " + writer_test::Quote(out);
  if (writer_test::Run(command) != 0) return {};
  return test_support::ReadPnm(out + ".ppm");
}

// Share of pixels whose channels differ by more than the tolerance; 1 for
// images of different sizes.
inline double DifferingShare(const test_support::Pnm& a, const test_support::Pnm& b,
                             int tolerance = 24) {
  if (!test_support::IsWholeRgb(a) || !test_support::IsWholeRgb(b) || a.width != b.width ||
      a.height != b.height)
    return 1;
  size_t differing = 0;
  size_t pixels = size_t(a.width) * a.height;
  for (size_t i = 0; i < pixels; ++i) {
    for (int c = 0; c < 3; ++c) {
      if (std::abs(int(a.pixels[i * 3 + c]) - int(b.pixels[i * 3 + c])) > tolerance) {
        ++differing;
        break;
      }
    }
  }
  return double(differing) / double(pixels);
}

// pdftotext of one page with every run of white space made one space.
inline std::string PageText(const std::string& path, int page) {
  std::string output;
  writer_test::Run("timeout 60 pdftotext -q -f " + std::to_string(page) + " -l " +
                       std::to_string(page) + " " + writer_test::Quote(path) + " -",
                   &output);
  std::string text;
  for (char c : output) {
    bool space = c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\f';
    if (space && (text.empty() || text.back() == ' ')) continue;
    text += space ? ' ' : c;
  }
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

// Every nth clean, readable corpus file that both readers count at least
// min_pages pages in, with its page count: a small deterministic sample.
inline std::vector<std::pair<std::string, int>> CorpusSample(int every, int min_pages,
                                                             bool with_encrypted) {
  std::vector<std::pair<std::string, int>> sample;
  int seen = 0;
  for (const test_support::CorpusEntry& entry : test_support::ReadCorpusManifest()) {
    if (entry.check != "0" || entry.qpdf_pages != entry.mutool_pages) continue;
    if (entry.Encrypted() && (!with_encrypted || entry.encryption == "R6")) continue;
    int pages = std::atoi(entry.qpdf_pages.c_str());
    if (pages < min_pages || pages > 200) continue;
    if (seen++ % every == 0) sample.emplace_back(entry.name, pages);
  }
  return sample;
}

}  // namespace services_test
