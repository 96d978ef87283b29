/*
 * Works out the colours and the geometry of a colour palette by plain arithmetic, without a
 * window. The item number ties the parts together: cells are numbered down each column, and
 * BM_PaletteItemColor and ItemRect split a number into column and row in the same way, so both
 * must change together. HitTest and the cell swatches build on ItemRect, while the swatches in the
 * bars have their own position.
 */
#include "editor/services/bookmark/cbm_palettemodel.h"

namespace {

// The HLS scale of the palette.
constexpr double kHlsMax = 240.0;
constexpr double kGreySaturation = 0.0001;

// One colour channel for a hue x counted in full turns: it rises from m1 to m2 over the first
// sixth, stays at m2 up to one half, falls back by two thirds and then stays at m1. The wrap is
// done once, so x must lie between -1 and 2.
double HueValue(double m1, double m2, double x) {
  if (x < 0) x += 1;
  if (x > 1) x -= 1;
  if (6 * x < 1) return m1 + (m2 - m1) * 6 * x;
  if (2 * x < 1) return m2;
  if (3 * x < 2) return m1 + (m2 - m1) * (2.0 / 3.0 - x) * 6;
  return m1;
}

uint32_t Component(double value) { return static_cast<uint32_t>(value * 255 + 0.5); }

uint32_t Rgb(uint32_t r, uint32_t g, uint32_t b) { return r | (g << 8) | (b << 16); }

CQZ_RectI Rect(int left, int top, int right, int bottom) {
  CQZ_RectI r;
  r.left = left, r.top = top, r.right = right, r.bottom = bottom;
  return r;
}

// Right and bottom edges are outside, so a point on the border of two cells belongs to just one of
// them.
bool Contains(const CQZ_RectI& r, int x, int y) {
  return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

}  // namespace

uint32_t BM_HlsToRgb(int hue, int lightness, int saturation) {
  double h = hue / kHlsMax, l = lightness / kHlsMax, s = saturation / kHlsMax;
  if (s <= kGreySaturation) {
    uint32_t grey = Component(l);
    return Rgb(grey, grey, grey);
  }
  double m2 = l < 0.5 ? l * (1 + s) : l + s - l * s;
  double m1 = 2 * l - m2;
  return Rgb(Component(HueValue(m1, m2, h + 1.0 / 3.0)), Component(HueValue(m1, m2, h)),
             Component(HueValue(m1, m2, h - 1.0 / 3.0)));
}

uint32_t BM_PaletteItemColor(int item, uint32_t current) {
  if (item == BM_PALETTE_NO_COLOR) return Rgb(255, 255, 255);
  if (item < BM_PALETTE_FIRST_CELL || item > BM_PALETTE_LAST_CELL) return current;
  // Item 10 gives column 1, row 2: hue 20, lightness 150. The last column is grey instead, from
  // 240 (white) in row 0 down to 0 (black) in row 6.
  int column = (item - 1) / BM_PALETTE_ROWS, row = (item - 1) % BM_PALETTE_ROWS;
  if (column == BM_PALETTE_COLUMNS - 1) return BM_HlsToRgb(0, 240 - 40 * row, 0);
  return BM_HlsToRgb(20 * column, 210 - 30 * row, 240);
}

// "No colour" needs its own argument because white is also the colour of cell 85, which a plain
// search would return.
int BM_PaletteHotItem(uint32_t color, bool noColor) {
  if (noColor) return BM_PALETTE_NO_COLOR;
  for (int item = BM_PALETTE_FIRST_CELL; item <= BM_PALETTE_LAST_CELL; ++item)
    if (BM_PaletteItemColor(item, 0) == color) return item;
  return BM_PALETTE_OTHER_COLOR;
}

CQZ_RectI BM_PaletteLayout::ItemRect(int item) const {
  const CQZ_RectI& c = client;
  if (item == BM_PALETTE_NO_COLOR)
    return offerNoColor ? Rect(c.left + 2, c.top + 2, c.right - 2, c.top + 2 + barHeight)
                        : CQZ_RectI();
  if (item == BM_PALETTE_OTHER_COLOR)
    return Rect(c.left + 2, c.bottom - barHeight - 2, c.right - 2, c.bottom - 2);
  if (item < BM_PALETTE_FIRST_CELL || item > BM_PALETTE_LAST_CELL) return CQZ_RectI();
  int top = offerNoColor ? barHeight + 2 : 2;
  int column = (item - 1) / BM_PALETTE_ROWS, row = (item - 1) % BM_PALETTE_ROWS;
  // With an 18-pixel "No Color" bar the cells start at 20, so item 10 lies at x 20, y 56; without
  // the bar it lies at y 38.
  int x = 2 + BM_PALETTE_CELL * column, y = top + BM_PALETTE_CELL * row;
  return Rect(x, y, x + BM_PALETTE_CELL, y + BM_PALETTE_CELL);
}

CQZ_RectI BM_PaletteLayout::SwatchRect(int item) const {
  // Lines up with the swatches of the last column: 2 + 18 * 12 + 3 = 221.
  constexpr int kBarSwatchX = 221;
  if (item == BM_PALETTE_NO_COLOR) {
    int y = (barHeight - BM_PALETTE_SWATCH) / 2 + 2;
    return Rect(kBarSwatchX, y, kBarSwatchX + BM_PALETTE_SWATCH, y + BM_PALETTE_SWATCH);
  }
  if (item == BM_PALETTE_OTHER_COLOR) {
    int y = client.bottom - (barHeight + BM_PALETTE_SWATCH) / 2 - 2;
    return Rect(kBarSwatchX, y, kBarSwatchX + BM_PALETTE_SWATCH, y + BM_PALETTE_SWATCH);
  }
  CQZ_RectI cell = ItemRect(item);
  constexpr int kInset = (BM_PALETTE_CELL - BM_PALETTE_SWATCH) / 2;
  return Rect(cell.left + kInset, cell.top + kInset, cell.right - kInset, cell.bottom - kInset);
}

int BM_PaletteLayout::HitTest(int x, int y) const {
  if (offerNoColor && Contains(ItemRect(BM_PALETTE_NO_COLOR), x, y)) return BM_PALETTE_NO_COLOR;
  if (Contains(ItemRect(BM_PALETTE_OTHER_COLOR), x, y)) return BM_PALETTE_OTHER_COLOR;
  for (int item = BM_PALETTE_FIRST_CELL; item <= BM_PALETTE_LAST_CELL; ++item)
    if (Contains(ItemRect(item), x, y)) return item;
  return BM_PALETTE_NONE;
}

int BM_PaletteBarHeight(int fontPoints) {
  return fontPoints > BM_PALETTE_MIN_BAR ? fontPoints : BM_PALETTE_MIN_BAR;
}

// 238 is 13 columns of 18 plus a margin of 2 on each side, and 126 is 7 rows of 18. These numbers
// must follow any change to the cell size or the grid.
void BM_PaletteWindowSize(int edgeX, int edgeY, int barHeight, bool offerNoColor, int* width,
                          int* height) {
  *width = 3 * edgeX + 238;
  *height = barHeight + 126 + 3 * edgeY + 4 + (offerNoColor ? barHeight : 0);
}

CQZ_RectI BM_PlacePalette(int width, int height, const CQZ_RectI& anchor,
                          const CQZ_RectI& desktop) {
  int left = anchor.left, top = anchor.bottom;
  int anchorHeight = anchor.bottom - anchor.top;
  // Too low for the desktop, so the palette goes above: with an anchor from y 700 to 720, a height
  // of 200 and a desktop ending at 768, top becomes 500.
  if (top + height > desktop.bottom) {
    int bottom = desktop.bottom < anchor.top ? desktop.bottom : anchor.top;
    top = bottom - height;
  }
  if (left + width > desktop.right) {
    if (anchor.left > desktop.right) {
      left = desktop.right - width;
    } else {
      // Beside the anchor the palette no longer has to clear its height: an anchor at x 900, y 100
      // to 120 and a width of 250 give left 650, top 100 on a desktop 1024 wide.
      left = anchor.left - width;
      top -= anchorHeight;
    }
  }
  // If going above left the top of the desktop, the palette returns below the anchor, even when
  // its lower end then hangs over.
  if (top < desktop.top) top = desktop.top > anchor.bottom ? desktop.top : anchor.bottom;
  if (left < desktop.left) {
    if (anchor.right < desktop.left) {
      left = desktop.left;
    } else {
      left = anchor.right;
      top -= anchorHeight;
    }
  }
  return Rect(left, top, left + width, top + height);
}
