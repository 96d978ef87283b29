// The GDI+ binding: all or nothing, pens and thin shapes as GDI+ needs
// them, and coordinates kept in range in device space.
#include "render/win/cqz_gdiplusapi.h"

#include <vector>

#include "base/cqz_affinematrix.h"
#include "render/ge/cqz_outputdevice.h"
#include "render/ge/cqz_strokestyle.h"
#include "render/ge/cqz_vectorpath.h"
#include "render/win/cqz_hdcdevice.h"
#include "support/win_gtest.h"
#include "win_test_support.h"

using namespace win_test;

namespace {

TEST(GdiplusBinding, AvailableOnlyWithEveryEntryPoint) {
  struct Case {
    const WCHAR* path;
    bool available;
  } cases[] = {
      {L"C:\\nowhere\\GDIPLUS.DLL", false},
      {L"gdi32.dll", false},  // a library without the entry points
      {nullptr, true},        // the system's
  };
  for (const Case& c : cases) {
    CQZ_GdiplusApi api;
    api.Load(c.path);
    EXPECT_EQ(api.IsAvailable(), c.available);
  }
}

TEST(GdiplusBinding, DashPatternsInPenWidths) {
  struct Case {
    std::vector<float> dashes;
    int cap;
    float width;
    std::vector<float> expected;
  } cases[] = {
      {{3}, 1, 1, {4, 2}},  // round caps take one width out of the gap
      // An odd count repeats as a whole, as the screen draws it.
      {{2, 1, 3}, 0, 1, {2, 1, 3, 2, 1, 3}},
      {{4, 2}, 0, 2, {2, 1}},           // in pen widths
      {{1, 1, 3, 2}, 2, 1, {6, 1}},     // an empty gap folds into the next pair
      {{3, 2, 1, 1}, 1, 1, {6, 1}},     // ... or, after the first, into the last
      {{3, 1, 2, 1}, 1, 1, {}},         // no gap left at all: a solid line
  };
  for (const Case& c : cases) {
    CQZ_StrokeStyle style;
    style.line_cap = c.cap;
    ASSERT_TRUE(style.SetDashCount(int(c.dashes.size())));
    for (size_t i = 0; i < c.dashes.size(); ++i) style.dash_array[i] = c.dashes[i];
    float out[16] = {};
    const int n = QZ_GdipDashPattern(style, c.width, out);
    EXPECT_EQ(std::vector<float>(out, out + n), c.expected) << c.dashes.size() << " " << c.cap;
  }
}

TEST(GdiplusBinding, FourPointShapesThatCollapseToALine) {
  CQZ_AffineMatrix scale;
  scale.Set(10, 0, 0, 10, 0, 0);
  struct Case {
    QZ_GdipPoint points[4];
    const CQZ_AffineMatrix* matrix;
    bool thin;
    QZ_GdipPoint from, to;
  } cases[] = {
      {{{0, 0}, {10, 0}, {10.5f, 0.5f}, {0, 0}}, nullptr, true, {0, 0}, {10, 0}},
      {{{0, 0}, {10, 0}, {0.5f, 1}, {0, 0}}, nullptr, true, {10, 0}, {0, 0}},
      {{{0, 0}, {1, 1}, {0, 10}, {0, 0}}, nullptr, true, {0, 10}, {0, 0}},
      {{{0, 0}, {1, 1}, {0, 10}, {0, 0}}, &scale, false, {}, {}},
      {{{0, 0}, {10, 0}, {10, 10}, {0, 10}}, nullptr, false, {}, {}},
  };
  for (const Case& c : cases) {
    QZ_GdipPoint from = {}, to = {};
    EXPECT_EQ(QZ_GdipFindThinLine(c.points, c.matrix, &from, &to), c.thin);
    if (!c.thin) continue;
    EXPECT_EQ(from.X, c.from.X);
    EXPECT_EQ(from.Y, c.from.Y);
    EXPECT_EQ(to.X, c.to.X);
    EXPECT_EQ(to.Y, c.to.Y);
  }
}

// Content under a tiny matrix is drawn whole: path coordinates are kept in
// range after the transform, not before it; and a shape that collapses to
// a line is rounded after the transform too.
TEST(GdiplusBinding, CoordinatesAreKeptInRangeAndRoundedInDeviceSpace) {
  ASSERT_TRUE(StartModule(true));
  MemoryPage page(100, 100);
  {
    CQZ_HdcDevice device(page.dc());
    CQZ_VectorPath big;
    big.AppendRect(0, 0, 400000, 400000);
    CQZ_AffineMatrix tiny;
    tiny.Set(0.0002f, 0, 0, 0.0002f, 10, 10);
    CQZ_StrokeStyle style;
    device.DrawPath(&big, &tiny, &style, 0, 0xFF0000FF, 0);
    // Device coordinates far beyond the range: the visible part still fills.
    CQZ_VectorPath huge;
    huge.AppendRect(-1e8f, 60, 1e8f, 100);
    device.GetDriver()->DrawPath(&huge, nullptr, nullptr, 0xFF00FF00, 0, QZ_FILL_WINDING);
    // A sliver under a large matrix becomes a line where the sliver is.
    CQZ_VectorPath sliver;
    sliver.SetPointCount(4);
    sliver.SetPoint(0, 0.3f, 0.3f, QZ_PT_MOVETO);
    sliver.SetPoint(1, 0.9f, 0.3f, QZ_PT_LINETO);
    sliver.SetPoint(2, 0.905f, 0.305f, QZ_PT_LINETO);
    sliver.SetPoint(3, 0.3f, 0.3f, QZ_PT_LINETO | QZ_PT_CLOSEFIGURE);
    CQZ_AffineMatrix large;
    large.Set(100, 0, 0, 100, 0, 0);
    device.GetDriver()->DrawPath(&sliver, &large, nullptr, 0xFFFF0000, 0, QZ_FILL_WINDING);
  }
  EXPECT_EQ(page.Pixel(50, 90) & 0xFFFFFF, 0x00FF00u);
  EXPECT_EQ(page.Pixel(50, 30) & 0xFFFFFF, 0xFF0000u) << "the collapsed shape's line";
  EXPECT_EQ(page.Pixel(50, 0) & 0xFFFFFF, 0xFFFFFFu);
  EXPECT_EQ(page.Pixel(90, 90) & 0xFFFFFF, 0x00FF00u);
  // The stroked square's far edges sit at 90.
  int blue = 0;
  for (int y = 10; y < 60; ++y)
    blue += (page.Pixel(90, y) & 0xFF) > 128 && (page.Pixel(90, y) >> 16 & 0xFF) < 128;
  EXPECT_GT(blue, 40);
  StopModule();
}

}  // namespace
