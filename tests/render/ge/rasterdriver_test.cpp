/*
 * Draws paths, strokes, dashes and clips through the raster driver into small bitmaps and checks
 * the pixels. Many tests use an 8-bit mask as the target, where a black fill leaves its coverage
 * directly as the pixel value. Paths mostly go straight to the driver, past the output device,
 * which may replace a rectangle by whole pixels before it is rasterised. Later tests push the
 * limits: huge coordinates, millions of vertices, a comparison with Ghostscript, and a driver
 * reused for many paths against a fresh one for each.
 */
#include "render/ge/cqz_rasterdriver.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "base/cqz_affinematrix.h"
#include "raster_test_support.h"
#include "render/ge/cqz_clipregion.h"
#include "render/ge/cqz_strokestyle.h"

using namespace raster_test;

namespace {

constexpr uint32_t kBlack = 0xFF000000;

// A coverage surface: an 8-bit mask, so that pixel values are coverage.
struct Coverage : Surface {
  // The mask starts at 0, so that whatever is non-zero afterwards was painted by the test.
  Coverage(int width, int height) : Surface(width, height, QZ_FMT_MASK8, 0) {}
  // Painted columns of a row, as a string of '#' (above half), '+' (some) and '.'.
  std::string Row(int y) const {
    std::string s;
    // The limit is 127: a pixel covered by exactly half is stored as 128 and reads as '#', while 1
    // to 127 read as '+'.
    for (int x = 0; x < bitmap.GetWidth(); ++x) s += At(x, y) > 127 ? '#' : At(x, y) ? '+' : '.';
    return s;
  }
  // An int is wide enough for the largest surface here: 2000 x 2000 x 255 is 1.02 billion, below
  // the limit of about 2.15 billion.
  int Sum() const {
    int total = 0;
    for (int y = 0; y < bitmap.GetHeight(); ++y)
      for (int x = 0; x < bitmap.GetWidth(); ++x) total += At(x, y);
    return total;
  }
};

void HorizontalLine(CQZ_VectorPath& path, float x1, float x2, float y) {
  Build(path, {{x1, y, M}, {x2, y, L}});
}

TEST(RasterDriver, CapabilitiesFollowTheBitmap) {
  Surface rgb(7, 5, QZ_FMT_RGB, 0);
  Surface argb(7, 5, QZ_FMT_ARGB, 0);
  EXPECT_EQ(rgb.device.GetRenderCaps(), 0x1B1);
  EXPECT_EQ(argb.device.GetRenderCaps(), 0x1F1);
  EXPECT_EQ(rgb.device.GetDeviceClass(), 1);
  EXPECT_EQ(rgb.device.GetWidth(), 7);
  EXPECT_EQ(rgb.device.GetHeight(), 5);
  EXPECT_EQ(rgb.device.GetBPP(), 24);
  EXPECT_EQ(rgb.device.GetDeviceCaps(5), 0);
  EXPECT_EQ(rgb.device.GetDeviceCaps(99), 0);
}

TEST(RasterDriver, FillCoverageIsTheCoveredArea) {
  Coverage s(8, 4);
  CQZ_VectorPath path;
  // x 1.5 to 5.25: half of column 1, columns 2-4, a quarter of column 5.
  Build(path, {{1.5f, 0, M}, {5.25f, 0, L}, {5.25f, 4, L}, {1.5f, 4, L | C}});
  EXPECT_EQ(s.device.GetDriver()->DrawPath(&path, nullptr, nullptr, kBlack, 0, QZ_FILL_WINDING), 1);
  // Half of 255 is 127.5 and a quarter is 63.75, so the partial columns hold 128 and 64; the
  // tolerance of 1 leaves the direction of rounding open. Sent through the output device this
  // rectangle could have lost its fractional edges.
  const int expected[8] = {0, 128, 255, 255, 255, 64, 0, 0};
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 8; ++x) EXPECT_NEAR(s.At(x, y), expected[x], 1) << x << "," << y;
}

