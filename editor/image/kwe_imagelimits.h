// Limits of the raster editor. Sizes and positions reach the painters from
// the mouse, the option panels and image files; each is held to these bounds
// before anything is allocated or walked.
#pragma once

#include <cstdint>

// The largest image the editor takes: 64 megapixels. An edit keeps four
// 24-bit copies of the image (working layer, stroke base, stroke buffer,
// as-loaded layer) besides the undo steps, so this is about 800 MB in all;
// anything larger is refused before the first copy is made.
constexpr int64_t KWE_IMAGE_MAX_PIXELS = int64_t(64) << 20;

// The largest size value of a soft or pencil tip: the brush-size pop-up
// offers 1 to 200 (a 203-pixel kernel).
constexpr int KWE_TIP_MAX_SIZE_VALUE = 200;

// The largest clone-brush kernel side: the clone-brush panel offers sizes up
// to 201 pixels.
constexpr int KWE_CLONE_TIP_MAX_SIDE = 256;

// The largest half size of the eraser's "Block" square (8 at zoom 1).
constexpr int KWE_BLOCK_MAX_HALF_SIZE = 64;

// The shortest distance between two stamps of the spaced walker. Tips that
// use it are wider than 10 pixels and get at least 2 from the pop-up; a
// smaller or zero spacing would stamp without moving forward.
constexpr double KWE_MIN_STAMP_SPACING = 1.0;

// How far outside the image a stamp's centre is kept: beyond the half size
// of the largest kernel, so that a dab held here paints exactly what a
// farther one would (nothing), and the stamp arithmetic cannot overflow.
constexpr int KWE_STAMP_REACH = 512;

// True when an image of this size may be created: both sides positive and
// the pixel count within KWE_IMAGE_MAX_PIXELS.
inline bool KWE_IsImageSizeAllowed(int64_t width, int64_t height) {
  return width > 0 && height > 0 && width * height <= KWE_IMAGE_MAX_PIXELS;
}

inline int KWE_Clamp(int value, int low, int high) {
  return value < low ? low : value > high ? high : value;
}
