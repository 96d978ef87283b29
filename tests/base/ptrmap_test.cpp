/*
 * Tests a hash map from pointer to pointer through insertion, replacement, removal, iteration and
 * refused allocations. Keys and values are addresses inside one char array and are compared, not
 * read through. Walk() collects a whole iteration into a std::map, which gives the tests an
 * ordered copy to compare and exposes an entry visited twice. Small bucket counts force long
 * chains, and a scoped test heap counts allocations or makes them fail.
 */
#include "base/cqz_ptrmap.h"

#include <gtest/gtest.h>

#include <map>

#include "test_heap.h"

namespace {

// Distinct keys: addresses inside one array.
char g_keys[4096];
void* Key(int i) { return &g_keys[i]; }
// Value(i) is the same address as Key(i + 1), so each index has its own value and a mix-up between
// neighbours shows.
void* Value(int i) { return &g_keys[i + 1]; }

std::map<void*, void*> Walk(const CQZ_PtrMap& map) {
  std::map<void*, void*> seen;
  // GetNextAssoc moves position on to the next entry and sets it to null after the last, which
  // ends the loop.
  for (void* position = map.GetStartPosition(); position;) {
    void* key = nullptr;
    void* value = nullptr;
    map.GetNextAssoc(position, key, value);
    EXPECT_TRUE(seen.emplace(key, value).second) << "visited twice";
  }
  return seen;
}

TEST(PtrMap, UnusedOrEmptiedMapHoldsNoMemory) {
  ScopedTestHeap heap;
  { CQZ_PtrMap unused; }
  EXPECT_EQ(heap.Allocations(), 0);

  CQZ_PtrMap map(4);
  ASSERT_TRUE(map.SetAt(Key(1), Value(1)));
  ASSERT_TRUE(map.SetAt(Key(2), Value(2)));
  EXPECT_EQ(heap.Allocations(), 2);  // the bucket array and one node block
  EXPECT_TRUE(map.RemoveKey(Key(1)));
  EXPECT_FALSE(map.RemoveKey(Key(1)));
  EXPECT_TRUE(map.RemoveKey(Key(2)));
  EXPECT_EQ(map.GetStartPosition(), nullptr);
  ASSERT_TRUE(map.SetAt(Key(3), Value(3)));  // both blocks made again
  EXPECT_EQ(heap.Allocations(), 4);
  EXPECT_EQ(map.GetHashTableSize(), QZ_HASH_DEFAULT_BUCKETS);
}

TEST(PtrMap, CollidingKeysStayDistinctWithoutRehashing) {
  // Bucket counts 1 and 17 with keys 1 byte apart: whole chains share a bucket.
  for (uint32_t buckets : {1u, 17u}) {
    CQZ_PtrMap map(3);
    ASSERT_TRUE(map.InitHashTable(buckets, buckets == 1));
    for (int i = 0; i < 200; ++i) ASSERT_TRUE(map.SetAt(Key(i), Value(i)));
    for (int i = 0; i < 200; i += 3) ASSERT_TRUE(map.RemoveKey(Key(i)));
    ASSERT_TRUE(map.SetAt(Key(7), Value(100)));  // replaces, adds no entry
    // Keys 0, 3, ..., 198 are 67 removals, and 200 - 67 = 133. Key 7 is not a multiple of 3, so
    // the later SetAt replaces its value and leaves the count alone.
    EXPECT_EQ(map.GetCount(), 133);
    EXPECT_EQ(map.GetHashTableSize(), buckets);
    for (int i = 0; i < 200; ++i) {
      void* value = nullptr;
      const bool found = map.Lookup(Key(i), value);
      EXPECT_EQ(found, i % 3 != 0) << i;
      if (found) {
        EXPECT_EQ(value, i == 7 ? Value(100) : Value(i)) << i;
      }
    }
    EXPECT_EQ(Walk(map).size(), 133u);
  }
}

TEST(PtrMap, ValueSlotIsInsertedNullAndWrittenThrough) {
  CQZ_PtrMap map;
  void** slot = map[Key(5)];
  ASSERT_NE(slot, nullptr);
  EXPECT_EQ(*slot, nullptr);
  *slot = Value(5);
  // A second access to the same key must return the same slot, not insert another entry.
  EXPECT_EQ(map[Key(5)], slot);
  void* value = nullptr;
  EXPECT_TRUE(map.Lookup(Key(5), value));
  EXPECT_EQ(value, Value(5));
  EXPECT_EQ(map.GetCount(), 1);
}

TEST(PtrMap, RemovingTheEntryJustReturnedDuringIterationIsSafe) {
  CQZ_PtrMap map(2);
  ASSERT_TRUE(map.InitHashTable(5));
  // Forty entries in five buckets, so chains are long and removals hit their heads as well as
  // their middles.
  for (int i = 0; i < 40; ++i) ASSERT_TRUE(map.SetAt(Key(i * 16), Value(i)));
  int visited = 0;
  for (void* position = map.GetStartPosition(); position; ++visited) {
    void* key = nullptr;
    void* value = nullptr;
    // The position has already moved past the returned entry here, so removing that entry cannot
    // break the walk. Visits 0, 2, ..., 38 remove 20 of the 40.
    map.GetNextAssoc(position, key, value);
    if (visited % 2 == 0) {
      ASSERT_TRUE(map.RemoveKey(key));
    }
  }
  EXPECT_EQ(visited, 40);
  EXPECT_EQ(map.GetCount(), 20);
  // A fresh walk before each removal checks that the remaining chains are still whole down to the
  // last entry.
  for (int i = 0; i < 20; ++i) {
    ASSERT_TRUE(map.RemoveKey(Walk(map).begin()->first));
  }
  EXPECT_EQ(map.GetCount(), 0);
}

TEST(PtrMap, InitHashTableRefusesNonEmptyMapsAndAbsurdSizes) {
  CQZ_PtrMap map;
  EXPECT_FALSE(map.InitHashTable(0));
  EXPECT_FALSE(map.InitHashTable(QZ_HASH_MAX_BUCKETS + 1));
  ASSERT_TRUE(map.InitHashTable(1013, false));
  ASSERT_TRUE(map.SetAt(Key(1), Value(1)));
  // One entry is enough for a refusal, and the table keeps its 1013 buckets and its contents.
  EXPECT_FALSE(map.InitHashTable(7));
  EXPECT_EQ(map.GetHashTableSize(), 1013u);
  void* value = nullptr;
  EXPECT_TRUE(map.Lookup(Key(1), value));
}

TEST(PtrMap, FailedAllocationInsertsNothing) {
  // With one node to a block, every further key needs an allocation.
  CQZ_PtrMap map(1);
  ASSERT_TRUE(map.SetAt(Key(1), Value(1)));
  {
    ScopedTestHeap heap(0);
    EXPECT_EQ(map[Key(2)], nullptr);  // needs a new node block
    EXPECT_FALSE(map.SetAt(Key(3), Value(3)));
    EXPECT_TRUE(map.SetAt(Key(1), Value(9)));  // replacing allocates nothing
  }
  CQZ_PtrMap fresh;
  {
    ScopedTestHeap heap(1);  // the bucket array, not the node block
    EXPECT_FALSE(fresh.SetAt(Key(1), Value(1)));
  }
  EXPECT_EQ(fresh.GetCount(), 0);
  EXPECT_EQ(Walk(map), (std::map<void*, void*>{{Key(1), Value(9)}}));
}

}  // namespace
