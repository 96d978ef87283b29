// The highlight of the text editing windows: the pixels already on a DC
// tinted toward cyan (each channel halved and lifted, white becoming
// RGB 213, 254, 254), as the edited text and the hovered character cell
// show. Only the part of the rectangle within the DC's clip box is made
// into a bitmap and tinted.
#pragma once

#include <windows.h>

void KWE_TintRect(HDC dc, const RECT& rect);
