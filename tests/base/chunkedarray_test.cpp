/*
 * Checks an array that stores elements in fixed-size chunks below a tree of index blocks. Adding
 * elements deepens the tree by putting a new top over it, so element addresses stay the same.
 * Removal shifts later values down and releases chunks. Elements are mostly numbered by their
 * index when added, which makes lost or misplaced values visible. ScopedTestHeap counts
 * allocations or makes them fail after a given number.
 */
#include "base/cqz_chunkedarray.h"

#include <gtest/gtest.h>

#include <vector>

#include "test_heap.h"

namespace {

// Appends count int elements numbered from the current size.
std::vector<void*> AddNumbered(CQZ_ChunkedArray& array, int count) {
  std::vector<void*> addresses;
  for (int i = 0; i < count; ++i) {
    void* element = array.Add();
    EXPECT_NE(element, nullptr);
    // EXPECT_NE does not end the function, so this stops before a null element is written.
    if (!element) break;
    *static_cast<int*>(element) = array.GetSize() - 1;
    addresses.push_back(element);
  }
  return addresses;
}

std::vector<int> Values(const CQZ_ChunkedArray& array) {
  std::vector<int> values;
  for (int32_t i = 0; i < array.GetSize(); ++i)
    values.push_back(*static_cast<int*>(array.GetAt(i)));
  return values;
}

TEST(ChunkedArray, TreeDeepensAtChunkBoundariesAndAddressesNeverMove) {
  // The adds are increments, giving totals of 1, 8, 9, 64, 65, 512 and 513. Depth d holds 8 * 8^d
  // elements, so 64 still fits depth 1 and the 65th needs depth 2.
  struct Case {
    int adds;
    int depth;
  } steps[] = {{1, 0}, {7, 0},   {1, 1}, {55, 1},
               {1, 2}, {447, 2}, {1, 3}};  // 8, 9, 64, 65, 512, 513
  CQZ_ChunkedArray array(sizeof(int), 8, 8);
  std::vector<void*> addresses;
  for (const Case& step : steps) {
    std::vector<void*> added = AddNumbered(array, step.adds);
    addresses.insert(addresses.end(), added.begin(), added.end());
    EXPECT_EQ(array.GetDepth(), step.depth) << array.GetSize();
    // Addresses from all earlier steps are compared again, since a deeper tree must not copy
    // existing chunks.
    for (size_t i = 0; i < addresses.size(); ++i) {
      ASSERT_EQ(array.GetAt(static_cast<int32_t>(i)), addresses[i]) << i;
    }
  }
  EXPECT_EQ(*static_cast<int*>(array.GetAt(300)), 300);
  EXPECT_EQ(array.GetAt(-1), nullptr);
  EXPECT_EQ(array.GetAt(array.GetSize()), nullptr);
}

TEST(ChunkedArray, DeepTreeOfSingleElementChunks) {
  CQZ_ChunkedArray array(sizeof(int), 1, 2);
  AddNumbered(array, 1000);
  // 1000 elements need 1000 chunks here, and nine levels would reach just 512.
  EXPECT_EQ(array.GetDepth(), 10);  // 2^10 = 1024 chunks
  std::vector<int> expected(1000);
  for (int i = 0; i < 1000; ++i) expected[i] = i;
  EXPECT_EQ(Values(array), expected);
}

TEST(ChunkedArray, GetChunkAnswersTheLowestIndexBlock) {
  CQZ_ChunkedArray array(sizeof(int), 4, 4);
  EXPECT_EQ(array.GetChunk(0), nullptr);
  // Eight chunks exceed the four that depth 1 can reach, so depth 2 is needed, with room for 16.
  // With a fan-out of 4 one lowest block serves chunks 4 to 7, hence the same block for 4 and 5
  // but another for 3.
  AddNumbered(array, 4 * 4 * 2);  // depth 2, eight chunks
  ASSERT_EQ(array.GetDepth(), 2);
  void** block = array.GetChunk(5);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(block, array.GetChunk(4));
  EXPECT_NE(block, array.GetChunk(3));
  EXPECT_EQ(block[1], array.GetAt(5 * 4));  // chunk 5 is slot 1, its first element
  EXPECT_EQ(array.GetChunk(16), nullptr);   // outside the tree
}

TEST(ChunkedArray, RemoveAtMovesLaterElementsDownAndFreesUnneededChunks) {
  // Removing 9 of 12 from index 2 leaves 0, 1 and 11, which fit one chunk of four instead of
  // three. A range such as 4 + 2 over size 5 is refused whole.
  struct Case {
    int size, index, count;
    bool ok;
    std::vector<int> expected;
  } cases[] = {
      {5, 1, 2, true, {0, 3, 4}},        {5, 0, 5, true, {}},
      {12, 2, 9, true, {0, 1, 11}},      {12, 10, 2, true, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
      {5, 4, 2, false, {0, 1, 2, 3, 4}}, {5, -1, 1, false, {0, 1, 2, 3, 4}},
  };
  for (const Case& c : cases) {
    CQZ_ChunkedArray array(sizeof(int), 4, 2);
    AddNumbered(array, c.size);
    EXPECT_EQ(array.RemoveAt(c.index, c.count), c.ok);
    EXPECT_EQ(Values(array), c.expected) << c.size << "," << c.index << "," << c.count;
    // The freed chunk slots are refilled by later additions.
    AddNumbered(array, 9);
    EXPECT_EQ(array.GetSize(), static_cast<int32_t>(c.expected.size()) + 9);
    EXPECT_EQ(*static_cast<int*>(array.GetAt(array.GetSize() - 1)), array.GetSize() - 1);
  }
}

TEST(ChunkedArray, EmptiedArrayHoldsNoChunkUntilTheNextAdd) {
  CQZ_ChunkedArray one_chunk(sizeof(int), 8, 8);
  AddNumbered(one_chunk, 3);
  ASSERT_TRUE(one_chunk.RemoveAt(0, 3));
  // The layout can change only while the array holds no block. A single chunk has no index block
  // above it, so removing its elements leaves nothing.
  ASSERT_TRUE(one_chunk.SetLayout(sizeof(double), 2, 2));  // holds no block any more
  ScopedTestHeap heap;
  EXPECT_NE(one_chunk.Add(), nullptr);
  // The heap counter starts after the emptying, so the one allocation is the new chunk.
  EXPECT_EQ(heap.Allocations(), 1);

  CQZ_ChunkedArray deeper(sizeof(int), 2, 2);
  // Five elements at two per chunk take three chunks and so need index blocks. These outlive the
  // removal and keep the layout fixed.
  AddNumbered(deeper, 5);
  ASSERT_TRUE(deeper.RemoveAt(0, 5));
  EXPECT_FALSE(deeper.SetLayout(sizeof(int), 4, 4));  // index blocks stay
}

int StopAtSeven(void* user_data, void* element) {
  ++*static_cast<int*>(user_data);
  // Returning zero ends the walk, and Iterate then answers the element that caused it.
  return *static_cast<int*>(element) != 7;
}

TEST(ChunkedArray, IterateStopsAtTheFirstZeroAnswer) {
  CQZ_ChunkedArray array(sizeof(int), 3, 2);
  int calls = 0;
  EXPECT_EQ(array.Iterate(StopAtSeven, &calls), nullptr);
  AddNumbered(array, 20);
  EXPECT_EQ(array.Iterate(StopAtSeven, &calls), array.GetAt(7));
  // Elements 0 to 7 make eight calls. Once 7 is removed, the walk passes all 19 remaining elements
  // and answers null.
  EXPECT_EQ(calls, 8);
  ASSERT_TRUE(array.RemoveAt(7, 1));
  calls = 0;
  EXPECT_EQ(array.Iterate(StopAtSeven, &calls), nullptr);
  EXPECT_EQ(calls, 19);
}

TEST(ChunkedArray, FailedAllocationLeavesTheArrayUsable) {
  CQZ_ChunkedArray array(sizeof(int), 2, 2);
  // Two chunks of two elements fill the tree, so a fifth element needs both a chunk and a new top
  // block. Failure of either must leave the size at 4 and later additions working.
  AddNumbered(array, 4);          // depth 1, tree full
  for (int successes : {0, 1}) {  // the chunk fails; the chunk succeeds and the new top fails
    ScopedTestHeap heap(successes);
    EXPECT_EQ(array.Add(), nullptr);
    EXPECT_EQ(array.GetSize(), 4);
  }
  AddNumbered(array, 5);
  EXPECT_EQ(Values(array), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8}));
}

TEST(ChunkedArray, InvalidLayoutsRefuseEveryAdd) {
  // A fan-out of 1 could never widen the tree, and INT32_MAX / 2 times 8 elements overflows a
  // 32-bit chunk size.
  struct Case {
    int32_t element_size;
    uint16_t per_chunk;
    uint8_t fan_out;
  } cases[] = {{0, 8, 8}, {-4, 8, 8}, {4, 0, 8}, {4, 8, 1}, {INT32_MAX / 2, 8, 8}};
  for (const Case& c : cases) {
    CQZ_ChunkedArray array(c.element_size, c.per_chunk, c.fan_out);
    // The plus sign turns the 8-bit fan-out into an int, so it prints as a number and not as a
    // character.
    EXPECT_EQ(array.Add(), nullptr) << c.element_size << "," << c.per_chunk << "," << +c.fan_out;
    EXPECT_EQ(array.GetSize(), 0);
  }
}

}  // namespace
