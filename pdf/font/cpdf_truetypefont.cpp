/*
 * Fills the 256-entry glyph table of a TrueType simple font and the Unicode value that goes with
 * each code. Fonts with a plain encoding or the nonsymbolic flag go from code to glyph name to
 * glyph; the others try the symbol, Mac Roman and Unicode charmaps in turn, ending with the code
 * itself as glyph index. The charmap selected on the FreeType face is state shared between the
 * steps, so a lookup must follow its own selection. The whole fill runs under the font engine
 * lock.
 */
#include "pdf/font/cpdf_truetypefont.h"

#include "pdf/font/pdf_encodings.h"
#include "pdf/font/pdf_fontprogram.h"
#include "pdf/font/pdf_glyphnames.h"
#include "render/font/qz_fontenginelock.h"

namespace {

constexpr uint32_t kSpaceCode = 32;

uint16_t GlyphOrNone(FT_UInt glyph) { return static_cast<uint16_t>(glyph); }

}  // namespace

void CPDF_TrueTypeFont::LoadGlyphMap() {
  FT_Face face = font_.GetFace();
  CQZ_LockGuard engine(QZ_GetFontEngineLock());
  // A Differences array rules out this shortcut, so a font with one takes the named path only when
  // flagged nonsymbolic.
  const bool plain_encoding =
      (base_encoding_ == PDF_ENCODING_WINANSI || base_encoding_ == PDF_ENCODING_MACROMAN) &&
      !differences_;
  if (plain_encoding || (flags_ & PDF_FONT_NONSYMBOLIC)) {
    LoadNamedGlyphs(face, ChooseNamedCharmap(face));
    return;
  }
  // Each loader that finds its charmap rewrites all 256 glyphs, so zeros left by a failed one do
  // no harm to the next.
  if (LoadSymbolGlyphs(face) || LoadMacRomanGlyphs(face) || LoadUnicodeGlyphs(face)) return;
  for (uint32_t code = 0; code < 256; ++code) glyph_index_[code] = static_cast<uint16_t>(code);
}

// Leaves the chosen charmap selected on the face, where LoadNamedGlyphs uses it. Without a Unicode
// charmap, nonsymbolic fonts prefer Mac Roman to symbol and the others the reverse.
CPDF_TrueTypeFont::CharmapKind CPDF_TrueTypeFont::ChooseNamedCharmap(FT_Face face) const {
  if (PDF_SelectUnicodeCharmap(face)) return CharmapKind::kUnicode;
  const bool mac_first = (flags_ & PDF_FONT_NONSYMBOLIC) != 0;
  if (mac_first && PDF_SelectCharmap(face, PDF_PLATFORM_MACINTOSH, PDF_MAC_ENCODING_ROMAN)) {
    return CharmapKind::kMacRoman;
  }
  if (PDF_SelectCharmap(face, PDF_PLATFORM_MICROSOFT, PDF_MS_ENCODING_SYMBOL)) {
    return CharmapKind::kSymbol;
  }
  if (!mac_first && PDF_SelectCharmap(face, PDF_PLATFORM_MACINTOSH, PDF_MAC_ENCODING_ROMAN)) {
    return CharmapKind::kMacRoman;
  }
  return CharmapKind::kNone;
}

// Codes named by the encoding find their glyphs through the character the
// name stands for, else by the name, else by the code.
void CPDF_TrueTypeFont::LoadNamedGlyphs(FT_Face face, CharmapKind kind) {
  for (uint32_t code = 0; code < 256; ++code) {
    const char* name = GetGlyphName(code);
    if (!name) {
      // An unnamed code shows glyph 0 of an embedded program, but stays marked as unset for a
      // substitute face.
      glyph_index_[code] = IsEmbedded() ? 0 : kUnset;
      continue;
    }
    const uint32_t unicode = PDF_UnicodeFromGlyphName(name) & 0xFFFF;
    encoding_.SetUnicode(static_cast<int32_t>(code), static_cast<uint16_t>(unicode));
    FT_UInt glyph = 0;
    // A symbol charmap is keyed by code, not by Unicode, so the name plays no part here.
    if (kind == CharmapKind::kSymbol) {
      glyph = PDF_SymbolGlyphIndex(face, code);
    } else if (unicode != 0 && kind == CharmapKind::kUnicode) {
      glyph = FT_Get_Char_Index(face, unicode);
    } else if (unicode != 0 && kind == CharmapKind::kMacRoman) {
      // The Mac charmap is keyed by Mac Roman codes: Adieresis gives U+00C4, which is looked up as
      // 0x80.
      glyph = FT_Get_Char_Index(face,
                                PDF_CharCodeFromUnicodeByCharmap(PDF_CHARMAP_APPLE_ROMAN, unicode));
    }
    // Also reached by names without a Unicode value, which skip the lookups by character above.
    if (glyph == 0) {
      if (CQZ_String8View(name) == ".notdef") {
        glyph = FT_Get_Char_Index(face, kSpaceCode);
      } else {
        glyph = FT_Get_Name_Index(face, const_cast<char*>(name));
        if (glyph == 0) glyph = FT_Get_Char_Index(face, code);
      }
    }
    glyph_index_[code] = GlyphOrNone(glyph);
  }
}

