/*
 * Inverts the gray levels of a 4 x 2 bitmap on the way out and checks both ways in which converted
 * pixels leave the source: rows read at its own width, and the down-sampled rows that a stretch
 * asks for. The bitmap has to be loaded before sizes, formats or rows are read.
 */
#include "render/ge/cqz_convertingsource.h"

#include <gtest/gtest.h>

#include <memory>

#include "render/ge/cqz_bitmap.h"
#include "render/ge/cqz_imagestretcher.h"

namespace {

// Gray levels inverted row by row.
class Inverting : public CQZ_ConvertingSource {
 public:
  int GetDestFormat() const override { return QZ_FMT_8BPP; }
  const uint32_t* GetDestPalette() const override { return nullptr; }
  void TranslateScanline(uint8_t* dest, const uint8_t* src) const override {
    for (int x = 0; x < width_; ++x) dest[x] = uint8_t(255 - src[x]);
  }
  // The loop runs to count, not width_: with a 4-pixel source stretched to 64 columns, width_
  // would leave 60 pixels unconverted.
  void TranslateDownSamples(uint8_t* dest, const uint8_t* src, int count, int) const override {
    for (int i = 0; i < count; ++i) dest[i] = uint8_t(255 - src[i]);
  }
};

TEST(ConvertingSource, RowsAndEnlargedDownSampledRowsAreConverted) {
  CQZ_Bitmap* gray = new CQZ_Bitmap;
  ASSERT_TRUE(gray->Create(4, 2, QZ_FMT_8BPP));
  for (int x = 0; x < 4; ++x) {
    gray->GetWritableScanline(0)[x] = uint8_t(x * 10);
    gray->GetWritableScanline(1)[x] = 200;
  }
  Inverting inverted;
  ASSERT_TRUE(inverted.Load(gray, true));  // owns and deletes it
  EXPECT_EQ(inverted.GetWidth(), 4);
  EXPECT_EQ(inverted.GetFormat(), QZ_FMT_8BPP);
  EXPECT_EQ(inverted.GetScanline(0)[3], 225);
  // The quick stretch asks for rows wider than the source's own.
  std::unique_ptr<CQZ_Bitmap> big(inverted.StretchTo(64, 4, QZ_STRETCH_QUICK, nullptr));
  ASSERT_TRUE(big);
  EXPECT_EQ(big->GetScanline(0)[0], 255);
  EXPECT_EQ(big->GetScanline(0)[63], 225);
  // Row 3 of 4 falls on source row 1, whose 200 becomes 255 - 200 = 55.
  EXPECT_EQ(big->GetScanline(3)[40], 55);
}

}  // namespace
