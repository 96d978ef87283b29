#include "editor/pathshade/kwe_figureclient.h"

#include <gtest/gtest.h>

#include <memory>

#include "base/qz_round.h"
#include "figure_test_support.h"

using namespace pathshade_test;  // the tables' point types and helpers

namespace {

TEST(FigureClient, BoundsOfFarPointsStayInTheDeviceRange) {
  // A figure from the file at a zoom of 8: its far points give the edge of
  // the range, the near ones their pixels, scrolled.
  CQZ_AffineMatrix zoom;
  zoom.Set(8, 0, 0, 8, 0, 0);
  struct Case {
    const char* what;
    P first, second;
    CQZ_RectI expected;
  } cases[] = {
      {"near", {M, 1.5f, 2}, {B, 10, 20}, {2, -84, 70, 60}},
      {"far both ways",
       {M, -1e30f, 3e38f},
       {L, 3e38f, 1},
       {-QZ_MAX_DEVICE_COORD, -92, QZ_MAX_DEVICE_COORD - 10, QZ_MAX_DEVICE_COORD - 100}},
  };
  for (const Case& c : cases) {
    std::unique_ptr<CKWE_EditableSubpath> figure(Figure({c.first, c.second}));
    const CQZ_RectI b = KWE_FigureClientBounds(*figure, zoom, 10, 100);
    EXPECT_EQ(b.left, c.expected.left) << c.what;
    EXPECT_EQ(b.top, c.expected.top) << c.what;
    EXPECT_EQ(b.right, c.expected.right) << c.what;
    EXPECT_EQ(b.bottom, c.expected.bottom) << c.what;
  }
  int x = 1, y = 1;
  KWE_FigurePointToClient(KWE_EditPoint(M, 1e30f, -1e30f), zoom, 0, 0, &x, &y);
  EXPECT_EQ(x, QZ_MAX_DEVICE_COORD);
  EXPECT_EQ(y, -QZ_MAX_DEVICE_COORD);
}

TEST(FigureClient, OnlyClicksNearAnOutlinesBoxNeedItDrawn) {
  // A pen of 6 reaches 3 pixels beyond the points, and one for rounding.
  const CQZ_RectI box{100, 50, 200, 80};
  struct Case {
    int x, y;
    bool may_cover;
  } cases[] = {
      {150, 60, true}, {96, 46, true},   {204, 84, true},
      {95, 60, false}, {150, 85, false}, {1000, 1000, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(KWE_OutlineMayCover(box, 6, c.x, c.y), c.may_cover) << c.x << "," << c.y;
}

}  // namespace
