// Glyph bitmaps and outlines rendered through FreeType, cached per face:
// bitmaps by exact device matrix, destination width and anti-aliasing mode,
// outlines by glyph. Built-in substitutes are fitted to the PDF width and
// slanted when asked as italic. Every cache is bounded; bitmaps are counted
// so that a trimmed cache never pulls one from under a caller.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "base/cqz_lock.h"
#include "base/cqz_memorymanager.h"
#include "base/cqz_ptrmap.h"
#include "base/cqz_stringmap.h"
#include "render/ge/cqz_bitmap.h"

class CQZ_Font;
class CQZ_VectorPath;
struct CQZ_AffineMatrix;

// Anti-aliasing modes (FreeType's render-mode numbers).
constexpr int QZ_GLYPH_AA_NORMAL = 0;  // gray coverage, 8-bit masks
constexpr int QZ_GLYPH_AA_MONO = 2;    // 1-bit masks
constexpr int QZ_GLYPH_AA_LCD = 3;     // three coverage bytes per pixel

// Integers one cache key holds at most.
constexpr int QZ_GLYPH_KEY_MAX_INTS = 32;
// Widest and tallest glyph bitmap made, in device pixels: glyphs are drawn
// as bitmaps up to about 50 pixels per em; a glyph that would be larger
// (tall, sheared or damaged outlines) is drawn from its outline instead of
// being rasterised into a huge bitmap that stays cached.
constexpr int QZ_GLYPH_MAX_BITMAP_SIZE = 512;
// Bitmap bytes one face cache keeps, and all face caches together: a page of
// text in a few sizes needs well under a megabyte; beyond the budget a face
// cache drops its bitmaps and renders again on demand.
constexpr size_t QZ_GLYPH_CACHE_FACE_BYTES = size_t(8) << 20;
constexpr size_t QZ_GLYPH_CACHE_TOTAL_BYTES = size_t(64) << 20;
// Outlines one face cache keeps (a CJK face has tens of thousands of
// glyphs; a document uses a few thousand).
constexpr int QZ_GLYPH_CACHE_MAX_PATHS = 8192;

// A glyph's mask with its position: left is the pixels from the origin to
// the first column, top the rows from the first row down to the origin.
// Counted: a new one holds one reference.
class CQZ_GlyphBitmap : public CQZ_Allocated {
 public:
  CQZ_Bitmap bitmap;
  int top = 0;
  int left = 0;

  void Retain() { refs_.fetch_add(1, std::memory_order_relaxed); }
  void Release() {
    if (refs_.fetch_sub(1, std::memory_order_acq_rel) == 1) delete this;
  }

 private:
  std::atomic<int> refs_{1};
};

// A counted reference to a glyph bitmap.
class CQZ_GlyphBitmapRef {
 public:
  CQZ_GlyphBitmapRef() = default;
  explicit CQZ_GlyphBitmapRef(CQZ_GlyphBitmap* adopted) : glyph_(adopted) {}
  CQZ_GlyphBitmapRef(const CQZ_GlyphBitmapRef& other) : glyph_(other.glyph_) {
    if (glyph_) glyph_->Retain();
  }
  CQZ_GlyphBitmapRef& operator=(const CQZ_GlyphBitmapRef& other) {
    if (other.glyph_) other.glyph_->Retain();
    Reset();
    glyph_ = other.glyph_;
    return *this;
  }
  ~CQZ_GlyphBitmapRef() { Reset(); }
  void Reset() {
    if (glyph_) glyph_->Release();
    glyph_ = nullptr;
  }
  const CQZ_GlyphBitmap* Get() const { return glyph_; }
  const CQZ_GlyphBitmap* operator->() const { return glyph_; }
  explicit operator bool() const { return glyph_ != nullptr; }

 private:
  CQZ_GlyphBitmap* glyph_ = nullptr;
};

// A cache key of count integers (at most QZ_GLYPH_KEY_MAX_INTS), written one
// after another into buffer (room for QZ_GLYPH_KEY_MAX_INTS + 1 integers),
// its byte length stored after them. Returns the byte length, 0 when count is
// out of range.
int QZ_MakeGlyphCacheKey(uint8_t* buffer, int count, const int32_t* values);

