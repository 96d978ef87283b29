/*
 * Moves pictures between the editor's layers and the byte layouts of Windows bitmaps. For the
 * clipboard, a layer goes through one block builder that asks a callback for each pixel, and the
 * callback decides how an unselected pixel looks; a pasted block is parsed and limited before its
 * bitmap is allocated. For a save, a 24-bit source bitmap is made, and a separate step wraps such
 * a bitmap in its headers.
 */
#include "editor/image/kwe_dib.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "codec/bmp/qz_dib.h"
#include "editor/image/ckwe_imagelayer.h"
#include "editor/image/ckwe_rasterselection.h"
#include "editor/image/kwe_imagelimits.h"

namespace {

constexpr uint32_t kBmpFileHeaderBytes = 14;
// Sides up to KWE_DIB_MAX_SIDE, and no more pixels than an image may have.
constexpr QZ_DibLimits kPasteLimits = {KWE_DIB_MAX_SIDE, KWE_DIB_MAX_SIDE, KWE_IMAGE_MAX_PIXELS};

// Writes the low byte first, as BMP headers require whatever the host's byte order.
void Put32(uint8_t* at, uint32_t v) {
  for (int i = 0; i < 4; ++i) at[i] = uint8_t(v >> (8 * i));
}

// A block of header and bottom-up 24-bit rows of w x h pixels, zero-filled;
// pixel(i, j) writes the pixel of row j (top first), column i.
template <typename Pixel>
std::vector<uint8_t> BuildDIB(int32_t w, int32_t h, Pixel pixel) {
  const uint64_t row = QZ_DibRowBytes(w, 24);
  const uint64_t image = row * uint64_t(h);
  std::vector<uint8_t> block(QZ_DIB_INFO_HEADER_BYTES + image, 0);
  QZ_WriteDibHeader24(block.data(), w, h, uint32_t(image));
  for (int32_t j = 0; j < h; ++j) {
    // Row 0 is the top of the picture but is stored last: with h 3 it lands in slot 2. Rows are
    // padded to four bytes, so 5 pixels take 16 bytes and the last stays zero.
    uint8_t* d = block.data() + QZ_DIB_INFO_HEADER_BYTES + size_t(h - 1 - j) * row;
    for (int32_t i = 0; i < w; ++i, d += 3) pixel(i, j, d);
  }
  return block;
}

void CopyBgr(const uint8_t* s, uint8_t* d) { std::memcpy(d, s, 3); }
void White(uint8_t* d) { d[0] = d[1] = d[2] = 255; }

// Blue, green and red of an 8-bit pixel: its colour-table entry, or its
// index as a grey level when it lies past the table.
void IndexedPixel(const QZ_Dib& dib, const uint8_t* row, int32_t x, uint8_t* d) {
  const uint32_t index = QZ_DibIndex(dib, row, x);
  if (!QZ_DibTableColor(dib, index, d)) d[0] = d[1] = d[2] = uint8_t(index);
}

}  // namespace

std::vector<uint8_t> KWE_CreateDIBFromLayer(const CKWE_ImageLayer& layer,
                                            const CKWE_RasterSelection* selection, bool floating) {
  const CQZ_Bitmap* b = layer.bitmap;
  if (!b || !b->GetBuffer()) return {};
  const int step = b->GetBPP() / 8;
  // The callbacks copy three colour bytes from the start of each pixel, so only 24-bit and 32-bit
  // bitmaps fit.
  if (step != 3 && step != 4) return {};
  const int32_t bw = b->GetWidth(), bh = b->GetHeight();
  auto at = [&](int32_t x, int32_t y) { return b->GetScanline(y) + size_t(x) * step; };
  if (!selection) {
    return BuildDIB(bw, bh, [&](int32_t i, int32_t j, uint8_t* d) { CopyBgr(at(i, j), d); });
  }
  if (floating) {
    const CQZ_Bitmap* mask = selection->FloatingMask();
    return BuildDIB(bw, bh, [&](int32_t i, int32_t j, uint8_t* d) {
      // The mask may be smaller than the bitmap; pixels beyond it, or all of them when there is no
      // mask, count as unselected.
      const bool selected = mask && i < mask->GetWidth() && j < mask->GetHeight() &&
                            mask->GetScanline(j)[i] != 0;
      selected ? CopyBgr(at(i, j), d) : White(d);
    });
  }
  const KWE_Rect box = selection->SelectionBox();
  if (box.right < 0 || box.left >= bw || box.bottom < 0 || box.top >= bh) return {};
  // Only left and top are cut to the image; right and bottom may still lie past it. A box from -5
  // to 20 on a 15-wide image gives w 20, with columns 15 to 19 left zero.
  const int32_t left = std::max(0, box.left), top = std::max(0, box.top);
  const int32_t w = box.right - left, h = box.bottom - top;
  // A box ending exactly at 0 passes the test above and is caught here. The size check bounds the
  // allocation, since the box can reach far past the image.
  if (w <= 0 || h <= 0 || !KWE_IsImageSizeAllowed(w, h)) return {};
  return BuildDIB(w, h, [&](int32_t i, int32_t j, uint8_t* d) {
    const int32_t x = left + i, y = top + j;
    if (x >= bw || y >= bh) return;  // outside the image: left zero
    selection->IsSelected(x, y) ? CopyBgr(at(x, y), d) : White(d);
  });
}

