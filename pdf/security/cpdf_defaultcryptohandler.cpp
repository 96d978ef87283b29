/*
 * Encrypts and decrypts string and stream data with RC4 or AES, or passes it through when there is
 * no cipher. Init or InitWithKey must succeed first: they set the cipher and file key from which
 * ComputeObjectKey derives the key for an object. Decryption runs as DecryptStart, DecryptStream
 * for each chunk and DecryptFinish, with its state in a context of its own. Encryption takes all
 * data in one call and re-keys the shared aes_, so two AES encryptions must not overlap on one
 * handler.
 */
#include "pdf/security/cpdf_defaultcryptohandler.h"

#include <cstring>

#include "base/iqz_os.h"
#include "base/qz_crypto_aes.h"
#include "base/qz_crypto_md5.h"
#include "base/qz_crypto_rc4.h"

namespace {

struct AESDecryptContext : public CQZ_Allocated {
  CQZ_AESContext aes;
  uint8_t block[QZ_AES_BLOCK_SIZE];
  // True until the leading 16 bytes were taken as the IV, which gives no output.
  bool first_block;
  // Bytes gathered in block; a full block is held back until more input
  // shows it is not the last (whose padding DecryptFinish strips).
  uint32_t filled;
};

struct RC4DecryptContext : public CQZ_Allocated {
  CQZ_RC4Context rc4;
};

void DecryptHeldBlock(AESDecryptContext* context, CQZ_ByteBuffer& output) {
  uint8_t plain[QZ_AES_BLOCK_SIZE];
  QZ_AESDecrypt(&context->aes, plain, context->block, QZ_AES_BLOCK_SIZE);
  output.AppendBlock(plain, QZ_AES_BLOCK_SIZE);
  context->filled = 0;
}

}  // namespace

CPDF_DefaultCryptoHandler::~CPDF_DefaultCryptoHandler() {
  PDF_WipeMemory(key_, sizeof(key_));
  if (aes_) {
    PDF_WipeMemory(aes_, sizeof(*aes_));
    QZ_Free(aes_);
  }
}

bool CPDF_DefaultCryptoHandler::Init(CPDF_Dictionary*, CPDF_SecurityHandler* handler) {
  int cipher = PDF_CIPHER_NONE;
  const uint8_t* key = nullptr;
  int key_length = 0;
  if (!handler || !handler->GetCryptInfo(cipher, key, key_length)) return false;
  return InitWithKey(cipher, key, key_length);
}

bool CPDF_DefaultCryptoHandler::InitWithKey(int cipher, const uint8_t* key, int key_length) {
  // Checked before a field changes, so a refused length or cipher leaves the handler as it was.
  if (key_length < 0 || key_length > PDF_MAX_FILE_KEY_LENGTH) return false;
  if (cipher != PDF_CIPHER_NONE && cipher != PDF_CIPHER_RC4 && cipher != PDF_CIPHER_AES)
    return false;
  cipher_ = cipher;
  key_length_ = key_length;
  if (cipher == PDF_CIPHER_NONE) return true;
  if (key_length && key) std::memcpy(key_, key, key_length);
  if (cipher == PDF_CIPHER_AES && !aes_) {
    aes_ = static_cast<CQZ_AESContext*>(QZ_Alloc(sizeof(CQZ_AESContext)));
    if (!aes_) return false;
  }
  return true;
}

