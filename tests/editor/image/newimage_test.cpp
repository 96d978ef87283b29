// The New Image dialog's sizes: units to pixels at a resolution, the texts
// a unit change writes, the limits of a side.
#include <gtest/gtest.h>

#include <string>

#include "editor/image/kwe_newimage.h"

namespace {

// List positions of the sorted unit lists.
constexpr int kInches = 1, kPixels = 3, kPoints = 4;

TEST(NewImage, TypedSizesBecomePixelsInTheUnit) {
  struct Case {
    const char* text;
    int unit, resolution, pixels;
  } cases[] = {
      {"300", KWE_UNIT_PIXELS, 96, 300},
      {"2000", KWE_UNIT_PIXELS, 96, 1000},
      {"2", KWE_UNIT_INCHES, 150, 300},
      {"1", KWE_UNIT_INCHES, 150, 150},
      {"1", KWE_UNIT_INCHES, 72, 72},
      {"10", KWE_UNIT_CM, 72, 283},
      {"100", KWE_UNIT_MM, 72, 283},
      {"225", KWE_UNIT_POINTS, 96, 300},
      {"3.00", KWE_UNIT_INCHES, 96, 288},
      {"5", KWE_UNIT_INCHES, 0, 0},
      {"nan", KWE_UNIT_INCHES, 96, 1000},
      {"1e300", KWE_UNIT_INCHES, 1000, 1000},
      {"99999999999999", KWE_UNIT_PIXELS, 96, 1000},
      {"-3", KWE_UNIT_PIXELS, 96, 1000},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.pixels, KWE_PixelsFromText(c.text, c.unit, c.resolution))
        << c.text << " " << c.unit;
}

TEST(NewImage, SizesShowInTheUnitAndResolutionZeroShowsZero) {
  EXPECT_EQ("288", KWE_SizeText(288, KWE_UNIT_PIXELS, 96, true));
  EXPECT_EQ("3.00", KWE_SizeText(288, KWE_UNIT_INCHES, 96, true));
  EXPECT_EQ("7.62", KWE_SizeText(288, KWE_UNIT_CM, 96, false));
  EXPECT_EQ("76.20", KWE_SizeText(288, KWE_UNIT_MM, 96, false));
  EXPECT_EQ("225.0", KWE_SizeText(300, KWE_UNIT_POINTS, 96, true));
  EXPECT_EQ("225.00", KWE_SizeText(300, KWE_UNIT_POINTS, 96, false));
  EXPECT_EQ("0.00", KWE_SizeText(300, KWE_UNIT_INCHES, 0, true));
}

TEST(NewImage, AUnitChangeRewritesBothSizes) {
  KWE_NewImageForm form;
  std::string w, h;
  form.SizeTyped(true, "288");
  form.SizeTyped(false, "288");
  ASSERT_TRUE(form.UnitChosen(true, kInches, "288", &w, &h));
  EXPECT_EQ(KWE_UNIT_INCHES, form.unit);
  EXPECT_EQ("3.00", w);
  EXPECT_EQ("3.00", h);
  ASSERT_TRUE(form.UnitChosen(false, kPixels, "3.00", &w, &h));
  EXPECT_EQ("288", w);
  EXPECT_EQ("288", h);

  // Points show one decimal when switched to, two when chosen again.
  form = KWE_NewImageForm();
  ASSERT_TRUE(form.UnitChosen(true, kPoints, "300", &w, &h));
  EXPECT_EQ("225.0", w);
  w.clear();
  h.clear();
  ASSERT_TRUE(form.UnitChosen(true, kPoints, "225.0", &w, &h));
  EXPECT_EQ("225.00", w);
  EXPECT_EQ("", h);  // the other edit is left alone
  EXPECT_EQ(300, form.width);
  // The same unit again with an empty edit changes nothing.
  EXPECT_FALSE(form.UnitChosen(true, kPoints, "", &w, &h));
  EXPECT_FALSE(form.UnitChosen(true, 9, "1", &w, &h));
}

TEST(NewImage, TwoByOneInchAt150PixelsPerInch) {
  KWE_NewImageForm form;
  form.resolution = 150;
  std::string w, h;
  ASSERT_TRUE(form.UnitChosen(true, kInches, "300", &w, &h));
  EXPECT_EQ("2.00", w);
  form.SizeTyped(true, "2");
  form.SizeTyped(false, "1");
  form.SizeTyped(false, "");  // an emptied edit keeps the size
  EXPECT_EQ(300, form.width);
  EXPECT_EQ(150, form.height);
  form.Accept("2", "1");
  EXPECT_EQ(300, form.width);
  EXPECT_EQ(150, form.height);
  // An empty edit at OK gives 300; resolution 0 gives nothing to make.
  form.Accept("", "1");
  EXPECT_EQ(300, form.width);
  form.resolution = 0;
  form.Accept("2", "1");
  EXPECT_EQ(0, form.width);
  EXPECT_EQ(0, form.height);
}

}  // namespace
