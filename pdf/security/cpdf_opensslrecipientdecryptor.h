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

// Largest envelope, PKCS#12 block, certificate or key blob taken: a recipient string holds one
// small key transport record; real ones are well under a few kilobytes.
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
  // Adds a DER certificate and its RSA private key in the Windows private
  // key blob layout (what a certificate store exports); false when either
  // does not parse.
  bool AddCertificateAndKeyBlob(const uint8_t* certificate, uint32_t certificate_size,
                                const uint8_t* key_blob, uint32_t key_blob_size);
  int GetIdentityCount() const { return identities_.GetSize(); }

  bool Decrypt(const uint8_t* envelope, uint32_t envelope_size, uint8_t* record,
               uint32_t& length) override;

 private:
  // Takes both; false (and frees both) when the identity cannot be kept.
  bool AddIdentity(struct x509_st* certificate, struct evp_pkey_st* key);
  // Identity records (certificate and key) owned by the decryptor.
  CQZ_PtrArray identities_;
};
