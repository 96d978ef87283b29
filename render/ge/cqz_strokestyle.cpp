/*
 * Deep-copies stroke parameters along with the dash array they own; Copy has SetDashCount replace
 * the array before filling it.
 */
#include "render/ge/cqz_strokestyle.h"

#include <cstring>

CQZ_StrokeStyle::~CQZ_StrokeStyle() { QZ_Free(dash_array); }

bool CQZ_StrokeStyle::Copy(const CQZ_StrokeStyle& other) {
  // Copying onto itself must stop here, because SetDashCount frees the dashes that would then be
  // read.
  if (&other == this) return true;
  line_cap = other.line_cap;
  dash_phase = other.dash_phase;
  line_join = other.line_join;
  miter_limit = other.miter_limit;
  line_width = other.line_width;
  if (!SetDashCount(other.dash_count)) return false;
  if (dash_count) std::memcpy(dash_array, other.dash_array, sizeof(float) * size_t(dash_count));
  return true;
}

bool CQZ_StrokeStyle::SetDashCount(int n) {
  QZ_Free(dash_array);
  dash_array = nullptr;
  dash_count = 0;
  if (n < 0 || n > QZ_STROKE_MAX_DASHES) return false;
  if (n == 0) return true;
  dash_array = static_cast<float*>(QZ_Alloc(sizeof(float) * size_t(n)));
  if (!dash_array) return false;
  dash_count = n;
  return true;
}