TEST(RasterDriver, FillRulesAndFullCoverage) {
  CQZ_VectorPath path;  // two squares wound the same way, one inside the other
  Build(path, {{0.5f, 0.5f, M},
               {9.5f, 0.5f, L},
               {9.5f, 9.5f, L},
               {0.5f, 9.5f, L | C},
               {3, 3, M},
               {7, 3, L},
               {7, 7, L},
               {3, 7, L | C}});
  // At the centre both squares wind the same way, giving a winding number of 2: non-zero, hence
  // filled, but even, hence a hole under the even-odd rule. The outer left edge at 0.5 covers half
  // of column 0 in either case.
  Coverage even_odd(10, 10), winding(10, 10);
  even_odd.device.GetDriver()->DrawPath(&path, nullptr, nullptr, kBlack, 0, QZ_FILL_ALTERNATE);
  winding.device.GetDriver()->DrawPath(&path, nullptr, nullptr, kBlack, 0, QZ_FILL_WINDING);
  EXPECT_EQ(even_odd.At(5, 5), 0);
  EXPECT_EQ(winding.At(5, 5), 255);
  EXPECT_NEAR(even_odd.At(0, 5), 128, 1);  // anti-aliased edge

  // Full coverage makes edges hard on ARGB targets only.
  Surface argb(10, 10, QZ_FMT_ARGB, 0);
  Surface rgb(10, 10, QZ_FMT_RGB, 0xFFFFFFFF);
  // The same mode goes to both targets. On ARGB the half-covered column 0 becomes fully opaque
  // blue; on RGB it remains a blend, black at half coverage over white, near 127.
  const int mode = QZ_FILL_WINDING | QZ_FILL_FULLCOVER;
  argb.device.GetDriver()->DrawPath(&path, nullptr, nullptr, 0xFF0000FF, 0, mode);
  rgb.device.GetDriver()->DrawPath(&path, nullptr, nullptr, kBlack, 0, mode);
  EXPECT_EQ(argb.Alpha(0, 5), 255);
  EXPECT_EQ(argb.At(0, 5), 255);
  EXPECT_NEAR(rgb.At(0, 5), 127, 1);
}

TEST(RasterDriver, TransparentColoursPaintNothing) {
  // The blue byte of the gray background is 0x80, and those of the colours used below are 0x00 or
  // 0xFF. Painting one of them would therefore change the byte that CountNot looks at. The calls
  // still return 1: an alpha of 0 is a successful drawing of nothing.
  Surface s(6, 6, QZ_FMT_RGB, 0xFF808080);
  CQZ_VectorPath path;
  Build(path, {{0.5f, 0.5f, M}, {5.5f, 0.5f, L}, {5.5f, 5.5f, L}, {0.5f, 5.5f, L | C}});
  CQZ_StrokeStyle style;
  IQZ_DeviceDriver* driver = s.device.GetDriver();
  EXPECT_EQ(driver->DrawPath(&path, nullptr, &style, 0x00FF0000, 0x000000FF, QZ_FILL_WINDING), 1);
  EXPECT_EQ(driver->FillRect({0, 0, 6, 6}, 0x00FFFFFF), 1);
  EXPECT_EQ(driver->SetPixel(2, 2, 0x00FFFFFF), 1);
  EXPECT_EQ(s.CountNot(0x80), 0);
}

TEST(RasterDriver, StrokesAreNeverThinnerThanOnePixel) {
  struct Case {
    float width;
    CQZ_AffineMatrix matrix;
  } cases[] = {
      {0, {1, 0, 0, 1, 0, 0}},
      {0.1f, {2, 0, 0, 2, 0, 0}},
      {0.01f, {0.5f, 0, 0, 0.5f, 0, 0}},
  };
  for (const Case& c : cases) {
    Coverage s(12, 12);
    CQZ_VectorPath path;
    // Dividing by the scale makes the line land in the same place under each matrix: with d = 2, y
    // is 2.75 and comes back as 5.5. The widths would be 0, 0.2 and 0.005 device pixels, and each
    // has to be raised to 1, which fills row 5 from 5 to 6 exactly and leaves rows 4 and 6 empty.
    const float y = 5.5f / c.matrix.d;  // device row 5, centred
    HorizontalLine(path, 2 / c.matrix.a, 10 / c.matrix.a, y);
    CQZ_StrokeStyle style;
    style.line_width = c.width;
    s.device.GetDriver()->DrawPath(&path, &c.matrix, &style, 0, kBlack, 0);
    EXPECT_EQ(s.Row(4), "............") << c.width;
    EXPECT_EQ(s.Row(5), "..########..") << c.width;
    EXPECT_EQ(s.Row(6), "............") << c.width;
  }
}

