// The GDI display driver on memory device contexts, with and without GDI+,
// against the raster driver drawing the same page.
#include "render/win/cqz_gdidisplaydriver.h"

#include <memory>
#include <vector>

#include "base/cqz_affinematrix.h"
#include "render/ge/cqz_bitmap.h"
#include "render/ge/cqz_outputdevice.h"
#include "render/ge/cqz_strokestyle.h"
#include "render/ge/cqz_vectorpath.h"
#include "render/win/cqz_hdcdevice.h"
#include "support/win_gtest.h"
#include "win_scenes.h"
#include "win_test_support.h"

using namespace win_test;

namespace {

constexpr int kWidth = kSceneWidth, kHeight = kSceneHeight;

// Draws through the device interface alone, so the same calls can run on the raster driver and on
// GDI and the two pages can be compared.
void BitmapScene(CQZ_OutputDevice& device) {
  // Flat blocks of 6 x 5 pixels, red from 0 to 240 and green from 0 to 180, keep small sampling
  // differences at the block edges.
  auto rgb = MakeBitmap(30, 20, QZ_FMT_RGB,
                        [](int x, int y) { return QZ_ARGB(255, (x / 6) * 60, (y / 5) * 60, 200); });
  device.SetBitmap(rgb.get(), 5, 5, 0);
  // A checkerboard of 5-pixel cells, set where the cell's column and row add up to an odd number.
  auto mask = MakeBitmap(40, 30, QZ_FMT_MASK1,
                         [](int x, int y) { return ((x / 5 + y / 5) & 1) ? 0xFF000000u : 0u; });
  device.SetBitMask(mask.get(), 50, 5, 0xFFC00000);
  // A translucent ARGB bitmap over a filled square shows the square through it.
  device.FillRect(CQZ_RectI{100, 5, 140, 45}, 0xFF0000FF);
  // The left half has alpha 128, so yellow over the blue square comes out as a middle grey; the
  // right half is opaque and hides it.
  auto glass = MakeBitmap(30, 30, QZ_FMT_ARGB,
                          [](int x, int) { return QZ_ARGB(x < 15 ? 128 : 255, 255, 255, 0); });
  device.SetBitmap(glass.get(), 105, 10, 0);
  // Four grey bands of 4 columns each: 0, 80, 160 and 240.
  auto gray = MakeBitmap(16, 8, QZ_FMT_8BPP, [](int x, int) {
    const int v = (x / 4) * 80;
    return QZ_ARGB(255, v, v, v);
  });
  device.StretchBitmap(gray.get(), 5, 60, 48, 24, 0);                 // 3x: sharp pixels
  // A negative width extends to the left of the given x, so this covers columns 60 to 120 at twice
  // the size.
  device.StretchBitmap(rgb.get(), 120, 60, -60, 40, 0);               // mirrored
  device.StretchBitMask(mask.get(), 130, 60, 60, 45, 0xFF006000, 0);  // a mask enlarged
  // Each of the 16 source columns becomes 1250 pixels wide. Page column 0 lies 9000 pixels into
  // the target, in source column 7, so the first 1000 page columns show grey 80.
  device.StretchBitmap(gray.get(), -9000, 110, 20000, 30, 0);         // in software
}

// The parameter says whether GDI+ is started, so each TEST_P runs once with it and once on plain
// GDI.
class GdiDisplay : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override { ASSERT_TRUE(StartModule(GetParam())); }
  void TearDown() override { StopModule(); }

  // Runs one scene on a raster bitmap and on a memory page and compares the results. The scene
  // must draw the same thing each time it is called.
  template <typename Scene>
  void ExpectSamePage(Scene scene, const char* name) {
    CQZ_BitmapDevice raster;
    ASSERT_TRUE(raster.Create(kWidth, kHeight, QZ_FMT_RGB));
    // The memory page starts white as well; a different background here would count as a mismatch
    // wherever the scene leaves the page alone.
    raster.GetBitmap()->Clear(0xFFFFFFFF);
    scene(raster);
    MemoryPage page(kWidth, kHeight);
    {
      // The inner block ends the device before the page is read.
      CQZ_HdcDevice device(page.dc());
      scene(device);
    }
    Difference d = Compare(*raster.GetBitmap(), page, kWidth, kHeight);
    // Guards against a scene that drew almost nothing and so matched trivially.
    EXPECT_GT(d.inked, 1000) << name;
    // Fewer than one in a hundred inked pixels may differ: with 1500 inked, 14 mismatches pass and
    // 15 fail.
    EXPECT_LT(d.mismatched * 100, d.inked) << name << ": " << d.mismatched << " of " << d.inked;
  }
};

TEST_P(GdiDisplay, PagesMatchTheRasterDriver) {
  ExpectSamePage(PathScene, "paths");
  ExpectSamePage(BitmapScene, "bitmaps");
}

