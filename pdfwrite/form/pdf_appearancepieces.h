// The pieces an appearance stream is built from: colour operators, borders
// of five styles and the text operators of a laid-out variable text. Each
// gives the content text, empty when there is nothing to draw; the caller
// brackets non-empty pieces with "q" and "Q".
#pragma once

#include <cstdint>

#include "base/cqz_rect.h"
#include "base/cqz_string8.h"
#include "base/cqz_string8view.h"

class CPDF_Array;
class CPDF_VariableTextIterator;
class IPDF_AppearanceFontMap;
struct CPDF_WordRange;

// Colour kinds.
enum : int32_t {
  PDF_APPEARANCE_COLOR_NONE = 0,
  PDF_APPEARANCE_COLOR_GRAY = 1,
  PDF_APPEARANCE_COLOR_RGB = 2,
  PDF_APPEARANCE_COLOR_CMYK = 3,
};

// Components beyond the kind are 0; a zeroed record has no colour.
struct CPDF_AppearanceColor {
  int32_t kind = PDF_APPEARANCE_COLOR_NONE;
  float c1 = 0, c2 = 0, c3 = 0, c4 = 0;
};

struct CPDF_AppearanceDash {
  int32_t on = 3;
  int32_t off = 0;
  int32_t phase = 0;
};

// Border styles; any other value draws as solid.
enum : int32_t {
  PDF_BORDER_SOLID = 0,
  PDF_BORDER_DASHED = 1,
  PDF_BORDER_BEVELED = 2,
  PDF_BORDER_INSET = 3,
  PDF_BORDER_UNDERLINE = 4,
};

// "g", "rg" or "k" with the components for filling (lower case) or
// stroking (upper case); empty for no colour.
CQZ_String8 PDF_GenerateColorOperator(const CPDF_AppearanceColor& color, bool fill);
// The colour a default-appearance string sets: its first "g" with one
// operand, else its first "rg" with three, else "k" with four; else none.
CPDF_AppearanceColor PDF_ParseDAColor(CQZ_String8View default_appearance);
// 1 number gray, 3 RGB, 4 CMYK; any other count (or no array) none.
CPDF_AppearanceColor PDF_ArrayToAppearanceColor(const CPDF_Array* array);

// The border of the rectangle, width wide, inside it.
CQZ_String8 PDF_GenerateBorder(const CQZ_RectF& rect, float width,
                               const CPDF_AppearanceColor& color,
                               const CPDF_AppearanceColor& left_top,
                               const CPDF_AppearanceColor& right_bottom, int32_t style,
                               const CPDF_AppearanceDash& dash);

// The bytes of the character in the map's font of the index; one byte of
// the password character when there is one. Empty when no font encodes it.
CQZ_String8 PDF_GetWordCodes(IPDF_AppearanceFontMap* map, int32_t font_index, uint16_t character,
                             uint16_t password_char);
// "(codes) Tj"; empty for no codes.
CQZ_String8 PDF_GetShowTextOperator(const CQZ_String8& codes);
// "/alias size Tf" with the alias written as a PDF name; empty without an
// alias or for a size that is not above 0.
CQZ_String8 PDF_GetFontOperator(IPDF_AppearanceFontMap* map, int32_t font_index, float size);
// The text operators of the laid-out text the iterator walks, moved by the
// offset: one show per run of a font on a line (continuous), or one
// positioned show per character (comb cells). A visible range bounds the
// walk.
CQZ_String8 PDF_GenerateTextContent(IPDF_AppearanceFontMap* map,
                                    CPDF_VariableTextIterator* iterator, float offset_x,
                                    float offset_y, bool continuous, uint16_t password_char,
                                    const CPDF_WordRange* visible);
