#include "pdf/font/cpdf_fontglobals.h"

#include "pdf/font/cpdf_font.h"
#include "pdf/object/cpdf_dictionary.h"

CQZ_Lock* PDF_GetStandardFontLock() {
  static CQZ_Lock* lock = new CQZ_Lock;
  return lock;
}

CPDF_FontGlobals::~CPDF_FontGlobals() {
  for (CPDF_Font*& font : standard_fonts_) {
    if (!font) continue;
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
  standard_tried_[index] = true;
  CPDF_Dictionary* dict = new CPDF_Dictionary;
  if (!dict) return nullptr;
  dict->SetAtName("Type", "Font");
  dict->SetAtName("Subtype", "Type1");
  dict->SetAtName("BaseFont", QZ_GetStandardFontNameAt(index));
  dict->SetAtName("Encoding", "WinAnsiEncoding");
  standard_fonts_[index] = CPDF_Font::CreateFontFromDict(nullptr, dict);
  if (!standard_fonts_[index]) dict->Release();
  return standard_fonts_[index];
}