bool CPDF_TrueTypeFont::LoadSymbolGlyphs(FT_Face face) {
  if (!PDF_SelectCharmap(face, PDF_PLATFORM_MICROSOFT, PDF_MS_ENCODING_SYMBOL)) return false;
  bool found = false;
  for (uint32_t code = 0; code < 256; ++code) {
    glyph_index_[code] = GlyphOrNone(PDF_SymbolGlyphIndex(face, code));
    found = found || glyph_index_[code] != 0;
  }
  // A charmap that yields no glyph at all counts as absent, so the caller goes on to the next
  // loader.
  if (!found) return false;
  // The glyphs are already stored, so changing the charmap now cannot alter them; the selection
  // only tests whether Mac Roman may supply the Unicode values.
  const bool mac = base_encoding_ == PDF_ENCODING_BUILTIN &&
                   PDF_SelectCharmap(face, PDF_PLATFORM_MACINTOSH, PDF_MAC_ENCODING_ROMAN);
  for (uint32_t code = 0; code < 256; ++code) {
    uint32_t unicode = 0;
    if (base_encoding_ != PDF_ENCODING_BUILTIN) {
      if (const char* name = GetGlyphName(code)) unicode = PDF_UnicodeFromGlyphName(name);
    } else if (mac) {
      unicode = PDF_UnicodeFromCharmapCode(PDF_CHARMAP_APPLE_ROMAN, code);
    }
    encoding_.SetUnicode(static_cast<int32_t>(code), static_cast<uint16_t>(unicode));
  }
  return true;
}

bool CPDF_TrueTypeFont::LoadMacRomanGlyphs(FT_Face face) {
  if (!PDF_SelectCharmap(face, PDF_PLATFORM_MACINTOSH, PDF_MAC_ENCODING_ROMAN)) return false;
  bool found = false;
  for (uint32_t code = 0; code < 256; ++code) {
    glyph_index_[code] = GlyphOrNone(FT_Get_Char_Index(face, code));
    encoding_.SetUnicode(
        static_cast<int32_t>(code),
        static_cast<uint16_t>(PDF_UnicodeFromCharmapCode(PDF_CHARMAP_APPLE_ROMAN, code)));
    found = found || glyph_index_[code] != 0;
  }
  // An embedded program is accepted even when all its glyphs came out 0; a substitute needs at
  // least one hit.
  return IsEmbedded() || found;
}

bool CPDF_TrueTypeFont::LoadUnicodeGlyphs(FT_Face face) {
  if (!PDF_SelectUnicodeCharmap(face)) return false;
  const uint16_t* table = PDF_GetEncodingTable(base_encoding_);
  bool found = false;
  for (uint32_t code = 0; code < 256; ++code) {
    // For embedded programs the code itself serves as the character. Otherwise a Differences name
    // comes first, then the base encoding: code 0x80 under WinAnsi becomes U+20AC.
    uint32_t unicode = code;
    if (!IsEmbedded()) {
      if (differences_ && !differences_->names[code].IsEmpty()) {
        unicode = PDF_UnicodeFromGlyphName(differences_->names[code]) & 0xFFFF;
      } else if (table) {
        unicode = table[code];
      }
    }
    encoding_.SetUnicode(static_cast<int32_t>(code), static_cast<uint16_t>(unicode));
    glyph_index_[code] = GlyphOrNone(FT_Get_Char_Index(face, unicode));
    found = found || glyph_index_[code] != 0;
  }
  return found;
}
