// The selection's rules, the object undo record and the editor utilities,
// over small lists of path objects.
#include <gtest/gtest.h>

#include <cmath>

#include "editor/objedit/ckwe_objectundo.h"
#include "editor/objedit/ckwe_selection.h"
#include "editor/objedit/kwe_editorutils.h"
#include "editor/objedit/kwe_hittest.h"
#include "editor/shell/document/ckwe_undomanager.h"
#include "objedit_fixture.h"

using namespace objedit_test;

namespace {

// An owner with n squares of 10 points side by side, square i at x = 20 i.
struct SquaresFixture {
  // The squares are added in order, so square i is also at list position i until a test reorders
  // the list. With n = 0 the page starts empty, which lets a test set the view or rotation before
  // it adds its own box.
  explicit SquaresFixture(int n) {
    for (int i = 0; i < n; ++i) owner.Add(MakeRect(20.0f * i, 0, 20.0f * i + 10, 10));
    selection.SetOwner(&owner);
  }
  // Walks the list from the head and identifies each object by its left edge. As square i starts
  // at 20 i, the result {20, 40, 80, 0, 60} reads as the order 1 2 4 0 3.
  std::vector<float> Lefts() {
    std::vector<float> lefts;
    for (CQZ_PtrList::Node* n = owner.holder.GetObjectList().GetHead(); n; n = n->next)
      lefts.push_back(static_cast<CPDF_PageObject*>(n->data)->bbox.left);
    return lefts;
  }
  // Declared before the selection, so it is destroyed after it: the selection keeps a pointer to
  // this owner, and its items point to objects in the owner's list.
  FakeOwner owner;
  CKWE_Selection selection;
};

// Clones the objects at the given positions, in the order of the positions. The tests hand the
// clones to an undo record and never destroy them themselves, so a clone must not be passed to two
// records.
std::vector<CPDF_PageObject*> CopiesOf(FakeOwner& owner, const std::vector<int>& positions) {
  std::vector<CPDF_PageObject*> copies;
  for (int p : positions) copies.push_back(owner.At(p)->Clone());
  return copies;
}

}  // namespace

TEST(Selection, ItemsKeepListOrderRefuseDuplicatesAndUniteTheirBoxes) {
  SquaresFixture f(4);
  EXPECT_EQ(f.owner.Select(f.selection, 3), 1);
  // The frame belongs to a selection of one object. The second item hides it again, although the
  // bounds still cover both.
  EXPECT_TRUE(f.selection.Frame().IsShown());
  EXPECT_EQ(f.owner.Select(f.selection, 1), 1);
  EXPECT_FALSE(f.selection.Frame().IsShown());
  EXPECT_EQ(f.owner.Select(f.selection, 3), 0);
  // Object 3 was selected first, yet 1 comes before it: items are kept in list order, not in the
  // order of selection. The refused duplicate above leaves no second entry.
  EXPECT_EQ(f.selection.GetPositions(), (std::vector<int>{1, 3}));
  // The united box runs from the left of square 1, 20 * 1 = 20, to the right of square 3, 20 * 3 +
  // 10 = 70. Square 2 lies inside it without being selected.
  EXPECT_EQ(f.selection.GetBounds().left, 20);
  EXPECT_EQ(f.selection.GetBounds().right, 70);
  EXPECT_EQ(f.selection.Add(nullptr), 0);
  // The repaint after the second item covers the first one's handles.
  f.selection.Invalidate(true, 1);
  ASSERT_FALSE(f.owner.invalidated.empty());
  const CQZ_RectI last = f.owner.invalidated.back();
  EXPECT_LE(last.left, 20 - CKWE_TransformFrame::GetHandleMargin());
}

