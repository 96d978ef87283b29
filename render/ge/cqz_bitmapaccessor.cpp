#include "render/ge/cqz_bitmapaccessor.h"

CQZ_BitmapAccessor::CQZ_BitmapAccessor(const CQZ_BitmapSource* source) {
  if (!source) return;
  if (!source->GetBuffer()) {
    bitmap_ = source->Clone(nullptr);
    return;
  }
  bitmap_ = new CQZ_Bitmap;
  if (!bitmap_) return;
  // The source's own pitch: its rows may be laid out wider than the default.
  if (!bitmap_->Create(source->GetWidth(), source->GetHeight(), source->GetFormat(),
                       source->GetBuffer(), source->GetPitch()) ||
      !bitmap_->CopyPalette(source->GetPalette())) {
    delete bitmap_;
    bitmap_ = nullptr;
  }
}

CQZ_BitmapAccessor::~CQZ_BitmapAccessor() { delete bitmap_; }
