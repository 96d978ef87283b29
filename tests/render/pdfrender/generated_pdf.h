// Helpers of the paint tests (patterns and soft masks): one-page files
// generated from content, resources and extra objects, rendered through the
// page renderer under a render engine, and compared with both oracle tools
// away from edges. The file writing and the comparison are the shading
// tests' own.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tests/render/pdfrender/harness/page_render.h"
#include "tests/render/pdfrender/shading_test_support.h"

namespace generated_pdf {

using shading_test::Stream;

// Pages are 100 x 100 points, rendered at 72 dpi: one pixel per point.
constexpr int kPageSize = shading_test::kPage;
constexpr float kDpi = 72;

// Objects 1 catalog, 2 pages, 3 the page, 4 its content; the extra objects
// follow as 5, 6, ...
inline std::string OnePage(const std::string& content, const std::string& resources,
                           const std::vector<std::string>& extra = {}) {
  std::vector<std::string> bodies = {
      "<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 100 100] /Resources " + resources +
          " /Contents 4 0 R >>",
      Stream("", content)};
  bodies.insert(bodies.end(), extra.begin(), extra.end());
  return shading_test::WritePdf(bodies);
}

// Suites of these tests run under one render engine.
class EngineSuite : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { engine_ = new render_harness::RenderEngine; }
  static void TearDownTestSuite() {
    delete engine_;
    engine_ = nullptr;
  }
  static bool EngineReady() { return engine_ && engine_->IsReady(); }

 private:
  static inline render_harness::RenderEngine* engine_ = nullptr;
};

// The generated file written to /tmp and opened with its page parsed; the
// file is removed with the object.
class GeneratedPage {
 public:
  explicit GeneratedPage(const std::string& bytes) : path_(WrittenPath(bytes)), opened_(path_) {}
  ~GeneratedPage() { std::remove(path_.c_str()); }
  GeneratedPage(const GeneratedPage&) = delete;
  GeneratedPage& operator=(const GeneratedPage&) = delete;

  bool loaded() const { return opened_.loaded(); }
  const std::string& path() const { return path_; }
  CPDF_Document* document() { return opened_.document(); }
  CPDF_Page& page() { return opened_.page(); }
  bool Render(CQZ_Bitmap* bitmap, const CPDF_RenderOptions* options = nullptr) {
    return loaded() && render_harness::RenderPage(page(), kDpi, bitmap, options);
  }

 private:
  static std::string WrittenPath(const std::string& bytes) {
    static int serial = 0;
    const std::string path = shading_test::TempPath("paint_" + std::to_string(serial++) + ".pdf");
    shading_test::WriteFile(path, bytes);
    return path;
  }

  std::string path_;
  shading_test::OpenedPage opened_;
};

// The colour at page point (x, y), y upward, as 0xRRGGBB.
inline uint32_t At(const CQZ_Bitmap& bitmap, int x, int y) {
  return bitmap.GetPixel(x, bitmap.GetHeight() - 1 - y) & 0xFFFFFF;
}

inline shading_test::Image ImageOf(const CQZ_Bitmap& bitmap) {
  shading_test::Image image;
  image.width = bitmap.GetWidth();
  image.height = bitmap.GetHeight();
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x) image.pixels.push_back(bitmap.GetPixel(x, y) & 0xFFFFFF);
  return image;
}

// The page rendered by the oracle tool and compared with ours where the
// reference holds no step above the tolerance.
inline shading_test::Comparison CompareWithOracle(const CQZ_Bitmap& ours, const GeneratedPage& page,
                                                  render_harness::Oracle oracle, int tolerance) {
  const shading_test::Image reference = shading_test::RenderReference(oracle, page.path(), kDpi);
  return shading_test::Compare(ImageOf(ours), reference, tolerance, tolerance);
}

// The share of compared pixels beyond the tolerance; 1 when none compared.
inline double Share(const shading_test::Comparison& c) {
  return c.compared ? double(c.over) / double(c.compared) : 1.0;
}

// Both oracle tools against ours: at most max_fraction of the compared
// pixels may differ by more than the tolerance. A tool that is missing or
// fails counts as not agreeing.
inline void ExpectOraclesAgree(const CQZ_Bitmap& ours, const GeneratedPage& page, int tolerance,
                               double max_fraction) {
  for (render_harness::Oracle oracle :
       {render_harness::Oracle::kMutool, render_harness::Oracle::kPdftoppm}) {
    SCOPED_TRACE(render_harness::OracleName(oracle));
    const shading_test::Comparison c = CompareWithOracle(ours, page, oracle, tolerance);
    EXPECT_GT(c.compared, 0);
    EXPECT_LE(double(c.over), max_fraction * double(c.compared))
        << c.over << " of " << c.compared << " pixels differ, largest by " << c.worst;
  }
}

// What the text of a page shows, shape aside: its ink (the sum of darkness
// over the page, in units of a black pixel) and the box of its dark pixels.
// Other readers draw standard fonts with other faces of the same metrics,
// so outlines differ pixel by pixel while weight and place agree.
struct Ink {
  double amount = 0;
  int left = -1, right = -1, top = -1, bottom = -1;  // pixels, y downward
};

inline Ink InkOf(const test_support::Pnm& image) {
  Ink ink;
  if (!test_support::IsWholeRgb(image)) return ink;
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      const uint8_t* p = &image.pixels[(size_t(y) * image.width + x) * 3];
      const int gray = (p[0] * 30 + p[1] * 59 + p[2] * 11) / 100;
      ink.amount += (255 - gray) / 255.0;
      if (gray >= 128) continue;
      if (ink.left < 0 || x < ink.left) ink.left = x;
      if (x > ink.right) ink.right = x;
      if (ink.top < 0) ink.top = y;
      ink.bottom = y;
    }
  }
  return ink;
}

// The page's ink by each oracle tool; a tool that fails gives no entry.
inline std::vector<Ink> OracleInks(const GeneratedPage& page) {
  std::vector<Ink> inks;
  for (render_harness::Oracle oracle :
       {render_harness::Oracle::kMutool, render_harness::Oracle::kPdftoppm}) {
    const std::string ppm =
        shading_test::TempPath(std::string("ink_") + render_harness::OracleName(oracle) + ".ppm");
    if (render_harness::RenderReference(oracle, page.path(), 0, kDpi, ppm, 30).Succeeded())
      inks.push_back(InkOf(test_support::ReadPnm(ppm)));
    std::remove(ppm.c_str());
  }
  return inks;
}

}  // namespace generated_pdf
