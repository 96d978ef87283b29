// Gradients of the shading editor: linear segments between colour stops,
// the fifteen preset gradients with their square thumbnails, the blended
// spans of the stop strip, and the colour function of a shading built from
// stops: one stitching function over exponential functions of N 1.
// Colours are Windows colour words (0x00BBGGRR); a PDF component is a byte
// of it divided by 255.
#pragma once

#include <cstdint>
#include <vector>

class CPDF_Dictionary;

using KWE_ColorRef = uint32_t;

constexpr KWE_ColorRef KWE_RGB(int red, int green, int blue) {
  return static_cast<KWE_ColorRef>((red & 0xFF) | ((green & 0xFF) << 8) | ((blue & 0xFF) << 16));
}
constexpr int KWE_Red(KWE_ColorRef color) { return color & 0xFF; }
constexpr int KWE_Green(KWE_ColorRef color) { return (color >> 8) & 0xFF; }
constexpr int KWE_Blue(KWE_ColorRef color) { return (color >> 16) & 0xFF; }

// One linear part of a gradient, positions 0 to 1.
struct KWE_GradientSegment {
  float start = 0;
  float end = 0;
  KWE_ColorRef startColor = 0;
  KWE_ColorRef endColor = 0;
};
using KWE_GradientSegments = std::vector<KWE_GradientSegment>;

// One colour stop of a gradient, position 0 to 1.
struct KWE_GradientStopValue {
  float position = 0;
  KWE_ColorRef color = 0;
};

constexpr int KWE_GRADIENT_PRESET_COUNT = 15;
// The presets in order; each lists segments whose neighbours meet at a stop.
std::vector<KWE_GradientSegments> KWE_BuildGradientPresets();

// A preset thumbnail: 60 x 60 pixels of blue, green, red, rows bottom-up
// (row 59 is the top row), 180 bytes a row.
constexpr int KWE_THUMBNAIL_SIZE = 60;
constexpr int KWE_THUMBNAIL_PITCH = KWE_THUMBNAIL_SIZE * 3;
// The axial gradient of the segments from the top-left corner (position 0)
// to the bottom-right corner (position 1).
std::vector<uint8_t> KWE_RenderPresetThumbnail(const KWE_GradientSegments& segments);

// The preset list: cells of 65 pixels, three a row; the list bitmap is
// 260 pixels wide.
constexpr int KWE_PRESET_CELL = 65;
constexpr int KWE_PRESET_LIST_WIDTH = 260;
int KWE_PresetListHeight(int count);
// The scroll range of the list is 0 to this.
int KWE_PresetScrollMax(int count);

// Fills the columns x0 <= x < x1 of every row of a blue, green, red pixel
// buffer with the blend from one colour to the other (a single column takes
// the first colour).
void KWE_FillGradientSpan(uint8_t* pixels, int pitch, int width, int height, int x0, int x1,
                          KWE_ColorRef from, KWE_ColorRef to);

// Stops closer than this are one place: the colour changes there at once.
// It keeps every subdomain wider than the six decimals of a saved number.
constexpr float KWE_GRADIENT_MIN_SPAN = 1e-4f;

// Fills an empty dictionary with the colour function of the stops (ordered
// by position): FunctionType 3 over [0 1], a constant part before the first
// and after the last stop where they leave room, a blend between each pair
// of neighbours. Stops are clamped into [0, 1]; parts narrower than
// KWE_GRADIENT_MIN_SPAN are left out, so Bounds always increase strictly
// and no subdomain is empty. Without stops the function has no parts and
// the result is false.
bool KWE_BuildStitchingFunction(const std::vector<KWE_GradientStopValue>& stops,
                                CPDF_Dictionary* function);
