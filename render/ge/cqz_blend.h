// Blend functions of the PDF blend modes on 8-bit channel values, in integer
// arithmetic (divisions truncate).
#pragma once

#include <cstdint>

constexpr int QZ_BLEND_NORMAL = 0;
constexpr int QZ_BLEND_MULTIPLY = 1;
constexpr int QZ_BLEND_SCREEN = 2;
constexpr int QZ_BLEND_OVERLAY = 3;
constexpr int QZ_BLEND_DARKEN = 4;
constexpr int QZ_BLEND_LIGHTEN = 5;
constexpr int QZ_BLEND_COLORDODGE = 6;
constexpr int QZ_BLEND_COLORBURN = 7;
constexpr int QZ_BLEND_HARDLIGHT = 8;
constexpr int QZ_BLEND_SOFTLIGHT = 9;
constexpr int QZ_BLEND_DIFFERENCE = 10;
constexpr int QZ_BLEND_EXCLUSION = 11;
constexpr int QZ_BLEND_NONSEPARABLE = 21;  // codes from here on blend whole colours
constexpr int QZ_BLEND_HUE = 21;
constexpr int QZ_BLEND_SATURATION = 22;
constexpr int QZ_BLEND_COLOR = 23;
constexpr int QZ_BLEND_LUMINOSITY = 24;

inline bool QZ_IsNonSeparable(int mode) { return mode > 20; }

// Separable blend of one channel: backdrop and source 0..255, result 0..255.
// Codes without a separable formula behave as Normal (the source).
int QZ_Blend(int mode, int backdrop, int source);

// Non-separable blend of a whole colour; pixels and result in B, G, R order.
// Codes outside Hue..Luminosity give the source colour.
void QZ_BlendNonSeparable(int mode, const uint8_t* source_bgr, const uint8_t* backdrop_bgr,
                          int result_bgr[3]);
