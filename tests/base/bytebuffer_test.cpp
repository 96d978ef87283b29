/*
 * Checks the growable byte buffer and the sorted array of integer pairs. The buffer tests follow
 * size, capacity and a failure flag that stays set until Clear, through growth, edits, refused
 * requests and failed allocations. FailingAllocations swaps the hooks of the global memory manager
 * for a scope, so it affects whatever allocates through that manager meanwhile. The pair array is
 * checked for key order, replacement and lookup.
 */
#include "base/cqz_bytebuffer.h"

#include <gtest/gtest.h>

#include <string>

#include "base/cqz_sortedpairarray.h"

namespace {

std::string Contents(const CQZ_ByteBuffer& buffer) {
  // The explicit length keeps zero bytes in the comparison.
  return std::string(reinterpret_cast<const char*>(buffer.GetBuffer()),
                     static_cast<size_t>(buffer.GetSize()));
}

// Makes every allocation of the global manager fail while it lives.
class FailingAllocations {
 public:
  FailingAllocations() : saved_(QZ_GetMemoryManager()->hooks) {
    // Copying the current table first keeps the other hooks working; just Alloc and Realloc are
    // replaced. The manager then points into this object, so the destructor must put the old
    // pointer back before the member goes away.
    failing_ = *saved_;
    failing_.Alloc = [](CQZ_MemoryHooks*, size_t, uint32_t) -> void* { return nullptr; };
    failing_.Realloc = [](CQZ_MemoryHooks*, void*, size_t, uint32_t) -> void* { return nullptr; };
    QZ_GetMemoryManager()->hooks = &failing_;
  }
  ~FailingAllocations() { QZ_GetMemoryManager()->hooks = saved_; }

