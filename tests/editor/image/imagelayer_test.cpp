// Layer pixels: the blend kernel, composing a floating layer, lifting and
// filling the selection, the eyedropper, the enlarged copy, the conversion
// to 24 bits and the refusal of huge images.
#include <gtest/gtest.h>

#include "editor/image/ckwe_imagelayer.h"
#include "editor/image/kwe_imagelimits.h"
#include "image_test_support.h"

namespace {

// Checks the pixel operations of image layers on bitmaps a few pixels wide, with expected bytes
// that can be worked out on paper. The blend kernel is tested one channel at a time; the tests
// after it build layers and selections with the shared fixtures, run one operation and read back
// pixels on both sides of an edge. Pixel bytes are stored blue, green, red, while colour arguments
// carry red in the low byte, so the two are written in opposite orders. The last tests cover
// conversion to 24 bits and sizes that are refused.
struct BlendCase {
  int mode, top, bottom, expected;
};

// Worked by hand from the integer formulas of each mode.
const BlendCase kBlendCases[] = {
    {0, 200, 100, 200},  {0, 60, 180, 60},   {1, 200, 100, 78},      {1, 60, 180, 42},
    {2, 200, 100, 222},  {2, 60, 180, 198},  {2, 255, 255, 255},     {2, 255, 7, 255},
    {3, 200, 100, 100},  {3, 60, 180, 60},   {4, 200, 100, 200},     {4, 60, 180, 180},
    {8, 200, 100, 57},   {8, 60, 180, 0},    {8, 0, 200, 0},         {9, 200, 100, 255},
    {9, 60, 180, 236},   {9, 255, 0, 255},   {10, 200, 100, 156},    {10, 60, 180, 141},
    {11, 200, 100, 134}, {11, 60, 180, 151}, {11, 128, 128, 128},    {11, 255, 255, 254},
    {12, 200, 100, 189}, {12, 60, 180, 84},  {14, 200, 100, 45},     {14, 60, 180, 0},
    {15, 200, 100, 255}, {15, 60, 180, 240}, {16, 200, 100, 100},    {16, 60, 180, 120},
    {17, 200, 100, 172}, {17, 60, 180, 136}, {17, 0x0F, 0xF0, 0xFF}, {22, 200, 100, 145},
    {22, 60, 180, 120},  {22, 200, 0, 145},  {22, 200, 145, 145},    {22, 200, 200, 200},
    {22, 200, 255, 255}, {22, 50, 255, 100}, {23, 200, 100, 255},    {23, 60, 180, 0},
    {-1, 200, 100, 0},
};

// The rows of mode 22 show how a threshold is covered from both sides. With top 200 the result is
// the larger of bottom and 2 x 200 - 255 = 145, so bottoms 0, 100 and 145 give 145 while 200 and
// 255 come through. With tops 60 and 50 it is capped at twice the top, 120 and 100. An unknown
// mode, -1, yields 0.
TEST(BlendChannel, EveryModeOnWorkedPairs) {
  for (const BlendCase& c : kBlendCases) {
    EXPECT_EQ(CKWE_ImageLayer::BlendChannel(c.top, c.bottom, c.mode), c.expected)
        << "mode " << c.mode << " top " << c.top << " bottom " << c.bottom;
  }
}

TEST(ComposeFloating, NormalAtFullFillAndOpacityLosesOneLevel) {
  auto target = MakeLayer(4, 4, {10, 10, 10});
  auto base = MakeLayer(4, 4, {10, 10, 10});
  auto floating = MakeLayer(2, 2, {200, 1, 0}, QZ_FMT_ARGB);
  auto selection = MakeSelection(4, 4);
  SelectRect(*selection, 1, 1, 3, 3);
  // Drop one floating pixel from the selection: it turns white-transparent
  // and leaves the target alone.
  selection->FloatingMask()->GetWritableScanline(1)[1] = 0;
  // The floating layer's corner lies at (1, 1), so its mask entry (1, 1), cleared above, belongs
  // to target pixel (2, 2).
  target->ComposeFloating(0, 0, 4, 4, base.get(), floating.get(), 1, 1, 255, 255, 0,
                          selection.get());
  // The two weights add up to 255 but the sum is shifted right by 8, so 200 becomes 200 x 255 >> 8
  // = 199 and 1 becomes 0.
  EXPECT_EQ(Get(*target, 1, 1), (Bgr{199, 0, 0}));
  EXPECT_EQ(Get(*target, 2, 1), (Bgr{199, 0, 0}));
  // A blend of 10 with 10 would give 10 x 255 >> 8 = 9, so an exact 10 shows that the pixel was
  // skipped, not mixed at zero weight.
  EXPECT_EQ(Get(*target, 2, 2), (Bgr{10, 10, 10}));
  EXPECT_EQ(Get(*target, 0, 0), (Bgr{10, 10, 10}));
  // Composing writes to the floating layer as well: a pixel outside the selection loses its colour
  // there.
  const uint8_t* dropped = PixelAt(*floating, 1, 1);
  EXPECT_EQ(dropped[0] + dropped[1] + dropped[2], 3 * 255);
  EXPECT_EQ(dropped[3], 0);
}

TEST(ComposeFloating, FillAndOpacityMixSeparately) {
  auto target = MakeLayer(1, 1, {100, 100, 100});
  auto base = MakeLayer(1, 1, {100, 100, 100});
  auto floating = MakeLayer(1, 1, {200, 200, 200}, QZ_FMT_ARGB);
  // Y = (200 x 128 + 100 x 127) / 255 = 150; out = (150 x 64 + 100 x 191) >> 8 = 112.
  target->ComposeFloating(0, 0, 1, 1, base.get(), floating.get(), 0, 0, 64, 128, 0, nullptr);
  EXPECT_EQ(Get(*target, 0, 0)[0], 112);
}

TEST(LiftSelection, WandBoundsAreInclusive) {
  auto layer = MakeLayer(20, 20, {1, 2, 3});
  auto selection = MakeSelection(20, 20);
  CKWE_PixelRegion* wand = selection->WandRegion();
  wand->AddPoint(2, 2);
  wand->AddPoint(12, 12);
  selection->SetWandRegion(wand, 0, 0);
  // The two points merely span the region's bounds. Which pixels are selected is read from the
  // mask, so the same square is filled here, with both ends included.
  for (int y = 2; y <= 12; ++y) {
    for (int x = 2; x <= 12; ++x) selection->Mask()->GetWritableScanline(y)[x] = 1;
  }
  selection->BuildMask(true);
  CKWE_ImageLayer* floating = nullptr;
  ASSERT_EQ(layer->LiftSelection(&floating, selection.get(), 0x0000FF, 1), 1);
  ASSERT_NE(floating, nullptr);
  // Columns 2 to 12 make 12 - 2 + 1 = 11, unlike a rectangle selection, whose right and bottom
  // edges are exclusive.
  EXPECT_EQ(floating->Width(), 11);
  EXPECT_EQ(floating->Height(), 11);
  EXPECT_EQ(PixelAt(*floating, 10, 10)[3], 255);
  EXPECT_EQ(Get(*floating, 10, 10), (Bgr{1, 2, 3}));
  // The cut painted the lifted pixels with the colour (red: byte 2).
  EXPECT_EQ(Get(*layer, 12, 12), (Bgr{0, 0, 255}));
  EXPECT_EQ(Get(*layer, 13, 12), (Bgr{1, 2, 3}));
  // The lifted layer comes back through a plain pointer and belongs to the caller.
  delete floating;
}

// A selection without a region and one that starts at x = 9 on a layer 8 pixels wide both return
// 0, and the output pointer stays null.
TEST(LiftSelection, FailsForInactiveOrOutsideSelection) {
  auto layer = MakeLayer(8, 8);
  auto selection = MakeSelection(8, 8);
  CKWE_ImageLayer* floating = nullptr;
  EXPECT_EQ(layer->LiftSelection(&floating, selection.get(), 0, 0), 0);
  selection->RectRegion()->MutableImageRect() = {9, 12, 4, 1};
  selection->SetRectRegion(*selection->RectRegion());
  EXPECT_EQ(layer->LiftSelection(&floating, selection.get(), 0, 0), 0);
  EXPECT_EQ(floating, nullptr);
}

TEST(FillSelection, WholeLayerWithoutSelectionAndMaskedWithOne) {
  auto layer = MakeLayer(6, 6);
  EXPECT_EQ(layer->FillSelection(nullptr, 0x00030201), 1);
  // 0x00030201 is red 1, green 2, blue 3, which is stored as the bytes 3, 2, 1.
  EXPECT_EQ(Get(*layer, 5, 5), (Bgr{3, 2, 1}));
  auto selection = MakeSelection(6, 6);
  // The rectangle runs past the 6 x 6 layer, so the fill is clipped to rows and columns 4 and 5.
  // The next rectangle starts at 7, has no pixel inside and returns 0.
  SelectRect(*selection, 4, 4, 9, 9);
  EXPECT_EQ(layer->FillSelection(selection.get(), 0x00FFFFFF), 1);
  EXPECT_EQ(Get(*layer, 5, 5), (Bgr{255, 255, 255}));
  EXPECT_EQ(Get(*layer, 3, 5), (Bgr{3, 2, 1}));
  SelectRect(*selection, 7, 7, 9, 9);
  EXPECT_EQ(layer->FillSelection(selection.get(), 0), 0);
}

// The third argument is the reach on each side of the pixel: 0 reads one pixel, 2 a 5 x 5 window.
// Pixels beyond the layer add nothing but still count in the divisor, so at the corner 250 falls
// to 250 x 9 / 25 = 90.
TEST(PickColor, AveragesDivideByTheWholeWindow) {
  auto layer = MakeLayer(10, 10, {250, 100, 25});
  EXPECT_EQ(layer->PickColor(3, 3, 0), 0x00FA6419u);
  // A corner with 5 x 5: 9 pixels inside, divided by 25.
  EXPECT_EQ(layer->PickColor(0, 0, 2),
            uint32_t(250 * 9 / 25) << 16 | uint32_t(100 * 9 / 25) << 8 | uint32_t(25 * 9 / 25));
  EXPECT_EQ(layer->PickColor(-1, 0, 0), KWE_PICK_OUTSIDE);
  // With a reach of 1 the window still touches column 9, but the centre alone decides whether the
  // pick is outside.
  EXPECT_EQ(layer->PickColor(10, 9, 1), KWE_PICK_OUTSIDE);
}

TEST(CreateZoomedCopy, RepeatsEachPixelAsABlock) {
  auto layer = MakeLayer(3, 2, {0, 0, 0});
  Put(*layer, 1, 0, {9, 8, 7});
  std::unique_ptr<CQZ_Bitmap> zoomed(layer->CreateZoomedCopy(4, 1, 0, 3, 2));
  ASSERT_TRUE(zoomed);
  // Source columns 1 and 2 at factor 4 give 8. Pixel (1, 0) fills columns 0 to 3 of the copy, so
  // (3, 3) is its last pixel and (4, 3) already belongs to (2, 0).
  EXPECT_EQ(zoomed->GetWidth(), 8);
  EXPECT_EQ(zoomed->GetHeight(), 8);
  EXPECT_EQ(zoomed->GetPixel(3, 3), 0xFF070809u);
  EXPECT_EQ(zoomed->GetPixel(4, 3), 0xFF000000u);
  // Far beyond the layer or a factor that overflows: refused, not allocated.
  EXPECT_EQ(layer->CreateZoomedCopy(1 << 20, 0, 0, 3, 2), nullptr);
}

TEST(ConvertLayerTo24Bit, MasksBecomeGreyAndArgbDropsAlpha) {
  auto argb = MakeLayer(2, 1, {5, 6, 7}, QZ_FMT_ARGB);
  ASSERT_TRUE(KWE_ConvertLayerTo24Bit(argb.get()));
  EXPECT_EQ(argb->bitmap->GetFormat(), QZ_FMT_RGB);
  EXPECT_EQ(Get(*argb, 1, 0), (Bgr{5, 6, 7}));

  CKWE_ImageLayer mask(new CQZ_Bitmap);
  mask.bitmap->Create(2, 1, QZ_FMT_MASK8);
  mask.bitmap->GetWritableScanline(0)[0] = 255;
  mask.bitmap->GetWritableScanline(0)[1] = 0;
  ASSERT_TRUE(KWE_ConvertLayerTo24Bit(&mask));
  // Mask values are inverted on conversion: 255 turns black and 0 turns white.
  EXPECT_EQ(Get(mask, 0, 0), (Bgr{0, 0, 0}));
  EXPECT_EQ(Get(mask, 1, 0), (Bgr{255, 255, 255}));

  CKWE_ImageLayer bits(new CQZ_Bitmap);
  bits.bitmap->Create(8, 1, QZ_FMT_MASK1);
  // The high bit is the leftmost pixel, so 0x80 sets pixel 0 and leaves pixel 1 clear.
  bits.bitmap->GetWritableScanline(0)[0] = 0x80;
  ASSERT_TRUE(KWE_ConvertLayerTo24Bit(&bits));
  EXPECT_EQ(Get(bits, 0, 0), (Bgr{0, 0, 0}));
  EXPECT_EQ(Get(bits, 1, 0), (Bgr{255, 255, 255}));

  // With a palette, set bits take the blue of entry 0 and clear bits its
  // complement.
  CKWE_ImageLayer tinted(new CQZ_Bitmap);
  tinted.bitmap->Create(8, 1, QZ_FMT_MASK1);
  tinted.bitmap->GetWritableScanline(0)[0] = 0x80;
  ASSERT_TRUE(tinted.bitmap->SetPaletteEntry(0, 0xFF102040));
  ASSERT_TRUE(KWE_ConvertLayerTo24Bit(&tinted));
  EXPECT_EQ(Get(tinted, 0, 0), (Bgr{0x40, 0x40, 0x40}));
  // 0xFF - 0x40 = 0xBF; the entry's red 0x10 and green 0x20 have no influence.
  EXPECT_EQ(Get(tinted, 1, 0), (Bgr{0xBF, 0xBF, 0xBF}));
}

TEST(ImageLimits, HugeImagesAreRefusedBeforeAllocation) {
  EXPECT_EQ(KWE_CreateImageBitmap(1 << 20, 1 << 20, QZ_FMT_RGB), nullptr);
  EXPECT_EQ(KWE_CreateImageBitmap(0, 10, QZ_FMT_RGB), nullptr);
  EXPECT_NE(KWE_CreateImageBitmap(16, 16, QZ_FMT_RGB), nullptr);
  CKWE_RasterSelection selection;
  selection.CreateParts();
  // 100000 x 100000 is 10^10 pixels, more than 32 bits can count. A refused mask leaves the
  // selection without one.
  EXPECT_FALSE(selection.CreateMask(100000, 100000));
  EXPECT_EQ(selection.Mask(), nullptr);
}

}  // namespace
