// Per-object decryption and encryption of string and stream data with the
// file key of a security handler.
#pragma once

#include <cstdint>

#include "base/cqz_bytebuffer.h"
#include "base/cqz_memorymanager.h"
#include "base/cqz_string8.h"

class CPDF_Dictionary;
class CPDF_SecurityHandler;

class CPDF_CryptoHandler : public CQZ_Allocated {
 public:
  virtual ~CPDF_CryptoHandler() = default;
  virtual bool Init(CPDF_Dictionary* encrypt_dict, CPDF_SecurityHandler* handler) = 0;
  virtual uint32_t DecryptGetSize(uint32_t source_size) = 0;
  // A context owned by the caller until DecryptFinish; null without a cipher.
  virtual void* DecryptStart(uint32_t objnum, uint32_t generation) = 0;
  virtual bool DecryptStream(void* context, const uint8_t* data, uint32_t size,
                             CQZ_ByteBuffer& output) = 0;
  virtual bool DecryptFinish(void* context, CQZ_ByteBuffer& output) = 0;
  virtual uint32_t EncryptGetSize(uint32_t objnum, uint32_t generation, const uint8_t* data,
                                  uint32_t size) = 0;
  virtual bool EncryptContent(uint32_t objnum, uint32_t generation, const uint8_t* data,
                              uint32_t size, uint8_t* output, uint32_t& output_size) = 0;

  // Start, one chunk and finish over the string's bytes, in place.
  void DecryptString(uint32_t objnum, uint32_t generation, CQZ_String8& bytes);
};
