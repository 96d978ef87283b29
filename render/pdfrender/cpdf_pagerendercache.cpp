/*
 * Keeps decoded images by stream between drawings, within a byte budget of the page and one shared
 * by the process. The first fetch loads a source that decodes on demand, a later one may swap it
 * for a decoded copy, and the last release charges what the image still holds or drops it. Charged
 * images form a recency list, from which idle ones are dropped, oldest first, to make room. An
 * unreleased fetch keeps its image from being dropped this way.
 */
#include "render/pdfrender/cpdf_pagerendercache.h"

#include "pdf/page/cpdf_page.h"
#include "render/ge/cqz_bitmap.h"
#include "render/pdfrender/cpdf_imagesource.h"

namespace {

int64_t DecodedBytes(const CQZ_BitmapSource* source) {
  return int64_t(source->GetPitch()) * source->GetHeight();
}

}  // namespace

CPDF_ImageCacheTotal& PDF_GetImageCacheTotal() {
  static CPDF_ImageCacheTotal total;
  return total;
}

CPDF_ImageCacheEntry::~CPDF_ImageCacheEntry() {
  delete image_;
  delete mask_;
}

void CPDF_ImageCacheEntry::Fetch(const CQZ_BitmapSource*& image, const CQZ_BitmapSource*& mask,
                                 int32_t& matte) {
  if (!image_) {
    Load();
  } else if (users_ == 0) {
    // Copy deletes the old image, so it waits until no drawing holds a pointer to it.
    Copy();
  }
  if (charged_ > 0) cache_->Charge(this, charged_);  // now the most recently drawn
  // Counted even when nothing loaded, since the caller releases either way; the next fetch then
  // tries to load again.
  ++users_;
  image = image_;
  mask = mask_;
  matte = matte_;
}

void CPDF_ImageCacheEntry::Release() {
  if (users_ == 0 || --users_ > 0 || edited_) return;
  const int64_t held = HeldBytes();
  // Charging the present size can shrink the charge: a 4000 x 3000 BGR JPEG takes 36,000,000 bytes
  // at full size, but 1500 x 375 = 562,500 once drawn at 1/8.
  if (held == 0 || !cache_->Charge(this, held)) Forget();
}

int64_t CPDF_ImageCacheEntry::HeldBytes() const {
  if (!image_) return 0;
  const int64_t bytes = DecodedBytes(image_);
  // Tested before the cast below, because a copied or edited image is a plain bitmap, not a
  // CPDF_ImageSource.
  if (copied_ || keeps_rows_) return bytes;
  // A JPEG drawn small keeps the rows of its reduced size.
  return static_cast<const CPDF_ImageSource*>(image_)->IsFullSize() ? 0 : bytes;
}

void CPDF_ImageCacheEntry::Forget() {
  cache_->Refund(this);
  delete image_;
  image_ = nullptr;
  copied_ = keeps_rows_ = false;
  delete mask_;
  mask_ = nullptr;
  matte_ = PDF_NO_MATTE;
}

// Within the budget the source keeps what it decodes: the first drawing's
// rows serve the later ones and the decoded copy.
void CPDF_ImageCacheEntry::Load() {
  CPDF_ImageSource* source = new CPDF_ImageSource;
  CPDF_ImageSource* mask_source = nullptr;
  if (!source || !source->Load(document_, stream_, &mask_source, &matte_)) {
    delete source;
    return;
  }
  image_ = source;
  copied_ = false;
  // Room for the full size is reserved before drawing starts. On refusal the source still serves
  // the drawing, and Copy later leaves it alone.
  keeps_rows_ = cache_->Charge(this, DecodedBytes(source));
  if (keeps_rows_) source->KeepDecodedRows();
  if (mask_source) {
    delete mask_;
    mask_ = mask_source->Clone();
    delete mask_source;
  }
}

// A source that keeps its rows at full size becomes a decoded copy; one
// drawn at a reduced size stays as it is, since its copy would lose the
// detail a larger drawing needs.
void CPDF_ImageCacheEntry::Copy() {
  if (copied_ || edited_ || !keeps_rows_) return;
  const auto* source = static_cast<const CPDF_ImageSource*>(image_);
  if (!source->IsFullSize() || !cache_->Charge(this, DecodedBytes(source))) return;
  CQZ_Bitmap* copy = image_->Clone();
  if (!copy) return;
  delete image_;
  image_ = copy;
  copied_ = true;
  keeps_rows_ = false;
}

