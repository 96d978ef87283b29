// The selection: masks of the rectangle, lasso and polygon regions, the
// segment rasteriser, the outline's buckets and marching-ants phases,
// moves, flips, clipping and pasting.
#include <gtest/gtest.h>

#include <set>
#include <utility>

#include "editor/image/ckwe_rasterselection.h"
#include "image_test_support.h"

namespace {

using PointSet = std::set<std::pair<int, int>>;

// Collects positions in a set, so masks compare by which pixels they select. The selection must
// have a mask, even after Clear.
PointSet MaskPoints(const CKWE_RasterSelection& s) {
  PointSet points;
  for (int y = 0; y < s.Mask()->GetHeight(); ++y) {
    for (int x = 0; x < s.Mask()->GetWidth(); ++x) {
      if (s.IsSelected(x, y)) points.insert({x, y});
    }
  }
  return points;
}

// Merging the buckets drops duplicates and the bucket of each point, so comparisons made with this
// say nothing about the ants' stripes.
PointSet OutlinePoints(const CKWE_SelectionOutline& outline) {
  PointSet points;
  for (int i = 0; i < KWE_OUTLINE_BUCKETS; ++i) {
    for (const KWE_OutlinePoint& p : outline.Bucket(i)) points.insert({p.x, p.y});
  }
  return points;
}

// Right and bottom are exclusive: Box(0, 0, 2, 2) holds four points.
PointSet Box(int left, int top, int right, int bottom) {
  PointSet points;
  for (int y = top; y < bottom; ++y) {
    for (int x = left; x < right; ++x) points.insert({x, y});
  }
  return points;
}

// A polygon or lasso of window points, closed over an unscrolled image.
void MakePath(CKWE_PathRegion& region, std::initializer_list<std::pair<int, int>> points) {
  // Only adds the points; the caller must still close the path before handing it to a selection.
  for (const auto& p : points) region.AddPoint(p.first, p.second);
}

// The drag runs from the lower right to the upper left, so the corners must be put in order first.
// KWE_Rect lists left, right, bottom, top. The mask ends at column 19 and row 14, while the
// outline runs along 20 and 15.
TEST(RasterSelection, RectangleSelectsExclusiveBoundsAndOutlinesInclusive) {
  auto s = MakeSelection(40, 30);
  CKWE_RectRegion* rect = s->RectRegion();
  rect->TrackRubberBand(20, 15, 10, 10, 0, 0, 40, 30, false);
  rect->SetFromWindowRect(rect->WindowRect(), 0, 0, false);
  s->SetRectRegion(*rect);
  s->BuildMask(true);
  EXPECT_EQ(MaskPoints(*s), Box(10, 10, 20, 15));
  const KWE_Rect outline = s->Outline()->GetBounds();
  EXPECT_EQ(outline, (KWE_Rect{10, 20, 15, 10}));
  EXPECT_EQ(s->FloatingMask()->GetWidth(), 10);
  EXPECT_EQ(s->Kind(), KWE_SEL_RECT);
}

// The limits are the image's edges in window pixels: size times 4 when magnified, less the scroll.
// Unmagnified and scrolled by 10, the right limit is 40 - 10 = 30, so a drag to 60 ends there.
TEST(RasterSelection, RubberBandIsClampedToTheImageInTheWindow) {
  // Unscrolled 40 x 30 image, magnified: the window shows 160 x 120.
  EXPECT_EQ(KWE_ClampRubberBand(-5, 100, 500, -9, 0, 0, 40, 30, true), (KWE_Rect{0, 160, 100, 0}));
  // Scrolled by (10, 0): the image's right edge lies at window x 30.
  EXPECT_EQ(KWE_ClampRubberBand(20, 5, 60, 8, 10, 0, 40, 30, false), (KWE_Rect{20, 30, 8, 5}));
}

TEST(RasterSelection, PolygonMaskAndItsEdgeClamps) {
  // A right triangle with legs along the top and left edges.
  auto s = MakeSelection(20, 20);
  // The slanted side runs where x + y = 14, so (6, 4) with a sum of 10 is inside and (10, 10) with
  // 20 is outside. The bounds are exclusive, giving a floating mask 12 - 2 = 10 wide.
  CKWE_PathRegion* polygon = s->PolygonRegion();
  MakePath(*polygon, {{2, 2}, {12, 2}, {2, 12}});
  ASSERT_EQ(polygon->ClosePolygon(20, 20, 0, 0, false), 1);
  s->SetPolygonRegion(polygon);
  s->BuildMask(true);
  EXPECT_EQ(s->GetBounds(), (KWE_Rect{2, 12, 12, 2}));
  EXPECT_TRUE(s->IsSelected(3, 3));
  EXPECT_TRUE(s->IsSelected(6, 4));
  EXPECT_FALSE(s->IsSelected(10, 10));
  EXPECT_FALSE(s->IsSelected(1, 5));
  EXPECT_EQ(s->FloatingMask()->GetWidth(), 10);

  // Dragged past the right edge: W + 1 unmagnified reaches the last column,
  // W - 1 magnified does not.
  for (bool magnified : {false, true}) {
    // For a width of 10 the two limits are 11 and 9. As the right edge is exclusive, a region
    // ending at 9 leaves column 9 out. Window points and the sizes given to ClosePolygon are
    // scaled together.
    auto m = MakeSelection(10, 10);
    const int scale = magnified ? 4 : 1;
    CKWE_PathRegion* p = m->PolygonRegion();
    MakePath(*p, {{0, 0}, {100 * scale, 0}, {100 * scale, 10 * scale}, {0, 10 * scale}});
    ASSERT_EQ(p->ClosePolygon(10 * scale, 10 * scale, 0, 0, magnified), 1);
    m->SetPolygonRegion(p);
    m->BuildMask(true);
    EXPECT_EQ(m->IsSelected(9, 5), !magnified) << magnified;
    EXPECT_TRUE(m->IsSelected(7, 5));
  }
}

// An empty polygon answers 1 but an empty lasso 0, so a 1 from ClosePolygon does not prove that
// there are points. A single point makes no region in either, and the polygon drops it.
TEST(PathRegion, ClosingFewPoints) {
  CKWE_PathRegion polygon, lasso;
  EXPECT_EQ(polygon.ClosePolygon(10, 10, 0, 0, false), 1);
  EXPECT_EQ(lasso.CloseLasso(10, 10, 0, 0, false), 0);
  polygon.AddPoint(3, 3);
  lasso.AddPoint(3, 3);
  EXPECT_EQ(polygon.ClosePolygon(10, 10, 0, 0, false), 0);
  EXPECT_EQ(lasso.CloseLasso(10, 10, 0, 0, false), 0);
  EXPECT_EQ(polygon.Count(), 0);
}

// Closing adds points only for the last segment; the gaps between the raw points are not filled in
// the list. (8, 6) and (6, 8) mirror each other across the closing diagonal, so just one of them
// may be selected.
TEST(PathRegion, LassoKeepsItsPointsAndAddsTheClosingSegment) {
  auto s = MakeSelection(20, 20);
  CKWE_PathRegion* lasso = s->LassoRegion();
  MakePath(*lasso, {{5, 5}, {9, 5}, {9, 9}});
  ASSERT_EQ(lasso->CloseLasso(20, 20, 0, 0, false), 1);
  // Three raw points, then (9, 9) to (5, 5) without its end: 9,9 8,8 7,7 6,6.
  EXPECT_EQ(lasso->Count(), 3 + 4);
  EXPECT_EQ(lasso->Path().GetPointCount(), 8);
  s->SetLassoRegion(lasso);
  s->BuildMask(true);
  EXPECT_EQ(s->GetBounds(), (KWE_Rect{5, 9, 9, 5}));
  EXPECT_EQ(s->FloatingMask()->GetWidth(), 4) << "path bounds are exclusive";
  EXPECT_TRUE(s->IsSelected(8, 6));
  EXPECT_FALSE(s->IsSelected(6, 8));
}

// Leaving out the end lets segments be chained without doubling the shared point. The walk steps
// along the longer axis and cuts the other coordinate down instead of rounding it: from (4, 0) to
// (0, 2) the rows are 0, 0.5, 1, 1.5, giving 0, 0, 1, 1.
TEST(SegmentRaster, EndPointIsNeverAdded) {
  struct Case {
    int x0, y0, x1, y1;
    std::vector<std::pair<int, int>> points;
  };
  const Case cases[] = {
      {0, 0, 0, 3, {{0, 0}, {0, 1}, {0, 2}}}, {3, 0, 0, 0, {{3, 0}, {2, 0}, {1, 0}}},
      {0, 0, 2, -2, {{0, 0}, {1, -1}}},       {0, 0, 4, 1, {{0, 0}, {1, 0}, {2, 0}, {3, 0}}},
      {0, 0, 1, 3, {{0, 0}, {0, 1}, {0, 2}}}, {4, 0, 0, 2, {{4, 0}, {3, 0}, {2, 1}, {1, 1}}},
  };
  for (const Case& c : cases) {
    CKWE_PathRegion region;
    region.AddSegment(CKWE_StrokePoint(c.x0, c.y0), CKWE_StrokePoint(c.x1, c.y1));
    std::vector<std::pair<int, int>> got;
    for (const CKWE_StrokePoint& p : region.Points()) got.push_back({p.x, p.y});
    EXPECT_EQ(got, c.points) << c.x0 << "," << c.y0 << " to " << c.x1 << "," << c.y1;
  }
}

// The bucket is |x + y| mod 8. Window positions can be negative, and a plain remainder would then
// give a negative index: -3 must land in 3, and -9 + 1 = -8 in 0.
TEST(SelectionOutline, BucketsFollowXPlusY) {
  EXPECT_EQ(KWE_OutlineBucket(-3, 0), 3);
  EXPECT_EQ(KWE_OutlineBucket(3, 0), 3);
  EXPECT_EQ(KWE_OutlineBucket(5, 11), 0);
  EXPECT_EQ(KWE_OutlineBucket(-9, 1), 0);
}

// Points up to a diagonal step apart already touch, so a joining segment would add nothing. The
// closing segment from (3, 1) passes rows 0.67 and 0.33, both cut to 0, which gives (2, 0) and (1,
// 0).
TEST(SelectionOutline, LassoJoinsOnlyPointsFartherThanADiagonalStep) {
  CKWE_PathRegion region;
  MakePath(region, {{0, 0}, {1, 1}, {3, 1}});
  CKWE_SelectionOutline outline;
  outline.SetFromPathRegion(region);
  // (0,0) and (1,1) are 1.414 apart: no segment. (1,1) to (3,1) adds (2,1);
  // the last point, then the closing segment from (3,1) back to (0,0).
  EXPECT_EQ(OutlinePoints(outline), (PointSet{{0, 0}, {1, 1}, {2, 1}, {3, 1}, {1, 0}, {2, 0}}));
}

TEST(SelectionOutline, MarchingAntsCycleEveryEightTicks) {
  CKWE_SelectionOutline outline;
  for (int x = 0; x < 16; ++x) outline.AddPoint(x, 0);
  KWE_AntsView view;
  view.image_width = 16;
  view.image_height = 1;
  view.client_width = 100;
  view.client_height = 100;
  std::vector<std::vector<KWE_AntPixel>> ticks;
  // Each call also moves the phase on by one, so nine calls show a full cycle plus its first
  // repeat and leave the phase at 1.
  for (int i = 0; i < 9; ++i) ticks.push_back(outline.MarchingAnts(view));
  // Sorting by x makes entry i the pixel at x = i, whatever order the buckets are drawn in.
  auto colours = [](const std::vector<KWE_AntPixel>& tick) {
    std::vector<std::pair<int, uint32_t>> c;
    for (const KWE_AntPixel& p : tick) c.push_back({p.x, p.color});
    std::sort(c.begin(), c.end());
    return c;
  };
  // Phase 0 at first: buckets 0-3 black, 4-7 white; the stripes crawl by
  // one per tick and repeat after eight.
  const auto first = colours(ticks[0]);
  EXPECT_EQ(first[0].second, KWE_ANT_BLACK);
  EXPECT_EQ(first[4].second, KWE_ANT_WHITE);
  EXPECT_EQ(colours(ticks[1])[0].second, KWE_ANT_WHITE);
  EXPECT_EQ(colours(ticks[1])[1].second, KWE_ANT_BLACK);
  EXPECT_EQ(colours(ticks[8]), colours(ticks[0]));
  EXPECT_EQ(outline.Phase(), 1);
  // Hidden beyond the image when scrolled back, beyond the client when not.
  view.sx = -2;
  // Two of the 16 points drop out although the 100-pixel client has room for all of them, so the
  // image's limit is what hides them.
  EXPECT_EQ(outline.MarchingAnts(view).size(), 14u);
}

// The lasso is lopsided on purpose of the test: a symmetric shape would look the same after one
// flip. The check after the first flip rules out flips that do nothing, which would also restore
// everything.
TEST(RasterSelection, FlippingTwiceRestoresEverything) {
  auto s = MakeSelection(20, 20);
  CKWE_PathRegion* lasso = s->LassoRegion();
  MakePath(*lasso, {{2, 2}, {9, 2}, {2, 6}});
  ASSERT_EQ(lasso->CloseLasso(20, 20, 0, 0, false), 1);
  s->SetLassoRegion(lasso);
  s->BuildMask(true);
  const PointSet mask = MaskPoints(*s), outline = OutlinePoints(*s->Outline());
  s->FlipVertical();
  EXPECT_NE(MaskPoints(*s), mask);
  s->FlipHorizontal();
  s->FlipHorizontal();
  s->FlipVertical();
  EXPECT_EQ(MaskPoints(*s), mask);
  EXPECT_EQ(OutlinePoints(*s->Outline()), outline);
}

TEST(RasterSelection, ClipInsideTheImageChangesNothing) {
  auto s = MakeSelection(20, 20);
  SelectRect(*s, 2, 2, 8, 8);
  // Kept only to compare addresses: a rebuilt mask would be a new bitmap, and this pointer must
  // not be read after the clip.
  const CQZ_Bitmap* floating = s->FloatingMask();
  s->ClipToImage(20, 20, 0, 0, false);
  EXPECT_EQ(s->FloatingMask(), floating) << "the floating mask was not rebuilt";
}

// Moved by 15, the rectangle spans 17 to 23 and is cut at 20, which leaves 3 columns. The outline
// is held at 19, the last column, so that its right side stays visible.
TEST(RasterSelection, MovedRectangleIsClippedToTheImage) {
  auto s = MakeSelection(20, 20);
  SelectRect(*s, 2, 2, 8, 8);
  s->Move(15, 0, false);
  s->Recomposite(s->X(), s->Y());
  EXPECT_TRUE(s->IsSelected(19, 4));
  s->ClipToImage(20, 20, 0, 0, false);
  EXPECT_EQ(s->GetBounds(), (KWE_Rect{17, 20, 8, 2}));
  EXPECT_EQ(s->FloatingMask()->GetWidth(), 3);
  EXPECT_EQ(s->Outline()->GetBounds().right, 19);
}

// Bounds are in image pixels, the outline in window pixels. Unless the clip adds the scroll back,
// the window span 13 to 19 looks as if it fitted into 20 columns and nothing is cut.
TEST(RasterSelection, ScrolledRectangleIsClippedWhereTheViewShowsIt) {
  auto s = MakeSelection(20, 20);
  SelectRect(*s, 12, 2, 18, 8);
  s->Move(6, 0, false);  // now 18 ... 24, past the right edge
  // The view scrolls 5 pixels right: window positions move 5 left.
  s->Offset(-5, 0);
  s->ClipToImage(20, 20, 5, 0, false);
  EXPECT_EQ(s->GetBounds(), (KWE_Rect{18, 20, 8, 2}));
  EXPECT_EQ(s->Outline()->GetBounds(), (KWE_Rect{18 - 5, 19 - 5, 8, 2}));
}

TEST(RasterSelection, PasteMovesTheSavedRegionToTheDropPoint) {
  auto s = MakeSelection(30, 30);
  SelectRect(*s, 2, 3, 6, 5);
  // The copy must be taken before Clear, which empties the mask. It belongs to the caller and is
  // passed to the paste by reference.
  std::unique_ptr<CQZ_Bitmap> copied = s->CropMask(s->GetBounds());
  const KWE_SavedRegion saved{s->GetBounds()};
  s->Clear();
  EXPECT_FALSE(s->IsActive());
  EXPECT_TRUE(MaskPoints(*s).empty());
  // The saved bounds start at (2, 3) and the drop point is (10, 12), so the region moves by (8, 9)
  // and keeps its 4 x 2 size.
  s->PlaceFloatingMask(*copied, KWE_SEL_RECT, 10, 12, 0, 0, saved, false);
  EXPECT_EQ(MaskPoints(*s), Box(10, 12, 14, 14));
  EXPECT_EQ(s->RectRegion()->ImageRect(), (KWE_Rect{10, 14, 14, 12}));
  EXPECT_EQ(s->Outline()->GetBounds(), (KWE_Rect{10, 14, 14, 12}));
}

// Wand bounds name the last selected pixel, unlike those of the other regions: right 1 means a
// width of 1 - 0 + 1 = 2. SelectionBox turns them into the exclusive form, with right and bottom
// 2.
TEST(RasterSelection, WandCornerCaseOnFiveByFive) {
  // A 5 x 5 image whose top-left 2 x 2 corner is black: the wand from the
  // corner selects it, and every one of its pixels is a boundary pixel.
  auto layer = MakeLayer(5, 5, {255, 255, 255});
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 2; ++x) PutGrey(*layer, x, y, 0);
  }
  auto s = MakeSelection(5, 5);
  layer->SelectByColor(s.get(), 0, 0, 0, 1);
  s->SetWandRegion(s->WandRegion(), 0, 0);
  s->BuildMask(false);
  EXPECT_EQ(MaskPoints(*s), Box(0, 0, 2, 2));
  EXPECT_EQ(s->WandRegion()->Count(), 4);
  EXPECT_EQ(s->GetBounds(), (KWE_Rect{0, 1, 1, 0}));
  EXPECT_EQ(s->FloatingMask()->GetWidth(), 2) << "wand bounds are inclusive";
  EXPECT_EQ(s->SelectionBox(), (KWE_Rect{0, 2, 2, 0}));
}

}  // namespace
