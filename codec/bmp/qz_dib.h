// Device-independent bitmaps in memory: the clipboard's CF_DIB block, which
// is a BMP file without its file header. The reader finds the info header,
// the bit-field masks, the colour table and the rows, each checked against
// the block's real size and the caller's limits before a pixel is read; the
// pixel helpers then read rows in place. Nothing is copied: a QZ_Dib points
// into the block, which must outlive it.
#pragma once

#include <cstddef>
#include <cstdint>

// The info header every reader knows, and the only one written.
constexpr uint32_t QZ_DIB_INFO_HEADER_BYTES = 40;
// Compressions read: plain rows, and rows whose colours are bit fields.
constexpr uint32_t QZ_DIB_RGB = 0;
constexpr uint32_t QZ_DIB_BITFIELDS = 3;

// One colour field of a 16- or 32-bit pixel.
struct QZ_DibChannel {
  uint32_t mask = 0;
  int32_t shift = 0;
  int32_t width = 0;  // bits
};
// The channel of a mask; false when its bits are not one run (an empty mask
// is a channel that always reads 0).
bool QZ_DescribeDibChannel(uint32_t mask, QZ_DibChannel* channel);
// The channel's field of a pixel scaled to 8 bits.
uint8_t QZ_DibChannelValue(uint32_t pixel, const QZ_DibChannel& channel);

// What a caller takes: pictures beyond these are refused before their rows
// are looked at.
struct QZ_DibLimits {
  int32_t maxWidth = 0;
  int32_t maxHeight = 0;
  int64_t maxPixels = 0;
};

enum QZ_DibResult : int {
  QZ_DIB_OK = 0,
  QZ_DIB_DAMAGED = 1,    // not a DIB the reader knows, or shorter than it says
  QZ_DIB_TOO_LARGE = 2,  // beyond the caller's limits
};

struct QZ_Dib {
  int32_t width = 0;
  int32_t height = 0;  // rows, always positive
  bool topDown = false;
  int32_t bitsPerPixel = 0;  // 1, 4, 8, 16, 24 or 32
  uint32_t compression = QZ_DIB_RGB;
  // 16 and 32 bits: the fields of a pixel. Alpha is the header's alpha mask
  // where the header holds one (bit fields in a header of 56 bytes or
  // more), else the fourth byte of a 32-bit pixel when no colour uses it.
  QZ_DibChannel red, green, blue, alpha;
  // 1 to 8 bits: entries of blue, green, red and a spare byte.
  const uint8_t* colorTable = nullptr;
  uint32_t colors = 0;
  const uint8_t* rows = nullptr;  // as stored, each rowBytes long
  size_t rowBytes = 0;
};

// The layout of a block of `size` bytes. DAMAGED for a header shorter than
// 40 bytes, planes other than 1, a depth or compression not read
// here (run-length rows; bit fields at depths other than 16 and 32), masks
// that overlap or are not one run each, a colour table larger than the
// depth allows, or masks, table or rows past the block's end; TOO_LARGE for
// a picture beyond the limits (checked before the rows' size).
QZ_DibResult QZ_ReadDib(const uint8_t* data, size_t size, const QZ_DibLimits& limits, QZ_Dib* dib);

// Bytes of one stored row: padded to a multiple of 4.
uint64_t QZ_DibRowBytes(int64_t width, int32_t bitsPerPixel);
// Row y of the picture, counted from the top whatever the storage order.
const uint8_t* QZ_DibRow(const QZ_Dib& dib, int32_t y);
// The colour-table index of pixel x of a row of 1, 4 or 8 bits. It may lie
// past the table: what such a pixel shows is the caller's rule.
uint32_t QZ_DibIndex(const QZ_Dib& dib, const uint8_t* row, int32_t x);
// Blue, green and red of a colour-table entry; false past the table.
bool QZ_DibTableColor(const QZ_Dib& dib, uint32_t index, uint8_t* bgr);
// Blue, green and red of pixel x of a row of 16, 24 or 32 bits.
void QZ_DibDirectColor(const QZ_Dib& dib, const uint8_t* row, int32_t x, uint8_t* bgr);
// The alpha field of pixel x of a row of 16 or 32 bits (0 without one).
uint8_t QZ_DibAlpha(const QZ_Dib& dib, const uint8_t* row, int32_t x);

// The 40-byte header of a 24-bit picture (height negative: top-down rows)
// whose rows take imageBytes.
void QZ_WriteDibHeader24(uint8_t* at, int32_t width, int32_t height, uint32_t imageBytes);
