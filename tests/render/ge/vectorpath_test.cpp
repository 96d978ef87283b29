/*
 * Checks how a vector path stores its points, recognises rectangles, bounds its stroke and grows,
 * and how a stroke style copies its dashes. Paths come from AppendRect or from Build, which writes
 * points with raw flags: 6 starts a figure, 2 is a line, 4 a curve point, 3 a line that closes the
 * figure. The growth test is one sequence on a single path, so its later expectations rest on the
 * earlier calls.
 */
#include "render/ge/cqz_vectorpath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>

#include "base/cqz_affinematrix.h"
#include "render/ge/cqz_strokestyle.h"
#include "tests/base/memory_fixture.h"

namespace {

void Build(CQZ_VectorPath& path, std::initializer_list<QZ_PathPoint> points) {
  // SetPoint writes by index, so the count has to be set first. ASSERT macros return from the
  // function they stand in, which must therefore be void.
  ASSERT_TRUE(path.SetPointCount(int(points.size())));
  int i = 0;
  for (const QZ_PathPoint& p : points) path.SetPoint(i++, p.x, p.y, p.flag);
}

void ExpectBox(const CQZ_RectF& box, float left, float right, float bottom, float top) {
  EXPECT_NEAR(box.left, left, 1e-4);
  EXPECT_NEAR(box.right, right, 1e-4);
  EXPECT_NEAR(box.bottom, bottom, 1e-4);
  EXPECT_NEAR(box.top, top, 1e-4);
}

TEST(VectorPath, AppendRectIsARectangleAlsoWhenRotated) {
  CQZ_VectorPath path;
  ASSERT_TRUE(path.AppendRect(0, 0, 10, 20));
  // The fifth point repeats the first and carries the closing flag, so a rectangle takes five
  // points, not four.
  const QZ_PathPoint expected[] = {{0, 0, 6}, {0, 20, 2}, {10, 20, 2}, {10, 0, 2}, {0, 0, 3}};
  ASSERT_EQ(path.GetPointCount(), 5);
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(path.GetPoints()[i].x, expected[i].x);
    EXPECT_EQ(path.GetPoints()[i].y, expected[i].y);
    EXPECT_EQ(path.GetPoints()[i].flag, expected[i].flag);
  }
  EXPECT_TRUE(path.IsRect());
  CQZ_AffineMatrix turn;
  // Maps (x, y) to (-y, x), a quarter turn: x from 0 to 10 and y from 0 to 20 become x from -20 to
  // 0 and y from 0 to 10.
  turn.Set(0, 1, -1, 0, 0, 0);
  CQZ_RectF rect;
  EXPECT_TRUE(path.IsRectAfterTransform(&turn, &rect));
  ExpectBox(rect, -20, 0, 0, 10);
}

TEST(VectorPath, RectangleTests) {
  // The two answers differ only for four open points: IsRect wants the figure closed, while
  // IsRectAfterTransform accepts it open, even under the identity.
  struct Case {
    const char* name;
    std::initializer_list<QZ_PathPoint> points;
    bool is_rect, after_identity;
  } cases[] = {
      {"open four points", {{0, 0, 6}, {0, 5, 2}, {5, 5, 2}, {5, 0, 2}}, false, true},
      {"closed four points", {{0, 0, 6}, {0, 5, 2}, {5, 5, 2}, {5, 0, 3}}, true, true},
      {"five, last differs", {{0, 0, 6}, {0, 5, 2}, {5, 5, 2}, {5, 0, 2}, {1, 0, 2}}, false, false},
      {"slanted closing edge", {{0, 0, 6}, {0, 1, 2}, {1, 1, 2}, {1, 0.5f, 3}}, false, false},
      {"a curve point", {{0, 0, 6}, {0, 5, 4}, {5, 5, 2}, {5, 0, 3}}, false, false},
      {"three points", {{0, 0, 6}, {0, 5, 2}, {5, 5, 3}}, false, false},
      {"degenerate", {{0, 0, 6}, {0, 5, 2}, {0, 5, 2}, {0, 5, 3}}, false, false},
  };
  CQZ_AffineMatrix identity;
  for (const Case& c : cases) {
    CQZ_VectorPath path;
    Build(path, c.points);
    EXPECT_EQ(path.IsRect(), c.is_rect) << c.name;
    EXPECT_EQ(path.IsRectAfterTransform(&identity, nullptr), c.after_identity) << c.name;
  }
}

