/*
 * Checks the text of PDF appearance operators against exact expected strings, from single colour,
 * border, font and show operators up to the content of a whole laid-out text. Most tests run a
 * table of cases, including absent colours, unknown styles and null arguments, where the result is
 * an empty string or no colour. For the text tests a provider chooses a font index for each
 * character while the layout is made, and a font map turns the same index into a font and a
 * resource name when the operators are written, so the two must agree.
 */
#include <gtest/gtest.h>

#include <string>

#include "pdf/font/cpdf_font.h"
#include "pdf/object/cpdf_array.h"
#include "pdfwrite/cpdf_appearancefontmap.h"
#include "pdfwrite/form/pdf_appearancepieces.h"
#include "pdfwrite/vt/cpdf_variabletext.h"
#include "tests/pdf/pdf_test_support.h"
#include "tests/pdfwrite/vt/vt_test_support.h"

namespace {

// The length is passed along so that a zero byte inside the text would not cut the comparison
// short.
std::string Std(const CQZ_String8& text) { return std::string(text.c_str(), text.GetLength()); }

CPDF_AppearanceColor Gray(float g) { return {PDF_APPEARANCE_COLOR_GRAY, g, 0, 0, 0}; }
CPDF_AppearanceColor Rgb(float r, float g, float b) {
  return {PDF_APPEARANCE_COLOR_RGB, r, g, b, 0};
}

// Gives one comparable line of the kind and all four components: gray 0.5 reads "1:0.5,0,0,0".
// Unused components are shown too, so a value left over in them would be noticed.
std::string Describe(const CPDF_AppearanceColor& c) {
  return std::to_string(c.kind) + ":" + Std(CQZ_String8::FormatFloat(c.c1)) + "," +
         Std(CQZ_String8::FormatFloat(c.c2)) + "," + Std(CQZ_String8::FormatFloat(c.c3)) + "," +
         Std(CQZ_String8::FormatFloat(c.c4));
}

TEST(AppearancePieces, ColourOperatorsFillWithLowerAndStrokeWithUpperCase) {
  struct Case {
    CPDF_AppearanceColor color;
    const char* fill;
    const char* stroke;
  } cases[] = {
      {{}, "", ""},
      {Gray(0), "0 g\n", "0 G\n"},
      {Rgb(0, 0.2f, 113 / 255.f), "0 0.2 0.443137 rg\n", "0 0.2 0.443137 RG\n"},
      {{PDF_APPEARANCE_COLOR_CMYK, 0, 0.5f, 1, 0.25f}, "0 0.5 1 0.25 k\n", "0 0.5 1 0.25 K\n"},
      {{7, 1, 1, 1, 1}, "", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Std(PDF_GenerateColorOperator(c.color, true)), c.fill);
    EXPECT_EQ(Std(PDF_GenerateColorOperator(c.color, false)), c.stroke);
  }
}

TEST(AppearancePieces, ColoursComeFromDefaultAppearancesAndArrays) {
  struct DACase {
    const char* da;
    const char* color;
  } da_cases[] = {
      {"/Helv 12 Tf 0 g", "1:0,0,0,0"},
      {"1 0 0 rg /F1 0 Tf", "2:1,0,0,0"},
      {"0.1 0.2 0.3 0.4 k", "3:0.1,0.2,0.3,0.4"},
      {"1 0 0 rg 0.5 g", "1:0.5,0,0,0"},  // gray is looked for first
      {"/F1 12 Tf", "0:0,0,0,0"},
      {"g", "0:0,0,0,0"},  // an operator without its operand
      {"", "0:0,0,0,0"},
  };
  for (const DACase& c : da_cases) EXPECT_EQ(Describe(PDF_ParseDAColor(c.da)), c.color) << c.da;

  // The number of elements alone picks the kind: one is gray, three RGB, four CMYK. Two or none
  // give no colour.
  struct ArrayCase {
    const char* array;
    const char* color;
  } array_cases[] = {
      {"[0.5]", "1:0.5,0,0,0"}, {"[1 0 0]", "2:1,0,0,0"}, {"[0 0 0 1]", "3:0,0,0,1"},
      {"[1 0]", "0:0,0,0,0"},   {"[]", "0:0,0,0,0"},
  };
  for (const ArrayCase& c : array_cases) {
    pdf_test::ObjectPtr array = pdf_test::Parse(c.array);
    EXPECT_EQ(Describe(PDF_ArrayToAppearanceColor(array->AsArray())), c.color) << c.array;
  }
  EXPECT_EQ(Describe(PDF_ArrayToAppearanceColor(nullptr)), "0:0,0,0,0");
}

TEST(AppearancePieces, BordersOfEveryStyle) {
  const CQZ_RectF rect{0, 20, 0, 10};  // left, right, bottom, top
  const CPDF_AppearanceDash dash{3, 2, 1};
  struct Case {
    const char* what;
    int32_t style;
    float width;
    CPDF_AppearanceColor color;
    const char* text;
  } cases[] = {
      {"solid", PDF_BORDER_SOLID, 2, Gray(0), "0 g\n0 0 20 10 re\n2 2 16 6 re\nf*\n"},
      {"an unknown style is solid", 9, 2, Gray(0), "0 g\n0 0 20 10 re\n2 2 16 6 re\nf*\n"},
      {"dashed", PDF_BORDER_DASHED, 2, Rgb(1, 0, 0),
       "1 0 0 RG\n2 w [3 2] 1 d\n1 1 m\n1 9 l\n19 9 l\n19 1 l\n1 1 l S\n"},
      {"beveled", PDF_BORDER_BEVELED, 2, Gray(0),
       "1 g\n1 1 m\n1 9 l\n19 9 l\n18 8 l\n2 8 l\n2 2 l f\n"
       "0.5 g\n19 9 m\n19 1 l\n1 1 l\n2 2 l\n18 2 l\n18 8 l f\n"
       "0 g\n0 0 20 10 re\n1 1 18 8 re f*\n"},
      {"inset without a colour keeps its bevels",
       PDF_BORDER_INSET,
       2,
       {},
       "1 g\n1 1 m\n1 9 l\n19 9 l\n18 8 l\n2 8 l\n2 2 l f\n"
       "0.5 g\n19 9 m\n19 1 l\n1 1 l\n2 2 l\n18 2 l\n18 8 l f\n"},
      {"underline", PDF_BORDER_UNDERLINE, 2, Gray(0), "0 G\n2 w\n0 1 m\n20 1 l S\n"},
      {"solid without a colour", PDF_BORDER_SOLID, 2, {}, ""},
      {"underline without a colour", PDF_BORDER_UNDERLINE, 2, {}, ""},
      {"width 0", PDF_BORDER_BEVELED, 0, Gray(0), ""},
      {"negative width", PDF_BORDER_SOLID, -1, Gray(0), ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Std(PDF_GenerateBorder(rect, c.width, c.color, Gray(1), Gray(0.5f), c.style, dash)),
              c.text)
        << c.what;
  }
}

// Font 0 is Helvetica under the given alias, font 1 Symbol under "Sym".
class TwoFontMap : public IPDF_AppearanceFontMap {
 public:
  explicit TwoFontMap(const char* alias = "Helv") : alias_(alias) {}
  // An index other than 0 and 1 has no font. Together with the empty alias below, this gives the
  // cases for index 2 and for characters with index -1.
  CPDF_Font* GetFont(int32_t index) override {
    if (index == 0) return CPDF_Font::GetStockFont("Helvetica");
    if (index == 1) return CPDF_Font::GetStockFont("Symbol");
    return nullptr;
  }
  CQZ_String8 GetFontAlias(int32_t index) override {
    return index == 0 ? CQZ_String8(alias_) : index == 1 ? CQZ_String8("Sym") : CQZ_String8();
  }

