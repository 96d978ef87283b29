#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "pdf/page/cpdf_pattern.h"
#include "render/ge/cqz_rasterdriver.h"
#include "render/ge/cqz_vectorpath.h"
#include "render/pdfrender/cpdf_renderstatus.h"
#include "render/pdfrender/cpdf_shadingrenderer.h"
#include "tests/render/pdfrender/shading_test_support.h"

namespace {

using shading_test::Bytes;
using shading_test::Image;
using shading_test::ShadingPdf;
using shading_test::ShadingTest;

constexpr uint32_t kWhite = 0xFFFFFF;

struct Rgb {
  float r, g, b;
};

const Rgb kRed{1, 0, 0}, kGreen{0, 1, 0}, kBlue{0, 0, 1}, kYellow{1, 1, 0}, kOpaqueWhite{1, 1, 1};

uint32_t Pack(float r, float g, float b) {
  auto byte = [](float v) { return uint32_t(std::lround(std::fmin(std::fmax(v, 0), 1) * 255)); };
  return byte(r) << 16 | byte(g) << 8 | byte(b);
}

Rgb Mix(const Rgb& p, const Rgb& q, float t) {
  return {p.r + (q.r - p.r) * t, p.g + (q.g - p.g) * t, p.b + (q.b - p.b) * t};
}

::testing::AssertionResult Near(uint32_t actual, uint32_t expected, int tolerance) {
  if (shading_test::ChannelDifference(actual, expected) <= tolerance)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << render_test::Hex(actual) << " is not " << render_test::Hex(expected);
}

std::string Name(const Rgb& c) {
  return std::to_string(c.r) + " " + std::to_string(c.g) + " " + std::to_string(c.b);
}

// A linear ramp between two RGB colours.
std::string Ramp(const Rgb& from, const Rgb& to) {
  return "/Function << /FunctionType 2 /Domain [0 1] /N 1 /C0 [" + Name(from) + "] /C1 [" +
         Name(to) + "] >>";
}

// Axial and radial shadings paint the colour table entry (int)(s * 255),
// which holds the ramp at t = entry / 256. kNone: the pixel stays white.
constexpr float kNone = -1;

struct AxisProbe {
  int x, y;  // device pixel; page point (x, 100 - y)
  float s;
};

struct AxisCase {
  const char* what;
  std::string shading;
  std::vector<AxisProbe> probes;
};

TEST_F(ShadingTest, AxialAndRadialColoursFollowTheAxis) {
  const std::string red_blue = Ramp(kRed, kBlue), yellow_blue = Ramp(kYellow, kBlue);
  const AxisCase cases[] = {
      {"axial without Extend leaves both ends",
       "<< /ShadingType 2 /ColorSpace /DeviceRGB /Coords [10 0 90 0] " + red_blue + " >>",
       {{5, 50, kNone}, {10, 50, 0}, {30, 20, 0.25f}, {50, 90, 0.5f}, {95, 50, kNone}}},
      {"axial with Extend paints the end colours beyond",
       "<< /ShadingType 2 /ColorSpace /DeviceRGB /Coords [10 0 90 0] /Extend [true true] " +
           red_blue + " >>",
       {{2, 50, 0}, {70, 10, 0.75f}, {98, 50, 1}}},
      {"axial along a slanted axis",
       "<< /ShadingType 2 /ColorSpace /DeviceRGB /Coords [0 0 100 100] " + red_blue + " >>",
       {{50, 50, 0.5f}, {20, 60, 0.3f}, {90, 90, 0.5f}}},
      {"radial between concentric circles, extended outwards",
       "<< /ShadingType 3 /ColorSpace /DeviceRGB /Coords [50 50 0 50 50 40] "
       "/Extend [false true] " +
           yellow_blue + " >>",
       {{50, 50, 0}, {70, 50, 0.5f}, {50, 30, 0.5f}, {80, 50, 0.75f}, {98, 50, 1}}},
      {"radial ending inside its circle leaves the outside",
       "<< /ShadingType 3 /ColorSpace /DeviceRGB /Coords [50 50 0 50 50 40] " + yellow_blue + " >>",
       {{60, 50, 0.25f}, {95, 50, kNone}}},
      {"radial whose circles make a = 0 takes s = -c / b",
       "<< /ShadingType 3 /ColorSpace /DeviceRGB /Coords [0 50 0 50 50 50] " + yellow_blue + " >>",
       {{25, 50, 0.25f}, {60, 50, 0.6f}}},
      {"cone shrinking to the end circle: the smaller root paints inside",
       "<< /ShadingType 3 /ColorSpace /DeviceRGB /Coords [50 50 40 50 50 10] "
       "/Extend [false true] " +
           yellow_blue + " >>",
       {{75, 50, 0.5f}, {50, 75, 0.5f}, {55, 50, 1}, {97, 50, kNone}}},
      {"axial with coincident end points paints nothing",
       "<< /ShadingType 2 /ColorSpace /DeviceRGB /Coords [50 50 50 50] /Extend [true true] " +
           red_blue + " >>",
       {{50, 50, kNone}, {10, 10, kNone}, {90, 60, kNone}}},
      {"radial of two points (a = b = 0) paints nothing",
       "<< /ShadingType 3 /ColorSpace /DeviceRGB /Coords [50 50 0 50 50 0] /Extend [true true] " +
           yellow_blue + " >>",
       {{50, 50, kNone}, {10, 10, kNone}, {90, 60, kNone}}},
      {"BBox narrows the painted area",
       "<< /ShadingType 2 /ColorSpace /DeviceRGB /Coords [10 0 90 0] /Extend [true true] "
       "/BBox [0 0 50 100] " +
           red_blue + " >>",
       {{30, 50, 0.25f}, {48, 10, 0.475f}, {52, 50, kNone}, {90, 90, kNone}}},
      {"missing Coords draw nothing",
       "<< /ShadingType 2 /ColorSpace /DeviceRGB " + red_blue + " >>",
       {{50, 50, kNone}}},
  };
  for (const AxisCase& c : cases) {
    SCOPED_TRACE(c.what);
    const bool yellow = c.shading.find("/ShadingType 3") != std::string::npos;
    const Image image = Render(ShadingPdf(c.shading));
    ASSERT_EQ(image.width, shading_test::kPage);
    for (const AxisProbe& p : c.probes) {
      uint32_t expected = kWhite;
      if (p.s != kNone) {
        const float t = float(int(p.s * 255)) / 256;
        const Rgb color = yellow ? Mix(kYellow, kBlue, t) : Mix(kRed, kBlue, t);
        expected = Pack(color.r, color.g, color.b);
      }
      EXPECT_TRUE(Near(image.At(p.x, p.y), expected, 3)) << "at " << p.x << ", " << p.y;
    }
  }
}

TEST_F(ShadingTest, FunctionBasedShadingEvaluatesItsFunctionsInsideTheDomain) {
  // r = x, g = y, b = x y over the unit square scaled to the page; the
  // Domain keeps the left half.
  const std::string pdf = ShadingPdf(
      "<< /ShadingType 1 /ColorSpace /DeviceRGB /Domain [0 0.5 0 1] /Matrix [100 0 0 100 0 0] "
      "/Function 6 0 R >>",
      "",
      {shading_test::Stream("/FunctionType 4 /Domain [0 1 0 1] /Range [0 1 0 1 0 1]",
                            "{ 2 copy mul }")});
  const Image shaded = Render(pdf);
  ASSERT_EQ(shaded.width, shading_test::kPage);
  const int points[][2] = {{0, 99}, {20, 30}, {45, 5}, {10, 60}, {49, 49}, {60, 40}, {90, 90}};
  for (const auto& point : points) {
    const int x = point[0], y = point[1];
    const float u = x / 100.0f, v = (100 - y) / 100.0f;
    const uint32_t expected =
        u > 0.5f ? kWhite
                 : uint32_t(u * 255) << 16 | uint32_t(v * 255) << 8 | uint32_t(u * v * 255);
    EXPECT_TRUE(Near(shaded.At(x, y), expected, 2)) << "at " << x << ", " << y;
  }
}

// Mesh data: flags and colour components of one byte, coordinates of two
// bytes over Decode [0 100 0 100] (page points), colours over [0 1].
struct MeshVertex {
  float x, y;
  Rgb color;
};

std::string Coord(float v) { return Bytes({std::round(v / 100 * 65535)}, 2); }
std::string Color(const Rgb& c, float scale = 1) {
  return Bytes({std::round(c.r / scale * 255), std::round(c.g / scale * 255),
                std::round(c.b / scale * 255)});
}
std::string Vertex(const MeshVertex& v) { return Coord(v.x) + Coord(v.y) + Color(v.color); }
std::string FlaggedVertex(int flag, const MeshVertex& v) {
  return Bytes({double(flag)}) + Vertex(v);
}

std::string MeshDict(int type, const std::string& extra = "",
                     const std::string& color_decode = "0 1 0 1 0 1") {
  return "/ShadingType " + std::to_string(type) +
         " /ColorSpace /DeviceRGB /BitsPerCoordinate 16 /BitsPerComponent 8 /BitsPerFlag 8 "
         "/Decode [0 100 0 100 " +
         color_decode + "] " + extra;
}

// The colour of a point inside a triangle, interpolated linearly.
uint32_t TriangleColor(const MeshVertex* t, float x, float y) {
  const float det = (t[1].x - t[0].x) * (t[2].y - t[0].y) - (t[2].x - t[0].x) * (t[1].y - t[0].y);
  const float u = ((x - t[0].x) * (t[2].y - t[0].y) - (t[2].x - t[0].x) * (y - t[0].y)) / det;
  const float v = ((t[1].x - t[0].x) * (y - t[0].y) - (x - t[0].x) * (t[1].y - t[0].y)) / det;
  const float w = 1 - u - v;
  return Pack(w * t[0].color.r + u * t[1].color.r + v * t[2].color.r,
              w * t[0].color.g + u * t[1].color.g + v * t[2].color.g,
              w * t[0].color.b + u * t[1].color.b + v * t[2].color.b);
}

// The four corners of a square mesh and its two triangles.
const MeshVertex kCorner00{10, 10, kRed}, kCorner10{90, 10, kGreen}, kCorner01{10, 90, kBlue},
    kCorner11{90, 90, kOpaqueWhite};
const MeshVertex kLowerLeft[3] = {kCorner00, kCorner10, kCorner01};
const MeshVertex kUpperRight[3] = {kCorner10, kCorner01, kCorner11};

struct MeshProbe {
  float x, y;                // page point
  const MeshVertex* inside;  // the triangle it lies in; null: stays white
};

struct MeshCase {
  const char* what;
  std::string dict;
  std::string data;
  std::vector<MeshProbe> probes;
};

TEST_F(ShadingTest, GouraudMeshesInterpolateAcrossTheirTriangles) {
  const MeshVertex through_row[3] = {{10, 10, kRed}, {90, 50, kGreen}, {10, 90, kBlue}};
  const MeshVertex clamped[3] = {{10, 10, kRed}, {90, 10, kRed}, {10, 90, kRed}};
  const MeshCase cases[] = {
      {"a free-form triangle and a vertex of flag 1 share an edge",
       MeshDict(4),
       FlaggedVertex(0, kCorner00) + FlaggedVertex(0, kCorner10) + FlaggedVertex(0, kCorner01) +
           FlaggedVertex(1, kCorner11),
       {{30, 30, kLowerLeft},
        {20, 60, kLowerLeft},
        {70, 70, kUpperRight},
        {85, 40, kUpperRight},
        {5, 50, nullptr},
        {95, 95, nullptr}}},
      {"flag 2 keeps the first and third vertices",
       MeshDict(4),
       FlaggedVertex(0, kCorner10) + FlaggedVertex(0, kCorner00) + FlaggedVertex(0, kCorner01) +
           FlaggedVertex(2, kCorner11),
       {{30, 30, kLowerLeft}, {70, 70, kUpperRight}}},
      {"a lattice of two rows makes the same two triangles",
       MeshDict(5, "/VerticesPerRow 2"),
       Vertex(kCorner00) + Vertex(kCorner10) + Vertex(kCorner01) + Vertex(kCorner11),
       {{30, 30, kLowerLeft}, {70, 70, kUpperRight}, {50, 95, nullptr}}},
      {"a row through a vertex exactly is painted",
       MeshDict(4),
       FlaggedVertex(0, through_row[0]) + FlaggedVertex(0, through_row[1]) +
           FlaggedVertex(0, through_row[2]),
       {{50, 50, through_row}, {80, 50, through_row}, {30, 50, through_row}}},
      {"vertices continuing no triangle are passed over",
       MeshDict(4),
       FlaggedVertex(1, {90, 90, kGreen}) + FlaggedVertex(2, {50, 95, kGreen}) +
           FlaggedVertex(0, kCorner00) + FlaggedVertex(0, kCorner10) + FlaggedVertex(0, kCorner01),
       {{30, 30, kLowerLeft}, {80, 85, nullptr}, {60, 90, nullptr}}},
      {"components beyond 1 are clamped before packing",
       MeshDict(4, "", "0 2 0 2 0 2"),
       Bytes({0}) + Coord(10) + Coord(10) + Color({1.5f, 0, 0}, 2) + Bytes({0}) + Coord(90) +
           Coord(10) + Color({1.5f, 0, 0}, 2) + Bytes({0}) + Coord(10) + Coord(90) +
           Color({1.5f, 0, 0}, 2),
       {{30, 30, clamped}}},
      {"a mesh that ends inside a triangle draws what it read",
       MeshDict(4),
       FlaggedVertex(0, kCorner00) + FlaggedVertex(0, kCorner10) + FlaggedVertex(0, kCorner01) +
           FlaggedVertex(0, kCorner11) + Bytes({0, 1}),
       {{30, 30, kLowerLeft}, {85, 85, nullptr}}},
      {"a lattice row longer than the data draws nothing",
       MeshDict(5, "/VerticesPerRow 1073741824"),
       Vertex(kCorner00) + Vertex(kCorner10) + Vertex(kCorner01) + Vertex(kCorner11),
       {{30, 30, nullptr}}},
  };
  for (const MeshCase& c : cases) {
    SCOPED_TRACE(c.what);
    const Image image = Render(ShadingPdf(c.dict, c.data));
    ASSERT_EQ(image.width, shading_test::kPage);
    for (const MeshProbe& p : c.probes) {
      const uint32_t expected = p.inside ? TriangleColor(p.inside, p.x, p.y) : kWhite;
      EXPECT_TRUE(Near(image.At(int(p.x), 100 - int(p.y)), expected, 6))
          << "at " << p.x << ", " << p.y;
    }
  }
}

// A rectangular patch with straight edges from its corners: corner 0 is
// point 0, corner 1 point 3, corner 2 point 6, corner 3 point 9; the
// boundary points lie at thirds of the edges, the inner points of a tensor
// patch at thirds across.
struct Patch {
  float corners[4][2];
  Rgb colors[4];

