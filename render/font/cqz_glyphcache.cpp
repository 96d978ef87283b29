/*
 * Renders glyphs with FreeType and keeps the bitmaps and outlines per face. GetFaceCache finds or
 * makes the cache of a font's face; LoadGlyphBitmap then looks up the size key and the glyph index
 * and calls RenderGlyph on a miss, while AppendGlyphPath keeps outlines under a key without a
 * size. Bitmaps are counted references, so a cache that has grown too large can drop its own
 * without harming callers that still hold one. The manager's lock is taken before a cache's lock,
 * and a cache's lock before the font engine lock.
 */
#include "render/font/cqz_glyphcache.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <algorithm>
#include <cmath>
#include <cstring>

#include "base/cqz_affinematrix.h"
#include "base/qz_round.h"
#include "base/qz_stageclock.h"
#include "render/font/cqz_font.h"
#include "render/font/cqz_fontmgr.h"
#include "render/font/cqz_substfont.h"
#include "render/font/qz_fontenginelock.h"
#include "render/ge/cqz_vectorpath.h"

namespace {

// round(100 x tan(angle)) for italic angles 0 to -30 degrees.
constexpr int kItalicSkew[31] = {0,  2,  3,  5,  7,  9,  11, 12, 14, 16, 18, 19, 21, 23, 25, 27,
                                 29, 31, 32, 34, 36, 38, 40, 42, 45, 47, 49, 51, 53, 55, 58};

// Skew in percent for an italic angle: right-leaning angles are negative;
// left-leaning ones lean the other way by the same table.
int ItalicSkew(int32_t angle) {
  // An angle of -12 gives 21 percent and 12 gives -21; anything steeper than 30 degrees takes the
  // last entry, 58. The angle is widened first, since the smallest int32_t has no positive
  // counterpart.
  const int64_t steep = std::min<int64_t>(std::llabs(int64_t(angle)), 30);
  return angle <= 0 ? kItalicSkew[steep] : -kItalicSkew[steep];
}

bool IsFitted(const CQZ_SubstFont* subst) {
  return subst && (subst->flags & QZ_SUBST_MULTIPLEMASTER);
}

double Srgb(double linear) {
  return linear <= 0.0031308 ? 12.92 * linear : 1.055 * std::pow(linear, 1 / 2.4) - 0.055;
}

double SrgbInverse(double encoded) {
  return encoded <= 0.04045 ? encoded / 12.92 : std::pow((encoded + 0.055) / 1.055, 2.4);
}

struct ByteTable {
  uint8_t values[256];
  template <class F>
  explicit ByteTable(F f) {
    // f has to map 0..1 into 0..1 for the result to fit a byte. With Srgb, entry 128 becomes 188,
    // while 0 and 255 stay as they are.
    for (int i = 0; i < 256; ++i) values[i] = uint8_t(std::lround(255 * f(i / 255.0)));
  }
};

// Made by the compiler: built at run time, its 65,536 entries were a
// noticeable part of the first text of every process.
struct ContrastTable {
  uint8_t rows[256][256] = {};
  constexpr ContrastTable() {
    // Row r stretches the values below 255 - r to the full range and sets the rest to 255. In row
    // 155 the limit is 100, so 50 becomes 127 and 100 becomes 255; row 0 changes nothing. Row 255
    // never divides by zero, as no v is below 0.
    for (int r = 0; r < 256; ++r)
      for (int v = 0; v < 256; ++v) rows[r][v] = uint8_t(v < 255 - r ? v * 255 / (255 - r) : 255);
  }
};
constexpr ContrastTable kContrastTable;

// Horizontal fit of a built-in substitute glyph to the PDF width, applied to
// the glyph-space x axis of the FreeType matrix. Call under the engine lock.
void FitToWidth(FT_Face face, uint32_t glyph_index, int32_t dest_width, FT_Matrix& m) {
  if (dest_width <= 0 || face->units_per_EM == 0) return;
  if (FT_Load_Glyph(face, glyph_index, FT_LOAD_NO_SCALE | FT_LOAD_IGNORE_GLOBAL_ADVANCE_WIDTH)) {
    return;
  }
  // The advance is brought to thousandths of an em: 1024 units of a 2048-unit em make 500. A
  // dest_width of 250 then halves the x column of the matrix.
  const int64_t advance = face->glyph->metrics.horiAdvance * 1000 / face->units_per_EM;
  if (advance <= 0) return;
  m.xx = FT_Fixed(int64_t(m.xx) * dest_width / advance);
  m.yx = FT_Fixed(int64_t(m.yx) * dest_width / advance);
}

FT_Int32 LoadFlags(FT_Face face) {
  return FT_LOAD_NO_BITMAP | (FT_IS_SFNT(face) ? 0 : FT_LOAD_NO_HINTING);
}

FT_Render_Mode RenderMode(int anti_alias) {
  return anti_alias == QZ_GLYPH_AA_MONO  ? FT_RENDER_MODE_MONO
         : anti_alias == QZ_GLYPH_AA_LCD ? FT_RENDER_MODE_LCD
                                         : FT_RENDER_MODE_NORMAL;
}

const uint8_t* SourceRow(const FT_Bitmap& b, int row) {
  // Row 0 is the top row either way. With a negative pitch the rows lie bottom up: of 3 rows at
  // pitch -8, row 0 starts at byte 16.
  return b.pitch >= 0 ? b.buffer + size_t(row) * b.pitch
                      : b.buffer + size_t(b.rows - 1 - row) * size_t(-b.pitch);
}

// The engine's coverage corrections, in FreeType's own buffer: LCD coverage
// is stretched so that its average becomes full, gray coverage follows the
// sRGB curve.
void CorrectCoverage(FT_Bitmap& b, int anti_alias) {
  if (b.pixel_mode != FT_PIXEL_MODE_GRAY && b.pixel_mode != FT_PIXEL_MODE_LCD) return;
  if (anti_alias == QZ_GLYPH_AA_LCD) {
    int64_t sum = 0, count = 0;
    for (unsigned y = 0; y < b.rows; ++y) {
      const uint8_t* row = SourceRow(b, int(y));
      for (unsigned x = 0; x < b.width; ++x) {
        sum += row[x];
        count += row[x] != 0;
      }
    }
    if (count == 0) return;
    // Only non-zero samples count: an average of 100 picks row 155, which turns 100 into 255 and
    // 50 into 127. The average is at least 1 here, so row 255, which would fill the empty
    // background too, is never picked.
    const uint8_t* contrast = QZ_GetContrastRow(255 - int(sum / count));
    for (unsigned y = 0; y < b.rows; ++y) {
      uint8_t* row = const_cast<uint8_t*>(SourceRow(b, int(y)));
      for (unsigned x = 0; x < b.width; ++x) row[x] = contrast[row[x]];
    }
  } else if (anti_alias == QZ_GLYPH_AA_NORMAL) {
    const uint8_t* curve = QZ_GetSrgbEncodeTable();
    for (unsigned y = 0; y < b.rows; ++y) {
      uint8_t* row = const_cast<uint8_t*>(SourceRow(b, int(y)));
      for (unsigned x = 0; x < b.width; ++x) row[x] = curve[row[x]];
    }
  }
}

uint8_t SourceByte(const uint8_t* row, bool bits, unsigned x) {
  return bits ? uint8_t(((row[x / 8] >> (7 - x % 8)) & 1) * 255) : row[x];
}

// One row of LCD sub-pixels through the three-tap filter: a third of each
// sub-pixel j goes to sub-pixels j + 2, j + 3 and j + 4 (the glyph's left
// edge lies a pixel further left, which takes the shift back). A source of
// one value per pixel gives it to the pixel's three sub-pixels. out holds
// the sub-pixels and six more, cleared.
void FilterLcdRow(const uint8_t* in, const FT_Bitmap& source, uint8_t* out) {
  const bool bits = source.pixel_mode == FT_PIXEL_MODE_MONO;
  const bool per_pixel = source.pixel_mode != FT_PIXEL_MODE_LCD;
  const unsigned subpixels = per_pixel ? source.width * 3 : source.width;
  for (unsigned j = 0; j < subpixels; ++j) {
    // Dividing before adding keeps the sum within a byte: a position receives at most three thirds
    // of at most 85 each, 255 in all.
    const uint8_t third = SourceByte(in, bits, per_pixel ? j / 3 : j) / 3;
    out[j + 2] = uint8_t(out[j + 2] + third);
    out[j + 3] = uint8_t(out[j + 3] + third);
    out[j + 4] = uint8_t(out[j + 4] + third);
  }
}

// Copies FreeType's bitmap into the glyph's: 1-bit rows as they are for mono
// glyphs, LCD rows filtered, else bytes (a 1-bit source spread to 255 or 0).
void CopyRows(const FT_Bitmap& source, int anti_alias, CQZ_Bitmap& dest) {
  const bool bits = source.pixel_mode == FT_PIXEL_MODE_MONO;
  for (unsigned y = 0; y < source.rows; ++y) {
    const uint8_t* in = SourceRow(source, int(y));
    uint8_t* out = dest.GetWritableScanline(int(y));
    // This test has to match RenderGlyph's choice of QZ_FMT_MASK1, since the row is copied as
    // packed bits.
    if (anti_alias == QZ_GLYPH_AA_MONO && bits) {
      std::memcpy(out, in, std::min<size_t>(dest.GetPitch(), (source.width + 7) / 8));
    } else if (anti_alias == QZ_GLYPH_AA_LCD) {
      FilterLcdRow(in, source, out);
    } else {
      for (unsigned x = 0; x < source.width; ++x) out[x] = SourceByte(in, bits, x);
    }
  }
}

// The stand-in of a font without a face: tiny text as gray squares, spaces
// and anything larger as nothing.
CQZ_GlyphBitmap* FacelessGlyph(uint32_t glyph_code, const CQZ_AffineMatrix& matrix) {
  const uint32_t code = glyph_code & 0xFFFF;
  if (code == 32 || code == 160) return nullptr;
  const float extent = std::ceil(matrix.GetYUnit());
  if (!(extent >= 1 && extent <= 2)) return nullptr;
  const int e = int(extent);
  CQZ_GlyphBitmap* glyph = new CQZ_GlyphBitmap;
  if (!glyph || !glyph->bitmap.Create(e, e, QZ_FMT_MASK8)) {
    if (glyph) glyph->Release();
    return nullptr;
  }
  glyph->bitmap.Clear(0x80000000);
  glyph->top = e;
  return glyph;
}

// The integers of a size key: the glyph matrix to 1/10000, the destination
// width, the mode and, for fitted substitutes, weight and slant.
int SizeKey(const CQZ_Font* font, const CQZ_AffineMatrix& m, int32_t dest_width, int anti_alias,
            uint8_t* key) {
  // Matrix entries are cut to four decimals, so 12.34567 becomes 123456 and sizes that differ by
  // less share a bitmap. The translation is left out because RenderGlyph does not use it.
  int32_t values[8] = {QZ_Truncate(m.a * 10000.0),
                       QZ_Truncate(m.b * 10000.0),
                       QZ_Truncate(m.c * 10000.0),
                       QZ_Truncate(m.d * 10000.0),
                       dest_width,
                       anti_alias,
                       0,
                       0};
  int count = 6;
  const CQZ_SubstFont* subst = font->GetSubstFont();
  if (IsFitted(subst)) {
    values[count++] = subst->weight;
    values[count++] = subst->flags & QZ_SUBST_ITALIC ? subst->italic_angle : 0;
  }
  return QZ_MakeGlyphCacheKey(key, count, values);
}

}  // namespace

