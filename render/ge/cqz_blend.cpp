/*
 * Computes blend results for single channels and for whole colours, without any state. QZ_Blend
 * picks a formula per mode and shares Screen and HardLight between several of them.
 * QZ_BlendNonSeparable splits colours into luminosity and saturation and recombines them through
 * SetSat and SetLum, with ClipColor pulling the outcome back into range.
 */
#include "render/ge/cqz_blend.h"

#include <algorithm>
#include <cstdlib>

namespace {

// D(x) of the soft-light mode scaled to 0..255, by backdrop value.
constexpr uint8_t kSoftLight[256] = {
    0,   3,   7,   11,  15,  18,  22,  25,  29,  32,  35,  38,  41,  44,  47,  50,  53,  55,  58,
    60,  63,  65,  67,  70,  72,  74,  76,  78,  80,  82,  84,  86,  87,  89,  91,  92,  94,  96,
    97,  99,  100, 101, 103, 104, 105, 107, 108, 109, 110, 112, 113, 114, 115, 116, 117, 118, 119,
    120, 121, 122, 123, 124, 125, 126, 128, 129, 130, 131, 132, 133, 134, 135, 135, 136, 137, 138,
    139, 140, 141, 142, 143, 144, 145, 145, 146, 147, 148, 149, 150, 151, 151, 152, 153, 154, 155,
    156, 156, 157, 158, 159, 160, 160, 161, 162, 163, 164, 164, 165, 166, 167, 167, 168, 169, 170,
    170, 171, 172, 173, 173, 174, 175, 176, 176, 177, 178, 179, 179, 180, 181, 181, 182, 183, 183,
    184, 185, 186, 186, 187, 188, 188, 189, 190, 190, 191, 192, 192, 193, 194, 194, 195, 196, 196,
    197, 198, 198, 199, 199, 200, 201, 201, 202, 203, 203, 204, 204, 205, 206, 206, 207, 208, 208,
    209, 209, 210, 211, 211, 212, 212, 213, 214, 214, 215, 215, 216, 217, 217, 218, 218, 219, 220,
    220, 221, 221, 222, 222, 223, 224, 224, 225, 225, 226, 226, 227, 228, 228, 229, 229, 230, 230,
    231, 231, 232, 233, 233, 234, 234, 235, 235, 236, 236, 237, 237, 238, 238, 239, 240, 240, 241,
    241, 242, 242, 243, 243, 244, 244, 245, 245, 246, 246, 247, 247, 248, 248, 249, 249, 250, 250,
    251, 251, 252, 252, 253, 253, 254, 254, 255};

int Screen(int b, int s) { return b + s - b * s / 255; }

// Dark sources multiply by 2 * s, light ones screen with 2 * s - 255, so both second operands stay
// in 0..255: s = 127 gives 254 and s = 128 gives 1.
int HardLight(int b, int s) { return s < 128 ? 2 * b * s / 255 : Screen(b, 2 * s - 255); }

struct Rgb {
  int r, g, b;
};

int Lum(const Rgb& c) { return (c.r * 30 + c.g * 59 + c.b * 11) / 100; }

int Sat(const Rgb& c) { return std::max({c.r, c.g, c.b}) - std::min({c.r, c.g, c.b}); }

// Scales the channels towards the luminosity l, which stays the same up to truncation. {300, 200,
// 100} has l = 219 and becomes {255, 211, 167}. The inputs here spread over at most 255, so only
// one of the two branches can apply; the tests against l keep the divisors from being zero.
Rgb ClipColor(Rgb c) {
  const int l = Lum(c);
  const int n = std::min({c.r, c.g, c.b});
  const int x = std::max({c.r, c.g, c.b});
  int* channels[3] = {&c.r, &c.g, &c.b};
  if (n < 0 && l != n) {
    for (int* v : channels) *v = l + l * (*v - l) / (l - n);
  }
  if (x > 255 && x != l) {
    for (int* v : channels) *v = l + (*v - l) * (255 - l) / (x - l);
  }
  return c;
}

// The luminosity weights total 100, so adding d to each channel moves the luminosity by d.
Rgb SetLum(const Rgb& c, int l) {
  const int d = l - Lum(c);
  return ClipColor({c.r + d, c.g + d, c.b + d});
}

Rgb SetSat(Rgb c, int s) {
  int* v[3] = {&c.r, &c.g, &c.b};
  int max = 0;
  int min = 0;
  for (int i = 1; i < 3; ++i) {
    if (*v[i] > *v[max]) max = i;
    if (*v[i] < *v[min]) min = i;
  }
  if (*v[max] == *v[min]) return {0, 0, 0};
  // The indices sum to 3, which leaves the middle one; max and min differ here because equal
  // values returned above. The middle channel is scaled before the other two are overwritten:
  // {200, 50, 100} with s = 60 becomes {60, 0, 20}.
  const int mid = 3 - max - min;
  *v[mid] = (*v[mid] - *v[min]) * s / (*v[max] - *v[min]);
  *v[max] = s;
  *v[min] = 0;
  return c;
}

}  // namespace