TEST(Selection, ClearEmptiesTheSelectionAndSelectAllFollowsTheMode) {
  SquaresFixture f(3);
  f.owner.Add(MakeLine(0, 50, 100, 50));
  f.selection.SelectAll(KWE_SELECT_ALL);
  EXPECT_EQ(f.selection.GetCount(), 4);
  f.selection.Clear(false, true);
  EXPECT_EQ(f.selection.GetCount(), 0);
  // An emptied selection must not keep the old box. The last right edge was 100, from the line,
  // and it has to fall back to 0.
  EXPECT_EQ(f.selection.GetBounds().right, 0);
  f.selection.SelectAll(KWE_SELECT_TEXT);
  EXPECT_EQ(f.selection.GetCount(), 0);
  // The exact text for a selection without items, spelled as the code returns it. The text mode
  // finds nothing here because the page holds paths alone.
  EXPECT_STREQ(f.selection.GetTypeName(), "Unknow");
  f.selection.SelectAll(KWE_SELECT_PATH);
  EXPECT_STREQ(f.selection.GetTypeName(), "Path");
  // Mode 0 and mode 3 keep what their filters let pass.
  f.selection.RemoveItemsNotOfMode(KWE_SELECT_ALL);
  EXPECT_EQ(f.selection.GetCount(), 4);
  f.selection.RemoveItemsNotOfMode(KWE_SELECT_IMAGE_FORM);
  EXPECT_EQ(f.selection.GetCount(), 0);
}

TEST(Selection, ACtrlRubberBandKeepsEditingTheObjectsOfTheList) {
  SquaresFixture f(3);
  f.owner.Select(f.selection, 0);
  // Adds to the existing item 0. The positions arrive as 2, 1 and still end up sorted between or
  // after the items already there.
  EXPECT_EQ(f.selection.SelectPositions({2, 1}, /*add=*/true), 1);
  ASSERT_EQ(f.selection.GetPositions(), (std::vector<int>{0, 1, 2}));
  // The first item still refers to the list's object: moving the selection
  // moves what is on the page, not a detached copy.
  EXPECT_EQ(f.selection.GetItem(0)->m_pObject, f.owner.At(0));
  f.selection.Move(5, 0, KWE_CLIP_TRANSFORM, 0);
  EXPECT_FLOAT_EQ(f.owner.At(0)->bbox.left, 5);
  // Without Ctrl the band replaces the selection.
  f.selection.SelectPositions({1}, false);
  EXPECT_EQ(f.selection.GetPositions(), (std::vector<int>{1}));
}

TEST(Selection, MovesAndFrameResultsChangeTheObjectsWhereTheOutlineWasLeft) {
  SquaresFixture f(1);
  f.owner.Select(f.selection, 0);
  f.selection.Move(72, 0, KWE_CLIP_TRANSFORM, 0);
  EXPECT_FLOAT_EQ(f.owner.At(0)->bbox.left, 72);
  // A frame drag of the right handle to twice the width.
  CKWE_TransformFrame& frame = f.selection.Frame();
  const CQZ_RectI r = frame.GetDeviceRect();
  ASSERT_EQ(frame.OnButtonDown(r.right + 6, (r.top + r.bottom) / 2), 1);
  frame.OnMouseMove(r.right + 6, (r.top + r.bottom) / 2);
  frame.OnMouseMove(r.right + 10, (r.top + r.bottom) / 2);
  // The button release answers what kind of drag it ended. That same value goes to
  // ApplyFrameTransform, which carries the outline's change over to the objects.
  ASSERT_EQ(frame.OnButtonUp(r.right + 10, 0), KWE_FRAME_SCALED);
  f.selection.ApplyFrameTransform(KWE_FRAME_SCALED);
  const CQZ_RectF box = f.owner.At(0)->bbox;
  // The box was 72 to 82 after the move and becomes 72 to 92. Left and bottom stay put because the
  // right handle moves one edge.
  EXPECT_NEAR(box.right - box.left, 20, 0.01);
  EXPECT_NEAR(box.left, 72, 0.01);
  EXPECT_NEAR(box.bottom, 0, 0.01);
}

