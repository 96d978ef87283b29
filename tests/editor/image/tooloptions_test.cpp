// The image tool's option panels and brush-size pop-up: list positions to
// codes, percentages as bytes, diameters to spacing, and what each setting
// writes into the tips and options the editor reads.
#include <gtest/gtest.h>

#include <strings.h>

#include "editor/image/kwe_newimage.h"
#include "editor/image/kwe_tooloptions.h"
#include "editor/image/options_resource.h"

namespace {

// A drop-down list reports only the chosen position, so the code comes from the table row at that
// position. Blend position 3 gives 16, for instance. Positions -1 and 16 lie just outside the
// sixteen blend entries and must give the caller's fallback.
TEST(ToolOptions, SortedListsGiveTheCodeOfEachPosition) {
  struct Case {
    const KWE_ChoiceList* list;
    int position;
    int code;
  } cases[] = {
      {&KWE_BLEND_CHOICES, 0, 8},
      {&KWE_BLEND_CHOICES, 3, 16},
      {&KWE_BLEND_CHOICES, 6, 23},
      {&KWE_BLEND_CHOICES, 11, 0},  // "Normal"
      {&KWE_BLEND_CHOICES, 13, 22},
      {&KWE_BLEND_CHOICES, 15, 11},  // "Soft light", last
      {&KWE_BLEND_CHOICES, -1, -99},
      {&KWE_BLEND_CHOICES, 16, -99},
      {&KWE_ERASER_MODE_CHOICES, 0, 0},
      {&KWE_ERASER_MODE_CHOICES, 1, 2},
      {&KWE_ERASER_MODE_CHOICES, 2, 1},
      {&KWE_SAMPLE_CHOICES, 0, 1},
      {&KWE_SAMPLE_CHOICES, 1, 2},
      {&KWE_SAMPLE_CHOICES, 2, 0},
      {&KWE_RANGE_CHOICES, 0, 2},
      {&KWE_RANGE_CHOICES, 1, 0},
      {&KWE_UNIT_CHOICES, 0, KWE_UNIT_CM},
      {&KWE_UNIT_CHOICES, 1, KWE_UNIT_INCHES},
      {&KWE_UNIT_CHOICES, 2, KWE_UNIT_MM},
      {&KWE_UNIT_CHOICES, 3, KWE_UNIT_PIXELS},
      {&KWE_UNIT_CHOICES, 4, KWE_UNIT_POINTS},
  };
  // The last argument is what comes back for a position without an entry. It is -99 here because 0
  // is a real code, that of "Normal", and could not be told from a failed lookup.
  for (const Case& c : cases)
    EXPECT_EQ(c.code, KWE_ChoiceCode(*c.list, c.position, -99)) << c.position;
  // Each table is in the order a sorted list shows its names.
  for (const KWE_ChoiceList* list : {&KWE_BLEND_CHOICES, &KWE_ERASER_MODE_CHOICES,
                                     &KWE_SAMPLE_CHOICES, &KWE_RANGE_CHOICES, &KWE_UNIT_CHOICES}) {
    // The comparison ignores case and is strict, so two names that differ only in case fail too. A
    // row out of order would make a list position select its neighbour's code.
    for (int i = 1; i < list->count; ++i)
      EXPECT_LT(strcasecmp(list->entries[i - 1].name, list->entries[i].name), 0)
          << list->entries[i].name;
  }
  EXPECT_STREQ("Normal", KWE_BLEND_CHOICES.entries[KWE_BLEND_CHOICES.initial].name);
  // The six leading spaces are part of the name and count in the sort order checked above, so
  // trimming them could move the row.
  EXPECT_STREQ("      Select pixel Color",
               KWE_SAMPLE_CHOICES.entries[KWE_SAMPLE_CHOICES.initial].name);
  EXPECT_STREQ("pixels", KWE_UNIT_CHOICES.entries[KWE_UNIT_CHOICES.initial].name);
}

TEST(ToolOptions, PercentagesAreStoredAsTruncatedBytes) {
  // The byte is percent * 255 / 100 with the fraction dropped: 50 gives 127.5 and so 127, and 1
  // gives 2.55 and so 2. Input outside 0 to 100 is clamped first, which is why 150 gives 255 and
  // -5 gives 0.
  const int cases[][2] = {{100, 255}, {50, 127}, {20, 51}, {0, 0}, {1, 2}, {150, 255}, {-5, 0}};
  for (const auto& c : cases) EXPECT_EQ(c[1], KWE_PercentToByte(c[0])) << c[0];
  // The way back truncates as well: 200 * 100 / 255 is 78.4, stored as 78. A byte taken to a
  // percentage and back can therefore come out smaller.
  EXPECT_EQ(78, KWE_ByteToPercent(200));
  EXPECT_EQ(100, KWE_ByteToPercent(255));
}

TEST(ToolOptions, DiameterGivesTheTipSpacing) {
  // The spacing is a quarter of the diameter. Below 20 the fraction is dropped, so 19 gives 4 and
  // not 4.75, and 3 gives 0; from 20 on it is kept, so 21 gives 5.25.
  const double cases[][2] = {{1, 0},  {3, 0},  {4, 1},     {7, 1},
                             {19, 4}, {20, 5}, {21, 5.25}, {200, 50}};
  KWE_ImageSettings s;
  KWE_ToolOptions options(&s);
  // No tool has been chosen yet, and the pop-up then writes to the brush tip.
  for (const auto& c : cases) {
    options.SetDiameter(int(c[0]));
    EXPECT_DOUBLE_EQ(c[1], s.brush.GetSpacing()) << c[0];
    EXPECT_EQ(int(c[0]), s.brush.GetSizeValue());
  }
}

TEST(ToolOptions, EachToolHasItsPanelAndPopUpTarget) {
  // A -1 stands for no panel or no pop-up target. The two are independent: the marquee has a panel
  // but no target. An unknown tool number such as 99 gives -1 for both.
  struct Case {
    int tool, templ, target;
  } cases[] = {
      {KWE_ITOOL_LASSO, -1, -1},
      {KWE_ITOOL_MARQUEE, IDD_MARQUEE_OPTIONS, -1},
      {KWE_ITOOL_POLYGON, -1, -1},
      {KWE_ITOOL_ZOOM, -1, -1},
      {KWE_ITOOL_WAND, IDD_WAND_OPTIONS, 3},
      {KWE_ITOOL_ERASER, IDD_ERASER_OPTIONS, 6},
      {KWE_ITOOL_BRUSH, IDD_BRUSH_OPTIONS, 8},
      {KWE_ITOOL_BUCKET, IDD_BUCKET_OPTIONS, 4},
      {KWE_ITOOL_CLONE_BRUSH, IDD_CLONE_BRUSH_OPTIONS, 9},
      {KWE_ITOOL_CLONE_STAMP, IDD_CLONE_STAMP_OPTIONS, 0},
      {KWE_ITOOL_DODGE, IDD_DODGE_OPTIONS, 2},
      {KWE_ITOOL_BURN, IDD_BURN_OPTIONS, 1},
      {KWE_ITOOL_EYEDROPPER, IDD_EYEDROPPER_OPTIONS, 7},
      {99, -1, -1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.templ, KWE_OptionsTemplateForTool(c.tool)) << c.tool;
    EXPECT_EQ(c.target, KWE_BrushTargetForTool(c.tool)) << c.tool;
  }
}

TEST(ToolOptions, TheTipsStartAsTheBarConfiguresThem) {
  // No KWE_ToolOptions is made here, so these are the values the settings hold before any panel or
  // pop-up writes to them.
  KWE_ImageSettings s;
  // The casts give the list one element type, which the braces need in order to be deduced from
  // tips of different classes.
  for (CKWE_BrushTip* tip :
       {static_cast<CKWE_BrushTip*>(&s.brush), static_cast<CKWE_BrushTip*>(&s.eraser),
        static_cast<CKWE_BrushTip*>(&s.clone_stamp), static_cast<CKWE_BrushTip*>(&s.dodge),
        static_cast<CKWE_BrushTip*>(&s.burn)}) {
    EXPECT_EQ(1, tip->GetSizeValue());
    EXPECT_EQ(255, tip->GetHardness());
    EXPECT_EQ(0.0, tip->GetSpacing());
  }
  EXPECT_EQ(255, s.dodge.GetExposure());  // until the panel first configures it
  EXPECT_EQ(2, s.burn.GetRange());
  EXPECT_EQ(KWE_ERASE_BLOCK, s.eraser.GetMode());
  EXPECT_EQ(100, s.clone_brush.GetWidth());
  EXPECT_EQ(0, s.eyedropper_sample);
  EXPECT_EQ(32, s.bucket.tolerance);
  EXPECT_EQ(1, s.wand.contiguous);
}

TEST(ToolOptions, ThePopUpConfiguresOnlyItsTargetsTip) {
  KWE_ImageSettings s;
  KWE_ToolOptions options(&s);
  // The flow is set first so that the later diameter and hardness changes show that they keep it:
  // 50 % is still 127 at the end.
  options.SetPaintFlow(KWE_ITOOL_BRUSH, 50);
  options.SetDiameter(30);
  options.SetHardnessPercent(50);
  EXPECT_EQ(30, s.brush.GetSizeValue());
  EXPECT_EQ(127, s.brush.GetHardness());
  EXPECT_EQ(127, s.brush.GetFlow());
  EXPECT_DOUBLE_EQ(7.5, s.brush.GetSpacing());
  EXPECT_EQ(1, s.eraser.GetSizeValue());

  // Tools without a tip point the pop-up nowhere: its changes touch no tip.
  for (int tool : {KWE_ITOOL_BUCKET, KWE_ITOOL_WAND, KWE_ITOOL_EYEDROPPER, KWE_ITOOL_CLONE_BRUSH}) {
    // These tools do become the target, but the pop-up has no tip to configure for them. The
    // diameter 60 is used nowhere earlier, so finding it in a tip would prove a stray write.
    options.ChooseTool(tool);
    options.SetDiameter(60);
    options.SetHardnessPercent(10);
    for (const CKWE_BrushTip* tip :
         {static_cast<const CKWE_BrushTip*>(&s.brush), static_cast<const CKWE_BrushTip*>(&s.eraser),
          static_cast<const CKWE_BrushTip*>(&s.clone_stamp),
          static_cast<const CKWE_BrushTip*>(&s.dodge), static_cast<const CKWE_BrushTip*>(&s.burn)})
      EXPECT_NE(60, tip->GetSizeValue()) << tool;
    EXPECT_EQ(100, s.clone_brush.GetWidth());
  }
  // The lasso leaves the target as it was.
  options.ChooseTool(KWE_ITOOL_LASSO);
  // The clone brush was the last tool of the loop. A tool whose target is -1 does not replace the
  // current one.
  EXPECT_EQ(KWE_TARGET_CLONE_BRUSH, options.Target());
}

TEST(ToolOptions, ChoosingAToolTakesItsTipThroughThePercentage) {
  KWE_ImageSettings s;
  KWE_ToolOptions options(&s);
  // The hardness 200 is chosen because it does not survive the trip through whole percentages.
  s.dodge.Configure(19, 19, 128, 2, 200, 0);
  options.ChooseTool(KWE_ITOOL_DODGE);
  EXPECT_EQ(KWE_TARGET_DODGE, options.Target());
  EXPECT_EQ(19, options.Diameter());
  EXPECT_EQ(78, options.HardnessPercent());
  // Choosing the tool writes the tip back from the pop-up's percentage: 200 becomes 78 %, and 78 *
  // 255 / 100 is 198.9, truncated to 198. Merely selecting a tool can thus lower its hardness
  // slightly.
  EXPECT_EQ(198, s.dodge.GetHardness());
  EXPECT_DOUBLE_EQ(4, s.dodge.GetSpacing());
  EXPECT_EQ(128, s.dodge.GetExposure());
  // Full hardness from the slider or the edit alike.
  options.SetHardnessPercent(100);
  EXPECT_EQ(255, s.dodge.GetHardness());
}

TEST(ToolOptions, PanelsWriteTheirToolsTipsAndOptions) {
  KWE_ImageSettings s;
  KWE_ToolOptions options(&s);
  // The diameter goes to the brush, the target at this point, but the pop-up also remembers it.
  // The panel setters below configure their own tool's tip with it, which is how the clone stamp
  // and the eraser come to be 12 wide.
  options.SetDiameter(12);

  options.SetPaintBlend(KWE_ITOOL_BRUSH, 10);
  EXPECT_EQ(KWE_BLEND_MULTIPLY, s.brush.GetMode());
  options.SetPaintOpacity(KWE_ITOOL_CLONE_STAMP, 20);
  EXPECT_EQ(51, s.clone_stamp.GetOpacity());
  EXPECT_EQ(12, s.clone_stamp.GetSizeValue());  // the pop-up's diameter
  EXPECT_EQ(255, s.brush.GetOpacity());

  // Position and code differ here: position 1 has code 2, while position 2 has code 1.
  options.SetEraserMode(1);  // "Brush"
  EXPECT_EQ(KWE_ERASE_BRUSH, s.eraser.GetMode());
  EXPECT_EQ(12, s.eraser.GetSizeValue());
  options.SetEraseToHistory(true);
  EXPECT_EQ(1, s.erase_to_history);

  options.SetAligned(KWE_ITOOL_CLONE_STAMP, true);
  EXPECT_EQ(1, s.CloneAligned(KWE_ITOOL_CLONE_STAMP));
  EXPECT_EQ(0, s.CloneAligned(KWE_ITOOL_CLONE_BRUSH));

  options.SetRange(KWE_ITOOL_BURN, 1);  // "Shadows"
  EXPECT_EQ(0, s.burn.GetRange());
  // The strength follows the range: code 0 gives 51 and code 2, set below, gives 17. Configuring
  // the tip also replaces its starting exposure of 255 with 128.
  EXPECT_EQ(51, s.burn.GetStrength());
  EXPECT_EQ(128, s.burn.GetExposure());
  options.SetRange(KWE_ITOOL_BURN, 0);
  EXPECT_EQ(17, s.burn.GetStrength());
  // The exposure is stored as given, not turned into a byte as opacity and flow are, and dodge and
  // burn each keep their own.
  options.SetExposure(KWE_ITOOL_DODGE, 40);
  EXPECT_EQ(40, s.dodge.GetExposure());
  EXPECT_EQ(128, s.burn.GetExposure());

  // Tolerances are also stored unchanged, whereas the bucket's opacity is a percentage and becomes
  // 127.
  options.SetBucketTolerance(77);
  options.SetBucketOpacity(50);
  options.SetBucketBlend(14);
  options.SetBucketContiguous(false);
  EXPECT_EQ(77, s.bucket.tolerance);
  EXPECT_EQ(127, s.bucket.opacity);
  EXPECT_EQ(KWE_BLEND_SCREEN, s.bucket.mode);
  EXPECT_EQ(0, s.bucket.contiguous);
  options.SetWandTolerance(5);
  options.SetWandContiguous(false);
  EXPECT_EQ(5, s.wand.tolerance);
  EXPECT_EQ(0, s.wand.contiguous);
  options.SetEyedropperSample(1);
  EXPECT_EQ(2, s.eyedropper_sample);
  options.SetEyedropperSample(7);  // no such entry: unchanged
  EXPECT_EQ(2, s.eyedropper_sample);

  options.SetLayerOpacity(50);
  options.SetLayerFill(0);
  options.SetLayerBlend(10);
  EXPECT_EQ(127, s.layer.opacity);
  EXPECT_EQ(0, s.layer.fill);
  EXPECT_EQ(KWE_BLEND_MULTIPLY, s.layer.mode);
  // "Normal" has code 0, so a setter must accept zero as a valid choice and not take it for a
  // missing entry.
  options.SetLayerBlend(11);
  EXPECT_EQ(KWE_BLEND_NORMAL, s.layer.mode);
}

TEST(ToolOptions, EraserModesEnableTheirControls) {
  struct Case {
    int mode;
    bool flow, opacity, button;
  } cases[] = {{KWE_ERASE_BLOCK, false, false, false},
               {KWE_ERASE_PENCIL, false, true, true},
               {KWE_ERASE_BRUSH, true, true, true}};
  for (const Case& c : cases) {
    const KWE_EraserEnables e = KWE_EraserControlsForMode(c.mode);
    EXPECT_EQ(c.flow, e.flow) << c.mode;
    EXPECT_EQ(c.opacity, e.opacity) << c.mode;
    EXPECT_EQ(c.button, e.brush_button) << c.mode;
  }
}

TEST(ToolOptions, CloneBrushMinorSizeFollowsTheRoundnessNeverBelowTwo) {
  KWE_ImageSettings s;
  KWE_ToolOptions options(&s);
  // The stored width is one more than the size given, so 150 becomes 151. The height equals it, as
  // the roundness starts at full.
  options.SetCloneBrushSize(150);
  EXPECT_EQ(151, s.clone_brush.GetWidth());
  EXPECT_EQ(151, s.clone_brush.GetHeight());
  options.SetCloneBrushRoundness(1);
  EXPECT_EQ(151, options.CloneBrush().size);
  // One percent of 151 truncates to 1, which is raised to the minimum of 2. At 50 % the 75.5
  // becomes 75.
  EXPECT_EQ(2, options.CloneBrush().minor);
  EXPECT_EQ(2, s.clone_brush.GetHeight());
  options.SetCloneBrushRoundness(50);
  EXPECT_EQ(75, s.clone_brush.GetHeight());
  // The height is worked out again from the raised width: 9 becomes 10, and half of that is 5.
  options.SetCloneBrushSize(9);  // the roundness stays 50 %
  EXPECT_EQ(10, s.clone_brush.GetWidth());
  EXPECT_EQ(5, s.clone_brush.GetHeight());
}

}  // namespace
