// The row sink that collects rows into a new bitmap.
#pragma once

#include "render/ge/cqz_bitmap.h"
#include "render/ge/cqz_rowsink.h"

class CQZ_BitmapStorer : public IQZ_RowSink {
 public:
  CQZ_BitmapStorer() = default;
  ~CQZ_BitmapStorer();
  CQZ_BitmapStorer(const CQZ_BitmapStorer&) = delete;
  CQZ_BitmapStorer& operator=(const CQZ_BitmapStorer&) = delete;

  void ReceiveRow(int line, const uint8_t* row) override;
  bool SetInfo(int width, int height, int format, const uint32_t* palette) override;

  const CQZ_Bitmap* GetBitmap() const { return bitmap_; }
  // Hands the bitmap to the caller, who deletes it; the storer is left empty.
  CQZ_Bitmap* Detach();
  // Replaces the bitmap (the storer owns the new one).
  void Replace(CQZ_Bitmap* bitmap);

 private:
  CQZ_Bitmap* bitmap_ = nullptr;
};
