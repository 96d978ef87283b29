/*
 * Tests the memory manager from two sides. A local manager with failing hooks shows what callers,
 * the observer and the out-of-memory callback see when a request fails. The global functions and
 * the class-level new and delete are then run with requests that are expected to succeed.
 */
#include "base/cqz_memorymanager.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Hooks that fail every request, and an observer and callback that record calls.
void* FailAlloc(CQZ_MemoryHooks*, size_t, uint32_t) { return nullptr; }
void* FailRealloc(CQZ_MemoryHooks*, void*, size_t, uint32_t) { return nullptr; }
void NoFree(CQZ_MemoryHooks*, void*, uint32_t) {}

// The hooks and callbacks are plain functions, so they record into this one global, which the test
// resets before use.
struct Record {
  std::vector<void*> alloc_results;
  int frees = 0;
  int out_of_memory = 0;
} g_record;

void OnAlloc(CQZ_MemoryManager*, void* result, size_t, uint32_t) {
  g_record.alloc_results.push_back(result);
}
void OnRealloc(CQZ_MemoryManager*, void*, void* result, size_t, uint32_t) {
  g_record.alloc_results.push_back(result);
}
void OnFree(CQZ_MemoryManager*, void*, uint32_t) { ++g_record.frees; }
void OnOutOfMemory(CQZ_MemoryManager*, void*) { ++g_record.out_of_memory; }

TEST(MemoryManager, FailedRequestsReturnNullAndOnlyUnflaggedOnesCallBack) {
  CQZ_MemoryHooks failing = {FailAlloc, nullptr, FailRealloc, nullptr, nullptr, nullptr, NoFree};
  CQZ_MemoryObserver observer = {OnAlloc, nullptr, OnRealloc, nullptr, OnFree};
  CQZ_MemoryManager manager = {&failing, &observer, 0, OnOutOfMemory, nullptr};
  g_record = Record();

  EXPECT_EQ(manager.Alloc(16, 0), nullptr);
  EXPECT_EQ(g_record.out_of_memory, 1);
  // The flag silences the callback but not the observer, which by now has recorded two requests.
  EXPECT_EQ(manager.Alloc(16, QZ_ALLOC_MAYFAIL), nullptr);
  EXPECT_EQ(g_record.out_of_memory, 1);
  ASSERT_EQ(g_record.alloc_results.size(), 2u);  // the observer sees failures as null results
  EXPECT_EQ(g_record.alloc_results[0], nullptr);

  // A local variable can stand in for a heap block because the failing hooks ignore the pointer
  // they are given.
  int block = 0;
  EXPECT_EQ(manager.Realloc(&block, 64, 0), nullptr);
  EXPECT_EQ(g_record.out_of_memory, 2);

  // Freeing null is not reported to the observer.
  manager.Free(nullptr, 0);
  EXPECT_EQ(g_record.frees, 0);
  manager.Free(&block, 0);
  EXPECT_EQ(g_record.frees, 1);
}

TEST(MemoryManager, GlobalEntryPointsShareOneHeap) {
  void* block = QZ_ReallocEx(nullptr, 8, 0);  // null pointer: a fresh allocation
  ASSERT_NE(block, nullptr);
  block = QZ_ReallocEx(block, 4096, 0);
  ASSERT_NE(block, nullptr);
  QZ_FreeEx(block, 0);
  QZ_Free(nullptr);
  QZ_FreeEx(nullptr, QZ_ALLOC_MAYFAIL);
  QZ_FreeArray(QZ_AllocArray(32));
  // A request for zero bytes may be made, and whatever it returns can be passed to QZ_Free.
  QZ_Free(QZ_AllocEx(0, 0));
}

struct Allocated : CQZ_Allocated {
  int value = 7;
};

// The 7 in the last array element shows that constructors still run on memory obtained this way.
TEST(MemoryManager, ClassAllocationGoesThroughTheManager) {
  Allocated* one = new Allocated;
  ASSERT_NE(one, nullptr);
  EXPECT_EQ(one->value, 7);
  delete one;
  Allocated* many = new Allocated[3];
  EXPECT_EQ(many[2].value, 7);
  delete[] many;
}

}  // namespace

TEST(MemoryManager, MadePresentBlocksKeepTheirContents) {
  // The sizes are a single byte, one byte less than 4096, and 3 MiB plus 17, so the large block
  // does not end on a round boundary.
  for (size_t size : {size_t(1), size_t(4095), size_t(3 << 20) + 17}) {
    uint8_t* block = static_cast<uint8_t*>(QZ_Alloc(size));
    ASSERT_NE(block, nullptr);
    // The pattern runs through all 256 byte values before it repeats, so cleared or shifted memory
    // would not match.
    for (size_t i = 0; i < size; ++i) block[i] = uint8_t(i * 7 + 1);
    QZ_MakePresent(block, size);
    // Counting matches first gives one failure message instead of one for each wrong byte.
    size_t kept = 0;
    for (size_t i = 0; i < size; ++i) kept += block[i] == uint8_t(i * 7 + 1);
    EXPECT_EQ(kept, size) << size;
    QZ_Free(block);
  }
}
