/*
 * Tests float and integer rectangles: rounding to pixels, intersection, union, containment and
 * bounding boxes. Initialisers differ in order: CQZ_RectI takes left, top, right, bottom, while
 * CQZ_RectF takes left, right, bottom, top. The two Same() overloads compare exactly and print the
 * actual sides in the order of their type, so a failure can be set beside the table row.
 */
#include "base/cqz_rect.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

testing::AssertionResult Same(const CQZ_RectI& r, const CQZ_RectI& e) {
  if (r.left == e.left && r.top == e.top && r.right == e.right && r.bottom == e.bottom)
    return testing::AssertionSuccess();
  return testing::AssertionFailure()
         << "{" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << "}";
}

testing::AssertionResult Same(const CQZ_RectF& r, const CQZ_RectF& e) {
  if (r.left == e.left && r.right == e.right && r.bottom == e.bottom && r.top == e.top)
    return testing::AssertionSuccess();
  return testing::AssertionFailure()
         << "{" << r.left << ", " << r.right << ", " << r.bottom << ", " << r.top << "}";
}

TEST(RectF, PixelRectanglesOuterInnerAndClosest) {
  const float huge = 1e20f;
  // In the second row the sides are reversed. The outer rectangle sorts them first, but the inner
  // one does not: left is 10.1 rounded up to 11 and right is 0.2 rounded down to 0. In the huge
  // row the closest right side is -1, which is INT32_MIN plus a length capped at INT32_MAX. A NaN
  // side comes out as 0.
  struct {
    CQZ_RectF rect;
    CQZ_RectI outer, inner, closest;
  } const cases[] = {
      {{0.2f, 10.1f, 0.5f, 20.0f}, {0, 0, 11, 20}, {1, 1, 10, 20}, {0, 0, 10, 20}},
      {{10.1f, 0.2f, 20.0f, 0.5f}, {0, 0, 11, 20}, {11, 20, 0, 0}, {0, 0, 10, 20}},
      {{-1.5f, -0.5f, 2, 2}, {-2, 2, 0, 2}, {-1, 2, -1, 2}, {-2, 2, -1, 2}},
      {{-huge, huge, -huge, huge},
       {INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX},
       {INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX},
       {INT32_MIN, INT32_MIN, -1, -1}},
      {{std::nanf(""), 1, 0, 1}, {0, 0, 1, 1}, {0, 0, 1, 1}, {0, 0, 0, 1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.rect.left << " " << c.rect.right);
    EXPECT_TRUE(Same(c.rect.GetOuterRect(), c.outer));
    EXPECT_TRUE(Same(c.rect.GetInnerRect(), c.inner));
    EXPECT_TRUE(Same(c.rect.GetClosestRect(), c.closest));
  }
}

TEST(RectF, MatchFloatRangePicksTheStartWithTheSmallerError) {
  // For 0.75 to 5.75 the length is 5. Starting at 0 misses both ends by 0.75, starting at 1 misses
  // them by 0.25, so 1 to 6 is expected. A fractional length is rounded up: -2.7 to -0.2 spans 2.5
  // and becomes -3 to 0.
  struct {
    float f1, f2;
    int32_t start, end;
  } const cases[] = {
      {0.5f, 10.5f, 0, 10},  // a tie goes to the floor
      {0.2f, 10.1f, 0, 10}, {0.75f, 5.75f, 1, 6}, {-2.7f, -0.2f, -3, 0}, {3, 3, 3, 3},
  };
  for (const auto& c : cases) {
    int32_t start = 99, end = 99;
    QZ_MatchFloatRange(c.f1, c.f2, start, end);
    EXPECT_EQ(start, c.start) << c.f1 << " " << c.f2;
    EXPECT_EQ(end, c.end) << c.f1 << " " << c.f2;
  }
}

TEST(RectF, IntersectUnionAndContainmentNormaliseFirst) {
  struct {
    CQZ_RectF a, b, intersection, joint;
  } const cases[] = {
      {{0, 10, 0, 10}, {5, 15, -5, 5}, {5, 10, 0, 5}, {0, 15, -5, 10}},
      {{10, 0, 10, 0}, {15, 5, 5, -5}, {5, 10, 0, 5}, {0, 15, -5, 10}},    // reversed sides
      {{0, 10, 0, 10}, {10, 20, 0, 10}, {10, 10, 0, 10}, {0, 20, 0, 10}},  // shared edge stays
      {{0, 10, 0, 10}, {11, 20, 0, 10}, {0, 0, 0, 0}, {0, 20, 0, 10}},     // disjoint
  };
  for (const auto& c : cases) {
    CQZ_RectF r = c.a;
    r.Intersect(c.b);
    EXPECT_TRUE(Same(r, c.intersection));
    // Intersect changed r in place, so the union has to start from a again.
    r = c.a;
    r.Union(c.b);
    EXPECT_TRUE(Same(r, c.joint));
  }

  const CQZ_RectF reversed{10, 0, 10, 0};
  EXPECT_TRUE(reversed.Contains(CQZ_RectF{0, 10, 0, 10}));
  EXPECT_TRUE(reversed.Contains(CQZ_RectF{9, 1, 9, 1}));
  EXPECT_FALSE(reversed.Contains(CQZ_RectF{-1, 5, 0, 5}));
  // Points on the border count as inside, here a corner.
  EXPECT_TRUE(reversed.Contains(10, 0));
  EXPECT_FALSE(reversed.Contains(10.01f, 0));
}

TEST(RectF, BoundingBoxOfPointsAndConversions) {
  // Starts with non-zero sides, so the empty input is seen to reset the box rather than leave it
  // alone.
  CQZ_RectF box{1, 2, 3, 4};
  box.GetBBox(nullptr, 0);
  EXPECT_TRUE(Same(box, {}));
  // The values are x, y pairs: (3, -1), (-2, 5), (0, 0). The count passed to GetBBox is in points,
  // not floats.
  const float points[] = {3, -1, -2, 5, 0, 0};
  box.GetBBox(points, 1);
  EXPECT_TRUE(Same(box, {3, 3, -1, -1}));
  box.GetBBox(points, 3);
  EXPECT_TRUE(Same(box, {-2, 3, -1, 5}));
  // The new point lies outside on two sides, so right grows to 10 and bottom falls to -10 while
  // left and top stay.
  box.UpdateRect(10, -10);
  EXPECT_TRUE(Same(box, {-2, 10, -10, 5}));

  // The integer top, 2, becomes the float bottom, and the integer bottom, 4, becomes the float
  // top.
  EXPECT_TRUE(Same(CQZ_RectF::FromRectI(CQZ_RectI{1, 2, 3, 4}), {1, 3, 2, 4}));
}

TEST(RectI, IntersectKeepsEdgesAndEmptiesDisjointOnes) {
  // As with floats, reversed sides are sorted first, a shared edge leaves a rectangle of zero
  // width, and disjoint ones give all zeros.
  struct {
    CQZ_RectI a, b, result;
  } const cases[] = {
      {{0, 0, 10, 10}, {5, -5, 15, 5}, {5, 0, 10, 5}},
      {{10, 10, 0, 0}, {15, 5, 5, -5}, {5, 0, 10, 5}},
      {{0, 0, 10, 10}, {10, 0, 20, 10}, {10, 0, 10, 10}},
      {{0, 0, 10, 10}, {0, 11, 10, 20}, {0, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    CQZ_RectI r = c.a;
    r.Intersect(c.b);
    EXPECT_TRUE(Same(r, c.result));
  }
}

}  // namespace
