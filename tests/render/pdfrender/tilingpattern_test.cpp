/*
 * Renders small one-page PDFs, generated as strings, that paint with patterns, and checks the
 * resulting bitmap. A case supplies the page content and the objects it refers to. OnePage turns
 * them into the bytes of a document, GeneratedPage renders those into a bitmap, and single pixels
 * are then compared with expected colours. Cases marked for it are also compared with other
 * renderers through ExpectOraclesAgree. The first test covers the geometry, colour and limits of
 * tiling cells; the second covers shading patterns and text painted with patterns. Object numbers
 * tie the parts together: resources name 5 0 R and 6 0 R, so the order in which objects are passed
 * matters.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "tests/render/pdfrender/generated_pdf.h"
#include "tests/render/pdfrender/render_test_support.h"

namespace {

using generated_pdf::At;
using generated_pdf::OnePage;
using generated_pdf::Stream;
using render_test::Near;

// Adds nothing to EngineSuite. Both tests run under this name, the one for shading patterns too.
class TilingPattern : public generated_pdf::EngineSuite {};

// A point in page units with y upwards, and its colour as 0xRRGGBB. In the quarter-turn case the
// matrix sends a cell point (x, y) to (100 - y, x), so the red quarter lands on x 95..100, y 0..5,
// which is why (97, 2) is red.
struct Probe {
  int x, y;
  uint32_t rgb;
};

// One row of the table in the first test. A row without probes must set oracles, or only its
// rendering time is checked, as the row with rotated cells shows.
struct Case {
  const char* what;
  std::string content;
  std::string pattern;  // object 5
  std::vector<Probe> probes;
  // Compared with the oracle tools as well. One of them steps cells of a
  // fractional pixel size by whole pixels and blurs every edge of turned
  // cells, so such cells are checked by value only.
  bool oracles;
  // Comes last and has a default, so that rows whose pattern needs no second object can end at
  // oracles.
  std::string inner = "";  // object 6 when given
};

const uint32_t kWhite = 0xFFFFFF, kRed = 0xFF0000, kBlue = 0x0000FF, kGreen = 0x00FF00;

// CS0 is a Pattern space over DeviceRGB: an uncoloured cell has no colour of its own, so the
// content gives three components before the pattern's name. Half sets the alpha of fills (ca) and
// strokes (CA) alike, so one state serves both kinds of case.
const char* kPatternResources =
    "<< /Pattern << /P1 5 0 R >> /ColorSpace << /CS0 [/Pattern /DeviceRGB] >>"
    " /ExtGState << /Half << /ca 0.5 /CA 0.5 >> >> >>";

// Builds a tiling pattern stream; geometry holds the remaining dictionary entries. Paint type 1
// cells set their own colours, type 2 cells take the one given with scn or SCN. The resources are
// empty, so a cell that names another pattern has to be built with Stream directly.
std::string Tiling(int paint_type, const std::string& geometry, const std::string& cell) {
  return Stream("/PatternType 1 /PaintType " + std::to_string(paint_type) +
                    " /TilingType 1 /Resources << >> " + geometry,
                cell);
}

// A red and a blue quarter in a 10 x 10 cell.
const char* kQuarters = "1 0 0 rg 0 0 5 5 re f 0 0 1 rg 5 5 5 5 re f";

TEST_F(TilingPattern, CellsAgainstProbesAndOracles) {
  ASSERT_TRUE(EngineReady());
  // Probes are placed to tell a right result from a near miss. With a step of 12.5 the red half
  // covers the first 6.25 units: x = 77 is 2 into its cell and red, x = 84 is 9 into it and white.
  // A step rounded to 12 would turn 84 red, and one rounded to 13 would turn 77 white.
  const Case cases[] = {
      {"coloured cell tiled on whole pixels",
       "/Pattern cs /P1 scn 10 10 80 80 re f",
       Tiling(1, "/BBox [0 0 10 10] /XStep 10 /YStep 10", kQuarters),
       {{12, 12, kRed},
        {17, 17, kBlue},
        {17, 12, kWhite},
        {82, 82, kRed},
        {5, 5, kWhite},
        {95, 50, kWhite}},
       true},
      {"negative steps tile with their absolute values",
       "/Pattern cs /P1 scn 0 0 100 100 re f",
       Tiling(1, "/BBox [0 0 10 10] /XStep -10 /YStep -10", kQuarters),
       {{42, 42, kRed}, {47, 47, kBlue}, {47, 42, kWhite}},
       true},
      {"uncoloured cell in the fill colour",
       "/CS0 cs 0 0.5 0 /P1 scn 0 0 100 100 re f",
       Tiling(2, "/BBox [0 0 10 10] /XStep 10 /YStep 10", "0 0 5 5 re f"),
       {{2, 2, 0x008000}, {7, 7, kWhite}, {52, 2, 0x008000}},
       true},
      {"uncoloured stroke in the stroke colour",
       "/CS0 CS 0 0 1 /P1 SCN 8 w 10 50 m 90 50 l S",
       Tiling(2, "/BBox [0 0 10 10] /XStep 10 /YStep 10", "0 0 10 10 re f"),
       {{50, 50, kBlue}, {50, 60, kWhite}, {5, 50, kWhite}},
       true},
      {"cells turned a quarter, on whole pixels",
       "/Pattern cs /P1 scn 0 0 100 100 re f",
       Tiling(1, "/BBox [0 0 10 10] /XStep 10 /YStep 10 /Matrix [0 1 -1 0 100 0]", kQuarters),
       {{97, 2, kRed}, {92, 7, kBlue}, {92, 2, kWhite}, {47, 52, kRed}},
       false},
      {"rotated and offset cells",
       "/Pattern cs /P1 scn 0 0 100 100 re f",
       Tiling(1, "/BBox [0 0 20 20] /XStep 20 /YStep 20 /Matrix [0.8 0.6 -0.6 0.8 50 0]",
              "1 0 0 rg 0 0 10 20 re f"),
       {},
       true},
      {"a cell with a gap between steps",
       "/Pattern cs /P1 scn 0 0 100 100 re f",
       Tiling(1, "/BBox [0 0 6 6] /XStep 10 /YStep 10 /Matrix [1 0 0 1 0.4 0.4]",
              "1 0 0 rg 0 0 6 6 re f"),
       {{3, 3, kRed}, {8, 8, kWhite}, {53, 43, kRed}},
       true},
      {"cells of a fractional pixel size keep their step",
       "/Pattern cs /P1 scn 0 0 100 100 re f",
       Tiling(1, "/BBox [0 0 12.5 12.5] /XStep 12.5 /YStep 12.5", "1 0 0 rg 0 0 6.25 12.5 re f"),
       {{3, 50, kRed}, {9, 50, kWhite}, {77, 50, kRed}, {84, 50, kWhite}},
       false},
      {"tiny cells rendered at 8 x 8 and scaled down",
       "/Pattern cs /P1 scn 0 0 100 100 re f",
       Tiling(1, "/BBox [0 0 2 2] /XStep 2 /YStep 2", "0 1 0 rg 0 0 2 2 re f"),
       {{50, 50, kGreen}, {3, 97, kGreen}},
       true},
      {"a cell larger than the area is drawn once as vectors",
       "/Pattern cs /P1 scn 0 0 100 100 re f",
       Tiling(1, "/BBox [0 0 200 200] /XStep 200 /YStep 200", "1 0 0 rg 0 0 50 200 re f"),
       {{25, 50, kRed}, {75, 50, kWhite}},
       true},
      {"an uncoloured vector cell takes the fill colour",
       "/CS0 cs 0 0 1 /P1 scn 0 0 100 100 re f",
       Tiling(2, "/BBox [0 0 200 200] /XStep 200 /YStep 200", "0 0 50 200 re f"),
       {{25, 50, kBlue}, {75, 50, kWhite}},
       true},
      {"translucent paint over tiles",
       "/Half gs /Pattern cs /P1 scn 0 0 100 100 re f",
       Tiling(1, "/BBox [0 0 10 10] /XStep 10 /YStep 10", kQuarters),
       {{12, 12, 0xFF8080}, {17, 17, 0x8080FF}, {17, 12, kWhite}},
       true},
      {"translucent paint over vector cells",
       "/Half gs /Pattern cs /P1 scn 0 0 100 100 re f",
       Tiling(1, "/BBox [0 0 200 200] /XStep 200 /YStep 200", "1 0 0 rg 0 0 50 200 re f"),
       {{25, 50, 0xFF8080}, {75, 50, kWhite}},
       true},
      {"translucent uncoloured stroke over vector cells",
       "/Half gs /CS0 CS 0 0 1 /P1 SCN 8 w 10 50 m 90 50 l S",
       Tiling(2, "/BBox [0 0 200 200] /XStep 200 /YStep 200", "0 0 200 200 re f"),
       {{50, 50, 0x8080FF}, {50, 60, kWhite}},
       true},
      {"a step of 0 draws the cell once",
       "/Pattern cs /P1 scn 0 0 100 100 re f",
       Tiling(1, "/BBox [0 0 10 10] /XStep 0 /YStep 0 /Matrix [1 0 0 1 20 20]",
              "1 0 0 rg 0 0 10 10 re f"),
       {{25, 25, kRed}, {45, 25, kWhite}, {25, 45, kWhite}, {15, 25, kWhite}},
       false},
      {"a box mapped far beyond any device is one vector cell",
       "/Pattern cs /P1 scn 0 0 100 100 re f",
       Tiling(1,
              "/BBox [0 0 1 1] /XStep 1 /YStep 1 /Matrix [1000000000000000000000000000000 0 0 "
              "1000000000000000000000000000000 0 0]",
              "1 0 0 rg 0 0 1 1 re f"),
       {{50, 50, kRed}, {2, 97, kRed}},
       false},
      {"a step far below a pixel is bounded and left undrawn",
       "/Pattern cs /P1 scn 0 0 100 100 re f",
       Tiling(1, "/BBox [0 0 10 10] /XStep 0.001 /YStep 0.001", "1 0 0 rg 0 0 10 10 re f"),
       {{50, 50, kWhite}},
       false},
      {"vector cells far below a pixel are bounded and left undrawn",
       "/Pattern cs /P1 scn 0 0 100 100 re f",
       Tiling(1, "/BBox [0 0 200 200] /XStep 0.001 /YStep 0.001", "1 0 0 rg 0 0 200 200 re f"),
       {{50, 50, kWhite}},
       false},
      {"a cell painting with another pattern",
       "/Pattern cs /P1 scn 0 0 100 100 re f",
       Stream("/PatternType 1 /PaintType 1 /BBox [0 0 50 50] /XStep 50 /YStep 50"
              " /Resources << /Pattern << /P2 6 0 R >> >>",
              "/Pattern cs /P2 scn 0 0 50 50 re f"),
       {{12, 12, kRed}, {17, 17, kBlue}, {62, 62, kRed}, {67, 67, kBlue}, {67, 62, kWhite}},
       true,
       Tiling(1, "/BBox [0 0 10 10] /XStep 10 /YStep 10", kQuarters)},
      {"a cell that paints with its own pattern ends",
       "/Pattern cs /P1 scn 0 0 100 100 re f",
       Stream("/PatternType 1 /PaintType 1 /BBox [0 0 10 10] /XStep 10 /YStep 10"
              " /Resources << /Pattern << /P1 5 0 R >> >>",
              "/Pattern cs /P1 scn 0 0 5 5 re f 1 0 0 rg 5 5 5 5 re f"),
       {{7, 7, kRed}, {57, 57, kRed}},
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The pattern goes first to become object 5, and the inner one follows as object 6, matching
    // the references in the resources.
    std::vector<std::string> objects = {c.pattern};
    if (!c.inner.empty()) objects.push_back(c.inner);
    const std::string bytes = OnePage(c.content, kPatternResources, objects);
    generated_pdf::GeneratedPage page(bytes);
    CQZ_Bitmap bitmap;
    // Started after the page is built, so only the rendering is timed.
    auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(page.Render(&bitmap));
    // Guards the cases that could run almost without end: a step of 0.001 over 100 units would
    // mean 100000 x 100000 cells, and a cell that paints with its own pattern would recurse. The
    // limit is checked only once Render has returned, so it reports slow rendering but cannot
    // interrupt it.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
    for (const Probe& p : c.probes)
      EXPECT_TRUE(Near(At(bitmap, p.x, p.y), p.rgb, 3)) << "at " << p.x << ", " << p.y;
    if (!c.oracles) continue;
    generated_pdf::ExpectOraclesAgree(bitmap, page, 6, 0.01);
  }
}

}  // namespace

namespace {

// Pattern paint of other kinds: shading patterns for fills and strokes, and
// text filled or stroked with patterns, which is visible only inside the
// glyphs.
TEST_F(TilingPattern, ShadingPatternsAndPatternTextAgainstOracles) {
  ASSERT_TRUE(EngineReady());
  // Runs from red at x = 0 to blue at x = 100. At x = 12 red is about 0.88 * 255 = 224 and blue
  // about 31, which 0xE1001E matches within the tolerance.
  const std::string axial =
      "<< /PatternType 2 /Shading << /ShadingType 2 /ColorSpace /DeviceRGB /Coords [0 0 100 0]"
      " /Function << /FunctionType 2 /Domain [0 1] /C0 [1 0 0] /C1 [0 0 1] /N 1 >>"
      " /Extend [true true] >> >>";
  // The matrix moves the centre to (50, 50). The probe at (10, 50) is 40 of 50 units out, at 0.8:
  // red 1 - 0.8 = 0.2 gives 0x33 and green 1 - 0.5 * 0.8 = 0.6 gives 0x99.
  const std::string radial =
      "<< /PatternType 2 /Matrix [1 0 0 1 50 50] /Shading << /ShadingType 3 /ColorSpace"
      " /DeviceRGB /Coords [0 0 0 0 0 50] /Function << /FunctionType 2 /Domain [0 1]"
      " /C0 [1 1 0] /C1 [0 0.5 0] /N 1 >> /Extend [true true] >> >>";
  // The stripes run the full height of the cell, so only x decides the colour inside a glyph: 14
  // is 4 into its cell and red, 17 is 7 into it and blue.
  const std::string stripes = Tiling(1, "/BBox [0 0 10 10] /XStep 10 /YStep 10",
                                     "1 0 0 rg 0 0 5 10 re f 0 0 1 rg 5 0 5 10 re f");
  const std::string font = "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica-Bold >>";
  // Expects the pattern as the first object and the font as the second.
  const char* text_resources = "<< /Pattern << /P1 5 0 R >> /Font << /F1 6 0 R >> >>";
  // Unlike in Case, oracles defaults to true here, so only the row that opts out names it.
  struct PaintCase {
    const char* what;
    std::string content;
    std::string resources;
    std::vector<std::string> objects;
    std::vector<Probe> probes;
    // Both tools stroke pattern text in black: checked by value only.
    bool oracles = true;
  } cases[] = {
      {"axial shading fill",
       "/Pattern cs /P1 scn 10 10 80 80 re f",
       kPatternResources,
       {axial},
       {{5, 50, kWhite}, {12, 50, 0xE1001E}, {88, 50, 0x1E00E1}}},
      {"radial shading stroke",
       "/Pattern CS /P1 SCN 12 w 10 10 80 80 re S",
       kPatternResources,
       {radial},
       {{50, 50, kWhite}, {10, 50, 0x339900}}},
      {"text filled with a tiling pattern",
       "/Pattern cs /P1 scn BT /F1 90 Tf 5 20 Td (H) Tj ET",
       text_resources,
       {stripes, font},
       {{2, 50, kWhite}, {50, 95, kWhite}, {14, 50, kRed}, {17, 50, kBlue}}},
      {"text stroked with a shading pattern",
       "/Pattern CS /P1 SCN 3 w BT 1 Tr /F1 90 Tf 5 20 Td (H) Tj ET",
       text_resources,
       {axial, font},
       {{2, 50, kWhite}, {50, 95, kWhite}, {11, 50, 0xE1001E}, {16, 50, kWhite}},
       false},
  };
  for (const PaintCase& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string bytes = OnePage(c.content, c.resources, c.objects);
    generated_pdf::GeneratedPage page(bytes);
    CQZ_Bitmap bitmap;
    ASSERT_TRUE(page.Render(&bitmap));
    // The tolerance is wider than for flat tiles because shading colours change along the axis:
    // half a unit shifts a channel by about 1.3.
    for (const Probe& p : c.probes)
      EXPECT_TRUE(Near(At(bitmap, p.x, p.y), p.rgb, 6)) << "at " << p.x << ", " << p.y;
    // Counts the pixels that are not exactly white, smoothed edges included. It catches a page
    // that stayed almost empty, where the white probes would still pass; the radial frame alone
    // covers about 92 * 92 - 68 * 68 = 3840 pixels.
    int painted = 0;
    for (int y = 0; y < generated_pdf::kPageSize; ++y)
      for (int x = 0; x < generated_pdf::kPageSize; ++x) painted += At(bitmap, x, y) != kWhite;
    EXPECT_GT(painted, 200);
    if (!c.oracles) continue;
    generated_pdf::ExpectOraclesAgree(bitmap, page, 6, 0.01);
  }
}

}  // namespace
