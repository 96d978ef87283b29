/*
 * Checks the geometry of newly drawn shapes and of the small preview shown while a point is
 * edited. Shapes are built from two drag corners in client coordinates, which a mapping function
 * converts to figure coordinates. Closed shapes leave their last side to the close flag, so the
 * point counts matter as much as the coordinates.
 */
#include "editor/pathshade/kwe_figureshapes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "figure_test_support.h"

using namespace pathshade_test;  // the tables' point types and helpers

namespace {

// Mapping each point to itself lets the tests state expected figures in client pixels.
const KWE_ClientToFigure kSame = [](float x, float y, float* fx, float* fy) {
  *fx = x;
  *fy = y;
};

std::unique_ptr<CKWE_EditableSubpath> Shape(int shape, int x0, int y0, int x1, int y1,
                                            int rotation = 0) {
  return std::unique_ptr<CKWE_EditableSubpath>(
      KWE_BuildShape(shape, x0, y0, x1, y1, rotation, kSame));
}

TEST(FigureShapes, RectangleDraggedBackwardsIsNormalisedAndClosed) {
  auto rect = Shape(KWE_SHAPE_RECTANGLE, 100, 100, 50, 150);
  // The corners are sorted to 50..100 and 100..150, and the far edges lie one pixel inside, at 99
  // and 149. A line is neither sorted nor shortened.
  EXPECT_EQ(Dump(Points(*rect)), Dump({{M, 50, 100}, {L, 99, 100}, {L, 99, 149}, {LC, 50, 149}}));
  auto line = Shape(KWE_SHAPE_LINE, 30, 40, 10, 5);  // kept in the drawing direction
  EXPECT_EQ(Dump(Points(*line)), Dump({{M, 30, 40}, {L, 10, 5}}));
}

TEST(FigureShapes, EllipseIsEightBezierSegmentsWithShortTangents) {
  auto ellipse = Shape(KWE_SHAPE_ELLIPSE, 0, 0, 61, 61);
  // One move and eight beziers of three points make 25.
  ASSERT_EQ(ellipse->GetCount(), 25);
  EXPECT_EQ(ellipse->GetPoint(0)->type, M);
  EXPECT_EQ(ellipse->GetPoint(24)->type, BC);
  EXPECT_EQ(ellipse->GetPoint(24)->x, ellipse->GetPoint(0)->x);
  // The first control point lies 0.27 r from the segment's start on the
  // tangent; r is half the extent.
  const float r = 30;
  const KWE_EditPoint* c1 = ellipse->GetPoint(1);
  // An arc of 45 degrees needs a tangent of 4/3 tan(11.25°), about 0.265 r. With a drag of 61 the
  // extent is 60 and r is 30, so the distance is about 8.
  EXPECT_NEAR(c1->y - ellipse->GetPoint(0)->y, 0.27 * r, 1.0);
  float a = 0, b = 0, c = 0, d = 0;
  ellipse->GetBounds(&a, &b, &c, &d);
  EXPECT_NEAR(c - a, 60, 2);
  EXPECT_NEAR(d - b, 60, 2);
}

TEST(FigureShapes, SquareOfACircleTakesTheLargerSide) {
  int x1 = 40, y1 = 60;
  KWE_SquareRubberEnd(0, 0, &x1, &y1);
  EXPECT_EQ(x1, 60);
  EXPECT_EQ(y1, 60);
}

TEST(FigureShapes, RoundedRectangleHasStraightEdgesAndAStraightClosingEdge) {
  for (int rotation : {0, 1}) {
    auto round = Shape(KWE_SHAPE_ROUNDRECT, 0, 0, 91, 61, rotation);
    // Four corners of two beziers take 24 points; the move and three line points at 7, 14 and 21
    // make 28. The fourth edge is the closing line, vertical without rotation and horizontal with
    // it, hence the shared x or y.
    ASSERT_EQ(round->GetCount(), 28) << rotation;
    for (int index : {7, 14, 21}) EXPECT_EQ(round->GetPoint(index)->type, L) << index;
    const KWE_EditPoint* first = round->GetPoint(0);
    const KWE_EditPoint* last = round->GetPoint(27);
    EXPECT_EQ(last->type, BC);
    if (rotation == 0)
      EXPECT_EQ(last->x, first->x);
    else
      EXPECT_EQ(last->y, first->y);
  }
}

TEST(FigureShapes, TooSmallShapesGiveNoFigure) {
  EXPECT_EQ(Shape(KWE_SHAPE_ELLIPSE, 10, 10, 11, 11), nullptr);
  EXPECT_EQ(Shape(KWE_SHAPE_ROUNDRECT, 10, 10, 12, 12), nullptr);
}

TEST(FigureShapes, StraightBezierLiesOnTheChord) {
  CKWE_EditableSubpath figure;
  figure.AppendPoint(M, 0, 0);
  // The start point must already be in the figure, since just the two control points at the thirds
  // and the end are appended.
  KWE_AppendStraightBezier(&figure, 0, 0, 30, 60, kSame);
  EXPECT_EQ(Dump(Points(figure)), Dump({{M, 0, 0}, {B, 10, 20}, {B, 20, 40}, {B, 30, 60}}));
}

TEST(FigureShapes, PointPreviewHoldsTheNeighbouringSegments) {
  std::unique_ptr<CKWE_EditableSubpath> closed(
      Figure({{M, 0, 0}, {L, 10, 0}, {B, 12, 2}, {B, 12, 8}, {B, 10, 10}, {LC, 0, 10}}));
  struct Case {
    const char* what;
    int index, control, previewIndex;
    std::vector<P> preview;
  };
  // Neighbours are found across the closing line, and the preview itself stays open. For the last
  // point it runs backwards, from the first point through (0, 10) to (10, 10). A control point
  // needs its own bezier only, while a bezier's end also brings in the next segment. The preview
  // index says where the edited point sits in the new list.
  const Case cases[] = {
      {"first point of a closed figure", 0, 0, 1, {{M, 0, 10}, {L, 0, 0}, {L, 10, 0}}},
      {"last point of a closed figure", 5, 0, 1, {{M, 0, 0}, {L, 0, 10}, {L, 10, 10}}},
      {"inner straight point before a bezier", 1, 0, 1,
       {{M, 0, 0}, {L, 10, 0}, {B, 12, 2}, {B, 12, 8}, {B, 10, 10}}},
      {"a control point", 3, 2, 2, {{M, 10, 0}, {B, 12, 2}, {B, 12, 8}, {B, 10, 10}}},
      {"a bezier end", 4, 0, 3,
       {{M, 10, 0}, {B, 12, 2}, {B, 12, 8}, {B, 10, 10}, {L, 0, 10}}},
  };
  for (const Case& c : cases) {
    int previewIndex = -1;
    std::unique_ptr<CKWE_EditableSubpath> preview(
        KWE_BuildPointPreview(*closed, c.index, c.control, &previewIndex));
    ASSERT_NE(preview, nullptr) << c.what;
    EXPECT_EQ(Dump(Points(*preview)), Dump(c.preview)) << c.what;
    EXPECT_EQ(previewIndex, c.previewIndex) << c.what;
  }
  int ignored = 0;
  // The figure has points 0 to 5, so index 6 gives no preview.
  EXPECT_EQ(KWE_BuildPointPreview(*closed, 6, 0, &ignored), nullptr);
}

}  // namespace
