// The extracted text of sampled corpus pages against poppler's pdftotext in
// its content-order mode (-raw), both with white space collapsed; and on
// every sampled page the finder finds a word of the page both ways. Pages
// with annotations are left out of the comparison: pdftotext adds the text
// of their appearances, and the text page reads the page's content only.
//
// Differences known and accepted:
// - Word spaces: pdftotext breaks words at narrower gaps than a quarter of
//   the wider glyph, and not before a raised or lowered run; such pages must
//   still agree once white space is removed, and stay few.
// - Ligatures: pdftotext writes U+FB00..U+FB06 as their letters; ours are
//   expanded the same way before comparing.
// - Broken words: extraction joins "exam-" and "ple" on the next line,
//   pdftotext -raw keeps the hyphen and the line break; its text is joined
//   the same way before comparing.
// - The pages listed in KnownDifference, each with its reason.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "editor/objedit/ckwe_textpage.h"
#include "tests/editor/objedit/text_page_fixture.h"
#include "tests/pdf/corpus/text_oracle_support.h"
#include "tests/support/corpus_manifest.h"

namespace {

// Files sampled, evenly over the clean unencrypted ones, in parts that run
// as separate cases (and shards); pages each part compares at least; the
// share of them allowed to differ in word spaces only.
constexpr size_t kSampledFiles = 400;
constexpr int kParts = 4;
constexpr int kLeastPagesPerPart = 40;
constexpr double kSpacesOnlyShare = 0.1;

// Pages whose text differs from pdftotext's beyond white space, and why;
// null for the others.
const char* KnownDifference(const std::string& file) {
  static const struct {
    const char* file;  // a name, or a prefix ending in '*'
    const char* reason;
  } kKnown[] = {
      {"qpdf_compare-for-test_qtest_compare_*",
       "pdftotext leaves out chars outside the crop box; ours reads the whole content"},
      {"pdfjs_issue10542_reduced.pdf", "chars outside the crop box, as above"},
      {"pdfjs_bug911034.pdf", "pdftotext reads no text here; ours reads the shown codes"},
      {"pdfjs_issue11144_reduced.pdf", "pdftotext reads no text here; ours reads the shown codes"},
      {"pdfjs_issue6132.pdf", "the font gives no text for its ffi glyph; pdftotext guesses it"},
      {"pdfjs_issue15516_reduced.pdf", "a Type 3 font whose glyphs the two readers map apart"},
      {"qpdf_qtest_qpdf_form-filled-by-acrobat-out.pdf",
       "a symbol font's check mark, mapped apart by the two readers"},
      {"pdfjs_visibility_expressions.pdf",
       "pdftotext leaves out hidden optional content; ours reads all content"},
      {"qpdf_qtest_qpdf_form-xobjects-some-resources2.pdf",
       "a nested form named only in the page's resources: the engine's form finds no XObject"},
      {"pdfjs_bug1873345.pdf",
       "a ligature before a line-end hyphen: the join needs an ASCII letter on both sides"},
      {"pdfjs_tracemonkey_annotation_on_page_8.pdf",
       "a ligature after a line-end hyphen, as above"},
      {"pdfjs_issue19120.pdf", "a space after a line-end hyphen: the join needs the hyphen last"},
  };
  for (const auto& known : kKnown) {
    const std::string name = known.file;
    if (name.back() == '*' ? file.compare(0, name.size() - 1, name, 0, name.size() - 1) == 0
                           : file == name)
      return known.reason;
  }
  return nullptr;
}

std::vector<std::string> SampledFiles() {
  std::vector<std::string> all;
  for (const test_support::CorpusEntry& entry : test_support::ReadCorpusManifest()) {
    if (entry.encryption == "no" && entry.check == "0" && entry.qpdf_pages != "-")
      all.push_back(entry.name);
  }
  std::vector<std::string> files;
  const size_t step = std::max<size_t>(1, all.size() / kSampledFiles);
  for (size_t i = 0; i < all.size() && files.size() < kSampledFiles; i += step)
    files.push_back(all[i]);
  return files;
}

// pdftotext writes the Latin ligatures as their letters.
void AppendCharacter(char32_t ch, std::u16string& out) {
  static const char16_t* const kLigatures[] = {u"ff", u"fi", u"fl", u"ffi", u"ffl", u"st", u"st"};
  if (ch >= 0xFB00 && ch <= 0xFB06) {
    out += kLigatures[ch - 0xFB00];
  } else if (ch < 0x10000) {
    out += static_cast<char16_t>(ch);
  } else {
    out += static_cast<char16_t>(0xD800 + ((ch - 0x10000) >> 10));
    out += static_cast<char16_t>(0xDC00 + ((ch - 0x10000) & 0x3FF));
  }
}

bool IsSpace(char32_t ch) { return ch <= 0x20 || ch == 0xA0; }

// Runs of white space as one space (or none), none at either end.
std::string Collapse(const std::string& text, bool keep_spaces) {
  std::u16string out;
  bool space = false;
  for (char32_t ch : text_oracle::DecodeUtf8(text)) {
    if (IsSpace(ch)) {
      space = keep_spaces && !out.empty();
      continue;
    }
    if (space) out += u' ';
    space = false;
    AppendCharacter(ch, out);
  }
  return textpage_test::Utf8(textpage_test::Wide(out));
}

bool IsAsciiLetter(char ch) { return (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z'); }

// pdftotext -raw keeps a word broken across lines as "exam-" and "ple";
// extraction joins it.
std::string JoinHyphenated(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '-' && i > 0 && IsAsciiLetter(text[i - 1]) && i + 2 < text.size() &&
        text[i + 1] == '\n' && IsAsciiLetter(text[i + 2])) {
      ++i;
      continue;
    }
    out += text[i];
  }
  return out;
}

// Shortest word the finder check looks for on a page.
constexpr int32_t kLeastWordLength = 5;

// The first whole ASCII word of at least kLeastWordLength letters; empty
// when there is none.
CQZ_String16 FirstLongWord(const CQZ_String16& text) {
  int32_t start = 0;
  for (int32_t i = 0; i <= text.GetLength(); ++i) {
    const char16_t unit = text[i];  // 0 past the end
    if (unit < 0x80 && IsAsciiLetter(static_cast<char>(unit))) continue;
    if (i - start >= kLeastWordLength) return text.Mid(start, i - start);
    start = i + 1;
  }
  return CQZ_String16();
}

// The finder finds a word of the page both ways, and its match maps back to
// the records and rectangles of that word.
void ExpectFinderFindsOwnWord(IKWE_TextPage& page, const std::string& file) {
  const CQZ_String16 word = FirstLongWord(page.GetText(0, -1));
  if (word.IsEmpty()) return;
  textpage_test::FinderPtr finder(KWE_CreateTextFinder(&page));
  for (bool backward : {false, true}) {
    SCOPED_TRACE(file + (backward ? " backward" : " forward"));
    ASSERT_EQ(finder->FindStart(word, KWE_FIND_MATCHCASE | KWE_FIND_WHOLEWORD, 0), 1);
    ASSERT_EQ(backward ? finder->FindPrevious() : finder->FindNext(), 1);
    const int32_t start = finder->GetMatchStart();
    EXPECT_EQ(textpage_test::Utf8(page.GetText(start, finder->GetMatchLength())),
              textpage_test::Utf8(word));
    KWE_CharInfo first;
    page.GetCharInfo(start, first);
    EXPECT_EQ(first.unicode, word[0]);
    KWE_RectArray rects;
    finder->GetResultRects(rects);
    ASSERT_GE(rects.GetSize(), 1);
    const float middle = (first.box.left + first.box.right) / 2;
    EXPECT_GE(middle, rects[0].left - 0.01f);
    EXPECT_LE(middle, rects[0].right + 0.01f);
  }
}

class TextPageCorpus : public text_oracle::TextOracleTest,
                       public ::testing::WithParamInterface<int> {};

TEST_P(TextPageCorpus, FirstPagesMatchPdftotextRaw) {
  const std::string corpus = test_support::CorpusDir();
  if (corpus.empty()) GTEST_SKIP() << "PW_CORPUS_DIR is not set";
  int pages = 0, equal = 0, spaces = 0, known = 0;
  std::vector<std::string> unexplained;
  const std::vector<std::string> files = SampledFiles();
  if (files.empty()) GTEST_SKIP() << "no corpus manifest in " << corpus;
  for (size_t i = GetParam(); i < files.size(); i += kParts) {
    const std::string& file = files[i];
    const std::string path = corpus + "/pdf/" + file;
    text_oracle::FirstPage first(path);
    if (!first.dict) continue;
    textpage_test::TextPagePtr text_page(KWE_CreateTextPage(&first.page, 1));
    ASSERT_EQ(text_page->ParseText(), 1) << file;
    ExpectFinderFindsOwnWord(*text_page, file);
    if (first.dict->KeyExist("Annots")) continue;
    const std::string ours_text = textpage_test::Utf8(text_page->GetText(0, -1));
    const std::string theirs_text = JoinHyphenated(text_oracle::RunProgram(
        {"pdftotext", "-raw", "-f", "1", "-l", "1", "-enc", "UTF-8", path, "-"}));
    const std::string ours = Collapse(ours_text, true);
    const std::string theirs = Collapse(theirs_text, true);
    if (ours.empty() && theirs.empty()) continue;
    ++pages;
    if (ours == theirs) {
      ++equal;
      continue;
    }
    const std::string ours_bare = Collapse(ours_text, false);
    const std::string theirs_bare = Collapse(theirs_text, false);
    if (ours_bare == theirs_bare) {
      ++spaces;
      continue;
    }
    if (KnownDifference(file)) {
      ++known;
      continue;
    }
    size_t at = 0;
    while (at < ours_bare.size() && at < theirs_bare.size() && ours_bare[at] == theirs_bare[at])
      ++at;
    const size_t from = at > 30 ? at - 30 : 0;
    unexplained.push_back(file + " differs at " + std::to_string(at) + ":\n  ours   [" +
                          ours_bare.substr(from, 80) + "]\n  theirs [" +
                          theirs_bare.substr(from, 80) + "]");
  }
  std::printf("text page corpus: %d pages, %d equal, %d in spaces only, %d known differences\n",
              pages, equal, spaces, known);
  for (const std::string& line : unexplained) ADD_FAILURE() << line;
  EXPECT_GE(pages, kLeastPagesPerPart);
  EXPECT_LE(spaces, pages * kSpacesOnlyShare);
}

INSTANTIATE_TEST_SUITE_P(Parts, TextPageCorpus, ::testing::Range(0, kParts));

}  // namespace
