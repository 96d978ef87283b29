#include "render/pdfrender/cpdf_pagerendercache.h"

#include "pdf/page/cpdf_page.h"
#include "render/ge/cqz_bitmap.h"
#include "render/pdfrender/cpdf_imagesource.h"

namespace {

int64_t DecodedBytes(const CQZ_BitmapSource* source) {
  return int64_t(source->GetPitch()) * source->GetHeight();
}

}  // namespace

CPDF_ImageCacheEntry::~CPDF_ImageCacheEntry() {
  delete image_;
  delete mask_;
}

void CPDF_ImageCacheEntry::Fetch(const CQZ_BitmapSource*& image, const CQZ_BitmapSource*& mask,
                                 int32_t& matte, int64_t& budget) {
  if (!image_) {
    Load(budget);
  } else if (!copied_ && users_ == 0) {
    Copy(budget);
  }
  ++users_;
  image = image_;
  mask = mask_;
  matte = matte_;
}

void CPDF_ImageCacheEntry::Release() {
  if (users_ == 0) return;
  if (--users_ == 0 && !charged_ && !copied_) Forget();
}

void CPDF_ImageCacheEntry::Forget() {
  delete image_;
  image_ = nullptr;
  delete mask_;
  mask_ = nullptr;
  matte_ = PDF_NO_MATTE;
}

bool CPDF_ImageCacheEntry::Fits(int64_t bytes, int64_t budget) const {
  return charged_ || (bytes < PDF_IMAGE_CACHE_ENTRY_BYTES && bytes <= budget);
}

void CPDF_ImageCacheEntry::Charge(int64_t bytes, int64_t& budget) {
  if (!charged_) budget -= bytes;
  charged_ = true;
}

// Within the budget the source keeps what it decodes: the first drawing's
// rows serve the later ones and the decoded copy.
void CPDF_ImageCacheEntry::Load(int64_t& budget) {
  CPDF_ImageSource* source = new CPDF_ImageSource;
  CPDF_ImageSource* mask_source = nullptr;
  if (!source || !source->Load(document_, stream_, &mask_source, &matte_)) {
    delete source;
    return;
  }
  image_ = source;
  copied_ = false;
  const int64_t bytes = DecodedBytes(source);
  if (Fits(bytes, budget)) {
    source->KeepDecodedRows();
    Charge(bytes, budget);
  }
  if (mask_source) {
    delete mask_;
    mask_ = mask_source->Clone();
    delete mask_source;
  }
}

// The on-demand source becomes a decoded copy within the budget; too large
// an image stays decoded on demand, and so does one drawn at a reduced
// size, whose copy would lose the detail a larger drawing needs.
void CPDF_ImageCacheEntry::Copy(int64_t& budget) {
  const auto* source = static_cast<const CPDF_ImageSource*>(image_);
  const int64_t bytes = DecodedBytes(source);
  if (!source->IsFullSize() || !Fits(bytes, budget)) return;
  CQZ_Bitmap* copy = image_->Clone();
  if (!copy) return;
  Charge(bytes, budget);
  delete image_;
  image_ = copy;
  copied_ = true;
}

bool CPDF_ImageCacheEntry::Reset(const CQZ_Bitmap* bitmap) {
  delete image_;
  image_ = bitmap ? bitmap->Clone() : nullptr;
  copied_ = image_ != nullptr;
  return !bitmap || image_;
}

CPDF_ImageCacheEntry* CPDF_PageRenderCache::FindEntry(const CPDF_Stream* stream, bool create) {
  void* value = nullptr;
  if (entries_.Lookup(stream, value)) return static_cast<CPDF_ImageCacheEntry*>(value);
  if (!create) return nullptr;
  CPDF_ImageCacheEntry* entry =
      new CPDF_ImageCacheEntry(page_ ? page_->GetDocument() : nullptr, stream);
  if (entry && !entries_.SetAt(stream, entry)) {
    delete entry;
    return nullptr;
  }
  return entry;
}

void CPDF_PageRenderCache::GetCachedBitmap(const CPDF_Stream* stream,
                                           const CQZ_BitmapSource*& image,
                                           const CQZ_BitmapSource*& mask, int32_t& matte) {
  image = mask = nullptr;
  matte = PDF_NO_MATTE;
  if (CPDF_ImageCacheEntry* entry = FindEntry(stream, true)) {
    int64_t budget = limit_ - used_;
    const int64_t before = budget;
    entry->Fetch(image, mask, matte, budget);
    used_ += before - budget;
  }
}

void CPDF_PageRenderCache::ReleaseCachedBitmap(const CPDF_Stream* stream) {
  if (CPDF_ImageCacheEntry* entry = FindEntry(stream, false)) entry->Release();
}

void CPDF_PageRenderCache::ResetBitmap(const CPDF_Stream* stream, const CQZ_Bitmap* bitmap) {
  if (CPDF_ImageCacheEntry* entry = FindEntry(stream, bitmap != nullptr)) entry->Reset(bitmap);
}

int32_t CPDF_PageRenderCache::CountHeldImages() const {
  int32_t held = 0;
  void* position = entries_.GetStartPosition();
  while (position) {
    void *key, *value;
    entries_.GetNextAssoc(position, key, value);
    held += static_cast<const CPDF_ImageCacheEntry*>(value)->IsHeld();
  }
  return held;
}

void CPDF_PageRenderCache::ClearAll() {
  void* position = entries_.GetStartPosition();
  while (position) {
    void *key, *value;
    entries_.GetNextAssoc(position, key, value);
    delete static_cast<CPDF_ImageCacheEntry*>(value);
  }
  entries_.RemoveAll();
  limit_ = PDF_PAGE_IMAGE_CACHE_MIN_BYTES;
  used_ = 0;
}

void CPDF_PageRenderCache::FollowOutput(int64_t output_bytes) {
  if (output_bytes <= 0) return;
  const int64_t wanted =
      output_bytes > PDF_PAGE_IMAGE_CACHE_BYTES / PDF_PAGE_IMAGE_CACHE_OUTPUT_FACTOR
          ? PDF_PAGE_IMAGE_CACHE_BYTES
          : output_bytes * PDF_PAGE_IMAGE_CACHE_OUTPUT_FACTOR;
  if (wanted > limit_) limit_ = wanted;
}
