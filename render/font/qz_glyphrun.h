// The glyphs of one text run as the text output places them on the device.
#pragma once

#include "base/cqz_memorymanager.h"
#include "base/cqz_rect.h"
#include "render/font/cqz_glyphcache.h"

struct QZ_GlyphRunItem : CQZ_Allocated {
  CQZ_GlyphBitmapRef glyph;  // none for glyphs without a bitmap
  int x = 0;                 // the origin rounded to a device pixel
  int y = 0;
  float origin_x = 0;  // the origin in device space
  float origin_y = 0;
};

// The pixel box of every glyph bitmap of the run (LCD bitmaps hold three
// columns per pixel); all 0 when none has one.
CQZ_RectI QZ_GetGlyphRunBox(const QZ_GlyphRunItem* items, int count, int anti_alias);

// Corrects rounded positions of a horizontal or vertical run: a glyph whose
// pixel gap to the next glyph is more than half a pixel short of their true
// distance moves one pixel away from it. The first and last glyphs stay.
void QZ_AdjustGlyphSpacing(QZ_GlyphRunItem* items, int count);