int QZ_MakeGlyphCacheKey(uint8_t* buffer, int count, const int32_t* values) {
  // The buffer has to hold count * 4 + 4 bytes, as the length is written after the values but not
  // counted in the result: six values return 24, with the number 24 stored at byte 24. A count out
  // of range returns 0 and leaves the buffer untouched.
  if (count < 0 || count > QZ_GLYPH_KEY_MAX_INTS) return 0;
  const int32_t length = count * 4;
  std::memcpy(buffer, values, size_t(length));
  std::memcpy(buffer + length, &length, 4);
  return length;
}

const uint8_t* QZ_GetContrastRow(int r) {
  return kContrastTable.rows[std::clamp(r, 0, 255)];
}

const uint8_t* QZ_GetSrgbEncodeTable() {
  static const ByteTable table(Srgb);
  return table.values;
}

const uint8_t* QZ_GetSrgbDecodeTable() {
  static const ByteTable table(SrgbInverse);
  return table.values;
}

CQZ_FaceGlyphCache::CQZ_FaceGlyphCache(CQZ_GlyphCacheMgr* manager, void* face)
    : manager_(manager), face_(face) {}

CQZ_FaceGlyphCache::~CQZ_FaceGlyphCache() {
  // No lock is taken, so no other thread may still be using the cache. The manager has to be
  // alive, because the bytes are subtracted from its total.
  DropBitmapsLocked();
  DropPathsLocked();
}

