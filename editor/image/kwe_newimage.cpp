/*
 * Turns typed sizes into whole pixels and back into text for the New Image dialog. The form holds
 * both sides in pixels whatever the unit, so typing updates a side, a change of unit only rewrites
 * the texts, and accepting reads both texts once more. A text must therefore be read with the unit
 * it was written in.
 */
#include "editor/image/kwe_newimage.h"

#include <cstdio>
#include <cstdlib>

namespace {

constexpr KWE_Choice kUnits[] = {{"cm", KWE_UNIT_CM},
                                 {"inches", KWE_UNIT_INCHES},
                                 {"mm", KWE_UNIT_MM},
                                 {"pixels", KWE_UNIT_PIXELS},
                                 {"points", KWE_UNIT_POINTS}};
// Selecting the one entry asks for a grey background.
constexpr KWE_Choice kColorModes[] = {{"RGB Color", 1}};

// Just under 2.54, so 2.54 cm at 96 gives 96.0004 and truncates to 96.
constexpr double kCmPerInch = 2.53999;
constexpr double kMmPerInch = 25.3999;
constexpr double kPointsPerInch = 72;

// Units per inch of the units other than pixels.
double UnitsPerInch(int unit) {
  switch (unit) {
    case KWE_UNIT_CM:
      return kCmPerInch;
    case KWE_UNIT_MM:
      return kMmPerInch;
    case KWE_UNIT_POINTS:
      return kPointsPerInch;
    default:
      return 1;
  }
}

bool IsBlank(const std::string& text) { return text.find_first_not_of(" \t") == std::string::npos; }

}  // namespace

const KWE_ChoiceList KWE_UNIT_CHOICES = {kUnits, 5, 3};
const KWE_ChoiceList KWE_COLOR_MODE_CHOICES = {kColorModes, 1, 0};

int KWE_LimitImageSide(double pixels) {
  // Written so that NaN fails the test too.
  if (!(pixels >= 0 && pixels <= KWE_NEW_IMAGE_MAX_SIDE)) return KWE_NEW_IMAGE_MAX_SIDE;
  // Cast only after the range test, since converting an out-of-range double to int is undefined;
  // 299.9 becomes 299.
  return int(pixels);
}

int KWE_PixelsFromText(const std::string& text, int unit, int resolution) {
  // Reads a leading number and ignores the rest; text without one counts as 0.
  const double x = std::strtod(text.c_str(), nullptr);
  if (unit == KWE_UNIT_PIXELS) return KWE_LimitImageSide(x);
  return KWE_LimitImageSide(x * resolution / UnitsPerInch(unit));
}

std::string KWE_SizeText(int pixels, int unit, int resolution, bool just_switched) {
  char text[64];
  if (unit == KWE_UNIT_PIXELS) {
    std::snprintf(text, sizeof text, "%d", pixels);
    return text;
  }
  // The test avoids a division by zero. 300 pixels at 96 give 225 points, shown as 225.0 just
  // after a switch and 225.00 otherwise.
  const double value = resolution ? pixels * UnitsPerInch(unit) / resolution : 0.0;
  const bool short_points = unit == KWE_UNIT_POINTS && just_switched;
  std::snprintf(text, sizeof text, short_points ? "%.1f" : "%.2f", value);
  return text;
}

void KWE_NewImageForm::SizeTyped(bool isWidth, const std::string& text) {
  if (IsBlank(text)) return;
  (isWidth ? width : height) = KWE_PixelsFromText(text, unit, resolution);
}

bool KWE_NewImageForm::UnitChosen(bool isWidth, int position, const std::string& text,
                                  std::string* widthText, std::string* heightText) {
  const int chosen = KWE_ChoiceCode(KWE_UNIT_CHOICES, position, -1);
  if (chosen < 0) return false;
  // Choosing the same unit again re-reads the text and rewrites only that side's edit.
  if (chosen == unit) {
    if (IsBlank(text)) return false;
    int& side = isWidth ? width : height;
    side = KWE_PixelsFromText(text, unit, resolution);
    *(isWidth ? widthText : heightText) = KWE_SizeText(side, unit, resolution, false);
    return true;
  }
  // Set before the texts are made, which use it; the pixel sides stay, so 96 pixels at 96 show as
  // 1.00 inches.
  unit = chosen;
  *widthText = KWE_SizeText(width, unit, resolution, true);
  *heightText = KWE_SizeText(height, unit, resolution, true);
  return true;
}

void KWE_NewImageForm::Accept(const std::string& widthText, const std::string& heightText) {
  width = IsBlank(widthText) ? KWE_NEW_IMAGE_SIDE : KWE_PixelsFromText(widthText, unit, resolution);
  height =
      IsBlank(heightText) ? KWE_NEW_IMAGE_SIDE : KWE_PixelsFromText(heightText, unit, resolution);
}
