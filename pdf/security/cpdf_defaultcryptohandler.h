// Per-object RC4 and AES-CBC decryption and encryption of strings and
// streams with the file key of a security handler.
#pragma once

#include <cstdint>

#include "pdf/security/cpdf_cryptohandler.h"
#include "pdf/security/cpdf_securityhandler.h"

struct CQZ_AESContext;

class CPDF_DefaultCryptoHandler final : public CPDF_CryptoHandler {
 public:
  CPDF_DefaultCryptoHandler() = default;
  ~CPDF_DefaultCryptoHandler() override;
  CPDF_DefaultCryptoHandler(const CPDF_DefaultCryptoHandler&) = delete;
  CPDF_DefaultCryptoHandler& operator=(const CPDF_DefaultCryptoHandler&) = delete;

  bool Init(CPDF_Dictionary* encrypt_dict, CPDF_SecurityHandler* handler) override;
  // Sets the cipher and key directly (the writer's new documents, tests).
  bool InitWithKey(int cipher, const uint8_t* key, int key_length);
  uint32_t DecryptGetSize(uint32_t source_size) override;
  void* DecryptStart(uint32_t objnum, uint32_t generation) override;
  bool DecryptStream(void* context, const uint8_t* data, uint32_t size,
                     CQZ_ByteBuffer& output) override;
  bool DecryptFinish(void* context, CQZ_ByteBuffer& output) override;
  uint32_t EncryptGetSize(uint32_t objnum, uint32_t generation, const uint8_t* data,
                          uint32_t size) override;
  bool EncryptContent(uint32_t objnum, uint32_t generation, const uint8_t* data, uint32_t size,
                      uint8_t* output, uint32_t& output_size) override;

  // The key of one object: for RC4 min(key length + 5, 16) bytes, for AES
  // 16 bytes, or the file key itself for AES-256. Returns its length.
  int ComputeObjectKey(uint32_t objnum, uint32_t generation, uint8_t key[32]) const;

 private:
  uint8_t key_[PDF_MAX_FILE_KEY_LENGTH] = {};
  int key_length_ = 0;
  int cipher_ = PDF_CIPHER_NONE;
  CQZ_AESContext* aes_ = nullptr;
};
