/*
 * Checks affine transforms of bitmaps by mapping result pixels back through the inverse matrix.
 * Expected does so for quarter turns and large scales, where a result pixel equals one source
 * pixel; StretchedPosition does it for free rotations, which first stretch the image and then
 * sample it. TransformTo reports the result's device position in left and top, and these must be
 * added to a result pixel before it is mapped back. Further tests cover formats, inputs without a
 * result, and the axis swap.
 */
#include "render/ge/cqz_imagetransformer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <set>

namespace {

struct Deleter {
  void operator()(CQZ_Bitmap* b) const { delete b; }
};
using Owned = std::unique_ptr<CQZ_Bitmap, Deleter>;

// Distinct opaque pixels.
Owned Pattern(int width, int height) {
  Owned b(new CQZ_Bitmap);
  EXPECT_TRUE(b->Create(width, height, QZ_FMT_RGB));
  // Blue, x + 16 * y, is enough to tell the pixels apart; the sizes used stay small, so that 40 *
  // x fits a byte.
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) b->SetPixel(x, y, QZ_ARGB(255, x * 40, y * 40, x + y * 16));
  return b;
}

// The source pixel under the centre of device pixel (x, y): the image's unit
// square has its first row at the top (y = 1).
uint32_t Expected(const CQZ_Bitmap& source, const CQZ_AffineMatrix& m, int x, int y) {
  CQZ_AffineMatrix inverse;
  EXPECT_TRUE(inverse.SetReverse(m));
  float u, v;
  inverse.Transform(x + 0.5f, y + 0.5f, u, v);
  // There is no clamping, so the device pixel must lie on the image. Under {0, 3, 2, 0, 10, 20}
  // the centre of pixel (10, 20) gives u = 1/6 and v = 1/4; a 3 x 2 source is then read at column
  // 0, row 1.
  const int column = int(std::floor(u * source.GetWidth()));
  const int row = int(std::floor((1 - v) * source.GetHeight()));
  return source.GetPixel(column, row);
}

TEST(Transform, QuarterTurnsAndScalesAreExact) {
  Owned source = Pattern(3, 2);
  // For a 3 x 2 source the first four turns map one source pixel to one device pixel, and the
  // fifth enlarges tenfold each way. None of them mixes pixels, so exact equality can be asked
  // for.
  const CQZ_AffineMatrix matrices[] = {
      {0, 3, 2, 0, 10, 20},
      {0, 3, -2, 0, 10, 20},
      {0, -3, 2, 0, 10, 20},
      {0, -3, -2, 0, 10, 20},
      {0, 30, 20, 0, 0, 0},
      // Scales of at least 8 times the area take nearest pixels.
      {12, 0, 0, -8, -5, 7},
      {-12, 0, 0, -8, 0, 0},
      {12, 0, 0, 8, 0, 0},
      {12, 0.01f, 0, -8, 1, 1},
  };
  for (const CQZ_AffineMatrix& m : matrices) {
    int left = 0, top = 0;
    Owned out(source->TransformTo(m, left, top, 0, nullptr));
    ASSERT_TRUE(out);
    const CQZ_RectI box = m.GetUnitRect().GetClosestRect();
    EXPECT_EQ(left, box.left);
    EXPECT_EQ(top, box.top);
    // A slight skew widens the device box by a pixel the stretch leaves out.
    const int slack = m.a != 0 && m.b != 0 ? 1 : 0;
    ASSERT_NEAR(out->GetWidth(), box.right - box.left, slack);
    ASSERT_NEAR(out->GetHeight(), box.bottom - box.top, slack);
    for (int y = 0; y < out->GetHeight(); ++y)
      for (int x = 0; x < out->GetWidth(); ++x)
        ASSERT_EQ(out->GetPixel(x, y), Expected(*source, m, left + x, top + y))
            << m.a << "," << m.b << "," << m.c << "," << m.d << " at " << x << "," << y;
  }
}

TEST(Transform, ClipCutsTheQuarterTurn) {
  Owned source = Pattern(4, 3);
  // Maps the 4 x 3 source onto the device box from (0, 0) to (15, 12), 15 times its area, so
  // nearest pixels are taken. The clip lies wholly inside the box and alone sets the result's
  // place and size.
  const CQZ_AffineMatrix m = {0, -12, 15, 0, 0, 12};
  const CQZ_RectI clip = {3, 2, 11, 9};
  int left, top;
  Owned out(source->TransformTo(m, left, top, 0, &clip));
  ASSERT_TRUE(out);
  EXPECT_EQ(left, 3);
  EXPECT_EQ(top, 2);
  ASSERT_EQ(out->GetWidth(), 8);
  ASSERT_EQ(out->GetHeight(), 7);
  for (int y = 0; y < 7; ++y)
    for (int x = 0; x < 8; ++x)
      ASSERT_EQ(out->GetPixel(x, y), Expected(*source, m, left + x, top + y));
}

