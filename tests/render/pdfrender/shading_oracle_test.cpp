// The seven shading types rendered by us and by the reference renderers
// (mutool draw, pdftoppm) at 144 dots per inch, compared pixel by pixel
// inside the shadings: within the tolerance of at least one of them
// everywhere, and of each nearly everywhere.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "tests/render/pdfrender/shading_test_support.h"

namespace {

using shading_test::Bytes;
using shading_test::Image;
using shading_test::ShadingPdf;

constexpr int kSize = 200;     // pixels for the 100-point page
constexpr int kTolerance = 6;  // levels per channel inside a shading
constexpr int kEdgeStep = 24;  // a larger step to a neighbour marks an edge

std::string Coord(float v) { return Bytes({std::round(v / 100 * 65535)}, 2); }
std::string Color(float r, float g, float b) {
  return Bytes({std::round(r * 255), std::round(g * 255), std::round(b * 255)});
}
std::string Point(float x, float y) { return Coord(x) + Coord(y); }

std::string MeshDict(int type, const std::string& extra = "") {
  return "/ShadingType " + std::to_string(type) +
         " /ColorSpace /DeviceRGB /BitsPerCoordinate 16 /BitsPerComponent 8 /BitsPerFlag 8 "
         "/Decode [0 100 0 100 0 1 0 1 0 1] " +
         extra;
}

struct Fixture {
  const char* name;
  std::string pdf;
};

std::vector<Fixture> Fixtures() {
  const std::string ramp =
      "/Function << /FunctionType 2 /Domain [0 1] /N 1 /C0 [1 0.2 0] /C1 [0 0.3 1] >>";
  // Free-form: a fan of three triangles around the middle.
  std::string freeform;
  auto vertex = [](int flag, float x, float y, float r, float g, float b) {
    return Bytes({double(flag)}) + Point(x, y) + Color(r, g, b);
  };
  freeform += vertex(0, 50, 50, 1, 1, 1) + vertex(0, 5, 10, 1, 0, 0) + vertex(0, 95, 5, 0, 1, 0);
  freeform += vertex(2, 90, 95, 0, 0, 1) + vertex(2, 8, 90, 1, 1, 0);
  // Lattice: three rows of three, slightly irregular.
  std::string lattice;
  const float xs[3] = {5, 48, 95}, ys[3] = {5, 55, 95};
  for (int row = 0; row < 3; ++row)
    for (int col = 0; col < 3; ++col)
      lattice += Point(xs[col] + 3 * row, ys[row] + 2 * col) +
                 Color(col / 2.0f, row / 2.0f, 1 - (row + col) / 4.0f);
  // Coons: a patch with a bulging top edge, and a patch of flag 1 above it
  // that shares that edge (points in stream order).
  const float lower[12][2] = {{10, 10}, {10, 23}, {10, 37}, {10, 50}, {37, 58}, {63, 58},
                              {90, 50}, {90, 37}, {90, 23}, {90, 10}, {63, 10}, {37, 10}};
  const float upper[8][2] = {{90, 63}, {90, 77}, {90, 90}, {63, 90},
                             {37, 90}, {10, 90}, {10, 77}, {10, 63}};
  const std::string corner_colors =
      Color(1, 0, 0) + Color(0, 0.8f, 0) + Color(0, 0, 1) + Color(1, 1, 0.5f);
  std::string patch = Bytes({0});
  for (const auto& p : lower) patch += Point(p[0], p[1]);
  patch += corner_colors + Bytes({1});
  for (const auto& p : upper) patch += Point(p[0], p[1]);
  patch += Color(0.2f, 0.2f, 0.2f) + Color(1, 0.5f, 0);
  // Tensor: a straight-edged square whose inner points lie where the
  // Coons surface puts them.
  const float square[16][2] = {{10, 10}, {10, 37}, {10, 63}, {10, 90}, {37, 90}, {63, 90},
                               {90, 90}, {90, 63}, {90, 37}, {90, 10}, {63, 10}, {37, 10},
                               {37, 37}, {37, 63}, {63, 63}, {63, 37}};
  std::string tensor = Bytes({0});
  for (const auto& p : square) tensor += Point(p[0], p[1]);
  tensor += corner_colors;
  return {
      {"function-based",
       ShadingPdf("<< /ShadingType 1 /ColorSpace /DeviceRGB /Matrix [80 0 0 80 10 10] "
                  "/Function 6 0 R >>",
                  "",
                  {shading_test::Stream("/FunctionType 4 /Domain [0 1 0 1] /Range [0 1 0 1 0 1]",
                                        "{ 2 copy mul }")})},
      {"axial", ShadingPdf("<< /ShadingType 2 /ColorSpace /DeviceRGB /Coords [10 10 90 60] "
                           "/Extend [true true] " +
                           ramp + " >>")},
      {"radial", ShadingPdf("<< /ShadingType 3 /ColorSpace /DeviceRGB /Coords [40 40 5 60 60 45] "
                            "/Extend [true true] " +
                            ramp + " >>")},
      {"free-form Gouraud", ShadingPdf(MeshDict(4), freeform)},
      {"lattice Gouraud", ShadingPdf(MeshDict(5, "/VerticesPerRow 3"), lattice)},
      {"Coons patch", ShadingPdf(MeshDict(6), patch)},
      {"tensor patch", ShadingPdf(MeshDict(7), tensor)},
  };
}

class ShadingOracle : public shading_test::ShadingTest {};

TEST_F(ShadingOracle, SevenTypesMatchTheReferenceRenderers) {
  for (const Fixture& fixture : Fixtures()) {
    SCOPED_TRACE(fixture.name);
    const std::string path = shading_test::TempPath("oracle.pdf");
    shading_test::WriteFile(path, fixture.pdf);
    shading_test::Canvas canvas(kSize);
    const Image ours = shading_test::RenderOurs(path, canvas);
    const Image references[] = {
        shading_test::RenderReference(render_harness::Oracle::kMutool, path, 144),
        shading_test::RenderReference(render_harness::Oracle::kPdftoppm, path, 144)};
    std::remove(path.c_str());
    if (!references[0].width || !references[1].width) GTEST_SKIP() << "a reference tool failed";
    ASSERT_EQ(ours.width, kSize);
    for (const Image& reference : references) {
      ASSERT_EQ(reference.width, kSize);
      ASSERT_EQ(reference.height, kSize);
      const shading_test::Comparison result =
          shading_test::Compare(ours, reference, kTolerance, kEdgeStep);
      std::printf("%-18s compared %5d over %4d worst %3d\n", fixture.name, result.compared,
                  result.over, result.worst);
      std::fflush(stdout);  // before the next reference tool is started
      EXPECT_GT(result.compared, kSize * kSize / 4);
      // The references approximate differently (sampled functions,
      // subdivided triangles bleeding over their edges, the last column of
      // a domain): a few pixels may leave one of them.
      EXPECT_LE(result.over, result.compared / 200);
    }
    EXPECT_EQ(
        shading_test::CountBeyondBoth(ours, references[0], references[1], kTolerance, kEdgeStep),
        0);
  }
}

}  // namespace