TEST(RasterDriver, DegenerateStrokeMatricesDoNotDivideByZero) {
  CQZ_VectorPath path;
  HorizontalLine(path, 1, 5, 1);
  CQZ_StrokeStyle style;
  // The first matrix sends every point to (3,3); the second maps the x axis to nothing, so the
  // horizontal line shrinks to a point; the third has a scale that is not a number. A minimum
  // width worked out by dividing by such a scale has no finite answer. The test asks for a normal
  // return from drawing and from clipping, not for particular pixels.
  const CQZ_AffineMatrix matrices[] = {
      {0, 0, 0, 0, 3, 3}, {0, 0, 1, 1, 3, 3}, {NAN, 0, 0, 1, 0, 0}};
  for (const CQZ_AffineMatrix& m : matrices) {
    Coverage s(8, 8);
    EXPECT_EQ(s.device.GetDriver()->DrawPath(&path, &m, &style, 0, kBlack, 0), 1);
    EXPECT_EQ(s.device.SetClipPathStroke(&path, &m, &style), 1);
  }
}

TEST(RasterDriver, DashPatterns) {
  struct Case {
    std::vector<float> dashes;
    int cap;
    const char* row;
  } cases[] = {
      {{3}, 0, "###...###...###...###."},
      {{1, 2, 3}, 0, "#..###.##...#..###.##."},
      {{0, 4}, 0, "......................"},  // 0.1 pixel dashes stay faint
      // ... but their round caps show, every 4.1 pixels.
      {{0, 4}, 1, "+..+#..+#..+#..+#...#+"},
  };
  for (const Case& c : cases) {
    Coverage s(22, 3);
    CQZ_VectorPath path;
    HorizontalLine(path, 0, 22, 1.5f);
    CQZ_StrokeStyle style;
    style.line_cap = c.cap;
    // The count is set before the entries are written, and a failure ends the test there instead
    // of indexing an array without room.
    ASSERT_TRUE(style.SetDashCount(int(c.dashes.size())));
    for (size_t i = 0; i < c.dashes.size(); ++i) style.dash_array[i] = c.dashes[i];
    s.device.GetDriver()->DrawPath(&path, nullptr, &style, 0, kBlack, 0);
    std::string row = s.Row(1);
    // With flat caps a tenth of a pixel still leaves a little coverage, shown as '+'. It is
    // blanked so that the row tells just the solid dashes; with round caps the '+' marks are part
    // of what is checked.
    if (c.cap == 0) {
      for (char& ch : row) ch = ch == '+' ? '.' : ch;
    }
    EXPECT_EQ(row, c.row) << c.dashes.size() << " dashes, cap " << c.cap;
  }
}

TEST(RasterDriver, ZeroLengthLineWithRoundCapIsADot) {
  Coverage s(9, 9);
  CQZ_VectorPath path;
  // Both points coincide, so the line has no direction and the round caps alone make the mark.
  // Width 0 becomes one pixel, and a disc of diameter 1 covers about 0.79 of pixel (4,4), which is
  // enough for '#'.
  Build(path, {{4.5f, 4.5f, M}, {4.5f, 4.5f, L | C}});
  CQZ_StrokeStyle style;
  style.line_cap = 1;
  style.line_width = 0;
  s.device.GetDriver()->DrawPath(&path, nullptr, &style, 0, kBlack, 0);
  EXPECT_GT(s.At(4, 4), 127);
  EXPECT_EQ(s.Row(3).find('#'), std::string::npos);
  EXPECT_EQ(s.Row(5).find('#'), std::string::npos);
  EXPECT_EQ(s.Row(4), "....#....");
}

