// Insert Page and Delete Page: where the new page goes and which page the
// editor shows afterwards.
#include <gtest/gtest.h>

#include "editor/objedit/kwe_pageplacement.h"

namespace {

TEST(PagePlacement, TheNewPageGoesBeforeOrAfterTheShownOne) {
  struct Case {
    int current, position, count;
    int index;
    bool reload;
  };
  const Case cases[] = {
      {2, KWE_PLACE_AFTER, 5, 3, true},   // after page 3 of 5
      {2, KWE_PLACE_BEFORE, 5, 2, true},  // before page 3 of 5
      {4, KWE_PLACE_AFTER, 5, 5, true},   // after the last page
      {0, KWE_PLACE_NONE, 0, 0, false},   // a document without pages
  };
  for (const Case& c : cases) {
    const KWE_PagePlacement placed = KWE_PlaceNewPage(c.current, c.position, c.count);
    EXPECT_EQ(placed.insertIndex, c.index) << c.current << " " << c.position;
    EXPECT_EQ(placed.reload, c.reload) << c.current << " " << c.position;
  }
}

TEST(PagePlacement, DeletingShowsThePageBeforeAndTheFirstStaysFirst) {
  EXPECT_EQ(KWE_IndexAfterDelete(3), 2);
  EXPECT_EQ(KWE_IndexAfterDelete(0), 0);
}

}  // namespace
