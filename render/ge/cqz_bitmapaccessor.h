// A plain in-memory view of any bitmap source: a bitmap over the source's own
// buffer when it has one, else a copy of its rows.
#pragma once

#include "render/ge/cqz_bitmap.h"

class CQZ_BitmapAccessor {
 public:
  explicit CQZ_BitmapAccessor(const CQZ_BitmapSource* source);
  ~CQZ_BitmapAccessor();
  CQZ_BitmapAccessor(const CQZ_BitmapAccessor&) = delete;
  CQZ_BitmapAccessor& operator=(const CQZ_BitmapAccessor&) = delete;

  // Null when the view could not be made (no memory, empty source).
  const CQZ_Bitmap* GetBitmap() const { return bitmap_; }

 private:
  CQZ_Bitmap* bitmap_ = nullptr;  // owned; never the source itself
};