TEST(Selection, AScaleDragKeepsTheCornerOppositeItsHandleExactly) {
  // 96 pixels per inch, a box at fractions of a pixel; for a quarter turn
  // the page's top lies to the right of the screen.
  CQZ_AffineMatrix upright, turned;
  // 96 / 72 = 4/3 pixels per point. The negative d turns the page's upward y into the screen's
  // downward one, and the offset puts the page's top edge at pixel 0.
  upright.Set(4.0f / 3, 0, 0, -4.0f / 3, 0, kPageHeight * 4 / 3);
  // Here the device x is 4/3 of the page y and the device y is 4/3 of the page x. The screen's
  // top-left therefore shows the smallest page x and y, which is the page's bottom-left corner.
  turned.Set(0, 4.0f / 3, 4.0f / 3, 0, 0, 0);
  struct Case {
    int rotation, handle, dx, dy;
    bool keepsRight, keepsTop;  // the page corner that must not move
  };
  const Case cases[] = {
      {0, 8, 37, 23, false, true},   // bottom-right: the top-left stays
      {0, 1, -29, -17, true, false},
      {0, 3, 31, -19, false, false},
      {0, 6, -33, 21, true, true},
      {0, 5, 41, 0, false, true},    // right edge
      {0, 2, 0, -27, false, false},  // top edge
      {1, 8, 37, 23, false, false},  // the screen's top-left is the page's bottom-left
      {1, 1, -29, -17, true, true},
  };
  for (const Case& c : cases) {
    SquaresFixture f(0);
    f.owner.view.SetPageToDevice(c.rotation ? turned : upright);
    f.owner.rotation = c.rotation;
    // The right edge 170.8 falls on pixel 227.73 in the upright view. A scale worked out from the
    // outline's whole pixels alone would shift the fixed corner by a fraction of a point.
    f.owner.Add(MakeRect(119.25f, 600.3f, 170.8f, 640.1f));
    f.owner.Select(f.selection, 0);
    const CQZ_RectF before = f.owner.At(0)->bbox;
    CKWE_TransformFrame& frame = f.selection.Frame();
    const CQZ_RectI r = frame.GetDeviceRect();
    // The handles lie 6 pixels out of the outline.
    const int xs[3] = {r.left - 6, (r.left + r.right) / 2, r.right + 6};
    const int ys[3] = {r.top - 6, (r.top + r.bottom) / 2, r.bottom + 6};
    // Both tables are indexed by the handle number, 1 to 8, with entry 0 as filler. Handles run
    // row by row from the top-left and leave out the centre: handle 5 gives column 2, row 1, the
    // middle of the right edge.
    const int column[9] = {0, 0, 1, 2, 0, 2, 0, 1, 2}, row[9] = {0, 0, 0, 0, 1, 1, 2, 2, 2};
    const int x = xs[column[c.handle]], y = ys[row[c.handle]];
    ASSERT_EQ(frame.HitTest(x, y), c.handle);
    ASSERT_EQ(frame.OnButtonDown(x, y), 1);
    // Five moves from the press point to the full distance. Integer division gives 0, 9, 18, 27
    // and 37 for dx = 37, so rounding on the way must not add up in the result.
    for (int step = 0; step <= 4; ++step) frame.OnMouseMove(x + c.dx * step / 4, y + c.dy * step / 4);
    ASSERT_EQ(frame.OnButtonUp(x + c.dx, y + c.dy), KWE_FRAME_SCALED);
    f.selection.ApplyFrameTransform(KWE_FRAME_SCALED);
    const CQZ_RectF after = f.owner.At(0)->bbox;
    const std::string name =
        "rotation " + std::to_string(c.rotation) + ", handle " + std::to_string(c.handle);
    // The tolerance of 0.001 point is far below one pixel, which is 0.75 point here. The fixed
    // corner has to come from the object's own box, not from rounded device coordinates.
    EXPECT_NEAR(c.keepsRight ? after.right : after.left, c.keepsRight ? before.right : before.left,
                1e-3)
        << name;
    EXPECT_NEAR(c.keepsTop ? after.top : after.bottom, c.keepsTop ? before.top : before.bottom, 1e-3)
        << name;
    // Without this an object that was never scaled would pass the corner checks. The changes of
    // width and height together must exceed 10 points; a drag of 41 pixels alone gives about 30.
    EXPECT_GT(std::fabs(after.right - after.left - (before.right - before.left)) +
                  std::fabs(after.top - after.bottom - (before.top - before.bottom)),
              10)
        << name << ": the drag changes the size";
  }
}

