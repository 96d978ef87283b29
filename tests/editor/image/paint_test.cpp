// Brush, eraser, clone stamp, clone brush, dodge and burn through the
// stroke base and buffer, under the selection, and their line walkers.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "editor/image/ckwe_brushtip.h"
#include "editor/image/kwe_stroke.h"
#include "image_test_support.h"

namespace {

// The images of one stroke: working layer, stroke base and stroke buffer as
// equal copies, and the as-loaded image.
struct Stroke {
  // The four layers are owned here and handed to the paint calls as raw pointers. Only the eraser
  // calls read `loaded`; the brush and clone calls take `base` and `buffer`.
  std::unique_ptr<CKWE_ImageLayer> working, base, buffer, loaded;
  Stroke(int w, int h, Bgr fill) {
    working = MakeLayer(w, h, fill);
    base = MakeLayer(w, h, fill);
    buffer = MakeLayer(w, h, fill);
    loaded = MakeLayer(w, h, fill);
  }
  // Sets a pixel in all four, as an image before the stroke.
  void Seed(int x, int y, Bgr v) {
    // All four must get the value: a pixel put in the working layer alone would differ from the
    // stroke base, from which the paint calls mix their result.
    for (auto* l : {working.get(), base.get(), buffer.get(), loaded.get()}) Put(*l, x, y, v);
  }
  // Reads channel 0 alone, which is enough because these tests paint greys, whose three channels
  // are equal.
  int At(int x, int y) const { return Get(*working, x, y)[0]; }
  // Index i of the result is row i, so an expected column can be read from top to bottom.
  std::vector<int> Column(int x) const {
    std::vector<int> c;
    for (int y = 0; y < working->Height(); ++y) c.push_back(At(x, y));
    return c;
  }
};

// The 2 x 2 tip, which dabs and lines stamp as one pixel.
struct SmallBrush : CKWE_PaintTip {
  // The last argument of Configure is the spacing; 0 will do here, since dabs and plain lines are
  // placed by their coordinates.
  SmallBrush(uint8_t flow, uint8_t opacity) { Configure(flow, opacity, 1, 1, 0, 255, 0); }
};

// The dab builds colour up in the buffer and then mixes the working byte from the untouched base
// and the buffer. The base stays 100, so repeating the dab works out the same byte again: (12700 +
// 25600) >> 8 = 149.
TEST(Brush, FullCoverageSetsTheBufferAndOpacityLimitsTheWorkingByte) {
  Stroke s(4, 4, {100, 100, 100});
  SmallBrush tip(255, 128);
  for (int i = 0; i < 3; ++i) {
    s.working->BrushDab(s.base.get(), s.buffer.get(), &tip, 0x00C8C8C8, 1, 1, nullptr);
  }
  // (100 x 127 + 200 x 128) >> 8, however often the stroke passes.
  EXPECT_EQ(s.At(1, 1), 149);
  // The buffer holds the full colour 0xC8 = 200 although the working layer stops at 149: flow acts
  // on the buffer, opacity on the mix.
  EXPECT_EQ(Get(*s.buffer, 1, 1)[0], 200);
  EXPECT_EQ(s.At(2, 1), 100);
}

// The weights sum to 255 but the shift divides by 256, so even equal colours lose a level: (100 x
// 0 + 100 x 255) >> 8 = 25500 >> 8 = 99.
TEST(Brush, OwnColourStillLosesOneLevelAtFullOpacity) {
  Stroke s(3, 3, {100, 100, 100});
  SmallBrush tip(255, 255);
  s.working->BrushDab(s.base.get(), s.buffer.get(), &tip, 0x00646464, 1, 1, nullptr);
  EXPECT_EQ(s.At(1, 1), 99);
}

// A segment stamps one of its ends and leaves the other, so that joined segments don't stamp the
// shared point twice. The columns show which: the brush changes rows 5 to 8 and leaves 9, the
// eraser changes rows 9 to 6 and leaves 5.
TEST(Brush, LinesLeaveTheEndForTheNextSegment) {
  // With the factor of a fresh tip, vertical stamps add no colour but still
  // turn each touched byte B into (B x 255) >> 8: 100 becomes 99.
  Stroke brush(12, 12, {100, 100, 100});
  SmallBrush tip(255, 255);
  brush.working->BrushLine(brush.base.get(), brush.buffer.get(), &tip, 0, 10, 5, 10, 9, nullptr);
  EXPECT_EQ(brush.Column(10),
            (std::vector<int>{100, 100, 100, 100, 100, 99, 99, 99, 99, 100, 100, 100}));
  EXPECT_EQ(tip.GetSegmentFlag(), 5);

  // The eraser's "Brush" walker starts a vertical segment at its lower end.
  Stroke eraser(12, 12, {100, 100, 100});
  CKWE_EraserTip rubber;
  rubber.Configure(255, 255, 1, 1, KWE_ERASE_BRUSH, 255, 0);
  // The eraser loses two levels where the brush loses one, because its byte goes through the shift
  // twice: (100 x 255) >> 8 = 99, then (99 x 255) >> 8 = 98.
  eraser.working->EraseBrushLine(eraser.base.get(), eraser.buffer.get(), eraser.loaded.get(),
                                 &rubber, 0, 0, 10, 5, 10, 9, nullptr);
  EXPECT_EQ(eraser.Column(10),
            (std::vector<int>{100, 100, 100, 100, 100, 100, 98, 98, 98, 98, 100, 100}));
}

// The walk runs from left to right whatever the direction of the mouse, and leaves out its right
// end. For a move to the left that is the previous position, the reverse of a move to the right.
TEST(Brush, SlantedLineFromTheRightIsWalkedFromItsLeftEnd) {
  Stroke s(12, 12, {100, 100, 100});
  SmallBrush tip(255, 255);
  s.working->BrushLine(s.base.get(), s.buffer.get(), &tip, 0, 8, 2, 2, 4, nullptr);
  // The factor falls with the slope: 1 - 0.25 x slope. From (8, 2) to (2, 4) the slope is 2 / 6 =
  // 1/3, giving about 0.917; a full diagonal, slope 1, gives 0.75.
  EXPECT_DOUBLE_EQ(tip.GetSegmentFactor(), 1 - 0.25 / 3);
  EXPECT_NE(s.At(2, 4), 100) << "the current mouse position is stamped";
  EXPECT_EQ(s.At(8, 2), 100) << "the previous one is left out";
  EXPECT_EQ(s.At(9, 2), 100);
}

// The factor is kept in the tip between segments, and a straight segment uses it without setting
// it. The order of the two lines therefore matters: with a fresh tip the horizontal one would not
// show the 191 coverage.
TEST(Brush, DiagonalSetsTheFactorThatLaterStraightSegmentsUse) {
  Stroke s(12, 12, {100, 100, 100});
  SmallBrush tip(255, 255);
  s.working->BrushLine(s.base.get(), s.buffer.get(), &tip, 0, 1, 1, 4, 4, nullptr);
  EXPECT_DOUBLE_EQ(tip.GetSegmentFactor(), 0.75);
  // The 2 x 2 tip is stamped whole along a diagonal: (1, 1) takes 128.
  EXPECT_EQ(Get(*s.buffer, 1, 1)[0], (0 * 128 + 100 * 127) / 255);
  // Row 8 lies clear of the first line, so the buffer still holds 100 there. Coverage 191 leaves a
  // weight of 255 - 191 = 64 for the old value: 6400 / 255 = 25.
  s.working->BrushLine(s.base.get(), s.buffer.get(), &tip, 0, 6, 8, 9, 8, nullptr);
  // Horizontal now: coverage floor(0.75 x flow) = 191 toward black.
  EXPECT_EQ(Get(*s.buffer, 6, 8)[0], 100 * 64 / 255);
}

// The selection covers columns 0 to 4, its right bound being exclusive. Both the dab at (5, 5) and
// the line cross that border, so the tip has coverage on either side and only the mask holds the
// paint back.
TEST(Brush, PixelsOutsideTheSelectionNeverChange) {
  Stroke s(10, 10, {100, 100, 100});
  auto selection = MakeSelection(10, 10);
  SelectRect(*selection, 0, 0, 5, 10);
  CKWE_PaintTip tip;
  tip.Configure(255, 255, 5, 5, KWE_BLEND_NORMAL, 255, 0);  // an 8 x 8 kernel
  s.working->BrushDab(s.base.get(), s.buffer.get(), &tip, 0, 5, 5, selection.get());
  s.working->BrushLine(s.base.get(), s.buffer.get(), &tip, 0, 2, 2, 8, 7, selection.get());
  for (int y = 0; y < 10; ++y) {
    for (int x = 5; x < 10; ++x) ASSERT_EQ(s.At(x, y), 100) << x << "," << y;
  }
  // Shows that the stroke did paint inside the selection; without it the loop above would also
  // pass for calls that do nothing.
  EXPECT_LT(s.At(4, 5), 100);
}

// The expected bytes are 200, 9, 199 and 8. The pencil restores history exactly, while the brush
// shifts once more at the end: 255 x 200 >> 8 = 199. Toward colour 10 the pencil gives 2550 >> 8 =
// 9, and the brush shifts that again: 2295 >> 8 = 8.
TEST(Eraser, ModesUnderASelectionMask) {
  struct Case {
    const char* name;
    int mode, history;
    int expected;  // at (3, 3), which is selected
  };
  // A painted pixel 40 over an as-loaded 200, erased toward the colour 0x0A
  // or back to history, at full coverage.
  const Case cases[] = {
      {"pencil to history", KWE_ERASE_PENCIL, 1, 200},
      {"pencil to colour", KWE_ERASE_PENCIL, 0, (255 * 10) >> 8},
      {"brush to history", KWE_ERASE_BRUSH, 1, (255 * 200 + 40 * 0) >> 8},
      {"brush to colour", KWE_ERASE_BRUSH, 0, (255 * ((255 * 10) >> 8)) >> 8},
  };
  for (const Case& c : cases) {
    Stroke s(8, 8, {200, 200, 200});
    // Seed would not do here, as it also writes `loaded`. That layer must keep 200 so that erasing
    // to history can be told from leaving the painted 40.
    for (int y = 0; y < 8; ++y) {
      for (int x = 0; x < 8; ++x) {
        Put(*s.working, x, y, {40, 40, 40});
        Put(*s.base, x, y, {40, 40, 40});
        Put(*s.buffer, x, y, {40, 40, 40});
      }
    }
    auto selection = MakeSelection(8, 8);
    SelectRect(*selection, 0, 0, 4, 8);
    CKWE_EraserTip tip;
    // Pencil size 3: a full 3 x 3 at the opacity; brush size 2: the fixed
    // 3 x 3 with 255 in the middle.
    tip.Configure(255, 255, c.mode == KWE_ERASE_PENCIL ? 3 : 2, c.mode == KWE_ERASE_PENCIL ? 3 : 2,
                  c.mode, 255, 0);
    const uint32_t colour = 0x000A0A0A;
    if (c.mode == KWE_ERASE_PENCIL) {
      s.working->ErasePencilDab(s.base.get(), s.buffer.get(), s.loaded.get(), &tip, colour,
                                c.history, 3, 3, selection.get());
    } else {
      s.working->EraseBrushDab(s.base.get(), s.buffer.get(), s.loaded.get(), &tip, colour,
                               c.history, 3, 3, selection.get());
    }
    EXPECT_EQ(s.At(3, 3), c.expected) << c.name;
    // Column 4 lies under the 3 x 3 tip centred on column 3, so it is the mask, not the reach of
    // the tip, that keeps it at 40.
    EXPECT_EQ(s.At(4, 3), 40) << c.name << ": outside the selection";
  }
}

// Restoring from `loaded` writes back the value already there, for the pencil and the block alike.
// The brush is tried last, after the check of the whole image, because its shift does change the
// pixel: 255 x 90 >> 8 = 89.
TEST(Eraser, ToHistoryOverAnUneditedAreaChangesNothingExceptBrushRounding) {
  Stroke s(30, 30, {90, 90, 90});
  CKWE_EraserTip tip;
  tip.Configure(255, 255, 3, 3, KWE_ERASE_PENCIL, 255, 0);
  s.working->ErasePencilLine(s.base.get(), s.buffer.get(), s.loaded.get(), &tip, 0, 1, 2, 2, 20, 9,
                             nullptr);
  s.working->EraseBlockLine(s.loaded.get(), 0, 1, 3, 20, 25, 5, 8, nullptr);
  for (int y = 0; y < 30; ++y) {
    for (int x = 0; x < 30; ++x) ASSERT_EQ(s.At(x, y), 90);
  }
  tip.Configure(255, 255, 2, 2, KWE_ERASE_BRUSH, 255, 0);
  s.working->EraseBrushDab(s.base.get(), s.buffer.get(), s.loaded.get(), &tip, 0, 1, 5, 5, nullptr);
  EXPECT_EQ(s.At(5, 5), 89);
}

// The size argument 2 reaches two pixels to the left and up but one to the right and down, so a
// block at 5 covers 3 to 6 on both axes. The count and the corners together fix both size and
// place.
TEST(Eraser, BlockAtZoomFourIsAFourPixelSquare) {
  Stroke s(10, 10, {100, 100, 100});
  s.working->EraseBlock(s.loaded.get(), 0x00000000, 0, 5, 5, 2, nullptr);
  int erased = 0;
  for (int y = 0; y < 10; ++y) {
    for (int x = 0; x < 10; ++x) erased += s.At(x, y) == 0;
  }
  EXPECT_EQ(erased, 16);
  EXPECT_EQ(s.At(3, 3), 0);
  EXPECT_EQ(s.At(6, 6), 0);
  EXPECT_EQ(s.At(7, 7), 100);
}

// A move shorter than the spacing paints nothing but is remembered as carry, so slow strokes get
// the same spacing as fast ones. A 13 x 13 tip reaches 6 pixels from its centre: the press at 50
// ends at column 56, a dab at 53 reaches 59.
TEST(SpacedWalker, ShortMovesCarryTheirLength) {
  Stroke s(100, 100, {100, 100, 100});
  CKWE_PaintTip tip;
  tip.Configure(255, 255, 10, 10, KWE_BLEND_NORMAL, 255, 3.25);  // 13 x 13
  s.working->BrushStart(s.base.get(), s.buffer.get(), &tip, 0, 50, 50, nullptr);
  const std::vector<int> after_press = s.Column(58);
  CKWE_StrokePoint previous(50, 50), current(52, 50);
  EXPECT_EQ(s.working->BrushSpacedLine(s.base.get(), s.buffer.get(), &tip, 0, &previous, current,
                                       nullptr),
            1);
  EXPECT_DOUBLE_EQ(tip.GetCarry(), 2);
  EXPECT_EQ(s.Column(58), after_press) << "no dab beyond the press";
  // Four more pixels: the first dab falls 3.25 from the press, at x 53.
  CKWE_StrokePoint next(56, 50);
  // With 2 pixels carried, the first dab needs 1.25 more: 52 + 1.25 = 53.25, rounded to 53. The
  // one after it would fall at 56.5, past the end at 56. The walker writes the last dab's position
  // back through the pointer, hence the check of `current`.
  s.working->BrushSpacedLine(s.base.get(), s.buffer.get(), &tip, 0, &current, next, nullptr);
  EXPECT_EQ(current.x, 53);
  EXPECT_DOUBLE_EQ(tip.GetCarry(), 56 - 53.25);
  EXPECT_NE(s.Column(59), after_press);
}

TEST(SpacedWalker, StampPositions) {
  struct Case {
    const char* name;
    int x0, y0, x1, y1;
    double spacing;
    std::vector<std::pair<int, int>> dabs;
    double carry;
  };
  // Positions are rounded to the nearest pixel, but the walk goes on from the unrounded ones: the
  // diagonal steps 3.536 per axis, so 23.54, 27.07, 30.61 become 24, 27, 31. The shallow line
  // counts its spacing along x: (4, 1.2) and (8, 2.4), leaving (2, 0.6), whose length is the
  // carry.
  const Case cases[] = {
      {"horizontal", 20, 20, 41, 20, 5, {{25, 20}, {30, 20}, {35, 20}, {40, 20}}, 1},
      {"diagonal",
       20,
       20,
       40,
       40,
       5,
       {{24, 24}, {27, 27}, {31, 31}, {34, 34}, {38, 38}},
       (20 - 5 * 5 * 0.7072135785007072) * std::sqrt(2.0)},
      {"vertical up", 20, 40, 20, 29, 4, {{20, 36}, {20, 32}}, 3},
      {"shallow", 0, 0, 10, 3, 4, {{4, 1}, {8, 2}}, std::sqrt(2 * 2 + 0.6 * 0.6)},
      {"shorter than the spacing", 20, 20, 22, 20, 5, {}, 2},
  };
  for (const Case& c : cases) {
    // The walker needs only the image size here, because the stamping is left to the callback,
    // which records the positions instead of painting.
    KWE_StrokeImages images;
    images.width = images.height = 100;
    CKWE_PaintTip tip;
    tip.Configure(255, 255, 10, 10, KWE_BLEND_NORMAL, 255, c.spacing);
    // Does by hand what the press does in a real stroke: a walker whose tip has no points yet
    // places no dabs.
    tip.Points().push_back({double(c.x0), double(c.y0)});
    CKWE_StrokePoint previous(c.x0, c.y0);
    std::vector<std::pair<int, int>> dabs;
    KWE_WalkSpaced(images, tip, &previous, CKWE_StrokePoint(c.x1, c.y1), [&](int x, int y) {
      dabs.push_back({x, y});
    });
    EXPECT_EQ(dabs, c.dabs) << c.name;
    EXPECT_NEAR(tip.GetCarry(), c.carry, 1e-6) << c.name;
  }
}

// A spacing of 0 would never move the walk forward if taken as it is, and a distance of billions
// of pixels would take far too long; both must still return. The eraser's tip gets no press, so
// its call answers 0.
TEST(SpacedWalker, ZeroSpacingAndFarPositionsStillEnd) {
  Stroke s(64, 64, {100, 100, 100});
  CKWE_PaintTip tip;
  tip.Configure(255, 255, 10, 10, KWE_BLEND_NORMAL, 255, 0);
  CKWE_EraserTip rubber;
  rubber.Configure(255, 255, 10, 10, KWE_ERASE_BRUSH, 255, 0);
  CKWE_StrokePoint previous(10, 10), far(2000000000, -2000000000);
  // An empty point list paints nothing; the eraser says so.
  EXPECT_EQ(s.working->EraseSpacedLine(s.base.get(), s.buffer.get(), s.loaded.get(), &rubber, 0, 0,
                                       &previous, far, nullptr),
            0);
  s.working->BrushStart(s.base.get(), s.buffer.get(), &tip, 0, 10, 10, nullptr);
  s.working->BrushSpacedLine(s.base.get(), s.buffer.get(), &tip, 0, &previous, far, nullptr);
  // The ends lie 4,000,000,000 apart, more than a 32-bit int can hold. The line crosses the
  // image's columns near row 31 or 32, which is why (32, 32) is the pixel checked.
  s.working->BrushLine(s.base.get(), s.buffer.get(), &tip, 0, -2000000000, 3, 2000000000, 60,
                       nullptr);
  EXPECT_LT(s.At(32, 32), 100) << "the line was walked inside the image";
}

TEST(Stroke, ExtremePositionsAndOffsetsAreHeldNearTheImage) {
  Stroke s(16, 16, {100, 100, 100});
  CKWE_PaintTip tip;
  tip.Configure(255, 255, 10, 10, KWE_BLEND_NORMAL, 255, 2);  // 13 x 13
  CKWE_CloneStampTip clone;
  clone.Configure(255, 255, 10, 10, KWE_BLEND_NORMAL, 255, 2);
  // The smallest int is written as a subtraction because 2147483648 alone does not fit an int.
  const int big = 2147483647, small = -2147483647 - 1;
  s.working->BrushDab(s.base.get(), s.buffer.get(), &tip, 0, big, small, nullptr);
  s.working->EraseBlock(s.loaded.get(), 0, 0, big, big, 8, nullptr);
  // The stamp itself lands inside the image at (8, 8), but the offset puts its source far outside,
  // so there is nothing to copy.
  s.working->CloneStampStart(s.base.get(), s.buffer.get(), &clone, 8, 8, small, big, nullptr);
  s.working->BrushStart(s.base.get(), s.buffer.get(), &tip, 0, small, small, nullptr);
  CKWE_StrokePoint previous(small, small), down(small, big);
  s.working->BrushSpacedLine(s.base.get(), s.buffer.get(), &tip, 0, &previous, down, nullptr);
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 16; ++x) ASSERT_EQ(s.At(x, y), 100) << x << "," << y;
  }
  // From far left to far right along row 8: the part near the image is
  // walked, the rest skipped.
  s.working->BrushStart(s.base.get(), s.buffer.get(), &tip, 0, small, 8, nullptr);
  CKWE_StrokePoint from(small, 8), across(big, 8);
  s.working->BrushSpacedLine(s.base.get(), s.buffer.get(), &tip, 0, &from, across, nullptr);
  EXPECT_LT(s.At(8, 8), 100);
  // The tip reaches 6 rows from row 8, so row 0 must stay clean; a walk that drifted off its row
  // near the extremes would show here.
  EXPECT_EQ(s.At(8, 0), 100);
}

