/*
 * Checks how the output device turns drawing requests into driver calls. A recording driver logs
 * each drawing or read-back call as text and applies bitmap transfers to a real 100 x 100 bitmap,
 * so a test can compare both the exact call sequence and the resulting pixels. The capability bits
 * given to the driver steer the device between passing a request on, reading pixels back to blend
 * them itself, and refusing. A rig ties bitmap, device and driver together, and the last test uses
 * a bitmap device without the recorder.
 */
#include "render/ge/cqz_outputdevice.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/cqz_affinematrix.h"
#include "raster_test_support.h"
#include "render/ge/cqz_strokestyle.h"

using namespace raster_test;

namespace {

// A driver over a bitmap that records what the device asks of it; its
// capabilities are the test's. It declines rectangle fills on request.
class RecordingDriver : public IQZ_DeviceDriver {
 public:
  RecordingDriver(CQZ_Bitmap* pixels, int caps) : pixels_(pixels), caps_(caps) {}

  int GetDeviceCaps(int id) const override {
    switch (id) {
      case QZ_CAPS_DEVICE_CLASS:
        // The class follows from the read-back bit: a driver that cannot return its pixels
        // presents itself as a printer.
        return caps_ & QZ_RC_GET_BITS ? QZ_DEVICE_DISPLAY : QZ_DEVICE_PRINTER;
      case QZ_CAPS_WIDTH:
        return pixels_->GetWidth();
      case QZ_CAPS_HEIGHT:
        return pixels_->GetHeight();
      case QZ_CAPS_BPP:
        return pixels_->GetBPP();
      case QZ_CAPS_RENDER_CAPS:
        return caps_;
    }
    return 0;
  }
  void SaveState() override {}
  void RestoreState(bool) override {}
  int SetClipPathFill(const CQZ_VectorPath*, const CQZ_AffineMatrix*, int) override { return 1; }
  int DrawPath(const CQZ_VectorPath*, const CQZ_AffineMatrix*, const CQZ_StrokeStyle*,
               uint32_t fill, uint32_t stroke, int mode) override {
    Log("DrawPath " + std::to_string(mode) + (fill ? " fill" : "") + (stroke ? " stroke" : ""));
    return 1;
  }
  int FillRect(const CQZ_RectI& r, uint32_t) override {
    Log("FillRect " + Rect(r));
    // The call is logged even when it is declined, so a test sees the attempt before the fallback.
    return fill_rect_ ? 1 : 0;
  }
  int GetClipBox(CQZ_RectI* rect) override {
    *rect = clip_;
    return 1;
  }
  int GetBitmap(CQZ_Bitmap* bitmap, int left, int top) override {
    Log("GetBitmap " + Rect({left, top, left + bitmap->GetWidth(), top + bitmap->GetHeight()}));
    // Copies real pixels out, which lets the device blend onto them; SetBitmap below puts the
    // result back into the same bitmap. Together they make a read-back round trip visible in
    // pixels_.
    bitmap->TransferBitmap(0, 0, bitmap->GetWidth(), bitmap->GetHeight(), pixels_, left, top);
    return 1;
  }
  int SetBitmap(const CQZ_BitmapSource* source, uint32_t, const CQZ_RectI& src, int left, int top,
                int blend) override {
    Log("SetBitmap " + Rect(src) + " at " + std::to_string(left) + "," + std::to_string(top) +
        " format " + std::to_string(source->GetFormat()) + " blend " + std::to_string(blend));
    pixels_->CompositeFrom(left, top, src.right - src.left, src.bottom - src.top, source, src.left,
                           src.top, 0, nullptr);
    return 1;
  }
  int StretchBitmap(const CQZ_BitmapSource*, uint32_t, int, int, int, int, const CQZ_RectI& clip,
                    int) override {
    Log("StretchBitmap " + Rect(clip));
    return 1;
  }
  int StartBitmap(const CQZ_BitmapSource*, int, uint32_t, const CQZ_AffineMatrix&, int,
                  IQZ_DeviceBitmapJob**) override {
    return 1;
  }

  static std::string Rect(const CQZ_RectI& r) {
    return "(" + std::to_string(r.left) + "," + std::to_string(r.top) + ")-(" +
           std::to_string(r.right) + "," + std::to_string(r.bottom) + ")";
  }
  void Log(const std::string& s) { log_.push_back(s); }

  std::vector<std::string> log_;
  CQZ_RectI clip_{0, 0, 100, 100};
  bool fill_rect_ = true;