TEST(RasterDriver, FillOnlyAndStrokeOnly) {
  CQZ_VectorPath path;
  Build(path, {{2, 2, M}, {8, 2, L}, {8, 8, L}, {2, 8, L | C}});
  CQZ_StrokeStyle style;
  Coverage stroke_only(10, 10), fill_only(10, 10);
  // The fill colour is opaque here, but mode 0 asks for no fill, so the inside stays empty. In the
  // next call the style is present and the stroke colour is 0, so no outline appears.
  stroke_only.device.GetDriver()->DrawPath(&path, nullptr, &style, kBlack, kBlack, 0);
  fill_only.device.GetDriver()->DrawPath(&path, nullptr, &style, kBlack, 0, QZ_FILL_WINDING);
  EXPECT_EQ(stroke_only.At(5, 5), 0);
  // The default one-pixel stroke is centred on x = 2 and reaches from 1.5 to 2.5, covering half of
  // column 2.
  EXPECT_EQ(stroke_only.At(2, 5), 128);
  EXPECT_EQ(fill_only.At(5, 5), 255);
  EXPECT_EQ(fill_only.At(1, 5), 0);
}

TEST(RasterDriver, ClipPathsRectanglesAndMasks) {
  Coverage s(20, 20);
  CQZ_VectorPath square;
  Build(square, {{5, 5, M}, {15, 5, L}, {15, 15, L}, {5, 15, L | C}});
  // The cast gives access to the clip region, which the driver interface does not offer. The
  // region is fetched anew for each check, because clipping and restoring may replace it.
  const CQZ_RasterDriver* driver = static_cast<CQZ_RasterDriver*>(s.device.GetDriver());
  ASSERT_EQ(s.device.SetClipPathFill(&square, nullptr, QZ_FILL_WINDING), 1);
  EXPECT_EQ(driver->GetClipRegion()->GetKind(), QZ_CLIP_RECT);
  EXPECT_EQ(s.device.GetClipBox().left, 5);
  EXPECT_EQ(s.device.GetClipBox().right, 15);
  s.device.SaveState();
  // The same square turned by 45 degrees about its centre: a mask.
  CQZ_AffineMatrix turn;
  const float k = std::sqrt(0.5f);
  turn.Set(k, k, -k, k, 0, 0);
  // These offsets keep the centre in place: (10,10) turns to (0, 20k), and adding e = 10 and f =
  // 10 - 20k brings it back to (10,10).
  turn.e = 10 - (k * 10 - k * 10);
  turn.f = 10 - (k * 10 + k * 10);
  ASSERT_EQ(s.device.SetClipPathFill(&square, &turn, QZ_FILL_WINDING), 1);
  EXPECT_EQ(driver->GetClipRegion()->GetKind(), QZ_CLIP_MASK);
  // The diamond reaches 7.07 pixels from the centre along each axis and is cut by the square, so a
  // fill shows the intersection of the two clips. Pixel (14,10) lies in both, whereas (5,5) and
  // (10,4) each miss one of them.
  s.device.FillRect({0, 0, 20, 20}, kBlack);
  EXPECT_EQ(s.At(10, 10), 255);
  EXPECT_EQ(s.At(5, 5), 0);   // corner of the square, outside the diamond
  EXPECT_EQ(s.At(10, 4), 0);  // inside the diamond, outside the square
  EXPECT_EQ(s.At(14, 10), 255);
  // Restoring with keep, twice, gives the square both times.
  for (int i = 0; i < 2; ++i) {
    // Restoring with true leaves the saved clip on the stack. Narrowing the clip to x = 8 in each
    // round proves that the second restore starts again from the square and not from the narrowed
    // rectangle.
    s.device.RestoreState(true);
    EXPECT_EQ(driver->GetClipRegion()->GetKind(), QZ_CLIP_RECT);
    s.device.SetClipRect({0, 0, 8, 8});
    EXPECT_EQ(s.device.GetClipBox().right, 8);
    EXPECT_EQ(s.device.GetClipBox().left, 5);
  }
  // This one removes the entry, which leaves the stack empty for the call after it. The right edge
  // is back at 15, so the narrowing inside the loop has been undone.
  s.device.RestoreState(false);
  s.device.RestoreState(false);  // empty stack: nothing happens
  EXPECT_EQ(s.device.GetClipBox().right, 15);
}

