/*
 * Picks one of two fonts for each character of a generated appearance and measures text with it.
 * The text provider asks the map for fonts by index, and the map loads font 1 when its font or
 * alias is first wanted. A character neither font encodes gets index -1, which has no font and so
 * width 0.
 */
#include "pdfwrite/cpdf_appearancefontmap.h"

#include "pdf/font/cpdf_font.h"
#include "pdf/object/cpdf_dictionary.h"
#include "pdf/page/cpdf_document.h"
#include "pdfwrite/pdf_formfonts.h"

namespace {

bool Encodes(CPDF_Font* font, uint16_t character) {
  return font && font->CharCodeFromUnicode(character) != -1;
}

}  // namespace

CPDF_Font* CPDF_AppearanceFontMap::GetFont(int32_t index) {
  if (index == 0) return font_;
  if (index != 1) return nullptr;
  if (!fallback_font_) LoadFallbackFont();
  return fallback_font_;
}

CQZ_String8 CPDF_AppearanceFontMap::GetFontAlias(int32_t index) {
  if (index == 0) return alias_;
  if (index != 1) return CQZ_String8();
  if (!fallback_font_) LoadFallbackFont();
  return fallback_alias_;
}

void CPDF_AppearanceFontMap::LoadFallbackFont() {
  CPDF_Dictionary* root = document_ ? document_->GetRoot() : nullptr;
  if (!root || !resources_) return;
  CPDF_Dictionary* acroform = root->GetDict("AcroForm");
  CQZ_String8 alias;
  CPDF_Font* font = PDF_GetFormFontForSystemCharset(acroform, document_, &alias);
  if (!font || !font->GetFontDict()) return;
  CPDF_Dictionary* fonts = resources_->GetDict("Font");
  // An entry already under this alias stays as it is, and a font dictionary with object number 0
  // is direct, so no reference can point to it.
  if (fonts && !fonts->KeyExist(alias.AsView()) && font->GetFontDict()->GetObjNum()) {
    fonts->SetAtReference(alias.AsView(), document_->GetStore(), font->GetFontDict()->GetObjNum());
  }
  // Kept even when no entry was added above.
  fallback_font_ = font;
  fallback_alias_ = alias;
}

int32_t CPDF_AppearanceTextProvider::GetCharWidth(int32_t font_index, uint16_t character, int32_t) {
  CPDF_Font* font = font_map_->GetFont(font_index);
  const int32_t code = font ? font->CharCodeFromUnicode(character) : -1;
  // The -1 is caught before the cast, which would turn it into 4294967295.
  return code == -1 ? 0 : font->GetCharWidthF(static_cast<uint32_t>(code));
}

int32_t CPDF_AppearanceTextProvider::GetTypeAscent(int32_t font_index) {
  CPDF_Font* font = font_map_->GetFont(font_index);
  return font ? font->GetAscent() : 0;
}

int32_t CPDF_AppearanceTextProvider::GetTypeDescent(int32_t font_index) {
  CPDF_Font* font = font_map_->GetFont(font_index);
  return font ? font->GetDescent() : 0;
}

int32_t CPDF_AppearanceTextProvider::GetCharFontIndex(uint16_t character, int32_t, int32_t) {
  // A character both fonts encode gets font 0.
  if (Encodes(font_map_->GetFont(0), character)) return 0;
  if (Encodes(font_map_->GetFont(1), character)) return 1;
  return -1;
}
