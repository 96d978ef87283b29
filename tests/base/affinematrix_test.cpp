/*
 * Checks affine matrix arithmetic by applying matrices to points and rectangles and by comparing
 * coefficients. The expected values follow the row-vector convention x' = a*x + c*y + e and y' =
 * b*x + d*y + f, so a concatenated matrix acts after the one it is appended to. Table rows cover
 * ordinary, singular, flat and out-of-range matrices, and ExpectMatrix compares the results within
 * float rounding.
 */
#include "base/cqz_affinematrix.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "base/cqz_rect.h"

namespace {

void ExpectMatrix(const CQZ_AffineMatrix& m, const CQZ_AffineMatrix& expected) {
  const float got[] = {m.a, m.b, m.c, m.d, m.e, m.f};
  const float want[] = {expected.a, expected.b, expected.c, expected.d, expected.e, expected.f};
  // The comparison allows a few units of float rounding, and a NaN coefficient fails it.
  for (int n = 0; n < 6; ++n) EXPECT_FLOAT_EQ(got[n], want[n]) << "coefficient " << n;
}

TEST(AffineMatrix, ConcatAppliesThisFirstThenTheOther) {
  const CQZ_AffineMatrix translate{1, 0, 0, 1, 10, 0};
  const CQZ_AffineMatrix scale{2, 0, 0, 2, 0, 0};
  float x, y;
  CQZ_AffineMatrix m = translate;
  m.Concat(scale);
  // The point goes 1 to 11 by the translation, then to 22 by the scale. The opposite order below
  // gives 1 to 2 to 12, so swapped operands would show.
  m.Transform(1, 0, x, y);
  EXPECT_FLOAT_EQ(x, 22);
  EXPECT_FLOAT_EQ(y, 0);
  m = scale;
  m.Concat(1, 0, 0, 1, 10, 0);
  m.Transform(1, 0, x, y);
  EXPECT_FLOAT_EQ(x, 12);

  // No coefficient is zero here, so each product term counts: a = 1*7 + 2*9 = 25 and e = 5*7 + 6*9
  // + 11 = 100.
  m = CQZ_AffineMatrix{1, 2, 3, 4, 5, 6};
  m.Concat(CQZ_AffineMatrix{7, 8, 9, 10, 11, 12});
  ExpectMatrix(m, {25, 28, 57, 64, 100, 112});
}

TEST(AffineMatrix, InverseIsExactOrTheIdentityWithFalse) {
  const float inf = std::numeric_limits<float>::infinity();
  // In the first row the translation is -10/2 = -5 and -20/4 = -5. The row {1, 2, 2, 4} has
  // determinant 1*4 - 2*2 = 0. In the overflow row the inverse scale 1e30 is finite, but 1e10 *
  // 1e30 passes the float range.
  struct {
    CQZ_AffineMatrix m;
    bool invertible;
    CQZ_AffineMatrix inverse;
  } const cases[] = {
      {{2, 0, 0, 4, 10, 20}, true, {0.5f, 0, 0, 0.25f, -5, -5}},
      {{0, 1, -1, 0, 3, 4}, true, {0, -1, 1, 0, -4, 3}},
      // The determinant underflows in single precision but the inverse is finite.
      {{1e-25f, 0, 0, 1e-25f, 0, 0}, true, {1e25f, 0, 0, 1e25f, 0, 0}},
      {{1, 2, 2, 4, 7, 7}, false, {}},
      {{0, 0, 0, 0, 0, 0}, false, {}},
      {{1e-30f, 0, 0, 1e-30f, 1e10f, 0}, false, {}},  // the translation overflows
      {{std::nanf(""), 0, 0, 1, 0, 0}, false, {}},
      {{inf, 0, 0, 1, 0, 0}, false, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.m.a << " " << c.m.b << " " << c.m.c << " " << c.m.d);
    // The nines show that a failed SetReverse really writes the identity and does not just leave
    // the target alone.
    CQZ_AffineMatrix inverse{9, 9, 9, 9, 9, 9};
    EXPECT_EQ(inverse.SetReverse(c.m), c.invertible);
    ExpectMatrix(inverse, c.inverse);
  }

  // Inverting in place, and a singular ConcatInverse leaving this unchanged.
  CQZ_AffineMatrix m{2, 0, 0, 4, 10, 20};
  // Source and target are the same object, so the coefficients must be read before they are
  // overwritten.
  EXPECT_TRUE(m.SetReverse(m));
  ExpectMatrix(m, {0.5f, 0, 0, 0.25f, -5, -5});
  EXPECT_FALSE(m.ConcatInverse(CQZ_AffineMatrix{1, 1, 1, 1, 0, 0}));
  ExpectMatrix(m, {0.5f, 0, 0, 0.25f, -5, -5});
  EXPECT_TRUE(m.ConcatInverse(CQZ_AffineMatrix{0.5f, 0, 0, 0.25f, -5, -5}));
  // A matrix followed by its own inverse is the identity, which is what a default matrix holds.
  ExpectMatrix(m, {});
}

TEST(AffineMatrix, TransformRectGivesTheBoundingBoxOfTheCorners) {
  // This maps (x, y) to (-y, x), so x from 0 to 2 becomes the vertical extent and y from 0 to 1
  // becomes -1 to 0 horizontally. The edges must be sorted again after the mapping.
  const CQZ_AffineMatrix rotate{0, 1, -1, 0, 0, 0};
  CQZ_RectF rect{0, 2, 0, 1};
  rotate.TransformRect(rect);
  EXPECT_FLOAT_EQ(rect.left, -1);
  EXPECT_FLOAT_EQ(rect.right, 0);
  EXPECT_FLOAT_EQ(rect.bottom, 0);
  EXPECT_FLOAT_EQ(rect.top, 2);

  const CQZ_RectF unit = CQZ_AffineMatrix{1, 0, 1, 1, 5, 0}.GetUnitRect();  // sheared
  EXPECT_FLOAT_EQ(unit.left, 5);
  EXPECT_FLOAT_EQ(unit.right, 7);
  EXPECT_FLOAT_EQ(unit.top, 1);
}

TEST(AffineMatrix, UnitsAreaAndAxisTests) {
  // The units are the lengths of (a, b) and (c, d), and the area is |a*d - b*c|: the first row
  // gives 5, 2 and |3*2 - 4*0| = 6. In the last row 0.0005 * 1000 = 0.5 stays below 1, so b counts
  // as zero.
  struct {
    CQZ_AffineMatrix m;
    float x_unit, y_unit, area;
    bool rotated_90, scaled;
  } const cases[] = {
      {{3, 4, 0, 2, 9, 9}, 5, 2, 6, false, false},
      {{2, 0, 0, -3, 0, 0}, 2, 3, 6, false, true},
      {{0, 2, -3, 0, 0, 0}, 2, 3, 6, true, false},
      {{1, 0, 1, 1, 0, 0}, 1, std::sqrt(2.0f), 1, false, false},
      {{1, 1, 1, 1, 0, 0}, std::sqrt(2.0f), std::sqrt(2.0f), 0, false, false},  // flat
      {{1, 0.0005f, 0, 1, 0, 0}, 1, 1, 1, false, true},  // within the factor of 1000
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.m.a << " " << c.m.b << " " << c.m.c << " " << c.m.d);
    EXPECT_FLOAT_EQ(c.m.GetXUnit(), c.x_unit);
    EXPECT_FLOAT_EQ(c.m.GetYUnit(), c.y_unit);
    EXPECT_NEAR(c.m.GetUnitArea(), c.area, 5e-3);  // never NaN, even when flat
    EXPECT_EQ(c.m.Is90Rotated(), c.rotated_90);
    EXPECT_EQ(c.m.IsScaled(), c.scaled);
    // A zero distance gives 1 rather than 0. Other distances scale by the mean of the two units: 2
    // * (5 + 2) / 2 = 7 for the first row.
    EXPECT_FLOAT_EQ(c.m.TransformDistance(0), 1);
    EXPECT_FLOAT_EQ(c.m.TransformDistance(2), c.x_unit + c.y_unit);
  }
}

TEST(AffineMatrix, MatchRectMapsSourceCornersOntoDestination) {
  CQZ_AffineMatrix m;
  // The destination comes first. The x scale is 100/10 = 10 and the offset 0 - 10*10 = -100. A
  // source without width or height uses scale 1 instead of dividing by zero.
  m.MatchRect(CQZ_RectF{0, 100, 0, 50}, CQZ_RectF{10, 20, 5, 10});
  ExpectMatrix(m, {10, 0, 0, 10, -100, -50});
  m.MatchRect(CQZ_RectF{0, 100, 0, 50}, CQZ_RectF{10, 10, 5, 5});  // degenerate source
  ExpectMatrix(m, {1, 0, 0, 1, -10, -5});

  m = CQZ_AffineMatrix{1, 2, 3, 4, 5, 6};
  // Scaling also multiplies the translation, so e goes 5 to 10 and f goes 6 to 60. Translate then
  // changes just those two.
  m.Scale(2, 10);
  ExpectMatrix(m, {2, 20, 6, 40, 10, 60});
  m.Translate(-10, 5);
  ExpectMatrix(m, {2, 20, 6, 40, 0, 65});
}

}  // namespace
