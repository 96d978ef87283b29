#include "editor/shell/dialogs/win/kwe_tint.h"

namespace {

// The part of the rectangle the DC can show: a selection of a long text
// reaches far beyond the window, and its tint needs only what is drawn.
RECT VisiblePart(HDC dc, const RECT& rect) {
  RECT clip{}, part{};
  if (::GetClipBox(dc, &clip) == ERROR || !::IntersectRect(&part, &rect, &clip)) return RECT{};
  return part;
}

}  // namespace

void KWE_TintRect(HDC dc, const RECT& wanted) {
  const RECT rect = VisiblePart(dc, wanted);
  const int width = rect.right - rect.left, height = rect.bottom - rect.top;
  if (width <= 0 || height <= 0) return;
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = height;  // bottom-up rows
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 24;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HBITMAP bitmap = ::CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (!bitmap) return;
  if (bits) {
    HDC memory = ::CreateCompatibleDC(dc);
    HGDIOBJ old = ::SelectObject(memory, bitmap);
    ::BitBlt(memory, 0, 0, width, height, dc, rect.left, rect.top, SRCCOPY);
    ::GdiFlush();
    const int stride = (width * 3 + 3) & ~3;  // rows padded to 4 bytes
    auto* row = static_cast<BYTE*>(bits);
    for (int y = 0; y < height; ++y, row += stride) {
      for (int x = 0; x < width; ++x) {
        BYTE* pixel = row + 3 * x;  // blue, green, red
        pixel[0] = static_cast<BYTE>(127 + pixel[0] / 2);
        pixel[1] = static_cast<BYTE>(127 + pixel[1] / 2);
        pixel[2] = static_cast<BYTE>(86 + pixel[2] / 2);
      }
    }
    ::SetDIBitsToDevice(dc, rect.left, rect.top, width, height, 0, 0, 0, height, bits, &info,
                        DIB_RGB_COLORS);
    ::SelectObject(memory, old);
    ::DeleteDC(memory);
  }
  ::DeleteObject(bitmap);
}
