/*
 * Drives the text edit buffer with caret moves, typing, deletes, undo and clicks, and checks the
 * result in the text object itself. Open loads a content string, binds a new buffer to the first
 * text object and prepares it. Form then reads that object back as a string, so a passing check
 * means the edit reached the page object and not just the buffer. Two tests build the buffer by
 * hand, because the object must be altered before the buffer reads it.
 */
#include <gtest/gtest.h>

#include "editor/objedit/ckwe_texteditbuffer.h"
#include "editor/objedit/kwe_textform.h"
#include "pdf/page/cpdf_textobject.h"
#include "tests/editor/objedit/text_objects_fixture.h"

namespace {

class TextEditBufferTest : public textedit_test::TextObjectsTest {
 protected:
  // The reference stays valid until the next Open, which destroys the buffer behind it. The check
  // on Prepare is an EXPECT because an ASSERT needs a function that returns void.
  CKWE_TextEditBuffer& Open(const std::string& content) {
    auto texts = Load(content);
    text_ = texts.at(0);
    buffer_.reset(new CKWE_TextEditBuffer(text_));
    EXPECT_TRUE(buffer_->Prepare());
    return *buffer_;
  }
  // Passing true writes the adjustments too, as in "AB[-200.00]C".
  std::string Form() { return KWE_TextObjectToString(true, text_).c_str(); }
  CPDF_TextObject* text_ = nullptr;
  std::unique_ptr<CKWE_TextEditBuffer> buffer_;
};

TEST_F(TextEditBufferTest, TypingAtTheEndAppendsAndUndoTakesItBack) {
  CKWE_TextEditBuffer& buffer = Open("BT /F1 12 Tf 100 700 Td (Hello) Tj ET");
  EXPECT_EQ(buffer.GetCaret(), 4);  // before the last character
  buffer.End();
  ASSERT_TRUE(buffer.InsertChar('X'));
  ASSERT_TRUE(buffer.InsertChar('Y'));
  EXPECT_EQ(Form(), "HelloXY");
  EXPECT_EQ(buffer.GetCaret(), 7);
  // Each typed character is a step of its own, so one undo takes back the Y and leaves the X.
  ASSERT_TRUE(buffer.Undo());
  EXPECT_EQ(Form(), "HelloX");
  ASSERT_TRUE(buffer.Redo());
  EXPECT_EQ(Form(), "HelloXY");
  buffer.Home();
  ASSERT_TRUE(buffer.InsertChar('>'));
  EXPECT_EQ(Form(), ">HelloXY");
  // The new characters have cells on the page, one after the other.
  const auto& records = buffer.Records();
  // The text still starts at x = 100 after a character was put in front of it. The baseline is at
  // 700, so the cell has to reach both above and below it.
  EXPECT_EQ(records[0].box[0][0], 100);
  EXPECT_LT(records[0].box[1][0], records[1].box[1][0]);
  EXPECT_GT(records[0].box[2][1], 700);
  EXPECT_LT(records[0].box[0][1], 700);
}

TEST_F(TextEditBufferTest, BackspaceTakesTheAdjustmentBeforeItAlong) {
  CKWE_TextEditBuffer& buffer = Open("BT /F1 12 Tf 100 700 Td [(AB) -200 (C)] TJ ET");
  buffer.End();
  // The items are A, B, -200, C. Taking only the C would leave an adjustment with nothing after it
  // to move.
  ASSERT_TRUE(buffer.DeleteChar(true));
  EXPECT_EQ(Form(), "AB");
  EXPECT_EQ(buffer.GetCaret(), 2);
  ASSERT_TRUE(buffer.Undo());  // one step brings both back
  EXPECT_EQ(Form(), "AB[-200.00]C");
  EXPECT_FALSE(buffer.CanUndo());
  // Delete of the B before the adjustment takes the adjustment after it.
  buffer.Home();
  buffer.MoveCaret(1);
  ASSERT_TRUE(buffer.DeleteChar(false));
  EXPECT_EQ(Form(), "AC");
}

TEST_F(TextEditBufferTest, CellsBeyondTheIntegerRangeSaturate) {
  struct Case {
    const char* position;  // of the text on the page
    int32_t x, y;          // of the first cell's start-bottom corner
  } cases[] = {
      {"100 700", 100, 698},  // an ordinary cell, for contrast
      {"1000000000000000000000000000000 700", INT32_MAX, 698},
      {"-1000000000000000000000000000000 -4000000000", INT32_MIN, INT32_MIN},
      {"4000000000 4000000000", INT32_MAX, INT32_MAX},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.position);
    // The reference is taken anew in each round, since Open has replaced the buffer of the round
    // before. A coordinate of 4000000000 is past INT32_MAX (2147483647) and must stop there, not
    // wrap.
    CKWE_TextEditBuffer& buffer =
        Open(std::string("BT /F1 12 Tf ") + c.position + " Td (ab) Tj ET");
    EXPECT_EQ(buffer.Records()[0].box[0][0], c.x);
    EXPECT_EQ(buffer.Records()[0].box[0][1], c.y);
  }
}

