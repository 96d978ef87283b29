// The per-page cache of decoded images, made and destroyed by the render
// module with its page, so that repainting a page does not decode its
// images again.
#pragma once

#include <cstdint>

#include "base/cqz_memorymanager.h"
#include "base/cqz_ptrmap.h"

class CPDF_Document;
class CPDF_Page;
class CPDF_Stream;
class CQZ_Bitmap;
class CQZ_BitmapSource;

// Images of at least this many decoded bytes stay decoded on demand: a
// copy would double the memory of the largest pictures.
constexpr int64_t PDF_IMAGE_CACHE_ENTRY_BYTES = 40000000;
// Decoded copies one page keeps at most; beyond it further images stay
// decoded on demand, so a page of many large images cannot exhaust memory.
constexpr int64_t PDF_PAGE_IMAGE_CACHE_BYTES = int64_t(256) << 20;
// The copies' budget before any output is known, and its least: small
// outputs such as thumbnails still keep their page's common images.
constexpr int64_t PDF_PAGE_IMAGE_CACHE_MIN_BYTES = int64_t(8) << 20;
// The budget grows to this many times the largest output the page was
// drawn on: copies of images far beyond what the output shows cost more to
// make and hold than decoding them again.
constexpr int64_t PDF_PAGE_IMAGE_CACHE_OUTPUT_FACTOR = 2;

class CPDF_ImageCacheEntry : public CQZ_Allocated {
 public:
  CPDF_ImageCacheEntry(CPDF_Document* document, const CPDF_Stream* stream)
      : document_(document), stream_(stream) {}
  ~CPDF_ImageCacheEntry();
  CPDF_ImageCacheEntry(const CPDF_ImageCacheEntry&) = delete;
  CPDF_ImageCacheEntry& operator=(const CPDF_ImageCacheEntry&) = delete;

  // The image (null when it does not load), its mask (or null) and matte,
  // loaded on the first call; all owned here. The first call hands out the
  // image decoded on demand, keeping the rows it decodes when budget bytes
  // allow it. A later call, when no drawing still holds the image, replaces
  // it by a decoded copy if budget bytes allow it. Either takes the image's
  // size from budget, once.
  // Each call is paired with a Release. The last Release of an image
  // decoded on demand that keeps none of its rows lets it go with its mask,
  // to be loaded again by the next call: a page of many images drawn once
  // each (the strips of a scan) then holds one at a time.
  void Fetch(const CQZ_BitmapSource*& image, const CQZ_BitmapSource*& mask, int32_t& matte,
             int64_t& budget);
  void Release();
  bool IsHeld() const { return image_ != nullptr; }
  // Replaces the image by a copy of the bitmap, or forgets it for null.
  // False when the copy cannot be made.
  bool Reset(const CQZ_Bitmap* bitmap);

 private:
  void Load(int64_t& budget);
  void Forget();
  void Copy(int64_t& budget);
  bool Fits(int64_t bytes, int64_t budget) const;
  void Charge(int64_t bytes, int64_t& budget);

  CPDF_Document* document_;
  const CPDF_Stream* stream_;
  // The on-demand source, or a decoded copy (or an edited image).
  CQZ_BitmapSource* image_ = nullptr;
  bool copied_ = false;
  bool charged_ = false;  // the image's decoded size is taken from the budget
  CQZ_Bitmap* mask_ = nullptr;
  int32_t matte_ = -1;
  int32_t users_ = 0;  // fetches not yet released: drawings holding image_
};

class CPDF_PageRenderCache : public CQZ_Allocated {
 public:
  explicit CPDF_PageRenderCache(CPDF_Page* page) : page_(page) {}
  ~CPDF_PageRenderCache() { ClearAll(); }
  CPDF_PageRenderCache(const CPDF_PageRenderCache&) = delete;
  CPDF_PageRenderCache& operator=(const CPDF_PageRenderCache&) = delete;

  CPDF_Page* GetPage() const { return page_; }
  int32_t CountEntries() const { return entries_.GetCount(); }
  // Images held loaded, decoded on demand or copied (for tests).
  int32_t CountHeldImages() const;

  // The stream's decoded image, mask and matte, owned by the cache (the
  // image null when it does not load); valid until ReleaseCachedBitmap,
  // which each call is paired with.
  void GetCachedBitmap(const CPDF_Stream* stream, const CQZ_BitmapSource*& image,
                       const CQZ_BitmapSource*& mask, int32_t& matte);
  void ReleaseCachedBitmap(const CPDF_Stream* stream);
  // After an edit: the stream's image becomes a copy of the bitmap, or for
  // null is decoded again on the next fetch.
  void ResetBitmap(const CPDF_Stream* stream, const CQZ_Bitmap* bitmap);
  void ClearAll();
  // The page is being drawn on an output of that many bytes: the budget of
  // decoded copies follows the largest such output (never shrinking).
  void FollowOutput(int64_t output_bytes);

 private:
  CPDF_ImageCacheEntry* FindEntry(const CPDF_Stream* stream, bool create);

  CPDF_Page* page_;
  CQZ_PtrMap entries_;  // image stream -> CPDF_ImageCacheEntry*
  int64_t limit_ = PDF_PAGE_IMAGE_CACHE_MIN_BYTES;
  int64_t used_ = 0;  // bytes of the decoded copies kept
};
