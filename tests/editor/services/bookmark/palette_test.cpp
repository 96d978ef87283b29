/*
 * Checks the colour palette's arithmetic and the bookmark module's resource table without opening
 * a window. Items are numbers, and the tests follow one from its number to its colour and back,
 * then from its number to its rectangle and back through the hit test. Placement on the desktop is
 * a separate calculation over plain rectangles. The resource test goes through the table's loader
 * instead, which has to be released at the end.
 */
#include <gtest/gtest.h>

#include "editor/services/bookmark/bm_moduletable.h"
#include "editor/services/bookmark/cbm_palettemodel.h"
#include "editor/services/modres/ckwe_moduleresources.h"

namespace {

// Red sits in the lowest byte, as in a Windows COLORREF: Rgb(1, 2, 3) is 0x030201.
constexpr uint32_t Rgb(uint32_t r, uint32_t g, uint32_t b) { return r | (g << 8) | (b << 16); }

CQZ_RectI Rect(int l, int t, int r, int b) {
  CQZ_RectI rect;
  rect.left = l, rect.top = t, rect.right = r, rect.bottom = b;
  return rect;
}

TEST(BookmarkPalette, CellColoursFollowHueColumnsAndLightnessRows) {
  // Column 0 is red at hue 0: lightness 210 is a light red, 30 a dark one.
  EXPECT_EQ(BM_PaletteItemColor(1, 0), BM_HlsToRgb(0, 210, 240));
  // Hue, lightness and saturation run to 240 here, so the three primaries lie a third apart at 0,
  // 80 and 160, and a pure colour has lightness 120, half way.
  EXPECT_EQ(BM_HlsToRgb(0, 120, 240), Rgb(255, 0, 0));
  EXPECT_EQ(BM_HlsToRgb(80, 120, 240), Rgb(0, 255, 0));
  EXPECT_EQ(BM_HlsToRgb(160, 120, 240), Rgb(0, 0, 255));
  // The last column is a grey ramp from white to black.
  EXPECT_EQ(BM_PaletteItemColor(85, 0), Rgb(255, 255, 255));
  EXPECT_EQ(BM_PaletteItemColor(91, 0), Rgb(0, 0, 0));
  // White is the result whatever colour is passed along; only the other-colour item hands the
  // second argument back.
  EXPECT_EQ(BM_PaletteItemColor(BM_PALETTE_NO_COLOR, 0x123456), Rgb(255, 255, 255));
  EXPECT_EQ(BM_PaletteItemColor(BM_PALETTE_OTHER_COLOR, 0x123456), 0x123456u);
}

TEST(BookmarkPalette, ACellColourHighlightsItsCellAnyOtherOtherColor) {
  EXPECT_EQ(BM_PaletteHotItem(BM_PaletteItemColor(40, 0), false), 40);
  EXPECT_EQ(BM_PaletteHotItem(Rgb(0, 0, 0), false), 91);  // black is the ramp's end
  EXPECT_EQ(BM_PaletteHotItem(Rgb(1, 2, 3), false), BM_PALETTE_OTHER_COLOR);
  // The flag wins over the colour: the same Rgb(1, 2, 3) gives the other-colour item without it.
  EXPECT_EQ(BM_PaletteHotItem(Rgb(1, 2, 3), true), BM_PALETTE_NO_COLOR);
}

TEST(BookmarkPalette, ItemsLieWhereTheyAreHit) {
  for (bool offer : {false, true}) {
    BM_PaletteLayout layout;
    layout.barHeight = 18;
    layout.offerNoColor = offer;
    // The height is the bar of 18, seven rows of 18 (126) and 4 more, plus a second bar when "no
    // colour" is offered. Thirteen columns of 18 take 234 of the 244 pixels.
    layout.client = Rect(0, 0, 244, 18 + 126 + 4 + (offer ? 18 : 0));
    for (int item = BM_PALETTE_FIRST_CELL; item <= BM_PALETTE_LAST_CELL; ++item) {
      CQZ_RectI r = layout.ItemRect(item);
      // Cells are 18 pixels wide and high, so 9 is the middle and a rounding slip of a pixel at an
      // edge doesn't matter.
      EXPECT_EQ(layout.HitTest(r.left + 9, r.top + 9), item) << item;
    }
    // Cells run down each column first.
    EXPECT_EQ(layout.ItemRect(2).left, layout.ItemRect(1).left);
    // Cell 8 starts the second column, as a column holds seven cells.
    EXPECT_EQ(layout.ItemRect(8).top, layout.ItemRect(1).top);
    CQZ_RectI other = layout.ItemRect(BM_PALETTE_OTHER_COLOR);
    EXPECT_EQ(layout.HitTest(other.left + 5, other.top + 5), BM_PALETTE_OTHER_COLOR);
    EXPECT_EQ(layout.HitTest(5, 5), offer ? BM_PALETTE_NO_COLOR : BM_PALETTE_FIRST_CELL);
    EXPECT_EQ(layout.HitTest(243, 5), BM_PALETTE_NONE);  // right of the cells
  }
}

TEST(BookmarkPalette, OpensFullyOnTheDesktopNearItsEdges) {
  const CQZ_RectI desktop = Rect(0, 0, 1024, 768);
  struct Case {
    CQZ_RectI anchor;
    int left, top;
  } cases[] = {
      {Rect(100, 100, 130, 120), 100, 120},     // room below: under the button
      {Rect(100, 700, 130, 720), 100, 700 - 150},  // bottom: above the button
      {Rect(950, 100, 980, 120), 950 - 244, 100},  // right: beside it
      {Rect(950, 700, 980, 720), 950 - 244, 700 - 150 - 20},  // corner
  };
  // Below the second anchor the palette would end at 720 + 150 = 870, past 768, so it goes above,
  // to 550. In the corner it ends at 680, the anchor's height of 20 above the anchor.
  for (const Case& c : cases) {
    CQZ_RectI placed = BM_PlacePalette(244, 150, c.anchor, desktop);
    EXPECT_EQ(placed.left, c.left);
    EXPECT_EQ(placed.top, c.top);
    EXPECT_GE(placed.left, desktop.left);
    EXPECT_GE(placed.top, desktop.top);
    EXPECT_LE(placed.right, desktop.right);
    EXPECT_LE(placed.bottom, desktop.bottom);
  }
}

TEST(BookmarkModuleTable, HoldsTheTextsAndPictures) {
  CKWE_ModuleResources* resources = CKWE_ModuleResources::Create(BM_GetModuleTable());
  ASSERT_NE(resources, nullptr);
  EXPECT_STREQ(resources->LoadModuleString(19801).c_str(), "Bookmark Properties");
  EXPECT_STREQ(resources->LoadModuleString(19853).c_str(), "&Delete");
  EXPECT_STREQ(resources->LoadModuleString(19809).c_str(), "Bold & Italic");
  KWE_ResourceBytes strip = resources->LoadEntry(19100, KWE_RES_BITMAP);
  ASSERT_NE(strip.data, nullptr);
  // An 80 x 16 bitmap of 8 bits per pixel: five 16 x 16 images.
  ASSERT_GE(strip.size, 40u);
  // The data begins with the bitmap's 40-byte information header, with no file header before it:
  // width at offset 4, height at 8, bits per pixel at 14. The size check above keeps these reads
  // inside the data.
  EXPECT_EQ(*reinterpret_cast<const int32_t*>(strip.data + 4), 80);
  EXPECT_EQ(*reinterpret_cast<const int32_t*>(strip.data + 8), 16);
  EXPECT_EQ(*reinterpret_cast<const uint16_t*>(strip.data + 14), 8);
  // The bytes go back to the loader while it still exists; Release comes last.
  resources->FreeResource(&strip);
  for (uint32_t icon : {19401u, 19402u, 19403u, 19404u})
    EXPECT_NE(resources->FindResource(icon, KWE_RES_GROUP_ICON), 0u) << icon;
  EXPECT_NE(resources->FindResource(19152, KWE_RES_GROUP_CURSOR), 0u);
  for (uint32_t dialog : {19201u, 19203u})
    EXPECT_NE(resources->FindResource(dialog, KWE_RES_DIALOG), 0u) << dialog;
  resources->Release();
}

}  // namespace