TEST(RasterDriver, PixelsAndRectanglesUnderAMaskClip) {
  Coverage s(10, 10);
  CQZ_VectorPath triangle;
  Build(triangle, {{0, 0, M}, {10, 0, L}, {0, 10, L | C}});
  s.device.SetClipPathFill(&triangle, nullptr, QZ_FILL_WINDING);
  s.device.FillRect({0, 0, 10, 10}, kBlack);
  EXPECT_EQ(s.At(1, 1), 255);
  EXPECT_EQ(s.At(8, 8), 0);
  // The diagonal is x + y = 10. Pixel (4,5) spans sums from 9 to 11, so the line runs through two
  // of its corners and leaves half of it inside.
  EXPECT_NEAR(s.At(4, 5), 128, 1);  // the diagonal halves this pixel
  // A second surface, because painting (4,5) again on the first would add to its 128 and hide
  // whether SetPixel applies the mask by itself.
  Coverage p(10, 10);
  p.device.SetClipPathFill(&triangle, nullptr, QZ_FILL_WINDING);
  p.device.SetPixel(4, 5, kBlack);
  p.device.SetPixel(8, 8, kBlack);
  EXPECT_NEAR(p.At(4, 5), 128, 1);
  EXPECT_EQ(p.At(8, 8), 0);
}

TEST(RasterDriver, HostileCoordinatesStayInside) {
  // Edges far beyond the reach of 24.8 fixed point, and beyond float range
  // after the matrix.
  struct Case {
    float extent;
    // The square reaches far past the 16 x 16 device on each side, so the right answer is full
    // coverage in each case. In the last, 1e30 times 1e20 exceeds the largest float of about
    // 3.4e38, and the corners become infinite.
    CQZ_AffineMatrix matrix;
  } cases[] = {{1e7f, {}}, {1e30f, {}}, {1e30f, {1e20f, 0, 0, 1e20f, 0, 0}}};
  for (const Case& c : cases) {
    Coverage s(16, 16);
    CQZ_VectorPath path;
    Build(path, {{-c.extent, -c.extent, M},
                 {c.extent, -c.extent, L},
                 {c.extent, c.extent, L},
                 {-c.extent, c.extent, L | C}});
    CQZ_StrokeStyle style;
    style.line_join = 1;
    EXPECT_EQ(s.device.GetDriver()->DrawPath(&path, &c.matrix, nullptr, kBlack, 0,
                                             QZ_FILL_WINDING | QZ_FILL_NO_RECT_SHORTCUT),
              1);
    // All 256 pixels at 255 make 65280. A corner that wrapped round or was dropped would leave
    // part of the device uncovered and lower the sum.
    EXPECT_EQ(s.Sum(), 255 * 16 * 16) << c.extent;
    // Only the completion of the stroke is tested here; its pixels are not compared.
    s.device.GetDriver()->DrawPath(&path, &c.matrix, &style, 0, kBlack, 0);
  }
}

