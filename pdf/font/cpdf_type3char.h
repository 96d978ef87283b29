// One parsed glyph procedure of a Type 3 font: what it draws, its width and
// its box, from the d0 or d1 that starts it.
#pragma once

#include <cstdint>

#include "base/cqz_affinematrix.h"
#include "base/cqz_memorymanager.h"

class CPDF_Form;
class CQZ_BitmapSource;

// The content parser fills the flags, the width and the box (glyph space
// x 1000) while it runs the procedure; the font then converts width and box
// to 1/1000 text space; the renderer may turn the form into a bitmap.
class CPDF_Type3Char : public CQZ_Allocated {
 public:
  CPDF_Type3Char() = default;
  // Deletes the form and the bitmap.
  ~CPDF_Type3Char();
  CPDF_Type3Char(const CPDF_Type3Char&) = delete;
  CPDF_Type3Char& operator=(const CPDF_Type3Char&) = delete;

  int32_t colored = 0;                 // 1 after d0, 0 after d1
  int32_t missing_resources = 0;       // parsed while resources were missing
  CPDF_Form* form = nullptr;           // owned; null when the glyph draws nothing
  CQZ_AffineMatrix matrix;             // image matrix of a glyph drawn as a bitmap
  CQZ_BitmapSource* bitmap = nullptr;  // owned; the renderer's bitmap of the glyph
  int32_t width = 0;
  // left, top, right, bottom with top the larger y.
  int32_t box_left = 0;
  int32_t box_top = 0;
  int32_t box_right = 0;
  int32_t box_bottom = 0;
};
