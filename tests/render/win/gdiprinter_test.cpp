// The GDI printer driver on a memory device context standing in for a
// printer: opaque bitmaps only, sent bottom-up, mirrored and turned in
// memory, 1-bit images under rotations through a transformed copy.
#include "render/win/cqz_gdiprinterdriver.h"

#include <cmath>
#include <memory>

#include "base/cqz_affinematrix.h"
#include "render/ge/cqz_bitmap.h"
#include "render/ge/cqz_outputdevice.h"
#include "support/win_gtest.h"
#include "win_scenes.h"
#include "win_test_support.h"

using namespace win_test;

namespace {

constexpr int kWidth = 160, kHeight = 120;

// Colours that tell every corner and direction apart.
uint32_t Corners(int x, int y) { return QZ_ARGB(255, x * 12, y * 20, x < 5 ? 255 : 0); }
// Cells large enough to survive resampling at the source's own density.
uint32_t Checker(int x, int y) { return (x / 8 + y / 8) % 2 ? 0xFFFFFFFF : 0xFF000000; }

CQZ_AffineMatrix Matrix(float a, float b, float c, float d, float e, float f) {
  CQZ_AffineMatrix m;
  m.Set(a, b, c, d, e, f);
  return m;
}

// Runs a bitmap job to its end and returns what StartBitmap said: 0 when the driver refuses the
// bitmap, 1 when it takes it.
int Draw(CQZ_OutputDevice& device, const CQZ_BitmapSource& bitmap, const CQZ_AffineMatrix& m,
         int alpha = 255) {
  IQZ_DeviceBitmapJob* job = nullptr;
  const int result = device.StartBitmap(&bitmap, alpha, 0, m, 0, &job);
  // An accepted bitmap may leave no job, in which case there is nothing to continue; otherwise
  // each call does a part until one returns false.
  while (result && job && device.ContinueBitmap(job, nullptr)) {
  }
  // Reached after a refusal and after a finished job alike, so it also runs with a null job.
  device.CancelBitmap(job);
  return result;
}

// GDI+ stays off for these tests, so the driver has to manage with GDI alone.
class GdiPrinter : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(StartModule(false)); }
  void TearDown() override { StopModule(); }
};

TEST_F(GdiPrinter, ImagesLandAsOnTheRasterDriver) {
  // At 20 x 12 the products in Corners reach 228 and 220, so they stay within a byte and no pixel
  // is white, which would not count as ink.
  auto rgb = MakeBitmap(20, 12, QZ_FMT_RGB, Corners);
  auto mono = MakeBitmap(48, 32, QZ_FMT_1BPP, Checker);
  const double turn = 30 * M_PI / 180;
  // The last matrix below scales 48 x 32 to 72 x 48 and turns it. Its axes stay at right angles,
  // since 72c * 48s - 72s * 48c = 0, so it is a pure rotation without skew.
  const float c = float(std::cos(turn)), s = float(std::sin(turn));
  struct Case {
    const char* name;
    const CQZ_Bitmap* bitmap;
    // The matrix maps the unit square onto the page: {60, 0, 0, -36, 10, 46} covers x from 10 to
    // 70 and y from 46 up to 10, with the image's top edge at 10.
    CQZ_AffineMatrix matrix;
    int tolerance = 1;  // percent of the inked pixels
  } cases[] = {
      {"upright", rgb.get(), Matrix(60, 0, 0, -36, 10, 46)},
      {"mirrored horizontally, upside down", rgb.get(), Matrix(-60, 0, 0, 36, 150, 10)},
      {"a quarter turn", rgb.get(), Matrix(0, 60, 36, 0, 20, 20)},
      {"the other quarter turn", rgb.get(), Matrix(0, -60, -36, 0, 100, 90)},
      {"1-bit under 30 degrees", mono.get(), Matrix(72 * c, 72 * s, 48 * s, -48 * c, 50, 20),
       4},  // sampled at the source's density: edges may move by two pixels
  };
  for (const Case& k : cases) {
    CQZ_BitmapDevice raster;
    ASSERT_TRUE(raster.Create(kWidth, kHeight, QZ_FMT_RGB));
    raster.GetBitmap()->Clear(0xFFFFFFFF);
    Draw(raster, *k.bitmap, k.matrix);
    MemoryPage page(kWidth, kHeight);
    {
      CQZ_OutputDevice printer;
      // The driver is set by hand because CQZ_HdcDevice would choose the display driver for a
      // memory context.
      printer.SetDriver(new CQZ_GdiPrinterDriver(page.dc()));
      EXPECT_EQ(Draw(printer, *k.bitmap, k.matrix), 1) << k.name;
    }
    Difference d = Compare(*raster.GetBitmap(), page, kWidth, kHeight);
    DumpPages(*raster.GetBitmap(), page, kWidth, kHeight, k.name);
    EXPECT_GT(d.inked, 500) << k.name;
    // With 2000 inked pixels a tolerance of 1 lets 19 differ, and a tolerance of 4 lets 79 differ.
    EXPECT_LT(d.mismatched * 100, d.inked * k.tolerance)
        << k.name << ": " << d.mismatched << " of " << d.inked;
  }
}

