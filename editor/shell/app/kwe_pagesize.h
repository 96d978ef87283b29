// The page-size fields of the New Page dialog: a box in points shown as
// whole-point left and bottom margins, width and height within the ranges
// of the dialog's numeric edits, and the box built back from the fields.
#pragma once

#include "base/cqz_rect.h"

// Ranges of the edits, in points: margins 0..14399, sides 1..14400. A value
// outside its range shows as the range's minimum.
constexpr int KWE_PAGE_MARGIN_MIN = 0;
constexpr int KWE_PAGE_MARGIN_MAX = 14399;
constexpr int KWE_PAGE_SIDE_MIN = 1;
constexpr int KWE_PAGE_SIDE_MAX = 14400;

struct KWE_PageSizeFields {
  int left = 0;
  int bottom = 0;
  int width = KWE_PAGE_SIDE_MIN;
  int height = KWE_PAGE_SIDE_MIN;
};

// The value truncated to whole points; the minimum when outside [min, max]
// or not a number.
int KWE_FieldValue(float value, int min, int max);
KWE_PageSizeFields KWE_FieldsFromBox(const CQZ_RectF& box);
CQZ_RectF KWE_BoxFromFields(const KWE_PageSizeFields& fields);
