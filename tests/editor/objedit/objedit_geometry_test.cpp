// The object editor's plain arithmetic: the zoom steps, the mapping between
// page and canvas, the hit tests and the click rules, and the transform
// frame's handles, drags and factors.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "editor/objedit/ckwe_transformframe.h"
#include "editor/objedit/kwe_hittest.h"
#include "editor/objedit/kwe_viewmapping.h"
#include "editor/objedit/kwe_zoomtable.h"
#include "objedit_fixture.h"
#include "pdf/cpdf_modulemanager.h"
#include "pdf/page/cpdf_document.h"
#include "pdf/page/cpdf_documentresourceloader.h"
#include "pdf/page/cpdf_page.h"
#include "tests/pdfwrite/writer_test_support.h"

using namespace objedit_test;

// Both step functions search by the percentage given and fall back to the index when no step
// remains. At 110 % with index 4, zooming in gives 5 (125 %) and zooming out gives 4 (100 %),
// although index 4 went in. KWE_CanZoomInIndex and KWE_CanZoomOutIndex see no percentage at all,
// so their answer can differ from what a step would do.
TEST(ZoomSteps, InAndOutFollowThePercentageWhileTheQueriesFollowTheIndex) {
  struct Case {
    int index, percent, in, out;
  } cases[] = {
      {4, 100, 5, 3},      // 100 % steps to 125 % and 75 %
      {4, 110, 5, 4},      // a free 110 % goes to 125 % and back to 100 %
      {4, 5000, 13, 12},   // a free 5000 % goes to 6400 %
      {4, 8000, 4, 13},    // no step above 8000 %: the index stays
      {0, 10, 1, 0},       // 10 % cannot go lower
      {13, 6400, 13, 12},  // 6400 % cannot go higher
  };
  for (const Case& c : cases) {
    EXPECT_EQ(KWE_ZoomInIndex(c.index, c.percent), c.in) << c.percent;
    EXPECT_EQ(KWE_ZoomOutIndex(c.index, c.percent), c.out) << c.percent;
  }
  // An unchanged index does not mean an unchanged percentage. From a free 8000 % the step returns
  // index 4 again, and that index stands for 100 %.
  EXPECT_EQ(KWE_ZoomStepPercent(KWE_ZoomInIndex(4, 8000)), 100);
  EXPECT_FALSE(KWE_CanZoomInIndex(13));  // a free 5000 % at index 13 stays put
  EXPECT_FALSE(KWE_CanZoomOutIndex(0));
  EXPECT_EQ(KWE_FindZoomIndex(125), 5);
  // The lookup is exact and does not round to a neighbour: 110 lies between the steps at index 4
  // and 5 and gives -1, so callers need to handle a missing index.
  EXPECT_EQ(KWE_FindZoomIndex(110), -1);
  EXPECT_EQ(KWE_ZoomStepPercent(1), 25);
}

// Extents are points * dpi / 72 * percent / 100. The width 612 at 96 dpi and 50 % gives 408
// pixels, and the origin is half of the space left over: (800 - 408) / 2 = 196. A page that fits
// gets a scroll range of 0.
TEST(ViewMapping, SmallPagesAreCentredAndLargeOnesScroll) {
  const KWE_PageLayout small = KWE_ComputePageLayout(612, 792, 96, 96, 50, 800, 600);
  EXPECT_FLOAT_EQ(small.extentX, 408);
  EXPECT_FLOAT_EQ(small.originX, 196);
  EXPECT_EQ(small.rangeX, 0);
  const KWE_PageLayout large = KWE_ComputePageLayout(612, 792, 96, 96, 200, 800, 600);
  EXPECT_EQ(large.originX, 0);
  // At 200 % the height is 792 * 96 / 72 * 2 = 2112 pixels. The range is that whole extent, not
  // the extent less the 600 pixels of the view.
  EXPECT_EQ(large.rangeY, 2112);
}

