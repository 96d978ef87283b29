/*
 * Keeps Type 3 glyph images as device-ready bitmaps, found first by matrix and then by char code.
 * LoadGlyph holds the lock while it looks up or creates the size cache, renders a missing glyph
 * through RenderGlyph, and counts its bytes. When the byte limit would be passed, the glyphs of
 * every size are released, while the size caches and their snapping rows stay. Glyphs are
 * reference counted, so a bitmap a caller still holds outlives its release from the cache.
 */
#include "render/pdfrender/cpdf_type3cache.h"

#include <cmath>

#include "base/cqz_affinematrix.h"
#include "base/cqz_lock.h"
#include "base/cqz_string8.h"
#include "base/qz_round.h"
#include "pdf/font/cpdf_type3font.h"
#include "render/font/cqz_glyphcache.h"
#include "render/ge/cqz_bitmap.h"

void CPDF_Type3SizeCache::ReleaseGlyphs() {
  void* position = glyphs.GetStartPosition();
  while (position) {
    void* key;
    void* value;
    glyphs.GetNextAssoc(position, key, value);
    // Failed glyphs are stored as null and have nothing to release.
    if (value) static_cast<CQZ_GlyphBitmap*>(value)->Release();
  }
  glyphs.RemoveAll();
}

CPDF_Type3Cache::~CPDF_Type3Cache() {
  void* position = size_caches_.GetStartPosition();
  while (position) {
    CQZ_String8 key;
    void* value;
    size_caches_.GetNextAssoc(position, key, value);
    // The size cache's destructor releases its glyphs.
    delete static_cast<CPDF_Type3SizeCache*>(value);
  }
}

namespace {

// Glyph edges nearer than this to a row already used snap to it.
constexpr float kSnapDistance = 0.8f;
// Ink of 8-bit glyph rows: coverage above this.
constexpr int kInkLevel = 64;

// The row nearest v among the rows within the snap distance, else v
// rounded (remembered while there is room).
int32_t SnapRow(float v, int32_t* rows, int32_t& count) {
  // Snapping keeps glyphs of one size on common rows. With row 10 stored, v = 10.7 is 0.7 away and
  // gives 10, not 11; v = 10.9 is too far, so 11 is returned and stored, and a later 10.7 then
  // gives 11, the nearer row. With the table full, rounding still works but nothing more is
  // stored.
  int32_t best = 0;
  float best_distance = kSnapDistance;
  bool found = false;
  for (int32_t i = 0; i < count; ++i) {
    float distance = std::fabs(v - float(rows[i]));
    if (distance < best_distance) {
      best = rows[i];
      best_distance = distance;
      found = true;
    }
  }
  if (found) return best;
  int32_t row = QZ_Round(v);
  if (count < PDF_TYPE3_SNAP_ROWS) rows[count++] = row;
  return row;
}

bool RowHasInk(const CQZ_BitmapSource* bitmap, int row) {
  const uint8_t* p = bitmap->GetScanline(row);
  if (bitmap->GetBPP() == 1) {
    // Pixels are packed with the leftmost in the high bit: x = 10 is byte 1, shifted right by 5.
    for (int x = 0; x < bitmap->GetWidth(); ++x)
      if ((p[x / 8] >> (7 - x % 8)) & 1) return true;
    return false;
  }
  for (int x = 0; x < bitmap->GetWidth(); ++x)
    if (p[x] > kInkLevel) return true;
  return false;
}

// The ink touches the first and the last row.
bool InkSpansAllRows(const CQZ_BitmapSource* bitmap) {
  return RowHasInk(bitmap, 0) && RowHasInk(bitmap, bitmap->GetHeight() - 1);
}

// A reference of its own to a glyph the cache keeps.
CQZ_GlyphBitmapRef Shared(CQZ_GlyphBitmap* glyph) {
  if (glyph) glyph->Retain();
  return CQZ_GlyphBitmapRef(glyph);
}

}  // namespace

bool CPDF_Type3Cache::IsCachedSize(const CQZ_AffineMatrix& image_to_device) {
  CQZ_RectF box;
  // The unit square stands for the image. Its transformed bounding box is measured, so a 1000 by
  // 1000 image turned by 45 degrees is about 1414 wide and is not kept.
  box.right = box.top = 1;
  box.Transform(image_to_device);
  return std::fabs(box.right - box.left) <= PDF_TYPE3_MAX_CACHED_SIDE &&
         std::fabs(box.top - box.bottom) <= PDF_TYPE3_MAX_CACHED_SIDE;
}

void CPDF_Type3Cache::ReleaseGlyphs() {
  void* position = size_caches_.GetStartPosition();
  while (position) {
    CQZ_String8 key;
    void* value;
    size_caches_.GetNextAssoc(position, key, value);
    // The size caches themselves must survive, since LoadGlyph goes on using its size pointer
    // after this call.
    static_cast<CPDF_Type3SizeCache*>(value)->ReleaseGlyphs();
  }
  cached_bytes_ = 0;
}

