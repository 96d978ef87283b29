// Device-independent bitmaps as the image editor exchanges them: the CF_DIB
// clipboard block it writes and reads, and the BMP file it saves. Plain
// bytes here; the window side moves them through the clipboard and files.
// A DIB read from the clipboard is outside input: every size in it is
// checked against the bytes there are before a pixel is read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "render/ge/cqz_bitmap.h"

class CKWE_ImageLayer;
class CKWE_RasterSelection;

// The largest side of a pasted bitmap: a DIB claims its size in its header,
// and a larger one is refused before anything is allocated.
constexpr int32_t KWE_DIB_MAX_SIDE = 32768;

// The CF_DIB block of a layer: the whole layer (selection null), the
// selected pixels of the floating layer (floating), or the selected part of
// the working layer, unselected pixels white. 24-bit rows, bottom-up.
// Empty when the selection lies wholly outside the image.
std::vector<uint8_t> KWE_CreateDIBFromLayer(const CKWE_ImageLayer& layer,
                                            const CKWE_RasterSelection* selection, bool floating);

// A new 32-bit ARGB bitmap of a CF_DIB block of `size` bytes, upright
// whether its rows are stored bottom-up or top-down: 8-bit pixels take
// their colour-table entry (an index past the table is its grey level),
// 24-bit ones are opaque, 32-bit ones (plain or bit fields) keep their
// alpha unless every pixel's is 0, when they are opaque too. Null for a
// block the DIB reader refuses, a side beyond KWE_DIB_MAX_SIDE, another
// depth, or when memory is short.
CQZ_Bitmap* KWE_BitmapFromDIB(const uint8_t* data, size_t size);

// The bytes of a BMP file of a 24-bit bitmap: file header, top-down header
// (negative height) and the rows with the bitmap's pitch. Empty for another
// depth.
std::vector<uint8_t> KWE_BuildBMPFile(const CQZ_Bitmap& bitmap);

// The BMP file's source of a save: the selected part of the layer (white
// where unselected) when a selection inside the image is active, else a
// copy of the layer's bitmap. Null when there is nothing to write.
CQZ_Bitmap* KWE_BitmapForSave(CKWE_ImageLayer& layer, const CKWE_RasterSelection* selection);

// The file name a save writes: ".bmp" appended unless the name already ends
// with it (in any case).
std::u16string KWE_BMPFileName(const std::u16string& chosen);