// The dab at (6, 6) lies outside the 2 x 2 layer, so using it would read or write out of bounds.
// One call gets the wrong base, the other the wrong buffer. A clone that went ahead would leave
// 99, not 100, through the shift.
TEST(Stroke, ImagesOfAnotherSizeAreRefused) {
  Stroke s(8, 8, {100, 100, 100});
  auto small = MakeLayer(2, 2, {0, 0, 0});
  SmallBrush tip(255, 255);
  s.working->BrushDab(small.get(), s.buffer.get(), &tip, 0, 6, 6, nullptr);
  s.working->CloneStampDab(s.base.get(), small.get(), &tip, 6, 6, 1, 1, nullptr);
  EXPECT_EQ(s.At(6, 6), 100);
}

// The offset is subtracted: x reads x - 1. Pixel 3 takes the 30 of pixel 2, and (30 x 255) >> 8 =
// 29, hence 10 * x - 1. Pixel 0 has no source and keeps its 10 without even the rounding loss.
TEST(CloneStamp, OverlappingSourceReadsTheStrokeBase) {
  Stroke s(8, 1, {0, 0, 0});
  for (int x = 0; x < 8; ++x) s.Seed(x, 0, {10 + 10 * x, 10 + 10 * x, 10 + 10 * x});
  CKWE_CloneStampTip tip;
  tip.Configure(255, 255, 1, 1, KWE_BLEND_NORMAL, 255, 0);
  // Painting rightward one pixel at a time from one pixel to the left: a
  // stroke that read its own paint would smear the first value along.
  for (int x = 0; x < 8; ++x) {
    s.working->CloneStampDab(s.base.get(), s.buffer.get(), &tip, x, 0, 1, 0, nullptr);
  }
  EXPECT_EQ(s.At(0, 0), 10) << "its source lies outside the layer";
  for (int x = 1; x < 8; ++x) EXPECT_EQ(s.At(x, 0), 10 * x - 1) << x;
}

