// Test helper: the most memory the engine's manager held at once while the
// helper lives, counting only blocks allocated within its life.
#pragma once

#include <cstddef>
#include <mutex>
#include <unordered_map>

#include "base/cqz_memorymanager.h"

// Measures peak memory by putting its own observer into the memory manager and restoring the
// previous one at the end. Callbacks reach the helper through the static active_, so only one may
// live at a time, and the previous observer hears nothing meanwhile. Each block's size is kept by
// address, since a free reports only the pointer.
class ScopedPeakMemory {
 public:
  ScopedPeakMemory() : previous_(QZ_GetMemoryManager()->observer) {
    active_ = this;
    QZ_GetMemoryManager()->observer = &observer_;
  }
  ~ScopedPeakMemory() {
    QZ_GetMemoryManager()->observer = previous_;
    active_ = nullptr;
  }
  ScopedPeakMemory(const ScopedPeakMemory&) = delete;
  ScopedPeakMemory& operator=(const ScopedPeakMemory&) = delete;

  size_t peak() const { return peak_; }

 private:
  void Added(void* pointer, size_t size) {
    if (!pointer) return;
    blocks_[pointer] = size;
    live_ += size;
    if (live_ > peak_) peak_ = live_;
  }
  void Removed(void* pointer) {
    auto found = blocks_.find(pointer);
    // A block from before the helper's life was never added, so subtracting it would wrap live_.
    if (found == blocks_.end()) return;
    live_ -= found->second;
    blocks_.erase(found);
  }
  static void OnAlloc(CQZ_MemoryManager*, void* result, size_t size, uint32_t) {
    std::lock_guard<std::mutex> guard(active_->mutex_);
    active_->Added(result, size);
  }
  static void OnAllocDebug(CQZ_MemoryManager* m, void* result, size_t size, uint32_t flags,
                           const char*, int) {
    OnAlloc(m, result, size, flags);
  }
  static void OnRealloc(CQZ_MemoryManager*, void* old_pointer, void* result, size_t size,
                        uint32_t) {
    std::lock_guard<std::mutex> guard(active_->mutex_);
    if (!result) return;  // the old block stands
    // Removed first, as the block may keep its address and would otherwise lose its new entry.
    // Growing 100 to 150 bytes thus counts as 150, not 250.
    active_->Removed(old_pointer);
    active_->Added(result, size);
  }
  static void OnFree(CQZ_MemoryManager*, void* pointer, uint32_t) {
    std::lock_guard<std::mutex> guard(active_->mutex_);
    active_->Removed(pointer);
  }

  static inline ScopedPeakMemory* active_ = nullptr;
  CQZ_MemoryObserver observer_ = {OnAlloc, OnAllocDebug, OnRealloc, nullptr, OnFree};
  CQZ_MemoryObserver* previous_;
  std::mutex mutex_;
  std::unordered_map<void*, size_t> blocks_;
  size_t live_ = 0;
  size_t peak_ = 0;
};
