/*
 * Looks up fonts, colour spaces, patterns, images, ICC profiles and font files in one pointer map
 * per kind and builds an entry on the first request. The usual path of a loader is to reject null,
 * take the store's lock, try its map, create the resource and store it, after which the map owns
 * it. When storing fails, the new object is destroyed and null returned, since nothing would own
 * it. Colour spaces and patterns leave creation to helpers that run under the caller's lock. The
 * maps hold untyped pointers, so the destructor names the type and release function for each.
 */
#include "pdf/page/cpdf_docresourcecache.h"

#include <cstdint>

#include "base/cqz_lock.h"
#include "pdf/colour/cpdf_colorspace.h"
#include "pdf/colour/cpdf_iccprofile.h"
#include "pdf/font/cpdf_font.h"
#include "pdf/object/cpdf_array.h"
#include "pdf/object/cpdf_dictionary.h"
#include "pdf/object/cpdf_stream.h"
#include "pdf/object/cpdf_streamreader.h"
#include "pdf/page/cpdf_document.h"
#include "pdf/page/cpdf_image.h"
#include "pdf/page/cpdf_pattern.h"

namespace {

// Node blocks of the maps.
constexpr int32_t kMapBlock = 10;

// T must be the type the values were stored as, because the cast from void* is unchecked.
// GetNextAssoc moves the position on before the value is released, so the walk does not depend on
// the released object.
template <typename T>
void DeleteValues(CQZ_PtrMap& map, void (*release)(T*)) {
  void* position = map.GetStartPosition();
  while (position) {
    void* key = nullptr;
    void* value = nullptr;
    map.GetNextAssoc(position, key, value);
    release(static_cast<T*>(value));
  }
  map.RemoveAll();
}

// Gives delete the form of a function pointer that DeleteValues can take; colour spaces pass
// CPDF_ColorSpace::ReleaseCS instead.
template <typename T>
void DeleteObject(T* object) {
  delete object;
}

}  // namespace

// The lock is borrowed from the document's store, so the store must be constructed before the
// cache and outlive it.
CPDF_DocResourceCache::CPDF_DocResourceCache(CPDF_Document* document)
    : document_(document),
      lock_(document->GetStore()->GetLock()),
      fonts_(kMapBlock),
      colorspaces_(kMapBlock),
      patterns_(kMapBlock),
      images_(kMapBlock),
      icc_profiles_(kMapBlock),
      font_files_(kMapBlock) {}

// Takes no lock, so no other thread may still be using the cache.
CPDF_DocResourceCache::~CPDF_DocResourceCache() {
  DeleteValues<CPDF_Font>(fonts_, DeleteObject<CPDF_Font>);
  DeleteValues<CPDF_Pattern>(patterns_, DeleteObject<CPDF_Pattern>);
  DeleteValues<CPDF_Image>(images_, DeleteObject<CPDF_Image>);
  DeleteValues<CPDF_ColorSpace>(colorspaces_, CPDF_ColorSpace::ReleaseCS);
  DeleteValues<CPDF_IccProfile>(icc_profiles_, DeleteObject<CPDF_IccProfile>);
  DeleteValues<CPDF_StreamReader>(font_files_, DeleteObject<CPDF_StreamReader>);
}

// The dictionary's address is the key, so two equal dictionaries give two fonts. Lookup and
// creation share one guard; otherwise two threads could both miss and build the same font twice.
CPDF_Font* CPDF_DocResourceCache::LoadFont(CPDF_Dictionary* font_dict) {
  if (!font_dict) return nullptr;
  CQZ_LockGuard guard(lock_);
  void* cached = nullptr;
  if (fonts_.Lookup(font_dict, cached)) return static_cast<CPDF_Font*>(cached);
  CPDF_Font* font = CPDF_Font::CreateFontFromDict(document_, font_dict);
  if (font && !fonts_.SetAt(font_dict, font)) {
    delete font;
    return nullptr;
  }
  return font;
}

// Sees only fonts already in the map and visits them in map order, which need not be the order of
// loading.
CPDF_Font* CPDF_DocResourceCache::FindLoadedFont(bool (*accept)(CPDF_Font*, const void*),
                                                 const void* context) {
  CQZ_LockGuard guard(lock_);
  void* position = fonts_.GetStartPosition();
  while (position) {
    void* key = nullptr;
    void* value = nullptr;
    fonts_.GetNextAssoc(position, key, value);
    CPDF_Font* font = static_cast<CPDF_Font*>(value);
    if (accept(font, context)) return font;
  }
  return nullptr;
}

CPDF_Image* CPDF_DocResourceCache::LoadImage(CPDF_Stream* stream) {
  if (!stream) return nullptr;
  CQZ_LockGuard guard(lock_);
  // The key is the object number held in a pointer, not an address: object 12 is stored under the
  // pointer value 12. Direct streams would all share the key 0, so that number bypasses both
  // lookup and storing.
  const uint32_t objnum = stream->GetObjNum();
  const void* key = reinterpret_cast<const void*>(static_cast<uintptr_t>(objnum));
  void* cached = nullptr;
  if (objnum && images_.Lookup(key, cached)) return static_cast<CPDF_Image*>(cached);
  CPDF_Image* image = new CPDF_Image(document_);
  if (!image) return nullptr;
  image->LoadImageInfo(stream);
  if (objnum && !images_.SetAt(key, image)) {
    delete image;
    return nullptr;
  }
  return image;
}