// Also when the bounds are recalculated between the moves (the form
// window's paint and the page's ants timer do, and a layout change places
// the frame again; a busy machine takes them between the moves): the
// outline stays where the pointer has taken it.
TEST(Selection, AFrameMoveIsExactlyThePointersMovementAtAnyZoomAndThroughARepaint) {
  // The same drag runs twice, once undisturbed and once with recalculations between the moves, and
  // both must end at the same place.
  for (const bool repaintMidway : {false, true}) {
    SquaresFixture f(0);
    CQZ_AffineMatrix zoomed;  // 96 pixels per inch
    zoomed.Set(4.0f / 3, 0, 0, -4.0f / 3, 0, kPageHeight * 4 / 3);
    f.owner.view.SetPageToDevice(zoomed);
    f.owner.Add(MakeRect(119.25f, 600.3f, 170.8f, 616.1f));
    f.owner.Select(f.selection, 0);
    CKWE_TransformFrame& frame = f.selection.Frame();
    const CQZ_RectI r = frame.GetDeviceRect();
    const int cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
    ASSERT_EQ(frame.OnButtonDown(cx, cy), 1);  // the centre handle
    for (int step = 8; step <= 96; step += 8) {
      frame.OnMouseMove(cx + step, cy);
      // The object itself has not moved yet at this point, so bounds taken from it again are the
      // old ones. If they replaced the dragged outline, the 16 pixels travelled so far would be
      // lost.
      if (repaintMidway && step == 16) f.selection.RecalcBounds();
      if (repaintMidway && step == 40) f.selection.UpdateFrame();
    }
    ASSERT_EQ(frame.OnButtonUp(cx + 96, cy), KWE_FRAME_MOVED);
    f.selection.ApplyFrameTransform(KWE_FRAME_MOVED);
    // 96 pixels at 4/3 pixels per point are 72 points. The start at 119.25 and the fractional
    // bottom 600.3 must survive unrounded.
    EXPECT_NEAR(f.owner.At(0)->bbox.left, 119.25f + 72, 0.01) << "repainted: " << repaintMidway;
    EXPECT_NEAR(f.owner.At(0)->bbox.bottom, 600.3f, 0.01) << "repainted: " << repaintMidway;
  }
}

TEST(Selection, ConsecutiveRotationsTurnAboutTheFirstCorner) {
  SquaresFixture f(1);
  f.owner.At(0)->Transform([] {
    CQZ_AffineMatrix m;
    m.Set(1, 0, 0, 1, 100.5f, 50);
    return m;
  }());
  f.owner.At(0)->bbox = CQZ_RectF{100.5f, 110.5f, 50, 60};
  f.owner.Select(f.selection, 0);
  // The two turns add up to 180 degrees about one pivot: x from 100.5 to 110.5 becomes 89.5 to
  // 99.5, and y from 50 to 60 becomes 40 to 50. Turning the second time about the corner of the
  // already turned box would put the right edge near 89.5 instead.
  f.selection.RotateRadians(M_PI / 2, false, 0);
  f.selection.RotateRadians(M_PI / 2, false, 0);
  const CQZ_RectF box = f.owner.At(0)->bbox;
  // Two quarter turns about (100, 50): the square now lies left of and below it.
  EXPECT_NEAR(box.right, 100 - 0.5, 0.6);
  EXPECT_NEAR(box.top, 50, 0.6);
}

