/*
 * Exercises a growing array whose elements are blocks of a byte size given at construction, and
 * the typed arrays built on it. The tests fix how capacity grows, that newly exposed elements are
 * zero, and that a refused or failed request leaves the contents as they were. Typed arrays are
 * filled and read back through two helpers so a case can compare whole contents at once.
 */
#include "base/cqz_growarray.h"

#include <gtest/gtest.h>

#include <vector>

#include "test_heap.h"

namespace {

// An emptied array gives an empty range here, even if its data pointer is null.
std::vector<int32_t> Contents(const CQZ_TypedArray<int32_t>& array) {
  return std::vector<int32_t>(array.GetData(), array.GetData() + array.GetSize());
}

// Adds values one by one, so capacity follows the automatic step: the first value allocates room
// for 1 and the second makes it 5. A failed ASSERT returns from this helper only, not from the
// test that called it.
void Fill(CQZ_TypedArray<int32_t>& array, std::vector<int32_t> values) {
  for (int32_t value : values) ASSERT_TRUE(array.Add(value));
}

// The index counts elements while GetData gives bytes, hence the multiplication: with 3-byte
// elements, element 2 starts at byte 6.
bool AllZeroFrom(const CQZ_GrowArray& array, int32_t first) {
  for (int32_t i = first * array.GetElementSize(); i < array.GetSize() * array.GetElementSize();
       ++i) {
    if (array.GetData()[i]) return false;
  }
  return true;
}

// The step is size / 8, held between 4 and 1024. 39 / 8 is 4, giving 43; 40 / 8 is 5, giving 45;
// 100000 / 8 is 12500, which is cut to 1024 and gives 101024.
TEST(GrowArray, AutomaticStepIsAnEighthOfTheSizeBetween4And1024) {
  struct Case {
    int32_t exact_capacity;
    int32_t capacity_after_one_more;
  } cases[] = {{1, 5}, {39, 43}, {40, 45}, {800, 900}, {8192, 9216}, {100000, 101024}};
  for (const Case& c : cases) {
    CQZ_GrowArray array(4);
    ASSERT_TRUE(array.SetSize(c.exact_capacity));  // a first block is exactly the size
    EXPECT_EQ(array.GetCapacity(), c.exact_capacity);
    ASSERT_TRUE(array.SetSize(c.exact_capacity + 1));
    EXPECT_EQ(array.GetCapacity(), c.capacity_after_one_more) << c.exact_capacity;
  }
}

// The second argument of SetSize sets the step: a positive value is stored, -1 keeps the stored
// one and 0 returns to the automatic step. Growing from 1 with a step of 100 gives 101. Another
// step would reach only 201, so a request for 500 gets exactly 500. The automatic step then adds
// 500 / 8 = 62.
TEST(GrowArray, ExplicitStepIsKeptAndALargeRequestTakesItsSize) {
  CQZ_GrowArray array(2);
  ASSERT_TRUE(array.SetSize(1, 100));
  ASSERT_TRUE(array.SetSize(2, -1));
  EXPECT_EQ(array.GetCapacity(), 101);
  ASSERT_TRUE(array.SetSize(500, -1));
  EXPECT_EQ(array.GetCapacity(), 500);
  ASSERT_TRUE(array.SetSize(501, 0));  // back to the automatic step
  EXPECT_EQ(array.GetCapacity(), 562);
}

TEST(GrowArray, GrowthAlwaysYieldsZeroedElements) {
  CQZ_GrowArray array(3);
  ASSERT_TRUE(array.SetSize(6));
  // Fills all 6 elements of 3 bytes with a non-zero value, so stale bytes would show up after the
  // array shrinks and grows again.
  std::fill(array.GetData(), array.GetData() + 18, 0xAB);
  ASSERT_TRUE(array.SetSize(2));  // shrinking keeps the block
  EXPECT_EQ(array.GetCapacity(), 6);
  ASSERT_TRUE(array.SetSize(5));  // regrowth inside the old capacity
  // Byte 5 is the last byte of element 1, the last element kept; everything from element 2 on must
  // be zero.
  EXPECT_EQ(array.GetData()[5], 0xAB);
  EXPECT_TRUE(AllZeroFrom(array, 2));
  ASSERT_TRUE(array.SetSize(40));  // regrowth through a new block
  EXPECT_TRUE(AllZeroFrom(array, 5));

  // Size 0 gives the block back, so the next growth counts as a first block and is exactly the
  // requested size again.
  ASSERT_TRUE(array.SetSize(0));
  EXPECT_EQ(array.GetData(), nullptr);
  EXPECT_EQ(array.GetCapacity(), 0);
  ASSERT_TRUE(array.SetSize(3));
  EXPECT_EQ(array.GetCapacity(), 3);
  EXPECT_TRUE(AllZeroFrom(array, 0));
}

// An index beyond the end extends the array first: inserting 2 at index 5 into 3 elements gives 5
// + 2 = 7, with the gap at 3 and 4 zeroed as well. The returned pointer must aim into the block as
// it is after any move.
TEST(GrowArray, InsertSpaceAtOpensZeroedRoomOrExtends) {
  struct Case {
    int32_t index, count;
    std::vector<int32_t> expected;
  } cases[] = {
      {0, 1, {0, 1, 2, 3}},
      {1, 2, {1, 0, 0, 2, 3}},
      {3, 1, {1, 2, 3, 0}},
      {5, 2, {1, 2, 3, 0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    CQZ_TypedArray<int32_t> array;
    Fill(array, {1, 2, 3});
    int32_t* place = array.InsertSpaceAt(c.index, c.count);
    ASSERT_NE(place, nullptr);
    EXPECT_EQ(place, &array[c.index]);
    EXPECT_EQ(Contents(array), c.expected) << c.index;
  }

  CQZ_GrowArray bytes(1);
  ASSERT_TRUE(bytes.SetSize(3));
  ASSERT_NE(bytes.InsertSpaceAt(10, 2), nullptr);
  EXPECT_EQ(bytes.GetSize(), 12);
  EXPECT_TRUE(AllZeroFrom(bytes, 3));
}

// A run must lie wholly inside the array. {3, 2} reaches one past the end and removes nothing, not
// even the element it does cover, while an empty run at the end is accepted.
TEST(GrowArray, RemoveAtClosesTheGapAndRefusesRunsOutside) {
  struct Case {
    int32_t index, count;
    bool ok;
    std::vector<int32_t> expected;
  } cases[] = {
      {0, 1, true, {2, 3, 4}},      {1, 2, true, {1, 4}},
      {3, 1, true, {1, 2, 3}},      {0, 4, true, {}},
      {4, 0, true, {1, 2, 3, 4}},   {3, 2, false, {1, 2, 3, 4}},
      {-1, 1, false, {1, 2, 3, 4}}, {0, -1, false, {1, 2, 3, 4}},
  };
  for (const Case& c : cases) {
    CQZ_TypedArray<int32_t> array;
    Fill(array, {1, 2, 3, 4});
    EXPECT_EQ(array.RemoveAt(c.index, c.count), c.ok);
    EXPECT_EQ(Contents(array), c.expected) << c.index << "," << c.count;
  }
}

TEST(GrowArray, AbsurdSizesFailAndLeaveTheArrayUnchanged) {
  CQZ_TypedArray<int32_t> array;
  Fill(array, {7, 8});
  EXPECT_FALSE(array.SetSize(INT32_MAX));  // more than QZ_ARRAY_MAX_BYTES
  EXPECT_FALSE(array.SetSize(-1));
  EXPECT_FALSE(array.SetSize(4, -2));
  EXPECT_EQ(array.InsertSpaceAt(INT32_MAX - 1, 10), nullptr);  // index + count overflows
  EXPECT_EQ(array.InsertSpaceAt(-1, 1), nullptr);
  EXPECT_EQ(array.InsertSpaceAt(0, 0), nullptr);
  // The array would need INT32_MAX + 1 elements, which an int32_t cannot count.
  EXPECT_FALSE(array.SetAtGrow(INT32_MAX, 1));
  EXPECT_EQ(Contents(array), (std::vector<int32_t>{7, 8}));

  // An element size of 0 leaves the array unable to hold anything.
  CQZ_GrowArray refusing(0);
  EXPECT_FALSE(refusing.SetSize(1));
}

TEST(GrowArray, FailedAllocationKeepsTheOldElements) {
  CQZ_TypedArray<int32_t> array;
  Fill(array, {1, 2, 3, 4, 5});  // capacity 5
  {
    // The array is full, so both calls below need a new block. The failure count shows that the
    // heap was really asked, and that the calls were not turned down earlier for another reason.
    ScopedTestHeap heap(0);
    EXPECT_FALSE(array.Add(6));
    EXPECT_EQ(array.InsertSpaceAt(0, 1), nullptr);
    EXPECT_GT(heap.Failures(), 0);
  }
  EXPECT_EQ(Contents(array), (std::vector<int32_t>{1, 2, 3, 4, 5}));
  EXPECT_TRUE(array.Add(6));
}

// Copying replaces the old contents and gives the copy its own block, so the two arrays can change
// independently afterwards.
TEST(GrowArray, CopyNeedsTheSameElementSize) {
  CQZ_TypedArray<int32_t> source;
  Fill(source, {4, 5, 6});
  CQZ_TypedArray<int32_t> copy;
  Fill(copy, {9});
  ASSERT_TRUE(copy.Copy(source));
  EXPECT_EQ(Contents(copy), Contents(source));
  EXPECT_NE(copy.GetData(), source.GetData());

  CQZ_GrowArray small(2), large(8);
  ASSERT_TRUE(small.SetSize(3));
  EXPECT_FALSE(large.Copy(small));  // would read 24 bytes from a 6-byte block
  EXPECT_EQ(large.GetSize(), 0);
}

// Setting index 3 of an empty array makes its size 4, and the zeroed elements before it read as
// null pointers. Setting an index inside the array leaves the size alone.
TEST(TypedArray, SetAtGrowExtendsWithZeroes) {
  CQZ_PtrArray array;
  int target = 0;
  ASSERT_TRUE(array.SetAtGrow(3, &target));
  ASSERT_EQ(array.GetSize(), 4);
  EXPECT_EQ(array[0], nullptr);
  EXPECT_EQ(array[3], &target);
  ASSERT_TRUE(array.SetAtGrow(1, &target));
  EXPECT_EQ(array.GetSize(), 4);
  EXPECT_EQ(array[1], &target);
}

}  // namespace
