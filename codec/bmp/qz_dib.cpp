/*
 * Parses a device-independent bitmap held in memory and reads its pixels in place. QZ_ReadDib
 * checks the header first, then moves an offset past the masks and the colour table to the rows,
 * so each step leans on the bounds proved before it. Palette pictures are then read as row, index
 * and table colour; deeper ones as row and direct colour, through the channels set up while
 * parsing. The pixel helpers test neither x nor y, so they need a QZ_Dib from a successful read
 * and coordinates inside the picture.
 */
#include "codec/bmp/qz_dib.h"

#include "codec/qz_pushinput.h"

namespace {

constexpr uint32_t kMaskBytes = 12;
// Headers this long hold the three colour masks; from kAlphaHeaderBytes on
// they hold the alpha mask after them.
constexpr uint32_t kMaskHeaderBytes = QZ_DIB_INFO_HEADER_BYTES + kMaskBytes;
constexpr uint32_t kAlphaHeaderBytes = kMaskHeaderBytes + 4;
constexpr uint32_t kFourthByte = 0xFF000000;
constexpr uint32_t kTableEntryBytes = 4;

// The stored value of pixel x of a row of 16 or 32 bits.
uint32_t FieldPixel(const QZ_Dib& dib, const uint8_t* row, int32_t x) {
  return dib.bitsPerPixel == 16 ? QZ_ReadLE16(row + 2 * size_t(x))
                                : QZ_ReadLE32(row + 4 * size_t(x));
}

bool IsKnownDepth(int32_t bits) {
  return bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
}

// Width, height, depth and compression of the info header, against the
// limits.
QZ_DibResult ReadGeometry(const uint8_t* data, const QZ_DibLimits& limits, QZ_Dib* dib) {
  const int32_t width = static_cast<int32_t>(QZ_ReadLE32(data + 4));
  const int32_t height = static_cast<int32_t>(QZ_ReadLE32(data + 8));
  const uint16_t planes = QZ_ReadLE16(data + 12);
  const int32_t bits = QZ_ReadLE16(data + 14);
  const uint32_t compression = QZ_ReadLE32(data + 16);
  // INT32_MIN is refused because its negation, needed below for top-down pictures, does not fit an
  // int32_t.
  if (width <= 0 || height == 0 || height == INT32_MIN || planes != 1) return QZ_DIB_DAMAGED;
  if (!IsKnownDepth(bits)) return QZ_DIB_DAMAGED;
  const bool fieldDepth = bits == 16 || bits == 32;
  if (compression != QZ_DIB_RGB && !(compression == QZ_DIB_BITFIELDS && fieldDepth))
    return QZ_DIB_DAMAGED;
  dib->width = width;
  dib->height = height < 0 ? -height : height;
  dib->topDown = height < 0;
  dib->bitsPerPixel = bits;
  dib->compression = compression;
  // The fields are filled before the limits are tested, so a TOO_LARGE result still tells the
  // caller the size. The product is taken in 64 bits because two int32_t sides can overflow 32.
  if (dib->width > limits.maxWidth || dib->height > limits.maxHeight ||
      int64_t{dib->width} * dib->height > limits.maxPixels) {
    return QZ_DIB_TOO_LARGE;
  }
  return QZ_DIB_OK;
}

bool SetChannels(QZ_Dib* dib, uint32_t red, uint32_t green, uint32_t blue, uint32_t alpha) {
  const uint32_t colours = red | green | blue;
  // A bit shared by two fields shows up in one of these ANDs; an empty mask overlaps nothing and
  // passes.
  if ((red & green) || (red & blue) || (green & blue) || (alpha & colours)) return false;
  return QZ_DescribeDibChannel(red, &dib->red) && QZ_DescribeDibChannel(green, &dib->green) &&
         QZ_DescribeDibChannel(blue, &dib->blue) && QZ_DescribeDibChannel(alpha, &dib->alpha);
}

// The fields of a 16- or 32-bit pixel: the masks inside a header long
// enough to hold them, else in the 12 bytes after it (offset moves past
// them); plain 16-bit pixels are 5-5-5, plain 32-bit ones 8-8-8 and a
// fourth byte.
QZ_DibResult ReadChannels(const uint8_t* data, size_t size, uint32_t headerBytes, uint64_t* offset,
                          QZ_Dib* dib) {
  if (dib->compression != QZ_DIB_BITFIELDS) {
    const bool ok = dib->bitsPerPixel == 16 ? SetChannels(dib, 0x7C00, 0x03E0, 0x001F, 0)
                                            : SetChannels(dib, 0xFF0000, 0xFF00, 0xFF, kFourthByte);
    return ok ? QZ_DIB_OK : QZ_DIB_DAMAGED;
  }
  const uint8_t* masks = data + QZ_DIB_INFO_HEADER_BYTES;
  if (headerBytes < kMaskHeaderBytes) {
    // The offset starts at headerBytes, which is at most size, so this subtraction cannot wrap.
    if (size - *offset < kMaskBytes) return QZ_DIB_DAMAGED;
    masks = data + *offset;
    *offset += kMaskBytes;
  }
  const uint32_t red = QZ_ReadLE32(masks), green = QZ_ReadLE32(masks + 4);
  const uint32_t blue = QZ_ReadLE32(masks + 8);
  uint32_t alpha = 0;
  // A header of 56 bytes or more states the alpha mask itself, even if it is 0. In a shorter one,
  // 32-bit colours of 0xFF0000, 0xFF00 and 0xFF leave the top byte to alpha, while at 16 bits
  // alpha stays empty.
  if (headerBytes >= kAlphaHeaderBytes)
    alpha = QZ_ReadLE32(data + kMaskHeaderBytes);
  else if (dib->bitsPerPixel == 32 && !((red | green | blue) & kFourthByte))
    alpha = kFourthByte;
  return SetChannels(dib, red, green, blue, alpha) ? QZ_DIB_OK : QZ_DIB_DAMAGED;
}

// The colour table: the palette of 1 to 8 bits (all 2^bits entries unless
// the header names fewer), or the optional table of deeper pictures, which
// only has to be skipped.
QZ_DibResult ReadColorTable(const uint8_t* data, size_t size, uint64_t* offset, QZ_Dib* dib) {
  const uint32_t used = QZ_ReadLE32(data + 32);
  uint32_t entries = used;
  if (dib->bitsPerPixel <= 8) {
    // At 4 bits the table holds at most 1 << 4 = 16 entries; a count of 0 means all 16, which take
    // 64 bytes.
    const uint32_t most = 1u << dib->bitsPerPixel;
    if (used > most) return QZ_DIB_DAMAGED;
    entries = used ? used : most;
    // Stored before the size test below, so the pointer may be followed only once the read has
    // returned QZ_DIB_OK.
    dib->colorTable = data + *offset;
    dib->colors = entries;
  }
  // For deeper pictures the count comes straight from the header: 0x40000000 entries times 4 would
  // wrap to 0 in 32 bits and pass the test.
  const uint64_t tableBytes = uint64_t{entries} * kTableEntryBytes;
  if (size - *offset < tableBytes) return QZ_DIB_DAMAGED;
  *offset += tableBytes;
  return QZ_DIB_OK;
}

}  // namespace