// Row r of the contrast table: v becomes v x 255 / (255 - r) below 255 - r,
// else 255.
const uint8_t* QZ_GetContrastRow(int r);
// The sRGB encoding and decoding curves as 256-entry byte tables.
const uint8_t* QZ_GetSrgbEncodeTable();
const uint8_t* QZ_GetSrgbDecodeTable();

class CQZ_GlyphCacheMgr;

class CQZ_FaceGlyphCache : public CQZ_Allocated {
 public:
  // face: the FreeType face of the fonts this cache serves, or null for
  // fonts without one.
  CQZ_FaceGlyphCache(CQZ_GlyphCacheMgr* manager, void* face);
  ~CQZ_FaceGlyphCache();
  CQZ_FaceGlyphCache(const CQZ_FaceGlyphCache&) = delete;
  CQZ_FaceGlyphCache& operator=(const CQZ_FaceGlyphCache&) = delete;

  // The glyph's bitmap under the glyph matrix (glyph space, one unit per em,
  // to device pixels with y up), rendered on the first request; empty for
  // glyph index -1, a glyph that cannot be rendered, and one that would pass
  // QZ_GLYPH_MAX_BITMAP_SIZE (too_large is then set, when given).
  CQZ_GlyphBitmapRef LoadGlyphBitmap(CQZ_Font* font, uint32_t glyph_index,
                                     const CQZ_AffineMatrix& matrix, int32_t dest_width,
                                     int anti_alias, bool* too_large = nullptr);
  // Appends the glyph's outline (one unit per em) mapped by the matrix to
  // out; false when the glyph has none (no face, glyph -1, empty outline) or
  // the path cannot grow.
  bool AppendGlyphPath(CQZ_Font* font, uint32_t glyph_index, int32_t dest_width,
                       const CQZ_AffineMatrix& matrix, CQZ_VectorPath* out);

  // Bitmap bytes held, and glyph bitmaps rendered so far (for tests).
  size_t GetBitmapBytes() const { return bitmap_bytes_; }
  int GetRenderCount() const { return render_count_; }

  // Drops every cached bitmap (outlines stay).
  void DropBitmaps();

 private:
  CQZ_GlyphBitmap* RenderGlyph(CQZ_Font* font, uint32_t glyph_index, const CQZ_AffineMatrix& matrix,
                               int32_t dest_width, int anti_alias, bool* too_large);
  void DropBitmapsLocked();
  void DropPathsLocked();

  CQZ_GlyphCacheMgr* manager_;
  CQZ_Lock lock_;
  void* face_;
  CQZ_StringMap size_map_;  // size key -> CQZ_PtrMap of glyph index -> CQZ_GlyphBitmap*
  CQZ_StringMap path_map_;  // path key -> CQZ_VectorPath* (null for glyphs without one)
  size_t bitmap_bytes_ = 0;
  int render_count_ = 0;
};

class CQZ_GlyphCacheMgr : public CQZ_Allocated {
 public:
  CQZ_GlyphCacheMgr() = default;
  ~CQZ_GlyphCacheMgr();  // deletes every face cache
  CQZ_GlyphCacheMgr(const CQZ_GlyphCacheMgr&) = delete;
  CQZ_GlyphCacheMgr& operator=(const CQZ_GlyphCacheMgr&) = delete;

  // The face cache of the font (keyed by its face, or shared by all fonts
  // without one), created on first request; owned by the manager. Null for
  // a font with neither a face nor a substitute description, or when memory
  // is short. When all caches together pass QZ_GLYPH_CACHE_TOTAL_BYTES they
  // drop their bitmaps first.
  CQZ_FaceGlyphCache* GetFaceCache(CQZ_Font* font);

  size_t GetBitmapBytes() const { return total_bytes_.load(std::memory_order_relaxed); }

 private:
  friend class CQZ_FaceGlyphCache;
  void AddBytes(size_t n) { total_bytes_.fetch_add(n, std::memory_order_relaxed); }
  void SubtractBytes(size_t n) { total_bytes_.fetch_sub(n, std::memory_order_relaxed); }

  CQZ_Lock lock_;
  CQZ_PtrMap face_map_;      // FreeType face -> CQZ_FaceGlyphCache*
  CQZ_PtrMap faceless_map_;  // substitute provider handle -> CQZ_FaceGlyphCache*
  std::atomic<size_t> total_bytes_{0};
};
