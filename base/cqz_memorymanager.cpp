/*
 * Sends each request through the hook table of one global manager, which starts out on the C heap.
 * The manager calls the hook, reports to the observer if one is set, and turns a null result into
 * the out-of-memory callback. The free functions at the end are thin entries to that same manager,
 * so replacing its hooks affects all of them. A block must be freed by the hooks that allocated
 * it.
 */
#include "base/cqz_memorymanager.h"

#include <cstdlib>

#if defined(__linux__)
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace {

// A request for 0 bytes takes 1, because malloc(0) may return null and null here means failure.
void* HeapAlloc(CQZ_MemoryHooks*, size_t size, uint32_t) { return std::malloc(size ? size : 1); }

void* HeapAllocDebug(CQZ_MemoryHooks* hooks, size_t size, uint32_t flags, const char*, int) {
  return HeapAlloc(hooks, size, flags);
}

void* HeapRealloc(CQZ_MemoryHooks*, void* pointer, size_t size, uint32_t) {
  // realloc to size 0 may free the block and return null, which the caller would take for a
  // failure that kept it.
  return std::realloc(pointer, size ? size : 1);
}

void* HeapReallocDebug(CQZ_MemoryHooks* hooks, void* pointer, size_t size, uint32_t flags,
                       const char*, int) {
  return HeapRealloc(hooks, pointer, size, flags);
}

void HeapFree(CQZ_MemoryHooks*, void* pointer, uint32_t) { std::free(pointer); }

CQZ_MemoryHooks g_heap_hooks = {HeapAlloc, HeapAllocDebug, HeapRealloc, HeapReallocDebug,
                                nullptr,   nullptr,        HeapFree};

// Constant-initialised: usable by static constructors anywhere in the program.
CQZ_MemoryManager g_memory_manager = {&g_heap_hooks, nullptr, 0, nullptr, nullptr};

}  // namespace

void* CQZ_MemoryManager::Failed(uint32_t flags) {
  // The callback cannot rescue the request: even if it frees memory, the caller still gets null.
  if (!(flags & QZ_ALLOC_MAYFAIL)) OutOfMemory();
  return nullptr;
}

void* CQZ_MemoryManager::Alloc(size_t size, uint32_t flags) {
  void* result = hooks->Alloc(hooks, size, flags);
  // The observer also hears of failed requests, with a null result.
  if (observer) observer->OnAlloc(this, result, size, flags);
  return result ? result : Failed(flags);
}

void* CQZ_MemoryManager::AllocDebug(size_t size, uint32_t flags, const char* file, int line) {
  void* result = hooks->AllocDebug(hooks, size, flags, file, line);
  if (observer) observer->OnAllocDebug(this, result, size, flags, file, line);
  return result ? result : Failed(flags);
}

void* CQZ_MemoryManager::Realloc(void* pointer, size_t size, uint32_t flags) {
  void* result = hooks->Realloc(hooks, pointer, size, flags);
  if (observer) observer->OnRealloc(this, pointer, result, size, flags);
  return result ? result : Failed(flags);
}

void CQZ_MemoryManager::Free(void* pointer, uint32_t flags) {
  if (!pointer) return;
  // Reported before the release, while the block still exists.
  if (observer) observer->OnFree(this, pointer, flags);
  hooks->Free(hooks, pointer, flags);
}

void CQZ_MemoryManager::OutOfMemory() {
  if (out_of_memory) out_of_memory(this, user_data);
}

CQZ_MemoryManager* QZ_GetMemoryManager() { return &g_memory_manager; }

void* QZ_AllocEx(size_t size, uint32_t flags) { return g_memory_manager.Alloc(size, flags); }

void* QZ_ReallocEx(void* pointer, size_t size, uint32_t flags) {
  if (!pointer) return QZ_AllocEx(size, flags);
  return g_memory_manager.Realloc(pointer, size, flags);
}

void QZ_FreeEx(void* pointer, uint32_t flags) { g_memory_manager.Free(pointer, flags); }
void* QZ_Alloc(size_t size) { return g_memory_manager.Alloc(size, 0); }
void* QZ_AllocArray(size_t size) { return g_memory_manager.Alloc(size, 0); }
void QZ_Free(void* pointer) { g_memory_manager.Free(pointer, 0); }
void QZ_FreeArray(void* pointer) { g_memory_manager.Free(pointer, 0); }

void QZ_MakePresent(void* block, size_t size) {
#if defined(__linux__) && defined(MADV_POPULATE_WRITE)
  const uintptr_t page = uintptr_t(sysconf(_SC_PAGESIZE));
  // Start rounds up and end rounds down, leaving only pages wholly inside the block. With
  // 4096-byte pages, a block at 0x1010 of size 0x3000 gives 0x2000 to 0x4000.
  const uintptr_t start = (uintptr_t(block) + page - 1) & ~(page - 1);
  const uintptr_t end = (uintptr_t(block) + size) & ~(page - 1);
  if (end <= start) return;
  void* first = reinterpret_cast<void*>(start);
  // The huge page advice comes first so that populating can already use it. Both results are
  // ignored, since the block works either way.
  madvise(first, end - start, MADV_HUGEPAGE);
  madvise(first, end - start, MADV_POPULATE_WRITE);
#else
  (void)block;
  (void)size;
#endif
}
