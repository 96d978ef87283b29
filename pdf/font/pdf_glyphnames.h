// Glyph names and Unicode values through the Adobe Glyph List, with the
// "uniXXXX" and "uXXXX[XX]" forms.
#pragma once

#include <cstdint>

#include "base/cqz_string8.h"

// The code point of a glyph name: "uni" + four upper-case hexadecimal
// digits, "u" + four to six of them (either optionally followed by a
// period and a suffix), else the Adobe Glyph List's value (the first code
// point of names that stand for several); 0 when the name is unknown.
uint32_t PDF_UnicodeFromGlyphName(CQZ_String8View name);

// The first Adobe Glyph List name (in byte order) whose value is unicode;
// empty when none is.
CQZ_String8 PDF_GlyphNameFromUnicode(uint32_t unicode);
