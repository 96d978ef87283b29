// GDI draws into a DIB section selected into a memory DC, and the pixels are
// read back from the section's own memory: the path every page paint takes.
#include <windows.h>

#include "support/win_gtest.h"

namespace {

struct DibSection {
  HDC dc = nullptr;
  HBITMAP bitmap = nullptr;
  HGDIOBJ previous = nullptr;
  uint32_t* pixels = nullptr;
  int width = 0;
  int height = 0;

  DibSection(int w, int h) : width(w), height(h) {
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = w;
    info.bmiHeader.biHeight = -h;  // top-down rows
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    dc = CreateCompatibleDC(nullptr);
    void* bits = nullptr;
    bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    pixels = static_cast<uint32_t*>(bits);
    if (bitmap) previous = SelectObject(dc, bitmap);
  }
  ~DibSection() {
    if (previous) SelectObject(dc, previous);
    if (bitmap) DeleteObject(bitmap);
    if (dc) DeleteDC(dc);
  }
  uint32_t At(int x, int y) const { return pixels[y * width + x] & 0x00FFFFFF; }
};

TEST(GdiDibSection, FillRectWritesExactPixels) {
  DibSection dib(16, 8);
  ASSERT_NE(dib.bitmap, nullptr);
  ASSERT_NE(dib.pixels, nullptr);

  RECT all = {0, 0, 16, 8};
  HBRUSH white = CreateSolidBrush(RGB(255, 255, 255));
  FillRect(dib.dc, &all, white);
  DeleteObject(white);

  RECT part = {4, 2, 8, 6};
  HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  FillRect(dib.dc, &part, red);
  DeleteObject(red);
  GdiFlush();

  // A DIB section stores 32-bit pixels as B, G, R, unused.
  EXPECT_EQ(dib.At(0, 0), 0xFFFFFFu);
  EXPECT_EQ(dib.At(4, 2), 0xFF0000u);
  EXPECT_EQ(dib.At(7, 5), 0xFF0000u);
  EXPECT_EQ(dib.At(8, 5), 0xFFFFFFu);  // right and bottom edges are exclusive
  EXPECT_EQ(dib.At(7, 6), 0xFFFFFFu);
}

TEST(GdiDibSection, LineToAndGetPixelAgreeWithMemory) {
  DibSection dib(10, 10);
  ASSERT_NE(dib.pixels, nullptr);
  PatBlt(dib.dc, 0, 0, 10, 10, WHITENESS);
  HPEN pen = CreatePen(PS_SOLID, 1, RGB(0, 0, 255));
  HGDIOBJ old = SelectObject(dib.dc, pen);
  MoveToEx(dib.dc, 0, 3, nullptr);
  LineTo(dib.dc, 10, 3);
  SelectObject(dib.dc, old);
  DeleteObject(pen);
  GdiFlush();

  for (int x = 0; x < 10; ++x) {
    EXPECT_EQ(dib.At(x, 3), 0x0000FFu) << "x=" << x;
    EXPECT_EQ(GetPixel(dib.dc, x, 3), RGB(0, 0, 255));
  }
  EXPECT_EQ(dib.At(5, 2), 0xFFFFFFu);
}

}  // namespace