// Halves go up towards positive infinity, so 2.5 gives 3 but -2.5 gives -2. Converting a float
// that does not fit an int is undefined in C++, which is why NaN and huge values need results of
// their own: 0 and the nearest integer limit.
TEST(ViewMapping, PixelsBeyondTheIntegerRangeSaturate) {
  struct Case {
    float value;
    int32_t expected;
  } cases[] = {
      {2.5f, 3}, {-2.5f, -2}, {NAN, 0}, {1e30f, INT32_MAX}, {-1e30f, INT32_MIN},
  };
  for (const Case& c : cases) EXPECT_EQ(KWE_RoundHalfUp(c.value), c.expected) << c.value;
  // The same saturation must reach the scroll ranges: a page of 1e30 points would otherwise
  // overflow them long before anything is drawn.
  const KWE_PageLayout huge = KWE_ComputePageLayout(1e30f, 1e30f, 96, 96, 100, 800, 600);
  EXPECT_EQ(huge.rangeX, INT32_MAX);
  EXPECT_EQ(huge.rangeY, INT32_MAX);
}

TEST(ViewMapping, PointsAndBoxesRoundTripThroughTheScrolledCanvas) {
  KWE_ViewMapping view;
  view.SetPageToDevice(FlipMatrix());
  view.SetScroll(10, 20);
  int x = 0, y = 0;
  // The matrix is applied first and the scroll taken off after it: y = 800 - 700 = 100, then 100 -
  // 20 = 80, and x = 100 - 10 = 90. ClientToPage has to undo these in the opposite order.
  view.PageToClient(100, 700, &x, &y);
  EXPECT_EQ(x, 90);
  EXPECT_EQ(y, 80);
  float px = 0, py = 0;
  view.ClientToPage(x, y, &px, &py);
  EXPECT_FLOAT_EQ(px, 100);
  EXPECT_FLOAT_EQ(py, 700);
  // CQZ_RectF is filled as left, right, bottom, top. Boxes are rounded outward so that they cover
  // the object: left 10.5 - 10 = 0.5 goes down to 0 and right 20.5 - 10 = 10.5 goes up to 11. The
  // flip exchanges the vertical edges: the page top 750 becomes 800 - 750 - 20 = 30.
  const CQZ_RectI r = view.PageRectToClient(CQZ_RectF{10.5f, 20.5f, 700, 750});
  EXPECT_EQ(r.left, 0);
  EXPECT_EQ(r.right, 11);
  EXPECT_EQ(r.top, 30);
  EXPECT_EQ(r.bottom, 80);
}

// This matrix sends every page point to (5, 5), so it has no inverse, and a plain inversion would
// divide by a zero determinant.
TEST(ViewMapping, ASingularMatrixStillMapsToFiniteNumbers) {
  KWE_ViewMapping view;
  CQZ_AffineMatrix flat;
  flat.Set(0, 0, 0, 0, 5, 5);
  view.SetPageToDevice(flat);
  // Starting from NaN makes the check fail if the call leaves its outputs unwritten.
  float px = NAN, py = NAN;
  view.ClientToPage(30, 40, &px, &py);
  EXPECT_TRUE(std::isfinite(px) && std::isfinite(py));
  const CQZ_RectF box = view.ClientRectToPage(CQZ_RectI{0, 0, 10, 10});
  EXPECT_TRUE(std::isfinite(box.left) && std::isfinite(box.top));
}

