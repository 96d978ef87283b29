/*
 * Converts between a box given by its edges and margin and size fields; fractions are dropped on
 * the way in, so a round trip may shrink the box.
 */
#include "editor/shell/app/kwe_pagesize.h"

#include <cmath>

int KWE_FieldValue(float value, int min, int max) {
  // The negated comparison also catches NaN. The upper bound is one point wider because truncation
  // follows: with a maximum of 14399, 14399.7 gives 14399 and 14400 gives the minimum.
  if (!(value >= static_cast<float>(min)) || value >= static_cast<float>(max) + 1.0f) return min;
  int whole = static_cast<int>(value);
  return whole < min ? min : whole;
}

KWE_PageSizeFields KWE_FieldsFromBox(const CQZ_RectF& box) {
  KWE_PageSizeFields fields;
  fields.left = KWE_FieldValue(box.left, KWE_PAGE_MARGIN_MIN, KWE_PAGE_MARGIN_MAX);
  fields.bottom = KWE_FieldValue(box.bottom, KWE_PAGE_MARGIN_MIN, KWE_PAGE_MARGIN_MAX);
  fields.width = KWE_FieldValue(box.right - box.left, KWE_PAGE_SIDE_MIN, KWE_PAGE_SIDE_MAX);
  fields.height = KWE_FieldValue(box.top - box.bottom, KWE_PAGE_SIDE_MIN, KWE_PAGE_SIDE_MAX);
  return fields;
}

CQZ_RectF KWE_BoxFromFields(const KWE_PageSizeFields& fields) {
  CQZ_RectF box;
  box.left = static_cast<float>(fields.left);
  box.bottom = static_cast<float>(fields.bottom);
  box.right = static_cast<float>(fields.left + fields.width);
  box.top = static_cast<float>(fields.bottom + fields.height);
  return box;
}
