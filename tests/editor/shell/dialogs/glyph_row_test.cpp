#include <gtest/gtest.h>

#include "editor/shell/dialogs/kwe_glyphrow.h"

namespace {

KWE_GlyphRow Row(const std::vector<int>& widths) {
  KWE_GlyphRow row;
  for (int width : widths) {
    KWE_GlyphItem item;
    item.width = width;
    row.Items().push_back(item);
  }
  row.Layout();
  return row;
}

TEST(GlyphRowTest, EmptyRowIsTenWideWithTheCaretAtItsEnd) {
  KWE_GlyphRow row = Row({});
  EXPECT_EQ(row.RowWidth(), 10);
  EXPECT_EQ(row.CaretX(0, 0), 10);
  EXPECT_EQ(row.HitTest(50, 0), 0);
}

TEST(GlyphRowTest, ClicksFallIntoTheNearestGap) {
  KWE_GlyphRow row = Row({10, 20});  // items at 5..15 and 15..35, row 40
  EXPECT_EQ(row.RowWidth(), 40);
  struct Case {
    int x, scroll, gap;
  } cases[] = {{5, 0, 0},  {9, 0, 0},  {10, 0, 1}, {16, 0, 1}, {25, 0, 2},
               {35, 0, 2}, {60, 0, 2}, {0, 9, 0},  {1, 9, 1}};
  for (const Case& c : cases) EXPECT_EQ(row.HitTest(c.x, c.scroll), c.gap) << c.x << " " << c.scroll;
  EXPECT_EQ(row.CaretX(1, 0), 14);
  EXPECT_EQ(row.CaretX(2, 3), 37);
}

TEST(GlyphRowTest, InsertAndDeleteMoveTheItemsAndTheCaret) {
  KWE_GlyphRow row = Row({10, 10});
  row.SetCaret(1);
  KWE_GlyphItem wide;
  wide.width = 30;
  row.Insert(wide);
  EXPECT_EQ(row.Caret(), 2);
  EXPECT_EQ(row.Items()[2].x, 45);
  EXPECT_FALSE(row.DeleteAt(3));
  EXPECT_TRUE(row.DeleteAt(2));
  EXPECT_EQ(row.RowWidth(), 50);
  EXPECT_FALSE(row.DeleteAt(-1));
}

TEST(GlyphRowTest, WidthsFromTheFontStayInRange) {
  // Advances the font gives, summed: widths of 2^31 - 1 each.
  KWE_GlyphRow row = Row(std::vector<int>(3000, INT32_MAX));
  EXPECT_GT(row.RowWidth(), 0);
  EXPECT_LE(row.Items().back().x, row.RowWidth());
  for (int i = 1; i < row.Count(); ++i) ASSERT_GE(row.Items()[i].x, row.Items()[i - 1].x) << i;
  EXPECT_EQ(row.HitTest(20, 0), 0);
  const int far = row.HitTest(INT32_MAX - 10, 0);
  EXPECT_TRUE(far > 0 && far <= row.Count());
}

TEST(GlyphRowTest, TypedCharactersTakeTheWidthOfTheirBox) {
  struct Case {
    CQZ_RectI box;
    int32_t width;
  } cases[] = {
      {{0, 0, 500, 700}, 11},
      {{500, 0, 0, 700}, 11},  // edges either way round
      {{INT32_MIN, 0, INT32_MAX, 0}, KWE_GlyphWidth(INT32_MAX)},
  };
  for (const Case& c : cases)
    EXPECT_EQ(KWE_GlyphWidthOfBox(c.box), c.width) << c.box.left << ".." << c.box.right;
}

TEST(GlyphRowTest, CutMarksOnlyBetweenTwoItems) {
  KWE_GlyphRow row = Row({10, 10, 10});
  for (int gap : {0, 1, 2, 3}) row.ToggleMark(gap);
  EXPECT_EQ(row.Marks(), (std::vector<int>{1, 2}));
  row.ToggleMark(1);
  EXPECT_EQ(row.Marks(), (std::vector<int>{2}));
}

TEST(GlyphRowTest, GridArithmeticNeverDividesByZeroColumns) {
  EXPECT_EQ(KWE_GridColumns(29), 0);
  EXPECT_EQ(KWE_GridColumns(95), 3);
  EXPECT_EQ(KWE_GridScrollMax(100, 0, 300), 0);
  EXPECT_EQ(KWE_GridCellAt(10, 10, 0, 0, 300), -1);
  // 255 codes in 10 columns: 26 rows, of which a 300 pixel grid shows 10.
  EXPECT_EQ(KWE_GridScrollMax(255, 10, 300), 16);
  EXPECT_EQ(KWE_GridCellAt(65, 35, 2, 10, 300), 32);
  EXPECT_EQ(KWE_GridCellAt(305, 35, 0, 10, 300), -1);  // past the last column
  EXPECT_EQ(KWE_GridCellAt(5, 305, 0, 10, 300), -1);   // below the shown rows
}

// A paint draws a glyph only in a row a click takes: the row cut by the
// grid's bottom shows its glyphs when a click on it inserts them.
TEST(GlyphRowTest, TheGridPaintsTheRowsAClickTakes) {
  struct Case {
    int32_t clipTop, clipBottom, clientBottom, scroll;
    KWE_GridRows rows;
  } cases[] = {
      {0, 100, 100, 0, {0, 3}},   // 10 pixels of a fourth row: neither drawn nor taken
      {0, 110, 110, 0, {0, 3}},   // 20 pixels of it
      {0, 116, 116, 2, {2, 6}},   // 26 pixels: drawn and taken
      {0, 50, 100, 0, {0, 2}},    // a clip above the bottom draws its cut row whole
      {35, 100, 100, 1, {2, 4}},  // scrolled by one row
  };
  for (const Case& c : cases) {
    const KWE_GridRows rows =
        KWE_GridPaintRows(c.clipTop, c.clipBottom, c.clientBottom, c.scroll);
    EXPECT_EQ(rows.first, c.rows.first) << c.clipTop << " " << c.clipBottom;
    EXPECT_EQ(rows.end, c.rows.end) << c.clipTop << " " << c.clipBottom;
    if (c.clipBottom < c.clientBottom) continue;
    // The last row drawn is taken by a click on its bottom pixel row; the
    // next one is not.
    const int32_t lastY = c.clientBottom - 1;
    const bool taken = KWE_GridCellAt(5, lastY, c.scroll, 10, c.clientBottom) >= 0;
    EXPECT_EQ(taken, c.scroll + lastY / KWE_CHAR_CELL < rows.end) << c.clientBottom;
  }
}

}  // namespace