  // Bilinear in the corners: s along corner 0 to 3, t along corner 0 to 1.
  void At(float s, float t, float& x, float& y) const {
    const float* c = &corners[0][0];
    x = (1 - s) * ((1 - t) * c[0] + t * c[2]) + s * ((1 - t) * c[6] + t * c[4]);
    y = (1 - s) * ((1 - t) * c[1] + t * c[3]) + s * ((1 - t) * c[7] + t * c[5]);
  }
  std::string Data(int flag, bool tensor = false) const {
    // (s, t) in thirds of boundary points 0 to 11, then the inner ones.
    static const int kGrid[16][2] = {{0, 0}, {0, 1}, {0, 2}, {0, 3}, {1, 3}, {2, 3},
                                     {3, 3}, {3, 2}, {3, 1}, {3, 0}, {2, 0}, {1, 0},
                                     {1, 1}, {1, 2}, {2, 2}, {2, 1}};
    std::string out = Bytes({double(flag)});
    const int count = tensor ? 16 : 12;
    for (int i = flag ? 4 : 0; i < count; ++i) {
      float x, y;
      At(kGrid[i][0] / 3.0f, kGrid[i][1] / 3.0f, x, y);
      out += Coord(x) + Coord(y);
    }
    for (int i = flag ? 2 : 0; i < 4; ++i) out += Color(colors[i]);
    return out;
  }
  // The patch's parameters at an inside point; false outside.
  bool Locate(float x, float y, float& s, float& t) const {
    const float ex = corners[3][0] - corners[0][0], ey = corners[3][1] - corners[0][1];
    const float fx = corners[1][0] - corners[0][0], fy = corners[1][1] - corners[0][1];
    const float px = x - corners[0][0], py = y - corners[0][1];
    s = (px * ex + py * ey) / (ex * ex + ey * ey);
    t = (px * fx + py * fy) / (fx * fx + fy * fy);
    return s >= 0 && s <= 1 && t >= 0 && t <= 1;
  }
  uint32_t ColorAt(float s, float t) const {
    const Rgb c = Mix(Mix(colors[0], colors[1], t), Mix(colors[3], colors[2], t), s);
    return Pack(c.r, c.g, c.b);
  }
};

struct PatchCase {
  const char* what;
  std::string dict;
  std::string data;
  std::vector<const Patch*> shown;   // probes inside these must show them
  std::vector<const Patch*> hidden;  // probes inside these must stay white
  std::string content = "/Sh0 sh";
};

TEST_F(ShadingTest, PatchMeshesFillTheirCoonsSurface) {
  const Patch square{{{10, 10}, {10, 90}, {90, 90}, {90, 10}}, {kRed, kGreen, kBlue, kOpaqueWhite}};
  const Patch top{{{10, 50}, {10, 90}, {90, 90}, {90, 50}}, {kRed, kGreen, kBlue, kOpaqueWhite}};
  // Flag 3 continues along the first patch's points 9, 10, 11, 0: corner 0
  // at (90, 50) with its colour 3, corner 1 at (10, 50) with its colour 0.
  const Patch below{{{90, 50}, {10, 50}, {10, 10}, {90, 10}}, {kOpaqueWhite, kRed, kYellow, kBlue}};
  const Patch uniform{{{10, 10}, {10, 90}, {90, 90}, {90, 10}}, {kGreen, kGreen, kGreen, kGreen}};
  const Rgb orange{1, 0.5f, 0};
  const Patch small{{{10, 10}, {10, 45}, {45, 45}, {45, 10}}, {kRed, orange, kYellow, orange}};
  const Patch orphan{{{50, 50}, {50, 90}, {90, 90}, {90, 50}}, {kBlue, kBlue, kBlue, kBlue}};
  // Drawn 50 points to the right: a patch just beyond the right edge, and
  // one of flag 2 continuing from its edge of points 6 to 9 into the page.
  const Patch beyond{{{100, 10}, {100, 90}, {50, 90}, {50, 10}}, {kRed, kGreen, kBlue, kYellow}};
  const Patch back{{{50, 90}, {50, 10}, {0, 10}, {0, 90}}, {kBlue, kYellow, kOpaqueWhite, kRed}};
  const Patch back_on_page{{{100, 90}, {100, 10}, {50, 10}, {50, 90}},
                           {kBlue, kYellow, kOpaqueWhite, kRed}};
  const PatchCase cases[] = {
      {"a Coons patch", MeshDict(6), square.Data(0), {&square}, {}},
      {"a tensor patch is drawn as the Coons patch of its boundary",
       MeshDict(7),
       square.Data(0, true),
       {&square},
       {}},
      {"flag 3 shares the edge from point 9 to point 0",
       MeshDict(6),
       top.Data(0) + below.Data(3),
       {&top, &below},
       {}},
      {"a uniform patch", MeshDict(6), uniform.Data(0), {&uniform}, {}},
      {"a first patch sharing an edge is passed over",
       MeshDict(6),
       orphan.Data(1) + small.Data(0),
       {&small},
       {&orphan}},
      {"a patch outside the page still hands its colours on",
       MeshDict(6),
       beyond.Data(0) + back.Data(2),
       {&back_on_page},
       {},
       "1 0 0 1 50 0 cm /Sh0 sh"},
      {"a patch that ends early is not drawn",
       MeshDict(6),
       square.Data(0).substr(0, 30),
       {},
       {&square}},
  };
  for (const PatchCase& c : cases) {
    SCOPED_TRACE(c.what);
    const Image shaded = Render(ShadingPdf(c.dict, c.data, {}, c.content));
    ASSERT_EQ(shaded.width, shading_test::kPage);
    for (int y = 12; y < 90; y += 7) {
      for (int x = 12; x < 90; x += 7) {
        const float px = x + 0.5f, py = y + 0.5f;
        uint32_t expected = kWhite;
        bool probe = false;
        float ps, pt;
        for (const Patch* patch : c.shown) {
          if (patch->Locate(px, py, ps, pt)) {
            expected = patch->ColorAt(ps, pt);
            probe = true;
          }
        }
        for (const Patch* patch : c.hidden) probe = probe || patch->Locate(px, py, ps, pt);
        if (!probe) continue;
        EXPECT_TRUE(Near(shaded.At(x, 99 - y), expected, 8)) << "at " << px << ", " << py;
      }
    }
  }
}

// A mesh whose Decode range overflows: its coordinates become infinite.
std::string Infinite(int type) {
  std::string dict = MeshDict(type);
  return dict.replace(dict.find("0 100 0 100"), 11, "-3e38 3e38 -3e38 3e38");
}

TEST_F(ShadingTest, HostileMeshesEndWithinTheirWorkBudget) {
  // Thousands of triangles and patches over the whole page: the work
  // budget ends each mesh long before its last (green) records.
  std::string triangles, patches;
  const Patch page{{{0, 0}, {0, 100}, {100, 100}, {100, 0}}, {kRed, kRed, kRed, kRed}};
  const Patch last{{{0, 0}, {0, 100}, {100, 100}, {100, 0}}, {kGreen, kGreen, kGreen, kGreen}};
  for (int i = 0; i < 6000; ++i) {
    const Rgb color = i < 5900 ? kRed : kGreen;
    triangles += FlaggedVertex(0, {0, 0, color}) + FlaggedVertex(0, {100, 0, color}) +
                 FlaggedVertex(0, {0, 100, color});
  }
  for (int i = 0; i < 3000; ++i) patches += (i < 2900 ? page : last).Data(0);
  const Patch corners{{{0, 0}, {0, 100}, {100, 100}, {100, 0}}, {kRed, kGreen, kBlue, kYellow}};
  const struct {
    const char* what;
    std::string dict, data;
    int x, y;
    uint32_t expected;
  } cases[] = {
      {"triangles", MeshDict(4), triangles, 20, 80, 0xFF0000},
      {"patches", MeshDict(6), patches, 50, 50, 0xFF0000},
      {"a patch of infinite coordinates is not drawn", Infinite(6), corners.Data(0), 50, 50,
       kWhite},
      {"a triangle of infinite coordinates is not drawn", Infinite(4),
       FlaggedVertex(0, kCorner00) + FlaggedVertex(0, kCorner10) + FlaggedVertex(0, kCorner01), 20,
       80, kWhite},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const Image image = Render(ShadingPdf(c.dict, c.data));
    ASSERT_EQ(image.width, shading_test::kPage);
    EXPECT_TRUE(Near(image.At(c.x, c.y), c.expected, 2));
  }

  // A patch a million pixels across with four corner colours splits only
  // until its colour steps are small; the page, near its middle, shows the
  // blend of all four.
  std::string dict = MeshDict(6);
  dict.replace(dict.find("0 100 0 100"), 11, "-1000000 1000000 -1000000 1000000");
  const Patch huge{{{-99, -99}, {-99, 99}, {99, 99}, {99, -99}}, {kRed, kGreen, kBlue, kYellow}};
  const Image image = Render(ShadingPdf(dict, huge.Data(0)));
  ASSERT_EQ(image.width, shading_test::kPage);
  EXPECT_TRUE(Near(image.At(50, 50), huge.ColorAt(0.5f, 0.5f), 8));
}

TEST_F(ShadingTest, ColourModesRecolourTheShading) {
  // Colour mode 3 keeps only the coverage: a half-opaque blue shading over
  // white becomes an even gray, not a tinted one. Colour mode 1 maps the
  // gray level of red (76) onto the ramp from black to white.
  const auto flat = [](const Rgb& color) {
    return "<< /ShadingType 2 /ColorSpace /DeviceRGB /Coords [0 0 100 0] /Extend [true true] " +
           Ramp(color, color) + " >>";
  };
  const struct {
    int32_t mode;
    std::string shading, content, resources;
    uint32_t expected;
  } cases[] = {
      {PDF_RENDER_COLOR_WHITE, flat(kBlue), "/GS0 gs /Sh0 sh",
       "/ExtGState << /GS0 << /ca 0.5 >> >>", 0xBFBFBF},
      {PDF_RENDER_COLOR_WHITE, flat(kBlue), "/Sh0 sh", "", kWhite},
      {PDF_RENDER_COLOR_GRAY, flat(kRed), "/Sh0 sh", "", 0x4C4C4C},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    CPDF_RenderOptions options;
    options.color_mode = c.mode;
    const Image image = Render(ShadingPdf(c.shading, "", {}, c.content, c.resources), &options);
    ASSERT_EQ(image.width, shading_test::kPage);
    EXPECT_TRUE(Near(image.At(50, 50), c.expected, 2));
  }
}

TEST_F(ShadingTest, PrintersGetShadingsAtReducedResolutionOverTheirBackdrop) {
  // The printer reports about 317 dots per inch: the shading is rasterised
  // at 150 and stretched; where it paints nothing the green rectangle drawn
  // before it shows through the re-rendered backdrop.
  const std::string pdf = ShadingPdf(
      "<< /ShadingType 2 /ColorSpace /DeviceRGB /Coords [20 0 80 0] " + Ramp(kRed, kBlue) + " >>",
      "", {}, "0 1 0 rg 0 0 100 100 re f /Sh0 sh");
  const Image image = Render(pdf, nullptr, true);
  ASSERT_EQ(image.width, shading_test::kPage);
  EXPECT_TRUE(Near(image.At(10, 50), 0x00FF00, 2));
  EXPECT_TRUE(Near(image.At(90, 50), 0x00FF00, 2));
  for (int x : {30, 50, 70}) {
    const Rgb color = Mix(kRed, kBlue, (x - 20) / 60.0f);
    EXPECT_TRUE(Near(image.At(x, 50), Pack(color.r, color.g, color.b), 12)) << "at " << x;
  }
}

class HideAll : public IPDF_OCChecker {
 public:
  int32_t CheckOCG(const CPDF_Dictionary*) override { return 0; }
};

// The backdrop drawn again for a printer's shading keeps hidden layers hidden.
TEST_F(ShadingTest, PrinterShadingBackdropsLeaveHiddenLayersOut) {
  const std::string pdf = ShadingPdf(
      "<< /ShadingType 2 /ColorSpace /DeviceRGB /Coords [20 0 80 0] " + Ramp(kRed, kBlue) + " >>",
      "", {}, "/OC /L1 BDC 0 1 0 rg 0 0 100 100 re f EMC /Sh0 sh",
      "/Properties << /L1 << /Type /OCG >> >>");
  HideAll hide;
  CPDF_RenderOptions options;
  options.oc_checker = &hide;
  const Image image = Render(pdf, &options, true);
  ASSERT_EQ(image.width, shading_test::kPage);
  EXPECT_TRUE(Near(image.At(10, 50), kWhite, 2));
  EXPECT_TRUE(Near(image.At(90, 50), kWhite, 2));
}

TEST_F(ShadingTest, ShadingPatternsFillTheirPathOverTheirBackground) {
  // A path of 0..50 in both directions filled with a shading pattern whose
  // ramp covers 20..40 only: the Background paints the rest of the path.
  const std::string pdf = ShadingPdf(
      "<< /ShadingType 2 /ColorSpace /DeviceRGB /Coords [20 0 40 0] /Background [0 1 0] " +
          Ramp(kRed, kBlue) + " >>",
      "", {"<< /PatternType 2 /Shading 5 0 R >>"}, "0 0 50 50 re f");
  const std::string path = shading_test::TempPath("pattern.pdf");
  shading_test::WriteFile(path, pdf);
  shading_test::OpenedPage opened(path);
  std::remove(path.c_str());
  ASSERT_TRUE(opened.loaded());
  const CPDF_Object* dict = opened.document()->GetStore()->GetIndirectObject(6);
  CPDF_Pattern* pattern = opened.document()->LoadPattern(dict, false);
  ASSERT_TRUE(pattern && pattern->GetKind() == PDF_PATTERN_SHADING);
  shading_test::Canvas canvas;
  CPDF_RenderContext context;
  context.CreateForPage(&opened.page());
  CPDF_RenderStatus pass;
  ASSERT_TRUE(
      pass.Initialize(&context, canvas.device(), nullptr, nullptr, nullptr, nullptr, nullptr, 0));
  const CQZ_AffineMatrix matrix = opened.page().GetDisplayMatrix(0, 0, 100, 100, 0);
  pass.DrawShadingPattern(static_cast<CPDF_ShadingPattern*>(pattern),
                          static_cast<const CPDF_PathObject*>(opened.object(0)), matrix, false);
  const Image image = canvas.image();
  EXPECT_TRUE(Near(image.At(10, 75), 0x00FF00, 2));
  EXPECT_TRUE(Near(image.At(45, 75), 0x00FF00, 2));
  const Rgb middle = Mix(kRed, kBlue, float(int(0.5f * 255)) / 256);
  EXPECT_TRUE(Near(image.At(30, 75), Pack(middle.r, middle.g, middle.b), 3));
  EXPECT_TRUE(Near(image.At(60, 75), kWhite, 0));
  EXPECT_TRUE(Near(image.At(30, 25), kWhite, 0));
}

// A raster driver that records the box of every path it fills.
class FillRecorder : public CQZ_RasterDriver {
 public:
  explicit FillRecorder(CQZ_Bitmap* bitmap, std::vector<CQZ_RectF>* boxes)
      : CQZ_RasterDriver(bitmap), boxes_(boxes) {}
  int DrawPath(const CQZ_VectorPath* path, const CQZ_AffineMatrix* matrix,
               const CQZ_StrokeStyle* style, uint32_t fill_argb, uint32_t stroke_argb,
               int fill_mode) override {
    boxes_->push_back(path->GetBoundingBox());
    return CQZ_RasterDriver::DrawPath(path, matrix, style, fill_argb, stroke_argb, fill_mode);
  }

