// The colour panes' decisions: which pane edits which colour, the values
// their edits show, the swatch blend and the palette grid's cells.
#include <gtest/gtest.h>

#include <cmath>

#include "editor/objedit/kwe_colorpanes.h"

TEST(ColorPanes, PaneFollowsTheFamilyAndTheDisplaySpace) {
  const struct {
    int family, components, display, pane;
  } cases[] = {
      {2, 3, 2, KWE_PANE_RGB},     {5, 3, 3, KWE_PANE_RGB},      {6, 3, 3, KWE_PANE_RGB},
      {3, 4, 2, KWE_PANE_CMYK},    {1, 1, 2, KWE_PANE_GRAY},     {4, 1, 2, KWE_PANE_GRAY},
      {8, 1, 3, KWE_PANE_GRAY},    {10, 1, 2, KWE_PANE_INDEXED}, {7, 1, 2, KWE_PANE_GRAY},
      {7, 3, 3, KWE_PANE_RGB},     {7, 4, 2, KWE_PANE_CMYK},     {7, 2, 2, KWE_PANE_NONE},
      {9, 2, 2, KWE_PANE_RGB},     {11, 1, 3, KWE_PANE_CMYK},    {11, 1, 0, KWE_PANE_NONE},
      {0, 0, 2, KWE_PANE_NONE},    {12, 3, 2, KWE_PANE_NONE},
  };
  for (const auto& c : cases)
    EXPECT_EQ(KWE_PaneForFamily(c.family, c.components, c.display), c.pane)
        << c.family << " " << c.components << " " << c.display;
  // The own family only for a bound panel over one kind of object.
  EXPECT_EQ(KWE_PanelFamily(6, 1, 1, 2, 2), 6);
  EXPECT_EQ(KWE_PanelFamily(6, 1, 1, 0, 2), 2);
  EXPECT_EQ(KWE_PanelFamily(6, 1, 0, 2, 3), 3);
  EXPECT_EQ(KWE_PanelFamily(6, 0, 1, 2, 3), 3);
}

TEST(ColorPanes, EditsShowPercentsAndTheSwatchBlendsOverTheFace) {
  EXPECT_EQ(KWE_PaneAlphaPercent(-1), 100);
  EXPECT_EQ(KWE_PaneAlphaPercent(0.5f), 50);
  EXPECT_EQ(KWE_PaneAlphaPercent(0.004f), 0);
  EXPECT_EQ(KWE_PaneAlphaPercent(2), 100);
  EXPECT_EQ(KWE_PaneComponentPercent(0.506f), 51);
  EXPECT_EQ(KWE_PaneAlphaPercent(1e30f), 100);
  EXPECT_EQ(KWE_PaneAlphaPercent(-1e30f), 0);
  EXPECT_EQ(KWE_PaneComponentPercent(4e9f), 100);
  EXPECT_EQ(KWE_PaneComponentPercent(NAN), 0);
  // (255, 128, 0) at half alpha over a face of 200: the RGB pane truncates.
  EXPECT_EQ(KWE_BlendSwatchChannel(255, 200, 50, false), 227);
  EXPECT_EQ(KWE_BlendSwatchChannel(255, 200, 50, true), 228);
  EXPECT_EQ(KWE_BlendSwatchChannel(0, 200, 100, true), 0);
  EXPECT_EQ(KWE_BlendSwatchChannel(0, 200, 0, true), 200);
}

TEST(ColorPanes, PaletteCellsAndClicksPastTheLastEntry) {
  // 20 entries (hival 19) in a grid 8 cells wide: rows 0 to 2.
  EXPECT_EQ(KWE_PaletteColumns(8 * 16 + 5), 8);
  EXPECT_EQ(KWE_PaletteIndexAt(3 * 16 + 2, 2 * 16 + 1, 0, 8, 19), 19);
  EXPECT_EQ(KWE_PaletteIndexAt(4 * 16, 2 * 16 + 1, 0, 8, 19), -1);
  EXPECT_EQ(KWE_PaletteIndexAt(5, 5, 1, 8, 19), 8);
  EXPECT_EQ(KWE_PaletteIndexAt(9 * 16, 0, 0, 8, 19), -1);
  EXPECT_EQ(KWE_PaletteScrollMax(19, 8, 1), 1);
  EXPECT_EQ(KWE_PaletteScrollMax(19, 8, 3), 0);
  EXPECT_EQ(KWE_PaletteScrollMax(255, 8, 4), 27);
  // A grid narrower than a cell has no columns: nothing to pick or scroll.
  EXPECT_EQ(KWE_PaletteColumns(10), 0);
  EXPECT_EQ(KWE_PaletteScrollMax(255, 0, 4), 0);
  EXPECT_EQ(KWE_PaletteIndexAt(5, 5, 0, 0, 255), -1);
  EXPECT_EQ(KWE_PaneApplyType("Image"), 3);
  EXPECT_EQ(KWE_PaneApplyType("Shading"), 0);
}