// The rotation counts quarter turns, and a positive vertical amount means up the page at rotation
// 0. With one quarter turn, a step along the screen's horizontal becomes +y on the page and a
// vertical step becomes -x. The amount is 1 throughout, so the expected pairs are the bare
// directions.
TEST(ViewMapping, ScreenDirectionsFollowThePageRotation) {
  struct Case {
    int rotation;
    bool vertical;
    float dx, dy;
  } cases[] = {{0, false, 1, 0},  {0, true, 0, 1},  {1, false, 0, 1},  {1, true, -1, 0},
               {2, false, -1, 0}, {2, true, 0, -1}, {3, false, 0, -1}, {3, true, 1, 0}};
  for (const Case& c : cases) {
    float dx = 0, dy = 0;
    KWE_ScreenDeltaToPage(c.rotation, 1, c.vertical, &dx, &dy);
    EXPECT_EQ(dx, c.dx) << c.rotation << c.vertical;
    EXPECT_EQ(dy, c.dy) << c.rotation << c.vertical;
  }
  // The point is converted in place, and both results need the old pair: x = 400 - 20 = 380 and y
  // = 300 - 10 = 290. Using the new x for y would give 300 - 380 = -80.
  float x = 10, y = 20;
  KWE_DisplayPointToPage(3, 300, 400, &x, &y);
  EXPECT_EQ(x, 380);
  EXPECT_EQ(y, 290);
}

TEST(HitTest, ModesLetTheirKindsPassAndDamagedModesFallBackToAll) {
  EXPECT_TRUE(KWE_PassesSelectionMode(PDF_PAGEOBJ_FORM, KWE_SELECT_IMAGE_FORM));
  EXPECT_FALSE(KWE_PassesSelectionMode(PDF_PAGEOBJ_PATH, KWE_SELECT_TEXT));
  // KWE_PassesSelectionMode does not repair an unknown mode: with mode 9 even text is refused. The
  // fallback to KWE_SELECT_ALL comes from KWE_ValidSelectionMode, so a stored mode has to go
  // through that first.
  EXPECT_FALSE(KWE_PassesSelectionMode(PDF_PAGEOBJ_TEXT, 9));
  EXPECT_EQ(KWE_ValidSelectionMode(9), KWE_SELECT_ALL);
  EXPECT_EQ(KWE_ValidSelectionMode(-3), KWE_SELECT_ALL);
  EXPECT_EQ(KWE_ValidSelectionMode(4), 4);
  EXPECT_FALSE(KWE_IsBeyondDragThreshold(3, 3));
  EXPECT_TRUE(KWE_IsBeyondDragThreshold(0, 5));
}

TEST(HitTest, PathsAreHitWhereTheyPaintAndThinLinesAlongTheirBox) {
  FakeOwner owner;
  owner.Add(MakeRect(100, 100, 300, 300));                  // 0: filled square
  owner.Add(MakeRect(400, 100, 600, 300, /*fill=*/false));  // 1: outline only
  owner.Add(MakeLine(50, 500, 500, 500));                   // 2: horizontal hairline
  owner.Add(MakeLine(700, 100, 700, 100));                  // 3: a point: zero-size box
  struct Case {
    float px, py;
    std::vector<int> hits;
  } cases[] = {
      {200, 200, {0}},     // inside the fill
      {500, 200, {}},      // the empty middle of the outline
      {401, 200, {1}},     // on the outline's stroke
      {300, 500.6f, {2}},  // anywhere along the hairline, within a point
      {700, 100, {3}},     // the zero-size path: hit along its one-pixel box
      {10, 10, {}},
  };
  for (const Case& c : cases) {
    int x = 0, y = 0;
    // Clicks are whole pixels, so the page point is rounded before the test. The point (300,
    // 500.6) lies at y = 299.4 and becomes pixel 299, one off the hairline at 800 - 500 = 300, and
    // still has to hit.
    owner.view.PageToClient(c.px, c.py, &x, &y);
    EXPECT_EQ(KWE_CollectObjectsAtPoint(owner.holder, owner.view, x, y, KWE_SELECT_ALL), c.hits)
        << c.px << "," << c.py;
  }
}

// The band covers 90..210 both ways. Square 1 overlaps it but reaches x = 400, so it is left out.
// The result runs from the topmost object down, which is the reverse of the list order: {2, 0}.
TEST(HitTest, RubberBandTakesOnlyObjectsWhollyInside) {
  FakeOwner owner;
  owner.Add(MakeRect(100, 100, 200, 200));
  owner.Add(MakeRect(150, 150, 400, 250));
  owner.Add(MakeRect(120, 120, 180, 180));
  const CQZ_RectI band = owner.view.PageRectToClient(CQZ_RectF{90, 210, 90, 210});
  EXPECT_EQ(KWE_CollectObjectsInRect(owner.holder, owner.view, band, KWE_SELECT_ALL),
            (std::vector<int>{2, 0}));
  EXPECT_TRUE(KWE_CollectObjectsInRect(owner.holder, owner.view, band, KWE_SELECT_TEXT).empty());
}

