// The AES block cipher (128-, 192- and 256-bit keys, 16-byte blocks) in
// cipher-block-chaining mode over a caller-owned context. Nothing here pads:
// lengths are whole blocks.
#pragma once

#include <cstdint>

constexpr int32_t QZ_AES_BLOCK_SIZE = 16;

struct CQZ_AESContext {
  uint32_t encryptionKeys[120];  // room for 15 round keys of 8 words
  // The round keys of the equivalent inverse cipher.
  uint32_t decryptionKeys[120];
  // Transform one block held as blockWords big-endian words in place.
  void (*encryptBlock)(const CQZ_AESContext* context, uint32_t* block);
  void (*decryptBlock)(const CQZ_AESContext* context, uint32_t* block);
  uint32_t chainingVector[8];  // big-endian words, blockWords of them in use
  int32_t blockWords;
  int32_t rounds;  // 0 while no key is set
};

// Expands the round keys of a 16-, 24- or 32-byte key for 16-byte blocks; the
// chaining vector is not touched. Other lengths return false and leave the
// context without a key, so encryption and decryption do nothing.
bool QZ_AESSetKey(CQZ_AESContext* context, int32_t block_length, const uint8_t* key,
                  int32_t key_length);
// Loads the chaining vector from 16 bytes.
void QZ_AESSetIV(CQZ_AESContext* context, const uint8_t* iv);
// Chained over length / 16 whole blocks; destination may equal source. The
// chaining vector left behind is the last ciphertext block, so consecutive
// calls continue one chain.
void QZ_AESEncrypt(CQZ_AESContext* context, uint8_t* destination, const uint8_t* source,
                   int32_t length);
void QZ_AESDecrypt(CQZ_AESContext* context, uint8_t* destination, const uint8_t* source,
                   int32_t length);
