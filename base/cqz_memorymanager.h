// The one allocator of the engine and the editor's plain classes: a global,
// statically initialised record that routes every request through a table of
// hooks (the C heap by default), tells an optional observer about each call,
// and calls an optional out-of-memory callback when a request fails.
#pragma once

#include <cstddef>
#include <cstdint>

// A failed request with this flag does not call the out-of-memory callback.
constexpr uint32_t QZ_ALLOC_MAYFAIL = 1;

struct CQZ_MemoryHooks {
  void* (*Alloc)(CQZ_MemoryHooks* hooks, size_t size, uint32_t flags);
  void* (*AllocDebug)(CQZ_MemoryHooks* hooks, size_t size, uint32_t flags, const char* file,
                      int line);
  void* (*Realloc)(CQZ_MemoryHooks* hooks, void* pointer, size_t size, uint32_t flags);
  void* (*ReallocDebug)(CQZ_MemoryHooks* hooks, void* pointer, size_t size, uint32_t flags,
                        const char* file, int line);
  void* reserved1;
  void* reserved2;
  void (*Free)(CQZ_MemoryHooks* hooks, void* pointer, uint32_t flags);
};

struct CQZ_MemoryManager;

struct CQZ_MemoryObserver {
  void (*OnAlloc)(CQZ_MemoryManager* manager, void* result, size_t size, uint32_t flags);
  void (*OnAllocDebug)(CQZ_MemoryManager* manager, void* result, size_t size, uint32_t flags,
                       const char* file, int line);
  void (*OnRealloc)(CQZ_MemoryManager* manager, void* old_pointer, void* result, size_t size,
                    uint32_t flags);
  void* reserved;
  void (*OnFree)(CQZ_MemoryManager* manager, void* pointer, uint32_t flags);
};

struct CQZ_MemoryManager {
  CQZ_MemoryHooks* hooks;  // never null
  CQZ_MemoryObserver* observer;
  uint32_t reserved;
  void (*out_of_memory)(CQZ_MemoryManager* manager, void* user_data);
  void* user_data;

  void* Alloc(size_t size, uint32_t flags);
  void* AllocDebug(size_t size, uint32_t flags, const char* file, int line);
  // On failure the old block is left untouched.
  void* Realloc(void* pointer, size_t size, uint32_t flags);
  void Free(void* pointer, uint32_t flags);  // null is ignored
  void OutOfMemory();

 private:
  void* Failed(uint32_t flags);
};

CQZ_MemoryManager* QZ_GetMemoryManager();
void* QZ_AllocEx(size_t size, uint32_t flags);
void* QZ_ReallocEx(void* pointer, size_t size, uint32_t flags);  // null pointer: QZ_AllocEx
void QZ_FreeEx(void* pointer, uint32_t flags);
void* QZ_Alloc(size_t size);
void* QZ_AllocArray(size_t size);
void QZ_Free(void* pointer);
void QZ_FreeArray(void* pointer);
// A large block about to be written whole (a page bitmap): backed by huge
// pages where the system allows them and made present in one call, instead
// of a fault on each page at its first write. The contents stay as they are;
// where the system has no such call nothing happens.
void QZ_MakePresent(void* block, size_t size);

// Base of the system's own classes: their operator new and delete go to the
// memory manager. A failed new yields null and runs no constructor.
struct CQZ_Allocated {
  static void* operator new(size_t size) noexcept { return QZ_Alloc(size); }
  static void* operator new[](size_t size) noexcept { return QZ_AllocArray(size); }
  static void* operator new(size_t, void* place) noexcept { return place; }
  static void operator delete(void* pointer) noexcept { QZ_Free(pointer); }
  static void operator delete[](void* pointer) noexcept { QZ_FreeArray(pointer); }
  static void operator delete(void*, void*) noexcept {}
};