TEST(RasterDriver, OutlinesBeyondTheCellLimitLoseNoArea) {
  // 1301 copies of one rectangle filled even-odd are the rectangle; its two
  // vertical edges make 1980 cells each, 5.1 million in all, more than AGG
  // keeps in one sweep. A lost edge would flip the rows it crosses.
  const int copies = 1301;
  CQZ_VectorPath path;
  ASSERT_TRUE(path.SetPointCount(copies * 4));
  for (int i = 0; i < copies; ++i) {
    path.SetPoint(i * 4, 10.5f, 10.5f, M);
    path.SetPoint(i * 4 + 1, 1990.5f, 10.5f, L);
    path.SetPoint(i * 4 + 2, 1990.5f, 1990.5f, L);
    path.SetPoint(i * 4 + 3, 10.5f, 1990.5f, L | C);
  }
  Coverage s(2000, 2000);
  s.device.GetDriver()->DrawPath(&path, nullptr, nullptr, kBlack, 0, QZ_FILL_ALTERNATE);
  int wrong = 0;
  for (int y = 0; y < 2000; ++y) {
    for (int x = 0; x < 2000; ++x) {
      // Edges at 10.5 and 1990.5 half cover columns and rows 10 and 1990. Those are left out of
      // the count, and the remaining pixels must be exactly 255 inside and 0 outside.
      const bool inside = x > 10 && x < 1990 && y > 10 && y < 1990;
      const bool edge = x == 10 || x == 1990 || y == 10 || y == 1990;
      wrong += !edge && s.At(x, y) != (inside ? 255 : 0);
    }
  }
  EXPECT_EQ(wrong, 0);
}

TEST(RasterDriver, AClipBeyondOneOutlineIsTheUnionOfItsFigures) {
  // The outlines of a clip by very many glyphs: 1,100,000 unit squares, one
  // on every even pixel of a 20 x 20 device 11,000 times over, then one at
  // (19, 19): 4.4 million vertices, more than one outline may hold.
  const int squares = 1100001;
  CQZ_VectorPath path;
  ASSERT_TRUE(path.SetPointCount(squares * 4));
  for (int i = 0; i < squares; ++i) {
    // The index runs over 10 columns and then 10 rows, doubled to the even pixels 0 to 18, and
    // starts over after 100 squares. The last square alone goes to (19,19), so the end of the path
    // has to survive the splitting as well.
    const float x = i + 1 < squares ? 2.0f * (i % 10) : 19;
    const float y = i + 1 < squares ? 2.0f * (i / 10 % 10) : 19;
    path.SetPoint(i * 4, x, y, M);
    path.SetPoint(i * 4 + 1, x + 1, y, L);
    path.SetPoint(i * 4 + 2, x + 1, y + 1, L);
    path.SetPoint(i * 4 + 3, x, y + 1, L | C);
  }
  Coverage s(20, 20);
  ASSERT_EQ(s.device.SetClipPathFill(&path, nullptr, QZ_FILL_WINDING), 1);
  s.device.FillRect({0, 0, 20, 20}, kBlack);
  EXPECT_EQ(s.Row(0), "#.#.#.#.#.#.#.#.#.#.");
  EXPECT_EQ(s.Row(1), "....................");
  EXPECT_EQ(s.Row(18), "#.#.#.#.#.#.#.#.#.#.");
  EXPECT_EQ(s.Row(19), "...................#");
  // 100 even pixels and the one in the corner, each fully inside: 101. Being covered 11,000 times
  // must neither overflow nor cancel a pixel, as a union counts it once.
  EXPECT_EQ(s.Sum(), 101 * 255);

  // One figure of as many vertices cannot be split: it clips everything.
  CQZ_VectorPath figure;
  ASSERT_TRUE(figure.SetPointCount(squares * 4));
  // Only the first point is a move, so there is no boundary between figures at which the path
  // could be divided. The call still returns 1, with a clip that lets nothing through.
  for (int i = 0; i < squares * 4; ++i) figure.SetPoint(i, float(i % 20), float(i % 7), i ? L : M);
  Coverage one(20, 20);
  ASSERT_EQ(one.device.SetClipPathFill(&figure, nullptr, QZ_FILL_WINDING), 1);
  one.device.FillRect({0, 0, 20, 20}, kBlack);
  EXPECT_EQ(one.Sum(), 0);
}

