// The per-document cache of Type 3 glyphs turned into bitmaps: one cache
// per font, one size cache per glyph-to-device matrix.
#pragma once

#include <cstdint>

#include "base/cqz_memorymanager.h"
#include "base/cqz_ptrmap.h"
#include "base/cqz_stringmap.h"

class CPDF_Font;
class CQZ_GlyphBitmap;
class CQZ_Lock;
struct CQZ_AffineMatrix;

// Glyph top and bottom rows a size cache remembers for snapping.
constexpr int32_t PDF_TYPE3_SNAP_ROWS = 16;

struct CPDF_Type3SizeCache : CQZ_Allocated {
  CPDF_Type3SizeCache() = default;
  CPDF_Type3SizeCache(const CPDF_Type3SizeCache&) = delete;
  CPDF_Type3SizeCache& operator=(const CPDF_Type3SizeCache&) = delete;
  ~CPDF_Type3SizeCache();  // releases every glyph bitmap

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
  // The bitmap of a glyph drawn as one stencil image under the glyph-to-
  // device matrix (its translation ignored), made on the first request and
  // owned here; null for other glyphs (remembered too).
  const CQZ_GlyphBitmap* LoadGlyph(uint32_t code, const CQZ_AffineMatrix& matrix);

 private:
  CQZ_GlyphBitmap* RenderGlyph(uint32_t code, const CQZ_AffineMatrix& matrix,
                               CPDF_Type3SizeCache* size);

  CPDF_Font* font_;
  CQZ_Lock* lock_;
  CQZ_StringMap size_caches_;  // 16-byte matrix key -> CPDF_Type3SizeCache*
};
