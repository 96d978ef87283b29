// The drawing the image panels share: a filled rectangle and a one-pixel
// line with pens and brushes made for the call, and the pair of colour
// swatches the tool box and the Color panel draw: the
// back swatch with its frame open at the top-left corner under the front
// one, the front swatch with a closed frame. Each frame is an outer line in
// its own colour and a white line inside it.
#pragma once

#include <windows.h>

#include "editor/image/kwe_imagecolors.h"

void KWE_FillRect(HDC dc, const RECT& rect, COLORREF color);
void KWE_Polyline(HDC dc, const POINT* points, int count, COLORREF color);

struct KWE_SwatchColors {
  COLORREF front, back;
  COLORREF frontEdge, backEdge;  // the outer lines
};

// The rectangles of the two hidden frame controls in the parent's client
// coordinates.
KWE_SwatchRects KWE_SwatchRectsOf(HWND parent, int frontId, int backId);
void KWE_DrawSwatches(HDC dc, const KWE_SwatchRects& rects, const KWE_SwatchColors& colors);
// The colour dialog (full, any colour) started on a colour; false when
// cancelled, the colour unchanged.
bool KWE_ChooseSwatchColor(HWND parent, COLORREF* color);
