/*
 * Computes SHA-1 as a stream over the caller's context, which keeps five state words, a byte count
 * and the unfinished block. Update counts the input and lets QZ_FeedBlocks pass full blocks to
 * Compress. Finish runs padding and length through Update too, then writes the state words out
 * big-endian.
 */
#include "base/qz_crypto_sha1.h"

#include "base/qz_crypto_internal.h"

namespace {

void Compress(CQZ_SHA1Context* context, const uint8_t* block) {
  uint32_t w[80];
  for (int t = 0; t < 16; ++t) w[t] = QZ_LoadBigEndian32(block + 4 * t);
  for (int t = 16; t < 80; ++t)
    w[t] = QZ_RotateLeft32(w[t - 3] ^ w[t - 8] ^ w[t - 14] ^ w[t - 16], 1);
  uint32_t a = context->h[0], b = context->h[1], c = context->h[2], d = context->h[3],
           e = context->h[4];
  for (int t = 0; t < 80; ++t) {
    uint32_t mix, constant;
    if (t < 20) {
      mix = (b & c) | (~b & d);
      constant = 0x5a827999;
    } else if (t < 40) {
      mix = b ^ c ^ d;
      constant = 0x6ed9eba1;
    } else if (t < 60) {
      // The majority of the three words, bit by bit.
      mix = (b & c) | (b & d) | (c & d);
      constant = 0x8f1bbcdc;
    } else {
      mix = b ^ c ^ d;
      constant = 0xca62c1d6;
    }
    const uint32_t next = QZ_RotateLeft32(a, 5) + mix + e + constant + w[t];
    e = d;
    d = c;
    c = QZ_RotateLeft32(b, 30);
    b = a;
    a = next;
  }
  context->h[0] += a;
  context->h[1] += b;
  context->h[2] += c;
  context->h[3] += d;
  context->h[4] += e;
}

}  // namespace

void QZ_SHA1Start(CQZ_SHA1Context* context) {
  context->h[0] = 0x67452301;
  context->h[1] = 0xefcdab89;
  context->h[2] = 0x98badcfe;
  context->h[3] = 0x10325476;
  context->h[4] = 0xc3d2e1f0;
  context->buffered = 0;
  context->lengthHigh = context->lengthLow = 0;
}

void QZ_SHA1Update(CQZ_SHA1Context* context, const uint8_t* data, int32_t length) {
  if (length <= 0) return;
  const uint32_t bytes = static_cast<uint32_t>(length);
  context->lengthLow += bytes;
  // A sum smaller than what was added has wrapped, so one is carried.
  if (context->lengthLow < bytes) ++context->lengthHigh;
  QZ_FeedBlocks(context->buffer, context->buffered, data, bytes,
                [context](const uint8_t* block) { Compress(context, block); });
  // Whole blocks have been compressed, so the low six bits of the total are the fill: 130 bytes
  // leave 2.
  context->buffered = context->lengthLow & 63;
}

void QZ_SHA1Finish(CQZ_SHA1Context* context, uint8_t digest[QZ_SHA1_DIGEST_SIZE]) {
  // Bytes become bits across both words, and before padding, which Update would add to the count.
  uint8_t length_bits[8];
  QZ_StoreBigEndian32(context->lengthHigh << 3 | context->lengthLow >> 29, length_bits);
  QZ_StoreBigEndian32(context->lengthLow << 3, length_bits + 4);
  QZ_SHA1Update(context, QZ_DIGEST_PADDING, QZ_DigestPaddingLength(context->buffered));
  QZ_SHA1Update(context, length_bits, 8);
  for (int n = 0; n < 5; ++n) QZ_StoreBigEndian32(context->h[n], digest + 4 * n);
}
