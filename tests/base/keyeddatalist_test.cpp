/*
 * Checks when a keyed list frees the data it holds. The callback stored with an entry runs when
 * its data is replaced, cleared or still present as the list is destroyed, but not when the caller
 * takes the data back. The callback counts calls in a shared map, which has to be cleared at the
 * start of a test.
 */
#include "base/cqz_keyeddatalist.h"

#include <gtest/gtest.h>

#include <map>

namespace {

// Counting per pointer makes a double free visible as 2.
std::map<void*, int> g_frees;
void CountFree(void* data) { ++g_frees[data]; }

int g_data[4];
// The addresses serve as keys; both values are 0 and could not tell the entries apart.
const char g_key_a = 0, g_key_b = 0;

TEST(KeyedDataList, DataIsFreedExactlyOnceThroughItsCallback) {
  g_frees.clear();
  {
    CQZ_KeyedDataList list;
    EXPECT_FALSE(list.AddData(nullptr, &g_data[0], CountFree));  // null key ignored
    ASSERT_TRUE(list.AddData(&g_key_a, &g_data[0], CountFree));
    ASSERT_TRUE(list.AddData(&g_key_b, &g_data[1], CountFree));
    ASSERT_TRUE(list.AddData(&g_key_a, &g_data[2], CountFree));  // replaces data 0
    EXPECT_EQ(g_frees, (std::map<void*, int>{{&g_data[0], 1}}));
    ASSERT_TRUE(list.AddData(&g_key_a, &g_data[2], CountFree));  // the same data stays alive
    // Looking up with [] adds a zero entry for this pointer. The free at the end of the scope
    // raises it to 1, so the final comparison still holds.
    EXPECT_EQ(g_frees[&g_data[2]], 0);
    EXPECT_EQ(list.GetData(&g_key_a), &g_data[2]);

    EXPECT_EQ(list.RemoveData(&g_key_b), &g_data[1]);  // taken back, not freed
    EXPECT_EQ(list.GetData(&g_key_b), nullptr);
    EXPECT_EQ(list.RemoveData(&g_key_b), nullptr);
    ASSERT_TRUE(list.AddData(&g_key_b, &g_data[3], nullptr));  // no callback: never freed
  }
  EXPECT_EQ(g_frees, (std::map<void*, int>{{&g_data[0], 1}, {&g_data[2], 1}}));
}

TEST(KeyedDataList, ClearAllFreesEverythingAndLeavesAnEmptyList) {
  g_frees.clear();
  CQZ_KeyedDataList list;
  ASSERT_TRUE(list.AddData(&g_key_a, &g_data[0], CountFree));
  ASSERT_TRUE(list.AddData(&g_key_b, &g_data[1], CountFree));
  list.ClearAll();
  EXPECT_EQ(g_frees, (std::map<void*, int>{{&g_data[0], 1}, {&g_data[1], 1}}));
  EXPECT_EQ(list.GetData(&g_key_a), nullptr);
  list.ClearAll();
  EXPECT_EQ(g_frees.size(), 2u);
}

}  // namespace
