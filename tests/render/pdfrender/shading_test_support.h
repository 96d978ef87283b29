// Helpers of the shading tests: a one-page PDF file of 100 x 100 points
// written around a shading, rendered by us into a white RGB bitmap and by
// the reference renderers (through the render harness), and a comparison of
// the two that forgives edges.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "pdf/page/cpdf_document.h"
#include "pdf/page/cpdf_documentresourceloader.h"
#include "pdf/page/cpdf_page.h"
#include "pdf/page/cpdf_pageobject.h"
#include "pdf/parser/cpdf_parser.h"
#include "render/ge/cqz_bitmap.h"
#include "render/ge/cqz_bitmapformat.h"
#include "render/ge/cqz_outputdevice.h"
#include "render/pdfrender/cpdf_rendercontext.h"
#include "render/pdfrender/cpdf_renderoptions.h"
#include "tests/render/pdfrender/harness/page_render.h"
#include "tests/render/pdfrender/render_test_support.h"
#include "tests/support/netpbm.h"
#include "tests/support/pdf_builder.h"

namespace shading_test {

constexpr int kPage = 100;  // points, and pixels at 72 dots per inch

using test_support::Stream;
using test_support::WritePdf;

// A page whose content paints the shading object 5 (dictionary, or stream
// dictionary entries when data is given) as /Sh0; objects 6 on follow.
inline std::string ShadingPdf(const std::string& shading, const std::string& data = "",
                              const std::vector<std::string>& more = {},
                              const std::string& content = "/Sh0 sh",
                              const std::string& resources = "") {
  std::vector<std::string> objects = {
      "<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 100 100] /Contents 4 0 R "
      "/Resources << /Shading << /Sh0 5 0 R >> " +
          resources + " >> >>",
      Stream("", content), data.empty() ? shading : Stream(shading, data)};
  objects.insert(objects.end(), more.begin(), more.end());
  return WritePdf(objects);
}

// Big-endian bytes of the values, each of the given byte width (a negative
// value as its two's complement).
inline std::string Bytes(const std::vector<double>& values, int width = 1) {
  std::string out;
  for (double value : values) {
    uint64_t v = static_cast<uint64_t>(static_cast<int64_t>(value));
    for (int i = width - 1; i >= 0; --i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
  }
  return out;
}

inline std::string TempPath(const std::string& name) {
  return "/tmp/pw_shading_" + std::to_string(getpid()) + "_" + name;
}

inline void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// An RGB image, row 0 at the top, as 0xRRGGBB values.
struct Image {
  int width = 0, height = 0;
  std::vector<uint32_t> pixels;
  uint32_t At(int x, int y) const { return pixels[size_t(y) * width + x]; }
};

// Empty for anything but whole 8-bit RGB rows.
inline Image FromPnm(const test_support::Pnm& pnm) {
  Image image;
  if (!test_support::IsWholeRgb(pnm)) return image;
  image.width = pnm.width;
  image.height = pnm.height;
  for (size_t i = 0; i < size_t(pnm.width) * pnm.height * 3; i += 3) {
    image.pixels.push_back(uint32_t(pnm.pixels[i]) << 16 | uint32_t(pnm.pixels[i + 1]) << 8 |
                           pnm.pixels[i + 2]);
  }
  return image;
}

// The first page of a file, parsed with the document's resources.
class OpenedPage {
 public:
  explicit OpenedPage(const std::string& path) {
    if (parser_.StartParse(CQZ_String8(path.c_str())) != PDF_PARSE_SUCCESS) return;
    CPDF_Document* document = parser_.GetDocument();
    loader_.reset(new CPDF_DocumentResourceLoader(document));
    page_.Load(document, document->GetPage(0), false, loader_.get());
    page_.ParseContent(nullptr);
    loaded_ = true;
  }
  bool loaded() const { return loaded_; }
  CPDF_Page& page() { return page_; }
  CPDF_Document* document() { return parser_.GetDocument(); }
  CPDF_PageObject* object(int index) {
    return CPDF_PageObjectHolder::GetObjectAt(page_.GetObjectList().FindIndex(index));
  }

 private:
  CPDF_Parser parser_;
  std::unique_ptr<CPDF_DocumentResourceLoader> loader_;
  CPDF_Page page_;
  bool loaded_ = false;
};

// A white RGB bitmap of size x size pixels with its device.
class Canvas {
 public:
  explicit Canvas(int size = kPage) {
    EXPECT_TRUE(bitmap_.Create(size, size, QZ_FMT_RGB));
    bitmap_.Clear(0xFFFFFFFF);
    device_.Attach(&bitmap_);
  }
  CQZ_BitmapDevice* device() { return &device_; }
  CQZ_Bitmap* bitmap() { return &bitmap_; }
  Image image() const { return FromPnm(render_harness::ToPnm(bitmap_)); }

 private:
  CQZ_Bitmap bitmap_;
  CQZ_BitmapDevice device_;
};

// The first page of the file rendered by us onto the canvas (the engine
// must be running).
inline Image RenderOurs(const std::string& path, Canvas& canvas,
                        const CPDF_RenderOptions* options = nullptr) {
  OpenedPage opened(path);
  if (!opened.loaded()) return Image();
  CPDF_RenderContext context;
  context.CreateForPage(&opened.page());
  const int size = canvas.bitmap()->GetWidth();
  CQZ_AffineMatrix matrix = opened.page().GetDisplayMatrix(0, 0, size, size, 0);
  context.AppendLayer(&opened.page(), &matrix);
  context.Render(canvas.device(), options, nullptr);
  return canvas.image();
}

inline int ChannelDifference(uint32_t p, uint32_t q) {
  int most = 0;
  for (int shift = 0; shift < 24; shift += 8) {
    int d = int((p >> shift) & 0xFF) - int((q >> shift) & 0xFF);
    most = std::max(most, d < 0 ? -d : d);
  }
  return most;
}

// A pixel inside the shading of the reference: its neighbours within two
// pixels all lie within edge_step of it (edges and outline seams are
// forgiven).
inline bool IsSmooth(const Image& reference, int x, int y, int edge_step) {
  const uint32_t here = reference.At(x, y);
  for (int dy = -2; dy <= 2; ++dy)
    for (int dx = -2; dx <= 2; ++dx)
      if (ChannelDifference(here, reference.At(x + dx, y + dy)) > edge_step) return false;
  return true;
}

struct Comparison {
  int compared = 0, over = 0, worst = 0;
};

// Our pixels against the reference's inside its shadings.
inline Comparison Compare(const Image& ours, const Image& reference, int tolerance, int edge_step) {
  Comparison result;
  for (int y = 2; y + 2 < reference.height; ++y) {
    for (int x = 2; x + 2 < reference.width; ++x) {
      if (!IsSmooth(reference, x, y, edge_step)) continue;
      ++result.compared;
      const int d = ChannelDifference(ours.At(x, y), reference.At(x, y));
      result.worst = std::max(result.worst, d);
      if (d > tolerance) ++result.over;
    }
  }
  return result;
}

// Pixels inside the shadings of both references where ours is beyond the
// tolerance of each.
inline int CountBeyondBoth(const Image& ours, const Image& first, const Image& second,
                           int tolerance, int edge_step) {
  int count = 0;
  for (int y = 2; y + 2 < first.height; ++y) {
    for (int x = 2; x + 2 < first.width; ++x) {
      if (!IsSmooth(first, x, y, edge_step) || !IsSmooth(second, x, y, edge_step)) continue;
      if (ChannelDifference(ours.At(x, y), first.At(x, y)) > tolerance &&
          ChannelDifference(ours.At(x, y), second.At(x, y)) > tolerance)
        ++count;
    }
  }
  return count;
}

// Page 1 as the reference tool renders it; empty when the tool fails.
inline Image RenderReference(render_harness::Oracle oracle, const std::string& pdf, float dpi) {
  const std::string ppm = pdf + "." + render_harness::OracleName(oracle) + ".ppm";
  Image image;
  if (render_harness::RenderReference(oracle, pdf, 0, dpi, ppm, 60).Succeeded())
    image = FromPnm(test_support::ReadPnm(ppm));
  std::remove(ppm.c_str());
  return image;
}

// The engine for each test.
class ShadingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine_.reset(new render_harness::RenderEngine);
    ASSERT_TRUE(engine_->IsReady());
  }
  void TearDown() override { engine_.reset(); }

  // The file written, rendered by us onto a white canvas (a printer's when
  // asked), and removed.
  Image Render(const std::string& pdf, const CPDF_RenderOptions* options = nullptr,
               bool printer = false) {
    const std::string path = TempPath("page.pdf");
    WriteFile(path, pdf);
    Canvas canvas;
    if (printer) canvas.device()->SetDriver(new render_test::PrinterDriver(canvas.bitmap()));
    Image image = RenderOurs(path, canvas, options);
    std::remove(path.c_str());
    return image;
  }

 private:
  std::unique_ptr<render_harness::RenderEngine> engine_;
};

}  // namespace shading_test
