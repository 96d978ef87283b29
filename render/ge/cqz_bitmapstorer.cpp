/*
 * Collects incoming rows in a bitmap it owns: SetInfo must succeed before rows are kept, and
 * Detach hands the result over.
 */
#include "render/ge/cqz_bitmapstorer.h"

#include <cstring>

CQZ_BitmapStorer::~CQZ_BitmapStorer() { delete bitmap_; }

bool CQZ_BitmapStorer::SetInfo(int width, int height, int format, const uint32_t* palette) {
  delete bitmap_;
  bitmap_ = new CQZ_Bitmap;
  if (bitmap_ && bitmap_->Create(width, height, format) &&
      (!palette || bitmap_->CopyPalette(palette))) {
    return true;
  }
  delete bitmap_;
  bitmap_ = nullptr;
  return false;
}

void CQZ_BitmapStorer::ReceiveRow(int line, const uint8_t* row) {
  // Rows outside the bitmap, or arriving while there is none, are dropped.
  if (!bitmap_ || line < 0 || line >= bitmap_->GetHeight()) return;
  const size_t bytes = (size_t(bitmap_->GetWidth()) * bitmap_->GetBPP() + 7) / 8;
  std::memcpy(bitmap_->GetWritableScanline(line), row, bytes);
}

CQZ_Bitmap* CQZ_BitmapStorer::Detach() {
  CQZ_Bitmap* bitmap = bitmap_;
  bitmap_ = nullptr;
  return bitmap;
}

void CQZ_BitmapStorer::Replace(CQZ_Bitmap* bitmap) {
  // Without this test, passing the bitmap already held would delete it and keep a dangling
  // pointer.
  if (bitmap == bitmap_) return;
  delete bitmap_;
  bitmap_ = bitmap;
}