CQZ_GlyphBitmapRef CPDF_Type3Cache::LoadGlyph(uint32_t code, const CQZ_AffineMatrix& matrix) {
  CQZ_LockGuard guard(lock_);
  // The matrix terms are rounded to 1/10000, so 1.00004 and 1 share one key (10000). The
  // translation is left out, which lets a glyph be reused at any position.
  int32_t parts[4] = {QZ_Round(matrix.a * 10000), QZ_Round(matrix.b * 10000),
                      QZ_Round(matrix.c * 10000), QZ_Round(matrix.d * 10000)};
  CQZ_String8View key(reinterpret_cast<const char*>(parts), int32_t(sizeof parts));
  void* value = nullptr;
  CPDF_Type3SizeCache* size = nullptr;
  if (size_caches_.Lookup(key, value)) {
    size = static_cast<CPDF_Type3SizeCache*>(value);
  } else {
    size = new CPDF_Type3SizeCache;
    if (!size) return {};
    if (!size_caches_.SetAt(key, size)) {
      // The map did not take it, so nothing else owns it.
      delete size;
      return {};
    }
  }
  void* code_key = reinterpret_cast<void*>(uintptr_t(code));
  // A stored null also ends here: a glyph that failed once is not rendered again.
  if (size->glyphs.Lookup(code_key, value)) return Shared(static_cast<CQZ_GlyphBitmap*>(value));
  CQZ_GlyphBitmap* glyph = RenderGlyph(code, matrix, size);
  const int64_t bytes = glyph ? int64_t(glyph->bitmap.GetPitch()) * glyph->bitmap.GetHeight() : 0;
  // Checked before the new glyph is stored, so it is not released along with the old ones. A
  // single glyph above the limit is still kept.
  if (cached_bytes_ + bytes > PDF_TYPE3_CACHE_BYTES) ReleaseGlyphs();
  // If the map cannot store the glyph, the caller gets the only reference and no bytes are
  // counted.
  if (!size->glyphs.SetAt(code_key, glyph)) return CQZ_GlyphBitmapRef(glyph);
  cached_bytes_ += bytes;
  return Shared(glyph);
}

CQZ_GlyphBitmap* CPDF_Type3Cache::RenderGlyph(uint32_t code, const CQZ_AffineMatrix& matrix,
                                              CPDF_Type3SizeCache* size) {
  CPDF_Type3Char* glyph = static_cast<CPDF_Type3Font*>(font_)->LoadChar(code);
  if (!glyph || !glyph->bitmap) return nullptr;
  const CQZ_BitmapSource* bitmap = glyph->bitmap;
  CQZ_AffineMatrix m = glyph->matrix;
  // The translation is dropped to match the key, so the bitmap is placed relative to the glyph's
  // origin.
  m.Concat(CQZ_AffineMatrix{matrix.a, matrix.b, matrix.c, matrix.d, 0, 0});
  // Upright means the skew terms are below 1% of the scale terms: with a = 20, b = 0.1 passes and
  // b = 0.3 does not.
  bool upright = std::fabs(m.a) * 0.01f > std::fabs(m.b) && std::fabs(m.d) * 0.01f > std::fabs(m.c);
  CQZ_Bitmap* result = nullptr;
  int left = 0, top = 0;
  if (upright && InkSpansAllRows(bitmap)) {
    // The two horizontal edges in device rows, ordered so that y0 is the smaller. With f = 20.3
    // and d = -12.1 they are 8.2 and 20.3, which round to rows 8 and 20 and a height of 12.
    float y0 = m.f, y1 = m.f + m.d;
    if (y0 > y1) std::swap(y0, y1);
    int32_t top_row = SnapRow(y0, size->top_rows, size->top_row_count);
    int32_t bottom_row = SnapRow(y1, size->bottom_rows, size->bottom_row_count);
    int32_t height = bottom_row - top_row;
    if (m.d > 0) height = -height;
    int32_t width = QZ_Round(m.a);
    // A side that rounds to 0 leaves result null, and the general transform below takes over.
    if (width && height) result = bitmap->StretchTo(width, height, 0, nullptr);
    // With a negative m.a the image runs leftwards, so its left edge is e + a.
    left = QZ_Round(m.a >= 0 ? m.e : m.e + m.a);
    top = top_row;
  }
  if (!result) result = bitmap->TransformTo(m, left, top, 0, nullptr);
  if (!result) return nullptr;
  CQZ_GlyphBitmap* out = new CQZ_GlyphBitmap;
  if (out) {
    out->bitmap.TakeOver(result);
    out->left = left;
    // Device rows grow downwards while the stored top counts upwards from the origin: row -9
    // becomes 9.
    out->top = -top;
  }
  delete result;
  return out;
}
