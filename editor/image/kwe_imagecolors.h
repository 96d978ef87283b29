// The foreground and background colours of the image tool's panels as
// plain decisions over the settings: which colour the Color panel's sliders
// edit, where a picked or chosen colour goes, the swap, and the swatch hit
// tests of the Color panel and the tool box. Colours are COLORREF values
// (red in the low byte).
#pragma once

#include <cstdint>

#include "editor/image/kwe_imagesettings.h"

enum KWE_Channel : int { KWE_CHANNEL_RED = 0, KWE_CHANNEL_GREEN = 1, KWE_CHANNEL_BLUE = 2 };

// A 0..255 component of a COLORREF, and the colour with one replaced.
int KWE_ColorComponent(uint32_t color, int channel);
uint32_t KWE_WithComponent(uint32_t color, int channel, int value);

// Whether the sliders edit the foreground: the active swatch unless the
// alternate target is set, then the other one.
bool KWE_EditsForeground(const KWE_ImageSettings& s);
// The colour the sliders and numbers show and change.
uint32_t KWE_EditedColor(const KWE_ImageSettings& s);
// A slider or number changed one component of the edited colour.
void KWE_SetEditedComponent(KWE_ImageSettings* s, int channel, int value);

// The eyedropper's pick (alternate: Alt was held): the colour goes into the
// edited colour with the new alternate target, which holds until the next
// call.
void KWE_SetPickedColor(KWE_ImageSettings* s, uint32_t color, bool alternate);
// The end of a pick: the active swatch is edited again.
void KWE_EndPick(KWE_ImageSettings* s);
// Exchanges the two colours; the sliders edit the active swatch again.
void KWE_SwapColors(KWE_ImageSettings* s);
// A colour chosen in the colour dialog for one swatch goes into that swatch
// only, whatever the alternate target.
void KWE_SetSwatchColor(KWE_ImageSettings* s, bool foreground, uint32_t color);

// Which swatch a point hits. The front swatch lies over the back one and
// is tested first.
struct KWE_SwatchRects {
  int front[4];  // left, top, right, bottom (right and bottom exclusive)
  int back[4];
};
enum KWE_SwatchHit : int { KWE_SWATCH_NONE = -1, KWE_SWATCH_BACK = 0, KWE_SWATCH_FRONT = 1 };
KWE_SwatchHit KWE_HitSwatch(const KWE_SwatchRects& rects, int x, int y);

// A click on a Color panel swatch: a click on the active swatch asks for
// the colour dialog (true); one on the inactive swatch only makes it
// active (false). Clicks beside both swatches do nothing (false).
bool KWE_ClickColorSwatch(KWE_ImageSettings* s, KWE_SwatchHit hit);
