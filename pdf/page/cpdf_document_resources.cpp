// The document's resource loaders: thin doors to the page module's cache.
#include "pdf/page/cpdf_docresourcecache.h"
#include "pdf/page/cpdf_document.h"

// A document without a resource cache gives null here, as do the other loaders below. Callers must
// be ready for null and cannot tell a missing cache from a null that the cache itself returned.
CPDF_Font* CPDF_Document::LoadFont(CPDF_Dictionary* font_dict) {
  return resource_cache_ ? resource_cache_->LoadFont(font_dict) : nullptr;
}

CPDF_ColorSpace* CPDF_Document::LoadColorSpace(const CPDF_Object* object) {
  return resource_cache_ ? resource_cache_->LoadColorSpace(object) : nullptr;
}

CPDF_Pattern* CPDF_Document::LoadPattern(const CPDF_Object* object, bool is_shading) {
  return resource_cache_ ? resource_cache_->LoadPattern(object, is_shading) : nullptr;
}

// Unlike the loaders, this reports nothing: without a cache the call simply has no effect, and the
// caller does not learn of it.
void CPDF_Document::DropPattern(const CPDF_Object* object) {
  if (resource_cache_) resource_cache_->DropPattern(object);
}

CPDF_IccProfile* CPDF_Document::LoadIccProfile(const CPDF_Stream* stream, int components) {
  return resource_cache_ ? resource_cache_->LoadIccProfile(stream, components) : nullptr;
}

CPDF_Image* CPDF_Document::LoadImage(CPDF_Stream* stream) {
  return resource_cache_ ? resource_cache_->LoadImage(stream) : nullptr;
}

CPDF_StreamReader* CPDF_Document::LoadFontFile(const CPDF_Stream* stream) {
  return resource_cache_ ? resource_cache_->LoadFontFile(stream) : nullptr;
}
