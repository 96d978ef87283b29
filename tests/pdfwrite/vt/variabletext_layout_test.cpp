/*
 * Lays out short strings with a font provider of fixed character widths and compares line breaks,
 * x positions, baselines, content size and font size with values that can be worked out by hand.
 * The table-driven tests build a fresh Engine for each case, so no layout state passes from one
 * case to the next. Engine applies the Options and initializes the text object; Layout then stores
 * a string and lays it out. Results are read as a dump of character ranges per line or by walking
 * the text object's own iterator.
 */
#include <gtest/gtest.h>

#include <vector>

#include "pdfwrite/vt/cpdf_variabletext.h"
#include "pdfwrite/vt/cpdf_variabletextiterator.h"
#include "vt_test_support.h"

namespace {

// The case tables name just the settings they change, in the order of declaration, as designated
// initializers require. Changing a default here shifts the expected values of the cases that leave
// it out.
struct Options {
  float width = 20;  // layout rectangle {0, width, 0, height}
  float height = 100;
  int32_t multi_line = 0;
  int32_t word_wrap = 1;
  int32_t alignment = 0;
  int32_t comb_cells = 0;
  int32_t auto_size = 0;
  bool letter_words = false;
};

// Font size 10 with the fixed-width provider: characters 5 wide ('W' 30),
// ascent 8, descent -2, so each line is 10 high.
class Engine {
 public:
  explicit Engine(const Options& o) : provider_(o.letter_words) {
    vt_.SetProvider(&provider_);
    vt_.SetLayoutRect({0, o.width, 0, o.height});
    vt_.SetFontSize(10);
    vt_.SetMultiLine(o.multi_line);
    vt_.SetWordWrap(o.word_wrap);
    vt_.SetAlignment(o.alignment);
    vt_.SetCombCells(o.comb_cells);
    vt_.SetAutoFontSize(o.auto_size);
    vt_.Initialize();
  }
  CPDF_VariableText& Layout(const std::string& text) {
    vt_.SetText(Text16(text), 1, nullptr, nullptr);
    vt_.LayoutAll();
    return vt_;
  }
  // Output x of every character, walking with the iterator.
  std::vector<float> CharXs() {
    std::vector<float> xs;
    CPDF_VariableTextIterator* it = vt_.GetIterator();
    // From index 0 the first NextWord lands on the first character, so the walk misses none at the
    // start.
    it->SetIndex(0);
    while (it->NextWord()) {
      CPDF_VTWordDesc desc;
      if (it->GetWord(desc)) xs.push_back(desc.x);
    }
    return xs;
  }
  CPDF_VariableText vt_;