TEST(Selection, ADragRectangleOnTheGridMovesByTheSmallerCornerCorrection) {
  struct Case {
    int step;
    CQZ_RectI band, shown;
  };
  const Case cases[] = {
      {0, {13, 24, 47, 58}, {13, 24, 47, 58}},   // no snapping: as drawn
      {10, {13, 24, 47, 58}, {10, 26, 44, 60}},  // x: a tie of -3 and +3 takes the left's; y: bottom's +2
      {10, {14, 21, 49, 56}, {15, 20, 50, 55}},  // right's +1 beats left's -4; top's -1 beats bottom's +4
      {10, {10, 20, 30, 40}, {10, 20, 30, 40}},  // already on the grid
  };
  for (const Case& c : cases) {
    SquaresFixture f(1);
    f.owner.snapStep = c.step;
    // Each axis is corrected on its own by one shift for both edges, so the band keeps its size.
    // In the second case 13 to 47 becomes 10 to 44, still 34 wide.
    const CQZ_RectI r = f.selection.SnapDragRect(c.band);
    EXPECT_EQ(r.left, c.shown.left) << c.band.left;
    EXPECT_EQ(r.top, c.shown.top) << c.band.left;
    EXPECT_EQ(r.right, c.shown.right) << c.band.left;
    EXPECT_EQ(r.bottom, c.shown.bottom) << c.band.left;
  }
}

TEST(ObjectUndo, DeletedObjectsReturnToTheirPositionsSelected) {
  SquaresFixture f(7);
  std::vector<CPDF_PageObject*> copies = CopiesOf(f.owner, {2, 5});
  // The higher position goes first. Removing 2 before 5 would move the object at 5 down to 4, and
  // the second call would take out the wrong one.
  f.owner.holder.RemoveObject(f.owner.holder.GetObjectList().FindIndex(5));
  f.owner.holder.RemoveObject(f.owner.holder.GetObjectList().FindIndex(2));
  // The lists are the old positions, the new positions, the old copies and the new copies. A
  // deletion has no new side, so those two are empty here.
  CKWE_ObjectUndo record(KWE_UNDO_DELETE, true, {2, 5}, {}, copies, {}, &f.owner.holder,
                         &f.selection);
  record.Undo();
  EXPECT_EQ(f.Lefts(), (std::vector<float>{0, 20, 40, 60, 80, 100, 120}));
  EXPECT_EQ(f.selection.GetPositions(), (std::vector<int>{2, 5}));
  // The items point to objects of the list, so the selection is emptied before Redo takes those
  // objects out.
  f.selection.Clear(false, true);
  record.Redo();
  EXPECT_EQ(f.Lefts(), (std::vector<float>{0, 20, 60, 80, 120}));
  EXPECT_EQ(f.selection.GetCount(), 0);
}

TEST(ObjectUndo, BringToFrontIsUndoneToTheOldPositions) {
  SquaresFixture f(5);
  // Objects 0 and 3 brought to the front: the list is 1 2 4 0 3.
  f.owner.holder.MoveObject(f.owner.holder.GetObjectList().FindIndex(0),
                            f.owner.holder.GetObjectList().GetTail());
  // Index 2 is object 3 by now: the first move left the list as 1 2 3 4 0.
  f.owner.holder.MoveObject(f.owner.holder.GetObjectList().FindIndex(2),
                            f.owner.holder.GetObjectList().GetTail());
  ASSERT_EQ(f.Lefts(), (std::vector<float>{20, 40, 80, 0, 60}));
  // Object 0 went from 0 to 3 and object 3 from 3 to 4; equal places in the two lists belong to
  // the same object. A reorder changes no object, so it carries no copies.
  CKWE_ObjectUndo record(KWE_UNDO_REORDER, true, {0, 3}, {3, 4}, {}, {}, &f.owner.holder,
                         &f.selection);
  record.Undo();
  EXPECT_EQ(f.Lefts(), (std::vector<float>{0, 20, 40, 60, 80}));
  EXPECT_EQ(f.selection.GetPositions(), (std::vector<int>{0, 3}));
  f.selection.Clear(false, true);
  record.Redo();
  EXPECT_EQ(f.Lefts(), (std::vector<float>{20, 40, 80, 0, 60}));
}

