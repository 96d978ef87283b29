// The number texts of the Print dialog and its preview: scales as
// percentages, lengths with one decimal, sizes in inches, and the cleaning
// of numbers typed into the page and zoom boxes.
#pragma once

#include <cstdint>
#include <string>

// "%lf" of the value without its final zeros and a final ".".
std::string KWE_FormatDecimal(double value);
// A scale as a percentage rounded to two decimals: 0.6667 gives "66.67%".
std::string KWE_FormatPercent(double scale);
// A length rounded to one decimal, always with one: 11 gives "11.0".
std::string KWE_FormatOneDecimal(double length);
// "8.5 x 11.0 in".
std::string KWE_FormatSizeText(double width, double height, const std::string& unit);

// Points to inches with 1/72 held as a single-precision float.
float KWE_PointsToInches(float points);
// Device pixels to inches at the resolution (0 for a resolution of 0).
float KWE_DeviceToInches(int32_t pixels, int32_t dpi);

// The leading digits of the text ("5 of 12" gives "5").
std::string KWE_CleanPageNumber(const std::string& text);
// The leading digits with one "." that is not first and has a digit after
// it ("137.5%" gives "137.5").
std::string KWE_CleanScaleNumber(const std::string& text);
// The largest scale typed into the zoom box (10000 %) and the widest gap
// typed as the spacing between the pages of a sheet, in inches: beyond
// them the preview's and the sheet's pixel sizes leave the 32-bit range.
constexpr double KWE_MAX_TYPED_SCALE = 100.0;
constexpr double KWE_MAX_TYPED_SPACING = 100.0;
// The zoom box's text as a scale (137.5 gives 1.375); false when nothing
// of it is a number or the scale passes the largest one.
bool KWE_ReadTypedScale(const std::string& text, double* scale);
// The spacing box's text in inches; false for 0 (also no number) and for
// a gap wider than the widest one, either way.
bool KWE_ReadTypedSpacing(const std::string& text, float* spacing);

// The number at the start of the text, as the dialog reads its fields: an
// optional sign and the leading digits; 0 without digits. Saturates at the
// 32-bit range.
int32_t KWE_LeadingNumber(const std::string& text);

// The progress line of step n of t: the module's "Printing %d of %d : %d "
// filled with n, t and the whole percentage (toward zero), then "%".
std::string KWE_FormatPrintStep(const std::string& format, int32_t n, int32_t t);