 private:
  // The pointer is kept and the text not copied, so the alias must outlive the map, as the string
  // literals used here do.
  const char* alias_;
};

TEST(AppearancePieces, TextOperatorsEscapeStringsAndNames) {
  TwoFontMap map;
  EXPECT_EQ(Std(PDF_GetShowTextOperator("a(b)\\")), "(a\\(b\\)\\\\) Tj\n");
  EXPECT_EQ(Std(PDF_GetShowTextOperator("")), "");
  EXPECT_EQ(Std(PDF_GetFontOperator(&map, 0, 12)), "/Helv 12 Tf\n");
  EXPECT_EQ(Std(PDF_GetFontOperator(&map, 0, 0)), "");
  EXPECT_EQ(Std(PDF_GetFontOperator(&map, 2, 12)), "");
  EXPECT_EQ(Std(PDF_GetFontOperator(nullptr, 0, 12)), "");
  // A crafted resource name stays one name.
  TwoFontMap crafted("F1 12 Tf (x) Tj");
  // Spaces and parentheses turn into # and two hex digits, 20, 28 and 29. Left as they are, they
  // would end the name and the rest would be read as operators.
  EXPECT_EQ(Std(PDF_GetFontOperator(&crafted, 0, 9.5f)), "/F1#2012#20Tf#20#28x#29#20Tj 9.5 Tf\n");

  struct CodeCase {
    int32_t font;
    uint16_t character;
    uint16_t password;
    const char* codes;
  } cases[] = {
      {0, 'A', 0, "A"},      {0, 0x4E00, 0, ""},  // not in the font's encoding
      {0, 0x4E00, '*', "*"},                      // a password character replaces anything
      {1, 0x0161, 0, "a"},                        // symbol fonts take the low byte
      {2, 'A', 0, ""},                            // no font
  };
  for (const CodeCase& c : cases)
    EXPECT_EQ(Std(PDF_GetWordCodes(&map, c.font, c.character, c.password)), c.codes)
        << c.font << " " << c.character;
  EXPECT_EQ(Std(PDF_GetWordCodes(nullptr, 0, 'A', 0)), "");
}

// 'X' is shown in font 1, '?' in no font, the rest in font 0.
class TwoFontProvider : public FixedWidthProvider {
 public:
  int32_t GetCharFontIndex(uint16_t character, int32_t, int32_t) override {
    // The indexes are those of TwoFontMap, 0 for Helvetica and 1 for Symbol; -1 stands for no
    // font.
    return character == 'X' ? 1 : character == '?' ? -1 : 0;
  }
};

struct TextCase {
  const char* what;
  const char* text;
  bool continuous;
  uint16_t password;
  float size;
  const char* content;
};

TEST(AppearancePieces, TextContentOfALaidOutText) {
  // Lines are 10 high (size 10) from the top of a 100 x 40 box: the first
  // baseline is at 32.
  const TextCase cases[] = {
      {"one run", "ab", true, 0, 10, "0 32 Td\n/Helv 10 Tf\n(ab) Tj\n"},
      {"lines move relative to the one before", "ab\ncd", true, 0, 10,
       "0 32 Td\n/Helv 10 Tf\n(ab) Tj\n0 -10 Td\n(cd) Tj\n"},
      {"a font change splits the run", "aXb", true, 0, 10,
       "0 32 Td\n/Helv 10 Tf\n(a) Tj\n/Sym 10 Tf\n(X) Tj\n/Helv 10 Tf\n(b) Tj\n"},
      {"a line without codes passes its move on", "a\n??\nb", true, 0, 10,
       "0 32 Td\n/Helv 10 Tf\n(a) Tj\n0 -10 Td\n0 -10 Td\n/Helv 10 Tf\n(b) Tj\n"},
      {"a password hides every character", "aX", true, '*', 10,
       "0 32 Td\n/Helv 10 Tf\n(*) Tj\n/Sym 10 Tf\n(*) Tj\n"},
      {"one show per character", "ab", false, 0, 10,
       "0 32 Td\n/Helv 10 Tf\n(a) Tj\n5 0 Td\n(b) Tj\n"},
      {"size 0 writes no font", "ab", true, 0, 0, "0 40 Td\n(ab) Tj\n"},
      {"an empty text", "", true, 0, 10, ""},
  };
  for (const TextCase& c : cases) {
    SCOPED_TRACE(c.what);
    TwoFontProvider provider;
    CPDF_VariableText vt;
    vt.SetProvider(&provider);
    // The sides are left, right, bottom, top. The box, font size and line mode are set before
    // Initialize, and the text is laid out before the iterator is used.
    vt.SetLayoutRect({0, 100, 0, 40});
    vt.SetFontSize(c.size);
    vt.SetMultiLine(1);
    vt.Initialize();
    vt.SetText(Text16(c.text), 1, nullptr, nullptr);
    vt.LayoutAll();
    TwoFontMap map;
    EXPECT_EQ(Std(PDF_GenerateTextContent(&map, vt.GetIterator(), 0, 0, c.continuous, c.password,
                                          nullptr)),
              c.content);
  }
  EXPECT_EQ(Std(PDF_GenerateTextContent(nullptr, nullptr, 0, 0, true, 0, nullptr)), "");
}

TEST(AppearancePieces, AVisibleRangeAndAnOffsetBoundTheText) {
  FixedWidthProvider provider;
  CPDF_VariableText vt;
  vt.SetProvider(&provider);
  vt.SetLayoutRect({0, 100, 0, 40});
  vt.SetFontSize(10);
  vt.SetMultiLine(1);
  vt.Initialize();
  vt.SetText(Text16("ab\ncd"), 1, nullptr, nullptr);
  vt.LayoutAll();
  TwoFontMap map;
  // The range ends with the first line, so "cd" must not appear. The offset of 2 and -4 moves the
  // start from 0, 32 to 2, 28.
  CPDF_WordRange first_line(vt.GetFirstPlace(), vt.GetLineEnd(vt.GetFirstPlace()));
  EXPECT_EQ(Std(PDF_GenerateTextContent(&map, vt.GetIterator(), 2, -4, true, 0, &first_line)),
            "2 28 Td\n/Helv 10 Tf\n(ab) Tj\n");
}

}  // namespace
