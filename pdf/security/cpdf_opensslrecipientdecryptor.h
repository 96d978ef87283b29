// Opens the recipient envelopes of public-key documents with the
// certificates and private keys of PKCS#12 blocks, through OpenSSL's CMS
// functions (RC2 and RC4 envelopes through its legacy provider). The
// program fills it from the user's certificate store and installs it with
// PDF_SetRecipientDecryptor.
#pragma once

#include <cstdint>

#include "base/cqz_growarray.h"
#include "base/cqz_memorymanager.h"
#include "base/cqz_string8.h"
#include "pdf/security/cpdf_publickeysecurityhandler.h"

// Largest envelope opened: a recipient string holds one small key
// transport record; real ones are well under a few kilobytes.
constexpr uint32_t PDF_MAX_RECIPIENT_ENVELOPE_SIZE = 1 << 20;

class CPDF_OpenSSLRecipientDecryptor final : public IPDF_RecipientDecryptor, public CQZ_Allocated {
 public:
  CPDF_OpenSSLRecipientDecryptor() = default;
  ~CPDF_OpenSSLRecipientDecryptor();
  CPDF_OpenSSLRecipientDecryptor(const CPDF_OpenSSLRecipientDecryptor&) = delete;
  CPDF_OpenSSLRecipientDecryptor& operator=(const CPDF_OpenSSLRecipientDecryptor&) = delete;

  // Adds the certificate and private key of a PKCS#12 block; false when it
  // does not open with the password or holds no key.
  bool AddPKCS12(const uint8_t* data, uint32_t size, const CQZ_String8& password);
  int GetIdentityCount() const { return identities_.GetSize(); }

  bool Decrypt(const uint8_t* envelope, uint32_t envelope_size, uint8_t* record,
               uint32_t& length) override;

 private:
  // Identity records (certificate and key) owned by the decryptor.
  CQZ_PtrArray identities_;
};
