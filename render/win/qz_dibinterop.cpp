/*
 * Converts between the program's bitmaps and GDI's DIBs and bitmap handles, and loads image files.
 * The program's rows run top to bottom, so wherever GDI works on a bitmap's own buffer the header
 * carries a negative height. QZ_LoadBitmapFile may check the declared size first, then reads
 * through GDI+ or, without it, through a GDI handle and QZ_HBITMAPToBitmap. Bitmaps returned here
 * belong to the caller.
 */
#include "render/win/qz_dibinterop.h"

#include <cstring>

#include "codec/qz_imagefilesize.h"
#include "render/ge/cqz_bitmap.h"
#include "render/win/cqz_gdiplusapi.h"
#include "render/win/cqz_winplatformdata.h"

// Returns the bytes in use, header and palette together: 256 entries make 40 + 1024 = 1064.
int QZ_BuildBitmapInfo(const CQZ_Bitmap* bitmap, QZ_BitmapInfo* info) {
  std::memset(&info->header, 0, sizeof(info->header));
  info->header.biSize = sizeof(BITMAPINFOHEADER);
  info->header.biWidth = bitmap->GetWidth();
  info->header.biHeight = -bitmap->GetHeight();
  info->header.biPlanes = 1;
  info->header.biBitCount = WORD(bitmap->GetBPP());
  info->header.biCompression = BI_RGB;
  const int entries = bitmap->PaletteSize();
  const uint32_t* palette = bitmap->GetPalette();
  for (int i = 0; i < entries; ++i) {
    // The palette's values as they are (the reserved byte carries the
    // alpha), else black to white.
    const uint32_t value =
        palette ? palette[i] : uint32_t(i * (entries == 2 ? 0xFFFFFF : 0x010101));
    // A little-endian ARGB value has the byte order of RGBQUAD: blue, green, red, reserved.
    std::memcpy(&info->colors[i], &value, sizeof(value));
  }
  return int(sizeof(BITMAPINFOHEADER)) + entries * int(sizeof(RGBQUAD));
}

HBITMAP QZ_BitmapToHBITMAP(const CQZ_Bitmap* bitmap, HDC hdc) {
  QZ_BitmapInfo info;
  QZ_BuildBitmapInfo(bitmap, &info);
  // CBM_INIT fills the new bitmap from the buffer; the handle is the caller's to delete.
  return CreateDIBitmap(hdc, &info.header, CBM_INIT, bitmap->GetBuffer(),
                        reinterpret_cast<const BITMAPINFO*>(&info), DIB_RGB_COLORS);
}

CQZ_Bitmap* QZ_DIBToBitmap(const BITMAPINFO* info, size_t info_size, const void* bits,
                           size_t bits_size) {
  if (!info || !bits || info_size < sizeof(BITMAPINFOHEADER)) return nullptr;
  const BITMAPINFOHEADER& header = info->bmiHeader;
  const int bpp = header.biBitCount;
  // Longer headers than the basic one are accepted, as long as they fit in the given size.
  if (header.biSize < sizeof(BITMAPINFOHEADER) || header.biSize > info_size) return nullptr;
  if (header.biCompression != BI_RGB || (bpp != 1 && bpp != 8 && bpp != 24 && bpp != 32)) {
    return nullptr;
  }
  const int64_t width = header.biWidth;
  // Widening before the negation keeps the lowest 32-bit height from overflowing; it becomes
  // 2147483648 and is rejected below.
  const int64_t height = header.biHeight < 0 ? -int64_t(header.biHeight) : header.biHeight;
  const int64_t pitch = QZ_BitmapPitch(width, bpp);
  // The pixel data must hold every row in full before any is copied.
  if (width <= 0 || height <= 0 || height > INT32_MAX || pitch <= 0 ||
      uint64_t(pitch) * uint64_t(height) > bits_size) {
    return nullptr;
  }
  auto* bitmap = new CQZ_Bitmap;
  if (!bitmap || !bitmap->Create(int(width), int(height), bpp == 32 ? QZ_FMT_RGB32 : bpp)) {
    delete bitmap;
    return nullptr;
  }
  const auto* rows = static_cast<const uint8_t*>(bits);
  const bool bottom_up = header.biHeight > 0;
  for (int64_t y = 0; y < height; ++y) {
    // A positive height means the last row is stored first: of 10 rows, y = 0 is read from stored
    // row 9.
    const int64_t src_row = bottom_up ? height - 1 - y : y;
    std::memcpy(bitmap->GetWritableScanline(int(y)), rows + src_row * pitch,
                size_t(std::min<int64_t>(pitch, bitmap->GetPitch())));
  }
  if (bpp <= 8) {
    // The colour table follows the header at its declared size. The entries read are the least of
    // the declared count (0 meaning all), what the depth allows and what fits: 1064 bytes with a
    // 40-byte header have room for 256.
    const size_t table_room = (info_size - header.biSize) / sizeof(RGBQUAD);
    size_t entries = header.biClrUsed ? header.biClrUsed : size_t(1) << bpp;
    entries = std::min({entries, size_t(1) << bpp, table_room});
    const auto* table =
        reinterpret_cast<const RGBQUAD*>(reinterpret_cast<const uint8_t*>(info) + header.biSize);
    bitmap->BuildPalette();
    for (size_t i = 0; i < size_t(bitmap->PaletteSize()); ++i) {
      // Entries the table does not supply become opaque black.
      const RGBQUAD c = i < entries ? table[i] : RGBQUAD{0, 0, 0, 0};
      bitmap->SetPaletteEntry(int(i), QZ_ARGB(255, c.rgbRed, c.rgbGreen, c.rgbBlue));
    }
  }
  return bitmap;
}

