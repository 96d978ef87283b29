// What the New Image dialog decides: the pixels a typed size stands for in
// each unit at a resolution, the text a size shows in a unit, and what a
// typed size or a change of unit does to the two sizes and their texts.
#pragma once

#include <string>

#include "editor/image/kwe_tooloptions.h"

// Units of the size lists.
enum : int {
  KWE_UNIT_PIXELS = 0,
  KWE_UNIT_INCHES = 1,
  KWE_UNIT_CM = 2,
  KWE_UNIT_MM = 3,
  KWE_UNIT_POINTS = 4,
};

// Largest side of a new image in pixels; a size outside 0..this (or no
// number at all) becomes this.
constexpr int KWE_NEW_IMAGE_MAX_SIDE = 1000;
// The size of a new image until the user types another.
constexpr int KWE_NEW_IMAGE_SIDE = 300;
constexpr int KWE_NEW_IMAGE_RESOLUTION = 96;

// The unit lists ("cm", "inches", "mm", "pixels", "points" as sorted) and
// the colour mode list.
extern const KWE_ChoiceList KWE_UNIT_CHOICES;
extern const KWE_ChoiceList KWE_COLOR_MODE_CHOICES;

// A computed size limited to 0..1000, then truncated toward zero.
int KWE_LimitImageSide(double pixels);
// The pixels of a number typed in the unit at r pixels per inch.
int KWE_PixelsFromText(const std::string& text, int unit, int resolution);
// The text of n pixels in the unit: "%d" for pixels, else "%.2f" ("%.1f"
// for points just switched to); 0.00 at resolution 0.
std::string KWE_SizeText(int pixels, int unit, int resolution, bool just_switched);

// The dialog's sizes, resolution and unit, with the texts its edits get.
class KWE_NewImageForm {
 public:
  int width = KWE_NEW_IMAGE_SIDE;
  int height = KWE_NEW_IMAGE_SIDE;
  int resolution = KWE_NEW_IMAGE_RESOLUTION;
  int unit = KWE_UNIT_PIXELS;

  // A typed size (the edit's first line); an empty line changes nothing.
  void SizeTyped(bool isWidth, const std::string& text);
  // A unit chosen in the width (or height) list at a position, with the
  // changed side's current text; fills the texts both edits get (an
  // untouched edit's stays empty). False when nothing changes.
  bool UnitChosen(bool isWidth, int position, const std::string& text, std::string* widthText,
                  std::string* heightText);
  // OK: both sizes from their texts once more, an empty text giving 300.
  void Accept(const std::string& widthText, const std::string& heightText);
};
