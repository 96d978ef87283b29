// The rectangle record of the selection code: four 32-bit sides in the order
// left, right, bottom, top, with y growing downward (top <= bottom).
#pragma once

#include <cstdint>

struct KWE_Rect {
  int32_t left = 0;
  int32_t right = 0;
  int32_t bottom = 0;
  int32_t top = 0;

  bool IsValid() const { return left < right && top < bottom; }
  int32_t Width() const { return right - left; }
  int32_t Height() const { return bottom - top; }
  bool operator==(const KWE_Rect& o) const {
    return left == o.left && right == o.right && bottom == o.bottom && top == o.top;
  }
  bool operator!=(const KWE_Rect& o) const { return !(*this == o); }
};

// Accumulates the inclusive bounds of a set of points; all zero when empty.
struct KWE_PointBounds {
  bool any = false;
  KWE_Rect rect;
  void Add(int32_t x, int32_t y) {
    if (!any) {
      rect = {x, x, y, y};
      any = true;
      return;
    }
    if (x < rect.left) rect.left = x;
    if (x > rect.right) rect.right = x;
    if (y < rect.top) rect.top = y;
    if (y > rect.bottom) rect.bottom = y;
  }
};