void CQZ_FaceGlyphCache::DropBitmaps() {
  CQZ_LockGuard guard(&lock_);
  DropBitmapsLocked();
}

void CQZ_FaceGlyphCache::DropBitmapsLocked() {
  // size_map_ leads from a size key to a map from glyph index to bitmap. Release gives up only the
  // cache's reference, so a bitmap a caller still holds lives on; a null glyph is a remembered
  // failure.
  void* position = size_map_.GetStartPosition();
  while (position) {
    CQZ_String8 key;
    void* value;
    size_map_.GetNextAssoc(position, key, value);
    CQZ_PtrMap* glyphs = static_cast<CQZ_PtrMap*>(value);
    void* glyph_position = glyphs->GetStartPosition();
    while (glyph_position) {
      void* index;
      void* glyph;
      glyphs->GetNextAssoc(glyph_position, index, glyph);
      if (glyph) static_cast<CQZ_GlyphBitmap*>(glyph)->Release();
    }
    delete glyphs;
  }
  size_map_.RemoveAll();
  manager_->SubtractBytes(bitmap_bytes_);
  bitmap_bytes_ = 0;
}

void CQZ_FaceGlyphCache::DropPathsLocked() {
  void* position = path_map_.GetStartPosition();
  while (position) {
    CQZ_String8 key;
    void* path;
    path_map_.GetNextAssoc(position, key, path);
    delete static_cast<CQZ_VectorPath*>(path);
  }
  path_map_.RemoveAll();
}

