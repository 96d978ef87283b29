/*
 * Converts floating values to 32-bit integers; the double overload of QZ_Truncate settles NaN and
 * range before the cast, which would otherwise be undefined.
 */
#include "base/qz_round.h"

int32_t QZ_Round(float value) {
  return QZ_Truncate(value < 0 ? static_cast<double>(value) - 0.5
                               : static_cast<double>(value) + 0.5);
}

int32_t QZ_Truncate(float value) { return QZ_Truncate(static_cast<double>(value)); }

int32_t QZ_Truncate(double value) {
  // A value of -2147483648.5 passes this test, since it truncates to INT32_MIN.
  if (!(value > INT32_MIN - 1.0)) return value < 0 ? INT32_MIN : 0;  // NaN fails every compare
  if (value >= INT32_MAX + 1.0) return INT32_MAX;
  return static_cast<int32_t>(value);
}

int32_t QZ_DeviceCoord(double value) {
  const int32_t truncated = QZ_Truncate(value);
  if (truncated > QZ_MAX_DEVICE_COORD) return QZ_MAX_DEVICE_COORD;
  return truncated < -QZ_MAX_DEVICE_COORD ? -QZ_MAX_DEVICE_COORD : truncated;
}
