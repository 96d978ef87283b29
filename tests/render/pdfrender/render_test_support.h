// Helpers of the page-renderer tests: a page built from content text (the
// content tests' stand-in resources), rendered into a white RGB bitmap of
// the page's size in points, and read back pixel by pixel.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "base/cqz_memorymanager.h"
#include "pdf/cpdf_modulemanager.h"
#include "render/ge/cqz_bitmap.h"
#include "render/ge/cqz_bitmapformat.h"
#include "render/ge/cqz_outputdevice.h"
#include "render/ge/cqz_rasterdriver.h"
#include "render/pdfrender/cpdf_rendercontext.h"
#include "render/pdfrender/cpdf_renderoptions.h"
#include "tests/pdf/page/content_test_support.h"

namespace render_test {

constexpr int kPageSize = 200;

// A white page-sized bitmap with its device.
class Canvas {
 public:
  explicit Canvas(int format = QZ_FMT_RGB) {
    EXPECT_TRUE(bitmap_.Create(kPageSize, kPageSize, format));
    bitmap_.Clear(0xFFFFFFFF);
    EXPECT_TRUE(device_.Attach(&bitmap_));
  }
  CQZ_BitmapDevice* device() { return &device_; }
  CQZ_Bitmap* bitmap() { return &bitmap_; }
  // The colour at page point (x, y), y upward, as 0xRRGGBB.
  uint32_t At(int x, int y) const { return bitmap_.GetPixel(x, kPageSize - 1 - y) & 0xFFFFFF; }

 private:
  CQZ_Bitmap bitmap_;
  CQZ_BitmapDevice device_;
};

inline CQZ_AffineMatrix DisplayMatrix(CPDF_Page& page) {
  return page.GetDisplayMatrix(0, 0, kPageSize, kPageSize, 0);
}

// The page drawn onto the canvas as the page canvas does it.
inline void RenderPage(CPDF_Page& page, Canvas& canvas,
                       const CPDF_RenderOptions* options = nullptr) {
  CPDF_RenderContext context;
  context.CreateForPage(&page);
  CQZ_AffineMatrix matrix = DisplayMatrix(page);
  context.AppendLayer(&page, &matrix);
  context.Render(canvas.device(), options, nullptr);
}

inline std::string Hex(uint32_t rgb) {
  char text[16];
  std::snprintf(text, sizeof text, "%06X", rgb);
  return text;
}

// Channels within the tolerance (anti-aliasing and rounding).
inline ::testing::AssertionResult Near(uint32_t actual, uint32_t expected, int tolerance = 2) {
  for (int shift = 0; shift < 24; shift += 8) {
    int a = (actual >> shift) & 0xFF, e = (expected >> shift) & 0xFF;
    if (a - e > tolerance || e - a > tolerance)
      return ::testing::AssertionFailure() << Hex(actual) << " is not " << Hex(expected);
  }
  return ::testing::AssertionSuccess();
}

// A raster driver posing as a printer of 600 dots per inch that cannot read
// its pixels back.
class PrinterDriver : public CQZ_RasterDriver {
 public:
  explicit PrinterDriver(CQZ_Bitmap* bitmap) : CQZ_RasterDriver(bitmap) {}
  int GetDeviceCaps(int id) const override {
    switch (id) {
      case QZ_CAPS_DEVICE_CLASS:
        return QZ_DEVICE_PRINTER;
      case QZ_CAPS_RENDER_CAPS:
        return QZ_RC_WINDOWS;
      case QZ_CAPS_HORZSIZE:
      case QZ_CAPS_VERTSIZE:
        return 8;  // millimetres: 635 dots per inch over 200 pixels
    }
    return CQZ_RasterDriver::GetDeviceCaps(id);
  }
  int GetBitmap(CQZ_Bitmap*, int, int) override { return 0; }
};

}  // namespace render_test
