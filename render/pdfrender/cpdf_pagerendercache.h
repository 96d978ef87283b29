// The per-page cache of decoded images and parsed soft masks, made and
// destroyed by the render module with its page, so that repainting a page
// does not decode its images or parse its masks again.
#pragma once

#include <atomic>
#include <cstdint>

#include "base/cqz_memorymanager.h"
#include "base/cqz_ptrmap.h"
#include "render/pdfrender/cpdf_maskformcache.h"

class CPDF_Document;
class CPDF_Page;
class CPDF_Stream;
class CQZ_Bitmap;
class CQZ_BitmapSource;

// Images of at least this many decoded bytes (at the size drawn) are
// never kept: a copy would double the memory of the largest pictures.
constexpr int64_t PDF_IMAGE_CACHE_ENTRY_BYTES = 40000000;
// Decoded images one page keeps at most; beyond it the least recently drawn
// are let go, so a page of many large images cannot exhaust memory.
constexpr int64_t PDF_PAGE_IMAGE_CACHE_BYTES = int64_t(256) << 20;
// The budget before any output is known, and its least: a page scanned at
// 300 dpi in colour (letter, A4 or legal: 25 to 32 MB decoded) stays
// decoded between paints on any output, thumbnails included.
constexpr int64_t PDF_PAGE_IMAGE_CACHE_MIN_BYTES = int64_t(32) << 20;
// The budget grows to this many times the largest output the page was
// drawn on: copies of images far beyond what the output shows cost more to
// make and hold than decoding them again.
constexpr int64_t PDF_PAGE_IMAGE_CACHE_OUTPUT_FACTOR = 2;

// Decoded images the pages of the process keep at most together: a viewer
// keeps every page it has shown, and a document of scans would otherwise
// hold every scan looked at.
constexpr int64_t PDF_IMAGE_CACHES_BYTES = int64_t(512) << 20;

class CPDF_PageRenderCache;

// The links of a node of a recency list.
template <typename Node>
struct CPDF_RecencyLinks {
  Node* older = nullptr;
  Node* newer = nullptr;
};

// Nodes (with CPDF_RecencyLinks<Node> recency_) from least to most recently
// used.
template <typename Node>
struct CPDF_RecencyList {
  Node* oldest = nullptr;
  Node* newest = nullptr;

  // The node becomes the most recently used, linked or not before.
  void MoveToNewest(Node* node) {
    if (newest == node) return;
    Unlink(node);
    node->recency_.older = newest;
    (newest ? newest->recency_.newer : oldest) = node;
    newest = node;
  }
  void Unlink(Node* node) {
    CPDF_RecencyLinks<Node>& links = node->recency_;
    if (!links.older && oldest != node) return;  // not linked
    (links.older ? links.older->recency_.newer : oldest) = links.newer;
    (links.newer ? links.newer->recency_.older : newest) = links.older;
    links.older = links.newer = nullptr;
  }
};

// What the page caches of the process keep together. Pages are drawn on
// more than one thread (printing has its own), so each cache lets go of its
// own images only and the count is shared atomically: once the total is
// full, pages keep no more images until others are let go.
struct CPDF_ImageCacheTotal {
  int64_t limit = PDF_IMAGE_CACHES_BYTES;
  std::atomic<int64_t> used{0};
};
CPDF_ImageCacheTotal& PDF_GetImageCacheTotal();

class CPDF_ImageCacheEntry : public CQZ_Allocated {
 public:
  CPDF_ImageCacheEntry(CPDF_PageRenderCache* cache, CPDF_Document* document,
                       const CPDF_Stream* stream)
      : cache_(cache), document_(document), stream_(stream) {}
  ~CPDF_ImageCacheEntry();
  CPDF_ImageCacheEntry(const CPDF_ImageCacheEntry&) = delete;
  CPDF_ImageCacheEntry& operator=(const CPDF_ImageCacheEntry&) = delete;

