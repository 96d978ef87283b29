// Property layer tabs: sorted by their string identifiers, the current tab
// after hiding one, and the bounded layer window identifiers.
#include <gtest/gtest.h>

#include "editor/shell/bars/kwe_layer_order.h"

namespace {

TEST(LayerOrder, TabsAreSortedByIdentifier) {
  // "General" (5206) shown first, then "Page" (5201) goes before it.
  EXPECT_EQ(KWE_LayerInsertPosition({}, 5206, 2), 0);
  EXPECT_EQ(KWE_LayerInsertPosition({5206}, 5201, 2), 0);
  EXPECT_EQ(KWE_LayerInsertPosition({5201, 5206}, 5203, 3), 1);
  EXPECT_EQ(KWE_LayerInsertPosition({5201, 5206}, 5207, 3), 2);
  EXPECT_EQ(KWE_LayerInsertPosition({5201, 5206}, -1, 3), 3);
}

TEST(LayerOrder, HidingTheCurrentTabMakesThePreviousOneCurrent) {
  EXPECT_EQ(KWE_CurrentTabAfterHiding(2, -1, 3), 1);
  EXPECT_EQ(KWE_CurrentTabAfterHiding(0, -1, 2), 0);
  EXPECT_EQ(KWE_CurrentTabAfterHiding(3, 1, 3), 1);  // another tab stays current
  EXPECT_EQ(KWE_CurrentTabAfterHiding(0, -1, 0), -1);  // no tab left
}

TEST(LayerOrder, AtMostOneHundredLayerWindows) {
  CKWE_LayerWindowIds ids;
  int32_t id = 0;
  for (int i = 0; i < 100; ++i) ASSERT_TRUE(ids.Take(&id));
  EXPECT_EQ(id, 8999);
  EXPECT_FALSE(ids.Take(&id));
}

}  // namespace