CQZ_AffineMatrix Rotation(float degrees, float size, float e, float f) {
  const float r = degrees * 3.14159265f / 180;
  CQZ_AffineMatrix m;
  // Scales the unit square to the given side, turns it about its origin and then moves that origin
  // to (e, f).
  m.Set(size * std::cos(r), size * std::sin(r), -size * std::sin(r), size * std::cos(r), e, f);
  return m;
}

TEST(Transform, RotationKeepsTheInsideAndLeavesTheCornersTransparent) {
  CQZ_Bitmap red;
  ASSERT_TRUE(red.Create(8, 8, QZ_FMT_RGB));
  red.Clear(0xFFFF0000);
  const CQZ_AffineMatrix m = Rotation(30, 40, 50, 20);
  int left, top;
  Owned out(red.TransformTo(m, left, top, 0, nullptr));
  ASSERT_TRUE(out);
  // The RGB source has no alpha, but the result needs it for the corners of the box that the
  // turned square leaves empty.
  EXPECT_EQ(out->GetFormat(), QZ_FMT_ARGB);
  EXPECT_EQ(out->GetPixel(0, 0) >> 24, 0u);
  EXPECT_EQ(out->GetPixel(out->GetWidth() - 1, out->GetHeight() - 1) >> 24, 0u);
  float cx, cy;
  m.Transform(0.5f, 0.5f, cx, cy);
  EXPECT_EQ(out->GetPixel(int(cx) - left, int(cy) - top), 0xFFFF0000u);
}

// Where in the stretched image a result pixel samples, in pixels, with the
// half pixel the resampling adds: a 10 x 10 image under a turn and scale of
// 10 is stretched to 10 x 10.
void StretchedPosition(const CQZ_AffineMatrix& m, int x, int y, double& u, double& v) {
  CQZ_AffineMatrix inverse;
  EXPECT_TRUE(inverse.SetReverse(m));
  float s, t;
  inverse.Transform(float(x), float(y), s, t);
  // Unlike Expected, this maps the pixel's corner and adds the half pixel only afterwards, in the
  // stretched image.
  u = s * 10.0 + 0.5;
  v = (1 - t) * 10.0 + 0.5;
}

// Positions are truncated: those within a pixel before the first column or
// row are drawn from it, as those within a pixel after the last are drawn
// from the last; further out the result stays transparent.
TEST(Transform, EveryEdgeOfATurnedImageKeepsItsOuterPixel) {
  CQZ_Bitmap red;
  ASSERT_TRUE(red.Create(10, 10, QZ_FMT_RGB));
  red.Clear(0xFFFF0000);
  const CQZ_AffineMatrix m = {8, 6, -6, 8, 20, 5};  // |(a, b)| = |(c, d)| = 10
  int left, top;
  Owned out(red.TransformTo(m, left, top, 0, nullptr));
  ASSERT_TRUE(out);
  int inside = 0, outside = 0;
  for (int y = 0; y < out->GetHeight(); ++y)
    for (int x = 0; x < out->GetWidth(); ++x) {
      double u, v;
      StretchedPosition(m, left + x, top + y, u, v);
      const uint32_t alpha = out->GetPixel(x, y) >> 24;
      // Truncation turns -0.9 into 0, so the first column still shows. Positions within 0.1 of the
      // limits -1 and 11 are left unchecked, as rounding may put them on either side.
      if (u > -0.9 && u < 10.9 && v > -0.9 && v < 10.9) {
        EXPECT_EQ(alpha, 255u) << x << "," << y << " samples " << u << "," << v;
        ++inside;
      } else if (u < -1.1 || u > 11.1 || v < -1.1 || v > 11.1) {
        EXPECT_EQ(alpha, 0u) << x << "," << y << " samples " << u << "," << v;
        ++outside;
      }
    }
  // The counts make sure that both branches above really had pixels to check.
  EXPECT_GT(inside, 100);
  EXPECT_GT(outside, 50);
}

TEST(Transform, NearestPixelsKeepHardEdges) {
  CQZ_Bitmap checker;
  ASSERT_TRUE(checker.Create(4, 4, QZ_FMT_RGB));
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) checker.SetPixel(x, y, (x + y) % 2 ? 0xFFFFFFFF : 0xFF000000);
  for (int flags : {0, QZ_TRANSFORM_NEAREST}) {
    int left, top;
    Owned out(checker.TransformTo(Rotation(20, 64, 40, 0), left, top, flags, nullptr));
    ASSERT_TRUE(out);
    // Only fully opaque pixels are collected, so that a faded border cannot add colours of its
    // own. Interpolation must then show more than the two source colours, and nearest sampling
    // exactly those.
    std::set<uint32_t> opaque;
    for (int y = 0; y < out->GetHeight(); ++y)
      for (int x = 0; x < out->GetWidth(); ++x)
        if (out->GetPixel(x, y) >> 24 == 255) opaque.insert(out->GetPixel(x, y));
    if (flags) {
      EXPECT_EQ(opaque, std::set<uint32_t>({0xFF000000, 0xFFFFFFFF}));
    } else {
      EXPECT_GT(opaque.size(), 2u);
    }
  }
}

