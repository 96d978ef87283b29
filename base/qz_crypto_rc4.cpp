/*
 * Shuffles a 256-entry permutation by the key, then XORs the keystream drawn from it into the
 * caller's buffer. Init has to precede Crypt, and decryption needs a fresh Init with the same key.
 */
#include "base/qz_crypto_rc4.h"

#include <utility>

void QZ_RC4Init(CQZ_RC4Context* context, const uint8_t* key, int32_t key_length) {
  static const uint8_t kZeroKey = 0;
  // A missing key also takes this path, which keeps the modulo below from dividing by zero.
  if (key_length <= 0 || !key) {
    key = &kZeroKey;
    key_length = 1;
  }
  context->i = 0;
  context->j = 0;
  for (uint32_t n = 0; n < 256; ++n) context->box[n] = n;
  uint32_t j = 0;
  for (uint32_t n = 0; n < 256; ++n) {
    j = (j + context->box[n] + key[n % static_cast<uint32_t>(key_length)]) & 0xFF;
    std::swap(context->box[n], context->box[j]);
  }
}

void QZ_RC4Crypt(CQZ_RC4Context* context, uint8_t* buffer, int32_t length) {
  uint32_t i = context->i;
  uint32_t j = context->j;
  uint32_t* box = context->box;
  for (int32_t n = 0; n < length; ++n) {
    i = (i + 1) & 0xFF;
    j = (j + box[i]) & 0xFF;
    std::swap(box[i], box[j]);
    buffer[n] ^= static_cast<uint8_t>(box[(box[i] + box[j]) & 0xFF]);
  }
  // Saving both indices lets the next call continue the keystream.
  context->i = i;
  context->j = j;
}

void QZ_RC4CryptBlock(uint8_t* buffer, int32_t length, const uint8_t* key, int32_t key_length) {
  CQZ_RC4Context context;
  QZ_RC4Init(&context, key, key_length);
  QZ_RC4Crypt(&context, buffer, length);
}