// Strokes with each cap and join, a curve and a dashed line, against
// Ghostscript's rendering of the same PostScript.
TEST(RasterDriver, MatchesGhostscriptOnCapsJoinsCurvesAndDashes) {
  const int width = 120, height = 90;
  const char* program =
      "1 setgray 0 0 120 90 rectfill 0 setgray\n"
      "6 setlinewidth 0 setlinecap 0 setlinejoin 10 10 moveto 30 40 lineto 50 10 lineto stroke\n"
      "1 setlinecap 1 setlinejoin 60 10 moveto 80 40 lineto 100 10 lineto stroke\n"
      "2 setlinecap 2 setlinejoin 10 60 moveto 30 80 lineto 50 60 lineto stroke\n"
      "60 50 moveto 60 90 110 90 110 50 curveto closepath fill\n"
      "1 setlinewidth 0 setlinecap [4 2] 0 setdash 5 3 moveto 115 3 lineto stroke\n"
      "showpage\n";
  const std::vector<uint8_t> oracle = GhostscriptGray(program, width, height);
  // An empty result also stands for a run that failed or an image of another size, so the test is
  // skipped then rather than failed.
  if (oracle.empty()) GTEST_SKIP() << "Ghostscript is not available";

  Surface s(width, height, QZ_FMT_8BPP, 0xFFFFFFFF);
  CQZ_AffineMatrix page;  // PostScript points to device pixels at 72 dpi
  // PostScript's y axis points up and the device's points down: y becomes 90 - y, so the dashed
  // line at 3 is drawn at 87, near the bottom.
  page.Set(1, 0, 0, -1, 0, float(height));
  // Repeats one stroke of the program above. Coordinates, cap, join, width and dashes must be kept
  // equal to the PostScript text, or the two pictures drift apart.
  auto stroke = [&](std::initializer_list<Pt> points, int cap, int join, float w,
                    std::vector<float> dashes = {}) {
    CQZ_VectorPath path;
    Build(path, points);
    CQZ_StrokeStyle style;
    style.line_cap = cap;
    style.line_join = join;
    style.line_width = w;
    ASSERT_TRUE(style.SetDashCount(int(dashes.size())));
    for (size_t i = 0; i < dashes.size(); ++i) style.dash_array[i] = dashes[i];
    s.device.DrawPath(&path, &page, &style, 0, kBlack, 0);
  };
  stroke({{10, 10, M}, {30, 40, L}, {50, 10, L}}, 0, 0, 6);
  stroke({{60, 10, M}, {80, 40, L}, {100, 10, L}}, 1, 1, 6);
  stroke({{10, 60, M}, {30, 80, L}, {50, 60, L}}, 2, 2, 6);
  stroke({{5, 3, M}, {115, 3, L}}, 0, 0, 1, {4, 2});
  CQZ_VectorPath curve;
  Build(curve, {{60, 50, M}, {60, 90, B}, {110, 90, B}, {110, 50, B | C}});
  s.device.DrawPath(&curve, &page, nullptr, kBlack, 0, QZ_FILL_WINDING);

  double total = 0;
  int far_off = 0, dark = 0;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const int diff = std::abs(s.At(x, y) - oracle[size_t(y) * width + x]);
      total += diff;
      far_off += diff > 128;
      dark += oracle[size_t(y) * width + x] < 128;
    }
  }
  // Guards against an empty comparison: a blank oracle would agree with a blank surface nearly
  // everywhere, so the reference must really contain the shapes.
  EXPECT_GT(dark, 2000);
  // The two anti-alias differently (Ghostscript in 16 levels, with its own
  // dilation); a shape that differs shows in whole pixels.
  EXPECT_LT(total / (width * height), 3.5);
  // At most 53 of the 10,800 pixels may differ by more than half the range. The mean above
  // tolerates slight differences along the edges; this one catches a wrong cap, join or dash,
  // which moves whole pixels.
  EXPECT_LT(far_off, width * height / 200);
}

}  // namespace

