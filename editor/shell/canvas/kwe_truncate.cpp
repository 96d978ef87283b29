/*
 * Handles NaN and out-of-range values before the cast, which is undefined for them.
 */
#include "editor/shell/canvas/kwe_truncate.h"

int32_t KWE_TruncateToInt(double value) {
  if (!(value == value)) return 0;
  if (value >= 2147483647.0) return INT32_MAX;
  if (value <= -2147483648.0) return INT32_MIN;
  return static_cast<int32_t>(value);
}
