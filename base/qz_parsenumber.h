// Number parsing of PDF number tokens: integers and reals without exponents.
#pragma once

#include <cstdint>

class CQZ_String8View;

// A token holding '.' anywhere is a real: is_integer false and real set from
// QZ_StringToFloat. Otherwise is_integer true and integer set: an optional
// sign, then the decimal digits up to the first other character (an empty
// token gives 0; digits beyond the 32-bit range saturate at its ends). Only
// the value that is_integer names is written.
void QZ_ParseNumber(const CQZ_String8View& text, bool& is_integer, int32_t& integer, float& real);

// An optional sign; every character before the first '.' counts as a digit
// worth its code minus that of '0' (no check is made); at most 11 fraction
// digits after it. A value beyond the float range saturates at its largest
// finite magnitude; an empty text gives 0.
float QZ_StringToFloat(const CQZ_String8View& text);