bool QZ_DescribeDibChannel(uint32_t mask, QZ_DibChannel* channel) {
  *channel = QZ_DibChannel();
  channel->mask = mask;
  // An empty mask has to leave here, since the next loop would never meet a set bit.
  if (mask == 0) return true;
  // Mask 0x07E0 drops five zeros, giving shift 5, then six ones, giving width 6, and nothing
  // remains.
  while (!(mask & 1)) {
    mask >>= 1;
    ++channel->shift;
  }
  while (mask & 1) {
    mask >>= 1;
    ++channel->width;
  }
  // Bits left over mean a gap: 0x5 loses its lowest one and leaves 2, so it is refused.
  return mask == 0;
}

uint8_t QZ_DibChannelValue(uint32_t pixel, const QZ_DibChannel& channel) {
  if (channel.width == 0) return 0;
  const uint32_t value = (pixel & channel.mask) >> channel.shift;
  // Wide fields keep their top 8 bits, so 1023 of 10 bits becomes 255. Narrow ones move up with
  // zeros below, so 31 of 5 bits becomes 248.
  return static_cast<uint8_t>(channel.width >= 8 ? value >> (channel.width - 8)
                                                 : value << (8 - channel.width));
}

QZ_DibResult QZ_ReadDib(const uint8_t* data, size_t size, const QZ_DibLimits& limits, QZ_Dib* dib) {
  *dib = QZ_Dib();
  if (!data || size < QZ_DIB_INFO_HEADER_BYTES) return QZ_DIB_DAMAGED;
  const uint32_t headerBytes = QZ_ReadLE32(data);
  // Every later read at a fixed place in the header relies on this range.
  if (headerBytes < QZ_DIB_INFO_HEADER_BYTES || headerBytes > size) return QZ_DIB_DAMAGED;
  QZ_DibResult result = ReadGeometry(data, limits, dib);
  if (result != QZ_DIB_OK) return result;
  uint64_t offset = headerBytes;
  if (dib->bitsPerPixel == 16 || dib->bitsPerPixel == 32) {
    result = ReadChannels(data, size, headerBytes, &offset, dib);
    if (result != QZ_DIB_OK) return result;
  }
  result = ReadColorTable(data, size, &offset, dib);
  if (result != QZ_DIB_OK) return result;
  const uint64_t rowBytes = QZ_DibRowBytes(dib->width, dib->bitsPerPixel);
  // Dividing avoids the overflow that height times rowBytes could bring. The width is positive, so
  // rowBytes is at least 4 and never a zero divisor.
  if ((size - offset) / rowBytes < uint64_t(dib->height)) return QZ_DIB_DAMAGED;
  dib->rows = data + offset;
  dib->rowBytes = size_t(rowBytes);
  return QZ_DIB_OK;
}

