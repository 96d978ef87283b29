#include "base/qz_round.h"

int32_t QZ_Round(float value) {
  double rounded = value < 0 ? static_cast<double>(value) - 0.5 : static_cast<double>(value) + 0.5;
  if (!(rounded > INT32_MIN - 1.0)) return value < 0 ? INT32_MIN : 0;  // NaN fails every compare
  if (rounded >= INT32_MAX + 1.0) return INT32_MAX;
  return static_cast<int32_t>(rounded);
}

int32_t QZ_Truncate(float value) {
  if (!(value > -2147483648.0f)) return value < 0 ? INT32_MIN : 0;  // NaN fails every compare
  if (value >= 2147483648.0f) return INT32_MAX;
  return static_cast<int32_t>(value);
}
