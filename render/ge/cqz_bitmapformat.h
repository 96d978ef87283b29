// Pixel formats of the graphics engine and the packing of colour values.
// A format word is bits per pixel OR (kind << 8); kind 0 is colour, 1 a mask,
// 2 colour with alpha. Pixel bytes are stored B, G, R (, A).
#pragma once

#include <cstdint>

constexpr int QZ_FMT_1BPP = 0x001;   // 1 bit per pixel into a 2-entry palette
constexpr int QZ_FMT_8BPP = 0x008;   // 1 byte index into a 256-entry palette (gray default)
constexpr int QZ_FMT_RGB = 0x018;    // B, G, R
constexpr int QZ_FMT_RGB32 = 0x020;  // B, G, R, unused
constexpr int QZ_FMT_MASK1 = 0x101;  // 1-bit coverage, most significant bit first
constexpr int QZ_FMT_MASK8 = 0x108;  // 8-bit coverage
constexpr int QZ_FMT_ARGB = 0x220;   // B, G, R, A, colour not premultiplied

constexpr int QZ_KIND_COLOR = 0;
constexpr int QZ_KIND_MASK = 1;
constexpr int QZ_KIND_ALPHA = 2;

inline int QZ_FormatBpp(int format) { return format & 0xFF; }
inline int QZ_FormatKind(int format) { return (format >> 8) & 0xFF; }
inline int QZ_MakeFormat(int bpp, int kind) { return bpp | (kind << 8); }
inline bool QZ_IsKnownFormat(int format) {
  switch (format) {
    case QZ_FMT_1BPP:
    case QZ_FMT_8BPP:
    case QZ_FMT_RGB:
    case QZ_FMT_RGB32:
    case QZ_FMT_MASK1:
    case QZ_FMT_MASK8:
    case QZ_FMT_ARGB:
      return true;
  }
  return false;
}

// Gray level of a colour, in integers as everywhere in the engine.
inline int QZ_Gray(int r, int g, int b) { return (r * 30 + g * 59 + b * 11) / 100; }

// ARGB values are 0xAARRGGBB; colour references are 0x00BBGGRR.
inline int QZ_ARGBAlpha(uint32_t argb) { return argb >> 24; }
inline int QZ_ARGBRed(uint32_t argb) { return (argb >> 16) & 0xFF; }
inline int QZ_ARGBGreen(uint32_t argb) { return (argb >> 8) & 0xFF; }
inline int QZ_ARGBBlue(uint32_t argb) { return argb & 0xFF; }
inline uint32_t QZ_ARGB(int a, int r, int g, int b) {
  return (uint32_t(a) << 24) | (uint32_t(r) << 16) | (uint32_t(g) << 8) | uint32_t(b);
}

inline void QZ_SplitARGB(uint32_t argb, int& a, int& r, int& g, int& b) {
  a = QZ_ARGBAlpha(argb);
  r = QZ_ARGBRed(argb);
  g = QZ_ARGBGreen(argb);
  b = QZ_ARGBBlue(argb);
}

inline void QZ_ARGBToColorRef(uint32_t argb, int& alpha, uint32_t& colorref) {
  alpha = QZ_ARGBAlpha(argb);
  colorref = uint32_t(QZ_ARGBRed(argb)) | uint32_t(QZ_ARGBGreen(argb)) << 8 |
             uint32_t(QZ_ARGBBlue(argb)) << 16;
}

inline uint32_t QZ_ColorRefToARGB(int alpha, uint32_t colorref) {
  return QZ_ARGB(alpha, colorref & 0xFF, (colorref >> 8) & 0xFF, (colorref >> 16) & 0xFF);
}
