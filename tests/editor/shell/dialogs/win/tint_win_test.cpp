// The text editors' tint on a memory DC: the pixels inside the rectangle
// turn toward cyan, those outside stay, however far the rectangle reaches
// beyond what the DC shows.
#include <windows.h>

#include "editor/shell/dialogs/win/kwe_tint.h"
#include "support/win_gtest.h"

namespace {

constexpr int kSide = 40;
// What one tint makes of pure white: red falls from 255 to 213, green and blue only to 254. The
// comparison is exact, so the canvas must keep full 24-bit colour.
constexpr COLORREF kTintedWhite = RGB(213, 254, 254);

class WhiteCanvas {
 public:
  WhiteCanvas() : dc_(::CreateCompatibleDC(nullptr)) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = kSide;
    info.bmiHeader.biHeight = kSide;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    void* bits = nullptr;
    bitmap_ = ::CreateDIBSection(dc_, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    // A new memory DC holds only a one-pixel monochrome bitmap. The one replaced here is kept
    // because the destructor must select it back before deleting the canvas's own.
    old_ = ::SelectObject(dc_, bitmap_);
    const RECT all{0, 0, kSide, kSide};
    ::FillRect(dc_, &all, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
  }
  ~WhiteCanvas() {
    ::SelectObject(dc_, old_);
    ::DeleteObject(bitmap_);
    ::DeleteDC(dc_);
  }
  HDC dc() const { return dc_; }

 private:
  HDC dc_;
  HBITMAP bitmap_ = nullptr;
  HGDIOBJ old_ = nullptr;
};

TEST(Tint, OnlyTheVisiblePartOfTheRectangleIsTinted) {
  // In the second row the visible part is rows 5 to 39 across the full width, so (1, 20) is tinted
  // and (20, 2) lies above it.
  struct Case {
    const char* what;
    RECT rect;
    POINT tinted, untouched;
  } cases[] = {
      {"inside", {10, 10, 20, 20}, {15, 15}, {25, 15}},
      {"a selection far beyond the window", {-1000000, 5, 1000000, 1000000}, {1, 20}, {20, 2}},
  };
  for (const Case& c : cases) {
    // A fresh white canvas for each case, so no tint carries over.
    WhiteCanvas canvas;
    KWE_TintRect(canvas.dc(), c.rect);
    EXPECT_EQ(::GetPixel(canvas.dc(), c.tinted.x, c.tinted.y), kTintedWhite) << c.what;
    EXPECT_EQ(::GetPixel(canvas.dc(), c.untouched.x, c.untouched.y), RGB(255, 255, 255))
        << c.what;
  }
}

}  // namespace
