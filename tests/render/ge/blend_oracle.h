// The blend and compositing formulas in real arithmetic, independent of the
// engine's integer forms: the reference the tests compare against.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace oracle {

// Both branches give b at s = 0.5, so the curve has no jump where they meet.
inline double HardLight(double b, double s) {
  return s <= 0.5 ? b * 2 * s : b + (2 * s - 1) - b * (2 * s - 1);
}

// The two pieces meet at x = 0.25, where the polynomial and the square root both give 0.5.
inline double SoftLightD(double x) {
  return x <= 0.25 ? ((16 * x - 12) * x + 4) * x : std::sqrt(x);
}

// The backdrop b and source s are fractions from 0 to 1. Mode 3 is mode 8 with its arguments
// swapped, and a number without a case returns the source.
inline double Blend(int mode, double b, double s) {
  switch (mode) {
    case 1:
      return b * s;
    case 2:
      return b + s - b * s;
    case 3:
      return HardLight(s, b);
    case 4:
      return std::min(b, s);
    case 5:
      return std::max(b, s);
    case 6:
      // A full source is answered first, since 1 - s would be a zero divisor; mode 7 guards s = 0
      // likewise.
      return s >= 1 ? 1 : std::min(1.0, b / (1 - s));
    case 7:
      return s <= 0 ? 0 : 1 - std::min(1.0, (1 - b) / s);
    case 8:
      return HardLight(b, s);
    case 9:
      return s <= 0.5 ? b - (1 - 2 * s) * b * (1 - b) : b + (2 * s - 1) * (SoftLightD(b) - b);
    case 10:
      return std::fabs(b - s);
    case 11:
      return b + s - 2 * b * s;
  }
  return s;
}

struct Rgb {
  double c[3];  // R, G, B in 0..255
};

inline double Lum(const Rgb& x) { return 0.3 * x.c[0] + 0.59 * x.c[1] + 0.11 * x.c[2]; }

// The limits are taken before the loop, so all three channels shrink toward the same luminosity
// and keep it. (300, 0, 0) has luminosity 90 and becomes about (255, 19.3, 19.3), still 90.
inline Rgb ClipColor(Rgb x) {
  const double l = Lum(x);
  const double n = std::min({x.c[0], x.c[1], x.c[2]});
  const double m = std::max({x.c[0], x.c[1], x.c[2]});
  for (double& v : x.c) {
    if (n < 0) v = l + (v - l) * l / (l - n);
    if (m > 255) v = l + (v - l) * (255 - l) / (m - l);
  }
  return x;
}

inline Rgb SetLum(Rgb x, double l) {
  const double d = l - Lum(x);
  for (double& v : x.c) v += d;
  return ClipColor(x);
}

inline double Sat(const Rgb& x) {
  return std::max({x.c[0], x.c[1], x.c[2]}) - std::min({x.c[0], x.c[1], x.c[2]});
}

inline Rgb SetSat(Rgb x, double s) {
  const double n = std::min({x.c[0], x.c[1], x.c[2]});
  const double m = std::max({x.c[0], x.c[1], x.c[2]});
  // Equal channels have no spread to scale and become zero, which also avoids dividing by zero.
  for (double& v : x.c) v = m > n ? (v - n) * s / (m - n) : 0;
  return x;
}

// Pixels in B, G, R order; result in B, G, R order.
inline void BlendNonSeparable(int mode, const uint8_t* source, const uint8_t* backdrop,
                              double out[3]) {
  const Rgb cs = {{double(source[2]), double(source[1]), double(source[0])}};
  const Rgb cb = {{double(backdrop[2]), double(backdrop[1]), double(backdrop[0])}};
  Rgb r = cs;
  switch (mode) {
    case 21:
      r = SetLum(SetSat(cs, Sat(cb)), Lum(cb));
      break;
    case 22:
      r = SetLum(SetSat(cb, Sat(cs)), Lum(cb));
      break;
    case 23:
      r = SetLum(cs, Lum(cb));
      break;
    case 24:
      r = SetLum(cb, Lum(cs));
      break;
  }
  for (int i = 0; i < 3; ++i) out[i] = r.c[2 - i];
}

}  // namespace oracle
