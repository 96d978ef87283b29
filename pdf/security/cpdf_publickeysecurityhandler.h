// The public-key security handler: the file key is sealed in PKCS#7
// envelopes, one per recipient, that a certificate of the user opens.
#pragma once

#include <cstdint>

#include "pdf/security/cpdf_securityhandler.h"

class CPDF_Array;

// Bytes a recipient envelope holds: a 20-byte seed and 4 permission bytes.
constexpr uint32_t PDF_RECIPIENT_RECORD_SIZE = 24;
// Recipient strings tried to open a document: real documents name a few
// recipients, each opened with every certificate of the user.
constexpr int32_t PDF_MAX_RECIPIENTS = 1024;

// Opens recipient envelopes with the user's certificates. The engine knows
// no certificate store of its own: the program installs one at start-up
// (the Windows side over its system store), tests install theirs.
class IPDF_RecipientDecryptor {
 public:
  // Writes at most length bytes of the envelope's content into record and
  // sets length to the bytes written; false when no certificate of the user
  // opens the envelope or its content does not fit.
  virtual bool Decrypt(const uint8_t* envelope, uint32_t envelope_size, uint8_t* record,
                       uint32_t& length) = 0;
  // Called around the envelopes of one document on the thread that opens
  // it: a decryptor may gather the user's certificates once for all of them.
  virtual void BeginDocument() {}
  virtual void EndDocument() {}

 protected:
  ~IPDF_RecipientDecryptor() = default;
};

// The installed decryptor (null: none) stays the caller's; returns the
// previous one.
IPDF_RecipientDecryptor* PDF_SetRecipientDecryptor(IPDF_RecipientDecryptor* decryptor);
// The record of the first of the recipient strings (at most
// PDF_MAX_RECIPIENTS of them) that the installed decryptor opens.
bool PDF_DecryptFirstRecipient(const CPDF_Array* recipients,
                               uint8_t record[PDF_RECIPIENT_RECORD_SIZE]);

class CPDF_PublicKeySecurityHandler final : public CPDF_SecurityHandler {
 public:
  CPDF_PublicKeySecurityHandler() = default;
  ~CPDF_PublicKeySecurityHandler() override;

  bool OnInit(CPDF_Parser* parser, CPDF_Dictionary* encrypt_dict) override;
  // The certificate error, also for crypt-filter settings it cannot read.
  int GetRefusalCode() const override;
  uint32_t GetPermissions() const override { return static_cast<uint32_t>(permissions_); }
  bool IsOwner() const override { return false; }
  bool GetCryptInfo(int& cipher, const uint8_t*& key, int& key_length) const override;
  bool IsMetadataEncrypted() const override { return encrypt_metadata_; }

 private:
  int32_t permissions_ = -1;
  int cipher_ = PDF_CIPHER_NONE;
  int key_length_ = 0;
  uint8_t key_[PDF_MAX_FILE_KEY_LENGTH] = {};
  bool encrypt_metadata_ = true;
};

CPDF_SecurityHandler* PDF_CreatePublicKeySecurityHandler();
