/*
 * Exercises a doubly linked list of untyped pointers: insertion, removal, lookup and its use of
 * memory. The items are addresses inside one array, so a node's data converts back to a small
 * index that the expectations can name. Items() does that conversion and checks the links in both
 * directions each time a test compares contents. Allocation counts come from a scoped test heap,
 * which can also be told to refuse requests.
 */
#include "base/cqz_ptrlist.h"

#include <gtest/gtest.h>

#include <vector>

#include "test_heap.h"

namespace {

int g_items[16];
void* Item(int i) { return &g_items[i]; }

// The items read forwards, checked against a backward walk.
std::vector<int> Items(const CQZ_PtrList& list) {
  // The backward walk inserts at the front, so intact prev links give the same order as the next
  // links.
  std::vector<int> forward, backward;
  for (CQZ_PtrList::Node* node = list.GetHead(); node; node = node->next) {
    forward.push_back(static_cast<int>(static_cast<int*>(node->data) - g_items));
  }
  for (CQZ_PtrList::Node* node = list.GetTail(); node; node = node->prev) {
    backward.insert(backward.begin(), static_cast<int>(static_cast<int*>(node->data) - g_items));
  }
  EXPECT_EQ(forward, backward);
  EXPECT_EQ(static_cast<int32_t>(forward.size()), list.GetCount());
  return forward;
}

TEST(PtrList, InsertionsAndRemovalsKeepBothDirectionsLinked) {
  CQZ_PtrList list(2);
  CQZ_PtrList::Node* two = list.AddTail(Item(2));
  list.AddHead(Item(1));
  CQZ_PtrList::Node* four = list.AddTail(Item(4));
  list.InsertAfter(two, Item(3));
  list.InsertAfter(four, Item(5));     // after the tail
  list.InsertAfter(nullptr, Item(6));  // null appends
  EXPECT_EQ(Items(list), (std::vector<int>{1, 2, 3, 4, 5, 6}));

  // The removals build on each other, and each index refers to the list as already shortened:
  // first the head, then the tail 6, then 3 from the middle, then the tail 5.
  struct Case {
    int index;
    std::vector<int> expected;
  } removals[] = {{0, {2, 3, 4, 5, 6}}, {4, {2, 3, 4, 5}}, {1, {2, 4, 5}}, {2, {2, 4}}};
  for (const Case& c : removals) {
    list.RemoveAt(list.FindIndex(c.index));
    EXPECT_EQ(Items(list), c.expected) << c.index;
  }
  list.RemoveAt(nullptr);
  EXPECT_EQ(list.GetCount(), 2);
}

TEST(PtrList, FindIndexAndFindAnswerNullOutside) {
  CQZ_PtrList list;
  // Item 0 is stored twice, at indexes 0 and 2, so that a search continued after the first hit has
  // something to find.
  for (int i : {0, 1, 0, 2}) ASSERT_NE(list.AddTail(Item(i)), nullptr);
  EXPECT_EQ(list.FindIndex(-1), nullptr);
  EXPECT_EQ(list.FindIndex(4), nullptr);
  EXPECT_EQ(list.FindIndex(3), list.GetTail());
  CQZ_PtrList::Node* first = list.Find(Item(0));
  EXPECT_EQ(first, list.GetHead());
  EXPECT_EQ(list.Find(Item(0), first), list.FindIndex(2));
  EXPECT_EQ(list.Find(Item(0), list.FindIndex(2)), nullptr);
  EXPECT_EQ(list.Find(Item(9)), nullptr);
}

TEST(PtrList, EmptiedListHoldsNoMemoryAndFailedNodesAddNothing) {
  CQZ_PtrList list(4);
  ScopedTestHeap heap;
  for (int i = 0; i < 5; ++i) list.AddTail(Item(i));
  // Five nodes at four to a block need two blocks.
  EXPECT_EQ(heap.Allocations(), 2);
  while (list.GetHead()) list.RemoveAt(list.GetHead());
  list.AddTail(Item(7));
  EXPECT_EQ(heap.Allocations(), 3);  // the emptied list had freed its blocks
  // With item 7 this makes four nodes and fills the block, so the next insertion has to ask the
  // heap for another.
  for (int i = 0; i < 3; ++i) list.AddTail(Item(i));
  {
    ScopedTestHeap failing(0);
    EXPECT_EQ(list.AddHead(Item(9)), nullptr);
    EXPECT_EQ(list.InsertAfter(list.GetHead(), Item(9)), nullptr);
  }
  EXPECT_EQ(Items(list), (std::vector<int>{7, 0, 1, 2}));
}

}  // namespace