int QZ_Blend(int mode, int b, int s) {
  switch (mode) {
    case QZ_BLEND_MULTIPLY:
      return b * s / 255;
    case QZ_BLEND_SCREEN:
      return Screen(b, s);
    case QZ_BLEND_OVERLAY:
      // Overlay is hard light with backdrop and source exchanged.
      return HardLight(s, b);
    case QZ_BLEND_DARKEN:
      return std::min(b, s);
    case QZ_BLEND_LIGHTEN:
      return std::max(b, s);
    case QZ_BLEND_COLORDODGE:
      // The test for 255 avoids a division by zero, and the minimum caps the quotient: b = 50, s =
      // 155 gives 127, while b = 200 would give 510 and is held at 255.
      return s == 255 ? 255 : std::min(b * 255 / (255 - s), 255);
    case QZ_BLEND_COLORBURN:
      return s == 0 ? 0 : 255 - std::min((255 - b) * 255 / s, 255);
    case QZ_BLEND_HARDLIGHT:
      return HardLight(b, s);
    case QZ_BLEND_SOFTLIGHT:
      if (s < 128) return b - ((255 - 2 * s) * (255 - b) * b / 255) / 255;
      return b + (2 * s - 255) * (kSoftLight[b] - b) / 255;
    case QZ_BLEND_DIFFERENCE:
      return std::abs(b - s);
    case QZ_BLEND_EXCLUSION:
      return b + s - 2 * b * s / 255;
  }
  return s;
}

void QZ_BlendNonSeparable(int mode, const uint8_t* source_bgr, const uint8_t* backdrop_bgr,
                          int result_bgr[3]) {
  const Rgb cs = {source_bgr[2], source_bgr[1], source_bgr[0]};
  const Rgb cb = {backdrop_bgr[2], backdrop_bgr[1], backdrop_bgr[0]};
  Rgb out = cs;
  switch (mode) {
    case QZ_BLEND_HUE:
      // SetSat moves the lowest channel to 0 and so changes the luminosity, which is why SetLum
      // has to come last.
      out = SetLum(SetSat(cs, Sat(cb)), Lum(cb));
      break;
    case QZ_BLEND_SATURATION:
      out = SetLum(SetSat(cb, Sat(cs)), Lum(cb));
      break;
    case QZ_BLEND_COLOR:
      out = SetLum(cs, Lum(cb));
      break;
    case QZ_BLEND_LUMINOSITY:
      out = SetLum(cb, Lum(cs));
      break;
  }
  // ClipColor keeps the channels in range up to the truncation of its
  // divisions; the clamp makes the byte result certain.
  result_bgr[0] = std::clamp(out.b, 0, 255);
  result_bgr[1] = std::clamp(out.g, 0, 255);
  result_bgr[2] = std::clamp(out.r, 0, 255);
}