// A refusal is a result of 0 with the page left untouched, so that the caller can draw the content
// some other way.
TEST_F(GdiPrinter, RefusesWhatItCannotPrintOpaque) {
  MemoryPage page(kWidth, kHeight);
  CQZ_OutputDevice printer;
  printer.SetDriver(new CQZ_GdiPrinterDriver(page.dc()));
  EXPECT_EQ(printer.GetDeviceClass(), QZ_DEVICE_PRINTER);
  EXPECT_EQ(printer.GetRenderCaps(), QZ_RC_WINDOWS);
  EXPECT_EQ(printer.GetDeviceCaps(QZ_CAPS_HORZSIZE), GetDeviceCaps(page.dc(), HORZSIZE));
  EXPECT_EQ(printer.GetDeviceCaps(QZ_CAPS_VERTSIZE), GetDeviceCaps(page.dc(), VERTSIZE));
  EXPECT_EQ(printer.GetWidth(), kWidth);
  auto gray = MakeBitmap(20, 12, QZ_FMT_8BPP, Corners);
  auto mask = MakeBitmap(20, 12, QZ_FMT_MASK1, Checker);
  auto argb = MakeBitmap(20, 12, QZ_FMT_ARGB, Corners);
  const CQZ_AffineMatrix upright = Matrix(20, 0, 0, -12, 0, 12);
  const CQZ_AffineMatrix rotated = Matrix(17, 10, 6, -10, 20, 20);
  EXPECT_EQ(Draw(printer, *gray, rotated), 0) << "8-bit under a rotation";
  EXPECT_EQ(Draw(printer, *mask, upright), 0) << "a mask";
  EXPECT_EQ(Draw(printer, *argb, upright), 0) << "ARGB";
  // One step below opaque is already too much; there is no rounding up to 255.
  EXPECT_EQ(Draw(printer, *gray, upright, 254), 0) << "translucent";
  // The determinant is 20 * 20 - 10 * 40 = 0, so the image has no area. That counts as done,
  // unlike the refusals above.
  EXPECT_EQ(Draw(printer, *gray, Matrix(20, 10, 40, 20, 0, 0)), 1) << "singular: nothing to print";
  CQZ_Bitmap back;
  ASSERT_TRUE(back.Create(4, 4, QZ_FMT_RGB));
  EXPECT_EQ(printer.GetBitmap(&back, 0, 0), 0);
  EXPECT_EQ(printer.SetBitMask(mask.get(), 0, 0, 0xFF000000), 0);
  // One check after all the calls shows that none of them, the singular one included, left a
  // partial drawing.
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) ASSERT_EQ(page.Pixel(x, y), 0xFFFFFFFFu) << x << "," << y;
  }
}

TEST_F(GdiPrinter, PutAndStretchGoBottomUpAndMirrored) {
  auto rgb = MakeBitmap(20, 12, QZ_FMT_RGB, Corners);
  // Shared by both devices, so the two pages come from identical calls.
  auto draw = [&](CQZ_OutputDevice& device) {
    device.SetBitmap(rgb.get(), 5, 5, 0);
    // The target runs left from 150 to 70, four times the size and mirrored; the next call runs up
    // from 110 to 86, twice the size and upside down.
    device.StretchBitmap(rgb.get(), 150, 30, -80, 48, 0);
    device.StretchBitmap(rgb.get(), 10, 110, 40, -24, 0);
  };
  CQZ_BitmapDevice raster;
  ASSERT_TRUE(raster.Create(kWidth, kHeight, QZ_FMT_RGB));
  raster.GetBitmap()->Clear(0xFFFFFFFF);
  draw(raster);
  MemoryPage page(kWidth, kHeight);
  {
    CQZ_OutputDevice printer;
    printer.SetDriver(new CQZ_GdiPrinterDriver(page.dc()));
    draw(printer);
  }
  Difference d = Compare(*raster.GetBitmap(), page, kWidth, kHeight);
  // The three bitmaps cover 240, 3840 and 960 pixels without overlapping, so 3000 cannot be
  // reached unless the large mirrored one is drawn.
  EXPECT_GT(d.inked, 3000);
  EXPECT_LT(d.mismatched * 100, d.inked) << d.mismatched << " of " << d.inked;
}

}  // namespace