CQZ_GlyphBitmapRef CQZ_FaceGlyphCache::LoadGlyphBitmap(CQZ_Font* font, uint32_t glyph_index,
                                                       const CQZ_AffineMatrix& matrix,
                                                       int32_t dest_width, int anti_alias,
                                                       bool* too_large) {
  if (too_large) *too_large = false;
  if (!font || glyph_index == uint32_t(-1)) return CQZ_GlyphBitmapRef();
  uint8_t key[(QZ_GLYPH_KEY_MAX_INTS + 1) * 4];
  const int length = SizeKey(font, matrix, dest_width, anti_alias, key);
  // The lock is held through rendering, so two threads that want the same glyph do not both render
  // it.
  CQZ_LockGuard guard(&lock_);
  void* value = nullptr;
  if (!size_map_.Lookup(CQZ_String8View(key, length), value)) {
    CQZ_PtrMap* glyphs = new CQZ_PtrMap;
    if (!glyphs || !size_map_.SetAt(CQZ_String8View(key, length), glyphs)) {
      delete glyphs;
      return CQZ_GlyphBitmapRef();
    }
    value = glyphs;
  }
  CQZ_PtrMap* glyphs = static_cast<CQZ_PtrMap*>(value);
  const void* glyph_key = reinterpret_cast<const void*>(uintptr_t(glyph_index));
  void* found = nullptr;
  if (glyphs->Lookup(glyph_key, found)) {
    CQZ_GlyphBitmap* glyph = static_cast<CQZ_GlyphBitmap*>(found);
    if (!glyph) return CQZ_GlyphBitmapRef();
    glyph->Retain();
    return CQZ_GlyphBitmapRef(glyph);
  }
  bool large = false;
  CQZ_GlyphBitmap* glyph = RenderGlyph(font, glyph_index, matrix, dest_width, anti_alias, &large);
  if (too_large) *too_large = large;
  if (large) return CQZ_GlyphBitmapRef();  // not kept: the caller draws the outline
  if (!glyphs->SetAt(glyph_key, glyph)) return CQZ_GlyphBitmapRef(glyph);  // drawn, not kept
  if (!glyph) return CQZ_GlyphBitmapRef();  // a failure is kept too, and not tried again
  const size_t bytes = size_t(glyph->bitmap.GetPitch()) * glyph->bitmap.GetHeight();
  bitmap_bytes_ += bytes;
  manager_->AddBytes(bytes);
  // The first reference stays with the map and this second one goes to result. It has to be taken
  // before the drop below, which releases the map's reference and deletes glyphs.
  glyph->Retain();
  CQZ_GlyphBitmapRef result(glyph);
  if (bitmap_bytes_ > QZ_GLYPH_CACHE_FACE_BYTES) DropBitmapsLocked();
  return result;
}

