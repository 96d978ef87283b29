/*
 * Copies a path's stroke and fill settings into property rows, formatting widths to four decimals
 * and falling back to a default style when the path has no graph state.
 */
#include "editor/pathshade/kwe_pathrows.h"

#include <cstdio>

#include "editor/pathshade/kwe_dashpattern.h"
#include "pdf/page/cpdf_pageobject.h"

namespace {

std::string Format4(float value) {
  char text[64];
  // The longest finite float needs 45 characters: a sign, 39 digits, the point and four decimals.
  std::snprintf(text, sizeof text, "%.4f", double(value));
  return text;
}

}  // namespace

KWE_PathRowValues KWE_GetPathRowValues(const CPDF_PathObject& path) {
  static const CQZ_StrokeStyle kDefaults;
  const CQZ_StrokeStyle& style = path.graph_state ? path.graph_state->style : kDefaults;
  KWE_PathRowValues values;
  values.dash = KWE_FormatDashSummary(&style);
  values.fillType = path.fill_type >= PDF_FILL_NONE && path.fill_type <= PDF_FILL_WINDING
                        ? path.fill_type
                        : PDF_FILL_NONE;
  values.stroke = path.stroke ? 1 : 0;
  values.lineWidth = Format4(style.line_width);
  values.miterLimit = Format4(style.miter_limit);
  values.lineCap = style.line_cap;
  values.lineJoin = style.line_join;
  return values;
}
