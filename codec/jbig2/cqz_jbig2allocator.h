// The allocator and message interface every part of the JBIG2 decoder goes
// through, the object helpers built on it, the decoder's result codes and its
// limits on sizes read from the data.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <utility>

// Supplied by the caller; the decoder never uses any other allocator.
class IQZ_Jbig2Allocator {
 public:
  virtual void* Alloc(size_t size) = 0;                 // null when out of memory
  virtual void* Realloc(void* block, size_t size) = 0;  // null (block kept) when out of memory
  virtual void Free(void* block) = 0;                   // null is ignored
  virtual void ReportError(const char* format, ...) __attribute__((format(printf, 2, 3))) = 0;
  virtual void ReportWarning(const char* format, ...) __attribute__((format(printf, 2, 3))) = 0;

 protected:
  ~IQZ_Jbig2Allocator() = default;
};

// Result codes of every processing step.
constexpr int QZ_JBIG2_OK = 0;
constexpr int QZ_JBIG2_END_OF_PAGE = 2;
constexpr int QZ_JBIG2_END_OF_FILE = 3;
constexpr int QZ_JBIG2_ERR_TOO_SHORT = -2;
constexpr int QZ_JBIG2_ERR_SYNTAX = -3;
constexpr int QZ_JBIG2_ERR_NOT_JBIG2 = -4;
constexpr int QZ_JBIG2_ERR_STREAM_TYPE = -5;
constexpr int QZ_JBIG2_ERR_LIMIT = -6;

// Largest image (page, region, symbol, pattern, bit plane, collective bitmap)
// the decoder creates: 2^28 pixels are 32 MB, beyond any page a PDF viewer
// shows at 600 dpi, and keep hostile 32-bit sizes from exhausting memory.
constexpr int64_t kJbig2MaxImagePixels = int64_t(1) << 28;
// Arithmetic decoding never runs out of data, so the pixels a decode may
// produce (regions, symbols, patterns, bit planes, placed instances and
// halftone cells) are budgeted: this many per pixel of the page, plus a floor
// for symbol dictionaries (a few thousand symbols of some hundred pixels on a
// real page). Real streams stay far below: a page is typically produced about
// once or twice over.
constexpr int64_t kJbig2PixelBudgetPerPagePixel = 16;
constexpr int64_t kJbig2PixelBudgetFloor = int64_t(1) << 24;
// What each decoded region, symbol, refinement or placed instance costs on top
// of its pixels: its setup and coded numbers are work too, so floods of tiny
// objects are bounded as well.
constexpr int64_t kJbig2PixelBudgetPerObject = 256;

// Allocates an object of type T through the allocator; its constructor takes
// the allocator as its first argument and stores it as its first field.
template <class T, class... Args>
T* QZ_Jbig2New(IQZ_Jbig2Allocator* allocator, Args&&... args) {
  void* block = allocator->Alloc(sizeof(T));
  if (!block) return nullptr;
  return new (block) T(allocator, std::forward<Args>(args)...);
}

// Destroys an object made by QZ_Jbig2New through the allocator stored in it.
template <class T>
void QZ_Jbig2Delete(T* object) {
  if (!object) return;
  IQZ_Jbig2Allocator* allocator = object->allocator;
  object->~T();
  allocator->Free(object);
}

// An array of count trivially copyable elements, zero-filled; null when the
// byte size overflows or the allocation fails.
template <class T>
T* QZ_Jbig2AllocArray(IQZ_Jbig2Allocator* allocator, uint64_t count) {
  if (count > SIZE_MAX / sizeof(T)) return nullptr;
  size_t bytes = size_t(count) * sizeof(T);
  void* block = allocator->Alloc(bytes ? bytes : 1);
  if (block) memset(block, 0, bytes);
  return static_cast<T*>(block);
}

// Shared by a page context and its global context: what may still be decoded.
struct CQZ_Jbig2Budget {
  int64_t pixels_left = kJbig2PixelBudgetFloor;

  // Takes pixels from the budget; false (budget unchanged) when it is spent.
  bool Charge(int64_t pixels) {
    if (pixels < 0 || pixels > pixels_left) return false;
    pixels_left -= pixels;
    return true;
  }
  // One decoded object of that many pixels.
  bool ChargeObject(int64_t pixels) { return Charge(kJbig2PixelBudgetPerObject + pixels); }
};
