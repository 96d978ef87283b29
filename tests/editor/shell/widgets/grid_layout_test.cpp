// The grid's arithmetic: hit testing with its exact borders, the scroll
// bar, editor and pane placement, and a grid too small for a single row.
#include <gtest/gtest.h>

#include "editor/shell/widgets/kwe_gridlayout.h"

namespace {

// Supplies the one geometry on which the tests' numbers rest: the name column ends at x 100, the
// value column at x 300, the header takes 20 pixels and so does each row. The tests pass it to the
// layout functions and compare plain results, so no window is needed. Where a test needs another
// shape, it changes its own copy, as with a zero row height or no header. A scroll position moves
// the rows up under a header that stays in place.
KWE_GridMetrics Grid(int scroll = 0) {
  KWE_GridMetrics m;
  m.nameWidth = 100;
  m.valueWidth = 200;
  m.rowHeight = 20;
  m.header = true;
  m.scrollPos = scroll;
  return m;
}

TEST(GridLayout, BordersHitNothingAndRowsIncludeTheirBottom) {
  struct Case {
    int x, y;
    bool hit;
    bool header;
    int row, column;
  } const cases[] = {
      {100, 30, false, false, 0, 0},  // on the name/value border
      {300, 30, false, false, 0, 0},  // on the value column's right border
      {99, 30, true, false, 0, 0},   {101, 30, true, false, 0, 1},
      {301, 30, true, false, 0, 2},  {50, 10, true, true, 0, 0},
      {50, 40, true, false, 0, 0},   // the first row's bottom
      {50, 41, true, false, 1, 0},   {50, 81, false, false, 0, 0},  // below three rows
  };
  for (const Case& c : cases) {
    KWE_GridHit hit;
    bool found = KWE_GridHitTest(Grid(), 3, c.x, c.y, &hit);
    EXPECT_EQ(found, c.hit) << c.x << "," << c.y;
    // When nothing is hit the case ends here, so the zeros in the table's missing rows are only
    // fillers.
    if (!found) continue;
    EXPECT_EQ(hit.inHeader, c.header) << c.x << "," << c.y;
    EXPECT_EQ(hit.row, c.row) << c.x << "," << c.y;
    EXPECT_EQ(hit.column, c.column) << c.x << "," << c.y;
  }
  KWE_GridHit hit;
  // y 25 plus the scroll of 40, less the header's 20, is 45, which lies in the third row, index 2.
  ASSERT_TRUE(KWE_GridHitTest(Grid(40), 5, 50, 25, &hit));  // scrolled by two rows
  EXPECT_EQ(hit.row, 2);
  // Only the exact pixel counts as a border: 0 is the name column's, 1 the value column's, and -1
  // means none.
  EXPECT_EQ(KWE_GridBorderAt(Grid(), 100), 0);
  EXPECT_EQ(KWE_GridBorderAt(Grid(), 300), 1);
  EXPECT_EQ(KWE_GridBorderAt(Grid(), 301), -1);
}

TEST(GridLayout, ColumnDragsKeepTwoPixelsAtLeast) {
  EXPECT_EQ(KWE_GridNameWidthAfterDrag(150), 150);
  EXPECT_EQ(KWE_GridNameWidthAfterDrag(1), 2);
  EXPECT_EQ(KWE_GridNameWidthAfterDrag(-40), 2);
  // The width is the mouse position less the name column: 250 - 100 = 150. For 101 that leaves 1,
  // which is raised to 2.
  EXPECT_EQ(KWE_GridValueWidthAfterDrag(250, 100), 150);
  EXPECT_EQ(KWE_GridValueWidthAfterDrag(101, 100), 2);
}

TEST(GridLayout, ColumnsShowEveryNameAndEndBeforeTheMarks) {
  struct Case {
    const char* what;
    int32_t widest, client, name, value;
  } cases[] = {
      {"a wide name widens the name column", 125, 290, 125, 149},
      {"short names keep the asked width", 60, 290, 100, 174},
      {"a narrow client keeps the value column's least", 125, 230, 114, 100},
      {"a client too narrow for both keeps the asked name", 125, 150, 100, 100},
  };
  for (const Case& c : cases) {
    KWE_GridMetrics m;
    // The marks take 16 pixels and the value column needs 100 at least. With a client of 290, 290
    // - 16 - 125 leaves 149. With 230, the name column gives way to 230 - 16 - 100 = 114. With 150
    // it would shrink to 34, so the asked 100 is kept and the columns pass the client's edge.
    KWE_FitGridColumns(100, c.widest, c.client, 16, 100, &m);
    EXPECT_EQ(m.nameWidth, c.name) << c.what;
    EXPECT_EQ(m.valueWidth, c.value) << c.what;
  }
}

TEST(GridLayout, TheScrollBarShowsWhenTheRowsPassTheRoomUnderTheHeader) {
  KWE_GridScrollRange range = KWE_GridScrollBar(Grid(), 100, 5);  // 80 under the header, 100 of rows
  EXPECT_TRUE(range.shown);
  EXPECT_EQ(range.maximum, 100);
  EXPECT_EQ(range.page, 80);
  // The last position is the maximum less the page, 100 - 80 = 20.
  EXPECT_EQ(KWE_GridClampScroll(range, 500), 20);
  EXPECT_EQ(KWE_GridClampScroll(range, -5), 0);
  // 180 pixels under the header hold all five rows.
  EXPECT_FALSE(KWE_GridScrollBar(Grid(), 200, 5).shown);
  KWE_GridMetrics bare = Grid();
  bare.header = false;
  EXPECT_TRUE(KWE_GridScrollBar(bare, 90, 5).shown);
  EXPECT_EQ(KWE_GridScrollBar(bare, 90, 5).page, 90);
  EXPECT_EQ(KWE_GridVisibleRows(Grid(), 100), 4);
  // A page is one row less than the four visible, 3 * 20, so one row stays in sight.
  EXPECT_EQ(KWE_GridPageStep(Grid(), 100), 60);
}

TEST(GridLayout, ATinyOrMinimisedGridNeverDividesByZero) {
  KWE_GridMetrics flat = Grid();
  flat.rowHeight = 0;
  EXPECT_EQ(KWE_GridVisibleRows(flat, 300), 0);
  EXPECT_EQ(KWE_GridPageStep(flat, 300), 0);
  EXPECT_EQ(KWE_GridVisibleRows(Grid(), 0), 0);
  EXPECT_EQ(KWE_GridVisibleRows(Grid(), -30), 0);
  // The client is lower than the header, so no room is left for rows.
  EXPECT_EQ(KWE_GridPageStep(Grid(), 10), 0);
  KWE_GridScrollRange range = KWE_GridScrollBar(Grid(), 0, 3);
  EXPECT_TRUE(range.shown);
  EXPECT_EQ(range.page, 0);
  // A line count of 0 gives the whole height instead of a division.
  EXPECT_EQ(KWE_EditLineHeight(19, 0), 19);
  EXPECT_EQ(KWE_EditLineHeight(38, 2), 19);
}

TEST(GridLayout, EditorsSitOnTheirRowWithTheButtonsBeside) {
  KWE_EditorPlacement edit = KWE_GridPlaceEditor(Grid(), 1, 2, 1, false);
  EXPECT_EQ(edit.editor.left, 100);
  EXPECT_EQ(edit.editor.right, 300 - 32);
  // The edit starts one pixel under the row's top edge at 40 and ends at its bottom, 60.
  EXPECT_EQ(edit.editor.top, 41);
  EXPECT_EQ(edit.editor.bottom, 41 + 19);
  ASSERT_EQ(edit.buttonCount, 2);
  EXPECT_EQ(edit.buttons[0].left, 268);
  EXPECT_EQ(edit.buttons[1].left, 285);
  EXPECT_EQ(edit.buttons[1].bottom - edit.buttons[1].top, 16);
  // A list takes the full row height, from 20 to 40.
  KWE_EditorPlacement list = KWE_GridPlaceEditor(Grid(), 0, 0, 1, true);
  EXPECT_EQ(list.editor.top, 20);
  EXPECT_EQ(list.editor.bottom, 40);
  // Each button is one bit, so the count is the number of bits set.
  EXPECT_EQ(KWE_GridButtonCount(0x111), 3);
  EXPECT_EQ(KWE_GridButtonCount(0x10), 1);

  // Sizes of 0 ask for the default shares of the width. The pane is inset by 20 and starts one
  // pixel under the given bottom of 56.
  CQZ_RectI pane = KWE_GridPaneRect(0, 300, 56, 0, 0, 0, -5);
  EXPECT_EQ(pane.left, 20);
  EXPECT_EQ(pane.top, 57);
  EXPECT_EQ(pane.right - pane.left, 240);  // 80% of the width
  EXPECT_EQ(pane.bottom - pane.top, 90);   // 30% of the width
  CQZ_RectI fixed = KWE_GridPaneRect(0, 300, 56, 150, 70, 50, 50);
  EXPECT_EQ(fixed.right - fixed.left, 150);
  EXPECT_EQ(fixed.bottom - fixed.top, 70);
  // 24 + 280 would end at 304, past the client's right edge at 280, so the width is cut to 256.
  CQZ_RectI wide = KWE_GridPaneRect(4, 276, 56, 280, 160, 0, 0);
  EXPECT_EQ(wide.left, 24);
  EXPECT_EQ(wide.right, 4 + 276);  // ends at the client's right edge
  EXPECT_EQ(wide.bottom - wide.top, 160);
}

}  // namespace
