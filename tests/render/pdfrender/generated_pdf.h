// Helpers of the paint tests: one-page PDF files generated from content
// text, resources and extra objects, rendered through the page renderer and
// compared with the oracle tools away from edges.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "pdf/page/cpdf_document.h"
#include "pdf/page/cpdf_documentresourceloader.h"
#include "pdf/page/cpdf_page.h"
#include "render/ge/cqz_bitmap.h"
#include "render/ge/cqz_bitmapformat.h"
#include "tests/pdf/parser/parser_test_support.h"
#include "tests/render/pdfrender/harness/page_render.h"

namespace generated_pdf {

// Pages are 100 x 100 points, rendered at 72 dpi: one pixel per point.
constexpr int kPageSize = 100;
constexpr float kDpi = 72;

// A stream object body with the data and extra dictionary entries.
inline std::string Stream(const std::string& entries, const std::string& data) {
  return "<< " + entries + " /Length " + std::to_string(data.size()) + " >>\nstream\n" + data +
         "\nendstream";
}

// Objects 1 catalog, 2 pages, 3 the page, 4 its content; the extra objects
// follow as 5, 6, ...
inline std::string OnePage(const std::string& content, const std::string& resources,
                           const std::vector<std::string>& extra = {}) {
  pdf_test::PdfParts parts;
  parts.bodies = {"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                  "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 100 100] /Resources " + resources +
                      " /Contents 4 0 R >>",
                  Stream("", content)};
  parts.bodies.insert(parts.bodies.end(), extra.begin(), extra.end());
  return pdf_test::MakePdf(parts);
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

// The generated file opened from memory with its page parsed, under a
// running render_harness::RenderEngine.
class GeneratedPage {
 public:
  explicit GeneratedPage(const std::string& bytes) : pdf_(bytes) {
    CPDF_Document* document = pdf_.document();
    if (!document || document->GetPageCount() < 1) return;
    loader_.reset(new CPDF_DocumentResourceLoader(document));
    page_.Load(document, document->GetPage(0), true, loader_.get());
    page_.ParseContent(nullptr);
    loaded_ = true;
  }
  bool loaded() const { return loaded_; }
  CPDF_Document* document() { return pdf_.document(); }
  CPDF_Page& page() { return page_; }
  bool Render(CQZ_Bitmap* bitmap, const CPDF_RenderOptions* options = nullptr) {
    return loaded_ && render_harness::RenderPage(page_, kDpi, bitmap, options);
  }

 private:
  pdf_test::OpenedPdf pdf_;
  std::unique_ptr<CPDF_DocumentResourceLoader> loader_;
  CPDF_Page page_;
  bool loaded_ = false;
};

// A file of the test's own in /tmp, removed with the object.
class TempFile {
 public:
  TempFile(const std::string& name, const std::string& bytes)
      : path_("/tmp/pw_" + std::to_string(getpid()) + "_" + name) {
    FILE* file = std::fopen(path_.c_str(), "wb");
    if (!file) return;
    written_ = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    written_ = std::fclose(file) == 0 && written_;
  }
  ~TempFile() { std::remove(path_.c_str()); }
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;
  const std::string& path() const { return path_; }
  bool written() const { return written_; }

 private:
  std::string path_;
  bool written_ = false;
};

// The colour at page point (x, y), y upward, as 0xRRGGBB.
inline uint32_t At(const CQZ_Bitmap& bitmap, int x, int y) {
  return bitmap.GetPixel(x, bitmap.GetHeight() - 1 - y) & 0xFFFFFF;
}

// Pixels of the reference whose neighbourhood (two pixels each way) holds
// no step above the tolerance are compared; edges of shapes are skipped.
struct Comparison {
  int64_t compared = 0;
  int64_t differing = 0;
  int max_delta = 0;
};

inline int ChannelDelta(const test_support::Pnm& image, int x0, int y0, int x1, int y1) {
  int delta = 0;
  for (int c = 0; c < 3; ++c) {
    int a = image.pixels[(size_t(y0) * image.width + x0) * 3 + c];
    int b = image.pixels[(size_t(y1) * image.width + x1) * 3 + c];
    delta = std::max(delta, a > b ? a - b : b - a);
  }
  return delta;
}

inline Comparison CompareAwayFromEdges(const CQZ_Bitmap& bitmap, const test_support::Pnm& reference,
                                       int tolerance) {
  Comparison result;
  const int radius = 2;
  int width = std::min(bitmap.GetWidth(), reference.width);
  int height = std::min(bitmap.GetHeight(), reference.height);
  if (!test_support::IsWholeRgb(reference)) return result;
  for (int y = radius; y < height - radius; ++y) {
    for (int x = radius; x < width - radius; ++x) {
      bool flat = true;
      for (int dy = -radius; dy <= radius && flat; ++dy)
        for (int dx = -radius; dx <= radius && flat; ++dx)
          flat = ChannelDelta(reference, x, y, x + dx, y + dy) <= tolerance;
      if (!flat) continue;
      ++result.compared;
      uint32_t ours = bitmap.GetPixel(x, y);
      const uint8_t* theirs = &reference.pixels[(size_t(y) * reference.width + x) * 3];
      int delta = 0;
      for (int c = 0; c < 3; ++c) {
        int mine = (ours >> (16 - 8 * c)) & 0xFF;
        delta = std::max(delta, mine > theirs[c] ? mine - theirs[c] : theirs[c] - mine);
      }
      result.max_delta = std::max(result.max_delta, delta);
      if (delta > tolerance) ++result.differing;
    }
  }
  return result;
}

// The file rendered by both oracle tools and compared with ours; tools that
// are not installed are skipped. At most max_fraction of the compared pixels
// may differ.
inline void ExpectOraclesAgree(const CQZ_Bitmap& ours, const TempFile& pdf, int tolerance,
                               double max_fraction) {
  for (render_harness::Oracle oracle :
       {render_harness::Oracle::kMutool, render_harness::Oracle::kPdftoppm}) {
    SCOPED_TRACE(render_harness::OracleName(oracle));
    const std::string ppm = pdf.path() + ".ppm";
    render_harness::RunResult run =
        render_harness::RenderReference(oracle, pdf.path(), 0, kDpi, ppm, 30);
    if (!run.started || (!run.Succeeded() && run.exit_code == 127)) continue;
    ASSERT_TRUE(run.Succeeded());
    test_support::Pnm reference = test_support::ReadPnm(ppm);
    std::remove(ppm.c_str());
    Comparison c = CompareAwayFromEdges(ours, reference, tolerance);
    EXPECT_GT(c.compared, 0);
    EXPECT_LE(double(c.differing), max_fraction * double(c.compared))
        << c.differing << " of " << c.compared << " pixels differ, largest by " << c.max_delta;
  }
}

}  // namespace generated_pdf
