/*
 * Loads Type 1 fonts and maps their codes to glyphs. v_Load settles flags, Courier widths and base
 * encoding for the standard fonts before it hands over to LoadCommon. LoadGlyphMap then looks up
 * glyphs by name in an embedded program or a symbol face, and by symbol code or Unicode in any
 * other substitute. Both ways store their results in glyph_index_ and encoding_, under the font
 * engine lock.
 */
#include "pdf/font/cpdf_type1font.h"

#include "pdf/font/pdf_encodings.h"
#include "pdf/font/pdf_fontprogram.h"
#include "pdf/font/pdf_glyphnames.h"
#include "pdf/object/cpdf_dictionary.h"
#include "render/font/qz_fontenginelock.h"
#include "render/font/qz_fontnames.h"

namespace {

// The last of the four Courier fonts among the standard indices; all of
// them are 600 units wide.
constexpr int32_t kLastCourier = 3;
constexpr int32_t kCourierWidth = 600;
constexpr uint32_t kSpaceCode = 32;

bool IsSpaceOrNotdef(const char* name) {
  return CQZ_String8View(name) == ".notdef" || CQZ_String8View(name) == "space";
}

uint16_t UnicodeOfName(const char* name) {
  return static_cast<uint16_t>(PDF_UnicodeFromGlyphName(name));
}

}  // namespace

bool CPDF_Type1Font::v_Load() {
  standard_index_ = QZ_GetStandardFontName(&base_font_);
  uint32_t missing_flags = PDF_FONT_NONSYMBOLIC;
  if (standard_index_ >= 0) {
    missing_flags = IsSymbolOrDingbats() ? PDF_FONT_SYMBOLIC : PDF_FONT_NONSYMBOLIC;
    // The default holds only until the descriptor is read: a Flags entry there, even 0, replaces
    // it.
    flags_ = missing_flags;
    const CPDF_Dictionary* descriptor = font_dict_->GetDict("FontDescriptor");
    if (descriptor && descriptor->KeyExist("Flags")) {
      flags_ = static_cast<uint32_t>(descriptor->GetInteger("Flags"));
    }
    if (standard_index_ <= kLastCourier) {
      for (uint32_t code = 0; code < 256; ++code) SetWidth(code, kCourierWidth);
    }
    // Symbol and ZapfDingbats take their own encodings whatever the flags say; the other standard
    // fonts get the Standard one only when nonsymbolic.
    if (standard_index_ == PDF_STANDARD_SYMBOL) {
      base_encoding_ = PDF_ENCODING_ADOBE_SYMBOL;
    } else if (standard_index_ == PDF_STANDARD_ZAPFDINGBATS) {
      base_encoding_ = PDF_ENCODING_ZAPFDINGBATS;
    } else if (flags_ & PDF_FONT_NONSYMBOLIC) {
      base_encoding_ = PDF_ENCODING_STANDARD;
    }
    // Passes on the flags just settled, so a descriptor's Flags value is not overruled by the
    // default.
    missing_flags = flags_;
  }
  return LoadCommon(missing_flags);
}

void CPDF_Type1Font::LoadGlyphMap() {
  FT_Face face = font_.GetFace();
  CQZ_LockGuard engine(QZ_GetFontEngineLock());
  // Symbol and ZapfDingbats go by glyph name even when they are not embedded.
  if (IsEmbedded() || IsSymbolOrDingbats()) {
    LoadProgramGlyphs(face);
  } else {
    LoadSubstituteGlyphs(face);
  }
}

// The font's own program (or the standard symbol faces): glyphs by name,
// through the program's own charmap where names are missing.
void CPDF_Type1Font::LoadProgramGlyphs(FT_Face face) {
  PDF_SelectNonUnicodeCharmap(face);
  const bool symbolic = (flags_ & PDF_FONT_SYMBOLIC) != 0;
  for (uint32_t code = 0; code < 256; ++code) {
    const char* name = GetGlyphName(code);
    if (!name) {
      // Only symbolic fonts try the bare code; for others an unnamed code keeps the entry it had.
      if (symbolic) glyph_index_[code] = static_cast<uint16_t>(FT_Get_Char_Index(face, code));
      continue;
    }
    encoding_.SetUnicode(static_cast<int32_t>(code), UnicodeOfName(name));
    glyph_index_[code] = static_cast<uint16_t>(FT_Get_Name_Index(face, const_cast<char*>(name)));
    // A symbolic font keeps glyph 0 for a name its program lacks, while a nonsymbolic one goes on
    // to the fallbacks.
    if (glyph_index_[code] != 0 || symbolic) continue;
    if (IsSpaceOrNotdef(name)) {
      encoding_.SetUnicode(static_cast<int32_t>(code), kSpaceCode);
      // A blank needs no glyph, so it is marked unset rather than looked up by code, which could
      // hit a visible one.
      glyph_index_[code] = kUnset;
    } else {
      glyph_index_[code] = static_cast<uint16_t>(FT_Get_Char_Index(face, code));
    }
  }
}

// A substitute face: glyphs through its symbol charmap, else by the Unicode
// of each name.
void CPDF_Type1Font::LoadSubstituteGlyphs(FT_Face face) {
  if (PDF_SelectCharmap(face, PDF_PLATFORM_MICROSOFT, PDF_MS_ENCODING_SYMBOL)) {
    bool found = false;
    for (uint32_t code = 0; code < 256; ++code) {
      glyph_index_[code] = static_cast<uint16_t>(PDF_SymbolGlyphIndex(face, code));
      found = found || glyph_index_[code] != 0;
    }
    // Returning here leaves the Unicode values in encoding_ as they were, since this path sets
    // glyphs only.
    if (found) return;
  }
  PDF_SelectUnicodeCharmap(face);
  // The built-in id has no name table, so the Standard encoding must be in place before the loop
  // asks for names.
  if (base_encoding_ == PDF_ENCODING_BUILTIN) base_encoding_ = PDF_ENCODING_STANDARD;
  for (uint32_t code = 0; code < 256; ++code) {
    const char* name = GetGlyphName(code);
    if (!name) continue;
    const uint16_t unicode = UnicodeOfName(name);
    encoding_.SetUnicode(static_cast<int32_t>(code), unicode);
    glyph_index_[code] = static_cast<uint16_t>(FT_Get_Char_Index(face, unicode));
    // .notdef is shown as a space, both in its glyph and in its Unicode value.
    if (glyph_index_[code] == 0 && CQZ_String8View(name) == ".notdef") {
      encoding_.SetUnicode(static_cast<int32_t>(code), kSpaceCode);
      glyph_index_[code] = static_cast<uint16_t>(FT_Get_Char_Index(face, kSpaceCode));
    }
  }
}