// Writes the object's key and returns its length. A 32-byte AES key is used as it is; otherwise
// the key is the MD5 of the file key, the low three bytes of the object number, the low two of the
// generation and, for AES, four fixed bytes. Object 300, generation 0 adds 2C 01 00 00 00. RC4
// uses key_length_ + 5 bytes up to 16, so a 5-byte file key gives 10.
int CPDF_DefaultCryptoHandler::ComputeObjectKey(uint32_t objnum, uint32_t generation,
                                                uint8_t key[32]) const {
  if (cipher_ == PDF_CIPHER_AES && key_length_ == 32) {
    std::memcpy(key, key_, 32);
    return 32;
  }
  uint8_t salt[9] = {static_cast<uint8_t>(objnum),
                     static_cast<uint8_t>(objnum >> 8),
                     static_cast<uint8_t>(objnum >> 16),
                     static_cast<uint8_t>(generation),
                     static_cast<uint8_t>(generation >> 8),
                     's',
                     'A',
                     'l',
                     'T'};
  CQZ_MD5Context md5;
  QZ_MD5Start(&md5);
  QZ_MD5Update(&md5, key_, key_length_);
  QZ_MD5Update(&md5, salt, cipher_ == PDF_CIPHER_AES ? 9 : 5);
  QZ_MD5Finish(&md5, key);
  if (cipher_ == PDF_CIPHER_AES) return 16;
  return key_length_ + 5 < 16 ? key_length_ + 5 : 16;
}

uint32_t CPDF_DefaultCryptoHandler::DecryptGetSize(uint32_t source_size) {
  if (cipher_ != PDF_CIPHER_AES) return source_size;
  // Takes off the IV only; the padding is still counted, so this is an upper bound: 48 bytes give
  // 32.
  return source_size > QZ_AES_BLOCK_SIZE ? source_size - QZ_AES_BLOCK_SIZE : 0;
}

void* CPDF_DefaultCryptoHandler::DecryptStart(uint32_t objnum, uint32_t generation) {
  if (cipher_ == PDF_CIPHER_NONE) return nullptr;
  uint8_t key[32];
  int length = ComputeObjectKey(objnum, generation, key);
  void* result = nullptr;
  if (cipher_ == PDF_CIPHER_AES) {
    auto* context = new AESDecryptContext;
    if (context) {
      QZ_AESSetKey(&context->aes, QZ_AES_BLOCK_SIZE, key, length);
      context->first_block = true;
      context->filled = 0;
    }
    result = context;
  } else {
    auto* context = new RC4DecryptContext;
    if (context) QZ_RC4Init(&context->rc4, key, length);
    result = context;
  }
  PDF_WipeMemory(key, sizeof(key));
  return result;
}

bool CPDF_DefaultCryptoHandler::DecryptStream(void* context, const uint8_t* data, uint32_t size,
                                              CQZ_ByteBuffer& output) {
  if (cipher_ == PDF_CIPHER_NONE || !context) {
    // Without a cipher the data passes; a context that could not be
    // allocated gives nothing.
    if (cipher_ == PDF_CIPHER_NONE) output.AppendBlock(data, static_cast<int32_t>(size));
    return true;
  }
  if (cipher_ == PDF_CIPHER_RC4) {
    int32_t old_size = output.GetSize();
    if (!output.AppendBlock(data, static_cast<int32_t>(size))) return true;
    // Decrypts in place the bytes just appended. The cipher state carries over in the context, so
    // chunks must come in order.
    QZ_RC4Crypt(&static_cast<RC4DecryptContext*>(context)->rc4, output.GetBuffer() + old_size,
                static_cast<int32_t>(size));
    return true;
  }
  auto* aes = static_cast<AESDecryptContext*>(context);
  for (uint32_t n = 0; n < size;) {
    // More input follows at this point, so the held block is not the last. Of 48 bytes the first
    // 16 become the IV, the next 16 are decrypted here and the last 16 wait for DecryptFinish.
    if (aes->filled == QZ_AES_BLOCK_SIZE) DecryptHeldBlock(aes, output);
    uint32_t take = std::min<uint32_t>(QZ_AES_BLOCK_SIZE - aes->filled, size - n);
    std::memcpy(aes->block + aes->filled, data + n, take);
    aes->filled += take;
    n += take;
    if (aes->filled == QZ_AES_BLOCK_SIZE && aes->first_block) {
      QZ_AESSetIV(&aes->aes, aes->block);
      aes->first_block = false;
      aes->filled = 0;
    }
  }
  return true;
}

