/*
 * Checks the text engine behind editable fields: storing text, turning places into indexes and
 * points, walking, editing and layout. A place is a section, a line and a word; the word counts
 * from the start of the section, names the character before the caret, and is -1 ahead of the
 * first one. Start sets up the shared engine, stores a text and lays it out, after which a test
 * queries or edits it and compares the text dump, the returned place or the character count. Edits
 * change the stored text at once, and LayoutAll then brings lines and counts up to date.
 */
#include <gtest/gtest.h>

#include "pdfwrite/vt/cpdf_variabletext.h"
#include "pdfwrite/vt/cpdf_variabletextiterator.h"
#include "vt_test_support.h"

namespace {

// A laid-out engine 20 wide (four characters per line at font size 10).
class EditTest : public testing::Test {
 protected:
  void Start(const std::string& text, int32_t multi_line = 1, int32_t max_chars = 0) {
    vt_.SetProvider(&provider_);
    vt_.SetLayoutRect({0, 20, 0, 100});
    vt_.SetFontSize(10);
    vt_.SetWordWrap(1);
    vt_.SetMultiLine(multi_line);
    vt_.SetMaxChars(max_chars);
    vt_.Initialize();
    vt_.SetText(Text16(text), 1, nullptr, nullptr);
    vt_.LayoutAll();
  }
  FixedWidthProvider provider_;
  CPDF_VariableText vt_;
};

TEST_F(EditTest, SetTextSplitsSectionsAndHonoursLimits) {
  struct Case {
    const char* name;
    const char* text;
    int32_t multi_line;
    int32_t max_chars;
    const char* stored;
  } cases[] = {
      {"CR LF is one break", "a\r\nb", 1, 0, "a\nb"},
      {"LF CR is one break, LF LF two", "a\n\rb\n\nc", 1, 0, "a\nb\n\nc"},
      {"single line drops breaks", "a\r\nb", 0, 0, "ab"},
      {"tab becomes space", "a\tb", 0, 0, "a b"},
      {"max chars keeps the first", "abcde", 0, 3, "abc"},
      {"a dropped break still counts", "a\r\nbc", 0, 2, "a"},
      {"each unit of a dropped CR LF counts", "a\r\nb", 0, 3, "a"},
      {"a CR LF kept as a break counts once", "a\r\nb", 1, 3, "a\nb"},
  };
  for (const Case& c : cases) {
    // The engine is shared by all cases, so the previous text has to go first.
    vt_.Clear();
    Start(c.text, c.multi_line, c.max_chars);
    EXPECT_EQ(DumpText(vt_), c.stored) << c.name;
  }
}

TEST_F(EditTest, SetTextReplacesTextThatWasNeverLaidOut) {
  Start("ab");
  vt_.SetText(Text16("cd\nef"), 1, nullptr, nullptr);
  // No LayoutAll runs between the two calls, so the two sections of "cd\nef" must go without the
  // help of a layout.
  vt_.SetText(Text16("gh"), 1, nullptr, nullptr);
  EXPECT_EQ(DumpText(vt_), "gh");
  EXPECT_EQ(vt_.GetCharCount(), 2);
}

TEST_F(EditTest, CountsAndIndexesCountBreaksAsCharacters) {
  Start("ab\nc");
  // Two characters, one break and one character make 4, which gives five caret positions: index 2
  // is after b, 3 is the start of the second section and 4 is after c.
  EXPECT_EQ(vt_.GetCharCount(), 4);
  EXPECT_EQ(vt_.PlaceToIndex(vt_.GetLastPlace()), 4);
  for (int32_t k = 0; k <= 4; ++k) EXPECT_EQ(vt_.PlaceToIndex(vt_.IndexToPlace(k)), k) << k;
  EXPECT_EQ(vt_.IndexToPlace(99), vt_.GetLastPlace());
  EXPECT_EQ(vt_.PlaceToIndex({9, 9, 99}), 4);
  // The word is not cut to the end of its section, which would give 2; the index is bounded only
  // by the whole text.
  EXPECT_EQ(vt_.PlaceToIndex({0, 0, 99}), 4);

  CPDF_VariableText empty;
  // -1 tells an engine that was not initialized from an empty one, which reports 0.
  EXPECT_EQ(empty.GetCharCount(), -1);
  empty.Initialize();
  EXPECT_EQ(empty.GetCharCount(), 0);
}

TEST_F(EditTest, PlacesWalkOverLinesAndSections) {
  Start("abcdef\ng");  // lines abcd | ef, then g
  // Stepping over a wrapped line start gives word -1 on the new line, although d is word 3 and e
  // is word 4. It is the same spot in the text as the place after d, and NormalizeLineStart turns
  // one into the other.
  EXPECT_EQ(vt_.GetNextPlace({0, 0, 3}), CPDF_WordPlace(0, 1, -1));
  EXPECT_EQ(vt_.GetPrevPlace({0, 1, 4}), CPDF_WordPlace(0, 1, -1));
  EXPECT_EQ(vt_.GetNextPlace({0, 1, 5}), CPDF_WordPlace(1, 0, -1));
  EXPECT_EQ(vt_.GetPrevPlace({1, 0, -1}), CPDF_WordPlace(0, 1, 5));
  EXPECT_EQ(vt_.NormalizeLineStart({0, 1, -1}, 1), CPDF_WordPlace(0, 0, 3));
  EXPECT_EQ(vt_.GetLastPlace(), CPDF_WordPlace(1, 0, 0));
  EXPECT_EQ(vt_.GetPrevPlace({-5, 0, 0}), vt_.GetFirstPlace());
  EXPECT_EQ(vt_.GetNextPlace({7, 0, 0}), vt_.GetLastPlace());

  // Points: line 1 of section 0 is y 90..80, section 1 below it.
  EXPECT_EQ(vt_.FindPlaceAt(7, 85), CPDF_WordPlace(0, 1, 4));
  EXPECT_EQ(vt_.FindPlaceAt(1, 85), CPDF_WordPlace(0, 1, -1));
  EXPECT_EQ(vt_.FindPlaceAt(100, 75), CPDF_WordPlace(1, 0, 0));
  EXPECT_EQ(vt_.FindPlaceAt(3, 200), vt_.GetFirstPlace());
  EXPECT_EQ(vt_.FindPlaceAt(3, -50), vt_.GetLastPlace());
  // On an edge two sections or two lines share, the lower one.
  EXPECT_EQ(vt_.FindPlaceAt(100, 80), CPDF_WordPlace(1, 0, 0));
  EXPECT_EQ(vt_.FindPlaceAt(1, 90), CPDF_WordPlace(0, 1, -1));

  // The place picks the line and the number after it is the x to aim for. On the first line there
  // is nothing above and on the last nothing below, so the caret stays in its own line.
  EXPECT_EQ(vt_.GetPlaceAbove({0, 0, 1}, 8, 0), CPDF_WordPlace(0, 0, 1));
  EXPECT_EQ(vt_.GetPlaceAbove({1, 0, 0}, 7, 0), CPDF_WordPlace(0, 1, 4));
  EXPECT_EQ(vt_.GetPlaceBelow({0, 0, 1}, 8, 0), CPDF_WordPlace(0, 1, 5));
  EXPECT_EQ(vt_.GetPlaceBelow({1, 0, 0}, 8, 0), CPDF_WordPlace(1, 0, 0));
}

TEST_F(EditTest, IteratorStopsAtTheEnds) {
  Start("ab");
  CPDF_VariableTextIterator* it = vt_.GetIterator();
  it->SetPlace(vt_.GetLastPlace());
  EXPECT_EQ(it->NextWord(), 0);
  EXPECT_EQ(it->GetPlace(), vt_.GetLastPlace());
  it->SetPlace(vt_.GetFirstPlace());
  EXPECT_EQ(it->PrevWord(), 0);
  EXPECT_EQ(it->PrevSection(), 0);
  EXPECT_EQ(it->NextSection(), 0);
  CPDF_VTWordDesc word;
  // SetPlace accepts a place that does not exist; the getters are what refuse it, by returning 0.
  it->SetPlace({0, 0, 7});
  EXPECT_EQ(it->GetWord(word), 0);
  it->SetPlace({3, 0, 0});
  CPDF_VTSectionDesc section;
  EXPECT_EQ(it->GetSection(section), 0);
}

TEST_F(EditTest, EditingOperationsChangeTheText) {
  enum Op { kChar, kBreak, kText, kBack, kForward, kRange };
  struct Case {
    const char* name;
    const char* start;
    Op op;
    // Insertions and breaks go behind this place, a backspace removes the character it names, and
    // a forward delete removes the one after it.
    CPDF_WordPlace at;
    CPDF_WordPlace to;  // the range end
    const char* result;
    CPDF_WordPlace place;
  } cases[] = {
      {"insert inside", "ab", kChar, {0, 0, 0}, {}, "aXb", {0, 0, 1}},
      {"insert past the end is appended", "ab", kChar, {5, 9, 99}, {}, "abX", {0, 9, 100}},
      {"break splits the section", "abc", kBreak, {0, 0, 0}, {}, "a\nbc", {1, 0, -1}},
      {"text with a break", "ab", kText, {0, 0, 0}, {}, "aX\nYb", {1, 0, 0}},
      {"backspace a character", "abc", kBack, {0, 0, 1}, {}, "ac", {0, 0, 0}},
      {"backspace merges sections", "a\nb", kBack, {1, 0, -1}, {}, "ab", {0, 0, 0}},
      {"backspace removes an empty section", "a\n", kBack, {1, 0, -1}, {}, "a", {0, 0, 0}},
      {"backspace at the very start", "ab", kBack, {0, 0, -1}, {}, "ab", {0, 0, -1}},
      {"backspace without the section", "ab", kBack, {4, 0, 0}, {}, "ab", {4, 0, 0}},
      {"delete a character", "abc", kForward, {0, 0, 0}, {}, "ac", {0, 0, 0}},
      {"delete merges sections", "a\nb", kForward, {0, 0, 0}, {}, "ab", {0, 0, 0}},
      {"delete at the end", "ab", kForward, {0, 0, 1}, {}, "ab", {0, 0, 1}},
      {"delete without the section", "ab", kForward, {-3, 0, 0}, {}, "ab", {-3, 0, 0}},
      {"range inside a line", "abcd", kRange, {0, 0, 0}, {0, 0, 2}, "ad", {0, 0, 0}},
      {"range over a line start", "abcdef", kRange, {0, 0, 2}, {0, 1, 4}, "abcf", {0, 0, 2}},
      {"range over sections", "ab\ncd", kRange, {0, 0, 0}, {1, 0, 0}, "ad", {0, 0, 0}},
      {"range to a section end", "ab\ncd\nef", kRange, {0, 0, 0}, {1, 0, 1}, "a\nef", {0, 0, 0}},
  };
  for (const Case& c : cases) {
    vt_.Clear();
    Start(c.start);
    CPDF_WordPlace result;
    switch (c.op) {
      case kChar:
        result = vt_.InsertChar(c.at, 'X', 1, nullptr);
        break;
      case kBreak:
        result = vt_.InsertBreak(c.at, nullptr, nullptr);
        break;
      case kText:
        result = vt_.InsertText(c.at, Text16("X\nY"), 1, nullptr, nullptr);
        break;
      case kBack:
        result = vt_.DeleteBackward(c.at);
        break;
      case kForward:
        result = vt_.DeleteForward(c.at);
        break;
      case kRange:
        result = vt_.DeleteRange({c.at, c.to});
        break;
    }
    // The text is compared before the new layout, since the edit alone must have changed it.
    EXPECT_EQ(DumpText(vt_), c.result) << c.name;
    EXPECT_EQ(result, c.place) << c.name;
    vt_.LayoutAll();
    // A break is one character both in the expected string and in the engine's count, so the two
    // sizes agree.
    EXPECT_EQ(vt_.GetCharCount(), static_cast<int32_t>(std::string(c.result).size())) << c.name;
  }
}

TEST_F(EditTest, SingleLineRefusesBreaks) {
  Start("ab", 0);
  EXPECT_EQ(vt_.InsertBreak({0, 0, 0}, nullptr, nullptr), CPDF_WordPlace(0, 0, 0));
  // Insertion stops at the refused break: x goes in, y does not. SetText differs here, as it drops
  // the break and carries on with the rest.
  EXPECT_EQ(vt_.InsertText({0, 0, -1}, Text16("x\ny"), 1, nullptr, nullptr),
            CPDF_WordPlace(0, 0, 0));
  EXPECT_EQ(DumpText(vt_), "xab");
}

TEST_F(EditTest, TextBeyondTheEngineLimitIsCut) {
  Start(std::string(kMaxVariableTextChars + 10, 'a'), 0);
  EXPECT_EQ(vt_.GetCharCount(), kMaxVariableTextChars);
  // A full engine refuses the character and returns the place it was given.
  EXPECT_EQ(vt_.InsertChar({0, 0, 0}, 'b', 1, nullptr), CPDF_WordPlace(0, 0, 0));
}

}  // namespace