TEST(VectorPath, StrokedBoundingBox) {
  struct Case {
    const char* name;
    std::initializer_list<QZ_PathPoint> points;
    float width, left, right, bottom, top;
  } cases[] = {
      {"horizontal segment", {{0, 0, 6}, {10, 0, 2}}, 2, -1, 11, -1, 1},
      {"right-angle corner", {{0, 0, 6}, {10, 0, 2}, {10, 10, 2}}, 2, -1, 11, -1, 11},
      {"vertical turn back", {{0, 0, 6}, {0, 10, 2}, {0, 5, 2}}, 2, -1, 1, -1, 11},
      {"vertical straight on", {{0, 0, 6}, {0, 5, 2}, {0, 10, 2}}, 2, -1, 1, -1, 11},
      // Square caps at both ends of a 3-4-5 segment, half width 5.
      {"diagonal", {{0, 0, 6}, {3, 4, 2}}, 10, -7, 10, -7, 11},
  };
  // Each box grows by half the width, and the caps extend the ends as well. For the diagonal, the
  // half width along the segment is (3, 4) and across it (4, -3), so the end (3, 4) gives corners
  // (10, 5) and (2, 11), and the start gives (-7, -1) and (1, -7).
  for (const Case& c : cases) {
    CQZ_VectorPath path;
    Build(path, c.points);
    SCOPED_TRACE(c.name);
    ExpectBox(path.GetBoundingBoxEx(c.width, 10), c.left, c.right, c.bottom, c.top);
  }
  CQZ_VectorPath corner;
  Build(corner, {{0, 0, 6}, {10, 0, 2}, {10, 10, 2}});
  // The miter point (11, -1) is the corner's outer extreme: no wider on either axis.
  const CQZ_RectF box = corner.GetBoundingBoxEx(2, 10);
  // This comparison allows only a few units in the last place, far less than ExpectBox's 1e-4, so
  // even a slight widening fails.
  EXPECT_FLOAT_EQ(box.right, 11);
  EXPECT_FLOAT_EQ(box.bottom, -1);
}

TEST(VectorPath, MalformedPathsAreBoundedSafely) {
  struct Case {
    const char* name;
    std::initializer_list<QZ_PathPoint> points;
  } cases[] = {
      {"begins with a line", {{1, 1, 2}, {5, 1, 2}}},
      {"begins with a curve", {{1, 1, 4}, {2, 3, 4}, {5, 1, 4}, {6, 6, 2}}},
      {"ends with a move", {{0, 0, 6}, {5, 5, 2}, {9, 9, 6}}},
      {"ends inside a curve", {{0, 0, 6}, {5, 5, 4}, {9, 9, 4}}},
      {"ends one into a curve", {{0, 0, 6}, {5, 5, 4}}},
      {"lone move", {{3, 3, 6}}},
      {"unknown flags", {{0, 0, 0}, {2, 2, 7}, {4, 4, 5}}},
  };
  for (const Case& c : cases) {
    CQZ_VectorPath path;
    Build(path, c.points);
    const CQZ_RectF box = path.GetBoundingBoxEx(2, 10);
    // The last point is recognised by its address, not its value. For the lone move this skips the
    // only point, leaving just the requirement that the calls return.
    for (const QZ_PathPoint& p : c.points) {
      // Every point lies in the box unless it is a figure's lone end point.
      if (&p == c.points.begin() + c.points.size() - 1 && p.flag == 6) continue;
      EXPECT_TRUE(box.Contains(p.x, p.y)) << c.name << " point " << p.x << "," << p.y;
    }
    // The answers don't matter here: the calls must only cope with such points, and with a null
    // matrix and null result.
    path.IsRect();
    path.IsRectAfterTransform(nullptr, nullptr);
  }
}

