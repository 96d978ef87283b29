/*
 * Reads and changes the image tool's two colours through one settings record. The sliders, numbers
 * and eyedropper reach their colour through one test on the active swatch and the alternate
 * target, so they agree on which of the two is edited. The swap and the colour set for a named
 * swatch bypass that test.
 */
#include "editor/image/kwe_imagecolors.h"

int KWE_ColorComponent(uint32_t color, int channel) { return int((color >> (8 * channel)) & 0xFF); }

// Clamps instead of wrapping: 300 stores 255, -5 stores 0.
uint32_t KWE_WithComponent(uint32_t color, int channel, int value) {
  const int shift = 8 * channel;
  const uint32_t byte = uint32_t(value < 0 ? 0 : (value > 255 ? 255 : value));
  return (color & ~(0xFFu << shift)) | (byte << shift);
}

bool KWE_EditsForeground(const KWE_ImageSettings& s) {
  // With active_swatch 1, a set alternate target gives the background; with 0, the foreground.
  return (s.active_swatch == 1) != (s.alternate_target == 1);
}

uint32_t KWE_EditedColor(const KWE_ImageSettings& s) {
  return KWE_EditsForeground(s) ? s.foreground : s.background;
}

void KWE_SetEditedComponent(KWE_ImageSettings* s, int channel, int value) {
  uint32_t& color = KWE_EditsForeground(*s) ? s->foreground : s->background;
  color = KWE_WithComponent(color, channel, value);
}

void KWE_SetPickedColor(KWE_ImageSettings* s, uint32_t color, bool alternate) {
  // Set first, because the test on the next line reads it.
  s->alternate_target = alternate ? 1 : 0;
  (KWE_EditsForeground(*s) ? s->foreground : s->background) = color;
}

void KWE_EndPick(KWE_ImageSettings* s) { s->alternate_target = 0; }

void KWE_SwapColors(KWE_ImageSettings* s) {
  const uint32_t front = s->foreground;
  s->foreground = s->background;
  s->background = front;
  s->alternate_target = 0;
}

void KWE_SetSwatchColor(KWE_ImageSettings* s, bool foreground, uint32_t color) {
  (foreground ? s->foreground : s->background) = color;
}

namespace {

bool Inside(const int r[4], int x, int y) { return x >= r[0] && x < r[2] && y >= r[1] && y < r[3]; }

}  // namespace

KWE_SwatchHit KWE_HitSwatch(const KWE_SwatchRects& rects, int x, int y) {
  if (Inside(rects.front, x, y)) return KWE_SWATCH_FRONT;
  if (Inside(rects.back, x, y)) return KWE_SWATCH_BACK;
  return KWE_SWATCH_NONE;
}

bool KWE_ClickColorSwatch(KWE_ImageSettings* s, KWE_SwatchHit hit) {
  if (hit == KWE_SWATCH_NONE) return false;
  // The hit codes double as active_swatch numbers, 1 front and 0 back.
  if (s->active_swatch == int(hit)) return true;
  s->active_swatch = int(hit);
  return false;
}
