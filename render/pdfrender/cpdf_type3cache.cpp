#include "render/pdfrender/cpdf_type3cache.h"

#include "base/cqz_string8.h"
#include "render/font/cqz_glyphcache.h"

CPDF_Type3SizeCache::~CPDF_Type3SizeCache() {
  void* position = glyphs.GetStartPosition();
  while (position) {
    void* key;
    void* value;
    glyphs.GetNextAssoc(position, key, value);
    if (value) static_cast<CQZ_GlyphBitmap*>(value)->Release();
  }
}

CPDF_Type3Cache::~CPDF_Type3Cache() {
  void* position = size_caches_.GetStartPosition();
  while (position) {
    CQZ_String8 key;
    void* value;
    size_caches_.GetNextAssoc(position, key, value);
    delete static_cast<CPDF_Type3SizeCache*>(value);
  }
}
