#include <gtest/gtest.h>

#include "render/pdfrender/cpdf_renderoptions.h"

namespace {

struct ColorCase {
  int32_t mode;
  uint32_t input;
  uint32_t expected;
};

TEST(RenderOptions, DefaultsDrawNormalColoursWithSmoothText) {
  CPDF_RenderOptions options;
  EXPECT_EQ(options.color_mode, PDF_RENDER_COLOR_NORMAL);
  EXPECT_EQ(options.flags, PDF_RENDER_ANTIALIAS_TEXT);
  EXPECT_EQ(options.oc_checker, nullptr);
  EXPECT_EQ(options.TranslateColor(0x80123456), 0x80123456u);
}

TEST(RenderOptions, TranslateColorByMode) {
  // Fore colour dark blue, back colour light yellow (colour references).
  const uint32_t fore = 0x800000, back = 0x80FFFF;
  const ColorCase cases[] = {
      // Two colours: nearly-gray darks and lights replaced, alpha kept.
      {PDF_RENDER_COLOR_TWOCOLOR, 0xFF000000, 0xFF000080},
      {PDF_RENDER_COLOR_TWOCOLOR, 0x40FFFFFF, 0x40FFFF80},
      {PDF_RENDER_COLOR_TWOCOLOR, 0xFF808080, 0xFF808080},  // mid gray stays
      {PDF_RENDER_COLOR_TWOCOLOR, 0xFFFF0000, 0xFFFF0000},  // saturated stays
      {PDF_RENDER_COLOR_TWOCOLOR, 0xFF222222, 0xFF000080},  // gray 34: dark
      {PDF_RENDER_COLOR_TWOCOLOR, 0xFF232323, 0xFF232323},  // gray 35: kept
      {PDF_RENDER_COLOR_TWOCOLOR, 0xFFDEDEDE, 0xFFFFFF80},  // gray 222: light
      {PDF_RENDER_COLOR_TWOCOLOR, 0xFFDDDDDD, 0xFFDDDDDD},  // gray 221: kept
      // Gray ramp: gray 0 is the fore colour, 255 the back colour, channel
      // by channel F + (K - F) x L / 255.
      {PDF_RENDER_COLOR_GRAY, 0x7F000000, 0x7F000080},
      {PDF_RENDER_COLOR_GRAY, 0xFFFFFFFF, 0xFFFFFF80},
      {PDF_RENDER_COLOR_GRAY, 0xFFFF0000, 0xFF4C4C80},  // red: gray 76
      // White keeps alpha, so invisible paint stays invisible.
      {PDF_RENDER_COLOR_WHITE, 0xFF123456, 0xFFFFFFFF},
      {PDF_RENDER_COLOR_WHITE, 0x00000000, 0x00FFFFFF},
      {PDF_RENDER_COLOR_WHITE, 0x80000000, 0x80FFFFFF},
  };
  for (const ColorCase& c : cases) {
    CPDF_RenderOptions options;
    options.color_mode = c.mode;
    options.fore_color = fore;
    options.back_color = back;
    EXPECT_EQ(options.TranslateColor(c.input), c.expected)
        << "mode " << c.mode << " input " << std::hex << c.input;
  }
}

}  // namespace
