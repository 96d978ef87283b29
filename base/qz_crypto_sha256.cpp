/*
 * Computes SHA-256 as a stream over the caller's context. Update adds to a 64-bit byte total,
 * whose low six bits also serve as the buffer fill, and QZ_FeedBlocks passes full blocks to
 * Compress. Finish pushes padding and the bit length through Update, so the final block is
 * compressed before the state is written out. Start has to run before the first Update, since it
 * sets both the total and the state.
 */
#include "base/qz_crypto_sha256.h"

#include "base/qz_crypto_internal.h"

namespace {

// The first 32 bits of the fractional parts of the cube roots of the first
// 64 primes.
constexpr uint32_t kRoundConstants[64] = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2};

void Compress(CQZ_SHA256Context* context, const uint8_t* block) {
  uint32_t w[64];
  for (int t = 0; t < 16; ++t) w[t] = QZ_LoadBigEndian32(block + 4 * t);
  // The sixteen message words are stretched to 64, each new one mixing four earlier ones, so a
  // changed input bit spreads over the later rounds.
  for (int t = 16; t < 64; ++t) {
    const uint32_t s0 =
        QZ_RotateRight32(w[t - 15], 7) ^ QZ_RotateRight32(w[t - 15], 18) ^ (w[t - 15] >> 3);
    const uint32_t s1 =
        QZ_RotateRight32(w[t - 2], 17) ^ QZ_RotateRight32(w[t - 2], 19) ^ (w[t - 2] >> 10);
    w[t] = w[t - 16] + s0 + w[t - 7] + s1;
  }
  uint32_t v[8];
  for (int n = 0; n < 8; ++n) v[n] = context->h[n];
    // Fully unrolled: every byte of an encrypted document may pass through here.
#pragma GCC unroll 64
  for (int t = 0; t < 64; ++t) {
    const uint32_t sum1 =
        QZ_RotateRight32(v[4], 6) ^ QZ_RotateRight32(v[4], 11) ^ QZ_RotateRight32(v[4], 25);
    // Each bit of v[4] selects the bit of v[5] where it is 1 and of v[6] where it is 0.
    const uint32_t choose = (v[4] & v[5]) ^ (~v[4] & v[6]);
    const uint32_t t1 = v[7] + sum1 + choose + kRoundConstants[t] + w[t];
    const uint32_t sum0 =
        QZ_RotateRight32(v[0], 2) ^ QZ_RotateRight32(v[0], 13) ^ QZ_RotateRight32(v[0], 22);
    const uint32_t majority = (v[0] & v[1]) ^ (v[0] & v[2]) ^ (v[1] & v[2]);
    // Both sums are already taken from the old words, so shifting is now possible. The old v[3]
    // arrives in v[4], where t1 is added, and v[0] is free to be replaced.
    for (int n = 7; n > 0; --n) v[n] = v[n - 1];
    v[4] += t1;
    v[0] = t1 + sum0 + majority;
  }
  for (int n = 0; n < 8; ++n) context->h[n] += v[n];
}

}  // namespace

void QZ_SHA256Start(CQZ_SHA256Context* context) {
  static constexpr uint32_t kInitial[8] = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                                           0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};
  context->totalLow = context->totalHigh = 0;
  for (int n = 0; n < 8; ++n) context->h[n] = kInitial[n];
}

void QZ_SHA256Update(CQZ_SHA256Context* context, const uint8_t* data, int32_t length) {
  if (length <= 0) return;
  // Read before the total grows; afterwards it would give the fill after this input.
  const uint32_t buffered = context->totalLow & 63;
  const uint32_t bytes = static_cast<uint32_t>(length);
  context->totalLow += bytes;
  if (context->totalLow < bytes) ++context->totalHigh;
  QZ_FeedBlocks(context->buffer, buffered, data, bytes,
                [context](const uint8_t* block) { Compress(context, block); });
}

void QZ_SHA256Finish(CQZ_SHA256Context* context, uint8_t digest[QZ_SHA256_DIGEST_SIZE]) {
  uint8_t length_bits[8];
  // The three bits shifted out of the low word move into the high one. This precedes the padding,
  // which Update also counts.
  QZ_StoreBigEndian32(context->totalHigh << 3 | context->totalLow >> 29, length_bits);
  QZ_StoreBigEndian32(context->totalLow << 3, length_bits + 4);
  QZ_SHA256Update(context, QZ_DIGEST_PADDING, QZ_DigestPaddingLength(context->totalLow & 63));
  QZ_SHA256Update(context, length_bits, 8);
  for (int n = 0; n < 8; ++n) QZ_StoreBigEndian32(context->h[n], digest + 4 * n);
}