TEST_P(GdiDisplay, AMemoryContextReportsItsBitmap) {
  MemoryPage page(37, 23);
  CQZ_HdcDevice device(page.dc());
  EXPECT_EQ(device.GetWidth(), 37);
  EXPECT_EQ(device.GetHeight(), 23);
  EXPECT_EQ(device.GetBPP(), 24);
  EXPECT_EQ(device.GetDeviceClass(), QZ_DEVICE_DISPLAY);
  // Starting GDI+ adds the bits 0x30 to the capabilities.
  EXPECT_EQ(device.GetRenderCaps(), GetParam() ? 0x33 : 0x03);
  EXPECT_NE(dynamic_cast<CQZ_GdiDisplayDriver*>(device.GetDriver()), nullptr);
  device.FillRect(CQZ_RectI{0, 0, 10, 10}, 0xFF102030);
  CQZ_Bitmap back;
  ASSERT_TRUE(back.Create(4, 4, QZ_FMT_ARGB));
  // Clearing to zero first means that the alpha of 255 checked below must come from GetBitmap.
  back.Clear(0);
  // The copy covers page pixels 8 to 11 each way. Its first pixel falls inside the filled square,
  // which ends at 10, and its last one on the white page.
  EXPECT_EQ(device.GetBitmap(&back, 8, 8), 1);
  EXPECT_EQ(back.GetPixel(0, 0), 0xFF102030u);
  EXPECT_EQ(back.GetPixel(3, 3), 0xFFFFFFFFu) << "alpha 255 everywhere";
}

TEST_P(GdiDisplay, ColourZeroPaintsNothing) {
  MemoryPage page(40, 40);
  CQZ_HdcDevice device(page.dc());
  auto shape = Polygon({{5, 5}, {35, 8}, {20, 35}});
  CQZ_StrokeStyle wide;
  wide.line_width = 4;
  // The result is 1 although nothing is painted: colour zero is a request met, not one refused.
  EXPECT_EQ(device.GetDriver()->DrawPath(shape.get(), nullptr, &wide, 0, 0, QZ_FILL_WINDING), 1);
  EXPECT_EQ(device.GetDriver()->DrawCosmeticLine(0, 20, 40, 20, 0), 1);
  // The next fill must not paint a path left behind.
  auto dot = Polygon({{1, 1}, {3, 1}, {3, 3}, {1, 3}});
  // This dot ends at y = 3, so the loop below starts at row 5, where only the triangle or the line
  // could have left ink.
  device.GetDriver()->DrawPath(dot.get(), nullptr, nullptr, 0xFF000000, 0, QZ_FILL_WINDING);
  for (int y = 5; y < 40; ++y) {
    for (int x = 0; x < 40; ++x) ASSERT_EQ(page.Pixel(x, y), 0xFFFFFFFFu) << x << "," << y;
  }
}

INSTANTIATE_TEST_SUITE_P(WithAndWithoutGdiplus, GdiDisplay, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return info.param ? "Gdiplus" : "Gdi";
                         });

TEST(GdiDisplayWithoutGdiplus, ThinFillsAndZeroLengthSegmentsStayVisible) {
  ASSERT_TRUE(StartModule(false));
  MemoryPage page(40, 40);
  CQZ_HdcDevice device(page.dc());
  // 0.4 pixels wide: a one-pixel column from top to bottom + 1.
  auto sliver = Polygon({{10.3f, 5}, {10.7f, 5}, {10.7f, 20.5f}, {10.3f, 20.5f}, {10.3f, 5}});
  device.GetDriver()->DrawPath(sliver.get(), nullptr, nullptr, 0xFF000000, 0, QZ_FILL_WINDING);
  int painted = 0;
  // The sliver's right edge, 10.7, rounds to column 11. It is some 15 rows tall, and 14 are
  // required to leave room for rounding at the ends.
  for (int y = 0; y < 40; ++y) painted += page.Pixel(11, y) == 0xFF000000u;
  EXPECT_GE(painted, 14);
  // Two equal points make a segment without length, which shows only through its round caps.
  auto point = Polygon({{30, 30}, {30, 30}}, false);
  CQZ_StrokeStyle round;
  round.line_cap = 1;
  round.line_width = 3;
  device.GetDriver()->DrawPath(point.get(), nullptr, &round, 0, 0xFF000000, 0);
  EXPECT_EQ(page.Pixel(30, 30), 0xFF000000u);
  // A dashed line from far outside is cut to the device before GDI dashes
  // it, so its dashes start where the cut does; one wholly outside draws
  // nothing.
  CQZ_StrokeStyle dashed;
  dashed.SetDashCount(2);
  dashed.dash_array[0] = dashed.dash_array[1] = 4;
  auto across = Polygon({{-1e7f, 35}, {1e7f, 35}}, false);
  auto outside = Polygon({{-1e7f, -5}, {1e7f, -5}}, false);
  device.GetDriver()->DrawPath(across.get(), nullptr, &dashed, 0, 0xFF0000FF, 0);
  device.GetDriver()->DrawPath(outside.get(), nullptr, &dashed, 0, 0xFF0000FF, 0);
  int on = 0;
  // Dashes of 4 on and 4 off paint about 20 of the 40 columns. The bounds allow one dash more or
  // less, while a solid line would give 40 and a lost one 0.
  for (int x = 0; x < 40; ++x) on += page.Pixel(x, 35) == 0xFF0000FFu;
  EXPECT_GE(on, 16);
  EXPECT_LE(on, 24);
  StopModule();
}

}  // namespace
