/*
 * Turns colour stops into blended pixels and into PDF function dictionaries. The preset table is
 * cut into linear segments, and a thumbnail pixel looks up the segment for its place along the
 * diagonal. Strip spans go through the same pixel blend, so both round colours alike. For a
 * shading, the stops are clamped, sorted and passed through a list that drops very narrow parts;
 * the rest is written as a stitching function over linear blends.
 */
#include "editor/pathshade/kwe_gradient.h"

#include <algorithm>

#include "pdf/object/cpdf_array.h"
#include "pdf/object/cpdf_dictionary.h"

namespace {

// Within a preset the positions run upwards from 0 to 1; a range no segment covers would stay
// black in the thumbnail.
struct PresetStop {
  float position;
  int red, green, blue;
};

// The presets as their stops; neighbouring stops make one segment.
const std::vector<std::vector<PresetStop>>& PresetStops() {
  // Built on the first call and kept. The rows must number KWE_GRADIENT_PRESET_COUNT, so adding a
  // preset means raising that constant too.
  static const std::vector<std::vector<PresetStop>> kPresets = {
      {{0, 0, 0, 0}, {1, 255, 255, 255}},
      {{0, 246, 241, 178},
       {0.3f, 202, 227, 204},
       {0.6f, 152, 216, 227},
       {0.8f, 106, 182, 202},
       {1, 68, 153, 177}},
      {{0, 0, 169, 224},
       {0.2f, 50, 51, 144},
       {0.4f, 233, 22, 136},
       {0.6f, 235, 45, 46},
       {0.8f, 253, 233, 45},
       {1, 0, 157, 84}},
      {{0, 250, 229, 177},
       {0.25f, 244, 190, 178},
       {0.5f, 238, 149, 172},
       {0.75f, 182, 125, 173},
       {1, 131, 106, 175}},
      {{0, 162, 201, 147},
       {0.2f, 236, 139, 154},
       {0.3f, 223, 189, 123},
       {0.47f, 249, 232, 153},
       {0.64f, 236, 139, 154},
       {0.75f, 249, 232, 153},
       {1, 223, 189, 123}},
      {{0, 255, 243, 58},
       {0.28f, 209, 199, 117},
       {0.67f, 159, 162, 144},
       {0.89f, 105, 127, 163},
       {1, 51, 103, 177}},
      {{0, 151, 70, 26}, {0.3f, 251, 216, 197}, {0.83f, 198, 46, 22}, {1, 239, 219, 205}},
      {{0, 255, 0, 0},
       {0.15f, 255, 0, 255},
       {0.33f, 0, 0, 255},
       {0.5f, 0, 255, 255},
       {0.68f, 0, 255, 0},
       {0.84f, 255, 255, 0},
       {1, 255, 0, 0}},
      {{0, 111, 21, 108}, {0.5f, 0, 96, 27}, {1, 253, 124, 0}},
      {{0, 248, 94, 14}, {0.35f, 0, 40, 116}, {0.65f, 204, 0, 69}, {1, 189, 207, 10}},
      {{0, 255, 255, 255}, {1, 233, 13, 135}},
      {{0, 255, 255, 255}, {1, 150, 197, 111}},
      {{0, 255, 255, 255}, {1, 207, 131, 84}},
      {{0, 30, 93, 178},
       {0.25f, 231, 233, 244},
       {0.5f, 30, 93, 178},
       {0.75f, 231, 233, 244},
       {1, 30, 93, 178}},
      {{0, 83, 91, 94},
       {0.25f, 254, 254, 254},
       {0.5f, 83, 91, 94},
       {0.75f, 254, 254, 254},
       {1, 83, 91, 94}},
  };
  return kPresets;
}

int Blend(int from, int to, float fraction) {
  // The cast drops the decimals: 0 to 255 at 0.5 gives 127. A fraction within 0 to 1 keeps the
  // result between both inputs, so it fits a byte.
  return static_cast<int>(static_cast<float>(from) + static_cast<float>(to - from) * fraction);
}

void StorePixel(uint8_t* pixel, KWE_ColorRef from, KWE_ColorRef to, float fraction) {
  pixel[0] = static_cast<uint8_t>(Blend(KWE_Blue(from), KWE_Blue(to), fraction));
  pixel[1] = static_cast<uint8_t>(Blend(KWE_Green(from), KWE_Green(to), fraction));
  pixel[2] = static_cast<uint8_t>(Blend(KWE_Red(from), KWE_Red(to), fraction));
}

CPDF_Array* NumberArray(std::initializer_list<float> values) {
  auto* array = new CPDF_Array;
  for (float value : values) array->AddNumber(value);
  return array;
}

CPDF_Array* ColorArray(KWE_ColorRef color) {
  return NumberArray(
      {KWE_Red(color) / 255.0f, KWE_Green(color) / 255.0f, KWE_Blue(color) / 255.0f});
}

CPDF_Dictionary* ExponentialFunction(KWE_ColorRef from, KWE_ColorRef to) {
  auto* function = new CPDF_Dictionary;
  function->SetAtInteger("FunctionType", 2);
  function->SetAt("Domain", NumberArray({0, 1}));
  function->SetAt("C0", ColorArray(from));
  function->SetAt("C1", ColorArray(to));
  // An exponent of 1 makes the blend linear; a constant part passes the same colour as from and
  // to.
  function->SetAtNumber("N", 1.0f);
  return function;
}

// The parts of a stitching function: each ends at its upper bound.
struct Part {
  float upper;
  KWE_ColorRef from, to;
};

class PartList {
 public:
  // A part that would end within the minimum span of the previous end
  // (or of 0) is left out: its colours change at once there.
  void Add(float upper, KWE_ColorRef from, KWE_ColorRef to) {
    // The distance is measured from the last kept end, not the last one offered: after 0.5, an end
    // at 0.50006 is dropped, but 0.50012 is kept.
    if (upper - last_ < KWE_GRADIENT_MIN_SPAN) return;
    parts_.push_back({upper, from, to});
    last_ = upper;
  }
  const std::vector<Part>& Parts() const { return parts_; }

