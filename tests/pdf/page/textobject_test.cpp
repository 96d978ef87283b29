/*
 * Checks how a text object lays its codes out along the line and derives its box from them, with a
 * font whose sample codes advance half an em, except for W at a full em. Each test fills the
 * fixture's object through SetSegments, SetText or SetData and reads the result back as items,
 * codes with kernings, extents or box. After a direct change of the state, the stroking test runs
 * CalcPositionData before it reads the box again, whereas Transform updates the box by itself.
 */
#include <gtest/gtest.h>

#include "pdf/page/cpdf_textobject.h"
#include "tests/pdf/page/content_test_support.h"

namespace {

using content_test::Box;

class TextObjectTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CPDF_TextStateData* state = text_.text_state.GetWritable();
    state->font = &font_;
    state->font_size = 10;
  }
  // Declared before text_ so that it is destroyed after the object whose state points at it.
  content_test::StandInFont font_;
  CPDF_TextObject text_;
};

TEST_F(TextObjectTest, SegmentsWithKerning) {
  const CQZ_String8 strings[] = {"AB", "W"};
  const float kernings[] = {-200, 0};
  ASSERT_TRUE(text_.SetSegments(strings, kernings, 2));
  ASSERT_EQ(text_.CountItems(), 4);
  EXPECT_EQ(text_.CountChars(), 3);
  uint32_t code = 0;
  float x = 0, y = 0;
  text_.GetItemInfo(2, code, x, y);
  EXPECT_EQ(code, PDF_KERNING_CODE);
  EXPECT_EQ(x, -200);
  text_.GetItemInfo(3, code, x, y);
  EXPECT_EQ(code, 'W');
  // A and B advance 5 each, and the kerning is subtracted: -(-200) / 1000 * 10 moves W 2 further
  // right.
  EXPECT_FLOAT_EQ(x, 5 + 5 + 2);
  float kerning = 0;
  text_.GetCharAndKerning(1, code, kerning);
  EXPECT_EQ(code, 'B');
  EXPECT_EQ(kerning, -200);
  float extents[6];
  text_.GetCharExtents(extents);
  EXPECT_FLOAT_EQ(extents[4], 12);
  EXPECT_FLOAT_EQ(extents[5], 22);
  EXPECT_EQ(Box(text_.bbox), "0 -2 22 7");
}

TEST_F(TextObjectTest, SingleCodeNeedsNoArrays) {
  ASSERT_TRUE(text_.SetText("x"));
  EXPECT_EQ(text_.CountChars(), 1);
  uint32_t code = 0;
  float kerning = 1;
  text_.GetCharAndKerning(0, code, kerning);
  EXPECT_EQ(code, 'x');
  EXPECT_EQ(kerning, 0);
  text_.GetCharAndKerning(3, code, kerning);  // out of range: untouched
  EXPECT_EQ(code, 'x');
}

TEST_F(TextObjectTest, StrokingModesWidenTheBox) {
  text_.SetText("ab");
  const std::string fill_box = Box(text_.bbox);
  text_.text_state.GetWritable()->render_mode = 2;
  text_.graph_state.GetWritable()->style.line_width = 4;
  text_.CalcPositionData(nullptr, nullptr, 1);
  EXPECT_EQ(fill_box, "0 -2 10 7");
  // Half the line width of 4 is added on each side, so 0 -2 10 7 grows by 2 in all four
  // directions.
  EXPECT_EQ(Box(text_.bbox), "-2 -4 12 9");
}

TEST_F(TextObjectTest, TransformMovesOriginAndKeepsOffsets) {
  text_.SetText("ab");
  CQZ_AffineMatrix shift;
  shift.Set(1, 0, 0, 1, 30, 40);
  text_.Transform(shift);
  EXPECT_EQ(text_.GetPosX(), 30);
  EXPECT_EQ(text_.GetPosY(), 40);
  EXPECT_EQ(Box(text_.bbox), "30 38 40 47");
  uint32_t code = 0;
  float x = 0, y = 0;
  text_.GetItemInfo(1, code, x, y);
  EXPECT_EQ(x, 5);
  CQZ_AffineMatrix scale;
  scale.Set(2, 0, 0, 2, 0, 0);
  text_.Transform(scale);
  EXPECT_EQ(text_.GetTextMatrix().a, 2);
  // The scale also applies to the origin the shift has set: 30 38 40 47 doubles to 60 76 80 94.
  EXPECT_EQ(Box(text_.bbox), "60 76 80 94");
}

TEST_F(TextObjectTest, DataRoundTripAndEmptyStates) {
  const uint32_t codes[] = {'a', PDF_KERNING_CODE, 'b'};
  const float positions[] = {-1000, 0};
  ASSERT_TRUE(text_.SetData(3, codes, positions, 1, 2));
  uint32_t code = 0;
  float x = 0, y = 0;
  text_.GetItemInfo(2, code, x, y);
  EXPECT_FLOAT_EQ(x, 15);  // a, then 1000 thousandths of 10 units
  CPDF_TextObject copy;
  copy.CopyFrom(&text_);
  EXPECT_EQ(copy.CountItems(), 3);
  EXPECT_EQ(Box(copy.bbox), Box(text_.bbox));
  text_.SetEmpty();
  EXPECT_EQ(text_.CountItems(), 0);
  EXPECT_EQ(Box(text_.bbox), "1 2 1 2");
  // Recalculated without items: the start extremes, y scaled by the size.
  text_.CalcPositionData(nullptr, nullptr, 1);
  // Around the origin (1, 2), x spans 10000 either way and y spans 10000 * 10 / 1000 = 100.
  EXPECT_EQ(Box(text_.bbox), "-9999 -98 10001 102");
}

}  // namespace
