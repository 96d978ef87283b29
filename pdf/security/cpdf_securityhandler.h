// The base of the security handlers: whether a document may be opened, its
// file key, cipher and permissions, and the crypto handler that decrypts it.
#pragma once

#include <cstdint>

#include "base/cqz_memorymanager.h"

class CPDF_CryptoHandler;
class CPDF_Dictionary;
class CPDF_Parser;

// Cipher codes of the crypt information.
enum : int {
  PDF_CIPHER_NONE = 0,  // the crypt filter is Identity
  PDF_CIPHER_RC4 = 1,
  PDF_CIPHER_AES = 2,
};

// Longest file key: AES-256.
constexpr int PDF_MAX_FILE_KEY_LENGTH = 32;

class CPDF_SecurityHandler : public CQZ_Allocated {
 public:
  virtual ~CPDF_SecurityHandler() = default;
  // The parser and the dictionary must outlive the handler.
  virtual bool OnInit(CPDF_Parser* parser, CPDF_Dictionary* encrypt_dict) = 0;
  // The parse result to report when OnInit refused.
  virtual int GetRefusalCode() const = 0;
  virtual uint32_t GetPermissions() const = 0;
  virtual bool IsOwner() const = 0;
  // The key stays owned by the handler.
  virtual bool GetCryptInfo(int& cipher, const uint8_t*& key, int& key_length) const = 0;
  virtual bool IsMetadataEncrypted() const { return true; }
  // A new crypto handler for the caller to own and Init; null when out of
  // memory.
  virtual CPDF_CryptoHandler* CreateCryptoHandler();
};

// The cipher and key length in bytes that the Encrypt dictionary's crypt
// filters name; false for settings no handler supports (different stream
// and string filters, a missing crypt filter, a key over 32 bytes).
bool PDF_GetCryptFilterInfo(const CPDF_Dictionary* encrypt_dict, int& cipher, int& key_length);

// Overwrites memory that held a password or a key; the compiler may not drop
// it as a dead store.
void PDF_WipeMemory(void* memory, size_t size);
