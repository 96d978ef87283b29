/*
 * Feeds short literal inputs to the content-stream lexer and the inline-image functions and
 * compares the results with expected text. Tokens runs one lexer to its end and flattens the
 * tokens into a single line, so a case is just an input and a string. The image tests call free
 * functions directly and release the decoded buffer themselves. Only the Flate test starts an
 * engine root, which has to run before the first decode and stop after the last.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "pdf/object/cpdf_array.h"
#include "pdf/object/pdf_streamfilters.h"
#include "pdf/page/cpdf_contentlexer.h"
#include "pdf/page/pdf_inlineimage.h"
#include "tests/pdf/pdf_test_support.h"
#include "tests/support/engine_root.h"

namespace {

// Every token of the text as "kind:word" or "obj:serialised".
std::string Tokens(const std::string& text) {
  CPDF_ContentLexer lexer(reinterpret_cast<const uint8_t*>(text.data()),
                          static_cast<uint32_t>(text.size()));
  std::string result;
  for (;;) {
    CPDF_ContentLexer::Token token = lexer.NextToken();
    if (token == CPDF_ContentLexer::kEndOfData) break;
    if (!result.empty()) result += " ";
    if (token == CPDF_ContentLexer::kObject) {
      // ObjectPtr owns the object from here. A null object, as for a stray brace or parenthesis,
      // is printed so that the failed token still shows in the line.
      pdf_test::ObjectPtr object(lexer.TakeObject());
      result += object ? pdf_test::Serialized(object.get()) : "nullptr";
    } else {
      // The token value is the index, so number, keyword and name have to keep the values 1, 2 and
      // 3.
      const char* kinds[] = {"", "num:", "kw:", "name:"};
      CQZ_String8View word = lexer.GetWord();
      result += std::string(kinds[token]) + std::string(word.GetPtr(), word.GetLength());
    }
  }
  return result;
}

TEST(ContentLexer, TokensOfEachKind) {
  // In <414> the missing last digit counts as 0, giving 41 40, "A@". An octal escape takes at most
  // three digits, so \0612 is "1" followed by a plain 2. Outside a dictionary an inner array is
  // flattened and its bracket closes the outer one, which leaves (c) and the second bracket as
  // tokens of their own; inside a dictionary arrays nest.
  struct Case {
    const char* text;
    const char* tokens;
  } cases[] = {
      {"1 -2.5 .5 /Name Tj", "num:1 num:-2.5 num:.5 name:/Name kw:Tj"},
      {"/A/B(x)<41>", "name:/A name:/B (x) (A)"},
      {"true false null T*", " true  false  null kw:T*"},
      {"[(a) [(b)] (c)] TJ", "[(a)(b)] (c) nullptr kw:TJ"},
      {"<< /K [[1 2] 3] /D << /E 1 >> >>", "<</K[[ 1 2] 3]/D<</E 1>>>>"},
      {"<< /K 1 2 >> q", "nullptr nullptr kw:q"},
      {"<< /K", "nullptr"},
      {"[1 2", "[ 1 2]"},
      {"(a(b)c\\)\\n\\101\\0612) x", "(a\\(b\\)c\\)\\nA12) kw:x"},
      {"<4 1 6> <414>", "(A`) (A@)"},
      {"q % comment\nQ % end without line end", "kw:q kw:Q"},
      {"{ } )", "nullptr nullptr nullptr"},
      {"/#41#42 /", "name:/#41#42 name:/"},
  };
  for (const auto& c : cases) EXPECT_EQ(Tokens(c.text), c.tokens) << c.text;
}

TEST(ContentLexer, LongWordsAreCutToTheBuffer) {
  std::string word(1000, 'x');
  // The 744 characters past the buffer are dropped, not returned as a second word.
  std::string tokens = Tokens(word + " q");
  EXPECT_EQ(tokens, "kw:" + std::string(256, 'x') + " kw:q");
}

TEST(ContentLexer, DeepNestingIsBounded) {
  std::string deep;
  for (int i = 0; i < 5000; ++i) deep += "<< /A ";
  std::string tokens = Tokens(deep);
  // Only the first token is checked; the main point is that 5000 open dictionaries end without
  // exhausting the stack.
  EXPECT_EQ(tokens.substr(0, 7), "nullptr");
}

TEST(ContentLexer, SkipPathObjectStopsAfterTheLastPathOperator) {
  const std::string text = " 1 2 l 3 4 5 6 re 7 8 m 1 2 S";
  CPDF_ContentLexer lexer(reinterpret_cast<const uint8_t*>(text.data()),
                          static_cast<uint32_t>(text.size()));
  lexer.SkipPathObject();
  // The position is the end of m, not of S, so the operands 1 2 are still there to be read for S.
  EXPECT_EQ(text.substr(lexer.GetPosition()), " 1 2 S");
}

TEST(InlineImage, AbbreviationsExpandAtAnyDepth) {
  pdf_test::ObjectPtr dict = pdf_test::Parse(
      "<< /W 1 /H 2 /BPC 8 /CS /RGB /F [/AHx /Fl] /DP << /K /G >> /IM false /I true /D [0 1] "
      "/Other /G >>");
  PDF_ExpandInlineImageNames(dict.get());
  EXPECT_EQ(pdf_test::Serialized(dict.get()),
            "<</Width 1/Height 2/BitsPerComponent 8/ColorSpace/DeviceRGB"
            "/Filter[/ASCIIHexDecode/FlateDecode]/DecodeParms<</K/DeviceGray>>"
            "/ImageMask false/Interpolate true/Decode[ 0 1]/Other/DeviceGray>>");
}

TEST(InlineImage, DecodersByFilterName) {
  const std::string hex = "4142>rest";
  uint8_t* out = nullptr;
  uint32_t size = 0;
  // The result counts source bytes used, here four digits and the closing mark, so a caller can go
  // on at "rest".
  int32_t used = PDF_DecodeInlineStream(reinterpret_cast<const uint8_t*>(hex.data()),
                                        static_cast<uint32_t>(hex.size()), 2, 1, 1, 8, "AHx",
                                        nullptr, out, size);
  EXPECT_EQ(used, 5);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(out), size), "AB");
  QZ_Free(out);
  EXPECT_EQ(PDF_DecodeInlineStream(reinterpret_cast<const uint8_t*>(hex.data()), 4, 2, 1, 1, 8,
                                   "JBIG2Decode", nullptr, out, size),
            -1);
}

TEST(InlineImage, HugeSizesAreNoAllocationHint) {
  // Flate data of "AB"; sizes and bit depths whose product overflows.
  const std::string flate("\x78\x9c\x73\x74\x02\x00\x00\xc6\x00\x84", 10);
  const struct {
    int32_t width, height, components, bits;
  } cases[] = {{INT32_MAX, INT32_MAX, 32, INT32_MAX},
               {INT32_MAX, 2, INT32_MAX, INT32_MAX},
               {-5, 3, 1, 8},
               {1, 1, 1, -8}};
  test_support::EngineRoot engine;  // the flate module
  engine.Start();
  for (const auto& c : cases) {
    uint8_t* out = nullptr;
    uint32_t size = 0;
    EXPECT_GT(PDF_DecodeInlineStream(reinterpret_cast<const uint8_t*>(flate.data()),
                                     uint32_t(flate.size()), c.width, c.height, c.components,
                                     c.bits, "Fl", nullptr, out, size),
              0);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(out), size), "AB");
    QZ_Free(out);
  }
  engine.Stop();
  EXPECT_EQ(PDF_InlineImageSize(INT32_MAX, INT32_MAX, 64, 32), PDF_MAX_DECODED_STREAM_SIZE);
  // A row is 3 * 3 * 8 = 72 bits, or 9 bytes, and there are two rows.
  EXPECT_EQ(PDF_InlineImageSize(3, 2, 3, 8), 18u);
}

}  // namespace
