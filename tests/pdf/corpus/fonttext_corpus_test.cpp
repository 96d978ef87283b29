// The text of real pages through our fonts against poppler's pdftotext: for
// sampled first pages whose fonts are all simple (Type1 or TrueType), the
// characters of every shown code (its Unicode through ToUnicode, the
// encoding and the glyph names) must be the characters pdftotext extracts,
// counted without order and white space.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tests/pdf/corpus/text_oracle_support.h"
#include "tests/support/corpus_manifest.h"

namespace {

// Files sampled and the share of pdftotext's characters ours must find,
// over the whole sample (single pages differ where pdftotext drops text
// outside the page or joins accents).
constexpr size_t kSampledFiles = 240;
constexpr double kMatchedShare = 0.99;

// Our characters of the page; false when a font is not a simple one.
bool CollectText(const CPDF_PageObjectHolder& holder, std::map<char32_t, int>& counts) {
  return text_oracle::ForEachShownCode(holder, [&](CPDF_Font* font, uint32_t code) {
    if (font->IsType3Font() || font->IsCIDFont()) return false;
    for (char32_t ch : text_oracle::Characters(font->UnicodeFromCharCode(code))) {
      text_oracle::AddCharacter(ch, counts);
    }
    return true;
  });
}

std::vector<std::string> SampledFiles() {
  std::vector<std::string> files;
  std::vector<std::string> all;
  for (const test_support::CorpusEntry& entry : test_support::ReadCorpusManifest()) {
    if (entry.encryption == "no" && entry.check == "0" && entry.qpdf_pages != "-")
      all.push_back(entry.name);
  }
  const size_t step = std::max<size_t>(1, all.size() / kSampledFiles);
  for (size_t i = 0; i < all.size() && files.size() < kSampledFiles; i += step) {
    files.push_back(all[i]);
  }
  return files;
}

using FontTextCorpus = text_oracle::TextOracleTest;

TEST_F(FontTextCorpus, FirstPagesMatchPdftotext) {
  const char* corpus = std::getenv("PW_CORPUS_DIR");
  if (!corpus) GTEST_SKIP() << "PW_CORPUS_DIR is not set";
  long expected_total = 0;
  long matched_total = 0;
  int pages = 0;
  for (const std::string& file : SampledFiles()) {
    const std::string path = std::string(corpus) + "/pdf/" + file;
    text_oracle::FirstPage first(path);
    // pdftotext also extracts the text of annotation appearances.
    if (!first.dict || first.dict->KeyExist("Annots")) continue;
    std::map<char32_t, int> ours;
    if (!CollectText(first.page, ours) || ours.empty()) continue;
    const auto [matched, expected] = text_oracle::MatchedCount(
        text_oracle::CountUtf8(text_oracle::RunProgram(
            {"pdftotext", "-f", "1", "-l", "1", "-enc", "UTF-8", path, "-"})),
        ours);
    if (expected == 0) continue;
    ++pages;
    expected_total += expected;
    matched_total += matched;
    if (matched < expected * kMatchedShare) {
      std::printf("  %s: %ld of %ld characters\n", file.c_str(), matched, expected);
    }
  }
  std::printf("font text corpus: %d pages, %ld of %ld characters found\n", pages, matched_total,
              expected_total);
  EXPECT_GT(pages, 20);
  EXPECT_GE(matched_total, expected_total * kMatchedShare);
}

}  // namespace
