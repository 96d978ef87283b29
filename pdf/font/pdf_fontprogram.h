// Helpers over a font program's FreeType face shared by the PDF fonts:
// charmap selection and the conversion of font units to 1/1000 em. Call
// them under the font engine lock.
#pragma once

#include <cstdint>

#include <ft2build.h>
#include FT_FREETYPE_H

// Charmap platform and encoding ids of TrueType programs.
constexpr int32_t PDF_PLATFORM_MACINTOSH = 1;
constexpr int32_t PDF_PLATFORM_MICROSOFT = 3;
constexpr int32_t PDF_MAC_ENCODING_ROMAN = 0;
constexpr int32_t PDF_MS_ENCODING_SYMBOL = 0;

// (units x 1000 + units per em / 2) / units per em; the units themselves
// when the face has no units per em.
int32_t PDF_FontUnitsToThousandths(int64_t units, int64_t units_per_em);

// Selects the first charmap that is not Unicode (the second when the first
// is); nothing when the only one is Unicode.
void PDF_SelectNonUnicodeCharmap(FT_Face face);

// Selects the charmap of the platform and encoding; false when the face has
// none.
bool PDF_SelectCharmap(FT_Face face, int32_t platform, int32_t encoding);

// Selects a Unicode charmap; false when the face has none.
bool PDF_SelectUnicodeCharmap(FT_Face face);

// The glyph of a code in a symbol charmap: the first non-zero of the code
// itself and the code in the private-use pages F000, F100 and F200.
uint32_t PDF_SymbolGlyphIndex(FT_Face face, uint32_t code);
