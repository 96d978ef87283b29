/*
 * Computes MD5 as a stream: the caller's context carries the bit count, the four state words and
 * the partly filled block from one call to the next. Update passes input through QZ_FeedBlocks,
 * which hands each full 64-byte block to QZ_MD5Transform. Finish sends padding and the message
 * length down the same path, after which the state words are the digest. Start has to come first,
 * as nothing else resets the count and the state.
 */
#include "base/qz_crypto_md5.h"

#include "base/qz_crypto_internal.h"

namespace {

// Per-round shift amounts and the sine-derived constants of the algorithm.
constexpr int kShifts[64] = {7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22,
                             5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20,
                             4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23,
                             6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21};

constexpr uint32_t kSines[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391};

// The fill is derived from the bit count: 808 bits are 101 bytes, and 101 & 63 leaves 37 in the
// buffer.
uint32_t BufferedBytes(const CQZ_MD5Context* context) { return (context->bitCount[0] >> 3) & 63; }

}  // namespace

void QZ_MD5Start(CQZ_MD5Context* context) {
  context->bitCount[0] = context->bitCount[1] = 0;
  context->state[0] = 0x67452301;
  context->state[1] = 0xefcdab89;
  context->state[2] = 0x98badcfe;
  context->state[3] = 0x10325476;
}

void QZ_MD5Transform(CQZ_MD5Context* context, const uint8_t block[64]) {
  uint32_t x[16];
  for (int n = 0; n < 16; ++n) x[n] = QZ_LoadLittleEndian32(block + 4 * n);
  uint32_t a = context->state[0], b = context->state[1], c = context->state[2],
           d = context->state[3];
  for (int n = 0; n < 64; ++n) {
    uint32_t mix;
    int word;
    if (n < 16) {
      mix = (b & c) | (~b & d);
      word = n;
    } else if (n < 32) {
      mix = (b & d) | (c & ~d);
      // Steps 16, 17 and 18 read words 1, 6 and 11; the multiplier is odd, so sixteen steps still
      // use each word once.
      word = (5 * n + 1) & 15;
    } else if (n < 48) {
      mix = b ^ c ^ d;
      word = (3 * n + 5) & 15;
    } else {
      mix = c ^ (b | ~d);
      word = (7 * n) & 15;
    }
    const uint32_t rotated = QZ_RotateLeft32(a + mix + kSines[n] + x[word], kShifts[n]);
    a = d;
    d = c;
    c = b;
    b += rotated;
  }
  // Adding the state the block started from keeps the compression from being undone step by step.
  context->state[0] += a;
  context->state[1] += b;
  context->state[2] += c;
  context->state[3] += d;
}

void QZ_MD5Update(CQZ_MD5Context* context, const uint8_t* data, int32_t length) {
  if (length <= 0) return;
  // Taken before the count grows, since the count is what tells the fill.
  const uint32_t buffered = BufferedBytes(context);
  const uint32_t bits = static_cast<uint32_t>(length) << 3;
  context->bitCount[0] += bits;
  if (context->bitCount[0] < bits) ++context->bitCount[1];
  // The top three bits of the length, lost in the shift by 3, belong in the high word: 0x20000000
  // bytes add 0 to the low word and 1 here.
  context->bitCount[1] += static_cast<uint32_t>(length) >> 29;

  QZ_FeedBlocks(context->buffer, buffered, data, static_cast<uint32_t>(length),
                [context](const uint8_t* block) { QZ_MD5Transform(context, block); });
}

void QZ_MD5Finish(CQZ_MD5Context* context, uint8_t digest[QZ_MD5_DIGEST_SIZE]) {
  // The length is saved before padding, because Update counts the padding too. With 37 bytes
  // buffered, 19 of padding reach 56 and these 8 complete the block.
  uint8_t length_bytes[8];
  QZ_StoreLittleEndian32(context->bitCount[0], length_bytes);
  QZ_StoreLittleEndian32(context->bitCount[1], length_bytes + 4);
  QZ_MD5Update(context, QZ_DIGEST_PADDING, QZ_DigestPaddingLength(BufferedBytes(context)));
  QZ_MD5Update(context, length_bytes, 8);
  for (int n = 0; n < 4; ++n) QZ_StoreLittleEndian32(context->state[n], digest + 4 * n);
}

void QZ_MD5Generate(const uint8_t* data, int32_t length, uint8_t digest[QZ_MD5_DIGEST_SIZE]) {
  CQZ_MD5Context context;
  QZ_MD5Start(&context);
  QZ_MD5Update(&context, data, length);
  QZ_MD5Finish(&context, digest);
}