// Frees the context, so each non-null one needs this call exactly once. cipher_ decides which type
// the pointer is cast to and must not change after DecryptStart.
bool CPDF_DefaultCryptoHandler::DecryptFinish(void* context, CQZ_ByteBuffer& output) {
  if (!context) return true;
  if (cipher_ == PDF_CIPHER_AES) {
    auto* aes = static_cast<AESDecryptContext*>(context);
    if (aes->filled == QZ_AES_BLOCK_SIZE && !aes->first_block) {
      uint8_t plain[QZ_AES_BLOCK_SIZE];
      QZ_AESDecrypt(&aes->aes, plain, aes->block, QZ_AES_BLOCK_SIZE);
      // The last byte tells how many bytes to drop: 5 keeps 11 of 16. A value above 16 discards
      // the block, and an incomplete final block is dropped undecrypted.
      uint32_t padding = plain[QZ_AES_BLOCK_SIZE - 1];
      if (padding <= QZ_AES_BLOCK_SIZE)
        output.AppendBlock(plain, static_cast<int32_t>(QZ_AES_BLOCK_SIZE - padding));
    }
    PDF_WipeMemory(aes, sizeof(*aes));
    delete aes;
  } else {
    auto* rc4 = static_cast<RC4DecryptContext*>(context);
    PDF_WipeMemory(rc4, sizeof(*rc4));
    delete rc4;
  }
  return true;
}

uint32_t CPDF_DefaultCryptoHandler::EncryptGetSize(uint32_t, uint32_t, const uint8_t*,
                                                   uint32_t size) {
  if (cipher_ != PDF_CIPHER_AES) return size;
  // Room for 16 bytes of IV and at most 16 of padding; 0 reports a size that would overflow.
  return size > UINT32_MAX - 32 ? 0 : size + 32;
}

bool CPDF_DefaultCryptoHandler::EncryptContent(uint32_t objnum, uint32_t generation,
                                               const uint8_t* data, uint32_t size, uint8_t* output,
                                               uint32_t& output_size) {
  if (cipher_ != PDF_CIPHER_AES) {
    if (output != data && size) std::memmove(output, data, size);
    output_size = size;
    if (cipher_ == PDF_CIPHER_NONE) return true;
    uint8_t key[32];
    int length = ComputeObjectKey(objnum, generation, key);
    QZ_RC4CryptBlock(output, static_cast<int32_t>(size), key, length);
    PDF_WipeMemory(key, sizeof(key));
    return true;
  }
  if (size > UINT32_MAX - 32) return false;
  uint8_t key[32];
  int length = ComputeObjectKey(objnum, generation, key);
  QZ_AESSetKey(aes_, QZ_AES_BLOCK_SIZE, key, length);
  PDF_WipeMemory(key, sizeof(key));
  uint8_t iv[QZ_AES_BLOCK_SIZE];
  if (!QZ_GetOS()->GetRandomBytes(iv, sizeof(iv))) return false;
  uint32_t whole = size / QZ_AES_BLOCK_SIZE * QZ_AES_BLOCK_SIZE;
  uint8_t last[QZ_AES_BLOCK_SIZE];
  uint32_t rest = size - whole;
  // The tail is saved now, because the move below overwrites it when output is data.
  if (rest) std::memcpy(last, data + whole, rest);
  // Each padding byte holds the padding length, 1 to 16. For 20 bytes, whole is 16 and rest 4, so
  // twelve bytes of 12 follow and the output is 48 bytes. A multiple of 16 gets a full block of
  // padding.
  std::memset(last + rest, static_cast<int>(QZ_AES_BLOCK_SIZE - rest), QZ_AES_BLOCK_SIZE - rest);
  // The output may be the input: the whole blocks move behind the IV first.
  if (whole) std::memmove(output + QZ_AES_BLOCK_SIZE, data, whole);
  std::memcpy(output, iv, QZ_AES_BLOCK_SIZE);
  QZ_AESSetIV(aes_, iv);
  QZ_AESEncrypt(aes_, output + QZ_AES_BLOCK_SIZE, output + QZ_AES_BLOCK_SIZE,
                static_cast<int32_t>(whole));
  QZ_AESEncrypt(aes_, output + QZ_AES_BLOCK_SIZE + whole, last, QZ_AES_BLOCK_SIZE);
  output_size = whole + 32;
  return true;
}
