// Fonts of real files against poppler's pdffonts: every font it lists on
// the first pages is loaded from its object and must have the same kind, an
// embedded program where pdffonts finds one (a program FreeType refuses may
// count as not embedded; those stay rare) and, for simple fonts, the same
// name without the subset tag.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "codec/cqz_codecregistry.h"
#include "pdf/font/cpdf_font.h"
#include "pdf/object/cpdf_dictionary.h"
#include "pdf/page/cpdf_document.h"
#include "pdf/parser/cpdf_parser.h"
#include "tests/pdf/corpus/text_oracle_support.h"
#include "tests/pdf/font/font_test_support.h"
#include "tests/support/corpus_manifest.h"

namespace {

// Files and pages sampled: the files named after fonts and a stride through
// the rest, enough to meet every simple font kind the corpus holds while
// staying within seconds under the sanitizers.
constexpr size_t kSampledFiles = 120;
constexpr const char* kPagesListed = "3";
// Embedded programs FreeType may refuse where poppler copes, per thousand.
constexpr int kRefusedPerThousand = 30;

// What pdffonts prints, without a shell.
std::string RunPdfFonts(const std::string& path) {
  return text_oracle::RunProgram({"pdffonts", "-l", kPagesListed, path});
}

struct ListedFont {
  std::string name;
  std::string type;
  bool embedded;
  uint32_t objnum;
};

std::string Trim(const std::string& text) {
  const size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// The rows below the dashed line: columns as wide as their dashes.
std::vector<ListedFont> ParseListing(const std::string& listing) {
  std::vector<ListedFont> fonts;
  std::istringstream in(listing);
  std::string line;
  std::vector<std::pair<size_t, size_t>> columns;
  while (std::getline(in, line)) {
    if (columns.empty()) {
      if (line.rfind("---", 0) != 0) continue;
      for (size_t start = 0; start < line.size();) {
        const size_t end = line.find(' ', start);
        columns.emplace_back(start, (end == std::string::npos ? line.size() : end) - start);
        start = end == std::string::npos ? line.size() : end + 1;
      }
      continue;
    }
    if (columns.size() < 7 || line.size() < columns[6].first) continue;
    auto field = [&](size_t i) { return Trim(line.substr(columns[i].first, columns[i].second)); };
    std::istringstream id(line.substr(columns[6].first));
    uint32_t objnum = 0;
    id >> objnum;
    fonts.push_back({field(0), field(1), field(3) == "yes", objnum});
  }
  return fonts;
}

int32_t KindOfListedType(const std::string& type) {
  if (type == "Type 3") return PDF_FONT_TYPE3;
  if (type.rfind("TrueType", 0) == 0) return PDF_FONT_TRUETYPE;
  if (type.rfind("Type 1", 0) == 0) return PDF_FONT_TYPE1;
  if (type.rfind("CID", 0) == 0) return PDF_FONT_CIDFONT;
  return 0;
}

std::vector<std::string> SampledFiles() {
  std::vector<std::string> named;
  std::vector<std::string> rest;
  for (const test_support::CorpusEntry& entry : test_support::ReadCorpusManifest()) {
    if (entry.encryption != "no" || entry.qpdf_pages == "-") continue;
    const std::string& file = entry.name;
    std::string lower = file;
    for (char& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    const bool about_fonts =
        lower.find("font") != std::string::npos || lower.find("type1") != std::string::npos ||
        lower.find("type3") != std::string::npos || lower.find("truetype") != std::string::npos ||
        lower.find("glyph") != std::string::npos;
    (about_fonts ? named : rest).push_back(file);
  }
  std::vector<std::string> sample = named;
  const size_t wanted = kSampledFiles > sample.size() ? kSampledFiles - sample.size() : 0;
  const size_t step = wanted ? std::max<size_t>(1, rest.size() / wanted) : rest.size() + 1;
  for (size_t i = 0; i < rest.size() && sample.size() < kSampledFiles; i += step) {
    sample.push_back(rest[i]);
  }
  return sample;
}

using FontCorpus = text_oracle::TextOracleTest;

TEST_F(FontCorpus, FontsMatchPdffonts) {
  const char* corpus = std::getenv("PW_CORPUS_DIR");
  if (!corpus) GTEST_SKIP() << "PW_CORPUS_DIR is not set";
  int compared = 0;
  int refused = 0;
  for (const std::string& file : SampledFiles()) {
    const std::string path = std::string(corpus) + "/pdf/" + file;
    const std::vector<ListedFont> listed = ParseListing(RunPdfFonts(path));
    if (listed.empty()) continue;
    CPDF_Parser parser;
    if (parser.StartParse(CQZ_String8(path.c_str())) != 0) continue;
    CPDF_Document* document = parser.GetDocument();
    for (const ListedFont& expected : listed) {
      const int32_t kind = KindOfListedType(expected.type);
      if (kind == 0 || expected.objnum == 0) continue;
      CPDF_Object* object = document->GetStore()->GetIndirectObject(expected.objnum);
      CPDF_Dictionary* dict = object ? object->GetDict() : nullptr;
      if (!dict) continue;
      std::unique_ptr<CPDF_Font> font(CPDF_Font::CreateFontFromDict(document, dict));
      ASSERT_NE(font, nullptr) << file << " object " << expected.objnum;
      ++compared;
      EXPECT_EQ(font->GetFontType(), kind) << file << " " << expected.name;
      // Every code of every font once, the way text of any kind would ask.
      for (uint32_t code = 0; code < 256; ++code) {
        CQZ_RectI box;
        font->GetCharWidthF(code);
        font->GetCharBBox(code, box);
        font->UnicodeFromCharCode(code);
      }
      if (kind == PDF_FONT_TYPE3) continue;  // poppler calls every Type 3 font embedded
      if (expected.embedded && !font->IsEmbedded()) {
        ++refused;
        continue;
      }
      EXPECT_EQ(font->IsEmbedded(), expected.embedded) << file << " " << expected.name;
      // CID fonts keep the subset tag of their descendant's name.
      if (!expected.embedded || expected.name == "[none]" || kind == PDF_FONT_CIDFONT) continue;
      const size_t plus = expected.name.find('+');
      const std::string name = plus == 6 ? expected.name.substr(7) : expected.name;
      EXPECT_EQ(pdf_test::ToStd(font->GetBaseFont()), name) << file;
    }
  }
  std::printf("font corpus: %d fonts compared, %d embedded programs refused\n", compared, refused);
  EXPECT_GT(compared, 100);
  EXPECT_LE(refused * 1000, compared * kRefusedPerThousand);
}

}  // namespace