// The copy stops at (200 x 128) >> 8 = 100. A single dab gives the tip no point to walk from, so
// without a CloneStampStart the spaced walker paints nothing and returns 0.
TEST(CloneStamp, OpacityLimitsTheCopyAndAnEmptyWalkerAnswersZero) {
  Stroke s(4, 1, {0, 0, 0});
  s.Seed(0, 0, {200, 200, 200});
  CKWE_CloneStampTip tip;
  tip.Configure(255, 128, 1, 1, KWE_BLEND_NORMAL, 255, 0);
  s.working->CloneStampDab(s.base.get(), s.buffer.get(), &tip, 1, 0, 1, 0, nullptr);
  EXPECT_EQ(s.At(1, 0), (0 * 127 + 200 * 128) >> 8);
  CKWE_StrokePoint previous(1, 0), current(3, 0);
  EXPECT_EQ(s.working->CloneStampSpacedLine(s.base.get(), s.buffer.get(), &tip, &previous, current,
                                            1, 0, nullptr),
            0);
  EXPECT_EQ(s.At(3, 0), 0);
}

// The clone brush takes no stroke buffer: it reads the source from the base and writes straight to
// the working layer. Full weight copies exactly, with no level lost. The second dab's source (5,
// 5) is now 40 in the working layer but still 50 in the base.
TEST(CloneBrush, FullWeightReplacesByTheUnpaintedSource) {
  Stroke s(12, 12, {0, 0, 0});
  for (int x = 0; x < 12; ++x) {
    for (int y = 0; y < 12; ++y) s.Seed(x, y, {10 * x, 10 * x, 10 * x});
  }
  CKWE_CloneBrushTip tip;
  tip.Configure(4, 4);
  // The weights are a row-by-row table 4 wide, so this is row 2, column 2, the cell that falls on
  // the dab's own position.
  ASSERT_EQ(tip.GetWeights()[2 * 4 + 2], 255);
  s.working->CloneBrushDab(s.base.get(), &tip, 5, 5, 1, 0, nullptr);
  EXPECT_EQ(s.At(5, 5), 40);
  s.working->CloneBrushDab(s.base.get(), &tip, 6, 5, 1, 0, nullptr);
  EXPECT_EQ(s.At(6, 5), 50) << "the source pixel as it was before the stroke";
}

