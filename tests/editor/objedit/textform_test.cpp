#include <gtest/gtest.h>

#include "editor/objedit/kwe_editorutils.h"
#include "editor/objedit/kwe_textform.h"
#include "pdf/font/cpdf_font.h"
#include "pdf/page/cpdf_textobject.h"
#include "tests/editor/objedit/text_objects_fixture.h"

namespace {

using textedit_test::FontOf;

class TextFormTest : public textedit_test::TextObjectsTest {
 protected:
  CPDF_Font* Helvetica() {
    if (!texts_.empty()) return FontOf(texts_[0]);
    texts_ = Load("BT /F1 12 Tf 10 10 Td (A) Tj ET BT /F3 12 Tf 10 40 Td (A) Tj ET");
    return FontOf(texts_[0]);
  }
  CPDF_Font* MappedCourier() {
    Helvetica();
    return FontOf(texts_[1]);
  }
  std::vector<CPDF_TextObject*> texts_;
};

TEST_F(TextFormTest, ParsesRunsWithKerningBetweenThem) {
  CKWE_TextStringParser parser("AB[-250]CD", 0, -1, Helvetica());
  ASSERT_EQ(parser.Parse(), 1);
  ASSERT_EQ(parser.GetSegments().size(), 2u);
  EXPECT_EQ(parser.GetSegments()[0], CQZ_String8("AB"));
  EXPECT_EQ(parser.GetSegments()[1], CQZ_String8("CD"));
  ASSERT_EQ(parser.GetKernings().size(), 1u);
  EXPECT_EQ(parser.GetKernings()[0], CQZ_String8("-250"));
  EXPECT_EQ(parser.GetKerningValues(), (std::vector<float>{-250.0f, 0.0f}));
}

TEST_F(TextFormTest, EscapesAndRawCodesGiveTheirCodes) {
  struct Case {
    const char* text;
    const char* bytes;
  } cases[] = {
      {"AB\\x41", "ABA"},        // "\x" and two digits is the code itself
      {"<41>B", "AB"},           // angle brackets hold a raw code
      {"<4", "\x04"},            // the closing ">" may be missing at the end
      {"<4g>", "@"},             // a non-digit counts as 0: 0x40
      {"\\\\\\[\\<", "\\[<"},    // escaped specials are the font's characters
  };
  for (const Case& c : cases) {
    CKWE_TextStringParser parser(c.text, 0, -1, Helvetica());
    ASSERT_EQ(parser.Parse(), 1) << c.text;
    ASSERT_EQ(parser.GetSegments().size(), 1u) << c.text;
    EXPECT_EQ(parser.GetSegments()[0], CQZ_String8(c.bytes)) << c.text;
  }
}

TEST_F(TextFormTest, RejectsWhatTheGrammarOrTheFontDoesNot) {
  const char* bad[] = {
      "\\q",          // unknown escape
      "[5]AB",        // kerning first
      "AB[5]",        // kerning last
      "AB[5][6]CD",   // two kernings in a row
      "AB[5x]CD",     // a kerning must end at "]"
      "A\\x4",        // "\x" needs two following units
      "A\\",          // a backslash at the end
      "<20AC>",       // a raw code outside a one-byte font's code space
      "<000000041>",  // more hexadecimal digits than any code has
  };
  for (const char* text : bad) {
    CKWE_TextStringParser parser(text, 0, -1, Helvetica());
    EXPECT_EQ(parser.Parse(), 0) << text;
  }
  // A character the font has no code for.
  CKWE_TextStringParser unencodable("a\xE9", 0, -1, MappedCourier());
  EXPECT_EQ(unencodable.Parse(), 0);
}

TEST_F(TextFormTest, EmptyTextParsesWithoutSegments) {
  CKWE_TextStringParser parser("", 0, -1, Helvetica());
  EXPECT_EQ(parser.Parse(), 1);
  EXPECT_TRUE(parser.GetSegments().empty());
  EXPECT_FALSE(parser.HasChars());
}

TEST_F(TextFormTest, WritesCharactersKerningAndEscapes) {
  auto texts = Load("BT /F1 12 Tf 10 10 Td [(A) -250 (B)] TJ ET "
                    "BT /F1 12 Tf 10 40 Td [(a\\\\[<) 12.345 (\\011)] TJ ET "
                    "BT /F3 12 Tf 10 70 Td (\\002A) Tj ET");
  ASSERT_EQ(texts.size(), 3u);
  EXPECT_EQ(KWE_TextObjectToString(true, texts[0]), CQZ_String8("A[-250.00]B"));
  EXPECT_EQ(KWE_TextObjectToString(false, texts[0]), CQZ_String8("AB"));
  EXPECT_EQ(KWE_CountTextChars(texts[0]), 2);
  EXPECT_EQ(KWE_TextObjectToString(true, texts[1]), CQZ_String8("a\\\\\\[\\<[12.35]<0009>"));
  // A CJK character has no ANSI form; code 65 has no text at all.
  EXPECT_EQ(KWE_TextObjectToString(true, texts[2]), CQZ_String8("<0002><0041>"));
  CQZ_String8 out;
  EXPECT_EQ(KWE_CharCodeToText(65, &out, FontOf(texts[2]), true), 0);
  EXPECT_EQ(KWE_CharCodeToText(65, &out, FontOf(texts[0]), true), 1);
  EXPECT_EQ(out, CQZ_String8("<0041>A"));
  EXPECT_EQ(KWE_TextObjectToString(true, nullptr), CQZ_String8());
}

TEST_F(TextFormTest, WrittenFormReadsBackToTheSameItems) {
  auto texts = Load("BT /F1 12 Tf 10 10 Td [(x\\\\y[) -120.5 (<z\\011)] TJ ET");
  ASSERT_EQ(texts.size(), 1u);
  CPDF_TextObject copy;
  copy.text_state.Assign(texts[0]->text_state);
  CKWE_TextStringParser parser(KWE_TextObjectToString(true, texts[0]), 0, -1, FontOf(texts[0]));
  ASSERT_EQ(parser.Parse(), 1);
  ASSERT_TRUE(parser.ApplyTo(&copy));
  ASSERT_EQ(copy.CountItems(), texts[0]->CountItems());
  for (int32_t i = 0; i < copy.CountItems(); ++i) {
    uint32_t a = 0, b = 0;
    float ax = 0, ay = 0, bx = 0, by = 0;
    copy.GetItemInfo(i, a, ax, ay);
    texts[0]->GetItemInfo(i, b, bx, by);
    EXPECT_EQ(a, b) << i;
    if (a == PDF_KERNING_CODE) {
      EXPECT_NEAR(ax, bx, 0.005) << i;
    }
  }
}

}  // namespace