namespace {

// Page 1 of a document made of the given objects, parsed.
class ParsedPage {
 public:
  // If the document does not open, the page stays empty rather than crashing here, and the object
  // count asserted by each test reports the failure.
  explicit ParsedPage(const std::vector<std::string>& objects)
      : pdf_(writer_test::BuildPdf(objects, "/Root 1 0 R")) {
    if (!pdf_.document()) return;
    loader_ = std::make_unique<CPDF_DocumentResourceLoader>(pdf_.document());
    // The page is handed the loader as a bare pointer, so ownership stays with loader_, which has
    // to live as long as the page.
    page_.Load(pdf_.document(), pdf_.document()->GetPage(0), false, loader_.get());
    page_.ParseContent(nullptr);
  }
  CPDF_Page& page() { return page_; }

 private:
  // Members are built in declaration order and destroyed in reverse. With module_ first, the page
  // module exists before the document is opened and goes away after the page, the loader and the
  // document.
  struct PageModule {  // the document's image records
    PageModule() { CPDF_ModuleManager::Create()->InitPageModule(); }
    ~PageModule() { CPDF_ModuleManager::Destroy(); }
  } module_;
  writer_test::OpenedPdf pdf_;
  std::unique_ptr<CPDF_DocumentResourceLoader> loader_;
  CPDF_Page page_;
};

}  // namespace

// Five squares stacked at (100..200): a visible one at the bottom, then
// squares in a group the configuration turns off, in a membership that
// hides, in an off form and in an off image; clicks and bands take only the
// visible one, and the hidden ones stay in the list.
TEST(HitTest, ObjectsHiddenByOptionalContentAreNotTaken) {
  // The second square names the off group directly. The third goes through a membership whose
  // /AllOn policy needs both groups on, so the one that is off hides it. The form and the image
  // carry /OC in their own dictionaries instead of in the content stream.
  const std::string content =
      "100 100 100 100 re f /OC /Off BDC 100 100 100 100 re f EMC "
      "/OC /Hides BDC 100 100 100 100 re f EMC /Fm Do "
      "q 100 0 0 100 100 100 cm /Im Do Q";
  // The strings become objects 1, 2, 3 and so on in this order, which is what references such as 6
  // 0 R rely on: 5 is the group left on, 6 the one turned off, 7 the form and 8 the image.
  // Inserting a string shifts those after it. The form's /Length 20 must match its stream text.
  const std::vector<std::string> objects = {
      "<< /Type /Catalog /Pages 2 0 R /OCProperties << /OCGs [5 0 R 6 0 R]"
      " /D << /OFF [6 0 R] >> >> >>",
      "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 600 800] /Contents 4 0 R /Resources <<"
      " /Properties << /Off 6 0 R /Hides << /Type /OCMD /OCGs [5 0 R 6 0 R] /P /AllOn >> >>"
      " /XObject << /Fm 7 0 R /Im 8 0 R >> >> >>",
      "<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "\nendstream",
      "<< /Type /OCG /Name (on) >>",
      "<< /Type /OCG /Name (off) >>",
      "<< /Type /XObject /Subtype /Form /BBox [0 0 600 800] /OC 6 0 R /Length 20 >>\nstream\n"
      "100 100 100 100 re f\nendstream",
      "<< /Type /XObject /Subtype /Image /Width 1 /Height 1 /ColorSpace /DeviceGray"
      " /BitsPerComponent 8 /OC 6 0 R /Length 1 >>\nstream\nA\nendstream"};
  ParsedPage parsed(objects);
  const CPDF_Page& page = parsed.page();
  // All five must have been parsed; otherwise the single hits below could come from a parser that
  // dropped the hidden objects instead of from the hit test skipping them.
  ASSERT_EQ(page.CountObjects(), 5);
  KWE_ViewMapping view;
  view.SetPageToDevice(FlipMatrix());
  int x = 0, y = 0;
  view.PageToClient(150, 150, &x, &y);
  EXPECT_EQ(KWE_CollectObjectsAtPoint(page, view, x, y, KWE_SELECT_ALL), (std::vector<int>{0}));
  const CQZ_RectI band = view.PageRectToClient(CQZ_RectF{90, 210, 90, 210});
  EXPECT_EQ(KWE_CollectObjectsInRect(page, view, band, KWE_SELECT_ALL), (std::vector<int>{0}));
}

