/*
 * Draws bitmaps on devices whose pixels can be read back. Plain bitmaps go straight to GDI, and
 * unscaled ones with alpha, as well as masks that are not both opaque and 1-bit, are composited
 * over a copy of the screen and written back. StretchBitmap hands the simple cases to GDI or GDI+
 * and gives the rest to StretchInSoftware, which scales only the visible part and then uses the
 * same two ways out. Opaque 1-bit masks also take that route, through a 1:1 stretch.
 */
#include "render/win/cqz_gdidisplaydriver.h"

#include <memory>

#include "render/ge/cqz_bitmap.h"
#include "render/ge/cqz_bitmapaccessor.h"
#include "render/win/cqz_winplatformdata.h"

CQZ_GdiDisplayDriver::CQZ_GdiDisplayDriver(HDC hdc) : CQZ_GdiDriver(hdc, QZ_DEVICE_DISPLAY) {
  // Alpha paths and images are announced only when GDI+ is there to draw them.
  if (QZ_GetGdiplus()) m_nRenderCaps |= QZ_RC_ALPHA_PATH | QZ_RC_ALPHA_IMAGE;
}

int CQZ_GdiDisplayDriver::GetBitmap(CQZ_Bitmap* bitmap, int left, int top) {
  const int format = bitmap->GetFormat();
  if (format != QZ_FMT_RGB && format != QZ_FMT_RGB32 && format != QZ_FMT_ARGB) return 0;
  GetPixel(m_hDC, left, top);  // makes GDI finish pending drawing
  HBITMAP copy = CreateCompatibleBitmap(m_hDC, bitmap->GetWidth(), bitmap->GetHeight());
  HDC memory = CreateCompatibleDC(m_hDC);
  int result = 0;
  if (copy && memory) {
    HGDIOBJ old = SelectObject(memory, copy);
    BitBlt(memory, 0, 0, bitmap->GetWidth(), bitmap->GetHeight(), m_hDC, left, top, SRCCOPY);
    // GetDIBits requires that the bitmap is not selected into a device context, so the old one
    // goes back first.
    SelectObject(memory, old);
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = bitmap->GetWidth();
    // A negative height asks for the rows from top to bottom.
    info.bmiHeader.biHeight = -bitmap->GetHeight();
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = WORD(bitmap->GetBPP());
    info.bmiHeader.biCompression = BI_RGB;
    // GetDIBits answers the number of rows copied; fewer than the full height counts as a failure.
    result = GetDIBits(memory, copy, 0, UINT(bitmap->GetHeight()), bitmap->GetBuffer(), &info,
                       DIB_RGB_COLORS) == bitmap->GetHeight();
    // The screen copy carries no useful alpha, so the pixels are made opaque.
    if (result && format == QZ_FMT_ARGB) bitmap->FillChannel(4, 255);
  }
  if (copy) DeleteObject(copy);
  if (memory) DeleteDC(memory);
  return result;
}

// Only the part inside the clip box is read and written: the rest would
// not show, and a large source would make a large buffer.
int CQZ_GdiDisplayDriver::BlendThroughReadBack(const CQZ_Bitmap* source, uint32_t argb,
                                               const CQZ_RectI& src_rect, int left, int top) {
  CQZ_RectI area = {left, top, left + (src_rect.right - src_rect.left),
                    top + (src_rect.bottom - src_rect.top)};
  CQZ_RectI clip;
  // Without a clip box the device bounds are the limit.
  if (!CQZ_GdiDriver::GetClipBox(&clip)) clip = CQZ_RectI{0, 0, m_nWidth, m_nHeight};
  area.Intersect(clip);
  const int width = area.right - area.left, height = area.bottom - area.top;
  if (width <= 0 || height <= 0) return 1;
  // Moves the source start by as much as the clip cut off. With src_rect.left 0, left -20 and a
  // clip starting at 0, the area starts at 0 and src_left is 20.
  const int src_left = src_rect.left + area.left - left;
  const int src_top = src_rect.top + area.top - top;
  CQZ_Bitmap back;
  const bool mask = source->IsAlphaMask();
  // The buffer is opaque in both cases, so the blended result can be written back as a plain
  // bitmap.
  if (!back.Create(width, height, mask ? QZ_FMT_RGB32 : QZ_FMT_RGB) ||
      !GetBitmap(&back, area.left, area.top)) {
    return 0;
  }
  const bool done =
      mask
          ? back.CompositeMaskFrom(0, 0, width, height, source, argb, src_left, src_top, 0, nullptr)
          : back.CompositeFrom(0, 0, width, height, source, src_left, src_top, 0, nullptr);
  if (!done) return 0;
  return GdiSetDIBits(&back, CQZ_RectI{0, 0, width, height}, area.left, area.top) ? 1 : 0;
}