bool CPDF_ImageCacheEntry::Reset(const CQZ_Bitmap* bitmap) {
  cache_->Refund(this);
  delete image_;
  image_ = bitmap ? bitmap->Clone() : nullptr;
  // An edited image was refunded above and is not charged again, which keeps it off the recency
  // list and out of LetGoOldest's reach.
  copied_ = edited_ = image_ != nullptr;
  keeps_rows_ = false;
  return !bitmap || image_;
}

CPDF_PageRenderCache::~CPDF_PageRenderCache() { ClearAll(); }

CPDF_ImageCacheEntry* CPDF_PageRenderCache::FindEntry(const CPDF_Stream* stream, bool create) {
  void* value = nullptr;
  if (entries_.Lookup(stream, value)) return static_cast<CPDF_ImageCacheEntry*>(value);
  if (!create) return nullptr;
  CPDF_ImageCacheEntry* entry =
      new CPDF_ImageCacheEntry(this, page_ ? page_->GetDocument() : nullptr, stream);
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
  if (CPDF_ImageCacheEntry* entry = FindEntry(stream, true)) entry->Fetch(image, mask, matte);
}

template <typename Fits>
void CPDF_PageRenderCache::LetGoOldest(const CPDF_ImageCacheEntry* keep, const Fits& fits) {
  for (CPDF_ImageCacheEntry* oldest = charged_images_.oldest; oldest && !fits();) {
    // Read first, since Forget unlinks the entry and clears its links.
    CPDF_ImageCacheEntry* newer = oldest->recency_.newer;
    if (oldest != keep && oldest->users_ == 0) oldest->Forget();
    oldest = newer;
  }
}

bool CPDF_PageRenderCache::TakeFromTotal(int64_t more) {
  int64_t used = total_.used.load(std::memory_order_relaxed);
  do {
    // A failed exchange reloads used, so the limit is tested again against what other threads
    // took. Giving bytes back passes whatever the limit.
    if (more > 0 && used + more > total_.limit) return false;
  } while (!total_.used.compare_exchange_weak(used, used + more, std::memory_order_relaxed));
  return true;
}

bool CPDF_PageRenderCache::Charge(CPDF_ImageCacheEntry* entry, int64_t bytes) {
  // Refused before anything is dropped, so an image too large for the budgets costs the others
  // nothing.
  if (bytes >= PDF_IMAGE_CACHE_ENTRY_BYTES || bytes > limit_ || bytes > total_.limit) return false;
  // Only the difference is taken: 10 MB recharged as 4 MB gives -6 MB, and an unchanged charge
  // gives 0 and just renews the entry's place.
  const int64_t more = bytes - entry->charged_;
  LetGoOldest(entry, [&] {
    return used_ + more <= limit_ &&
           total_.used.load(std::memory_order_relaxed) + more <= total_.limit;
  });
  // Tested again, because images in use cannot be dropped and another thread may have taken the
  // room. On failure the entry's former charge stands.
  if (used_ + more > limit_ || !TakeFromTotal(more)) return false;
  used_ += more;
  entry->charged_ = bytes;
  charged_images_.MoveToNewest(entry);
  return true;
}

void CPDF_PageRenderCache::Refund(CPDF_ImageCacheEntry* entry) {
  used_ -= entry->charged_;
  TakeFromTotal(-entry->charged_);
  entry->charged_ = 0;
  charged_images_.Unlink(entry);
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
  // Deleting an entry refunds nothing, so the whole sum goes back here; the list is then
  // restarted, as its nodes are gone.
  TakeFromTotal(-used_);
  used_ = 0;
  charged_images_ = CPDF_RecencyList<CPDF_ImageCacheEntry>();
  mask_forms_.Clear();
}

void CPDF_PageRenderCache::FollowOutput(int64_t output_bytes) {
  if (output_bytes <= 0) return;
  // Dividing the cap avoids overflow in the product. An output of 4,000,000 bytes wants 8,000,000,
  // below the 32 MB least, so the budget stays; one above 128 MB gets the full 256 MB.
  const int64_t wanted =
      output_bytes > PDF_PAGE_IMAGE_CACHE_BYTES / PDF_PAGE_IMAGE_CACHE_OUTPUT_FACTOR
          ? PDF_PAGE_IMAGE_CACHE_BYTES
          : output_bytes * PDF_PAGE_IMAGE_CACHE_OUTPUT_FACTOR;
  if (wanted > limit_) limit_ = wanted;
}
