// Test helpers over the global memory manager: count the allocations and
// frees of a scope, or make every allocation of a scope fail.
#pragma once

#include "base/cqz_memorymanager.h"

// Counts the requests that reach the manager while it lives.
class ScopedAllocationCount {
 public:
  ScopedAllocationCount() : previous_(QZ_GetMemoryManager()->observer) {
    active_ = this;
    QZ_GetMemoryManager()->observer = &observer_;
  }
  ~ScopedAllocationCount() {
    QZ_GetMemoryManager()->observer = previous_;
    active_ = nullptr;
  }
  int allocations() const { return allocations_; }
  int frees() const { return frees_; }

 private:
  static void OnAlloc(CQZ_MemoryManager*, void*, size_t, uint32_t) { ++active_->allocations_; }
  static void OnAllocDebug(CQZ_MemoryManager*, void*, size_t, uint32_t, const char*, int) {
    ++active_->allocations_;
  }
  static void OnRealloc(CQZ_MemoryManager*, void*, void*, size_t, uint32_t) {
    ++active_->allocations_;
  }
  static void OnFree(CQZ_MemoryManager*, void*, uint32_t) { ++active_->frees_; }

  static inline ScopedAllocationCount* active_ = nullptr;
  CQZ_MemoryObserver observer_ = {OnAlloc, OnAllocDebug, OnRealloc, nullptr, OnFree};
  CQZ_MemoryObserver* previous_;
  int allocations_ = 0;
  int frees_ = 0;
};

// Every allocation fails while it lives; frees still reach the heap.
class ScopedFailingAllocation {
 public:
  ScopedFailingAllocation() : previous_(QZ_GetMemoryManager()->hooks) {
    hooks_ = *previous_;
    hooks_.Alloc = [](CQZ_MemoryHooks*, size_t, uint32_t) -> void* { return nullptr; };
    hooks_.AllocDebug = [](CQZ_MemoryHooks*, size_t, uint32_t, const char*, int) -> void* {
      return nullptr;
    };
    hooks_.Realloc = [](CQZ_MemoryHooks*, void*, size_t, uint32_t) -> void* { return nullptr; };
    QZ_GetMemoryManager()->hooks = &hooks_;
  }
  ~ScopedFailingAllocation() { QZ_GetMemoryManager()->hooks = previous_; }

 private:
  CQZ_MemoryHooks hooks_;
  CQZ_MemoryHooks* previous_;
};
