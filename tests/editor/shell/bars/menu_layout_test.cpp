// Owner-drawn menu items: recorded and measured sizes, command images and
// the image list that draws an item.
#include <gtest/gtest.h>

#include "editor/shell/bars/kwe_menu_layout.h"

namespace {

// Checks the arithmetic of owner-drawn menu items with plain values, needing no window or real
// menu. A size recorded from a text width is handed on to the measuring function, so the second
// half of the first test depends on the records made in its first half. The other tests cover
// finding a command's image in a table and turning an item's state into a list and an index.
TEST(MenuLayout, RecordsAndMeasures) {
  KWE_MenuItemSize item = KWE_MenuRecordSize(5001, 60);
  EXPECT_EQ(item.width, 70);
  EXPECT_EQ(item.height, 2);
  KWE_MenuItemSize popup = KWE_MenuRecordSize(KWE_MENU_POPUP_ID, 60);
  EXPECT_EQ(popup.width, 95);
  KWE_MenuItemSize separator = KWE_MenuRecordSize(KWE_MENU_SEPARATOR_ID, 60);
  EXPECT_EQ(separator.width, 0);
  EXPECT_EQ(separator.height, 10);

  // With a 16 by 16 list the record's 70 becomes 70 + 20 + 16 = 106 and its height 2 + 16 = 18.
  // Without a list the result is that of a 20 by 20 image: 110 by 22.
  KWE_MenuItemSize m = KWE_MeasureMenuRecord(5001, item, true, 16, 16);
  EXPECT_EQ(m.width, 106);
  EXPECT_EQ(m.height, 18);
  m = KWE_MeasureMenuRecord(5001, item, false, 0, 0);
  EXPECT_EQ(m.width, 110);
  EXPECT_EQ(m.height, 22);
  m = KWE_MeasureMenuRecord(KWE_MENU_SEPARATOR_ID, separator, true, 16, 16);
  EXPECT_EQ(m.width, 20);  // a separator measures record width + 20 by 10
  EXPECT_EQ(m.height, 10);
}

TEST(MenuLayout, TheLastEqualTableEntryGivesTheImage) {
  const uint32_t ids[] = {100, 200, 100, 300};
  EXPECT_EQ(KWE_CommandImageIndex(ids, 4, 100), 2);
  EXPECT_EQ(KWE_CommandImageIndex(ids, 4, 300), 3);
  EXPECT_EQ(KWE_CommandImageIndex(ids, 4, 999), -1);
}

// Grayed wins over selected when an item is both, as the third case shows.
TEST(MenuLayout, ImageChoice) {
  struct Case {
    KWE_MenuItemState state;
    bool normal, grayed, selected;
    int32_t list, index;
  } cases[] = {
      {{false, false, false, -1}, true, true, true, KWE_MENU_LIST_NONE, -1},  // no image
      {{true, false, false, -1}, true, true, true, KWE_MENU_LIST_NORMAL, 11},  // checked
      {{false, true, true, 4}, true, true, true, KWE_MENU_LIST_GRAYED, 4},
      {{false, true, false, 4}, true, false, true, KWE_MENU_LIST_NORMAL, 4},  // no grayed list
      {{false, false, true, 4}, true, true, true, KWE_MENU_LIST_SELECTED, 4},
      {{false, false, true, 4}, true, true, false, KWE_MENU_LIST_NORMAL, 4},
      {{false, false, false, 4}, false, false, false, KWE_MENU_LIST_NONE, -1},
  };
  for (const Case& c : cases) {
    KWE_MenuImageChoice choice = KWE_ChooseMenuImage(c.state, c.normal, c.grayed, c.selected);
    EXPECT_EQ(choice.list, c.list);
    EXPECT_EQ(choice.index, c.index);
  }
}

}  // namespace
