// A view of a bitmap's pixels for the encoders: the codecs sit below the
// graphics layer and never see its bitmap class, so the caller describes
// its pixels with this record. Pixels are B, G, R (, A) or 8-bit gray.
#pragma once

#include <cstdint>

struct CQZ_CodecBitmap {
  const uint8_t* buffer = nullptr;  // first row, borrowed
  int32_t width = 0;
  int32_t height = 0;
  int32_t pitch = 0;         // bytes from one row to the next
  int32_t bitsPerPixel = 0;  // 1, 8, 24 or 32
  bool hasPalette = false;
  // With hasPalette: 2 (1-bit) or 256 (8-bit) colours 0xAARRGGBB, borrowed.
  const uint32_t* palette = nullptr;
  bool hasAlpha = false;  // 32 bits: A is alpha (ARGB), else an unused byte
  bool isMask = false;    // 1 or 8 bits of coverage, no palette
};