// Two source pages embedded side by side as forms, each at half size: a
// background far beyond its BBox and a 200-point square. The forms take
// clicks and bands only within their BBox (through the second form's own
// Matrix) and the placing cm, not over the whole page their background
// would cover.
TEST(HitTest, EmbeddedPageFormsAreTakenWithinTheirBBox) {
  // Each form is scaled by 0.5 and then moved, so a point x of the left form lands at 0.5 x and
  // one of the right form at 0.5 x + 306.
  const std::string content =
      "q 0.5 0 0 0.5 0 200 cm /Fx0 Do Q q 0.5 0 0 0.5 306 200 cm /Fx1 Do Q";
  // At half size the background runs from x = -306 to 612 and from y = -196 to 992 for the left
  // form, which is more than the page. Without the BBox clip a click anywhere on the page would
  // hit it.
  const std::string source = "-612 -792 1836 2376 re f 100 500 200 200 re f";
  auto form = [&](const std::string& matrix) {
    return "<< /Type /XObject /Subtype /Form /BBox [36 36 576 756] /Matrix [" + matrix +
           "] /Length " + std::to_string(source.size()) + " >>\nstream\n" + source +
           "\nendstream";
  };
  const std::vector<std::string> objects = {
      "<< /Type /Catalog /Pages 2 0 R >>",
      "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R"
      " /Resources << /XObject << /Fx0 5 0 R /Fx1 6 0 R >> >> >>",
      "<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "\nendstream",
      form("1 0 0 1 0 0"), form("1 0 0 1 -36 -36")};
  ParsedPage parsed(objects);
  const CPDF_Page& page = parsed.page();
  ASSERT_EQ(page.CountObjects(), 2);
  const CQZ_RectF left = page.GetObjectAt(page.GetObjectList().GetHead())->bbox;
  const CQZ_RectF right = page.GetObjectAt(page.GetObjectList().GetTail())->bbox;
  // The left box is 0.5 * [36 36 576 756] moved up by 200: 18, 218, 288, 578. On the right the
  // form's Matrix first takes 36 off both axes, giving [0 0 540 720], and then the cm gives 306,
  // 200, 576, 560. Leaving out the Matrix would shift that box by 18 points.
  EXPECT_EQ((std::vector<float>{left.left, left.bottom, left.right, left.top}),
            (std::vector<float>{18, 218, 288, 578}));
  EXPECT_EQ((std::vector<float>{right.left, right.bottom, right.right, right.top}),
            (std::vector<float>{306, 200, 576, 560}));
  KWE_ViewMapping view;
  view.SetPageToDevice(FlipMatrix());
  struct Click {
    float px, py;
    std::vector<int> hits;
  } clicks[] = {
      {100, 500, {0}},  // the left page's square
      {400, 500, {1}},  // the right page's square
      {297, 400, {}},   // between the two pages
      {300, 700, {}},   // above both
  };
  for (const Click& c : clicks) {
    int x = 0, y = 0;
    view.PageToClient(c.px, c.py, &x, &y);
    EXPECT_EQ(KWE_CollectObjectsAtPoint(page, view, x, y, KWE_SELECT_ALL), c.hits)
        << c.px << "," << c.py;
  }
  // The band spans x 10..296 and y 210..590. It encloses the left form's clipped box, while the
  // right form starts at 306. Unclipped, the left form would reach x = -306 and not be taken
  // either.
  const CQZ_RectI band = view.PageRectToClient(CQZ_RectF{10, 296, 210, 590});
  EXPECT_EQ(KWE_CollectObjectsInRect(page, view, band, KWE_SELECT_ALL), (std::vector<int>{0}));
}

