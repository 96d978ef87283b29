// The per-document cache of Type 3 glyphs turned into bitmaps: one cache
// per font, one size cache per glyph-to-device matrix.
#pragma once

#include <cstdint>

#include "base/cqz_memorymanager.h"
#include "base/cqz_ptrmap.h"
#include "base/cqz_stringmap.h"

#include "render/font/cqz_glyphcache.h"

class CPDF_Font;
class CQZ_Lock;
struct CQZ_AffineMatrix;

// Glyph top and bottom rows a size cache remembers for snapping.
constexpr int32_t PDF_TYPE3_SNAP_ROWS = 16;
// Device pixels on a side of the largest glyph bitmap a font cache keeps;
// larger glyphs are drawn from their image each time.
constexpr int32_t PDF_TYPE3_MAX_CACHED_SIDE = 1024;
// Bytes of glyph bitmaps one font cache holds; past it the glyphs made so
// far are let go (their snapping rows stay) and made again when asked.
constexpr int64_t PDF_TYPE3_CACHE_BYTES = int64_t(8) << 20;

struct CPDF_Type3SizeCache : CQZ_Allocated {
  CPDF_Type3SizeCache() = default;
  CPDF_Type3SizeCache(const CPDF_Type3SizeCache&) = delete;
  CPDF_Type3SizeCache& operator=(const CPDF_Type3SizeCache&) = delete;
  ~CPDF_Type3SizeCache() { ReleaseGlyphs(); }
  void ReleaseGlyphs();

  CQZ_PtrMap glyphs;  // char code -> CQZ_GlyphBitmap* (null: the glyph failed)
  int32_t top_rows[PDF_TYPE3_SNAP_ROWS] = {};
  int32_t bottom_rows[PDF_TYPE3_SNAP_ROWS] = {};
  int32_t top_row_count = 0;
  int32_t bottom_row_count = 0;
};

class CPDF_Type3Cache : public CQZ_Allocated {
 public:
  // The lock guards the size caches for the renderers of every thread.
  CPDF_Type3Cache(CPDF_Font* font, CQZ_Lock* lock) : font_(font), lock_(lock) {}
  ~CPDF_Type3Cache();  // destroys every size cache
  CPDF_Type3Cache(const CPDF_Type3Cache&) = delete;
  CPDF_Type3Cache& operator=(const CPDF_Type3Cache&) = delete;

  CPDF_Font* GetFont() const { return font_; }
  // A glyph image under this image-to-device matrix is small enough to keep.
  static bool IsCachedSize(const CQZ_AffineMatrix& image_to_device);
  // The bitmap of a glyph drawn as one stencil image under the glyph-to-
  // device matrix (its translation ignored), made on the first request and
  // kept here; null for other glyphs (remembered too).
  CQZ_GlyphBitmapRef LoadGlyph(uint32_t code, const CQZ_AffineMatrix& matrix);
  int64_t GetCachedBytes() const { return cached_bytes_; }

 private:
  CQZ_GlyphBitmap* RenderGlyph(uint32_t code, const CQZ_AffineMatrix& matrix,
                               CPDF_Type3SizeCache* size);
  void ReleaseGlyphs();

  CPDF_Font* font_;
  CQZ_Lock* lock_;
  CQZ_StringMap size_caches_;  // 16-byte matrix key -> CPDF_Type3SizeCache*
  int64_t cached_bytes_ = 0;
};
