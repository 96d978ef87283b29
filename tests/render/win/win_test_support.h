// Helpers of the Windows output tests: a memory device context over a
// 24-bit DIB section, the graphics module started with or without GDI+,
// and the comparison of two pages drawn by different drivers.
#pragma once

#include <windows.h>

#include <cstdint>

class CQZ_Bitmap;

namespace win_test {

// Starts (or restarts) the graphics module with a codec registry and a
// Windows platform record whose GDI+ is loaded or not; false when GDI+ was
// asked for and could not be loaded.
bool StartModule(bool with_gdiplus);
void StopModule();

// A white width x height page in a 24-bit top-down DIB section.
class MemoryPage {
 public:
  MemoryPage(int width, int height);
  ~MemoryPage();
  MemoryPage(const MemoryPage&) = delete;
  MemoryPage& operator=(const MemoryPage&) = delete;

  HDC dc() const { return dc_; }
  uint32_t Pixel(int x, int y) const;  // 0xFFRRGGBB

 private:
  int width_, height_;
  HDC dc_ = nullptr;
  HBITMAP bitmap_ = nullptr;
  HGDIOBJ old_ = nullptr;
  uint8_t* bits_ = nullptr;
};

// Pixels of the reference that differ clearly (a channel by more than 128, more than a half-covered
// edge pixel) from the page's pixel and all its neighbours, so that edges placed one pixel apart by
// different rasterisers do not count; and the pixels with ink in the reference.
struct Difference {
  int mismatched = 0;
  int inked = 0;
};
Difference Compare(const CQZ_Bitmap& reference, const MemoryPage& page, int width, int height);
// With PW_DUMP_PAGES set, writes the two pages side by side as NAME.ppm
// into that folder, for looking at a mismatch.
void DumpPages(const CQZ_Bitmap& reference, const MemoryPage& page, int width, int height,
               const char* name);

}  // namespace win_test
