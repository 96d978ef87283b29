// Default colours moved to another colour-space family: the fill and then
// the stroke colour of a colour state become DeviceRGB (family 2) or
// DeviceCMYK (family 3) through their colour space's own conversion.
#pragma once

#include "pdf/page/cpdf_graphicstates.h"

class IPDF_ResourceLoader;

// The loader that gives a colour set in a stock space its component count
// (without one the components are not taken).
IPDF_ResourceLoader* KWE_StockColorLoader();

// A colour already in the family, a colour without a space and any other
// family are left as they are. The state holds data (is writable) or
// nothing changes.
void KWE_ConvertColorState(CPDF_ColorState* state, int family);

// The default colours of a new colour state: with family 2 (DeviceRGB) fill
// and stroke become (0, 0, 0) in DeviceRGB, with any other family (1, 1, 1, 0)
// in DeviceCMYK. The state holds data (is writable) or nothing changes.
void KWE_SetDefaultColors(CPDF_ColorState* state, int family);