bool QZ_GetBitmapSize(HBITMAP handle, int* width, int* height) {
  BITMAP info = {};
  // On failure the caller's width and height are left untouched.
  if (!GetObjectA(handle, sizeof(info), &info)) return false;
  *width = info.bmWidth;
  *height = info.bmHeight < 0 ? -info.bmHeight : info.bmHeight;
  return true;
}

CQZ_Bitmap* QZ_HBITMAPToBitmap(HDC hdc, HBITMAP handle) {
  // Without a device context a display one is made for this call and deleted at the end; the
  // caller's own is never deleted.
  HDC screen = hdc ? nullptr : CreateDCA("DISPLAY", nullptr, nullptr, nullptr);
  HDC dc = hdc ? hdc : screen;
  CQZ_Bitmap* bitmap = nullptr;
  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  // With no buffer and a bit count of 0, GetDIBits only fills in the header, which gives the size.
  if (dc && GetDIBits(dc, handle, 0, 0, nullptr, &info, DIB_RGB_COLORS)) {
    const LONG height =
        info.bmiHeader.biHeight < 0 ? -info.bmiHeader.biHeight : info.bmiHeader.biHeight;
    BITMAPINFOHEADER& header = info.bmiHeader;
    // The header is rewritten to ask for 24-bit top-down rows, whatever the handle's own format.
    // That depth needs no colour table, so a plain BITMAPINFO has room enough.
    header.biBitCount = 24;
    header.biCompression = BI_RGB;
    header.biHeight = -height;
    header.biSizeImage = 0;
    header.biClrUsed = 0;
    bitmap = new CQZ_Bitmap;
    // GetDIBits returns the number of rows copied; anything but the full height drops the bitmap.
    if (!bitmap || !bitmap->Create(header.biWidth, height, QZ_FMT_RGB) ||
        GetDIBits(dc, handle, 0, UINT(height), bitmap->GetBuffer(), &info, DIB_RGB_COLORS) !=
            height) {
      delete bitmap;
      bitmap = nullptr;
    }
  }
  if (screen) DeleteDC(screen);
  return bitmap;
}

namespace {

// The size the file's header declares; false when it declares none.
bool DeclaredSize(const WCHAR* path, int64_t* width, int64_t* height) {
  HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  // Each read seeks from the start of the file, so the parser may ask for offsets in any order. A
  // failure counts as 0 bytes.
  auto read = [file](uint64_t offset, uint8_t* out, size_t size) -> size_t {
    LARGE_INTEGER at;
    at.QuadPart = LONGLONG(offset);
    DWORD got = 0;
    if (offset > uint64_t(INT64_MAX) || !SetFilePointerEx(file, at, nullptr, FILE_BEGIN) ||
        !ReadFile(file, out, DWORD(size), &got, nullptr))
      return 0;
    return got;
  };
  const bool found = QZ_ReadImageFileSize(read, width, height);
  CloseHandle(file);
  return found;
}

}  // namespace

CQZ_Bitmap* QZ_LoadBitmapFile(const WCHAR* path, int64_t max_pixels, bool* too_large) {
  if (too_large) *too_large = false;
  // A limit of 0 or less skips the size check. Otherwise a file that declares no size is refused,
  // with too_large left false.
  if (max_pixels > 0) {
    int64_t width = 0, height = 0;
    if (!DeclaredSize(path, &width, &height)) return nullptr;
    // Dividing avoids an overflow in width * height: with a limit of 1000000 and height 2000, a
    // width of 501 exceeds 500 and is too large.
    if (width > max_pixels / height) {
      if (too_large) *too_large = true;
      return nullptr;
    }
  }
  // When GDI+ is available its answer is final: a null from it does not lead to the GDI attempt
  // below.
  if (const CQZ_GdiplusApi* gdiplus = QZ_GetGdiplus()) return gdiplus->LoadBitmapFile(path);
  HANDLE image = LoadImageW(nullptr, path, IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE);
  if (!image) return nullptr;
  CQZ_Bitmap* bitmap = QZ_HBITMAPToBitmap(nullptr, static_cast<HBITMAP>(image));
  // The pixels have been copied by now, so the handle is released whether or not the conversion
  // worked.
  DeleteObject(image);
  return bitmap;
}
