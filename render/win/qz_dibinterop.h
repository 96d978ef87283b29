// Bitmaps to and from the Windows forms: BITMAPINFO headers, device-
// dependent bitmaps, packed DIBs and image files.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>

class CQZ_Bitmap;

// A BITMAPINFO with room for the largest colour table.
struct QZ_BitmapInfo {
  BITMAPINFOHEADER header;
  RGBQUAD colors[256];
};

// The top-down header of the bitmap (biHeight = -height, BI_RGB) with the
// colour table of 1- and 8-bit formats: the palette's ARGB values as they
// are, or black and white and the gray ramp without one. Returns the bytes
// used: 40 plus 4 per table entry.
int QZ_BuildBitmapInfo(const CQZ_Bitmap* bitmap, QZ_BitmapInfo* info);

// A device-dependent bitmap of the bitmap's pixels for the device context;
// null when GDI cannot make it.
HBITMAP QZ_BitmapToHBITMAP(const CQZ_Bitmap* bitmap, HDC hdc);

// A new bitmap of an uncompressed 1-, 8-, 24- or 32-bit DIB (rows bottom-up
// unless biHeight is negative); the colour table follows the header (biSize
// bytes) with biClrUsed entries or the full table, alpha forced to 255.
// Null for other DIBs, sizes beyond the bitmap limit, or bits_size short of
// the rows.
CQZ_Bitmap* QZ_DIBToBitmap(const BITMAPINFO* info, size_t info_size, const void* bits,
                           size_t bits_size);

// Width and height of a GDI bitmap; false when it is none.
bool QZ_GetBitmapSize(HBITMAP bitmap, int* width, int* height);

// A new 24-bit bitmap of a GDI bitmap, read through the device context (a
// screen context when null); null when it cannot be read.
CQZ_Bitmap* QZ_HBITMAPToBitmap(HDC hdc, HBITMAP bitmap);

// An image file: through GDI+ when it is available, else Windows bitmap
// files only. Null when the file cannot be read. With a pixel limit the
// size in the file's header is read first: a file of more pixels, or one
// whose header declares no size, is refused before anything is decoded
// (too_large, when given, tells the first case).
CQZ_Bitmap* QZ_LoadBitmapFile(const WCHAR* path, int64_t max_pixels = 0,
                              bool* too_large = nullptr);