namespace {

TEST_F(EditTest, ExtremePlacesAreBounded) {
  // Adding one to INT32_MAX or taking one from INT32_MIN overflows, so these places test that
  // values are bounded before any arithmetic.
  const CPDF_WordPlace places[] = {
      {INT32_MAX, INT32_MAX, INT32_MAX},
      {INT32_MIN, INT32_MIN, INT32_MIN},
      {0, INT32_MAX, 0},
      {0, 0, INT32_MAX},
      {0, INT32_MIN, INT32_MIN},
      {1, -1, INT32_MAX},
  };
  for (const CPDF_WordPlace& p : places) {
    vt_.Clear();
    Start("ab\ncd");
    vt_.GetPrevPlace(p);
    vt_.GetNextPlace(p);
    vt_.GetPlaceAbove(p, 3, 3);
    vt_.GetPlaceBelow(p, 3, 3);
    vt_.GetLineEnd(p);
    vt_.GetSectionEnd(p);
    EXPECT_LE(vt_.PlaceToIndex(p), vt_.GetCharCount());
    CPDF_VariableTextIterator* it = vt_.GetIterator();
    it->SetPlace(p);
    it->NextLine();
    // The place is set again before each move, so every step starts from the extreme value and not
    // from where the last one ended.
    it->SetPlace(p);
    it->NextSection();
    it->SetPlace(p);
    it->PrevLine();
    // The same place is used for all the edits, even though the text shrinks under it.
    vt_.DeleteForward(p);
    vt_.DeleteBackward(p);
    vt_.DeleteRange({p, vt_.GetLastPlace()});
    vt_.DeleteRange({vt_.GetFirstPlace(), p});
    vt_.InsertBreak(p, nullptr, nullptr);
    vt_.InsertChar(p, 'X', 1, nullptr);
    vt_.LayoutAll();
    EXPECT_GE(vt_.GetCharCount(), 0);
    // "ab\ncd" counts 5, and one break and one character are added, so 7 is the most that can be
    // left if no deletion takes effect.
    EXPECT_LE(vt_.GetCharCount(), 7);
  }
  EXPECT_EQ(vt_.IndexToPlace(INT32_MIN), CPDF_WordPlace(0, 0, -1));
}

TEST(VariableTextRich, WordPropertiesDriveMeasuringAndScripts) {
  FixedWidthProvider provider;
  CPDF_VariableText vt;
  // No font size is set on the engine; the size of 20 comes from the word properties.
  vt.SetProvider(&provider);
  vt.SetRichText(1);
  vt.SetWordWrap(1);
  vt.SetLayoutRect({0, 20, 0, 100});
  vt.Initialize();
  // Superscript at size 20: advances use half the size, the line's ascent
  // the whole size, and the character sits an ascent above the baseline.
  CPDF_VTWordProps superscript{0, 20, 0, 1, 0, 0, 100};
  CPDF_VTSectionProps indented{0, 30, 0};  // no room left: nothing wraps
  vt.SetText(Text16("abcdefgh"), 1, &indented, &superscript);
  vt.LayoutAll();
  // The indent of 30 exceeds the width of 20, so all eight characters, words 0 to 7, share one
  // line.
  EXPECT_EQ(DumpLines(vt), "0-7");
  CPDF_VariableTextIterator* it = vt.GetIterator();
  it->SetPlace({0, 0, 1});
  CPDF_VTWordDesc word;
  ASSERT_TRUE(it->GetWord(word));
  EXPECT_FLOAT_EQ(word.x, 35);  // indent 30 + one advance of 5
  // The ascent is 0.8 of the size. The line's full size puts the baseline at 100 - 16 = 84, and
  // the raise by the drawn size's ascent of 8 gives 92.
  EXPECT_FLOAT_EQ(word.y, 100 - (16 - 8));
  EXPECT_FLOAT_EQ(word.font_size, 10);
  EXPECT_EQ(word.props.script_type, 1);
}

}  // namespace
