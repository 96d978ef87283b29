// The controller's default colours: black in the chosen family, and the
// loader that sets colours in the stock spaces (the editor's colour
// conversion moves them between families).
#pragma once

#include "pdf/page/cpdf_graphicstates.h"

class IPDF_ResourceLoader;

// The loader that gives a colour set in a stock space its component count
// (without one the components are not taken).
IPDF_ResourceLoader* KWE_StockColorLoader();

// The default colours of a new colour state: with family 2 (DeviceRGB) fill
// and stroke become (0, 0, 0) in DeviceRGB, with any other family (1, 1, 1, 0)
// in DeviceCMYK. The state holds data (is writable) or nothing changes.
void KWE_SetDefaultColors(CPDF_ColorState* state, int family);
