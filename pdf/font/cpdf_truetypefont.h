// TrueType simple fonts.
#pragma once

#include "pdf/font/cpdf_simplefont.h"

// A simple font whose glyph table is filled from one of the program's charmaps. The three bool
// loaders are tried in order, and false hands over to the next.
class CPDF_TrueTypeFont : public CPDF_SimpleFont {
 public:
  CPDF_TrueTypeFont() : CPDF_SimpleFont(PDF_FONT_TRUETYPE) {}

 protected:
  bool v_Load() override { return LoadCommon(PDF_FONT_NONSYMBOLIC); }
  void LoadGlyphMap() override;

 private:
  // Which charmap the glyphs of named codes come through.
  enum class CharmapKind { kNone, kUnicode, kMacRoman, kSymbol };

  // Selects the charmap that LoadNamedGlyphs then reads.
  CharmapKind ChooseNamedCharmap(FT_Face face) const;
  void LoadNamedGlyphs(FT_Face face, CharmapKind kind);
  bool LoadSymbolGlyphs(FT_Face face);
  bool LoadMacRomanGlyphs(FT_Face face);
  bool LoadUnicodeGlyphs(FT_Face face);
};
