// What every rendering pass copies from its caller: the colour mode with its
// two substitution colours, the drawing flags and the optional-content check.
#pragma once

#include <cstdint>

class CPDF_Dictionary;
class CPDF_PageObject;

// Colour modes.
enum : int32_t {
  PDF_RENDER_COLOR_NORMAL = 0,
  PDF_RENDER_COLOR_GRAY = 1,      // a ramp from the fore colour (black) to the back colour (white)
  PDF_RENDER_COLOR_TWOCOLOR = 2,  // near-black and near-white grays become fore and back
  PDF_RENDER_COLOR_WHITE = 3,     // everything white, alpha kept
};

// Flags.
enum : uint32_t {
  PDF_RENDER_ANTIALIAS_TEXT = 0x01,    // sub-pixel glyphs where the device allows; else gray ones
  PDF_RENDER_NO_DEVICE_TEXT = 0x02,    // glyph bitmaps, never the driver's own text output
  PDF_RENDER_IMAGE_QUALITY = 0x04,     // read by image rendering; off inside Type 3 glyphs
  PDF_RENDER_PRINTING = 0x08,          // drawn for paper: annotations follow their print flags
  PDF_RENDER_LCD_TEXT = 0x10,          // with PDF_RENDER_ANTIALIAS_TEXT: sub-pixels blue-green-red
  PDF_RENDER_CELL_QUALITY = 0x40,      // read by image rendering in pattern cells and glyphs
  PDF_RENDER_NO_RECT_SHORTCUT = 0x80,  // filled paths never become pixel-snapped rectangles
};

// Decides whether content tagged with an optional-content dictionary shows.
class IPDF_OCChecker {
 public:
  virtual ~IPDF_OCChecker() = default;
  // Nonzero when content tagged with the dictionary is visible.
  virtual int32_t CheckOCG(const CPDF_Dictionary* oc) = 0;
  // 0 when one of the object's "OC" marks carries a dictionary that
  // CheckOCG hides; else 1.
  int32_t CheckObjectVisible(const CPDF_PageObject* object);
};

struct CPDF_RenderOptions {
  int32_t color_mode = PDF_RENDER_COLOR_NORMAL;
  uint32_t back_color = 0xFFFFFF;  // colour reference 0x00BBGGRR
  uint32_t fore_color = 0;         // colour reference 0x00BBGGRR
  uint32_t flags = PDF_RENDER_ANTIALIAS_TEXT;
  IPDF_OCChecker* oc_checker = nullptr;  // the caller's; null shows everything

  // The colour to paint in place of argb under the colour mode.
  uint32_t TranslateColor(uint32_t argb) const;
};
