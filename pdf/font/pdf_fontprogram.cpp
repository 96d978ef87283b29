/*
 * Converts font units and picks charmaps on a FreeType face; a selection stays on the face and
 * governs later character lookups.
 */
#include "pdf/font/pdf_fontprogram.h"

#include <initializer_list>

int32_t PDF_FontUnitsToThousandths(int64_t units, int64_t units_per_em) {
  if (units_per_em == 0) return static_cast<int32_t>(units);
  // Half an em's units are added to round: 1366 units at 2048 per em give 667, where plain
  // division gives 666.
  return static_cast<int32_t>((units * 1000 + units_per_em / 2) / units_per_em);
}

void PDF_SelectNonUnicodeCharmap(FT_Face face) {
  if (face->num_charmaps == 0) return;
  if (face->charmaps[0]->encoding != FT_ENCODING_UNICODE) {
    FT_Set_Charmap(face, face->charmaps[0]);
  } else if (face->num_charmaps > 1) {
    FT_Set_Charmap(face, face->charmaps[1]);
  }
}

bool PDF_SelectCharmap(FT_Face face, int32_t platform, int32_t encoding) {
  for (FT_Int i = 0; i < face->num_charmaps; ++i) {
    const FT_CharMap charmap = face->charmaps[i];
    if (charmap->platform_id == platform && charmap->encoding_id == encoding) {
      // The first match decides; if FreeType refuses it, no later charmap is tried.
      return FT_Set_Charmap(face, charmap) == 0;
    }
  }
  return false;
}

bool PDF_SelectUnicodeCharmap(FT_Face face) {
  return FT_Select_Charmap(face, FT_ENCODING_UNICODE) == 0;
}

uint32_t PDF_SymbolGlyphIndex(FT_Face face, uint32_t code) {
  // Code 0x41 is tried as 0x41, 0xF041, 0xF141 and 0xF241.
  for (uint32_t page : {0u, 0xF000u, 0xF100u, 0xF200u}) {
    const FT_UInt glyph = FT_Get_Char_Index(face, page + code);
    if (glyph != 0) return glyph;
  }
  return 0;
}
