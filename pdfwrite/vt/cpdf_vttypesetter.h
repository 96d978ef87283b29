// The layout of one section: line breaking with word runs, alignment, comb
// cells, and the measuring pass of the automatic font size.
#pragma once

#include "base/cqz_rect.h"

class CPDF_VariableText;
class CPDF_VTSection;

class CPDF_VTTypesetter {
 public:
  CPDF_VTTypesetter(const CPDF_VariableText& engine, CPDF_VTSection& section)
      : engine_(engine), section_(section) {}

  // Breaks the section into lines and places its characters; returns the
  // section's rectangle relative to its own top.
  CQZ_RectF Typeset();
  // Comb cells: every character centred in one of cells equal cells.
  CQZ_RectF CombLayout(int32_t cells);
  // Records nothing: right = widest line, bottom = summed height at size.
  CQZ_RectF Measure(float size);

 private:
  CQZ_RectF SplitLines(bool typesetting, float size);
  CQZ_RectF PlaceLines(const CQZ_RectF& split);

  const CPDF_VariableText& engine_;
  CPDF_VTSection& section_;
};