uint64_t QZ_DibRowBytes(int64_t width, int32_t bitsPerPixel) {
  // Five pixels of 24 bits are 120 bits; (120 + 31) / 32 gives 4 words, so 15 bytes of colour are
  // stored in 16.
  return uint64_t(width * bitsPerPixel + 31) / 32 * 4;
}

const uint8_t* QZ_DibRow(const QZ_Dib& dib, int32_t y) {
  // Bottom-up storage keeps the top row last: with 10 rows, y = 0 is stored row 9.
  const int32_t stored = dib.topDown ? y : dib.height - 1 - y;
  return dib.rows + dib.rowBytes * size_t(stored);
}

uint32_t QZ_DibIndex(const QZ_Dib& dib, const uint8_t* row, int32_t x) {
  const int32_t bits = dib.bitsPerPixel;
  const int32_t perByte = 8 / bits;
  // The leftmost pixel sits in the highest bits. At 4 bits, x = 3 lies in byte 1 with shift (2 - 1
  // - 1) * 4 = 0, the low half.
  const int32_t shift = (perByte - 1 - x % perByte) * bits;
  return (row[x / perByte] >> shift) & ((1u << bits) - 1);
}

bool QZ_DibTableColor(const QZ_Dib& dib, uint32_t index, uint8_t* bgr) {
  if (index >= dib.colors) return false;
  const uint8_t* entry = dib.colorTable + size_t(index) * kTableEntryBytes;
  bgr[0] = entry[0];
  bgr[1] = entry[1];
  bgr[2] = entry[2];
  return true;
}

void QZ_DibDirectColor(const QZ_Dib& dib, const uint8_t* row, int32_t x, uint8_t* bgr) {
  if (dib.bitsPerPixel == 24) {
    const uint8_t* pixel = row + 3 * size_t(x);
    bgr[0] = pixel[0];
    bgr[1] = pixel[1];
    bgr[2] = pixel[2];
    return;
  }
  const uint32_t pixel = FieldPixel(dib, row, x);
  bgr[0] = QZ_DibChannelValue(pixel, dib.blue);
  bgr[1] = QZ_DibChannelValue(pixel, dib.green);
  bgr[2] = QZ_DibChannelValue(pixel, dib.red);
}

uint8_t QZ_DibAlpha(const QZ_Dib& dib, const uint8_t* row, int32_t x) {
  return QZ_DibChannelValue(FieldPixel(dib, row, x), dib.alpha);
}

void QZ_WriteDibHeader24(uint8_t* at, int32_t width, int32_t height, uint32_t imageBytes) {
  // Writing byte by byte puts the low byte first on any machine and lets the target be unaligned.
  auto put16 = [](uint8_t* p, uint16_t v) {
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
  };
  auto put32 = [](uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = uint8_t(v >> (8 * i));
  };
  put32(at, QZ_DIB_INFO_HEADER_BYTES);
  put32(at + 4, uint32_t(width));
  // A negative height keeps its bit pattern in the cast, -2 becoming 0xFFFFFFFE, and ReadGeometry
  // turns it back into a top-down picture.
  put32(at + 8, uint32_t(height));
  put16(at + 12, 1);
  put16(at + 14, 24);
  put32(at + 16, QZ_DIB_RGB);
  put32(at + 20, imageBytes);
  // The zeros cover the colour count at byte 32, which tells ReadColorTable that no table precedes
  // the rows.
  for (uint32_t i = 24; i < QZ_DIB_INFO_HEADER_BYTES; ++i) at[i] = 0;
}
