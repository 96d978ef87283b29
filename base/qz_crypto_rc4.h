// The RC4 stream cipher over a caller-owned context. Encryption and
// decryption are the same operation.
#pragma once

#include <cstdint>

struct CQZ_RC4Context {
  uint32_t i;
  uint32_t j;
  uint32_t box[256];  // a permutation of 0 to 255
};

// The key schedule; a key of length 0 or less is taken as the one byte 0.
void QZ_RC4Init(CQZ_RC4Context* context, const uint8_t* key, int32_t key_length);
// Transforms length bytes in place; the stream continues across calls.
void QZ_RC4Crypt(CQZ_RC4Context* context, uint8_t* buffer, int32_t length);
// Init and crypt on a temporary context.
void QZ_RC4CryptBlock(uint8_t* buffer, int32_t length, const uint8_t* key, int32_t key_length);
