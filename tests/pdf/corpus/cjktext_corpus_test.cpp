// CJK text through our CID fonts against other readers: small files made
// here in each character collection, horizontal and vertical, whose codes
// must give mutool's CIDs and the characters written or read by pdftotext
// or mutool; and the corpus's CJK files, whose characters must be theirs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "base/iqz_os.h"
#include "pdf/font/cpdf_cidfont.h"
#include "support/python_oracle.h"
#include "tests/pdf/corpus/text_oracle_support.h"

namespace {

using text_oracle::RunProgram;

std::map<char32_t, int> OurCharacters(const CPDF_PageObjectHolder& page) {
  std::map<char32_t, int> counts;
  text_oracle::ForEachShownCode(page, [&](CPDF_Font* font, uint32_t code) {
    for (char32_t ch : text_oracle::Characters(font->UnicodeFromCharCode(code))) {
      text_oracle::AddCharacter(ch, counts);
    }
    return true;
  });
  return counts;
}

// One shown code: its characters (white space dropped), CID (-1 for
// simple fonts) and glyph, and whether its font program is embedded.
struct Shown {
  std::u32string text;
  int cid;
  int glyph = -1;
  bool embedded = false;
};

std::vector<Shown> OurCodes(const CPDF_PageObjectHolder& page) {
  std::vector<Shown> codes;
  text_oracle::ForEachShownCode(page, [&](CPDF_Font* font, uint32_t code) {
    Shown shown{U"", -1, font->GlyphFromCharCode(code), font->IsEmbedded()};
    for (char32_t ch : text_oracle::Characters(font->UnicodeFromCharCode(code))) {
      if (ch > 0x20) shown.text += ch;
    }
    if (font->IsCIDFont()) shown.cid = static_cast<CPDF_CIDFont*>(font)->CIDFromCharCode(code);
    codes.push_back(shown);
    return true;
  });
  return codes;
}

// mutool's glyphs in order: their characters and glyph numbers, which are
// the CIDs, as the fixtures' programs map every CID to the glyph of that
// number.
std::vector<Shown> MutoolCodes(const std::string& path) {
  const std::string trace = RunProgram({"mutool", "trace", path});
  static const std::string kText = "<g unicode=\"", kGlyph = "\" glyph=\"";
  std::vector<Shown> codes;
  for (size_t at = trace.find(kText); at != std::string::npos; at = trace.find(kText, at)) {
    at += kText.size();
    const size_t glyph = trace.find(kGlyph, at);
    if (glyph == std::string::npos) break;
    const std::vector<char32_t> text = text_oracle::DecodeUtf8(trace.substr(at, glyph - at));
    // Glyphs of programs with glyph names are given by name: -1.
    const char* digits = trace.c_str() + glyph + kGlyph.size();
    const int number = std::isdigit(static_cast<unsigned char>(*digits)) ? std::atoi(digits) : -1;
    codes.push_back({std::u32string(text.begin(), text.end()), number, number});
  }
  return codes;
}

// pdftotext's characters in order, white space dropped.
std::u32string PdftotextSequence(const std::string& path) {
  std::u32string text;
  for (char32_t ch : text_oracle::DecodeUtf8(
           RunProgram({"pdftotext", "-f", "1", "-l", "1", "-enc", "UTF-8", path, "-"}))) {
    if (ch > 0x20) text += ch;
  }
  return text;
}

// Drops the spaces of typography, which pdftotext writes as plain spaces,
// and the bidirectional marks it adds around right-to-left runs.
void DropSpacesAndMarks(std::map<char32_t, int>& counts) {
  for (char32_t space = 0x2000; space <= 0x200B; ++space) counts.erase(space);
  for (char32_t mark = 0x202A; mark <= 0x202E; ++mark) counts.erase(mark);
  counts.erase(0x3000);
}

std::map<char32_t, int> PdftotextCharacters(const std::string& path) {
  std::map<char32_t, int> counts = text_oracle::CountUtf8(
      RunProgram({"pdftotext", "-f", "1", "-l", "1", "-enc", "UTF-8", path, "-"}));
  DropSpacesAndMarks(counts);
  return counts;
}

using CJKText = text_oracle::TextOracleTest;

struct FixtureCase {
  const char* name;
  const char* cmap;
  const char* ordering;
  const char* codec;  // Python's name of the CMap's byte encoding
  const char* text;
};

// Latin, ideographs, kana or hangul, and the punctuation that has vertical
// forms (commas, stops, brackets, dashes, small kana).
const FixtureCase kFixtures[] = {
    {"gb_h", "GB-EUC-H", "GB1", "gb2312", "ABC中文测试，。（）「」…"},
    {"gb_v", "GB-EUC-V", "GB1", "gb2312", "ABC中文测试，。（）「」…"},
    {"gbk_v", "GBK-EUC-V", "GB1", "gbk", "繁體字，。（）"},
    {"unigb_v", "UniGB-UCS2-V", "GB1", "utf-16-be", "中文，。（）〔〕"},
    {"cns_h", "ETen-B5-H", "CNS1", "big5", "ABC中文測試，。（）「」"},
    {"cns_v", "ETen-B5-V", "CNS1", "big5", "ABC中文測試，。（）「」"},
    {"unicns_v", "UniCNS-UTF16-V", "CNS1", "utf-16-be", "中文測試，。（）"},
    {"jp_h", "90ms-RKSJ-H", "Japan1", "cp932", "ABC日本語テスト、。「」ー（）ぁ"},
    {"jp_v", "90ms-RKSJ-V", "Japan1", "cp932", "ABC日本語テスト、。「」ー（）ぁ"},
    {"eucjp_v", "EUC-V", "Japan1", "euc_jp", "日本語、。「」ー〜ぁッ"},
    {"unijis_v", "UniJIS-UCS2-V", "Japan1", "utf-16-be", "日本語、。「」ー（）ぁ"},
    {"ks_h", "KSC-EUC-H", "Korea1", "euc_kr", "ABC한국어시험，。（）「」"},
    {"ks_v", "KSC-EUC-V", "Korea1", "euc_kr", "ABC한국어시험，。（）「」"},
    {"uhc_v", "KSCms-UHC-V", "Korea1", "cp949", "똠방각하，。（）"},
    {"uniks_v", "UniKS-UCS2-V", "Korea1", "utf-16-be", "한국어，。（）"},
};

TEST_F(CJKText, MadeFilesMatchPdftotextAndMutool) {
  const char* source = std::getenv("PW_SOURCE_DIR");
  if (!source) GTEST_SKIP() << "PW_SOURCE_DIR is not set";
  const std::string folder = "/tmp/pw_cjk_fixtures_" + std::to_string(getpid());
  std::vector<std::string> arguments = {
      "/usr/bin/python3", std::string(source) + "/tests/pdf/corpus/cjk_fixtures.py", folder};
  RunProgram({"mkdir", "-p", folder});
  struct RemovedAtEnd {
    std::string folder;
    ~RemovedAtEnd() { RunProgram({"rm", "-rf", folder}); }
  } removed{folder};
  for (const FixtureCase& c : kFixtures) {
    arguments.push_back(std::string(c.name) + ":" + c.cmap + ":" + c.ordering + ":" + c.codec +
                        ":" + c.text);
  }
  RunProgram(arguments);
  for (const FixtureCase& c : kFixtures) {
    const std::string path = folder + "/" + c.name + ".pdf";
    text_oracle::FirstPage first(path);
    ASSERT_NE(first.dict, nullptr) << path;
    const std::vector<Shown> ours = OurCodes(first.page);
    const std::vector<Shown> mutool = MutoolCodes(path);
    const std::u32string pdftotext = PdftotextSequence(path);
    const std::vector<char32_t> written_text = text_oracle::DecodeUtf8(c.text);
    ASSERT_EQ(ours.size(), written_text.size()) << c.name;
    ASSERT_EQ(ours.size(), mutool.size()) << c.name;
    ASSERT_EQ(ours.size(), pdftotext.size()) << c.name;
    ASSERT_FALSE(ours.empty()) << c.name;
    for (size_t i = 0; i < ours.size(); ++i) {
      EXPECT_EQ(ours[i].cid, mutool[i].cid) << c.name << " code " << i;
      // Vertical forms are read as presentation forms or as the horizontal
      // characters: ours must be the character written or one reader's.
      const std::u32string written(1, written_text[i]);
      const std::u32string poppler(1, pdftotext[i]);
      EXPECT_TRUE(ours[i].text == written || ours[i].text == poppler ||
                  ours[i].text == mutool[i].text)
          << c.name << " code " << i << ": U+" << std::hex
          << (ours[i].text.empty() ? 0 : ours[i].text[0]) << " against U+" << pdftotext[i]
          << " and U+" << (mutool[i].text.empty() ? 0 : mutool[i].text[0]);
    }
  }
}

// Corpus files with CID fonts over predefined and embedded CMaps, Identity
// fonts, vertical writing, non-embedded faces: every character of ours must
// be one of pdftotext's or mutool's (they differ where one of them fails on
// a ToUnicode map), ours must hold the given share of pdftotext's, and
// embedded programs must show mutool's glyphs.
const struct {
  const char* file;
  double share;
} kCorpusFiles[] = {
    {"pdfjs_90ms_rksj_h_sample.pdf", 1.0},  // 90ms-RKSJ-H, not embedded
    {"pdfjs_issue11555.pdf", 1.0},          // 90ms-RKSJ-V, not embedded
    {"pdfjs_issue13343.pdf", 1.0},          // 90ms-RKSJ-H, CIDFontType0
    {"pdfjs_issue8372.pdf", 1.0},           // UniGB-UTF16-H
    {"pdfjs_mixedfonts.pdf", 1.0},          // UniJIS-UTF16-H among simple fonts
    {"pdfjs_noembed-eucjp.pdf", 1.0},       // EUC-H
    {"pdfjs_noembed-jis7.pdf", 0.4},        // H; its Latin is in a Type1 face whose
                                            // built-in encoding gives no Unicode
    {"pdfjs_vertical.pdf", 1.0},            // Identity-V, embedded
    {"pdfjs_ArabicCIDTrueType.pdf", 1.0},   // Identity-H TrueType with ToUnicode
    {"pdfjs_issue18117.pdf", 1.0},          // embedded CMap stream
    {"pdfjs_issue12823.pdf", 0.98},         // Identity-H Korean; two emoji of an
                                            // odd emoji font
    {"pdfjs_issue19360.pdf", 1.0},          // Identity-H Chinese
    {"pdfjs_file_pdfjs_test.pdf", 0.98},    // Identity-H SimSun among TrueType faces
    {"pdfjs_issue5010.pdf", 1.0},           // Identity-H Korean CFF
    {"pdfjs_noembed-identity-2.pdf", 1.0},  // Identity-H, not embedded
    {"pdfjs_bug1771477.pdf", 1.0},          // Identity-H Korean CFF
};

TEST_F(CJKText, CorpusFilesMatchPdftotextAndMutool) {
  const char* corpus = std::getenv("PW_CORPUS_DIR");
  if (!corpus) GTEST_SKIP() << "PW_CORPUS_DIR is not set";
  int glyph_pages = 0;
  for (const auto& file : kCorpusFiles) {
    const std::string path = std::string(corpus) + "/pdf/" + file.file;
    text_oracle::FirstPage first(path);
    ASSERT_NE(first.dict, nullptr) << path;
    std::map<char32_t, int> ours = OurCharacters(first.page);
    DropSpacesAndMarks(ours);
    const std::map<char32_t, int> theirs = PdftotextCharacters(path);
    std::map<char32_t, int> either = text_oracle::CountUtf8(
        RunProgram({"mutool", "draw", "-q", "-F", "txt", "-o", "-", path, "1"}));
    for (const auto& [ch, count] : theirs) either[ch] = std::max(either[ch], count);
    const auto [found, shown] = text_oracle::MatchedCount(ours, either);
    EXPECT_EQ(found, shown) << file.file;
    const auto [matched, expected] = text_oracle::MatchedCount(theirs, ours);
    EXPECT_GT(expected, 0) << file.file;
    EXPECT_GE(matched, expected * file.share) << file.file << ": " << matched << " of " << expected;
    // Pages whose programs are all embedded show the same glyphs as
    // mutool's, code by code.
    const std::vector<Shown> codes = OurCodes(first.page);
    const std::vector<Shown> mutool = MutoolCodes(path);
    const bool embedded =
        std::all_of(codes.begin(), codes.end(), [](const Shown& shown) { return shown.embedded; });
    if (!embedded || codes.size() != mutool.size()) continue;
    ++glyph_pages;
    for (size_t i = 0; i < codes.size(); ++i) {
      if (mutool[i].glyph < 0) continue;
      EXPECT_EQ(codes[i].glyph, mutool[i].glyph) << file.file << " code " << i;
    }
  }
  EXPECT_GE(glyph_pages, 4);
}

// A non-embedded TrueType font named SimSun in GBK shows GBK codes on a
// Chinese system; pdftotext reads them as WinAnsi, so its text is turned
// back into bytes and read as GBK (bytes it cannot show are left out, and
// ideographic spaces count as white space).
TEST_F(CJKText, ChineseFallbackFileMatchesPdftotextReadAsGBK) {
  const char* corpus = std::getenv("PW_CORPUS_DIR");
  if (!corpus) GTEST_SKIP() << "PW_CORPUS_DIR is not set";
  const std::string path = std::string(corpus) + "/pdf/pdfjs_XiaoBiaoSong.pdf";
  const std::string gbk = test_support::RunSystemPython(R"(
import subprocess, sys
text = subprocess.run(["pdftotext", "-f", "1", "-l", "1", "-enc", "UTF-8", sys.argv[1], "-"],
                      capture_output=True).stdout.decode("utf-8")
text = text.replace("-", "\xad")  # pdftotext writes the soft hyphen (0xAD) as "-"
raw = b"".join(ch.encode("cp1252", "ignore") or ch.encode("latin-1", "ignore") for ch in text)
sys.stdout.write(raw.decode("gbk", "ignore").replace("\u3000", " "))
)",
                                                        path);
  const uint32_t code_page = QZ_GetAnsiCodePage();
  QZ_SetAnsiCodePage(936);
  std::map<char32_t, int> ours;
  {
    text_oracle::FirstPage first(path);
    ASSERT_NE(first.dict, nullptr);
    ours = OurCharacters(first.page);
  }
  QZ_SetAnsiCodePage(code_page);
  const auto [matched, expected] = text_oracle::MatchedCount(text_oracle::CountUtf8(gbk), ours);
  EXPECT_GT(expected, 100);
  EXPECT_EQ(matched, expected);
}

}  // namespace