 private:
  CQZ_MemoryHooks* saved_;
  CQZ_MemoryHooks failing_;
};

TEST(ByteBuffer, GrowsByTheStepBeyondEachRequest) {
  CQZ_ByteBuffer buffer;
  EXPECT_EQ(buffer.GetBuffer(), nullptr);
  ASSERT_TRUE(buffer.AppendBlock("a", 1));
  // Capacity is the needed size plus a default step of 128: 1 + 128 = 129, then 201 + 128 = 329.
  EXPECT_EQ(buffer.GetCapacity(), 129);
  ASSERT_TRUE(buffer.AppendBlock(nullptr, 200));  // null bytes extend with zeros
  EXPECT_EQ(buffer.GetCapacity(), 329);
  EXPECT_EQ(buffer.GetSize(), 201);
  EXPECT_EQ(buffer.GetBuffer()[200], 0);

  CQZ_ByteBuffer reserved;
  ASSERT_TRUE(reserved.EstimateSize(1000, 16));
  EXPECT_EQ(reserved.GetCapacity(), 1016);
  ASSERT_TRUE(reserved.EstimateSize(10));  // below the capacity: nothing
  EXPECT_EQ(reserved.GetCapacity(), 1016);
  EXPECT_EQ(reserved.GetSize(), 0);
}

TEST(ByteBuffer, InsertAndDeleteInsideTheContentsOnly) {
  CQZ_ByteBuffer buffer;
  ASSERT_TRUE(buffer.AppendBlock("0123456789ab", 12));
  // 5 + 10 = 15 exceeds the 12 bytes held, so nothing is removed, not even the part that exists.
  // Delete(7, 2) further down ends exactly at size 9 and is allowed.
  buffer.Delete(5, 10);  // runs past the end: ignored
  buffer.Delete(-1, 2);
  buffer.Delete(3, -2);
  EXPECT_EQ(Contents(buffer), "0123456789ab");
  buffer.Delete(2, 3);
  EXPECT_EQ(Contents(buffer), "0156789ab");
  buffer.Delete(7, 2);
  EXPECT_EQ(Contents(buffer), "0156789");

  ASSERT_TRUE(buffer.InsertBlock(0, "<", 1));
  ASSERT_TRUE(buffer.InsertBlock(buffer.GetSize(), ">", 1));
  ASSERT_TRUE(buffer.InsertBlock(4, "--", 2));
  EXPECT_EQ(Contents(buffer), "<015--6789>");
  // The ignored deletes did not set the failure flag, whereas the refused inserts below do. An
  // offset equal to the size is valid and appends.
  EXPECT_FALSE(buffer.HasFailed());
  EXPECT_FALSE(buffer.InsertBlock(buffer.GetSize() + 1, "x", 1));
  EXPECT_FALSE(buffer.InsertBlock(-1, "x", 1));
  EXPECT_EQ(Contents(buffer), "<015--6789>");
  EXPECT_TRUE(buffer.HasFailed());
  buffer.Clear();
  EXPECT_EQ(buffer.GetSize(), 0);
  EXPECT_FALSE(buffer.HasFailed());
  EXPECT_GE(buffer.GetCapacity(), 11);  // memory kept
}

TEST(ByteBuffer, OversizedOrFailedGrowthLeavesTheContents) {
  CQZ_ByteBuffer buffer;
  ASSERT_TRUE(buffer.AppendBlock("abc", 3));
  const int32_t capacity = buffer.GetCapacity();
  // Each request passes the 32-bit size: refused before any allocation.
  EXPECT_FALSE(buffer.ExpandBuf(QZ_BYTEBUFFER_MAX_SIZE));
  // 3 + (maximum - 2) is one byte over the limit, the smallest request that must fail.
  EXPECT_FALSE(buffer.AppendBlock(nullptr, QZ_BYTEBUFFER_MAX_SIZE - 2));
  EXPECT_FALSE(buffer.ExpandBuf(-1));
  EXPECT_EQ(buffer.GetCapacity(), capacity);
  EXPECT_TRUE(buffer.HasFailed());

  // Clear resets the flag, so the final check can only see failures from the block below.
  buffer.Clear();
  ASSERT_TRUE(buffer.AppendBlock("abc", 3));
  {
    FailingAllocations failing;
    // 4096 bytes and 1 << 20 both exceed the present capacity, so each call has to reach the
    // failing hooks.
    EXPECT_FALSE(buffer.AppendBlock(nullptr, 4096));
    EXPECT_FALSE(buffer.EstimateSize(1 << 20));
  }
  EXPECT_EQ(Contents(buffer), "abc");
  EXPECT_TRUE(buffer.HasFailed());
}

TEST(ByteBuffer, DetachHandsTheBlockToTheCaller) {
  CQZ_ByteBuffer buffer;
  ASSERT_TRUE(buffer.AppendBlock("xyz", 3));
  // The pointer must be taken before DetachBuffer, because the buffer forgets the block without
  // freeing it. The caller then owes the QZ_Free.
  uint8_t* block = buffer.GetBuffer();
  buffer.DetachBuffer();
  EXPECT_EQ(buffer.GetBuffer(), nullptr);
  EXPECT_EQ(buffer.GetSize(), 0);
  EXPECT_EQ(buffer.GetCapacity(), 0);
  EXPECT_EQ(block[2], 'z');
  QZ_Free(block);
}

TEST(SortedPairArray, KeepsUnsignedKeyOrderAndReplacesValues) {
  CQZ_SortedPairArray pairs;
  EXPECT_EQ(pairs.GetStartPosition(), 0);
  // Keys arrive unsorted, and 0x80000000 would come first if keys were compared as signed numbers.
  for (uint32_t key : {5u, 1u, 0x80000000u, 3u, 0u}) ASSERT_TRUE(pairs.SetAt(key, key * 10));
  ASSERT_TRUE(pairs.SetAt(3, 333));
  EXPECT_EQ(pairs.GetCount(), 5);

  std::vector<uint32_t> keys;
  uint32_t key = 0, value = 0;
  // Position 0 marks the end of the walk, so no entry may use it; the key 0 is still valid.
  for (int32_t position = pairs.GetStartPosition(); position;) {
    pairs.GetNextAssoc(position, key, value);
    keys.push_back(key);
  }
  EXPECT_EQ(keys, (std::vector<uint32_t>{0, 1, 3, 5, 0x80000000u}));

  ASSERT_TRUE(pairs.Lookup(3, value));
  EXPECT_EQ(value, 333u);
  ASSERT_TRUE(pairs.Lookup(0x80000000u, value));
  EXPECT_EQ(value, 0u);  // 0x80000000 * 10 wraps to 0
  EXPECT_FALSE(pairs.Lookup(4, value));
  EXPECT_FALSE(pairs.Lookup(0xFFFFFFFFu, value));
}

}  // namespace
