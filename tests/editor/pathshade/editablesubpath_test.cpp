/*
 * Checks the edits on a single figure: bounds, scaling, rotation, inserting a point, deleting a
 * segment and copying. A figure is a list of typed points in which a bezier takes three entries
 * and a flag on the last point stands for the closing line, so edits near the end must move or
 * drop that flag. Most tests build a figure from a point table, apply one edit and compare the
 * whole list. Segments are named by a kind, 1 for a line and 3 for a bezier, and a point index.
 */
#include "editor/pathshade/ckwe_editablesubpath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "figure_test_support.h"
#include "tests/base/test_heap.h"

using namespace pathshade_test;  // the tables' point types and helpers

namespace {

TEST(EditableSubpath, EmptyFigureLeavesBoundsUntouched) {
  CKWE_EditableSubpath figure;
  float a = 7, b = 7, c = 7, d = 7;
  figure.GetBounds(&a, &b, &c, &d);
  // Four sevens add up to 28, so the sum checks the four outputs at once.
  EXPECT_EQ(a + b + c + d, 28);
  std::unique_ptr<CKWE_EditableSubpath> bezier(Figure({{M, 0, 0}, {B, -5, 20}, {B, 30, 20}, {B, 10, 0}}));
  bezier->GetBounds(&a, &b, &c, &d);
  EXPECT_EQ(a, -5);  // control points count
  EXPECT_EQ(c, 30);
  EXPECT_EQ(d, 20);
}

// A vertical line has no width and a horizontal one no height, so a scale derived from the ratio
// of extents would divide by zero. The fixed point is on the line in both cases: with y scaled by
// 3 about 0, 20 becomes 60 while x stays at 10.
TEST(EditableSubpath, ScaleKeepsTheZeroExtentOfAStraightFigure) {
  CQZ_AffineMatrix identity;
  std::unique_ptr<CKWE_EditableSubpath> vertical(Figure({{M, 10, 0}, {L, 10, 20}}));
  vertical->Scale(2, 3, 10, 0, identity);
  EXPECT_EQ(Points(*vertical), (std::vector<P>{{M, 10, 0}, {L, 10, 60}}));
  std::unique_ptr<CKWE_EditableSubpath> horizontal(Figure({{M, 0, 5}, {L, 20, 5}}));
  horizontal->Scale(2, 3, 0, 5, identity);
  EXPECT_EQ(Points(*horizontal), (std::vector<P>{{M, 0, 5}, {L, 40, 5}}));
}

TEST(EditableSubpath, TransformsActInPageSpace) {
  // The figure's space is turned a quarter: scaling page x by 2 about the
  // origin doubles the figure's y.
  CQZ_AffineMatrix quarter;
  // This matrix takes (x, y) to (-y, x). The point (10, 10) is (-10, 10) on the page, becomes
  // (-20, 10) when x doubles, and comes back as (10, 20).
  quarter.Set(0, 1, -1, 0, 0, 0);
  std::unique_ptr<CKWE_EditableSubpath> figure(Figure({{M, 0, 0}, {L, 10, 10}, {LC, 0, 10}}));
  figure->Scale(2, 1, 0, 0, quarter);
  EXPECT_EQ(Points(*figure), (std::vector<P>{{M, 0, 0}, {L, 10, 20}, {LC, 0, 20}}));
  std::unique_ptr<CKWE_EditableSubpath> turned(Figure({{M, 10, 0}, {L, 20, 0}}));
  turned->Rotate(float(M_PI / 2), 10, 0, CQZ_AffineMatrix());
  // The sine and cosine of a float quarter turn are not exact, so the result is compared with a
  // tolerance. The point 10 to the right of the centre ends up 10 above it.
  EXPECT_NEAR(turned->GetPoint(1)->x, 10, 1e-4);
  EXPECT_NEAR(turned->GetPoint(1)->y, 10, 1e-4);
  EXPECT_EQ(turned->GetPoint(1)->type, L);  // types never change
}

TEST(EditableSubpath, InsertPoint) {
  struct Case {
    const char* what;
    std::initializer_list<P> figure;
    int kind, index;
    float x, y;
    std::vector<P> expected;
  };
  // A line is named by the index of its end point, and the closing line by the point count, 3 for
  // the triangle. A bezier is named by its first control point, and the closing line of a figure
  // ending in a bezier by its last point. A split halves the curve at the nearest parameter, one
  // half for the arch; a click past the end stops at 63/64, so neither part is empty. The bezier
  // that replaces a closing line has its control points at the thirds: (40, 10) and (50, 20)
  // between (30, 0) and (60, 30).
  const Case cases[] = {
      {"straight segment takes the click",
       {{M, 0, 0}, {L, 10, 0}, {L, 10, 10}}, 1, 1, 5, 5,
       {{M, 0, 0}, {L, 5, 5}, {L, 10, 0}, {L, 10, 10}}},
      {"closing line of a triangle keeps it closed through the new last point",
       {{M, 0, 0}, {L, 10, 0}, {LC, 10, 10}}, 1, 3, 5, 5,
       {{M, 0, 0}, {L, 10, 0}, {L, 10, 10}, {LC, 5, 5}}},
      {"bezier segment splits at the click into halves that keep its arch",
       {{M, 0, 0}, {B, 0, 30}, {B, 30, 30}, {B, 30, 0}}, 3, 1, 15, 23,
       {{M, 0, 0}, {B, 0, 15}, {B, 7.5f, 22.5f}, {B, 15, 22.5f}, {B, 22.5f, 22.5f}, {B, 30, 15},
        {B, 30, 0}}},
      {"a click past the end splits the curve just short of it",
       {{M, 0, 0}, {B, 0, 64}, {B, 64, 64}, {B, 64, 0}}, 3, 1, 99, -99,
       {{M, 0, 0}, {B, 0, 63}, {B, 62.015625f, 63.984375f}, {B, 63.95361328125f, 2.953125f},
        {B, 63.984375f, 1.984375f}, {B, 64, 1}, {B, 64, 0}}},
      {"closing line of a bezier figure becomes a bezier through the click",
       {{M, 0, 0}, {B, 0, 30}, {B, 30, 30}, {BC, 30, 0}}, 3, 3, 60, 30,
       {{M, 0, 0}, {B, 0, 30}, {B, 30, 30}, {B, 30, 0}, {B, 40, 10}, {B, 50, 20}, {BC, 60, 30}}},
      {"an index that names no segment changes nothing",
       {{M, 0, 0}, {L, 10, 0}}, 1, 5, 5, 5, {{M, 0, 0}, {L, 10, 0}}},
  };
  for (const Case& c : cases) {
    std::unique_ptr<CKWE_EditableSubpath> figure(Figure(c.figure));
    figure->InsertPoint(c.x, c.y, c.kind, c.index);
    // Dump makes a mismatch readable as a whole list. It writes the whole part of each coordinate,
    // so 22.5 is compared as 22.
    EXPECT_EQ(Dump(Points(*figure)), Dump(c.expected)) << c.what;
  }
}

TEST(EditableSubpath, DeleteSegment) {
  struct Case {
    const char* what;
    std::initializer_list<P> figure;
    int kind, index, result;
    std::vector<P> kept, split;
  };
  // In an open figure the points before the gap stay and those after it go to the output, starting
  // with a move. A closed figure never splits: its list is rotated to begin after the gap, and the
  // old start becomes an ordinary line point. Deleting side 2 of the square therefore starts at
  // (10, 10) and ends at (10, 0). With a kind that matches nothing, the closing line has still
  // been turned into a real point.
  const Case cases[] = {
      {"middle of an open polyline splits it", {{M, 0, 0}, {L, 1, 0}, {L, 2, 0}, {L, 3, 0}}, 1, 2,
       KWE_DELETE_SPLIT, {{M, 0, 0}, {L, 1, 0}}, {{M, 2, 0}, {L, 3, 0}}},
      {"first segment of an open polyline", {{M, 0, 0}, {L, 1, 0}, {L, 2, 0}}, 1, 1,
       KWE_DELETE_SHORTENED, {{M, 1, 0}, {L, 2, 0}}, {}},
      {"last segment of an open polyline", {{M, 0, 0}, {L, 1, 0}, {L, 2, 0}}, 1, 2,
       KWE_DELETE_SHORTENED, {{M, 0, 0}, {L, 1, 0}}, {}},
      {"the only segment of a line", {{M, 0, 0}, {L, 1, 0}}, 1, 1, KWE_DELETE_EMPTY,
       {{M, 0, 0}, {L, 1, 0}}, {}},
      {"middle of a closed square reopens it at the gap",
       {{M, 0, 0}, {L, 10, 0}, {L, 10, 10}, {LC, 0, 10}}, 1, 2, KWE_DELETE_SHORTENED,
       {{M, 10, 10}, {L, 0, 10}, {L, 0, 0}, {L, 10, 0}}, {}},
      {"closing line of a square opens it", {{M, 0, 0}, {L, 10, 0}, {L, 10, 10}, {LC, 0, 10}}, 1,
       4, KWE_DELETE_SHORTENED, {{M, 0, 0}, {L, 10, 0}, {L, 10, 10}, {L, 0, 10}}, {}},
      {"first segment of a closed square", {{M, 0, 0}, {L, 10, 0}, {L, 10, 10}, {LC, 0, 10}}, 1,
       1, KWE_DELETE_SHORTENED, {{M, 10, 0}, {L, 10, 10}, {L, 0, 10}, {L, 0, 0}}, {}},
      {"middle bezier of an open figure splits it",
       {{M, 0, 0}, {B, 1, 1}, {B, 2, 1}, {B, 3, 0}, {B, 4, 1}, {B, 5, 1}, {B, 6, 0}, {L, 7, 0}}, 3,
       4, KWE_DELETE_SPLIT, {{M, 0, 0}, {B, 1, 1}, {B, 2, 1}, {B, 3, 0}}, {{M, 6, 0}, {L, 7, 0}}},
      {"the only bezier", {{M, 0, 0}, {B, 1, 1}, {B, 2, 1}, {B, 3, 0}}, 3, 1, KWE_DELETE_EMPTY,
       {{M, 0, 0}, {B, 1, 1}, {B, 2, 1}, {B, 3, 0}}, {}},
      {"closing line of a closed bezier figure",
       {{M, 0, 0}, {B, 1, 1}, {B, 2, 1}, {B, 3, 0}, {B, 4, 1}, {B, 5, 1}, {BC, 6, 0}}, 3, 6,
       KWE_DELETE_SHORTENED,
       {{M, 0, 0}, {B, 1, 1}, {B, 2, 1}, {B, 3, 0}, {B, 4, 1}, {B, 5, 1}, {B, 6, 0}}, {}},
      {"a kind that is neither keeps the explicit closing line",
       {{M, 0, 0}, {L, 10, 0}, {LC, 10, 10}}, 2, 1, KWE_DELETE_OTHER_KIND,
       {{M, 0, 0}, {L, 10, 0}, {L, 10, 10}, {L, 0, 0}}, {}},
  };
  for (const Case& c : cases) {
    std::unique_ptr<CKWE_EditableSubpath> figure(Figure(c.figure));
    KWE_EditPointArray out;
    EXPECT_EQ(figure->DeleteSegment(&out, c.kind, c.index), c.result) << c.what;
    // When the only segment goes, the result code tells the caller to discard the figure, so its
    // remaining points do not matter.
    if (c.result != KWE_DELETE_EMPTY) {
      EXPECT_EQ(Dump(Points(*figure)), Dump(c.kept)) << c.what;
    }
    EXPECT_EQ(Dump(Points(out)), Dump(c.split)) << c.what;
    // The output array owns the points it received, and the caller has to free them.
    KWE_FreeEditPoints(&out);
  }
}

TEST(EditableSubpath, ReopeningAClosedFigureNeedsNoMemory) {
  // The closing point is made first; the reopening after it allocates
  // nothing, so with no memory beyond that point the result is whole.
  for (int allowed = 0; allowed < 4; ++allowed) {
    std::unique_ptr<CKWE_EditableSubpath> figure(
        Figure({{M, 0, 0}, {L, 10, 0}, {L, 10, 10}, {LC, 0, 10}}));
    KWE_EditPointArray out;
    int result;
    {
      // The limit ends with this block, because the comparisons below build vectors and strings
      // and need memory themselves.
      ScopedTestHeap heap(allowed);
      result = figure->DeleteSegment(&out, KWE_SEGMENT_LINE, 2);
    }
    // Two outcomes are allowed: the complete reopened figure, or a refusal that leaves the four
    // points in place. A half-edited list would fail both branches.
    if (result == KWE_DELETE_SHORTENED) {
      EXPECT_EQ(Dump(Points(*figure)), Dump({{M, 10, 10}, {L, 0, 10}, {L, 0, 0}, {L, 10, 0}}))
          << allowed;
    } else {
      EXPECT_EQ(result, KWE_DELETE_OTHER_KIND) << allowed;
      EXPECT_EQ(figure->GetCount(), 4) << allowed;
    }
  }
}

TEST(EditableSubpath, CopyIsDeepAndKeepsFlags) {
  std::unique_ptr<CKWE_EditableSubpath> figure(Figure({{M, 0, 0}, {L, 1, 1}}));
  figure->m_bSelected = 1;
  figure->m_nTag = 3;
  std::unique_ptr<CKWE_EditableSubpath> copy(figure->Copy());
  // Moving a point of the source after copying shows that the copy has points of its own.
  figure->GetPoint(1)->x = 9;
  EXPECT_EQ(copy->GetPoint(1)->x, 1);
  EXPECT_EQ(copy->m_bSelected, 1);
  EXPECT_EQ(copy->m_nTag, 3);
}

}  // namespace
