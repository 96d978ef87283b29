// The Windows side of the public-key handler's certificates: the current
// user's personal certificates with their private keys, handed to the
// OpenSSL recipient decryptor (the system's own message decoding gets the
// envelopes of PDF writers wrong under Wine, so it is not used for them).
#pragma once

#include <cstdint>

#include "pdf/security/cpdf_publickeysecurityhandler.h"

class CPDF_OpenSSLRecipientDecryptor;

// Adds every certificate of the "MY" store whose RSA private key the store
// lets export; returns how many were added. The system libraries are
// loaded by full path from the system folder for the call.
int PDF_AddSystemStoreIdentities(CPDF_OpenSSLRecipientDecryptor* decryptor);

// The decryptor the program installs at start-up: the envelopes of a
// document are tried with the identities the store holds when it is opened
// (exported once for all of them), so a certificate the user imports while
// the program runs opens the next document.
class CPDF_SystemStoreDecryptor final : public IPDF_RecipientDecryptor {
 public:
  bool Decrypt(const uint8_t* envelope, uint32_t envelope_size, uint8_t* record,
               uint32_t& length) override;
  void BeginDocument() override;
  void EndDocument() override;
};
