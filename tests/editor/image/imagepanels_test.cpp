// The image panels' decisions: the tool box's buttons and tool numbers,
// where colours go between the Color panel, the eyedropper and the swatches,
// the histogram's counts and plot, and the percentages waiting for OK.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "editor/image/image_resource.h"
#include "editor/image/kwe_histogram.h"
#include "editor/image/kwe_imagecolors.h"
#include "editor/image/kwe_imagetoolbox.h"

namespace {

// Checks the decisions behind the image panels without creating a window. The tool box is a fixed
// table searched by button id or by tool number, and choosing a tool updates the current and
// previous tool in the settings. The colour tests change the same settings structure, where the
// active swatch and the alternate target together decide which of the two colours an edit reaches,
// so the order of picks, swaps and edits matters. The histogram tests count channel bytes, map
// counts to plot positions and collect percentages until they are taken.
TEST(ImageToolBox, ButtonsCoverTheThirteenToolsOnceAndNeverTwoThreeOrSeven) {
  std::set<int> ids, tools;
  const KWE_ToolBoxButton* buttons = KWE_ToolBoxButtons();
  for (size_t i = 0; i < KWE_TOOLBOX_BUTTONS; ++i) {
    EXPECT_TRUE(ids.insert(buttons[i].id).second) << buttons[i].id;
    // The tool buttons must stand first in the table; the rows after them carry a negative tool
    // number.
    EXPECT_EQ(buttons[i].tool >= 0, i < KWE_TOOLBOX_TOOL_BUTTONS) << buttons[i].id;
    if (buttons[i].tool >= 0) tools.insert(buttons[i].tool);
    // The lookup returns a pointer into the table itself, not a copy, so addresses can be
    // compared.
    EXPECT_EQ(KWE_FindToolBoxButton(buttons[i].id), &buttons[i]);
    EXPECT_EQ(buttons[i].tooltip == 0, buttons[i].id == IDC_ICMD_SWAP);
  }
  EXPECT_EQ(tools, (std::set<int>{0, 1, 4, 5, 6, 8, 9, 10, 11, 12, 13, 14, 15}));
  // -1 is also the tool value of the buttons that choose no tool, yet looking it up must give null
  // and not the first of those.
  for (int tool : {2, 3, 7, -1, 16}) EXPECT_EQ(KWE_ToolBoxButtonOfTool(tool), nullptr) << tool;
  EXPECT_EQ(KWE_FindToolBoxButton(6028), nullptr);
}

TEST(ImageToolBox, ButtonsHoldTheirIconsTooltipsAndHints) {
  struct Case {
    int id, tool, tooltip, icon, hover, hint;
  };
  // The columns follow the fields of Case. A 0 means none: tool 14 has no hint, and button 6220
  // has no tooltip and uses one icon for both states.
  const Case cases[] = {
      {6016, 0, 6917, 6056, 6057, 6955},  {6014, 1, 6902, 6071, 6070, 6953},
      {6013, 4, 6915, 6031, 6030, 6961},  {6186, 5, 6921, 6188, 6187, 6956},
      {6011, 6, 6901, 6043, 6042, 6960},  {6008, 8, 6908, 6053, 6052, 6964},
      {6009, 9, 6913, 6061, 6060, 6959},  {6018, 10, 6918, 6047, 6046, 6958},
      {6019, 11, 6919, 6049, 6048, 6957}, {6012, 12, 6914, 6035, 6034, 6962},
      {6189, 13, 6922, 6037, 6036, 6963}, {6017, 14, 6916, 6077, 6076, 0},
      {6010, 15, 6900, 6045, 6044, 6954}, {6015, -1, 6903, 6041, 6040, 0},
      {6025, -1, 6907, 6069, 6068, 0},    {6220, -1, 0, 6221, 6221, 0},
  };
  for (const Case& c : cases) {
    const KWE_ToolBoxButton* b = KWE_FindToolBoxButton(c.id);
    ASSERT_NE(b, nullptr) << c.id;
    EXPECT_EQ(b->tool, c.tool) << c.id;
    EXPECT_EQ(b->tooltip, c.tooltip) << c.id;
    EXPECT_EQ(b->icon, c.icon) << c.id;
    EXPECT_EQ(b->hover_icon, c.hover) << c.id;
    // Rows with tool -1 have no way back from tool to button and no hint to look up.
    if (c.tool >= 0) {
      EXPECT_EQ(KWE_ToolBoxButtonOfTool(c.tool), b);
      EXPECT_EQ(KWE_ToolHint(c.tool), c.hint) << c.tool;
    }
  }
}

// Fresh settings start with the brush as both tools. Eraser then lasso leaves the previous tool at
// brush, while eraser then zoom stores the eraser. A second press of zoom stores zoom itself, and
// leaving zoom for the wand changes nothing but the current tool.
TEST(ImageToolBox, OnlyZoomMovesTheCurrentToolToThePreviousOne) {
  struct Case {
    std::vector<int> presses;
    int current, previous;
  };
  const Case cases[] = {
      {{KWE_ITOOL_ERASER}, KWE_ITOOL_ERASER, KWE_ITOOL_BRUSH},
      {{KWE_ITOOL_ERASER, KWE_ITOOL_LASSO}, KWE_ITOOL_LASSO, KWE_ITOOL_BRUSH},
      {{KWE_ITOOL_ERASER, KWE_ITOOL_ZOOM}, KWE_ITOOL_ZOOM, KWE_ITOOL_ERASER},
      {{KWE_ITOOL_ZOOM, KWE_ITOOL_ZOOM}, KWE_ITOOL_ZOOM, KWE_ITOOL_ZOOM},
      {{KWE_ITOOL_ZOOM, KWE_ITOOL_WAND}, KWE_ITOOL_WAND, KWE_ITOOL_BRUSH},
  };
  for (const Case& c : cases) {
    KWE_ImageSettings s;
    for (int tool : c.presses) KWE_ChooseTool(&s, tool);
    EXPECT_EQ(s.current_tool, c.current);
    EXPECT_EQ(s.previous_tool, c.previous);
  }
}

TEST(ImageColors, SlidersEditTheActiveSwatchUnlessTheAlternateTargetIsSet) {
  struct Case {
    int active, alternate;
    bool foreground;
  };
  // The four cases amount to one rule: the foreground is edited exactly when active_swatch and
  // alternate_target differ.
  for (const Case& c : {Case{1, 0, true}, Case{1, 1, false}, Case{0, 0, false}, Case{0, 1, true}}) {
    KWE_ImageSettings s;
    s.foreground = 0x112233;
    s.background = 0x445566;
    s.active_swatch = c.active;
    s.alternate_target = c.alternate;
    EXPECT_EQ(KWE_EditsForeground(s), c.foreground);
    KWE_SetEditedComponent(&s, KWE_CHANNEL_GREEN, 128);
    // Green is the middle byte, so 128 turns 0x112233 into 0x118033 and leaves red and blue alone.
    EXPECT_EQ(s.foreground, c.foreground ? 0x118033u : 0x112233u);
    EXPECT_EQ(s.background, c.foreground ? 0x445566u : 0x448066u);
    EXPECT_EQ(KWE_EditedColor(s), c.foreground ? s.foreground : s.background);
  }
  // 300 is limited to 255 and goes into the low byte, where red is kept.
  EXPECT_EQ(KWE_WithComponent(0x010203, KWE_CHANNEL_RED, 300), 0x0102FFu);
  EXPECT_EQ(KWE_ColorComponent(0xA0B0C0, KWE_CHANNEL_BLUE), 0xA0);
}

TEST(ImageColors, AnAltPickGoesToTheInactiveSwatchUntilASwapClearsTheAlternate) {
  KWE_ImageSettings s;  // black foreground active, white background
  KWE_SetPickedColor(&s, 0x0000FF, true);
  EXPECT_EQ(s.background, 0x0000FFu);
  EXPECT_EQ(s.foreground, 0u);
  // The Alt pick left the alternate target set, so this edit follows it into the background: blue
  // 200 is 0xC8 in the high byte.
  KWE_SetEditedComponent(&s, KWE_CHANNEL_BLUE, 200);
  EXPECT_EQ(s.background, 0xC800FFu);
  EXPECT_EQ(s.foreground, 0u);

  KWE_SwapColors(&s);
  EXPECT_EQ(s.foreground, 0xC800FFu);
  EXPECT_EQ(s.background, 0u);
  // If the flag outlived the swap, the next slider move would change the inactive swatch.
  EXPECT_EQ(s.alternate_target, 0);
  KWE_SwapColors(&s);
  EXPECT_EQ(s.foreground, 0u);
  EXPECT_EQ(s.background, 0xC800FFu);

  KWE_SetPickedColor(&s, 0x00FF00, false);
  EXPECT_EQ(s.foreground, 0x00FF00u);

  // The end of an Alt pick: the numbers edit the active swatch again.
  KWE_SetPickedColor(&s, 0x0000FF, true);
  // Without this call the red value would go into the background, where the Alt pick had pointed
  // the edits.
  KWE_EndPick(&s);
  KWE_SetEditedComponent(&s, KWE_CHANNEL_RED, 17);
  EXPECT_EQ(s.foreground, 0x00FF11u);
  EXPECT_EQ(s.background, 0x0000FFu);
}

TEST(ImageColors, ADialogColourGoesIntoItsOwnSwatchEvenWithTheAlternateTargetSet) {
  KWE_ImageSettings s;
  KWE_SetPickedColor(&s, 0x123456, true);
  // The second argument names the swatch outright, true for the foreground, so neither the active
  // swatch nor the alternate target is consulted.
  KWE_SetSwatchColor(&s, true, 0x0000FF);
  EXPECT_EQ(s.foreground, 0x0000FFu);
  EXPECT_EQ(s.background, 0x123456u);
  KWE_SetSwatchColor(&s, false, 0x00FF00);
  EXPECT_EQ(s.foreground, 0x0000FFu);
  EXPECT_EQ(s.background, 0x00FF00u);
}

TEST(ImageColors, TheFrontSwatchWinsTheOverlapAndAClickOnTheInactiveOneOnlyActivatesIt) {
  const KWE_SwatchRects rects{{0, 0, 20, 20}, {10, 10, 30, 30}};
  struct Case {
    int x, y;
    KWE_SwatchHit hit;
  };
  // Right and bottom edges are exclusive: (20, 12) has just left the front swatch and hits the
  // back one, and (30, 30) hits neither.
  for (const Case& c : {Case{15, 15, KWE_SWATCH_FRONT}, Case{5, 5, KWE_SWATCH_FRONT},
                        Case{25, 25, KWE_SWATCH_BACK}, Case{20, 12, KWE_SWATCH_BACK},
                        Case{25, 5, KWE_SWATCH_NONE}, Case{30, 30, KWE_SWATCH_NONE}}) {
    EXPECT_EQ(KWE_HitSwatch(rects, c.x, c.y), c.hit) << c.x << "," << c.y;
  }
  KWE_ImageSettings s;
  // The result is true when the clicked swatch was already active. The first click on the back
  // swatch therefore returns false and activates it, and the second returns true. A miss changes
  // nothing.
  EXPECT_TRUE(KWE_ClickColorSwatch(&s, KWE_SWATCH_FRONT));
  EXPECT_FALSE(KWE_ClickColorSwatch(&s, KWE_SWATCH_BACK));
  EXPECT_EQ(s.active_swatch, 0);
  EXPECT_TRUE(KWE_ClickColorSwatch(&s, KWE_SWATCH_BACK));
  EXPECT_FALSE(KWE_ClickColorSwatch(&s, KWE_SWATCH_NONE));
  EXPECT_EQ(s.active_swatch, 0);
}

TEST(ImageHistogram, CountsEachChannelOverPaddedRows) {
  // 2 x 2, rows padded to 8 bytes; bytes blue, green, red.
  const uint8_t pixels[16] = {10, 20, 30, 10, 20, 31, 0xEE, 0xEE,  //
                              10, 21, 30, 11, 20, 30, 0xEE, 0xEE};
  KWE_Histogram h;
  EXPECT_TRUE(h.IsEmpty());
  h.Compute(pixels, 2, 2, 8);
  EXPECT_EQ(h.Count(KWE_CHANNEL_RED, 30), 3);
  EXPECT_EQ(h.Count(KWE_CHANNEL_RED, 31), 1);
  EXPECT_EQ(h.Count(KWE_CHANNEL_GREEN, 20), 3);
  EXPECT_EQ(h.Count(KWE_CHANNEL_BLUE, 10), 3);
  // The padding bytes must not be counted: each row is read for 2 x 3 bytes and then skipped to
  // the next multiple of the pitch.
  EXPECT_EQ(h.Count(KWE_CHANNEL_BLUE, 0xEE), 0);
  EXPECT_EQ(h.Max(KWE_CHANNEL_RED), 3);
  EXPECT_EQ(h.MaxAll(), 3);
  // Computing from null pixels clears the earlier counts, so no stale histogram is left.
  h.Compute(nullptr, 2, 2, 8);
  EXPECT_TRUE(h.IsEmpty());
  EXPECT_EQ(h.Count(KWE_CHANNEL_RED, 30), 0);
}

TEST(ImageHistogram, ASpikeReachesTheTopAndLargeCountsDoNotOverflow) {
  struct Case {
    int64_t count, max;
    int h, y;
  };
  const Case cases[] = {
      {4, 4, 145, 9},                 // the maximum: h - 45 above the base line
      {0, 4, 145, 109},               // nothing: on the base line h - 36
      {2, 4, 145, 59},                // half way
      {40000000, 80000000, 145, 59},  // count x (h - 45) passes 32 bits
      {3000000000LL, 3000000000LL, 100, 9},
  };
  // The line starts at h - 36 and rises by count x (h - 45) / max. For 2 of 4 at height 145 that
  // is 109 - 50 = 59; a full count ends at 9 whatever the height.
  for (const Case& c : cases) EXPECT_EQ(KWE_HistogramY(c.count, c.max, c.h), c.y) << c.count;
  EXPECT_EQ(KWE_HistogramX(0), 11);
  EXPECT_EQ(KWE_HistogramX(1), 11);
  // Two neighbouring levels share a column: 11 + 255 / 2 = 138.
  EXPECT_EQ(KWE_HistogramX(255), 138);
}

TEST(ImageHistogram, OkAppliesRedBeforeGreenBeforeBlueAndResetsTheBoxes) {
  KWE_ChannelPercents p;
  EXPECT_FALSE(p.AnyChanged());
  EXPECT_TRUE(p.Take().empty());
  p.Commit(KWE_CHANNEL_GREEN, 100);  // the box only showed its value again
  EXPECT_FALSE(p.AnyChanged());
  p.Commit(KWE_CHANNEL_BLUE, 50);
  // 3500 is limited to 3000. Blue was committed before red, yet Take returns red first and leaves
  // out green, which is still at 100.
  p.Commit(KWE_CHANNEL_RED, 3500);
  EXPECT_TRUE(p.AnyChanged());
  const std::vector<KWE_ChannelChange> changes = p.Take();
  ASSERT_EQ(changes.size(), 2u);
  EXPECT_EQ(changes[0].channel, KWE_CHANNEL_RED);
  EXPECT_EQ(changes[0].percent, 3000);
  EXPECT_EQ(changes[1].channel, KWE_CHANNEL_BLUE);
  EXPECT_EQ(changes[1].percent, 50);
  // Take also resets the boxes to 100, so the same change cannot be applied twice.
  EXPECT_FALSE(p.AnyChanged());
  for (int c = 0; c < 3; ++c) EXPECT_EQ(p.Percent(c), 100);
}

}  // namespace