 private:
  std::vector<CQZ_RectF>* boxes_;
};

// A 100 x 100 bitmap whose patch fills are recorded (their bounding boxes)
// as they are drawn.
struct RecordedFills {
  CQZ_Bitmap bitmap;
  std::vector<CQZ_RectF> boxes;
  CQZ_BitmapDevice device;
  CQZ_VectorPath outline;
  bool Ready() {
    if (!bitmap.Create(100, 100, QZ_FMT_ARGB) || !device.Attach(&bitmap) ||
        !outline.SetPointCount(13))
      return false;
    bitmap.Clear(0);
    device.SetDriver(new FillRecorder(&bitmap, &boxes));
    return true;
  }
  CPDF_PatchDrawing Drawing(int64_t work) { return {&device, &outline, {}, 255, work}; }
};

// A straight curve in power form.
CPDF_PatchCurve Line(float x0, float y0, float x1, float y1) {
  return {{0, 0, x1 - x0, x0}, {0, 0, y1 - y0, y0}};
}

TEST(CoonPatch, SplitsOnlyWhereTheColourChanges) {
  const int kRgb[][3] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}};
  const struct {
    const char* what;
    float size;     // the patch spans 10 .. 10 + size both ways
    int colors[4];  // indices into kRgb for corners 0 to 3
    size_t min_fills, max_fills;
    float min_width, max_width, max_height;  // of every fill
  } cases[] = {
      {"a uniform patch is filled once", 80, {0, 0, 0, 0}, 1, 1, 80, 80, 80},
      // Corners 0 and 3 (and 1 and 2) alike: the colour changes along t
      // only, so every fill spans the whole patch along s.
      {"colour along t only splits along t", 80, {0, 3, 3, 0}, 64, 128, 80, 80, 2},
      {"a small patch of four colours splits below 2 pixels", 6, {0, 1, 2, 3}, 16, 64, 0, 2, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    RecordedFills fills;
    ASSERT_TRUE(fills.Ready());
    CPDF_PatchDrawing drawing = fills.Drawing(PDF_GetMeshWorkBudget(&fills.bitmap));
    for (int i = 0; i < 4; ++i)
      for (int k = 0; k < 3; ++k) drawing.colors[i][k] = kRgb[c.colors[i]][k];
    const float lo = 10, hi = 10 + c.size;
    // a: corner 0 to 3 along x, b: corner 0 to 1 along y.
    const CPDF_PatchCurves curves{Line(lo, lo, hi, lo), Line(lo, lo, lo, hi), Line(lo, hi, hi, hi),
                                  Line(hi, lo, hi, hi)};
    PDF_FillCoonPatch(drawing, 1, 1, 0, 0, curves);
    EXPECT_GE(fills.boxes.size(), c.min_fills);
    EXPECT_LE(fills.boxes.size(), c.max_fills);
    for (const CQZ_RectF& box : fills.boxes) {
      EXPECT_GE(box.right - box.left, c.min_width);
      EXPECT_LE(box.right - box.left, c.max_width);
      EXPECT_LE(box.top - box.bottom, c.max_height);
    }
  }
}

TEST(CoonPatch, ManyColouredSpecksEndWithinTheWorkBudget) {
  // Page-sized patches of four corner colours, each split into thousands of
  // specks: every fill is a rasterizer pass, so the work allowed bounds the
  // number of fills, not only the pixels they paint.
  RecordedFills fills;
  ASSERT_TRUE(fills.Ready());
  const int64_t budget = int64_t(1) << 20;
  CPDF_PatchDrawing drawing = fills.Drawing(budget);
  const int32_t corners[4][3] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}};
  std::copy(&corners[0][0], &corners[0][0] + 12, &drawing.colors[0][0]);
  const CPDF_PatchCurves curves{Line(0, 0, 100, 0), Line(0, 0, 0, 100), Line(0, 100, 100, 100),
                                Line(100, 0, 100, 100)};
  int patches = 0;
  while (drawing.work_left > 0 && patches < 100000) {
    PDF_FillCoonPatch(drawing, 1, 1, 0, 0, curves);
    ++patches;
  }
  EXPECT_LT(patches, 100000);
  EXPECT_LE(int64_t(fills.boxes.size()), budget / PDF_PATCH_FILL_WORK + 1);
}

}  // namespace