// The selected flags run parallel to the hits, while count is the size of the whole selection,
// which can include objects elsewhere. With a lone selected hit a plain click moves to the next
// one below and wraps at the bottom. With several objects selected it picks the topmost selected
// hit without stepping on. In the results -1 means no object to add or remove.
TEST(ClickRules, RepeatedClicksCycleDownTheStackAndCtrlClicksToggle) {
  const std::vector<int> hits = {5, 3, 1};  // topmost first
  struct Case {
    const char* what;
    std::vector<bool> selected;
    int count;
    bool add;
    int handled, remove, add_, clear;
  } cases[] = {
      {"empty space clears", {}, 2, false, 1, -1, -1, 1},
      {"nothing selected takes the top", {false, false, false}, 0, false, 1, -1, 5, 1},
      {"the top selected steps down", {true, false, false}, 1, false, 1, -1, 3, 1},
      {"the bottom selected wraps", {false, false, true}, 1, false, 1, -1, 5, 1},
      {"several selected keep the topmost hit", {false, true, true}, 2, false, 1, -1, 3, 1},
      {"ctrl deselects and takes the next", {true, false, false}, 1, true, 1, 5, 3, 0},
      {"ctrl at the bottom only deselects", {false, false, true}, 1, true, 1, 1, -1, 0},
  };
  for (const Case& c : cases) {
    // A row without flags stands for a click on empty space, so its hit list must be empty too;
    // otherwise the two lists would differ in length.
    const std::vector<int> atPoint = c.selected.empty() ? std::vector<int>{} : hits;
    const KWE_ClickAction a = KWE_DecideClick(atPoint, c.selected, c.count, c.add);
    EXPECT_EQ(a.handled, c.handled) << c.what;
    EXPECT_EQ(a.remove, c.remove) << c.what;
    EXPECT_EQ(a.add, c.add_) << c.what;
    EXPECT_EQ(a.clear ? 1 : 0, c.clear) << c.what;
  }
  // Ctrl-click in empty space does nothing; a click on the only object,
  // already the selection, changes nothing.
  EXPECT_EQ(KWE_DecideClick({}, {}, 1, true).handled, 0);
  const KWE_ClickAction same = KWE_DecideClick({4}, {true}, 1, false);
  EXPECT_EQ(same.handled, 0);
  EXPECT_EQ(same.add, -1);
  EXPECT_FALSE(same.clear);
}

// A press may begin a drag, so it must name the object already selected and not the one a click
// would move on to. If several hits are selected the topmost of them wins: flags {false, true,
// true} give 3.
TEST(ClickRules, APressIsOnTheSelectedObjectUnderItElseTheTopmost) {
  const std::vector<int> hits = {5, 3, 1};  // topmost first
  EXPECT_EQ(KWE_PressTarget(hits, {false, false, false}), 5);
  EXPECT_EQ(KWE_PressTarget(hits, {false, true, false}), 3);  // the next click cycles to 1
  EXPECT_EQ(KWE_PressTarget(hits, {false, true, true}), 3);
  EXPECT_EQ(KWE_PressTarget({}, {}), -1);
}

namespace {

// Stands in for the canvas. SnapPoint declines, so the drags below use the very pointer positions
// they pass in.
class RecordingSurface : public IKWE_FrameSurface {
 public:
  void DrawOutline(const float (*)[2]) override { ++draws; }
  void SetCursor(int id) override { cursor = id; }
  bool SnapPoint(int*, int*) override { return false; }
  int draws = 0;
  int cursor = 0;
};

}  // namespace