int CQZ_GdiDisplayDriver::SetBitmap(const CQZ_BitmapSource* source, uint32_t argb,
                                    const CQZ_RectI& src_rect, int left, int top, int) {
  CQZ_BitmapAccessor view(source);
  const CQZ_Bitmap* bitmap = view.GetBitmap();
  if (!bitmap) return 0;
  const int src_width = src_rect.right - src_rect.left;
  const int src_height = src_rect.bottom - src_rect.top;
  if (bitmap->IsAlphaMask() && bitmap->GetBPP() == 1 && (argb >> 24) == 255) {
    const CQZ_RectI clip = {left, top, left + src_width, top + src_height};
    // The whole bitmap is placed so that the wanted part lands at (left, top), and the clip cuts
    // off the rest. With src_rect.left 30 and left 100, the bitmap starts at 70 and the clip at
    // 100.
    return StretchBitmap(bitmap, argb, left - src_rect.left, top - src_rect.top, bitmap->GetWidth(),
                         bitmap->GetHeight(), clip, 0);
  }
  if (bitmap->IsAlphaMask() || bitmap->HasAlpha()) {
    return BlendThroughReadBack(bitmap, argb, src_rect, left, top);
  }
  return GdiSetDIBits(bitmap, src_rect, left, top) ? 1 : 0;
}

int CQZ_GdiDisplayDriver::StretchInSoftware(const CQZ_Bitmap* bitmap, uint32_t argb, int left,
                                            int top, int width, int height, const CQZ_RectI& clip,
                                            int flags) {
  CQZ_RectI relative = clip;
  relative.Normalize();
  // A negative size extends to the left or upwards, so the real corner is found first: left 100
  // with width -40 starts at 60.
  const int origin_x = width < 0 ? left + width : left;
  const int origin_y = height < 0 ? top + height : top;
  const CQZ_RectI visible = relative;
  // StretchTo takes the clip relative to the stretched image: a clip starting at 70 with the
  // origin at 60 becomes 10.
  relative = CQZ_RectI{relative.left - origin_x, relative.top - origin_y, relative.right - origin_x,
                       relative.bottom - origin_y};
  std::unique_ptr<CQZ_Bitmap> part(bitmap->StretchTo(width, height, flags, &relative));
  if (!part) return 1;  // nothing visible
  const CQZ_RectI whole = {0, 0, part->GetWidth(), part->GetHeight()};
  // The part begins at the clip or at the image, whichever starts later, so it is placed there and
  // not at the image origin.
  const int part_left = std::max(visible.left, origin_x);
  const int part_top = std::max(visible.top, origin_y);
  if (part->IsAlphaMask() || part->HasAlpha()) {
    return BlendThroughReadBack(part.get(), argb, whole, part_left, part_top);
  }
  return GdiSetDIBits(part.get(), whole, part_left, part_top) ? 1 : 0;
}

int CQZ_GdiDisplayDriver::StretchBitmap(const CQZ_BitmapSource* source, uint32_t argb, int left,
                                        int top, int width, int height, const CQZ_RectI& clip,
                                        int flags) {
  CQZ_BitmapAccessor view(source);
  const CQZ_Bitmap* bitmap = view.GetBitmap();
  if (!bitmap) return 0;
  // The sizes are widened first because the absolute value of the smallest int does not fit an
  // int.
  const bool gdi_size = std::abs(int64_t(width)) <= QZ_GDI_MAX_STRETCH &&
                        std::abs(int64_t(height)) <= QZ_GDI_MAX_STRETCH;
  if (flags == 0 && gdi_size && !bitmap->IsAlphaMask()) {
    if (bitmap->HasAlpha()) {
      if (const CQZ_GdiplusApi* gdiplus = QZ_GetGdiplus()) {
        return gdiplus->StretchBitmap(m_hDC, bitmap, left, top, width, height);
      }
    } else {
      return GdiStretchDIBits(bitmap, left, top, width, height, 0) ? 1 : 0;
    }
  }
  // Masks, large stretches, stretch flags and ARGB without GDI+: the visible
  // part stretched in memory.
  return StretchInSoftware(bitmap, argb, left, top, width, height, clip, flags);
}
