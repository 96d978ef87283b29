// The text finder over small extracted pages: word matching across line
// breaks, the options, the two directions and the match rectangles, and a
// page of more than 100,000 chars.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/editor/objedit/text_page_fixture.h"

namespace textpage_test {
namespace {

// One Courier line per entry, 20 points apart.
std::string Lines(const std::vector<std::string>& lines, const char* font = "F2") {
  std::string content;
  for (size_t i = 0; i < lines.size(); ++i) {
    content += "BT /" + std::string(font) + " 12 Tf 72 " + std::to_string(700 - 20 * i) + " Td (" +
               lines[i] + ") Tj ET\n";
  }
  return content;
}

class TextFinderTest : public TextPageTest {
 protected:
  IKWE_TextFinder& Find(const std::string& content) {
    Extract(content);
    finder_.reset(KWE_CreateTextFinder(text_page_.get()));
    return *finder_;
  }
  // The page text the current match covers.
  std::string Match() {
    return Utf8(text_page_->GetText(finder_->GetMatchStart(), finder_->GetMatchLength()));
  }
  void TearDown() override {
    finder_.reset();
    TextPageTest::TearDown();
  }
  FinderPtr finder_;
};

struct FindCase {
  const char* name;
  std::vector<std::string> lines;
  std::u16string search;
  int32_t flags;
  bool backward;        // FindPrevious from the start, else FindNext
  int32_t match_start;  // record index; -1 for no match
  const char* match;
};

class FinderCases : public TextFinderTest, public ::testing::WithParamInterface<FindCase> {};

TEST_P(FinderCases, FindTheExpectedMatch) {
  const FindCase& c = GetParam();
  IKWE_TextFinder& finder = Find(Lines(c.lines));
  ASSERT_EQ(finder.FindStart(Wide(c.search), c.flags, 0), 1);
  const int found = c.backward ? finder.FindPrevious() : finder.FindNext();
  if (c.match_start < 0) {
    EXPECT_EQ(found, 0);
    return;
  }
  ASSERT_EQ(found, 1);
  EXPECT_EQ(finder.GetMatchStart(), c.match_start);
  EXPECT_EQ(Match(), c.match);
}

constexpr int32_t kWhole = KWE_FIND_WHOLEWORD;
constexpr int32_t kCase = KWE_FIND_MATCHCASE;

INSTANTIATE_TEST_SUITE_P(
    Cases, FinderCases,
    ::testing::Values(
        FindCase{"PhraseAcrossLineBreak",
                 {"say hello", "world now"},
                 u"hello world",
                 0,
                 false,
                 4,
                 "hello\r\nworld"},
        FindCase{
            "WordInsideWordMatchesWithoutOption", {"concatenate cat."}, u"cat", 0, false, 3, "cat"},
        FindCase{
            "WholeWordSkipsWordInsideWord", {"concatenate cat."}, u"cat", kWhole, false, 12, "cat"},
        FindCase{"WholeWordRejectsDigitAndLetterNeighbours",
                 {"3124 x12y"},
                 u"12",
                 kWhole,
                 false,
                 -1,
                 ""},
        FindCase{
            "WholeWordAcceptsStandingNumber", {"3124 x12y 12"}, u"12", kWhole, false, 10, "12"},
        FindCase{"IgnoringCaseMatchesLowerCase", {"abc AbC ABC"}, u"ABC", 0, false, 0, "abc"},
        FindCase{
            "MatchingCaseMatchesOnlySameCase", {"abc AbC ABC"}, u"ABC", kCase, false, 8, "ABC"},
        FindCase{"DoubleSpaceInSearchIsOneSeparator",
                 {"hello world"},
                 u"hello  world",
                 0,
                 false,
                 0,
                 "hello world"},
        FindCase{"WordsMustBeAdjacent", {"hello big world"}, u"hello world", 0, false, -1, ""},
        FindCase{
            "FindPreviousFromStartBeginsAtTheEnd", {"cat dog", "cat"}, u"cat", 0, true, 9, "cat"},
        FindCase{"FindPreviousPhraseAcrossLines",
                 {"one two", "three two", "three"},
                 u"two three",
                 0,
                 true,
                 15,
                 "two\r\nthree"}),
    [](const ::testing::TestParamInfo<FindCase>& info) { return info.param.name; });

TEST_F(TextFinderTest, SearchTextStartingWithSpaceHasNoWords) {
  IKWE_TextFinder& finder = Find(Lines({"hello"}));
  EXPECT_EQ(finder.FindStart(Wide(u" hello"), 0, 0), 0);
  EXPECT_EQ(finder.FindNext(), 0);
  EXPECT_EQ(finder.FindStart(Wide(u""), 0, 0), 0);
  EXPECT_EQ(finder.FindStart(Wide(u"hello "), 0, 0), 1);
  EXPECT_EQ(finder.FindNext(), 1);
  // A zero unit ends the search text.
  EXPECT_EQ(finder.FindStart(Wide(std::u16string(u"he\0xx", 5)), 0, 0), 1);
  ASSERT_EQ(finder.FindNext(), 1);
  EXPECT_EQ(finder.GetMatchLength(), 2);
}

TEST_F(TextFinderTest, SearchesMoveAroundTheLastMatch) {
  IKWE_TextFinder& finder = Find(Lines({"cat cat", "cat"}));
  ASSERT_EQ(finder.FindStart(Wide(u"cat"), 0, 0), 1);
  std::vector<int32_t> starts;
  while (finder.FindNext()) starts.push_back(finder.GetMatchStart());
  EXPECT_EQ(starts, (std::vector<int32_t>{0, 4, 9}));
  // A failed search leaves the finder unready until the next start.
  EXPECT_EQ(finder.FindPrevious(), 0);

  ASSERT_EQ(finder.FindStart(Wide(u"cat"), 0, 0), 1);
  ASSERT_EQ(finder.FindNext(), 1);
  ASSERT_EQ(finder.FindNext(), 1);
  EXPECT_EQ(finder.GetMatchStart(), 4);
  ASSERT_EQ(finder.FindPrevious(), 1);
  EXPECT_EQ(finder.GetMatchStart(), 0);
  EXPECT_EQ(finder.FindPrevious(), 0);
}

TEST_F(TextFinderTest, MatchRectanglesCoverEachTextObject) {
  IKWE_TextFinder& finder = Find(Lines({"say hello", "world now"}));
  ASSERT_EQ(finder.FindStart(Wide(u"hello world"), 0, 0), 1);
  ASSERT_EQ(finder.FindNext(), 1);
  KWE_RectArray rects;
  rects.Add(CQZ_RectF());  // replaced, not appended to
  finder.GetResultRects(rects);
  ASSERT_EQ(rects.GetSize(), 2);
  // "hello" starts after "say " (4 x 7.2), "world" at the line start.
  EXPECT_NEAR(rects[0].left, 72 + 4 * 7.2, 1.5);
  EXPECT_NEAR(rects[0].right, 72 + 9 * 7.2, 1.5);
  EXPECT_NEAR(rects[1].left, 72, 1.5);
  EXPECT_NEAR(rects[1].right, 72 + 5 * 7.2, 1.5);
  EXPECT_GT(rects[0].bottom, rects[1].top);
}

TEST_F(TextFinderTest, WholeWordKeepsSingleCjkCharsAndSplitsAtThem) {
  // Code 2 of F3 is U+4E2D: "x", the character, "y" with no spaces.
  IKWE_TextFinder& finder = Find(Lines({"x\\002y"}, "F3"));
  ASSERT_EQ(Utf8(text_page_->GetText(0, -1)), "x\xE4\xB8\xADy");
  ASSERT_EQ(finder.FindStart(Wide(u"\u4E2D"), kWhole, 0), 1);
  EXPECT_EQ(finder.FindNext(), 1);
  EXPECT_EQ(finder.GetMatchStart(), 1);
  // Three words with nothing between them; the CJK char is no letter, so x
  // and y are whole words beside it.
  ASSERT_EQ(finder.FindStart(Wide(u"x\u4E2Dy"), kWhole, 0), 1);
  EXPECT_EQ(finder.FindNext(), 1);
  EXPECT_EQ(finder.GetMatchLength(), 3);
}

// Hebrew drawn left to right, as most producers write it: the page holds
// "olam shalom" in visual order, so the text reads backwards; words typed in
// their reading order are found, and the match maps to its own records.
TEST_F(TextFinderTest, RightToLeftTextDrawnLeftToRightIsFoundInReadingOrder) {
  IKWE_TextFinder& finder = Find(Lines({"ab \255\254\245\262 \255\245\254\271"}, "F3"));
  ASSERT_EQ(finder.FindStart(Wide(u"\u05E9\u05DC\u05D5\u05DD"), 0, 0), 1);  // shalom
  ASSERT_EQ(finder.FindNext(), 1);
  EXPECT_EQ(finder.GetMatchStart(), 8);
  EXPECT_EQ(finder.GetMatchLength(), 4);
  KWE_RectArray rects;
  finder.GetResultRects(rects);
  ASSERT_EQ(rects.GetSize(), 1);
  EXPECT_NEAR(rects[0].left, 72 + 8 * 7.2, 3);  // within half a char
  // The phrase in reading order, and backwards from the end.
  ASSERT_EQ(finder.FindStart(Wide(u"\u05E9\u05DC\u05D5\u05DD \u05E2\u05D5\u05DC\u05DD"), 0, 0), 1);
  ASSERT_EQ(finder.FindPrevious(), 1);
  EXPECT_EQ(finder.GetMatchStart(), 3);
  EXPECT_EQ(finder.GetMatchLength(), 9);
  // Typed backwards, as the page stores it, the word is no longer found.
  ASSERT_EQ(finder.FindStart(Wide(u"\u05DD\u05D5\u05DC\u05E9"), 0, 0), 1);
  EXPECT_EQ(finder.FindNext(), 0);
}

// Case folding covers Cyrillic: "PROTSESS" in capitals finds the small
// letters unless the case must match.
TEST_F(TextFinderTest, CyrillicCapitalsFindSmallLettersUnlessCaseMatters) {
  IKWE_TextFinder& finder = Find(Lines({"x \357\360\356\366\345\361\361."}, "F3"));
  const std::u16string capitals = u"\u041F\u0420\u041E\u0426\u0415\u0421\u0421";
  ASSERT_EQ(finder.FindStart(Wide(capitals), kWhole, 0), 1);
  ASSERT_EQ(finder.FindNext(), 1);
  EXPECT_EQ(finder.GetMatchStart(), 2);
  EXPECT_EQ(finder.GetMatchLength(), 7);
  ASSERT_EQ(finder.FindStart(Wide(capitals), kCase, 0), 1);
  EXPECT_EQ(finder.FindNext(), 0);
}

TEST_F(TextFinderTest, MatchStartIsARecordIndexPastCharsWithoutText) {
  IKWE_TextFinder& finder = Find(Lines({"\\000\\000ab cat"}, "F3"));
  ASSERT_EQ(finder.FindStart(Wide(u"cat"), 0, 0), 1);
  ASSERT_EQ(finder.FindNext(), 1);
  EXPECT_EQ(finder.GetMatchStart(), 5);
  EXPECT_EQ(finder.GetMatchLength(), 3);
  EXPECT_EQ(Match(), "cat");
}

TEST_F(TextFinderTest, EmptyPageFindsNothing) {
  IKWE_TextFinder& finder = Find("");
  EXPECT_EQ(finder.FindStart(Wide(u"a"), 0, 0), 1);
  EXPECT_EQ(finder.FindNext(), 0);
  EXPECT_EQ(finder.FindPrevious(), 0);
  EXPECT_EQ(KWE_CreateTextFinder(nullptr), nullptr);
}

// Far more records than a 16-bit index holds: the match past them still maps
// to its own records and rectangle.
TEST_F(TextFinderTest, HundredThousandCharPageFindsTheLastWord) {
  constexpr int kLines = 1000;
  std::string content = "BT /F2 6 Tf 10 1200 Td\n";
  for (int i = 0; i < kLines; ++i) {
    std::string line;
    while (line.size() < 100) line += "filler" + std::to_string(i) + " ";
    line.resize(100);
    if (i == kLines - 1) line.replace(80, 6, "needle");
    content += "0 -2 Td (" + line + ") Tj\n";
  }
  content += "ET\n";
  IKWE_TextFinder& finder = Find(content);
  ASSERT_GE(text_page_->GetText(0, -1).GetLength(), 100000);

  ASSERT_EQ(finder.FindStart(Wide(u"needle"), kWhole, 0), 1);
  ASSERT_EQ(finder.FindNext(), 1);
  const int32_t start = finder.GetMatchStart();
  EXPECT_GT(start, 65535);
  EXPECT_EQ(Match(), "needle");
  KWE_RectArray rects;
  finder.GetResultRects(rects);
  ASSERT_EQ(rects.GetSize(), 1);
  EXPECT_NEAR(rects[0].left, Info(start).box.left, 0.01);
  EXPECT_NEAR(rects[0].left, 10 + 80 * 3.6, 1);
  EXPECT_EQ(finder.FindNext(), 0);

  ASSERT_EQ(finder.FindStart(Wide(u"needle"), 0, 0), 1);
  ASSERT_EQ(finder.FindPrevious(), 1);
  EXPECT_EQ(finder.GetMatchStart(), start);
}

}  // namespace
}  // namespace textpage_test
