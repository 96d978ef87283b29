// The controller's default colours and their move between RGB and CMYK.
#include <gtest/gtest.h>

#include <vector>

#include "editor/objedit/kwe_editorutils.h"
#include "editor/shell/dialogs/kwe_defaultcolors.h"
#include "pdf/colour/cpdf_colorspace.h"
#include "tests/support/engine_root.h"

namespace {

// Checks the colour state that KWE_SetDefaultColors fills and KWE_ConvertColorState then changes
// in place. This helper copies just the first count values of a colour, so comparing its result
// checks the number of components as well as their values. The tests look at fill and stroke
// separately, because the state holds a colour for each.
std::vector<float> Components(const CPDF_StateColor& color) {
  return std::vector<float>(color.values, color.values + color.count);
}

// The stock colour spaces come from the engine's page module.
class DefaultColors : public ::testing::Test {
 protected:
  void SetUp() override { root_.Start(true); }
  // The colour states are locals of the test bodies, so they are destroyed before the engine stops
  // here.
  void TearDown() override { root_.Stop(); }
  test_support::EngineRoot root_;
};

TEST_F(DefaultColors, BlackInTheChosenFamilyForFillAndStroke) {
  struct Case {
    int family;
    int space;
    std::vector<float> black;
    int rgb;
  } cases[] = {
      {PDF_CS_DEVICERGB, PDF_CS_DEVICERGB, {0, 0, 0}, 0},
      {PDF_CS_DEVICECMYK, PDF_CS_DEVICECMYK, {1, 1, 1, 0}, -2},
      {5, PDF_CS_DEVICECMYK, {1, 1, 1, 0}, -2},  // any other family: CMYK
  };
  for (const Case& c : cases) {
    CPDF_ColorState state;
    KWE_SetDefaultColors(&state, c.family);
    const CPDF_ColorStateData* data = state.GetObject();
    ASSERT_TRUE(data);
    for (const CPDF_StateColor* color : {&data->fill, &data->stroke}) {
      ASSERT_TRUE(color->space) << c.family;
      EXPECT_EQ(color->space->GetFamily(), c.space);
      EXPECT_EQ(Components(*color), c.black) << c.family;
    }
    // A negative rgb in the table means that the exact value is not compared; the CMYK rows only
    // need a fill_rgb that is not negative.
    if (c.rgb >= 0) {
      EXPECT_EQ(data->fill_rgb, c.rgb);
    }
    EXPECT_GE(data->fill_rgb, 0) << "the colour must give an RGB value";
  }
}

TEST_F(DefaultColors, ConvertKeepsTheColourAcrossFamilies) {
  CPDF_ColorState state;
  KWE_SetDefaultColors(&state, PDF_CS_DEVICERGB);
  KWE_ConvertColorState(&state, PDF_CS_DEVICECMYK, KWE_StockColorLoader());
  const CPDF_ColorStateData* data = state.GetObject();
  EXPECT_EQ(data->fill.space->GetFamily(), PDF_CS_DEVICECMYK);
  ASSERT_EQ(data->fill.count, 4);
  // Converted black is carried by the fourth component, unlike the default CMYK black above, which
  // is {1, 1, 1, 0}.
  EXPECT_FLOAT_EQ(data->fill.values[3], 1.0f);  // black stays black
  KWE_ConvertColorState(&state, PDF_CS_DEVICERGB, KWE_StockColorLoader());
  // The state is asked for its data again after the second conversion, so the check does not rely
  // on the earlier pointer. The stroke is checked here and the fill above.
  EXPECT_EQ(Components(state.GetObject()->stroke), (std::vector<float>{0, 0, 0}));
}

}  // namespace