TEST(VectorPath, ManyAppendsMoveThePointsFewTimes) {
  // A clipping text's outlines: 100,000 glyph outlines appended one by one.
  CQZ_VectorPath glyph;
  ASSERT_TRUE(glyph.AppendRect(0, 0, 1, 1));
  CQZ_VectorPath outlines;
  // Declared after the glyph is filled, to count only the appends. Staying under 64 allocations
  // for 500,000 points needs growth in proportion to the size: doubling from 5 points gets there
  // in 17 steps.
  ScopedAllocationCount count;
  for (int i = 0; i < 100000; ++i) ASSERT_TRUE(outlines.Append(glyph, nullptr));
  EXPECT_EQ(outlines.GetPointCount(), 500000);
  EXPECT_LT(count.allocations(), 64);
}

TEST(VectorPath, GrowthKeepsOrDropsPointsAsAsked) {
  CQZ_VectorPath path;
  ASSERT_TRUE(path.AppendRect(1, 2, 3, 4));
  ASSERT_TRUE(path.AddPointCount(2));  // keeps
  EXPECT_EQ(path.GetPointCount(), 7);
  EXPECT_EQ(path.GetPoints()[2].x, 3);
  path.TrimPoints(5);
  EXPECT_TRUE(path.IsRect());
  ASSERT_TRUE(path.SetPointCount(3));  // within capacity: nothing moves
  EXPECT_EQ(path.GetPoints()[1].y, 4);

  EXPECT_FALSE(path.SetPointCount(-1));
  EXPECT_FALSE(path.AddPointCount(QZ_PATH_MAX_POINTS));
  EXPECT_FALSE(path.AllocPointCount(QZ_PATH_MAX_POINTS + 1));
  // The three refused requests must leave the count as it was.
  EXPECT_EQ(path.GetPointCount(), 3);

  CQZ_AffineMatrix shift;
  shift.Set(2, 0, 0, 2, 10, 0);
  ASSERT_TRUE(path.Append(path, &shift));  // a path may append itself
  ASSERT_EQ(path.GetPointCount(), 6);
  // Point 4 is the copy of point 1, (1, 4): 2 * 1 + 10 = 12 and 2 * 4 = 8. Source and destination
  // share storage here, so growing it must not lose the points still to be copied.
  EXPECT_EQ(path.GetPoints()[4].x, 12);
  EXPECT_EQ(path.GetPoints()[4].y, 8);

  CQZ_VectorPath copy;
  ASSERT_TRUE(copy.CopyConstruct(path));
  ASSERT_EQ(copy.GetPointCount(), 6);
  EXPECT_EQ(copy.GetPoints()[5].x, path.GetPoints()[5].x);
  // A null matrix leaves the points unchanged.
  copy.Transform(nullptr);
  EXPECT_EQ(copy.GetPoints()[5].x, path.GetPoints()[5].x);
}

TEST(StrokeStyle, DefaultsAndDeepCopies) {
  CQZ_StrokeStyle style;
  EXPECT_EQ(style.line_cap, 0);
  EXPECT_EQ(style.dash_count, 0);
  EXPECT_EQ(style.miter_limit, 10.0f);
  EXPECT_EQ(style.line_width, 1.0f);
  ASSERT_TRUE(style.SetDashCount(2));
  style.dash_array[0] = 3;
  style.dash_array[1] = 1;
  style.line_join = 2;
  CQZ_StrokeStyle copy;
  ASSERT_TRUE(copy.CopyConstruct(style));
  // Changing the source after the copy shows that the copy has a dash array of its own.
  style.dash_array[0] = 9;
  EXPECT_EQ(copy.dash_count, 2);
  EXPECT_EQ(copy.dash_array[0], 3);
  EXPECT_EQ(copy.line_join, 2);
  // Unlike a path's refused count, a refused dash count drops the dashes already held.
  EXPECT_FALSE(copy.SetDashCount(QZ_STROKE_MAX_DASHES + 1));
  EXPECT_EQ(copy.dash_count, 0);
  EXPECT_EQ(copy.dash_array, nullptr);
}

}  // namespace
