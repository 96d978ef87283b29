// One positioned glyph of a text run, as the text renderer hands it to the
// output device and the device hands it to a driver that draws text itself.
#pragma once

#include <cstdint>

struct QZ_GlyphPosition {
  uint32_t glyph_index = 0;  // index into the font's face
  float origin_x = 0;        // origin in character space
  float origin_y = 0;
  int32_t width = 0;   // the character's PDF width in 1/1000 em, for fitted substitutes
  int32_t adjust = 0;  // non-zero when the glyph carries its own matrix below
  float adjust_a = 1, adjust_b = 0, adjust_c = 0, adjust_d = 1;
};
