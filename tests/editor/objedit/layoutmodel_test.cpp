// The page layout arithmetic: handle drags per rotation, the limits of the
// boxes, rotation steps, typed values and the preview's fit and placement.
#include <gtest/gtest.h>

#include <cmath>

#include "editor/objedit/kwe_layoutmodel.h"

namespace {

constexpr KWE_LayoutBox kLetter{0, 0, 612, 792};
// At 72 dots per inch and scale 1 a pixel is one page unit.
constexpr double kDpi = 72;

KWE_LayoutModel Model(int quarterTurns, const KWE_LayoutBox& content = kLetter) {
  KWE_LayoutModel model;
  model.Init(kLetter, content, quarterTurns);
  model.Relayout(false, {0, 0, 2000, 2000}, kDpi, kDpi);
  return model;
}

TEST(LayoutModelTest, PageSizeDragsMoveOnlyTheTopAndRightEdges) {
  KWE_LayoutModel model = Model(0);
  model.ApplyDrag(KWE_LAYOUT_PAGE_SIZE, KWE_DRAG_BOTTOM_RIGHT, 30, 40);
  EXPECT_EQ(model.PageBox(), (KWE_LayoutBox{0, 0, 642, 832}));
  model.ApplyDrag(KWE_LAYOUT_PAGE_SIZE, KWE_DRAG_TOP_LEFT, 10, 10);  // shrinks from the left and top
  EXPECT_EQ(model.PageBox(), (KWE_LayoutBox{0, 0, 632, 822}));
  // A page turned a quarter: its top handle changes the page's width.
  KWE_LayoutModel turned = Model(1);
  turned.ApplyDrag(KWE_LAYOUT_PAGE_SIZE, KWE_DRAG_TOP, 0, -50);
  EXPECT_EQ(turned.PageBox(), (KWE_LayoutBox{0, 0, 662, 792}));
  // No drag inverts the page.
  turned.ApplyDrag(KWE_LAYOUT_PAGE_SIZE, KWE_DRAG_RIGHT, -5000, 0);
  EXPECT_EQ(turned.PageBox().ury, 1);
}

TEST(LayoutModelTest, ContentHandlesMoveTheEdgesShownAtTheirSide) {
  struct Case {
    int turns, mode, dx, dy;
    KWE_LayoutBox expected;
  };
  const Case cases[] = {
      {0, KWE_DRAG_TOP_LEFT, 10, 10, {10, 0, 612, 782}},
      {1, KWE_DRAG_TOP, 0, 10, {10, 0, 612, 792}},        // the left edge is on top
      {2, KWE_DRAG_RIGHT, 10, 0, {-10, 0, 612, 792}},     // the left edge is on the right
      {3, KWE_DRAG_BOTTOM, 0, 10, {-10, 0, 612, 792}},    // the left edge is at the bottom
      {0, KWE_DRAG_MOVE, 5, 7, {5, -7, 617, 785}},
      {1, KWE_DRAG_MOVE, 5, 7, {7, 5, 619, 797}},
      {0, KWE_DRAG_LEFT, 5000, 0, {611, 0, 612, 792}},  // stops one unit before the right edge
  };
  for (const Case& c : cases) {
    KWE_LayoutModel model = Model(c.turns);
    model.ApplyDrag(KWE_LAYOUT_CLIP_CONTENT, c.mode, c.dx, c.dy);
    const KWE_LayoutBox& got = model.ContentBox();
    EXPECT_EQ(got, c.expected) << "turns " << c.turns << " mode " << c.mode << ": " << got.llx
                               << " " << got.lly << " " << got.urx << " " << got.ury;
    EXPECT_EQ(model.PageBox(), kLetter);
  }
}

TEST(LayoutModelTest, FourQuarterTurnsLeaveNothingToApply) {
  KWE_LayoutModel model = Model(1);
  for (int i = 0; i < 3; ++i) {
    model.AddQuarterTurns(1);
    EXPECT_TRUE(model.HasChanges());
  }
  EXPECT_EQ(model.Rotation(), 0);
  model.AddQuarterTurns(1);
  EXPECT_EQ(model.Rotation(), 1);
  EXPECT_FALSE(model.HasChanges());
  model.AddQuarterTurns(-2);
  EXPECT_EQ(model.Rotation(), 3);
  model.SetRotationDegrees(90);
  EXPECT_FALSE(model.HasChanges());
  model.ApplyDrag(KWE_LAYOUT_CLIP_CONTENT, KWE_DRAG_MOVE, 3, 3);
  model.Reset();
  EXPECT_FALSE(model.HasChanges());
}

TEST(LayoutModelTest, MissingCropBoxStartsAsThePageAndFractionsStay) {
  KWE_LayoutModel model;
  const KWE_LayoutBox fractional{0.5, 0.25, 612.5, 792.75};
  model.Init(fractional, KWE_LayoutBox(), 0);
  EXPECT_EQ(model.ContentBox(), fractional);
  model.AddQuarterTurns(1);
  EXPECT_EQ(model.PageBox(), fractional);
  model.Relayout(false, {0, 0, 2000, 2000}, kDpi, kDpi);
  model.ApplyDrag(KWE_LAYOUT_CLIP_CONTENT, KWE_DRAG_MOVE, 0, 2);  // two units along x when turned
  EXPECT_EQ(model.ContentBox(), (KWE_LayoutBox{2.5, 0.25, 614.5, 792.75}));
}

TEST(LayoutModelTest, TypedValuesAreKeptSensible) {
  KWE_LayoutModel model = Model(0, {10, 20, 500, 700});
  EXPECT_EQ(model.SetPageWidth(0), 1);
  EXPECT_EQ(model.PageBox().urx, 1);
  EXPECT_EQ(model.SetPageWidth(612), 612);
  EXPECT_EQ(model.SetContentHeight(-3), 1);
  EXPECT_EQ(model.ContentBox().ury, 21);
  // A moved content box keeps its width and starts inside the page box.
  EXPECT_EQ(model.SetContentLeft(50), 50);
  EXPECT_EQ(model.ContentBox().urx, 540);
  EXPECT_EQ(model.SetContentLeft(5000), 611);
  EXPECT_EQ(model.SetContentBottom(-40), 0);
}

TEST(LayoutModelTest, PreviewFitsCentresAndSurvivesDegenerateSizes) {
  KWE_LayoutModel model;
  model.Init(kLetter, {100, 100, 300, 400}, 0);
  model.Relayout(true, {0, 0, 662, 842}, kDpi, kDpi);
  EXPECT_DOUBLE_EQ(model.Scale(), 1.0);  // 25 pixels free on each side
  EXPECT_EQ(model.PagePreview().left, 25);
  EXPECT_EQ(model.PagePreview().top, 25);
  // The content box 100 units in from the left, 392 down from the top.
  EXPECT_EQ(model.ContentPreview().left, 125);
  EXPECT_EQ(model.ContentPreview().top, 417);
  EXPECT_EQ(model.VerticalRange(), 0);
  model.SetScale(2.0);
  model.Relayout(false, {0, 0, 662, 842}, kDpi, kDpi);
  EXPECT_EQ(model.VerticalRange(), 1584);
  EXPECT_EQ(model.PagePreview().top, 421 - 792);  // centred on the client
  // Scrolling reveals the hidden parts, no further, and survives a relayout.
  EXPECT_TRUE(model.ScrollBy(0, 5000));
  EXPECT_EQ(model.PagePreview().top, 0);
  EXPECT_FALSE(model.ScrollBy(0, 10));
  model.Relayout(false, {0, 0, 662, 842}, kDpi, kDpi);
  EXPECT_EQ(model.PagePreview().top, 0);
  EXPECT_TRUE(model.ScrollBy(0, -30));
  EXPECT_EQ(model.PagePreview().top, -30);
  // A page without area in a canvas smaller than the margin.
  KWE_LayoutModel empty;
  empty.Init(KWE_LayoutBox(), KWE_LayoutBox(), 0);
  empty.Relayout(true, {0, 0, 20, 20}, kDpi, kDpi);
  EXPECT_TRUE(std::isfinite(empty.Scale()));
  EXPECT_GE(empty.Scale(), KWE_LAYOUT_MIN_SCALE);
}

TEST(LayoutModelTest, AHugePageKeepsThePreviewInRange) {
  // Boxes from the file are taken as they are: a page 10^30 points wide.
  KWE_LayoutModel model;
  model.Init({0, 0, 1e30, 1e30}, {0, 0, 1e29, 1e30}, 1);
  model.SetScale(8.0);
  model.Relayout(false, {0, 0, 662, 842}, kDpi, kDpi);
  EXPECT_LE(model.PagePreview().left, model.PagePreview().right);
  EXPECT_LE(model.ContentPreview().top, model.ContentPreview().bottom);
  const KWE_PixelRect box = model.RenderRect(0, 1e30, 0, 1e30);
  EXPECT_LE(box.left, box.right);
}

TEST(LayoutModelTest, BoxesFromTheFileStayInRangeAndWriteBackAsNumbers) {
  struct Case {
    const char* what;
    double numbers[4];
    bool taken;
    KWE_LayoutBox box;
  } cases[] = {
      {"fractions kept", {0.5, 0, 612.25, 792}, true, {0.5, 0, 612.25, 792}},
      {"far edges",
       {-3e38, 0, 1e30, INFINITY},
       true,
       {-KWE_MAX_BOX_COORD, 0, KWE_MAX_BOX_COORD, KWE_MAX_BOX_COORD}},
      {"not a number", {0, NAN, 612, 792}, false, {1, 2, 3, 4}},
  };
  for (const Case& c : cases) {
    KWE_LayoutBox box{1, 2, 3, 4};
    EXPECT_EQ(KWE_BoxFromFileNumbers(c.numbers, &box), c.taken) << c.what;
    EXPECT_TRUE(box == c.box) << c.what;
  }
  // Whole numbers within an int are written as integers, others as reals.
  EXPECT_TRUE(KWE_IsWholeBoxNumber(KWE_MAX_BOX_COORD));
  EXPECT_TRUE(KWE_IsWholeBoxNumber(-792));
  EXPECT_FALSE(KWE_IsWholeBoxNumber(0.5));
  EXPECT_FALSE(KWE_IsWholeBoxNumber(1e30));
}

// The scroll bars' positions follow the preview: centred at first, 0 with
// its top at the client's, and a thumb moved to a position scrolls there.
TEST(LayoutModelTest, ScrollPositionsFollowThePreview) {
  KWE_LayoutModel model;
  model.Init(kLetter, kLetter, 0);
  model.Relayout(true, {0, 0, 662, 842}, kDpi, kDpi);
  EXPECT_EQ(model.ScrollPosition(true), 0) << "a fitted preview has nothing to scroll";
  model.SetScale(2.0);
  model.Relayout(false, {0, 0, 662, 842}, kDpi, kDpi);
  EXPECT_EQ(model.ScrollPosition(true), (1584 - 842) / 2);
  EXPECT_EQ(model.ScrollPosition(false), (1224 - 662) / 2);
  EXPECT_TRUE(model.ScrollToPosition(true, 0));
  EXPECT_EQ(model.PagePreview().top, 0);
  EXPECT_EQ(model.ScrollPosition(true), 0);
  EXPECT_TRUE(model.ScrollToPosition(true, 5000));
  EXPECT_EQ(model.ScrollPosition(true), 1584 - 842) << "kept within the range";
  EXPECT_EQ(model.PagePreview().bottom, 842);
  EXPECT_FALSE(model.ScrollToPosition(true, 1584 - 842));
}

TEST(LayoutModelTest, HandlesAreHitInTheirOrderAndTheBodyMoves) {
  KWE_LayoutModel model = Model(0, {100, 100, 300, 400});
  const KWE_PixelRect& c = model.ContentPreview();
  EXPECT_EQ(model.HitTest(KWE_LAYOUT_CLIP_CONTENT, c.right, c.bottom), KWE_DRAG_BOTTOM_RIGHT);
  EXPECT_EQ(model.HitTest(KWE_LAYOUT_CLIP_CONTENT, c.left + 2, c.top - 3), KWE_DRAG_TOP_LEFT);
  EXPECT_EQ(model.HitTest(KWE_LAYOUT_CLIP_CONTENT, (c.left + c.right) / 2, c.bottom + 4),
            KWE_DRAG_BOTTOM);
  EXPECT_EQ(model.HitTest(KWE_LAYOUT_CLIP_CONTENT, c.left + 50, c.top + 50), KWE_DRAG_MOVE);
  EXPECT_EQ(model.HitTest(KWE_LAYOUT_PAGE_SIZE, c.left + 50, c.top + 50), KWE_DRAG_NONE);
  EXPECT_EQ(model.HitTest(KWE_LAYOUT_NONE, c.right, c.bottom), KWE_DRAG_NONE);
  const KWE_PixelRect outline = KWE_LayoutModel::DragOutline(c, KWE_DRAG_LEFT, 1000, 0);
  EXPECT_EQ(outline.left, c.right - 1);
}

}  // namespace