TEST_F(TextEditBufferTest, EdgesChangeNothing) {
  CKWE_TextEditBuffer& buffer = Open("BT /F1 12 Tf 100 700 Td (ab) Tj ET");
  buffer.Home();
  EXPECT_FALSE(buffer.DeleteChar(true));
  buffer.End();
  EXPECT_FALSE(buffer.DeleteChar(false));
  // Moves are clamped to the text: 2 + 5 stops at 2, and 2 - 9 stops at 0.
  buffer.MoveCaret(5);
  EXPECT_EQ(buffer.GetCaret(), 2);
  buffer.MoveCaret(-9);
  EXPECT_EQ(buffer.GetCaret(), 0);
  EXPECT_FALSE(buffer.HasChanged());
  EXPECT_EQ(Form(), "ab");
}

TEST_F(TextEditBufferTest, DeletingEverythingLeavesThePlaceholder) {
  CKWE_TextEditBuffer& buffer = Open("BT /F1 12 Tf 100 700 Td (ab) Tj ET");
  buffer.End();
  ASSERT_TRUE(buffer.DeleteChar(true));
  ASSERT_TRUE(buffer.DeleteChar(true));
  EXPECT_TRUE(buffer.IsPlaceholder());
  EXPECT_TRUE(buffer.IsEmptyText());
  EXPECT_EQ(buffer.GetCaret(), 0);
  EXPECT_FALSE(buffer.DeleteChar(true));  // keys do nothing over the placeholder
  // Undo brings back just the last deleted character, "a"; the delete of the "b" is an earlier
  // step.
  ASSERT_TRUE(buffer.Undo());
  EXPECT_FALSE(buffer.IsPlaceholder());
  EXPECT_EQ(Form(), "a");
  ASSERT_TRUE(buffer.InsertChar('z'));  // the redo tail is gone
  EXPECT_FALSE(buffer.CanRedo());
}

// A text deleted down to one space shows nothing: it is as empty as the
// placeholder, so ending the edit deletes it; a space beside a letter is not.
TEST_F(TextEditBufferTest, ALoneSpaceIsAnEmptyText) {
  CKWE_TextEditBuffer& buffer = Open("BT /F1 12 Tf 100 700 Td (Hi ) Tj ET");
  buffer.Home();
  // Deleting forward leaves the caret at 0, so the second call takes the "i" without another Home.
  ASSERT_TRUE(buffer.DeleteChar(false));
  EXPECT_FALSE(buffer.IsEmptyText());  // "i "
  ASSERT_TRUE(buffer.DeleteChar(false));
  EXPECT_EQ(Form(), " ");
  EXPECT_FALSE(buffer.IsPlaceholder());
  EXPECT_TRUE(buffer.IsEmptyText());
}

TEST_F(TextEditBufferTest, EmptyObjectShowsAPlaceholderTheFirstCharReplaces) {
  auto texts = Load("BT /F1 12 Tf 100 700 Td (x) Tj ET");
  // Emptied before the buffer is made, so that Prepare meets an object without characters.
  texts[0]->SetEmpty();
  CKWE_TextEditBuffer buffer(texts[0]);
  ASSERT_TRUE(buffer.Prepare());
  EXPECT_TRUE(buffer.IsPlaceholder());
  EXPECT_EQ(buffer.GetCaret(), 0);
  buffer.End();
  EXPECT_EQ(buffer.GetCaret(), 0);
  ASSERT_TRUE(buffer.InsertChar('Q'));
  EXPECT_FALSE(buffer.IsPlaceholder());
  EXPECT_EQ(KWE_TextObjectToString(true, texts[0]), CQZ_String8("Q"));
}

TEST_F(TextEditBufferTest, TextThatBeginsWithAnAdjustmentIsRewritten) {
  auto texts = Load("BT /F1 12 Tf 100 700 Td (BC) Tj ET");
  // Each kerning stands after the segment of the same index, so the empty first segment puts -500
  // in front of the B.
  CQZ_String8 segments[] = {CQZ_String8(), CQZ_String8("BC")};
  float kernings[] = {-500, 0};
  ASSERT_TRUE(texts[0]->SetSegments(segments, kernings, 2));
  CKWE_TextEditBuffer buffer(texts[0]);
  ASSERT_TRUE(buffer.Prepare());
  buffer.End();
  ASSERT_TRUE(buffer.InsertChar('D'));
  // The leading item holds no offset of its own; the typed char is there.
  EXPECT_EQ(KWE_TextObjectToString(true, texts[0]), CQZ_String8("BCD"));
}

TEST_F(TextEditBufferTest, ClickPutsTheCaretBeforeTheCharHit) {
  CKWE_TextEditBuffer& buffer = Open("BT /F1 20 Tf 100 700 Td (WWW) Tj ET");
  const auto& second = buffer.Records()[1];
  buffer.HitTest((second.box[0][0] + second.box[1][0]) / 2.0f, 705);
  EXPECT_EQ(buffer.GetCaret(), 1);
  // The caret is at 1 from the click before, so the 0 shows that a point outside the text moves it
  // too.
  buffer.HitTest(10, 10);
  EXPECT_EQ(buffer.GetCaret(), 0);
  int line[4];
  buffer.End();
  buffer.GetCaretLine(line);
  // The caret line is upright. At the end no cell follows, so it stands on the far edge of the
  // last one.
  EXPECT_EQ(line[0], line[2]);
  EXPECT_EQ(line[0], buffer.Records()[2].box[1][0]);
  EXPECT_LT(line[1], 700);
  EXPECT_GT(line[3], 700);
}

}  // namespace
