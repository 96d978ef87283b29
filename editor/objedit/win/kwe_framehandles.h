// The transform frame's handle glyphs, drawn by inverting the screen pixels
// under them: dark on light page areas, black on grey ones, light on dark.
#pragma once

#include <windows.h>

class CKWE_TransformFrame;

// The handles of the frame's mode around its outline.
void KWE_DrawFrameHandles(HDC dc, const CKWE_TransformFrame& frame);
// The colour a glyph pixel takes over a screen pixel.
COLORREF KWE_HandlePixelColour(COLORREF under);