// The same strength acts very differently on the two sides of middle grey: burning shadows at 51
// takes 100 to 0 but 200 only to 188. That last value is (11200 + 37000) >> 8, with the weights 70
// and 185 summing to 255.
TEST(DodgeBurn, RangesAndTheJumpAcrossMiddleGrey) {
  struct Case {
    const char* name;
    bool dodge;
    int range, strength, before, after;
  };
  const Case cases[] = {
      {"burn shadows blackens the dark", false, 0, 51, 100, 0},
      {"dodge highlights whitens the light", true, 2, 17, 200, 255},
      {"dodge shadows, full buffer, black", true, 0, 255, 0, 127},
      {"dodge shadows, full buffer, white", true, 0, 255, 255, 254},
      // k = 255 x 55 / 200 = 70; S' = 200 x 204 / 255 = 160; (70 x 160 + 185 x 200) >> 8.
      {"burn shadows above the middle", false, 0, 51, 200, 188},
  };
  for (const Case& c : cases) {
    Stroke s(5, 5, {c.before, c.before, c.before});
    std::unique_ptr<CKWE_DodgeTip> tip(c.dodge ? new CKWE_DodgeTip : new CKWE_BurnTip);
    // The strength is set before Configure because the fixed 3 x 3 kernel takes it as its centre
    // value.
    tip->SetStrength(c.strength);
    tip->Configure(2, 2, 128, c.range, 255, 0);  // fixed 3 x 3, centre = strength
    const uint32_t colour = c.dodge ? 0xFFFFFF : 0;
    s.working->DodgeBurnDab(s.base.get(), s.buffer.get(), tip.get(), colour, 2, 2, nullptr);
    EXPECT_EQ(s.At(2, 2), c.after) << c.name;
  }
}

}  // namespace
