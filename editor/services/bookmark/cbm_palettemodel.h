// The colour palette of Bookmark Properties without its window: the 91
// colour cells and two bars, their colours, where each lies, which one the
// pointer is over, which one a colour highlights, and where the palette
// opens so that it stays on the screen.
#pragma once

#include <cstdint>

#include "base/cqz_rect.h"

// Items of the palette: the "No Color" bar, the cells, the "Other Color"
// bar.
constexpr int BM_PALETTE_NO_COLOR = 0;
constexpr int BM_PALETTE_FIRST_CELL = 1;
constexpr int BM_PALETTE_LAST_CELL = 91;
constexpr int BM_PALETTE_OTHER_COLOR = 92;
constexpr int BM_PALETTE_NONE = -1;
constexpr int BM_PALETTE_COLUMNS = 13;
constexpr int BM_PALETTE_ROWS = 7;
constexpr int BM_PALETTE_CELL = 18;    // side of a cell
constexpr int BM_PALETTE_SWATCH = 12;  // side of a cell's colour square
constexpr int BM_PALETTE_MIN_BAR = 18; // bars are at least this high

// Hue, lightness and saturation on the 0..240 scale as a colour value
// 0x00BBGGRR.
uint32_t BM_HlsToRgb(int hue, int lightness, int saturation);

// The colour of an item: white for the "No Color" bar, the cell's own
// colour, and the current colour for anything else.
uint32_t BM_PaletteItemColor(int item, uint32_t current);

// The item a colour opens the palette with: the "No Color" bar when no
// colour is set, the first cell of that colour, else "Other Color".
int BM_PaletteHotItem(uint32_t color, bool noColor);

struct BM_PaletteLayout {
  CQZ_RectI client;   // client rectangle of the palette
  int barHeight = 0;  // H, the height of the two bars
  bool offerNoColor = false;

  // The item's rectangle; empty for an item the palette does not show.
  CQZ_RectI ItemRect(int item) const;
  // The colour square drawn for the item.
  CQZ_RectI SwatchRect(int item) const;
  // The item under a client point, BM_PALETTE_NONE when none.
  int HitTest(int x, int y) const;
};

// The bar height from the palette font's height in points.
int BM_PaletteBarHeight(int fontPoints);

// The palette's window size from the system's edge sizes.
void BM_PaletteWindowSize(int edgeX, int edgeY, int barHeight, bool offerNoColor, int* width,
                          int* height);

// Where the palette window goes: its top-left at the anchor's bottom-left,
// then moved to lie on the desktop, above or beside the anchor when it does
// not fit below or to the right.
CQZ_RectI BM_PlacePalette(int width, int height, const CQZ_RectI& anchor, const CQZ_RectI& desktop);