TEST(ObjectUndo, InsertUndoRedoUndoKeepsOneCopyAndTheListNone) {
  SquaresFixture f(2);
  f.owner.Add(MakeRect(500, 500, 510, 510));
  CKWE_ObjectUndo record(KWE_UNDO_INSERT, true, {}, {2}, {}, CopiesOf(f.owner, {2}),
                         &f.owner.holder, &f.selection);
  record.Undo();
  f.selection.Clear(false, true);
  record.Redo();
  f.selection.Clear(false, true);
  record.Undo();
  EXPECT_EQ(f.owner.holder.CountObjects(), 2);
  // Undo takes the object out and Redo puts it back, so repeated steps could pile up copies in the
  // record. One must remain, and it must still be the inserted rectangle at 500.
  ASSERT_EQ(record.NewObjects().size(), 1u);
  EXPECT_EQ(record.NewObjects()[0]->bbox.left, 500);
}

TEST(ObjectUndo, ModifyRestoresStatesAndRecordsReportTheirSize) {
  SquaresFixture f(3);
  std::vector<CPDF_PageObject*> before = CopiesOf(f.owner, {1});
  f.owner.Select(f.selection, 1);
  f.selection.Move(0, 100, KWE_CLIP_TRANSFORM, 0);
  auto* record = new CKWE_ObjectUndo(KWE_UNDO_MODIFY, true, {1}, {1}, before,
                                     CopiesOf(f.owner, {1}), &f.owner.holder, &f.selection);
  // The record holds a copy from before the move and one from after it, so its size has to exceed
  // two bare path objects.
  EXPECT_GT(record->GetSize(), 2 * sizeof(CPDF_PathObject));
  CKWE_UndoManager undo;
  undo.Push(record);
  // The record is read again after Push, and the manager's use must equal its size. The test does
  // not delete the record after handing it over.
  EXPECT_EQ(undo.m_nUsed, record->GetSize());
  f.selection.Clear(false, true);
  undo.Undo();
  EXPECT_FLOAT_EQ(f.owner.At(1)->bbox.bottom, 0);
  EXPECT_EQ(f.selection.GetPositions(), (std::vector<int>{1}));
  f.selection.Clear(false, true);
  undo.Redo();
  EXPECT_FLOAT_EQ(f.owner.At(1)->bbox.bottom, 100);
}

TEST(ObjectUndo, ManyObjectsAreSelectedAndRestoredWithoutAWalkEach) {
  // 5000 squares selected by their positions (given last first), moved and
  // the move undone, then deleted and the deletion undone: the selection
  // walks the list a bounded number of times, not once per object.
  constexpr int kCount = 5000;
  SquaresFixture f(kCount);
  std::vector<int> positions;
  for (int i = kCount - 1; i >= 0; --i) positions.push_back(i);
  // The counter is reset after the squares are built, so what it shows at the end comes from the
  // calls under test.
  f.owner.holder_requests = 0;
  f.selection.SelectPositions(positions, false);
  ASSERT_EQ(f.selection.GetCount(), kCount);
  EXPECT_EQ(f.selection.GetPositions().front(), 0);
  EXPECT_EQ(f.selection.GetPositions().back(), kCount - 1);
  EXPECT_FLOAT_EQ(f.selection.GetBounds().right, 20.0f * (kCount - 1) + 10);
  // A lookup per object would ask for the holder about 5000 times. The bound of 2 holds for any
  // number of objects.
  EXPECT_LE(f.owner.holder_requests, 2);

  const std::vector<int> all = f.selection.GetPositions();
  std::vector<CPDF_PageObject*> before = CopiesOf(f.owner, all);
  f.selection.Move(0, 100, KWE_CLIP_TRANSFORM, 0);
  CKWE_UndoManager undo;
  undo.Push(new CKWE_ObjectUndo(KWE_UNDO_MODIFY, true, all, all, before, CopiesOf(f.owner, all),
                                &f.owner.holder, &f.selection));
  f.selection.Clear(false, true);
  f.owner.holder_requests = 0;
  undo.Undo();
  EXPECT_EQ(f.selection.GetCount(), kCount);
  EXPECT_FLOAT_EQ(f.owner.At(kCount - 1)->bbox.bottom, 0);
  EXPECT_LE(f.owner.holder_requests, 2);

  std::vector<CPDF_PageObject*> removed = CopiesOf(f.owner, all);
  // Every object is about to leave the list, so the items that point to them go first. The clones
  // in the record were taken before that.
  f.selection.Clear(false, true);
  for (int i = 0; i < kCount; ++i) f.owner.holder.RemoveObject(f.owner.holder.GetObjectList().GetHead());
  undo.Push(new CKWE_ObjectUndo(KWE_UNDO_DELETE, true, all, all, removed, {}, &f.owner.holder,
                                &f.selection));
  f.owner.holder_requests = 0;
  undo.Undo();
  EXPECT_EQ(f.owner.holder.GetObjectList().GetCount(), kCount);
  EXPECT_EQ(f.selection.GetCount(), kCount);
  // The last square is back at its own place, 20 * 4999 = 99980, which shows that the order was
  // rebuilt along with the count.
  EXPECT_FLOAT_EQ(f.owner.At(kCount - 1)->bbox.left, 20.0f * (kCount - 1));
  EXPECT_LE(f.owner.holder_requests, 2);
}