// One driver keeps its rasteriser from path to path: a sequence of paths
// (an outline swept in bands, then small fills under both rules, a curve,
// and strokes plain and dashed with other patterns, phases and caps) draws
// the same pixels as a fresh driver for each path.
TEST(RasterDriver, PathsDrawTheSameWithTheBuffersOfEarlierPaths) {
  // Enough copies to make the first outline exceed one sweep. The buffers have then been through
  // the banded route before the small paths use them.
  const int copies = 1301;
  CQZ_VectorPath banded, square, nested, line;
  ASSERT_TRUE(banded.SetPointCount(copies * 4));
  for (int i = 0; i < copies; ++i) {
    banded.SetPoint(i * 4, 10.5f, 10.5f, M);
    banded.SetPoint(i * 4 + 1, 1990.5f, 10.5f, L);
    banded.SetPoint(i * 4 + 2, 1990.5f, 1990.5f, L);
    banded.SetPoint(i * 4 + 3, 10.5f, 1990.5f, L | C);
  }
  Build(square, {{5.25f, 5.75f, M}, {40.5f, 5.75f, L}, {40.5f, 30.25f, L}, {5.25f, 30.25f, L | C}});
  Build(nested, {{100.5f, 100.5f, M},
                 {190.5f, 100.5f, L},
                 {190.5f, 190.5f, L},
                 {100.5f, 190.5f, L | C},
                 {130, 130, M},
                 {170, 130, L},
                 {170, 170, L},
                 {130, 170, L | C}});
  HorizontalLine(line, 3.5f, 1500.25f, 1000.5f);
  CQZ_VectorPath curve;
  Build(curve, {{300, 300, M}, {900, 100, B}, {1200, 900, B}, {600, 1100, B | C}});
  CQZ_StrokeStyle style, dashed, other_dashes;
  style.line_width = 3;
  dashed.line_width = 5;
  dashed.line_cap = 1;
  ASSERT_TRUE(dashed.SetDashCount(3));
  // Three entries are an odd number and repeat with dashes and gaps exchanged. The phase of 4
  // starts the line inside the first dash of 7, with 3 of it left. The other pattern has fewer
  // entries and no phase set, so remains of this one would show.
  dashed.dash_array[0] = 7, dashed.dash_array[1] = 3, dashed.dash_array[2] = 11;
  dashed.dash_phase = 4;
  other_dashes.line_width = 2;
  other_dashes.line_cap = 2;
  ASSERT_TRUE(other_dashes.SetDashCount(2));
  other_dashes.dash_array[0] = 2, other_dashes.dash_array[1] = 5;
  struct Step {
    const CQZ_VectorPath* path;
    const CQZ_StrokeStyle* style;
    uint32_t fill, stroke;
    int mode;
  };
  // The order matters: large before small, even-odd before winding, dashed before plain, so that
  // each step could inherit something from the one before. The translucent colours add up on the
  // same surface, which keeps an early difference from being simply painted over by them.
  const Step steps[] = {{&banded, nullptr, 0x80000000, 0, QZ_FILL_ALTERNATE},
                        {&square, nullptr, 0xC0000000, 0, QZ_FILL_WINDING},
                        {&nested, nullptr, 0xFF000000, 0, QZ_FILL_ALTERNATE},
                        {&line, &style, 0, 0x90000000, 0},
                        {&curve, &dashed, 0x30000000, 0xA0000000, QZ_FILL_WINDING},
                        {&curve, &other_dashes, 0, 0x70000000, 0},
                        {&line, &dashed, 0, 0x60000000, 0},
                        {&curve, &style, 0, 0x50000000, 0},
                        {&banded, nullptr, 0x40000000, 0, QZ_FILL_WINDING}};
  Coverage kept(2000, 2000), fresh(2000, 2000);
  for (const Step& step : steps) {
    kept.device.GetDriver()->DrawPath(step.path, nullptr, step.style, step.fill, step.stroke,
                                      step.mode);
    // Made anew for each step and destroyed at its end, while the bitmap stays. Both surfaces thus
    // receive the same sequence, and only the life of the driver differs.
    std::unique_ptr<CQZ_RasterDriver> driver(QZ_CreateRasterDriver(&fresh.bitmap));
    driver->DrawPath(step.path, nullptr, step.style, step.fill, step.stroke, step.mode);
  }
  int differing = 0;
  for (int y = 0; y < 2000; ++y)
    differing += std::memcmp(kept.bitmap.GetScanline(y), fresh.bitmap.GetScanline(y), 2000) != 0;
  EXPECT_EQ(differing, 0);
  // Two blank surfaces would also be equal, so something must have been painted.
  EXPECT_GT(kept.Sum(), 0);
}