CQZ_Bitmap* KWE_BitmapFromDIB(const uint8_t* data, size_t size) {
  QZ_Dib dib;
  if (QZ_ReadDib(data, size, kPasteLimits, &dib) != QZ_DIB_OK) return nullptr;
  const int32_t bits = dib.bitsPerPixel;
  if (bits != 8 && bits != 24 && bits != 32) return nullptr;
  std::unique_ptr<CQZ_Bitmap> bitmap = KWE_CreateImageBitmap(dib.width, dib.height, QZ_FMT_ARGB);
  if (!bitmap) return nullptr;
  bool any_alpha = false;
  for (int32_t y = 0; y < dib.height; ++y) {
    const uint8_t* row = QZ_DibRow(dib, y);
    uint8_t* d = bitmap->GetWritableScanline(y);
    for (int32_t x = 0; x < dib.width; ++x, d += 4) {
      if (bits == 8)
        IndexedPixel(dib, row, x, d);
      else
        QZ_DibDirectColor(dib, row, x, d);
      d[3] = bits == 32 ? QZ_DibAlpha(dib, row, x) : 255;
      // One nonzero alpha anywhere is enough to keep all of them as stored.
      any_alpha = any_alpha || d[3] != 0;
    }
  }
  // The fourth byte of an uncompressed 32-bit DIB is usually unused and 0:
  // taken as alpha it would hide the whole picture.
  if (bits == 32 && !any_alpha) {
    for (int32_t y = 0; y < dib.height; ++y) {
      uint8_t* d = bitmap->GetWritableScanline(y);
      for (int32_t x = 0; x < dib.width; ++x) d[4 * x + 3] = 255;
    }
  }
  return bitmap.release();
}

std::vector<uint8_t> KWE_BuildBMPFile(const CQZ_Bitmap& bitmap) {
  if (bitmap.GetBPP() != 24 || !bitmap.GetBuffer()) return {};
  const int32_t w = bitmap.GetWidth(), h = bitmap.GetHeight();
  // Rows are copied with the bitmap's own pitch, while a BMP reader derives the row size from the
  // width; the two must agree, such as 16 bytes for 5 pixels.
  const uint32_t pitch = uint32_t(bitmap.GetPitch());
  const uint64_t image = uint64_t(pitch) * uint64_t(h);
  const uint32_t offset = kBmpFileHeaderBytes + QZ_DIB_INFO_HEADER_BYTES;
  std::vector<uint8_t> file(offset + image, 0);
  file[0] = 'B';
  file[1] = 'M';
  Put32(file.data() + 2, uint32_t(image + offset));
  Put32(file.data() + 10, offset);
  // The negative height marks the first stored row as the top, which is why the rows below are
  // copied in order without flipping.
  QZ_WriteDibHeader24(file.data() + kBmpFileHeaderBytes, w, -h, uint32_t(image));
  for (int32_t y = 0; y < h; ++y)
    std::memcpy(file.data() + offset + size_t(y) * pitch, bitmap.GetScanline(y), pitch);
  return file;
}

CQZ_Bitmap* KWE_BitmapForSave(CKWE_ImageLayer& layer, const CKWE_RasterSelection* selection) {
  if (!layer.bitmap || layer.bitmap->GetBPP() != 24) return nullptr;
  CKWE_ImageLayer* lifted = nullptr;
  const bool part = selection && layer.LiftSelection(
                                     &lifted, selection, 0xFFFFFFFF, 0);
  // Takes the lifted layer at once, so each return below frees it, even when the lift reports
  // failure.
  std::unique_ptr<CKWE_ImageLayer> owned(lifted);
  if (!part || !owned || !owned->bitmap) return layer.bitmap->Clone();
  const CQZ_Bitmap* src = owned->bitmap;
  std::unique_ptr<CQZ_Bitmap> out =
      KWE_CreateImageBitmap(src->GetWidth(), src->GetHeight(), QZ_FMT_RGB);
  if (!out) return nullptr;
  for (int y = 0; y < src->GetHeight(); ++y) {
    const uint8_t* s = src->GetScanline(y);
    uint8_t* d = out->GetWritableScanline(y);
    // The lifted bitmap is read as four bytes per pixel, and the fourth is dropped.
    for (int x = 0; x < src->GetWidth(); ++x) std::memcpy(d + 3 * x, s + 4 * x, 3);
  }
  return out.release();
}

std::u16string KWE_BMPFileName(const std::u16string& chosen) {
  static const char16_t kExt[] = u".bmp";
  // Shorter names skip the comparison, as size() - 4 would wrap around. Only ASCII capitals are
  // folded: photo.BMP is returned unchanged, while a.png becomes a.png.bmp.
  if (chosen.size() >= 4) {
    bool same = true;
    for (size_t i = 0; i < 4 && same; ++i) {
      char16_t c = chosen[chosen.size() - 4 + i];
      if (c >= u'A' && c <= u'Z') c = char16_t(c - u'A' + u'a');
      same = c == kExt[i];
    }
    if (same) return chosen;
  }
  return chosen + kExt;
}