TEST(EditorUtils, NumberTextsBoxesAndListPositions) {
  struct Case {
    const char* text;
    bool decimals, negatives;
    int valid;
  } cases[] = {{"12.5", true, false, 1}, {"12.5", false, false, 0}, {"1.2.3", true, true, 0},
               {"-3", false, true, 1},   {"-3", false, false, 0},   {"3-", true, true, 0},
               {"+7", false, false, 1},  {"", true, true, 0},       {"-", false, true, 1}};
  // A sign counts only in front, so "3-" fails even where negatives are allowed. A plus passes
  // without that permission, and a lone minus passes with it.
  for (const Case& c : cases)
    EXPECT_EQ(KWE_IsValidNumberText(c.text, c.decimals, c.negatives), c.valid) << c.text;

  CQZ_RectF box;
  KWE_UnionBBox(&box, 0, 10, 0, 10);
  // The arguments are left, right, bottom, top. The box grows to the right and downwards, while
  // left 0 and top 10 stay because 5 and 8 lie inside it.
  KWE_UnionBBox(&box, 5, 20, -5, 8);
  EXPECT_EQ(box.left, 0);
  EXPECT_EQ(box.right, 20);
  EXPECT_EQ(box.bottom, -5);
  EXPECT_EQ(box.top, 10);

  FakeOwner owner;
  owner.Add(MakeRect(0, 0, 1, 1));
  owner.Add(MakeRect(0, 0, 1, 1));
  FakeOwner other;
  other.Add(MakeRect(0, 0, 1, 1));
  // A node of another list is not found, and the answer is then the list's count, 2, not a
  // negative number. Callers have to compare with the count.
  EXPECT_EQ(KWE_GetListNodeIndex(owner.holder, other.holder.GetObjectList().GetHead()), 2);
  EXPECT_EQ(KWE_GetListNodeAt(owner.holder, -1), nullptr);
  EXPECT_EQ(KWE_GetListNodeAt(owner.holder, 2), nullptr);
}

TEST(EditorUtils, APathWithItsOwnMatrixTurnsLikeThePage) {
  CPDF_PathObject* path = MakeRect(0, 0, 10, 10);
  path->matrix.Set(2, 0, 0, 2, 100, 100);  // drawn at (100, 100) to (120, 120)
  path->CalcBoundingBox();
  // The pivot is in page coordinates. Taken in the path's own coordinates it would land at 2 * 100
  // + 100 = 300 on the page. Turned properly, the corner (120, 100) goes to (100, 120).
  KWE_RotateObject(path, M_PI / 2, 100, 100);
  path->CalcBoundingBox();
  EXPECT_NEAR(path->bbox.left, 80, 0.01);
  EXPECT_NEAR(path->bbox.right, 100, 0.01);
  EXPECT_NEAR(path->bbox.bottom, 100, 0.01);
  EXPECT_NEAR(path->bbox.top, 120, 0.01);
  // This path was never added to an owner, so the test has to destroy it.
  CPDF_PageObject::Destroy(path);
}
