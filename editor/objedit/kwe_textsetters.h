// The changes the "Text" property rows make to one text object: its text in
// the text form, render mode, spacing, font, size and horizontal scale.
// Each recomputes the object's positions and box.
#pragma once

#include "base/cqz_string8.h"

class CPDF_Font;
class CPDF_TextObject;

// Answers of KWE_SetTextString.
enum : int {
  KWE_TEXT_REFUSED = 0,  // the text does not parse in the object's font
  KWE_TEXT_SET = 1,
  KWE_TEXT_UNCHANGED = 2,  // the text holds no character
};
int KWE_SetTextString(CPDF_TextObject* text, const CQZ_String8& form);

void KWE_SetTextRenderMode(CPDF_TextObject* text, int mode);
// Text that is no number sets 0.
void KWE_SetTextCharSpace(CPDF_TextObject* text, const char* number);
void KWE_SetTextWordSpace(CPDF_TextObject* text, const char* number);

// Answers of KWE_SetTextFont.
enum : int {
  KWE_FONT_SET = 1,
  KWE_FONT_OTHER_FAMILY = 0,   // one of the fonts is a CID font, the other not
  KWE_FONT_MISSING_CHARS = 2,  // the new font has no code for some character
};
// The characters are encoded anew for the new font, by their Unicode values.
int KWE_SetTextFont(CPDF_TextObject* text, CPDF_Font* font);

// The vertical size becomes the number; false (nothing changes) for 0, for
// text that is no number and for a matrix without vertical size.
bool KWE_SetTextFontSize(CPDF_TextObject* text, const char* number);
// The horizontal size becomes the percentage of the vertical size; false
// for 0 and for a matrix without horizontal or vertical size.
bool KWE_SetTextHorizontalScale(CPDF_TextObject* text, const char* percent);

// Whether any item is a position adjustment (a kerning number).
bool KWE_HasPositionAdjustments(const CPDF_TextObject* text);