 private:
  CQZ_Bitmap* pixels_;
  int caps_;
};

// The bitmap is declared before the device and so outlives it, which matters because the driver
// keeps a plain pointer to the bitmap. The rig does not delete the driver after handing it to the
// device.
struct Rig {
  CQZ_Bitmap pixels;
  CQZ_OutputDevice device;
  RecordingDriver* driver;
  explicit Rig(int caps, CQZ_RectI clip = {0, 0, 100, 100}) {
    EXPECT_TRUE(pixels.Create(100, 100, QZ_FMT_RGB));
    pixels.Clear(0xFFFFFFFF);
    driver = new RecordingDriver(&pixels, caps);
    // Set before the device receives the driver, so that a clip box read at that moment is already
    // the one the test wants.
    driver->clip_ = clip;
    device.SetDriver(driver);
  }
  std::vector<std::string>& Log() { return driver->log_; }
};

// Five points, the last back on the first and closing the figure. Zero widths are allowed and give
// a degenerate outline.
void Rect(CQZ_VectorPath& path, float l, float t, float r, float b) {
  Build(path, {{l, t, M}, {r, t, L}, {r, b, L}, {l, b, L}, {l, t, L | C}});
}

// Edges go outward to whole pixels: 10.2 to 30.7 becomes 10 to 31. When both edges sit on a half,
// as 10.5 to 20.5, outward rounding would give 11 columns for a width of 10, so the last one is
// dropped; rows behave alike. A rectangle never shrinks below one column. The logged mode 10 in
// the last case is 2 | 8 passed through unchanged.
TEST(OutputDevice, RectangleFillsBecomePixelRectangles) {
  struct Case {
    float left, top, right, bottom;
    int mode;
    const char* call;
  } cases[] = {
      {10.2f, 20, 30.7f, 40, 2, "FillRect (10,20)-(31,40)"},
      {10.5f, 20, 20.5f, 40, 2, "FillRect (10,20)-(20,40)"},  // ties drop the right column
      {10.5f, 20.5f, 20, 30.5f, 2, "FillRect (10,20)-(20,30)"},
      {10.7f, 20, 11, 40, 2, "FillRect (10,20)-(11,40)"},  // 0.3 wide: still one column
      {10, 20, 10, 40, 2, "FillRect (10,20)-(11,40)"},     // zero wide
      {10, 20, 30, 40, 2 | 8, "DrawPath 10 fill"},         // shortcut forbidden
  };
  for (const Case& c : cases) {
    Rig rig(0x1B1);
    CQZ_VectorPath path;
    Rect(path, c.left, c.top, c.right, c.bottom);
    EXPECT_EQ(rig.device.DrawPath(&path, nullptr, nullptr, 0xFF000000, 0, c.mode), 1);
    // Exactly one call: the rectangle fill replaces the path and is not drawn in addition to it.
    ASSERT_EQ(rig.Log().size(), 1u);
    EXPECT_EQ(rig.Log()[0], c.call);
  }
}

TEST(OutputDevice, TranslucentPathsByCapabilities) {
  struct Case {
    int caps;
    int result;
    std::vector<std::string> calls;
  } cases[] = {
      {0x02, 0, {}},
      {0x33, 1, {"DrawPath 10 fill"}},
      // Read back the path's box (one pixel wider) cut to the clip box.
      {0x03, 1, {"GetBitmap (9,19)-(50,41)", "SetBitmap (0,0)-(41,22) at 9,19 format 24 blend 0"}},
  };
  // The clip box ends at x = 50. The path's box (10,20)-(60,40) grows by one pixel to
  // (9,19)-(61,41) and is cut to (9,19)-(50,41), which is the 41 x 22 bitmap written back. Mode 8
  // keeps the fill from becoming a plain rectangle.
  for (const Case& c : cases) {
    Rig rig(c.caps, {0, 0, 50, 100});
    CQZ_VectorPath path;
    Rect(path, 10, 20, 60, 40);
    EXPECT_EQ(rig.device.DrawPath(&path, nullptr, nullptr, 0x80FF0000, 0, 2 | 8), c.result);
    EXPECT_EQ(rig.Log(), c.calls) << c.caps;
  }
  // The read-back copy got the path: half red over white.
  Rig rig(0x03);
  CQZ_VectorPath path;
  Rect(path, 10, 20, 60, 40);
  rig.device.DrawPath(&path, nullptr, nullptr, 0x80FF0000, 0, 2 | 8);
  // Alpha 0x80 is 128, so white keeps 255 - 128 = 127, or 0x7F, in green and blue, while red stays
  // 255.
  EXPECT_EQ(rig.pixels.GetPixel(30, 30), 0xFFFF7F7Fu);
  EXPECT_EQ(rig.pixels.GetPixel(5, 30), 0xFFFFFFFFu);
}

TEST(OutputDevice, DeclinedRectangleFillsGoThroughReadBack) {
  Rig rig(0x03, {0, 0, 30, 30});
  // The driver first sees the whole rectangle and declines it. The device then reads back just the
  // part inside the clip box, (20,20)-(30,30), fills that copy and writes it back. Without
  // read-back there is no second way, and the call returns 0.
  rig.driver->fill_rect_ = false;
  EXPECT_EQ(rig.device.FillRect({20, 20, 60, 60}, 0xFF0000FF), 1);
  const std::vector<std::string> calls = {"FillRect (20,20)-(60,60)", "GetBitmap (20,20)-(30,30)",
                                          "SetBitmap (0,0)-(10,10) at 20,20 format 24 blend 0"};
  EXPECT_EQ(rig.Log(), calls);
  EXPECT_EQ(rig.pixels.GetPixel(25, 25), 0xFF0000FFu);
  Rig printer(0x02);
  printer.driver->fill_rect_ = false;
  EXPECT_EQ(printer.device.FillRect({20, 20, 60, 60}, 0xFF0000FF), 0);
}

TEST(OutputDevice, TwoPointFillsAreHairlines) {
  Rig rig(0x1B1);
  CQZ_VectorPath path;
  Build(path, {{10, 10, M}, {50, 10, L}});
  EXPECT_EQ(rig.device.DrawPath(&path, nullptr, nullptr, 0xFF000000, 0, 2), 1);
  // The driver has no cosmetic line: a one-pixel stroke instead.
  const std::vector<std::string> calls = {"DrawPath 0 stroke"};
  EXPECT_EQ(rig.Log(), calls);
}

TEST(OutputDevice, SetBitmapClipsAndFallsBack) {
  CQZ_Bitmap argb;
  ASSERT_TRUE(argb.Create(20, 20, QZ_FMT_ARGB));
  argb.Clear(0x800000FF);
  {
    Rig rig(0x1B1, {0, 0, 50, 50});
    EXPECT_EQ(rig.device.SetBitmap(&argb, 40, 45, 0), 1);
    // The 20 x 20 bitmap at (40,45) keeps 10 columns and 5 rows inside the 50 x 50 clip. Format
    // 544 is the source's own: the driver is handed the bitmap unblended.
    const std::vector<std::string> calls = {"SetBitmap (0,0)-(10,5) at 40,45 format 544 blend 0"};
    EXPECT_EQ(rig.Log(), calls);
    // The log is compared as a whole, so it is emptied before the next request. A bitmap fully
    // outside the clip counts as success without reaching the driver.
    rig.Log().clear();
    EXPECT_EQ(rig.device.SetBitmap(&argb, 60, 60, 0), 1);  // outside the clip box
    EXPECT_TRUE(rig.Log().empty());
  }
  {
    Rig rig(0x03);
    EXPECT_EQ(rig.device.SetBitmap(&argb, 10, 10, 0), 1);
    // Here the format is 32, not 544: what reaches the driver is the read-back copy, with the
    // source already blended in.
    const std::vector<std::string> calls = {"GetBitmap (10,10)-(30,30)",
                                            "SetBitmap (0,0)-(20,20) at 10,10 format 32 blend 0"};
    EXPECT_EQ(rig.Log(), calls);
    EXPECT_EQ(rig.pixels.GetPixel(15, 15), 0xFF7F7FFFu);
  }
  Rig printer(0x02);
  EXPECT_EQ(printer.device.SetBitmap(&argb, 10, 10, 0), 0);
  CQZ_Bitmap into;
  ASSERT_TRUE(into.Create(4, 4, QZ_FMT_RGB));
  EXPECT_EQ(printer.device.GetBitmap(&into, 0, 0), 0);
}

TEST(OutputDevice, StretchesAreCutToTheClipBox) {
  Rig rig(0x1B1, {0, 0, 50, 50});
  CQZ_Bitmap source;
  ASSERT_TRUE(source.Create(4, 4, QZ_FMT_RGB));
  // A negative width runs leftwards: from 40 by -60 covers x from -20 to 40, and y from 30 to 60.
  // Cut to the clip box that leaves (0,30)-(40,50). The second stretch lies outside and adds no
  // call, yet returns 1.
  EXPECT_EQ(rig.device.StretchBitmap(&source, 40, 30, -60, 30, 0), 1);
  EXPECT_EQ(rig.device.StretchBitmap(&source, 60, 30, 10, 10, 0), 1);
  const std::vector<std::string> calls = {"StretchBitmap (0,30)-(40,50)"};
  EXPECT_EQ(rig.Log(), calls);
}

TEST(OutputDevice, BitmapDeviceOwnsWhatItCreates) {
  CQZ_BitmapDevice device;
  ASSERT_TRUE(device.Create(30, 20, QZ_FMT_ARGB));
  EXPECT_EQ(device.GetRenderCaps(), 0x1F1);
  device.GetBitmap()->Clear(0);
  // Clip rectangles intersect with what is already there. The first is cut to the 30-pixel width;
  // the second, though it starts at 0, cannot move the left and top edges back from 5.
  EXPECT_EQ(device.SetClipRect({5, 5, 50, 15}), 1);
  EXPECT_EQ(device.GetClipBox().right, 30);
  EXPECT_EQ(device.SetClipRect({0, 0, 10, 10}), 1);
  const CQZ_RectI box = device.GetClipBox();
  EXPECT_EQ(box.left, 5);
  EXPECT_EQ(box.top, 5);
  EXPECT_EQ(box.right, 10);
  EXPECT_EQ(box.bottom, 10);
  CQZ_Bitmap compatible;
  EXPECT_TRUE(device.CreateCompatibleBitmap(&compatible, 3, 3));
  EXPECT_EQ(compatible.GetFormat(), QZ_FMT_ARGB);
  EXPECT_FALSE(device.Create(0, 5, QZ_FMT_RGB));  // the device stays as it was
  EXPECT_EQ(device.GetWidth(), 30);
}

}  // namespace
