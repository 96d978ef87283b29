// Test helper: while alive, routes the global memory manager through hooks
// that count allocations and fail once a given number has succeeded.
#pragma once

#include <climits>

#include "base/cqz_memorymanager.h"

// Swaps the global manager's hook table for its own and restores the one it found on destruction,
// so nested instances must end in reverse order. Alloc and Realloc draw on one shared budget and
// then forward to the saved table. Copying is deleted because the manager holds the address of
// state_.hooks.
class ScopedTestHeap {
 public:
  explicit ScopedTestHeap(int successes_left = INT_MAX) {
    state_.successes_left = successes_left;
    state_.original = QZ_GetMemoryManager()->hooks;
    QZ_GetMemoryManager()->hooks = &state_.hooks;
  }
  ~ScopedTestHeap() { QZ_GetMemoryManager()->hooks = state_.original; }
  ScopedTestHeap(const ScopedTestHeap&) = delete;
  ScopedTestHeap& operator=(const ScopedTestHeap&) = delete;

  int Allocations() const { return state_.allocations; }
  int Failures() const { return state_.failures; }

 private:
  struct State {
    // Must stay the first member: hook functions receive just this table's address, and Of casts
    // it back to the whole State.
    CQZ_MemoryHooks hooks = {Alloc, nullptr, Realloc, nullptr, nullptr, nullptr, Free};
    CQZ_MemoryHooks* original = nullptr;
    int successes_left = 0;
    int allocations = 0;
    int failures = 0;
  };

  static State& Of(CQZ_MemoryHooks* hooks) { return *reinterpret_cast<State*>(hooks); }
  // With a budget of 2, two requests pass and the third is refused and counted as a failure.
  static bool Allowed(CQZ_MemoryHooks* hooks) {
    State& state = Of(hooks);
    if (state.successes_left > 0) {
      --state.successes_left;
      ++state.allocations;
      return true;
    }
    ++state.failures;
    return false;
  }
  static void* Alloc(CQZ_MemoryHooks* hooks, size_t size, uint32_t flags) {
    if (!Allowed(hooks)) return nullptr;
    CQZ_MemoryHooks* original = Of(hooks).original;
    return original->Alloc(original, size, flags);
  }
  static void* Realloc(CQZ_MemoryHooks* hooks, void* pointer, size_t size, uint32_t flags) {
    if (!Allowed(hooks)) return nullptr;
    CQZ_MemoryHooks* original = Of(hooks).original;
    return original->Realloc(original, pointer, size, flags);
  }
  // Spends no budget, so memory can still be released once requests fail.
  static void Free(CQZ_MemoryHooks* hooks, void* pointer, uint32_t flags) {
    CQZ_MemoryHooks* original = Of(hooks).original;
    original->Free(original, pointer, flags);
  }

  State state_;
};