 private:
  std::vector<Part> parts_;
  float last_ = 0;
};

}  // namespace

std::vector<KWE_GradientSegments> KWE_BuildGradientPresets() {
  std::vector<KWE_GradientSegments> presets;
  for (const std::vector<PresetStop>& stops : PresetStops()) {
    KWE_GradientSegments segments;
    // Five stops give four segments. Comparing i + 1 avoids the unsigned wrap that size() - 1
    // would have on an empty list.
    for (size_t i = 0; i + 1 < stops.size(); ++i) {
      const PresetStop& a = stops[i];
      const PresetStop& b = stops[i + 1];
      segments.push_back({a.position, b.position, KWE_RGB(a.red, a.green, a.blue),
                          KWE_RGB(b.red, b.green, b.blue)});
    }
    presets.push_back(std::move(segments));
  }
  return presets;
}

std::vector<uint8_t> KWE_RenderPresetThumbnail(const KWE_GradientSegments& segments) {
  std::vector<uint8_t> pixels(KWE_THUMBNAIL_PITCH * KWE_THUMBNAIL_SIZE, 0);
  if (segments.empty()) return pixels;
  const float size = static_cast<float>(KWE_THUMBNAIL_SIZE);
  // Row 0 is the bottom one, so t comes down to (x + 60 - y) / 120: 1/120 at the top-left pixel
  // (0, 59) and 119/120 at the bottom-right pixel (59, 0).
  for (int y = 0; y < KWE_THUMBNAIL_SIZE; ++y) {
    for (int x = 0; x < KWE_THUMBNAIL_SIZE; ++x) {
      // The parameter of the point projected on the line from the top-left
      // corner (0, 60) to the bottom-right corner (60, 0).
      const float t = std::clamp((size * x + size * (size - y)) / (2 * size * size), 0.0f, 1.0f);
      uint8_t* pixel = &pixels[y * KWE_THUMBNAIL_PITCH + x * 3];
      if (t == 1.0f) {
        StorePixel(pixel, segments.back().endColor, segments.back().endColor, 0);
        continue;
      }
      for (const KWE_GradientSegment& segment : segments) {
        // The half-open range gives a position on a stop to the segment starting there. A segment
        // of zero length never matches, so the division below cannot be by zero.
        if (segment.start <= t && t < segment.end) {
          StorePixel(pixel, segment.startColor, segment.endColor,
                     (t - segment.start) / (segment.end - segment.start));
          break;
        }
      }
    }
  }
  return pixels;
}

