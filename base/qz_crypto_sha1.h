// The SHA-1 message digest over a caller-owned context: Start, any number of
// Updates, Finish.
#pragma once

#include <cstdint>

constexpr int32_t QZ_SHA1_DIGEST_SIZE = 20;

struct CQZ_SHA1Context {
  uint32_t h[5];
  uint8_t buffer[64];
  uint32_t buffered;    // bytes held in buffer
  uint32_t lengthHigh;  // message length in bytes, high word
  uint32_t lengthLow;
};

void QZ_SHA1Start(CQZ_SHA1Context* context);
void QZ_SHA1Update(CQZ_SHA1Context* context, const uint8_t* data, int32_t length);
// Pads and writes the 20-byte digest; the context needs a new Start afterwards.
void QZ_SHA1Finish(CQZ_SHA1Context* context, uint8_t digest[QZ_SHA1_DIGEST_SIZE]);