CPDF_ColorSpace* CPDF_DocResourceCache::LoadColorSpace(const CPDF_Object* object) {
  if (!object) return nullptr;
  // Stock spaces are answered before the lock is taken, since they touch neither the map nor the
  // nesting counter.
  if (object->GetType() == PDF_OBJECT_NAME)
    return CPDF_ColorSpace::GetStockCSByName(object->GetString().AsView());
  if (object->GetType() != PDF_OBJECT_ARRAY) return nullptr;
  auto* array = static_cast<const CPDF_Array*>(object);
  if (array->GetCount() == 0) return nullptr;
  if (array->GetCount() == 1)
    return CPDF_ColorSpace::GetStockCSByName(array->GetString(0).AsView());
  CQZ_LockGuard guard(lock_);
  void* cached = nullptr;
  if (colorspaces_.Lookup(array, cached)) return static_cast<CPDF_ColorSpace*>(cached);
  return CreateColorSpace(array);
}

// Needs the lock held by LoadColorSpace, which guards the nesting counter as well as the map. A
// nested load comes back through LoadColorSpace on the same thread, so the lock must allow
// re-entry.
CPDF_ColorSpace* CPDF_DocResourceCache::CreateColorSpace(const CPDF_Object* array) {
  // Refusing before the increment keeps the counter balanced.
  if (colorspace_nesting_ >= PDF_MAX_COLORSPACE_DEPTH) return nullptr;
  ++colorspace_nesting_;
  CPDF_ColorSpace* space = CPDF_ColorSpace::Load(document_, array);
  --colorspace_nesting_;
  // A space that leads back to itself may have been stored by a nested load
  // of the same array; that one stays.
  void* nested = nullptr;
  if (space && colorspaces_.Lookup(array, nested)) {
    // The map owns the nested space and others may already point to it. Overwriting the entry
    // would lose that owning pointer, so the space just built is given up instead.
    CPDF_ColorSpace::ReleaseCS(space);
    return static_cast<CPDF_ColorSpace*>(nested);
  }
  if (space && !colorspaces_.SetAt(array, space)) {
    CPDF_ColorSpace::ReleaseCS(space);
    return nullptr;
  }
  return space;
}

CPDF_Pattern* CPDF_DocResourceCache::LoadPattern(const CPDF_Object* object, bool is_shading) {
  if (!object) return nullptr;
  CQZ_LockGuard guard(lock_);
  void* cached = nullptr;
  if (patterns_.Lookup(object, cached)) return static_cast<CPDF_Pattern*>(cached);
  CPDF_Pattern* pattern = CreatePattern(object, is_shading);
  if (pattern && !patterns_.SetAt(object, pattern)) {
    delete pattern;
    return nullptr;
  }
  return pattern;
}

void CPDF_DocResourceCache::DropPattern(const CPDF_Object* object) {
  if (!object) return;
  CQZ_LockGuard guard(lock_);
  void* cached = nullptr;
  if (!patterns_.Lookup(object, cached)) return;
  // The entry leaves the map before the pattern is deleted, both under the lock, so no lookup can
  // return a deleted pattern.
  patterns_.RemoveKey(object);
  delete static_cast<CPDF_Pattern*>(cached);
}

CPDF_Pattern* CPDF_DocResourceCache::CreatePattern(const CPDF_Object* object, bool is_shading) {
  // The flag decides before any dictionary is read, so PatternType plays no part for a shading
  // used directly.
  if (is_shading) return new CPDF_ShadingPattern(document_, object, true);
  const CPDF_Dictionary* dict = object->GetDict();
  if (!dict) return nullptr;
  switch (dict->GetInteger("PatternType")) {
    case PDF_PATTERN_TILING:
      return new CPDF_TilingPattern(document_, object);
    case PDF_PATTERN_SHADING:
      return new CPDF_ShadingPattern(document_, object, false);
    default:
      return nullptr;
  }
}

CPDF_IccProfile* CPDF_DocResourceCache::LoadIccProfile(const CPDF_Stream* stream, int components) {
  if (!stream) return nullptr;
  CQZ_LockGuard guard(lock_);
  void* cached = nullptr;
  // The stream alone is the key: once a profile is stored, the components argument of later calls
  // is not looked at.
  if (icc_profiles_.Lookup(stream, cached)) return static_cast<CPDF_IccProfile*>(cached);
  CPDF_StreamReader data;
  data.LoadStream(stream, false, 0, false);
  auto* profile = new CPDF_IccProfile(data.GetData(), data.GetSize(), components);
  if (profile && !icc_profiles_.SetAt(stream, profile)) {
    delete profile;
    return nullptr;
  }
  return profile;
}

CPDF_StreamReader* CPDF_DocResourceCache::LoadFontFile(const CPDF_Stream* stream) {
  if (!stream) return nullptr;
  CQZ_LockGuard guard(lock_);
  void* cached = nullptr;
  if (font_files_.Lookup(stream, cached)) return static_cast<CPDF_StreamReader*>(cached);
  auto* reader = new CPDF_StreamReader;
  if (!reader) return nullptr;
  const CPDF_Dictionary* dict = stream->GetStreamDict();
  // Lengths of 1200, 30000 and 532 give 31732; zero and negative values add nothing. The sum needs
  // 64 bits, since three lengths of 2147483647 make 6442450941. A sum above UINT32_MAX is passed
  // as 0 rather than cut to its low 32 bits.
  uint64_t expected = 0;
  if (dict) {
    for (const char* key : {"Length1", "Length2", "Length3"}) {
      int length = dict->GetInteger(key);
      if (length > 0) expected += static_cast<uint64_t>(length);
    }
  }
  reader->LoadStream(stream, false, expected > UINT32_MAX ? 0 : static_cast<uint32_t>(expected),
                     false);
  if (!font_files_.SetAt(stream, reader)) {
    delete reader;
    return nullptr;
  }
  return reader;
}
