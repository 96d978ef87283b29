/*
 * Draws tiny images through the renderer under matrices that scale, mirror, turn and rotate them,
 * then reads device pixels back. A matrix maps the unit square to the device, with the image's
 * first row at the far end of the second axis. Start decides whether there is anything to draw and
 * which road to take, and Continue is then called until it returns 0. The device is cleared to
 * white beforehand wherever pixels are compared, so untouched places can be told from painted
 * ones.
 */
#include "render/ge/cqz_imagerenderer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "codec/iqz_pause.h"
#include "raster_test_support.h"
#include "render/ge/cqz_bitmap.h"
#include "render/ge/cqz_clipregion.h"
#include "tests/base/memory_fixture.h"

using namespace raster_test;

namespace {

constexpr uint32_t kRed = 0xFFFF0000, kBlue = 0xFF0000FF, kGreen = 0xFF00FF00, kYellow = 0xFFFFFF00,
                   kWhite = 0xFFFFFFFF;

// Row 0: red, green; row 1: blue, yellow.
std::unique_ptr<CQZ_Bitmap> Quad() {
  auto b = std::make_unique<CQZ_Bitmap>();
  EXPECT_TRUE(b->Create(2, 2, QZ_FMT_RGB));
  b->SetPixel(0, 0, kRed);
  b->SetPixel(1, 0, kGreen);
  b->SetPixel(0, 1, kBlue);
  b->SetPixel(1, 1, kYellow);
  return b;
}

struct AlwaysPause : IQZ_Pause {
  bool NeedToPauseNow() override { return true; }
};

// Runs one drawing to its end and returns what Start returned. The road is read between Start and
// the first Continue, and the loop also runs after a refused Start, so Continue has to return 0
// then too. The 0 after alpha is the colour for mask sources, which plain images do not need.
int Draw(CQZ_Bitmap& device, const CQZ_ClipRegion* clip, const CQZ_BitmapSource& source,
         const CQZ_AffineMatrix& m, CQZ_ImageRenderer::Road* road = nullptr, int alpha = 255) {
  CQZ_ImageRenderer renderer;
  const int started = renderer.Start(&device, clip, &source, alpha, 0, m, 0);
  if (road) *road = renderer.GetRoad();
  while (renderer.Continue(nullptr)) {
  }
  return started;
}

TEST(ImageRenderer, StretchRoadMirrorsAsTheMatrixAsks) {
  struct Case {
    CQZ_AffineMatrix m;
    // Device pixels inside the four quarters: top-left, top-right, bottom-left, bottom-right.
    uint32_t tl, tr, bl, br;
  } cases[] = {
      // Upward image rows (d > 0): the first row lands at the bottom.
      {{200, 0, 0, 100, 10, 20}, kBlue, kYellow, kRed, kGreen},
      // Both axes reversed: mirrored in x, rows top-down.
      {{-200, 0, 0, -100, 210, 120}, kGreen, kRed, kYellow, kBlue},
  };
  // In the first case x = 10 + 200u and y = 20 + 100v, so the image fills (10,20)-(210,120) and
  // the red and green row, at v = 1, lies at the bottom. In the second, x = 210 - 200u and y = 120
  // - 100v: the same box, but red moves to the top right.
  auto source = Quad();
  for (const Case& c : cases) {
    CQZ_Bitmap device;
    ASSERT_TRUE(device.Create(230, 130, QZ_FMT_RGB));
    device.Clear(kWhite);
    CQZ_ImageRenderer::Road road;
    EXPECT_EQ(Draw(device, nullptr, *source, c.m, &road), 1);
    EXPECT_EQ(road, CQZ_ImageRenderer::kStretching);
    EXPECT_EQ(device.GetPixel(20, 30), c.tl);
    EXPECT_EQ(device.GetPixel(200, 30), c.tr);
    EXPECT_EQ(device.GetPixel(20, 110), c.bl);
    EXPECT_EQ(device.GetPixel(200, 110), c.br);
    EXPECT_EQ(device.GetPixel(5, 5), kWhite);
    // The box ends at x = 210 exclusive, so column 210 is already background.
    EXPECT_EQ(device.GetPixel(210, 60), kWhite);
  }
}

TEST(ImageRenderer, ThinImagesKeepOnePixel) {
  auto source = Quad();
  CQZ_Bitmap device;
  ASSERT_TRUE(device.Create(20, 120, QZ_FMT_RGB));
  device.Clear(kWhite);
  // The image spans x from 5 to 5.3. Plain rounding would give it no column; it must get column 5
  // and leave both neighbours white.
  EXPECT_EQ(Draw(device, nullptr, *source, {0.3f, 0, 0, 100, 5, 5}), 1);
  EXPECT_NE(device.GetPixel(5, 50), kWhite);
  EXPECT_EQ(device.GetPixel(6, 50), kWhite);
  EXPECT_EQ(device.GetPixel(4, 50), kWhite);
}

// Quarter turns and rotations draw what the transformer makes of the image.
TEST(ImageRenderer, TurnedImagesMatchTheTransformedBitmap) {
  // Unequal sides and a different colour in each of the 15 pixels make a swapped axis or a wrong
  // mirror show up in the comparison.
  auto source = std::make_unique<CQZ_Bitmap>();
  ASSERT_TRUE(source->Create(5, 3, QZ_FMT_RGB));
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 5; ++x) source->SetPixel(x, y, QZ_ARGB(255, x * 60, y * 100, 30));
  const float k = std::sqrt(3.0f) / 2;
  struct Case {
    CQZ_AffineMatrix m;
    CQZ_ImageRenderer::Road road;
  } cases[] = {
      {{0, 30, 50, 0, 5, 5}, CQZ_ImageRenderer::kStretching},
      {{0, -30, 50, 0, 5, 40}, CQZ_ImageRenderer::kStretching},
      {{0, 30, -50, 0, 60, 5}, CQZ_ImageRenderer::kStretching},
      {{50 * k, 25, -15, 30 * k, 20, 5}, CQZ_ImageRenderer::kTransforming},
  };
  for (const Case& c : cases) {
    CQZ_Bitmap device, expected;
    ASSERT_TRUE(device.Create(70, 70, QZ_FMT_RGB));
    ASSERT_TRUE(expected.Create(70, 70, QZ_FMT_RGB));
    device.Clear(kWhite);
    expected.Clear(kWhite);
    CQZ_ImageRenderer::Road road;
    EXPECT_EQ(Draw(device, nullptr, *source, c.m, &road), 1);
    EXPECT_EQ(road, c.road);
    int left = 0, top = 0;
    // TransformTo reports in left and top where its bitmap belongs on the device; compositing it
    // there gives the expected picture.
    std::unique_ptr<CQZ_Bitmap> turned(source->TransformTo(c.m, left, top, 0, nullptr));
    ASSERT_TRUE(turned);
    expected.CompositeFrom(left, top, turned->GetWidth(), turned->GetHeight(), turned.get(), 0, 0,
                           0, nullptr);
    int differing = 0;
    for (int y = 0; y < 70; ++y)
      for (int x = 0; x < 70; ++x) differing += device.GetPixel(x, y) != expected.GetPixel(x, y);
    EXPECT_EQ(differing, 0) << c.m.a << " " << c.m.b;
  }
}