// The true centre is x = 101.5. Widened to 8 pixels the scale rectangle spans about 97.5..105.5,
// and widened to 14 the rotate one spans about 94.5..108.5, which leaves room to press the centre
// between the side handles. Handle 0 is the centre, 1 the top left, 5 the right side, and -1 is a
// miss.
TEST(TransformFrame, HandlesOfThinRectanglesAreSpreadAroundTheirCentre) {
  // 3 pixels wide: scale handles as for 8 pixels, rotate handles as for 14.
  EXPECT_EQ(CKWE_TransformFrame::HitTestScaleHandle(95, 94, 100, 100, 103, 200), 1);
  EXPECT_EQ(CKWE_TransformFrame::HitTestScaleHandle(111, 150, 100, 100, 103, 200), 5);
  EXPECT_EQ(CKWE_TransformFrame::HitTestScaleHandle(101, 150, 100, 100, 103, 200), 0);
  EXPECT_EQ(CKWE_TransformFrame::HitTestRotateHandle(112, 150, 100, 100, 103, 200), 5);
  EXPECT_EQ(CKWE_TransformFrame::HitTestRotateHandle(87, 90, 100, 100, 103, 200), 1);
  EXPECT_EQ(CKWE_TransformFrame::HitTestScaleHandle(400, 400, 100, 100, 103, 200), -1);
}

// Releasing without a move returns KWE_FRAME_CLICKED both for the centre and for a handle, but the
// mode changes just for the centre. A caller therefore has to read GetMode to learn whether it
// switched.
TEST(TransformFrame, ACentreClickTogglesTheModeAndAStillHandlePressChangesNothing) {
  CKWE_TransformFrame frame;
  RecordingSurface surface;
  frame.SetRect(&surface, 100, 100, 200, 200, true);
  ASSERT_EQ(frame.OnButtonDown(150, 150), 1);
  EXPECT_EQ(frame.OnButtonUp(150, 150), KWE_FRAME_CLICKED);
  EXPECT_EQ(frame.GetMode(), KWE_FRAME_ROTATE);
  ASSERT_EQ(frame.OnButtonDown(150, 150), 1);
  EXPECT_EQ(frame.OnButtonUp(150, 150), KWE_FRAME_CLICKED);
  EXPECT_EQ(frame.GetMode(), KWE_FRAME_SCALE);
  ASSERT_EQ(frame.OnButtonDown(206, 150), 1);  // the right handle
  EXPECT_EQ(frame.OnButtonUp(206, 150), KWE_FRAME_CLICKED);
  EXPECT_EQ(frame.GetMode(), KWE_FRAME_SCALE);
}

TEST(TransformFrame, TheRightHandleNeverCrossesTheLeftEdge) {
  CKWE_TransformFrame frame;
  RecordingSurface surface;
  frame.SetRect(&surface, 100, 100, 200, 200, true);
  ASSERT_EQ(frame.OnButtonDown(206, 150), 1);
  EXPECT_EQ(frame.OnMouseMove(250, 150), 1);  // first move: draws only
  // The factor is measured from the fixed left edge to the pointer: (300 - 100) / (200 - 100) = 2.
  // The six pixels between the press and the old edge do not count.
  EXPECT_EQ(frame.OnMouseMove(300, 150), 1);  // doubles the width
  EXPECT_EQ(frame.OnMouseMove(102, 150), 0);  // onto the left edge: ignored
  EXPECT_EQ(frame.OnMouseMove(40, 150), 0);   // past it: ignored
  // The release at 40 is beyond the left edge as well and does not alter the drag; the factors
  // come from the last move that was accepted, the one to 300.
  EXPECT_EQ(frame.OnButtonUp(40, 150), KWE_FRAME_SCALED);
  float fx = 0, fy = 0;
  frame.GetScaleFactors(&fx, &fy);
  EXPECT_FLOAT_EQ(fx, 2);
  EXPECT_FLOAT_EQ(fy, 1);
}