  // The image (null when it does not load), its mask (or null) and matte,
  // loaded on the first call; all owned here. A fresh image is decoded on
  // demand, keeping the rows it decodes when the cache has room for them. A
  // later call, when no drawing still holds the image, replaces one kept at
  // full size by a decoded copy.
  // Each call is paired with a Release. When the last drawing ends the
  // image stays if the cache has room for what it holds at the size it was
  // drawn (a JPEG drawn small keeps its reduced rows); otherwise it is let
  // go with its mask, to be loaded again by the next call.
  void Fetch(const CQZ_BitmapSource*& image, const CQZ_BitmapSource*& mask, int32_t& matte);
  void Release();
  bool IsHeld() const { return image_ != nullptr; }
  // Replaces the image by a copy of the bitmap, or forgets it for null.
  // False when the copy cannot be made. An edited image is never let go to
  // make room, since its stream no longer holds it.
  bool Reset(const CQZ_Bitmap* bitmap);

 private:
  friend class CPDF_PageRenderCache;
  friend struct CPDF_RecencyList<CPDF_ImageCacheEntry>;

  void Load();
  void Forget();
  void Copy();
  // What keeping the image costs now: zero when it keeps no decoded rows.
  int64_t HeldBytes() const;

  CPDF_PageRenderCache* cache_;
  CPDF_Document* document_;
  const CPDF_Stream* stream_;
  // The on-demand source, or a decoded copy (or an edited image).
  CQZ_BitmapSource* image_ = nullptr;
  bool copied_ = false;
  bool keeps_rows_ = false;  // the on-demand source keeps every row it decodes
  bool edited_ = false;      // the image is a copy of an edited bitmap
  int64_t charged_ = 0;      // bytes of the page's budget this image takes
  CQZ_Bitmap* mask_ = nullptr;
  int32_t matte_ = -1;
  int32_t users_ = 0;  // fetches not yet released: drawings holding image_
  CPDF_RecencyLinks<CPDF_ImageCacheEntry> recency_;  // among the page's charged images
};

class CPDF_PageRenderCache : public CQZ_Allocated {
 public:
  // The cache keeps its images within the process's total too.
  explicit CPDF_PageRenderCache(CPDF_Page* page) : page_(page), total_(PDF_GetImageCacheTotal()) {}
  ~CPDF_PageRenderCache();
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
  // The page's parsed soft-mask groups; owned here.
  CPDF_MaskFormCache& GetMaskForms() { return mask_forms_; }
  void ClearAll();
  // The page is being drawn on an output of that many bytes: the budget of
  // decoded images follows the largest such output (never shrinking).
  void FollowOutput(int64_t output_bytes);

 private:
  friend class CPDF_ImageCacheEntry;

  CPDF_ImageCacheEntry* FindEntry(const CPDF_Stream* stream, bool create);
  // Charges the entry bytes in all (replacing its former charge), letting
  // go of the least recently drawn images no drawing holds to make room.
  // False, with nothing charged, when they do not fit.
  bool Charge(CPDF_ImageCacheEntry* entry, int64_t bytes);
  void Refund(CPDF_ImageCacheEntry* entry);
  // Takes more bytes (or gives them back, for a negative count) from the
  // process's total; false when they do not fit.
  bool TakeFromTotal(int64_t more);
  // Lets go of this page's least recently drawn images that no drawing
  // holds, other than keep, until fits() holds or none is left.
  template <typename Fits>
  void LetGoOldest(const CPDF_ImageCacheEntry* keep, const Fits& fits);

  CPDF_Page* page_;
  CQZ_PtrMap entries_;  // image stream -> CPDF_ImageCacheEntry*
  int64_t limit_ = PDF_PAGE_IMAGE_CACHE_MIN_BYTES;
  int64_t used_ = 0;                                       // bytes of the decoded images kept
  CPDF_RecencyList<CPDF_ImageCacheEntry> charged_images_;  // by last drawing
  CPDF_ImageCacheTotal& total_;
  CPDF_MaskFormCache mask_forms_;
};
