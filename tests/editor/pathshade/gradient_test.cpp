// Gradients: the presets and their thumbnails, and the colour function of
// stops as the engine loads and evaluates it.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "editor/pathshade/kwe_gradient.h"
#include "pdf/function/cpdf_function.h"
#include "pdf/object/cpdf_array.h"
#include "pdf/object/cpdf_dictionary.h"

namespace {

// The function samples further down compare red alone: it is 255 in kRed and kWhite and 0 in
// kBlue, so a blend from white to red stays at 255 while one between red and blue passes 128 half
// way.
constexpr KWE_ColorRef kRed = KWE_RGB(255, 0, 0);
constexpr KWE_ColorRef kBlue = KWE_RGB(0, 0, 255);
constexpr KWE_ColorRef kWhite = KWE_RGB(255, 255, 255);

// Holds the dictionary a function is built into and gives it back with Release() when the scope
// ends, also when a failed ASSERT leaves the test early.
struct Dict {
  Dict() : dict(new CPDF_Dictionary) {}
  ~Dict() { dict->Release(); }
  CPDF_Dictionary* dict;
};

std::vector<float> Numbers(const CPDF_Array* array) {
  std::vector<float> values;
  // A null array gives an empty vector, so an absent entry compares equal to an empty list.
  for (int i = 0; array && i < array->GetCount(); ++i) values.push_back(array->GetNumber(i));
  return values;
}

// Red, green and blue at t, as 0..255.
std::vector<int> Evaluate(const CPDF_Function& function, float t) {
  float out[3] = {};
  int count = 0;
  EXPECT_TRUE(function.Call(&t, 1, out, count));
  EXPECT_EQ(count, 3);
  // Adding 0.5 before the cut to int rounds to the nearest value: 0.5 * 255 = 127.5 becomes 128.
  return {int(out[0] * 255 + 0.5f), int(out[1] * 255 + 0.5f), int(out[2] * 255 + 0.5f)};
}

TEST(GradientPresets, FifteenPresetsWithTheirStopCounts) {
  const std::vector<KWE_GradientSegments> presets = KWE_BuildGradientPresets();
  ASSERT_EQ(presets.size(), size_t(KWE_GRADIENT_PRESET_COUNT));
  const size_t segments[] = {1, 4, 5, 4, 6, 4, 3, 6, 2, 3, 1, 1, 1, 4, 4};
  for (size_t i = 0; i < presets.size(); ++i) {
    // Has to be an ASSERT: front() and back() below need at least one segment.
    ASSERT_EQ(presets[i].size(), segments[i]) << "preset " << i;
    EXPECT_EQ(presets[i].front().start, 0.0f);
    EXPECT_EQ(presets[i].back().end, 1.0f);
    // Exact equality is meant: with the first start at 0 and the last end at 1, shared edges cover
    // the whole range without gap or overlap.
    for (size_t s = 1; s < presets[i].size(); ++s)
      EXPECT_EQ(presets[i][s].start, presets[i][s - 1].end) << "preset " << i;
  }
  EXPECT_EQ(presets[1][1].start, 0.3f);
  EXPECT_EQ(presets[1][1].startColor, KWE_RGB(202, 227, 204));
  EXPECT_EQ(presets[4][3].start, 0.47f);
  // Three a row: the list bitmap is 388 pixels high and scrolls 0 to 190.
  EXPECT_EQ(KWE_PresetListHeight(KWE_GRADIENT_PRESET_COUNT), 388);
  EXPECT_EQ(KWE_PresetScrollMax(KWE_GRADIENT_PRESET_COUNT), 190);
}

TEST(GradientPresets, ThumbnailRunsFromTopLeftToBottomRight) {
  const std::vector<uint8_t> pixels = KWE_RenderPresetThumbnail(KWE_BuildGradientPresets()[0]);
  ASSERT_EQ(pixels.size(), size_t(KWE_THUMBNAIL_PITCH * KWE_THUMBNAIL_SIZE));
  // Rows bottom-up: row 59 is the top one; black to white, t = 1/120 and 119/120.
  const uint8_t* topLeft = &pixels[59 * KWE_THUMBNAIL_PITCH];
  // With no row offset this is row 0, the bottom one; its last pixel starts at byte 59 * 3.
  const uint8_t* bottomRight = &pixels[59 * 3];
  for (int channel = 0; channel < 3; ++channel) {
    // 255 / 120 = 2.125 gives 2 and 255 * 119 / 120 = 252.875 gives 252, so the fraction is
    // dropped, not rounded.
    EXPECT_EQ(topLeft[channel], 2);
    EXPECT_EQ(bottomRight[channel], 252);
  }
  // Two colours of one preset land in blue, green, red order.
  const std::vector<uint8_t> pink = KWE_RenderPresetThumbnail(KWE_BuildGradientPresets()[10]);
  // Preset 0 is grey and looks the same in either channel order, so a coloured preset has to show
  // it.
  const uint8_t* last = &pink[59 * 3];
  EXPECT_GT(last[2], last[1]);  // red 233 above green 13
}

TEST(GradientSpan, BlendsAcrossTheColumnsOnly) {
  // The 7 marks bytes the fill must leave alone.
  std::vector<uint8_t> row(10 * 3, 7);
  // Columns 2 up to but not including 6 are filled; column 4 lies at (4 - 2) / (6 - 2) = 0.5,
  // which halves 200, 100 and 40.
  KWE_FillGradientSpan(row.data(), 30, 10, 1, 2, 6, KWE_RGB(0, 0, 0), KWE_RGB(200, 100, 40));
  EXPECT_EQ(row[1 * 3], 7);        // left of the span: untouched
  EXPECT_EQ(row[2 * 3 + 2], 0);    // first column: the first colour
  EXPECT_EQ(row[4 * 3 + 2], 100);  // half way, red
  EXPECT_EQ(row[4 * 3 + 1], 50);   // green
  EXPECT_EQ(row[4 * 3 + 0], 20);   // blue
  EXPECT_EQ(row[6 * 3], 7);        // the end column is not filled
  KWE_FillGradientSpan(row.data(), 30, 10, 1, -4, 40, kRed, kRed);  // clipped to the row
  EXPECT_EQ(row[9 * 3 + 2], 255);
}

struct FunctionCase {
  const char* name;
  std::vector<KWE_GradientStopValue> stops;
  // Inner boundaries only; the domain ends 0 and 1 are not listed, so a single part has none.
  std::vector<float> bounds;
  // Colours sampled at a position: {t, red}.
  std::vector<std::pair<float, int>> samples;
};

TEST(GradientFunction, StitchesExponentialPartsWithStrictlyIncreasingBounds) {
  // In the second case t 0.45 lies (0.45 - 0.2) / 0.5 = 0.5 into the middle part, so red is 128.
  // Two stops at 0 leave only the later colour and two at 1 only the earlier. Stops 0.00001 apart
  // share the bound 0.3, and at 0.31 red has already climbed to 0.01 / 0.7 * 255 = 3.6, about 4.
  const FunctionCase cases[] = {
      {"ends", {{0, kRed}, {1, kBlue}}, {}, {{0, 255}, {0.5f, 128}, {1, 0}}},
      {"inner stops get constant ends",
       {{0.2f, kRed}, {0.7f, kBlue}},
       {0.2f, 0.7f},
       {{0.1f, 255}, {0.45f, 128}, {0.9f, 0}}},
      {"two stops on one place give a hard edge",
       {{0.5f, kRed}, {0.5f, kBlue}},
       {0.5f},
       {{0.49f, 255}, {0.51f, 0}}},
      {"a pair on one place between others",
       {{0, kWhite}, {0.5f, kRed}, {0.5f, kBlue}, {1, kWhite}},
       {0.5f},
       {{0.25f, 255}, {0.75f, 128}}},
      {"both at the start", {{0, kRed}, {0, kBlue}}, {}, {{0, 0}, {0.6f, 0}}},
      {"both at the end", {{1, kRed}, {1, kBlue}}, {}, {{0.3f, 255}, {0.99f, 255}}},
      {"nearly one place",
       {{0.3f, kRed}, {0.30001f, kBlue}, {1, kWhite}},
       {0.3f},
       {{0.2f, 255}, {0.31f, 4}}},
      {"outside the domain is clamped", {{-0.5f, kRed}, {1.5f, kBlue}}, {}, {{0, 255}, {1, 0}}},
      {"unordered stops are sorted", {{1, kBlue}, {0, kRed}}, {}, {{0, 255}, {1, 0}}},
      {"one stop is one colour", {{0.4f, kBlue}}, {0.4f}, {{0.1f, 0}, {0.9f, 0}}},
  };
  for (const FunctionCase& c : cases) {
    SCOPED_TRACE(c.name);
    Dict function;
    ASSERT_TRUE(KWE_BuildStitchingFunction(c.stops, function.dict));
    EXPECT_EQ(function.dict->GetInteger("FunctionType"), 3);
    EXPECT_EQ(Numbers(function.dict->GetArray("Domain")), (std::vector<float>{0, 1}));
    const std::vector<float> bounds = Numbers(function.dict->GetArray("Bounds"));
    EXPECT_EQ(bounds, c.bounds);
    const CPDF_Array* parts = function.dict->GetArray("Functions");
    ASSERT_NE(parts, nullptr);
    EXPECT_EQ(parts->GetCount(), int(bounds.size()) + 1);
    // Each part takes a pair of numbers: two bounds make three parts and six numbers.
    EXPECT_EQ(Numbers(function.dict->GetArray("Encode")).size(), bounds.size() * 2 + 2);
    for (int i = 0; i < parts->GetCount(); ++i) {
      EXPECT_EQ(parts->GetDict(i)->GetInteger("FunctionType"), 2);
      // An exponent of 1 makes each part a straight blend between its two colours.
      EXPECT_EQ(parts->GetDict(i)->GetNumber("N"), 1.0f);
    }
    // Starting from 0 checks the first part as well, and the check after the loop covers the last
    // one up to 1.
    float previous = 0;
    for (float bound : bounds) {
      EXPECT_GE(bound - previous, KWE_GRADIENT_MIN_SPAN);
      previous = bound;
    }
    EXPECT_GE(1 - previous, KWE_GRADIENT_MIN_SPAN);
    std::unique_ptr<CPDF_Function> loaded(CPDF_Function::Load(function.dict));
    ASSERT_NE(loaded, nullptr);
    // Index 0 is red; the tolerance of 1 absorbs float error around halves such as 127.5.
    for (const auto& [t, red] : c.samples) EXPECT_NEAR(Evaluate(*loaded, t)[0], red, 1) << t;
  }
}

TEST(GradientFunction, NoStopsGiveAnEmptyStitchingFunction) {
  Dict function;
  // False says there was nothing to build, yet the dictionary still gets its type and a Functions
  // array with no entries.
  EXPECT_FALSE(KWE_BuildStitchingFunction({}, function.dict));
  EXPECT_EQ(function.dict->GetInteger("FunctionType"), 3);
  EXPECT_EQ(function.dict->GetArray("Functions")->GetCount(), 0);
}

}  // namespace