TEST(TransformFrame, AQuarterTurnClockwiseOnScreenIsMinusHalfPiInPageSpace) {
  CKWE_TransformFrame frame;
  RecordingSurface surface;
  frame.SetRect(&surface, 100, 100, 200, 200, true);
  frame.OnButtonDown(150, 150);
  frame.OnButtonUp(150, 150);                 // rotate/shear mode
  ASSERT_EQ(frame.OnButtonDown(205, 95), 1);  // top-right arrow
  EXPECT_EQ(surface.cursor, KWE_CURSOR_ROTATE);
  // The first move after a press merely draws the outline, so a move at the press point is spent
  // on it before the turning starts.
  frame.OnMouseMove(205, 95);
  frame.OnMouseMove(210, 150);
  frame.OnMouseMove(205, 205);  // a quarter turn clockwise about the centre
  EXPECT_EQ(frame.OnButtonUp(205, 205), KWE_FRAME_ROTATED);
  // About the centre (150, 150) the pointer goes from upper right through the right to lower
  // right. Device y grows downward and page y upward, so a clockwise turn on screen is a negative
  // angle on the page.
  EXPECT_NEAR(frame.GetRotationAngle(), -M_PI / 2, 1e-6);
}

// The second rectangle is 4294967295 wide, more than a 32-bit int holds, and a float cannot
// represent INT32_MAX but rounds it to 2147483648. The frame has to bring such edges back into
// range instead of wrapping them round.
TEST(TransformFrame, DeviceRectsOfTheWholeIntegerRangeComeBackWhole) {
  const CQZ_RectI rects[] = {
      {10, 20, 110, 220},
      {INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX},  // a selection of saturated boxes
  };
  for (const CQZ_RectI& r : rects) {
    CKWE_TransformFrame frame;
    frame.SetRect(nullptr, r.left, r.top, r.right, r.bottom, true);
    const CQZ_RectI got = frame.GetDeviceRect();
    EXPECT_EQ(got.left, r.left);
    EXPECT_EQ(got.top, r.top);
    EXPECT_EQ(got.right, r.right);
    EXPECT_EQ(got.bottom, r.bottom);
  }
}

TEST(TransformFrame, ZeroExtentsGiveNeutralFiniteFactors) {
  CKWE_TransformFrame frame;
  RecordingSurface surface;
  frame.SetRect(&surface, 100, 100, 100, 100, true);  // a zero-size object
  frame.OnButtonDown(150, 150);
  // The start values are the opposite of the neutral answers, so a getter that wrote nothing would
  // be noticed. Dividing a zero extent by itself would give NaN; the neutral scale is 1 and the
  // neutral shear 0.
  float fx = 0, fy = 0, kx = 1, ky = 1;
  frame.GetScaleFactors(&fx, &fy);
  EXPECT_EQ(fx, 1);
  EXPECT_EQ(fy, 1);
  frame.GetShearFactors(&kx, &ky);
  EXPECT_EQ(kx, 0);
  EXPECT_EQ(ky, 0);
  // Shearing a zero-height outline by an edge handle stays finite.
  CKWE_TransformFrame flat;
  flat.SetRect(&surface, 100, 100, 200, 100, true);
  // A centre click first puts the frame into rotate/shear mode. The edge handle is then found at y
  // = 89 although the outline lies at y = 100, because flat rectangles are widened for the hit
  // test.
  flat.OnButtonDown(150, 100);
  flat.OnButtonUp(150, 100);
  ASSERT_EQ(flat.OnButtonDown(150, 89), 1);
  // Two moves are needed, since the first just draws. The second applies the shear, where a ratio
  // to the height of 0 would not be finite.
  flat.OnMouseMove(160, 89);
  flat.OnMouseMove(170, 89);
  float minX = 0, minY = 0, maxX = 0, maxY = 0;
  flat.GetBounds(&minX, &minY, &maxX, &maxY);
  EXPECT_TRUE(std::isfinite(minX) && std::isfinite(maxY));
}
