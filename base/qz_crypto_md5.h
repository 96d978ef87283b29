// The MD5 message digest over a caller-owned context: Start, any number of
// Updates, Finish.
#pragma once

#include <cstdint>

constexpr int32_t QZ_MD5_DIGEST_SIZE = 16;

struct CQZ_MD5Context {
  uint32_t bitCount[2];  // message length in bits, low word first
  uint32_t state[4];
  uint8_t buffer[64];  // input not yet compressed
};

void QZ_MD5Start(CQZ_MD5Context* context);
void QZ_MD5Update(CQZ_MD5Context* context, const uint8_t* data, int32_t length);
// Pads, writes the 16-byte digest; the context needs a new Start afterwards.
void QZ_MD5Finish(CQZ_MD5Context* context, uint8_t digest[QZ_MD5_DIGEST_SIZE]);
void QZ_MD5Generate(const uint8_t* data, int32_t length, uint8_t digest[QZ_MD5_DIGEST_SIZE]);
// Compresses one 64-byte block into the state.
void QZ_MD5Transform(CQZ_MD5Context* context, const uint8_t block[64]);
