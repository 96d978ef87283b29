// The SHA-256 message digest over a caller-owned context: Start, any number
// of Updates, Finish.
#pragma once

#include <cstdint>

constexpr int32_t QZ_SHA256_DIGEST_SIZE = 32;

struct CQZ_SHA256Context {
  uint32_t totalLow;  // message length in bytes, low word
  uint32_t totalHigh;
  uint32_t h[8];
  uint8_t buffer[64];
};

void QZ_SHA256Start(CQZ_SHA256Context* context);
void QZ_SHA256Update(CQZ_SHA256Context* context, const uint8_t* data, int32_t length);
// Pads and writes the 32-byte digest; the context needs a new Start afterwards.
void QZ_SHA256Finish(CQZ_SHA256Context* context, uint8_t digest[QZ_SHA256_DIGEST_SIZE]);
