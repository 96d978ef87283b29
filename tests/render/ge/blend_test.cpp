/*
 * Compares the integer blend functions with the real-number formulas of the oracle and pins down
 * single values at the edges of the ranges. The mode number goes unchanged to both sides, so the
 * QZ_BLEND_ values must agree with the oracle's case numbers, and the loops rely on each group of
 * modes being consecutive. The tolerance tests track the worst difference per mode and report it
 * once, not for every pair.
 */
#include "render/ge/cqz_blend.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "render/ge/blend_oracle.h"

namespace {

TEST(Blend, SeparableModesMatchTheRealFormulasWithinTwoLevels) {
  for (int mode = QZ_BLEND_MULTIPLY; mode <= QZ_BLEND_EXCLUSION; ++mode) {
    int worst = 0;
    for (int b = 0; b < 256; ++b) {
      for (int s = 0; s < 256; ++s) {
        // The oracle works on fractions, so levels are divided by 255 and the result is scaled
        // back and rounded before comparing.
        const int expected = int(std::lround(255 * oracle::Blend(mode, b / 255.0, s / 255.0)));
        worst = std::max(worst, std::abs(QZ_Blend(mode, b, s) - expected));
      }
    }
    EXPECT_LE(worst, 2) << "mode " << mode;
  }
}

// The integer luminosity (truncated) and saturation steps are amplified by the
// colour clipping near the gamut's edges: up to 11 levels from the real values.
TEST(Blend, NonSeparableModesFollowTheRealFormulas) {
  // Eight levels in six nested loops give 262144 colour pairs per mode. They cluster at the ends
  // and the middle of the range, as trying every pair would take far too long.
  const int levels[] = {0, 1, 40, 97, 128, 180, 254, 255};
  for (int mode = QZ_BLEND_HUE; mode <= QZ_BLEND_LUMINOSITY; ++mode) {
    int worst = 0;
    for (int sr : levels)
      for (int sg : levels)
        for (int sb : levels)
          for (int br : levels)
            for (int bg : levels)
              for (int bb : levels) {
                const uint8_t source[3] = {uint8_t(sb), uint8_t(sg), uint8_t(sr)};
                const uint8_t backdrop[3] = {uint8_t(bb), uint8_t(bg), uint8_t(br)};
                int result[3];
                QZ_BlendNonSeparable(mode, source, backdrop, result);
                double expected[3];
                oracle::BlendNonSeparable(mode, source, backdrop, expected);
                for (int i = 0; i < 3; ++i)
                  worst = std::max(worst, std::abs(result[i] - int(std::lround(expected[i]))));
              }
    EXPECT_LE(worst, 12) << "mode " << mode;
  }
}

// Overlay of 100 and 200 shows the truncation: 2 x 100 x 200 / 255 is 156.9 and gives 156. Dodge
// and burn are tried on both sides of their special cases, and code 15, which is no mode, returns
// the source.
TEST(Blend, BoundaryValues) {
  struct Case {
    int mode, backdrop, source, expected;
  } cases[] = {
      {QZ_BLEND_COLORDODGE, 1, 255, 255}, {QZ_BLEND_COLORDODGE, 0, 254, 0},
      {QZ_BLEND_COLORBURN, 254, 0, 0},    {QZ_BLEND_COLORBURN, 255, 1, 255},
      {QZ_BLEND_MULTIPLY, 255, 77, 77},   {QZ_BLEND_SCREEN, 0, 77, 77},
      {QZ_BLEND_OVERLAY, 100, 200, 156},  {QZ_BLEND_SOFTLIGHT, 0, 128, 0},
      {QZ_BLEND_NORMAL, 10, 20, 20},      {15, 10, 20, 20},
      {QZ_BLEND_HUE, 10, 20, 20},  // a non-separable code acts as Normal here
  };
  for (const Case& c : cases)
    EXPECT_EQ(QZ_Blend(c.mode, c.backdrop, c.source), c.expected) << "mode " << c.mode;
}

// Against a gray backdrop both Hue and Saturation end up with zero spread, so only the backdrop's
// luminosity of 100 remains, in every channel.
TEST(Blend, NonSeparableSpecialColours) {
  struct Case {
    int mode;
    uint8_t source[3], backdrop[3];  // B, G, R
    int expected[3];
  } cases[] = {
      // A gray backdrop has no saturation: Hue keeps only its luminosity.
      {QZ_BLEND_HUE, {10, 10, 200}, {100, 100, 100}, {100, 100, 100}},
      {QZ_BLEND_SATURATION, {10, 10, 200}, {100, 100, 100}, {100, 100, 100}},
      // Unknown codes give the source colour.
      {30, {1, 2, 3}, {200, 100, 50}, {1, 2, 3}},
      {QZ_BLEND_NORMAL, {1, 2, 3}, {200, 100, 50}, {1, 2, 3}},
  };
  for (const Case& c : cases) {
    int result[3];
    QZ_BlendNonSeparable(c.mode, c.source, c.backdrop, result);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(result[i], c.expected[i]) << "mode " << c.mode;
  }
}

}  // namespace
