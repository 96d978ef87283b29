// The stroke parameters that travel with a path when it is stroked.
#pragma once

#include "base/cqz_memorymanager.h"

// The longest dash array kept: far beyond any real dash pattern; a longer one
// comes from damaged data and is refused.
constexpr int QZ_STROKE_MAX_DASHES = 1 << 16;

struct CQZ_StrokeStyle : CQZ_Allocated {
  int line_cap = 0;  // 0 butt, 1 round, 2 projecting square
  int dash_count = 0;
  float* dash_array = nullptr;  // owned, dash_count entries: on, off, on ... lengths
  float dash_phase = 0;
  int line_join = 0;  // 0 miter, 1 round, 2 bevel
  float miter_limit = 10.0f;
  float line_width = 1.0f;

  CQZ_StrokeStyle() = default;
  CQZ_StrokeStyle(const CQZ_StrokeStyle&) = delete;
  CQZ_StrokeStyle& operator=(const CQZ_StrokeStyle&) = delete;
  ~CQZ_StrokeStyle();

  // Deep copies. False when the dashes cannot be held: the style then has none.
  bool CopyConstruct(const CQZ_StrokeStyle& other) { return Copy(other); }
  bool Copy(const CQZ_StrokeStyle& other);
  // Frees the dashes and makes room for n, which the caller fills. False, with
  // no dashes, for a negative or too long count or when memory is short.
  bool SetDashCount(int n);
};
