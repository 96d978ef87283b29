// The texts the property rows and the colour panes show for a colour:
// RGB or Lab, CMYK, gray or separation, and indexed, each with its alpha.
// Percentages are the integer part of x * 100 + 0.5; CMYK components take
// the integer part of x * 100.5.
#pragma once

#include "base/cqz_string8.h"

struct CPDF_StateColor;

// Percent of a value between 0 and 1, as the rows show it (values beyond
// the integer range saturate, NaN shows 0).
int KWE_PercentOf(float value);
// A CMYK component as the rows show it, saturating the same way.
int KWE_CmykPercentOf(float value);

// The colour's 8-bit channels; false without a space or when it cannot
// convert (then r, g and b are 0).
bool KWE_GetColorRGB(const CPDF_StateColor& color, int* r, int* g, int* b);

// Writers of one colour family; each returns 0 when the colour or its space
// is missing, else 1. defColorCS is the display colour space setting
// (2 RGB, 3 CMYK).
int KWE_FormatRgbOrLabColor(const CPDF_StateColor* color, CQZ_String8* out, float alpha,
                            int ownSpace);
int KWE_FormatCmykColor(const CPDF_StateColor* color, CQZ_String8* out, float alpha);
int KWE_FormatGrayOrSeparationColor(const CPDF_StateColor* color, CQZ_String8* out, float alpha,
                                    int separation);
int KWE_FormatIndexedColor(const CPDF_StateColor* color, CQZ_String8* out, float alpha);
// The text of a colour of the family; 0 when the family is -1 or the colour
// is missing, else 1 (also when the family has no text form and out is left
// empty).
int KWE_FormatColor(CQZ_String8* out, int family, const CPDF_StateColor* color, float alpha,
                    int ownSpace, int defColorCS);