TEST(ImageRenderer, ATransformWithoutMemoryIsRefused) {
  auto source = Quad();
  CQZ_Bitmap device;
  ASSERT_TRUE(device.Create(60, 60, QZ_FMT_RGB));
  CQZ_ImageRenderer renderer;
  const float k = std::sqrt(3.0f) / 2;
  // Declared after the source and device have their memory, so that the failure meets the
  // allocations made by Start.
  ScopedFailingAllocation failing;
  EXPECT_EQ(renderer.Start(&device, nullptr, source.get(), 255, 0, {40 * k, 20, -20, 40 * k, 25, 5},
                           0),
            0);
}

TEST(ImageRenderer, TransformRoadWorksInSteps) {
  auto source = Quad();
  CQZ_Bitmap device;
  ASSERT_TRUE(device.Create(60, 60, QZ_FMT_RGB));
  device.Clear(kWhite);
  const float k = std::sqrt(3.0f) / 2;
  CQZ_ImageRenderer renderer;
  ASSERT_EQ(
      renderer.Start(&device, nullptr, source.get(), 128, 0, {40 * k, 20, -20, 40 * k, 25, 5}, 0),
      1);
  EXPECT_EQ(renderer.GetRoad(), CQZ_ImageRenderer::kTransforming);
  AlwaysPause pause;
  // The count bounds the loop: a renderer that made no progress under constant pausing would reach
  // 1000 and fail instead of hanging.
  int steps = 0;
  while (renderer.Continue(&pause) && steps < 1000) ++steps;
  EXPECT_LT(steps, 1000);
  EXPECT_EQ(renderer.Continue(nullptr), 0);
  // Half-opaque: the middle is a mix with the white backdrop.
  const uint32_t middle = device.GetPixel(25, 30);
  EXPECT_NE(middle, kWhite);
  // Opaque red, green or blue has channels summing to 255. Half red over white gives about 255 +
  // 127 + 127 = 509, so a sum above 255 shows the backdrop coming through.
  EXPECT_GT(QZ_ARGBRed(middle) + QZ_ARGBGreen(middle) + QZ_ARGBBlue(middle), 255);
}

TEST(ImageRenderer, NothingVisibleDoesNotStart) {
  auto source = Quad();
  CQZ_Bitmap device;
  ASSERT_TRUE(device.Create(50, 50, QZ_FMT_RGB));
  device.Clear(kWhite);
  CQZ_ClipRegion clip(50, 50);
  clip.IntersectRect({0, 0, 10, 10});
  // Four reasons to refuse: the image at (20,20)-(40,40) misses the 10 x 10 clip, lies off the 50
  // x 50 device, has alpha 0, or is a mask painted in a colour whose own alpha is 0. The loop at
  // the end proves that none of them left a pixel behind.
  EXPECT_EQ(Draw(device, &clip, *source, {20, 0, 0, 20, 20, 20}), 0);
  EXPECT_EQ(Draw(device, nullptr, *source, {20, 0, 0, 20, 60, 60}), 0);
  EXPECT_EQ(Draw(device, nullptr, *source, {20, 0, 0, 20, 5, 5}, nullptr, 0), 0);
  CQZ_Bitmap mask;
  ASSERT_TRUE(mask.Create(2, 2, QZ_FMT_MASK8));
  mask.Clear(0xFFFFFFFF);
  CQZ_ImageRenderer renderer;
  EXPECT_EQ(renderer.Start(&device, nullptr, &mask, 255, 0x00FFFFFF, {20, 0, 0, 20, 5, 5}, 0), 0);
  for (int y = 0; y < 50; ++y)
    for (int x = 0; x < 50; ++x) ASSERT_EQ(device.GetPixel(x, y), kWhite);
}

}  // namespace
