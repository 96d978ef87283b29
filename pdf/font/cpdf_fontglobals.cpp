/*
 * Creates the shared standard fonts on demand and hands out the built-in CJK data. The free
 * functions reach the globals through the module manager, and PDF_GetCMapManager passes a null on
 * to its caller. Standard fonts are built from a small dictionary made here, which the globals
 * must release themselves after the font is gone. The CJK setters and getters share one range
 * check on the charset, which keeps the array index within bounds.
 */
#include "pdf/font/cpdf_fontglobals.h"

#include "pdf/cpdf_modulemanager.h"
#include "pdf/font/cpdf_font.h"
#include "pdf/object/cpdf_dictionary.h"

CPDF_FontGlobals* PDF_GetFontGlobals() {
  CPDF_ModuleManager* manager = CPDF_ModuleManager::Get();
  return manager ? manager->GetPageModule()->GetFontGlobals() : nullptr;
}

CPDF_CMapManager* PDF_GetCMapManager() {
  CPDF_FontGlobals* globals = PDF_GetFontGlobals();
  return globals ? globals->GetCMapManager() : nullptr;
}

CQZ_Lock* PDF_GetStandardFontLock() {
  // A local static is initialised once even if two threads arrive together, so both get the same
  // lock.
  static CQZ_Lock* lock = new CQZ_Lock;
  return lock;
}

CPDF_FontGlobals::~CPDF_FontGlobals() {
  for (CPDF_Font*& font : standard_fonts_) {
    if (!font) continue;
    // The dictionary pointer has to be read before the font is deleted, and the dictionary is
    // released only after the font that was built on it.
    CPDF_Dictionary* dict = font->GetFontDict();
    delete font;
    dict->Release();
    font = nullptr;
  }
}

CPDF_Font* CPDF_FontGlobals::GetStandardFont(int32_t index) {
  if (index < 0 || index >= QZ_STANDARD_FONT_COUNT) return nullptr;
  CQZ_LockGuard guard(PDF_GetStandardFontLock());
  if (standard_tried_[index]) return standard_fonts_[index];
  // Marked before the attempt, so every failure below, including a failed allocation, leaves a
  // null that later calls return at once.
  standard_tried_[index] = true;
  CPDF_Dictionary* dict = new CPDF_Dictionary;
  if (!dict) return nullptr;
  dict->SetAtName("Type", "Font");
  dict->SetAtName("Subtype", "Type1");
  dict->SetAtName("BaseFont", QZ_GetStandardFontNameAt(index));
  dict->SetAtName("Encoding", "WinAnsiEncoding");
  standard_fonts_[index] = CPDF_Font::CreateFontFromDict(nullptr, dict);
  // Without a font nothing in the slot leads to the dictionary any more, so it is released here
  // and not in the destructor.
  if (!standard_fonts_[index]) dict->Release();
  return standard_fonts_[index];
}

void CPDF_FontGlobals::SetEmbeddedCMaps(int32_t charset, const CPDF_EmbeddedCMapEntry* list,
                                        int32_t count) {
  if (charset <= PDF_CHARSET_NONE || charset >= PDF_CHARSET_UCS) return;
  // Only the pointer and count are kept, so the list must outlive the globals. The charset is the
  // array index, hence the check above.
  embedded_cmaps_[charset] = {list, count};
}

void CPDF_FontGlobals::SetEmbeddedCID2Unicode(int32_t charset, const uint16_t* table,
                                              int32_t count) {
  if (charset <= PDF_CHARSET_NONE || charset >= PDF_CHARSET_UCS) return;
  embedded_cid2unicode_[charset] = {table, count};
}

const CPDF_EmbeddedCMapEntry* CPDF_FontGlobals::GetEmbeddedCMaps(int32_t charset,
                                                                 int32_t* count) const {
  const bool known = charset > PDF_CHARSET_NONE && charset < PDF_CHARSET_UCS;
  *count = known ? embedded_cmaps_[charset].count : 0;
  return known ? embedded_cmaps_[charset].data : nullptr;
}

const uint16_t* CPDF_FontGlobals::GetEmbeddedCID2Unicode(int32_t charset, int32_t* count) const {
  const bool known = charset > PDF_CHARSET_NONE && charset < PDF_CHARSET_UCS;
  *count = known ? embedded_cid2unicode_[charset].count : 0;
  return known ? embedded_cid2unicode_[charset].data : nullptr;
}
