// The PostScript printer driver: its pass-through escapes on a recording
// stand-in, the first clip from the device context's region, trimmed
// bitmaps, refused escapes as failures, and the choice of driver.
#include "render/win/cqz_psprinterdriver.h"

#include <memory>
#include <string>
#include <vector>

#include "base/cqz_affinematrix.h"
#include "render/ge/cqz_bitmap.h"
#include "render/ge/cqz_vectorpath.h"
#include "render/win/cqz_gdidisplaydriver.h"
#include "render/win/cqz_hdcdevice.h"
#include "support/win_gtest.h"
#include "win_test_support.h"

using namespace win_test;

namespace {

// Pass-through escapes recorded instead of sent.
class RecordedEscapes : public CQZ_PSPassThroughOutput {
 public:
  // The base can be given null because SendEscape is overridden below and nothing is sent to a
  // device.
  RecordedEscapes() : CQZ_PSPassThroughOutput(nullptr) {}
  std::vector<std::string> escapes;
  // Joins the escapes without the two length bytes that start each one, giving the PostScript as
  // the printer would read it.
  std::string Text() const {
    std::string text;
    for (const std::string& e : escapes) text += e.substr(2);
    return text;
  }

 protected:
  bool SendEscape(const char* buffer, int size) override {
    // Copied by size, not as a C string: the length 1024 is stored as the bytes 00 04, and a
    // string copy would stop at the first.
    escapes.emplace_back(buffer, size_t(size));
    return true;
  }
};

class PSPrinter : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(StartModule(false)); }
  void TearDown() override { StopModule(); }
};

TEST_F(PSPrinter, TextGoesInEscapesOfAtMost1024Bytes) {
  RecordedEscapes out;
  std::string text(2500, 'x');
  // The alphabet repeats every 26 characters and 1024 is not a multiple of 26, so chunks that were
  // lost or out of step would change the joined text.
  for (size_t i = 0; i < text.size(); ++i) text[i] = char('a' + i % 26);
  ASSERT_TRUE(out.Write(text.data(), int(text.size())));
  ASSERT_EQ(out.escapes.size(), 3u);
  const int sizes[] = {1024, 1024, 452};
  for (int i = 0; i < 3; ++i) {
    const std::string& e = out.escapes[size_t(i)];
    EXPECT_EQ(int(e.size()), sizes[i] + 2);
    // The length comes low byte first and does not count itself: 452 is stored as C4 01, 196 +
    // 256.
    EXPECT_EQ(uint8_t(e[0]) | uint8_t(e[1]) << 8, sizes[i]);
  }
  EXPECT_EQ(out.Text(), text);
}

TEST_F(PSPrinter, ARefusedEscapeFailsThePage) {
  MemoryPage page(50, 50);  // takes no pass-through
  CQZ_PSPrinterDriver driver;
  // No output object is passed, unlike in the tests below, so the escapes really go to the memory
  // context.
  driver.Init(page.dc(), 2);
  CQZ_VectorPath rect;
  rect.AppendRect(1, 1, 10, 10);
  EXPECT_EQ(driver.DrawPath(&rect, nullptr, nullptr, 0xFF000000, 0, QZ_FILL_WINDING), 0);
  EXPECT_TRUE(driver.HasFailed());
}

TEST_F(PSPrinter, TheFirstClipIsTheContextsRegion) {
  MemoryPage page(200, 100);
  HRGN left = CreateRectRgn(0, 0, 50, 40);
  HRGN right = CreateRectRgn(100, 50, 150, 90);  // in its own band: one rectangle each
  CombineRgn(left, left, right, RGN_OR);
  // Selecting a clip region copies it, so both regions can be deleted right away.
  SelectClipRgn(page.dc(), left);
  DeleteObject(left);
  DeleteObject(right);
  auto* out = new RecordedEscapes;
  CQZ_PSPrinterDriver driver;
  driver.Init(page.dc(), 2, out);
  // Read straight after Init, before any drawing call, so the save and the clip are written by
  // Init itself.
  const std::string text = out->Text();
  EXPECT_EQ(text.substr(0, 6), "\nsave\n");
  EXPECT_NE(text.find("0 0 m 0 40 l 50 40 l 50 0 l 0 0 l h 100 50 m 100 90 l 150 90 l 150 50 l 100 "
                      "50 l h W n\n"),
            std::string::npos);
  CQZ_RectI box;
  driver.GetClipBox(&box);
  // The clip box spans both rectangles, the right edge and the bottom both coming from the second.
  EXPECT_EQ(box.right, 150);
  EXPECT_EQ(box.bottom, 90);
  EXPECT_EQ(driver.GetDeviceCaps(QZ_CAPS_DEVICE_CLASS), QZ_DEVICE_PRINTER);
  EXPECT_EQ(driver.GetDeviceCaps(QZ_CAPS_RENDER_CAPS), QZ_RC_WINDOWS);
}

TEST_F(PSPrinter, ATrimmedBitmapPutsItsVisiblePart) {
  MemoryPage page(200, 100);
  auto* out = new RecordedEscapes;
  CQZ_PSPrinterDriver driver;
  driver.Init(page.dc(), 2, out);
  CQZ_Bitmap bitmap;
  ASSERT_TRUE(bitmap.Create(20, 10, QZ_FMT_RGB));
  bitmap.Clear(0xFF336699);
  // Columns 5 to 20 of the source are 15 wide and land at x = 105. The matrix moves the origin to
  // y = 3 + 10 = 13 and flips the height, so the first row ends up on top.
  EXPECT_EQ(driver.SetBitmap(&bitmap, 0, CQZ_RectI{5, 0, 20, 10}, 105, 3, 0), 1);
  EXPECT_NE(out->Text().find("[15 0 0 -10 105 13]cm  15 10 8[15 0 0 -10 0 10]"), std::string::npos)
      << out->Text();
  EXPECT_EQ(driver.SetBitmap(&bitmap, 0, CQZ_RectI{0, 0, 20, 10}, 0, 0, 1), 0) << "blend modes";
  // The pointer is a mere non-null marker and is never followed; the null found below must have
  // been stored by the refused StartBitmap.
  IQZ_DeviceBitmapJob* job = reinterpret_cast<IQZ_DeviceBitmapJob*>(&bitmap);
  CQZ_AffineMatrix m;
  EXPECT_EQ(driver.StartBitmap(&bitmap, 254, 0, m, 0, &job), 0);
  EXPECT_EQ(job, nullptr);
}

TEST_F(PSPrinter, ScreensAndMemoryContextsGetTheDisplayDriver) {
  MemoryPage page(20, 20);
  EXPECT_EQ(QZ_GetPostScriptLevel(page.dc()), 0);
  CQZ_HdcDevice device(page.dc());
  EXPECT_NE(dynamic_cast<CQZ_GdiDisplayDriver*>(device.GetDriver()), nullptr);
}

}  // namespace
