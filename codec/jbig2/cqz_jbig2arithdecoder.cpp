/*
 * Decodes JBIG2's arithmetic-coded bits, and the integers and symbol IDs made of them. The
 * constructor and ByteIn keep the code register filled from the stream, while the integer and ID
 * decoders ask for one bit at a time, choosing each context by the bits already read.
 */
#include "codec/jbig2/cqz_jbig2arithdecoder.h"

// A row holds the interval size, the next row after a more and a less probable symbol, and whether
// the latter flips mps.
const CQZ_Jbig2ArithDecoder::QeRow CQZ_Jbig2ArithDecoder::kQeTable[47] = {
    {0x5601, 1, 1, 1},   {0x3401, 2, 6, 0},   {0x1801, 3, 9, 0},   {0x0AC1, 4, 12, 0},
    {0x0521, 5, 29, 0},  {0x0221, 38, 33, 0}, {0x5601, 7, 6, 1},   {0x5401, 8, 14, 0},
    {0x4801, 9, 14, 0},  {0x3801, 10, 14, 0}, {0x3001, 11, 17, 0}, {0x2401, 12, 18, 0},
    {0x1C01, 13, 20, 0}, {0x1601, 29, 21, 0}, {0x5601, 15, 14, 1}, {0x5401, 16, 14, 0},
    {0x5101, 17, 15, 0}, {0x4801, 18, 16, 0}, {0x3801, 19, 17, 0}, {0x3401, 20, 18, 0},
    {0x3001, 21, 19, 0}, {0x2801, 22, 19, 0}, {0x2401, 23, 20, 0}, {0x2201, 24, 21, 0},
    {0x1C01, 25, 22, 0}, {0x1801, 26, 23, 0}, {0x1601, 27, 24, 0}, {0x1401, 28, 25, 0},
    {0x1201, 29, 26, 0}, {0x1101, 30, 27, 0}, {0x0AC1, 31, 28, 0}, {0x09C1, 32, 29, 0},
    {0x08A1, 33, 30, 0}, {0x0521, 34, 31, 0}, {0x0441, 35, 32, 0}, {0x02A1, 36, 33, 0},
    {0x0221, 37, 34, 0}, {0x0141, 38, 35, 0}, {0x0111, 39, 36, 0}, {0x0085, 40, 37, 0},
    {0x0049, 41, 38, 0}, {0x0025, 42, 39, 0}, {0x0015, 43, 40, 0}, {0x0009, 44, 41, 0},
    {0x0005, 45, 42, 0}, {0x0001, 45, 43, 0}, {0x5601, 46, 46, 0},
};

CQZ_Jbig2ArithDecoder::CQZ_Jbig2ArithDecoder(IQZ_Jbig2Allocator* allocator, CQZ_Jbig2Stream* stream)
    : allocator(allocator), stream(stream) {
  b = stream->CurrentByte();
  // The register holds inverted data: ByteIn adds 0xFF00 - (b << 8), so byte 0xAC enters as 0x53.
  // Fed 1-bits are therefore zeros and leave c unchanged.
  c = (b ^ 0xFF) << 16;
  ByteIn();
  c <<= 7;
  ct -= 7;
  a = 0x8000;
}

void CQZ_Jbig2ArithDecoder::ByteIn() {
  if (b == 0xFF) {
    uint32_t b1 = stream->NextByte();
    if (b1 > 0x8F) {
      ct = 8;  // a marker or the end: 1-bits are fed, nothing consumed
    } else {
      stream->Advance();
      b = b1;
      c = c + 0xFE00 - (b << 9);
      ct = 7;
    }
  } else {
    stream->Advance();
    b = stream->CurrentByte();
    c = c + 0xFF00 - (b << 8);
    ct = 8;
  }
}

CQZ_Jbig2ArithContext* QZ_Jbig2NewContexts(IQZ_Jbig2Allocator* allocator, uint32_t count) {
  return QZ_Jbig2AllocArray<CQZ_Jbig2ArithContext>(allocator, count);
}

int CQZ_Jbig2ArithIntDecoder::Decode(CQZ_Jbig2ArithDecoder* decoder, int32_t& value) {
  struct Range {
    uint32_t bits, offset;
  };
  // Each 1 in the prefix moves one range on, five at most. Sign 0, prefix 10 and bits 0101 give 5
  // + 4 = 9.
  static const Range kRanges[6] = {{2, 0}, {4, 4}, {6, 20}, {8, 84}, {12, 340}, {32, 4436}};
  uint32_t prev = 1;
  auto bit = [&]() {
    int d = decoder->Decode(&contexts[prev]);
    // From 256 on, the top bit is kept above the last eight bits, so the index stays below 512:
    // 256 with bit 1 becomes 257.
    prev = prev < 256 ? (prev << 1 | d) : (((prev << 1 | d) & 511) | 256);
    return uint32_t(d);
  };
  uint32_t sign = bit();
  int range = 0;
  while (range < 5 && bit()) ++range;
  uint32_t v = 0;
  for (uint32_t i = 0; i < kRanges[range].bits; ++i) v = v << 1 | bit();
  v += kRanges[range].offset;  // wraps as a 32-bit value
  if (sign && v == 0) return 1;
  value = int32_t(sign ? 0u - v : v);
  return 0;
}

uint32_t CQZ_Jbig2ArithIaidDecoder::Decode(CQZ_Jbig2ArithDecoder* decoder) {
  // The leading 1 keeps prefixes of different lengths apart. Bits 101 take prev through 3, 6 and
  // 13, and 13 - 8 = 5.
  uint32_t prev = 1;
  for (uint32_t i = 0; i < code_length; ++i)
    prev = prev << 1 | uint32_t(decoder->Decode(&contexts[prev]));
  return prev - (1u << code_length);
}

uint32_t QZ_Jbig2CodeLength(uint64_t count) {
  uint32_t n = 0;
  while ((uint64_t(1) << n) < count) ++n;
  return n;
}