CQZ_GlyphBitmap* CQZ_FaceGlyphCache::RenderGlyph(CQZ_Font* font, uint32_t glyph_index,
                                                 const CQZ_AffineMatrix& matrix, int32_t dest_width,
                                                 int anti_alias, bool* too_large) {
  CQZ_StageScope stage(QZ_STAGE_FONTS);
  FT_Face face = font->GetFace();
  if (!face) return FacelessGlyph(glyph_index, matrix);
  CQZ_LockGuard engine(QZ_GetFontEngineLock());
  ++render_count_;
  // The faces are set to 64 pixels per em: a x 1024 in 16.16 maps the em
  // onto the glyph matrix.
  auto fixed = [](float v) { return FT_Fixed(QZ_Truncate(double(v) * 1024)); };
  // FT_Matrix lists xx, xy, yx, yy, hence c before b. A matrix.a of 12 becomes 12288, which is
  // 0.1875 in 16.16, and 64 pixels per em times that give 12.
  FT_Matrix ft = {fixed(matrix.a), fixed(matrix.c), fixed(matrix.b), fixed(matrix.d)};
  const CQZ_SubstFont* subst = font->GetSubstFont();
  if (IsFitted(subst)) {
    FitToWidth(face, glyph_index, dest_width, ft);
    if (font->SlantsGlyphs()) {
      const int skew = ItalicSkew(subst->italic_angle);
      // At -12 degrees xy grows by 21 percent of xx. The slant comes after FitToWidth so that it
      // follows the fitted width.
      ft.xy += FT_Fixed(int64_t(ft.xx) * skew / 100);
      ft.yy += FT_Fixed(int64_t(ft.yx) * skew / 100);
    }
  }
  FT_Set_Transform(face, &ft, nullptr);
  const FT_Error error = FT_Load_Glyph(face, glyph_index, LoadFlags(face));
  // The face is shared and keeps its transform, so it is cleared even when the load failed;
  // otherwise a later load by other code would come out transformed.
  FT_Set_Transform(face, nullptr, nullptr);
  if (error || face->glyph->format != FT_GLYPH_FORMAT_OUTLINE) return nullptr;
  FT_BBox box;
  FT_Outline_Get_CBox(&face->glyph->outline, &box);
  if ((box.xMax - box.xMin) / 64 > QZ_GLYPH_MAX_BITMAP_SIZE ||
      (box.yMax - box.yMin) / 64 > QZ_GLYPH_MAX_BITMAP_SIZE) {
    *too_large = true;
    return nullptr;
  }
  if (FT_Render_Glyph(face->glyph, RenderMode(anti_alias))) return nullptr;
  FT_Bitmap& rendered = face->glyph->bitmap;
  const bool bits = rendered.pixel_mode == FT_PIXEL_MODE_MONO;
  int width = int(rendered.width);
  if (anti_alias == QZ_GLYPH_AA_LCD) {
    // The width counts sub-pixels: a source of 10 whole pixels gives 30, plus 6 for the spread of
    // the filter, 36 in all.
    width = (rendered.pixel_mode == FT_PIXEL_MODE_LCD ? width : width * 3) + 6;
  }
  // An empty glyph, such as a space, ends here as null. LoadGlyphBitmap keeps that null like a
  // failure, so the glyph is not rendered again.
  if (rendered.width == 0 || rendered.rows == 0) return nullptr;
  CQZ_GlyphBitmap* glyph = new CQZ_GlyphBitmap;
  const int format = anti_alias == QZ_GLYPH_AA_MONO && bits ? QZ_FMT_MASK1 : QZ_FMT_MASK8;
  if (!glyph || !glyph->bitmap.Create(width, int(rendered.rows), format)) {
    if (glyph) glyph->Release();
    return nullptr;
  }
  // FilterLcdRow adds to what the row already holds, so the rows have to start at zero.
  glyph->bitmap.Clear(0);
  glyph->left = face->glyph->bitmap_left - (anti_alias == QZ_GLYPH_AA_LCD ? 1 : 0);
  glyph->top = face->glyph->bitmap_top;
  // Correcting first takes the LCD average from unfiltered coverage. Both steps need the engine
  // lock still held, as the next load into this face reuses the buffer.
  CorrectCoverage(rendered, anti_alias);
  CopyRows(rendered, anti_alias, glyph->bitmap);
  return glyph;
}