TEST(Transform, MasksStayMasks) {
  CQZ_Bitmap mask;
  ASSERT_TRUE(mask.Create(9, 9, QZ_FMT_MASK1));
  mask.Clear(0xFF000000);
  // A free rotation, a quarter turn and an upright scale must agree on the format: a one-bit mask
  // comes back with eight bits.
  for (const CQZ_AffineMatrix& m : {Rotation(45, 30, 0, 0), CQZ_AffineMatrix{0, 5, 7, 0, 0, 0},
                                    CQZ_AffineMatrix{20, 0, 0, -20, 0, 0}}) {
    int left, top;
    Owned out(mask.TransformTo(m, left, top, 0, nullptr));
    ASSERT_TRUE(out);
    EXPECT_EQ(out->GetFormat(), QZ_FMT_MASK8);
  }
}

TEST(Transform, NothingVisibleOrDegenerateGivesNoResult) {
  Owned source = Pattern(3, 3);
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const CQZ_RectI far = {1000, 1000, 1010, 1010};
  // Two matrices have a zero determinant without being all zero, such as 10 * 10 - 10 * 10, and
  // cannot be inverted. In the last two the side is about 3.16e9 pixels long, more than an int
  // holds.
  struct Case {
    const char* name;
    CQZ_AffineMatrix m;
    const CQZ_RectI* clip;
  } cases[] = {
      {"clip elsewhere", {10, 0, 0, 10, 0, 0}, &far},
      {"all zero", {0, 0, 0, 0, 5, 5}, nullptr},
      {"singular shear", {10, 10, 10, 10, 0, 0}, nullptr},
      {"a line", {10, 0, 0, 0, 0, 0}, nullptr},
      {"infinite", {inf, 0, 0, 1, 0, 0}, nullptr},
      {"not a number", {1, nan, 0, 1, 0, 0}, nullptr},
      {"beyond pixel space", {3e9f, 1e9f, -1e9f, 3e9f, 0, 0}, nullptr},
      {"beyond pixel space, clipped", {3e9f, 1e9f, -1e9f, 3e9f, 0, 0}, &far},
  };
  for (const Case& c : cases) {
    CQZ_ImageTransformer transformer;
    if (transformer.Start(source.get(), c.m, 0, c.clip)) {
      // When Start returns true, Continue must run until it returns false before the bitmap is
      // detached.
      while (transformer.Continue(nullptr)) {
      }
    }
    Owned out(transformer.DetachBitmap());
    if (std::string(c.name) == "beyond pixel space, clipped") {
      // Scaled up enormously: within the clip the positions stay in range
      // (the sanitizers watch); whatever shows there is fine.
      continue;
    }
    EXPECT_FALSE(out) << c.name;
  }
}

TEST(Transform, SwapXYInEveryDepth) {
  for (int format : {QZ_FMT_1BPP, QZ_FMT_8BPP, QZ_FMT_RGB, QZ_FMT_ARGB}) {
    CQZ_Bitmap b;
    // Eleven columns make a one-bit row end in the middle of its second byte.
    ASSERT_TRUE(b.Create(11, 3, format));
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < 11; ++x)
        b.SetPixel(x, y,
                   format == QZ_FMT_1BPP ? ((x * y + x) % 3 ? 0xFFFFFFFF : 0xFF000000)
                                         : QZ_ARGB(255, x * 20, y * 70, 7 * x));
    for (bool mx : {false, true})
      for (bool my : {false, true}) {
        Owned s(b.SwapXY(mx, my));
        ASSERT_TRUE(s);
        ASSERT_EQ(s->GetWidth(), 3);
        ASSERT_EQ(s->GetHeight(), 11);
        // The first flag mirrors the result's x, which is the source's row, and the second its y.
        // Comparing with what b stored, not with the colours asked for, allows for formats that
        // cannot hold them.
        for (int y = 0; y < 11; ++y)
          for (int x = 0; x < 3; ++x)
            ASSERT_EQ(s->GetPixel(x, y), b.GetPixel(my ? 10 - y : y, mx ? 2 - x : x))
                << std::hex << format;
      }
  }
}

TEST(Transform, TransposedRects) {
  struct Case {
    CQZ_RectI in;
    bool mx, my;
    CQZ_RectI out;
  } cases[] = {
      {{1, 2, 4, 7}, false, false, {2, 1, 7, 4}},
      {{1, 2, 4, 7}, true, false, {2, 6, 7, 9}},
      {{1, 2, 4, 7}, false, true, {13, 1, 18, 4}},
      {{1, 2, 4, 7}, true, true, {13, 6, 18, 9}},
  };
  for (const Case& c : cases) {
    const CQZ_RectI r = QZ_GetTransposedRect(c.in, 10, 20, c.mx, c.my);
    EXPECT_EQ(std::vector<int>({r.left, r.top, r.right, r.bottom}),
              std::vector<int>({c.out.left, c.out.top, c.out.right, c.out.bottom}));
  }
}

}  // namespace
