// Guides: ordered lists, the hit window of the binary search, the drag from
// press to release, and snapping to guides and to the grid.
#include <gtest/gtest.h>

#include "editor/shell/canvas/kwe_canvas_grid.h"
#include "editor/shell/canvas/kwe_canvas_guides.h"

namespace {

// Page (0, 0) at client (50, 750), zoom 1: client y = 750 - page y.
const KWE_GuideGeometry kGeometry{50, 750, 1.0};
// The right and bottom edges are exclusive: the add test expects x 600 and y 800 to be refused,
// while y 0 is taken.
const CQZ_RectI kClient{0, 0, 600, 800};

// Insert returns the index where the value landed, and that index is only good until the next
// change: the first 100 goes in at 0 and moves to 1 when 50 is put before it.
TEST(CanvasGuides, EqualValuesAreInsertedAfterExistingOnes) {
  CKWE_GuideList list;
  EXPECT_EQ(list.Insert(100), 0);
  EXPECT_EQ(list.Insert(50), 0);
  // The list is 50, 100 here, so the second 100 passes its equal at index 1 and lands at 2.
  EXPECT_EQ(list.Insert(100), 2);
  EXPECT_EQ(list.Insert(300), 3);
  EXPECT_EQ(list.GetSize(), 4);
  list.Remove(7);  // out of range: nothing
  list.Remove(-1);
  EXPECT_EQ(list.GetSize(), 4);
}

// Find takes the value and the two ends of its window, and returns an index, or -1 when no entry
// lies inside. The list must be sorted for a binary search, which Insert takes care of.
TEST(CanvasGuides, SearchWindowIsThreePixelsEitherSide) {
  CKWE_GuideList list;
  for (float v : {10.0f, 40.0f, 100.0f, 103.5f, 200.0f}) list.Insert(v);
  EXPECT_EQ(list.Find(100, 97, 103), 2);   // exact: at once
  EXPECT_EQ(list.Find(42, 39, 45), 1);     // 2 away
  EXPECT_EQ(list.Find(150, 147, 153), -1);
  EXPECT_EQ(list.Find(196.5f, 193.5f, 199.5f), -1);  // 3.5 away: outside the open window
  CKWE_GuideList empty;
  EXPECT_EQ(empty.Find(0, -3, 3), -1);
}

TEST(CanvasGuides, HorizontalGuideWinsWhenBothAreInReach) {
  CKWE_CanvasGuides guides;
  guides.Vertical().Insert(100);   // client x 150
  guides.Horizontal().Insert(100);  // client y 650
  // The vertical guide is 1 pixel away and the horizontal one 2, so the horizontal guide wins by
  // precedence, not by distance.
  EXPECT_EQ(guides.HitTest(kGeometry, 151, 652), KWE_GUIDE_HORIZONTAL);
  EXPECT_EQ(guides.HitTest(kGeometry, 151, 400), KWE_GUIDE_VERTICAL);
  EXPECT_EQ(guides.HitTest(kGeometry, 300, 400), KWE_GUIDE_NONE);
  EXPECT_EQ(guides.BeginDrag(kGeometry, true, 151, 652), KWE_GUIDE_HORIZONTAL);
  EXPECT_TRUE(guides.IsDragging());
}

TEST(CanvasGuides, HiddenGuidesAreNotHit) {
  CKWE_CanvasGuides guides;
  guides.Vertical().Insert(100);
  // The press is exactly on the guide at client x 150, so only the false visibility argument can
  // make it miss.
  EXPECT_EQ(guides.BeginDrag(kGeometry, false, 150, 10), KWE_GUIDE_NONE);
  EXPECT_FALSE(guides.IsDragging());
}

TEST(CanvasGuides, ClickWithoutMovingKeepsTheGuideSelected) {
  CKWE_CanvasGuides guides;
  guides.Vertical().Insert(100);
  ASSERT_EQ(guides.BeginDrag(kGeometry, true, 150, 10), KWE_GUIDE_VERTICAL);
  EXPECT_EQ(guides.GetStartValue(), 100);
  // No TrackStep came before, so the guide never left the list. The release must neither insert it
  // a second time nor clear the selection.
  guides.EndDrag(kGeometry, kClient, 150, 10);
  EXPECT_FALSE(guides.IsDragging());
  EXPECT_EQ(guides.GetMode(), KWE_GUIDE_VERTICAL);
  EXPECT_EQ(guides.GetSelected(), 0);
  EXPECT_EQ(guides.Vertical().GetSize(), 1);
  // Deleting also resets the mode, which is why the second call below finds nothing to delete.
  EXPECT_TRUE(guides.DeleteSelected());  // the Delete key
  EXPECT_EQ(guides.Vertical().GetSize(), 0);
  EXPECT_EQ(guides.GetMode(), KWE_GUIDE_NONE);
  EXPECT_FALSE(guides.DeleteSelected());
}

TEST(CanvasGuides, DraggedGuideMovesOrIsDroppedOffTheCanvas) {
  CKWE_CanvasGuides guides;
  guides.Horizontal().Insert(100);
  guides.Horizontal().Insert(300);
  ASSERT_EQ(guides.BeginDrag(kGeometry, true, 10, 650), KWE_GUIDE_HORIZONTAL);
  // The first step removes the dragged guide, leaving only 300 in the list until EndDrag puts the
  // guide back at its new place.
  EXPECT_TRUE(guides.TrackStep());
  EXPECT_FALSE(guides.TrackStep());  // only the first move takes it out
  EXPECT_EQ(guides.Horizontal().GetSize(), 1);
  // 750 - 550 = 200, which sorts before 300. The selection has to follow the guide to its new
  // index, so the value is read back through GetSelected.
  guides.EndDrag(kGeometry, kClient, 10, 550);  // page y 200
  ASSERT_EQ(guides.Horizontal().GetSize(), 2);
  EXPECT_EQ(guides.Horizontal().GetAt(guides.GetSelected()), 200);

  ASSERT_EQ(guides.BeginDrag(kGeometry, true, 10, 550), KWE_GUIDE_HORIZONTAL);
  guides.TrackStep();
  // Client y 820 is past the bottom edge of 800, so the guide taken out by TrackStep isn't put
  // back and the selection becomes -1.
  guides.EndDrag(kGeometry, kClient, 10, 820);  // below the client area
  EXPECT_EQ(guides.Horizontal().GetSize(), 1);
  EXPECT_EQ(guides.GetSelected(), -1);
  float value = 0;
  EXPECT_FALSE(guides.GetSelectedValue(&value));
}

TEST(CanvasGuides, AddingOutsideTheClientRectangleFails) {
  CKWE_CanvasGuides guides;
  EXPECT_EQ(guides.AddVerticalAt(kGeometry, kClient, -1), -1);
  EXPECT_EQ(guides.AddVerticalAt(kGeometry, kClient, 600), -1);
  EXPECT_EQ(guides.AddHorizontalAt(kGeometry, kClient, 800), -1);
  // The top edge is inside the client area; 750 - 0 gives page y 750.
  EXPECT_EQ(guides.AddHorizontalAt(kGeometry, kClient, 0), 0);
  EXPECT_EQ(guides.Horizontal().GetAt(0), 750);
  const KWE_GuideGeometry zoomed{50, 750, 2.0};
  // At zoom 2 the distance from the page's left edge is halved: (250 - 50) / 2 = 100.
  EXPECT_EQ(guides.AddVerticalAt(zoomed, kClient, 250), 0);
  EXPECT_EQ(guides.Vertical().GetAt(0), 100);
}

TEST(CanvasGuides, SnapsToTheNearestGuideOfEachAxis) {
  CKWE_CanvasGuides guides;
  int32_t x = 0, y = 0;
  // Without guides the point passes through, with the fraction of x cut off and not rounded.
  KWE_SnapToGuides(guides, kGeometry, 123.7f, 77, &x, &y);
  EXPECT_EQ(x, 123);
  EXPECT_EQ(y, 77);
  guides.Vertical().Insert(0);    // client x 50
  guides.Vertical().Insert(100);  // client x 150
  guides.Horizontal().Insert(700);  // client y 50
  // Client x 140 is 90 from the guide at 50 and 10 from the one at 150, so 150 is taken. The only
  // horizontal guide is 40 away and still attracts y.
  KWE_SnapToGuides(guides, kGeometry, 140.0f, 10, &x, &y);
  EXPECT_EQ(x, 150);
  EXPECT_EQ(y, 50);  // no distance limit
}

// The grid step is 10. A remainder of 5 or more goes up, so 15 gives 20, but a negative value has
// a negative remainder that never reaches 5: -7 goes to 0 although -10 is nearer.
TEST(CanvasGrid, GridValuesUseATruncatingRemainder) {
  struct Case {
    float value;
    int32_t grid;
  } cases[] = {{14.9f, 10}, {15.0f, 20}, {-3.0f, 0}, {-7.0f, 0}, {-13.0f, -10},
               {0.0f, 0},   {99.9f, 100}, {1e30f, 0}};
  for (const Case& c : cases) EXPECT_EQ(KWE_GridValue(c.value), c.grid) << c.value;
}

// The arguments are the value, its grid position and its guide position. A guide has to pass both
// conditions, otherwise the grid position is returned.
TEST(CanvasGrid, AGuideWinsOnlyWhenNearerAndMoreThanOneUnitAway) {
  EXPECT_EQ(KWE_ChooseSnap(14.0f, 10.0f, 14.5f), 10.0f);  // guide 0.5 away: not above 1
  EXPECT_EQ(KWE_ChooseSnap(14.0f, 10.0f, 12.0f), 12.0f);  // 2 away, nearer than 4
  EXPECT_EQ(KWE_ChooseSnap(11.0f, 10.0f, 13.0f), 10.0f);  // further than the grid
}

TEST(CanvasGrid, DarkLinesEverySecondWhenZoomedOut) {
  CQZ_RectF area;
  area.left = 0;
  area.right = 40;
  area.bottom = 0;
  area.top = 20;
  std::vector<KWE_GridLine> at40 = KWE_GridLines(area, 40);
  // With a step of 10 there are five vertical lines followed by three horizontal ones, and the
  // dark pattern starts afresh with the horizontal lines.
  ASSERT_EQ(at40.size(), 8u);  // x 0..40 and y 0..20
  std::vector<bool> dark;
  for (const KWE_GridLine& l : at40) dark.push_back(l.dark);
  EXPECT_EQ(dark, (std::vector<bool>{true, false, true, false, true, true, false, true}));
  std::vector<KWE_GridLine> at50 = KWE_GridLines(area, 50);
  EXPECT_TRUE(at50[0].dark);
  // The line at x 20 is dark at zoom 40 but not at 50, so the dark interval widens between the
  // two.
  EXPECT_FALSE(at50[2].dark);
  EXPECT_EQ(at50[1].x0, 10);
  EXPECT_EQ(at50[1].y1, 20);
}

TEST(CanvasGrid, AHugeAreaStaysBounded) {
  CQZ_RectF area;
  // Neighbouring floats are 64 apart at this size, so adding 10 rounds back to the same x and a
  // loop waiting for the right edge would not end.
  area.left = 1e9f;  // float steps of 10 no longer change x here
  area.right = 2e9f;
  area.bottom = 0;
  area.top = 10;
  std::vector<KWE_GridLine> lines = KWE_GridLines(area, 100);
  // The x direction stops at the cap; the two extra lines are the horizontal ones at y 0 and 10.
  EXPECT_EQ(lines.size(), static_cast<size_t>(KWE_GRID_MAX_LINES) + 2);
}

}  // namespace