int KWE_PresetListHeight(int count) { return count / 3 * KWE_PRESET_CELL + 63; }

// The row of the last cell counts from 0: for 15 presets 14 / 3 is 4, and the result is 4 * 65 -
// 70 = 190.
int KWE_PresetScrollMax(int count) { return (count - 1) / 3 * KWE_PRESET_CELL - 70; }

void KWE_FillGradientSpan(uint8_t* pixels, int pitch, int width, int height, int x0, int x1,
                          KWE_ColorRef from, KWE_ColorRef to) {
  x0 = std::max(x0, 0);
  x1 = std::min(x1, width);
  if (!pixels || x1 <= x0) return;
  const float span = static_cast<float>(x1 - x0);
  for (int y = 0; y < height; ++y) {
    uint8_t* row = pixels + static_cast<size_t>(y) * static_cast<size_t>(pitch);
    // The fraction stops short of 1: four columns blending 0 to 255 get 0, 63, 127 and 191.
    for (int x = x0; x < x1; ++x)
      StorePixel(row + x * 3, from, to, static_cast<float>(x - x0) / span);
  }
}

// With red at 0.25 and blue at 0.75 the parts are constant red to 0.25, red to blue to 0.75 and
// constant blue to 1, giving Bounds [0.25 0.75] and Encode [0 1 0 1 0 1]. Stops at just 0 and 1
// leave a single blend and empty Bounds.
bool KWE_BuildStitchingFunction(const std::vector<KWE_GradientStopValue>& stops,
                                CPDF_Dictionary* function) {
  if (!function) return false;
  std::vector<KWE_GradientStopValue> sorted = stops;
  for (KWE_GradientStopValue& stop : sorted) stop.position = std::clamp(stop.position, 0.0f, 1.0f);
  // Stops at one position must keep the caller's order: the first ends the blend before it, the
  // last starts the blend after it.
  std::stable_sort(sorted.begin(), sorted.end(),
                   [](const KWE_GradientStopValue& a, const KWE_GradientStopValue& b) {
                     return a.position < b.position;
                   });
  PartList list;
  if (!sorted.empty()) {
    list.Add(sorted.front().position, sorted.front().color, sorted.front().color);
    for (size_t i = 0; i + 1 < sorted.size(); ++i)
      list.Add(sorted[i + 1].position, sorted[i].color, sorted[i + 1].color);
    // Guarantees a part whenever there are stops: if nothing was kept so far, the previous end is
    // still 0.
    list.Add(1.0f, sorted.back().color, sorted.back().color);
  }
  function->SetAtInteger("FunctionType", 3);
  function->SetAt("Domain", NumberArray({0, 1}));
  auto* bounds = new CPDF_Array;
  auto* functions = new CPDF_Array;
  auto* encode = new CPDF_Array;
  const std::vector<Part>& parts = list.Parts();
  for (size_t i = 0; i < parts.size(); ++i) {
    functions->Add(ExponentialFunction(parts[i].from, parts[i].to));
    encode->AddNumber(0);
    encode->AddNumber(1);
    // The end of the last part is not a bound, because the domain's 1 closes it, even if that part
    // was recorded as ending just below 1.
    if (i + 1 < parts.size()) bounds->AddNumber(parts[i].upper);
  }
  function->SetAt("Bounds", bounds);
  function->SetAt("Functions", functions);
  function->SetAt("Encode", encode);
  return !parts.empty();
}