 private:
  FixedWidthProvider provider_;
};

TEST(VariableTextLayout, BreaksLinesAtTheLayoutWidth) {
  // Ranges are inclusive and count from 0 within each section. Four characters of 5 fill the width
  // of 20, so ten break as 0-3, 4-7, 8-9. In "ab cde" the letter d would end at 25, and the whole
  // run from index 3 moves down, leaving the space on the first line. An empty line has -1 at both
  // ends, printed as "-1--1".
  struct Case {
    const char* name;
    Options options;
    const char* text;
    const char* lines;
  } cases[] = {
      {"every character its own unit", {}, "abcdefghij", "0-3 4-7 8-9"},
      {"a word run moves whole to the next line", {.letter_words = true}, "ab cde", "0-2 3-5"},
      {"a run that opens the line is split", {.letter_words = true}, "abcdefg", "0-3 4-6"},
      {"a too-wide character stands alone", {}, "aWb", "0-0 1-1 2-2"},
      {"word wrap off keeps one line", {.word_wrap = 0}, "abcdefghij", "0-9"},
      {"empty text gives one empty line", {}, "", "-1--1"},
      {"sections break independently", {.multi_line = 1}, "abcde\nab", "0-3 4-4|0-1"},
      {"no room at all: nothing wraps", {.width = 0}, "abcdefghij", "0-9"},
  };
  for (const Case& c : cases) {
    Engine engine(c.options);
    EXPECT_EQ(DumpLines(engine.Layout(c.text)), c.lines) << c.name;
  }
}

TEST(VariableTextLayout, AlignsLinesAndReportsOutputPositions) {
  // The second line "ef" is 10 wide and leaves 10 free: alignment 1 shifts it by half, 5, and
  // alignment 2 by all 10. The full first line has nothing to share out and stays at 0.
  struct Case {
    int32_t alignment;
    const char* text;
    std::vector<float> xs;
  } cases[] = {
      {0, "abcdef", {0, 5, 10, 15, 0, 5}},
      {1, "abcdef", {0, 5, 10, 15, 5, 10}},
      {2, "abcdef", {0, 5, 10, 15, 10, 15}},
      {1, "ab", {5, 10}},
      {2, "a", {15}},
  };
  for (const Case& c : cases) {
    Options options;
    options.alignment = c.alignment;
    Engine engine(options);
    engine.Layout(c.text);
    EXPECT_EQ(engine.CharXs(), c.xs) << c.alignment << " " << c.text;
  }
}

TEST(VariableTextLayout, StacksLinesAndSectionsDownward) {
  Options options;
  options.multi_line = 1;
  Engine engine(options);
  CPDF_VariableText& vt = engine.Layout("abcdef\ng");
  CPDF_VariableTextIterator* it = vt.GetIterator();
  // Word -1 is the place before the first character of the line. The loop reads a line before it
  // advances, so the first line is included.
  it->SetPlace({0, 0, -1});
  std::vector<float> baselines;
  do {
    CPDF_VTLineDesc line;
    ASSERT_TRUE(it->GetLine(line));
    baselines.push_back(line.y);
  } while (it->NextLine());
  // Output y grows upward from the bottom of the rectangle. The first baseline is the top less the
  // ascent, 100 - 8 = 92, and each further line is 10 lower, across the section break too. Three
  // lines therefore end at 100 - 30 = 70.
  EXPECT_EQ(baselines, (std::vector<float>{92, 82, 72}));
  CQZ_RectF content = vt.GetContentRect();
  EXPECT_FLOAT_EQ(content.left, 0);
  EXPECT_FLOAT_EQ(content.right, 20);
  EXPECT_FLOAT_EQ(content.top, 100);
  EXPECT_FLOAT_EQ(content.bottom, 70);
}

TEST(VariableTextLayout, EmptyTextHasOneLineOfTheDefaultHeight) {
  Engine engine({});
  engine.vt_.SetLineLeading(3);
  CPDF_VariableText& vt = engine.Layout("");
  CQZ_RectF content = vt.GetContentRect();
  EXPECT_FLOAT_EQ(content.right - content.left, 0);
  // The line height of 10 plus the leading of 3, though there is no character to measure.
  EXPECT_FLOAT_EQ(content.top - content.bottom, 13);
}

TEST(VariableTextLayout, ReusedLinesShrinkOnARelayout) {
  Engine engine({});
  // Both layouts must run on the same engine: line objects left from the three-line result would
  // show up in the second dump or be reached by NextLine.
  EXPECT_EQ(DumpLines(engine.Layout("abcdefghij")), "0-3 4-7 8-9");
  EXPECT_EQ(DumpLines(engine.Layout("ab")), "0-1");
  CPDF_VariableTextIterator* it = engine.vt_.GetIterator();
  it->SetPlace({0, 0, -1});
  EXPECT_EQ(it->NextLine(), 0);
}

TEST(VariableTextLayout, CombCellsCentreEachCharacter) {
  // Each cell is 50 / 5 = 10 wide, so a character 5 wide starts 2.5 into its cell. With alignment
  // 2 the two characters take the last cells: 3 free cells put the first at 30 + 2.5. Of seven
  // characters, the walk reports positions for five.
  struct Case {
    int32_t alignment;
    const char* text;
    std::vector<float> xs;
  } cases[] = {
      {0, "ab", {2.5f, 12.5f}},
      {1, "ab", {12.5f, 22.5f}},  // (5 - 2) / 2 = 1 free cell on the left
      {2, "ab", {32.5f, 42.5f}},
      {0, "abcdefg", {2.5f, 12.5f, 22.5f, 32.5f, 42.5f}},  // at most one per cell
  };
  for (const Case& c : cases) {
    Options options;
    options.width = 50;
    options.comb_cells = 5;
    options.alignment = c.alignment;
    Engine engine(options);
    engine.Layout(c.text);
    EXPECT_EQ(engine.CharXs(), c.xs) << c.alignment << " " << c.text;
  }
}

TEST(VariableTextLayout, AutomaticFontSizeIsTheLargestThatFits) {
  // Line height equals the font size here, since ascent and descent add up to 1000. Height 19
  // gives 18 because sizes come from a set of candidates, not a continuous range. Ten characters
  // at half the size each need 5 times the size, so width 100 allows 20. When nothing fits the
  // result is 4, but a zero width gives 0.
  struct Case {
    const char* name;
    Options options;
    const char* text;
    float size;
  } cases[] = {
      {"height decides", {.width = 100, .height = 20, .auto_size = 1}, "abcd", 20},
      {"between candidates", {.width = 100, .height = 19, .auto_size = 1}, "abcd", 18},
      {"width decides",
       {.width = 100, .height = 500, .word_wrap = 0, .auto_size = 1},
       "abcdefghij",
       20},
      {"nothing fits", {.width = 100, .height = 1, .auto_size = 1}, "abcd", 4},
      {"zero width", {.width = 0, .height = 100, .auto_size = 1}, "abcd", 0},
      {"multi-line stops at 35",
       {.width = 1000, .height = 1000, .multi_line = 1, .auto_size = 1},
       "a",
       35},
      {"single line goes to 144", {.width = 1000, .height = 1000, .auto_size = 1}, "a", 144},
  };
  for (const Case& c : cases) {
    Engine engine(c.options);
    EXPECT_FLOAT_EQ(engine.Layout(c.text).GetFontSize(), c.size) << c.name;
  }
}

TEST(VariableTextLayout, WithoutProviderOrInitializeNothingBreaks) {
  CPDF_VariableText vt;
  // The provider stays absent to the end while Initialize comes midway, so layout is exercised
  // both before and after it, the second time with automatic sizing on.
  vt.LayoutAll();
  CQZ_RectF content = vt.GetContentRect();
  EXPECT_FLOAT_EQ(content.right - content.left, 0);
  vt.Initialize();
  vt.SetText(Text16("abc"), 1, nullptr, nullptr);
  vt.SetAutoFontSize(1);
  vt.SetLayoutRect({0, 10, 0, 10});
  vt.LayoutAll();
  EXPECT_EQ(DumpLines(vt), "0-2");
}

}  // namespace