bool CQZ_FaceGlyphCache::AppendGlyphPath(CQZ_Font* font, uint32_t glyph_index, int32_t dest_width,
                                         const CQZ_AffineMatrix& matrix, CQZ_VectorPath* out) {
  if (!font || !face_ || !font->GetFace() || glyph_index == uint32_t(-1)) return false;
  const CQZ_SubstFont* subst = font->GetSubstFont();
  const bool fitted = IsFitted(subst);
  // No size is in the key, because the path is stored untransformed and matrix is applied at each
  // append. Without fitting the width is set to 0, so one path serves all widths.
  const int32_t values[4] = {int32_t(glyph_index), fitted ? dest_width : 0,
                             fitted && (subst->flags & QZ_SUBST_ITALIC) ? subst->italic_angle : 0,
                             fitted ? subst->weight : 0};
  uint8_t key[5 * 4];
  const int length = QZ_MakeGlyphCacheKey(key, 4, values);
  CQZ_LockGuard guard(&lock_);
  void* value = nullptr;
  if (!path_map_.Lookup(CQZ_String8View(key, length), value)) {
    // At the limit all paths go at once. Callers never receive a pointer to a stored path, so
    // holding the lock is enough to delete them.
    if (path_map_.GetCount() >= QZ_GLYPH_CACHE_MAX_PATHS) DropPathsLocked();
    value = font->LoadGlyphPath(glyph_index, fitted ? dest_width : 0);
    // A null from a failed load is stored as well and not tried again. A path the map cannot take
    // is used once and deleted.
    if (!path_map_.SetAt(CQZ_String8View(key, length), value)) {
      CQZ_VectorPath* path = static_cast<CQZ_VectorPath*>(value);
      const bool appended = path && out->Append(*path, &matrix);
      delete path;
      return appended;
    }
  }
  return value && out->Append(*static_cast<const CQZ_VectorPath*>(value), &matrix);
}

CQZ_GlyphCacheMgr::~CQZ_GlyphCacheMgr() {
  // The caches are deleted while the manager's members still exist, since each cache subtracts its
  // bytes from the manager as it goes.
  for (CQZ_PtrMap* map : {&face_map_, &faceless_map_}) {
    void* position = map->GetStartPosition();
    while (position) {
      void* key;
      void* cache;
      map->GetNextAssoc(position, key, cache);
      delete static_cast<CQZ_FaceGlyphCache*>(cache);
    }
  }
}

CQZ_FaceGlyphCache* CQZ_GlyphCacheMgr::GetFaceCache(CQZ_Font* font) {
  if (!font) return nullptr;
  FT_Face face = font->GetFace();
  const CQZ_SubstFont* subst = font->GetSubstFont();
  if (!face && !subst) return nullptr;
  CQZ_LockGuard guard(&lock_);
  // Over the limit every face cache drops its bitmaps, but the caches themselves and their paths
  // stay, so cache pointers returned earlier remain valid.
  if (GetBitmapBytes() > QZ_GLYPH_CACHE_TOTAL_BYTES) {
    for (CQZ_PtrMap* map : {&face_map_, &faceless_map_}) {
      void* position = map->GetStartPosition();
      while (position) {
        void* key;
        void* cache;
        map->GetNextAssoc(position, key, cache);
        static_cast<CQZ_FaceGlyphCache*>(cache)->DropBitmaps();
      }
    }
  }
  // A face pointer and a provider handle could have the same value, so each kind of key has its
  // own map.
  CQZ_PtrMap& map = face ? face_map_ : faceless_map_;
  const void* key =
      face ? static_cast<const void*>(face) : reinterpret_cast<const void*>(subst->provider_handle);
  void* found = nullptr;
  if (map.Lookup(key, found)) return static_cast<CQZ_FaceGlyphCache*>(found);
  CQZ_FaceGlyphCache* cache = new CQZ_FaceGlyphCache(this, face);
  if (cache && !map.SetAt(key, cache)) {
    delete cache;
    cache = nullptr;
  }
  return cache;
}
