// The Standard security handler: user and owner passwords, revisions 2 to 4
// (RC4 and AES-128 keys from MD5) and revision 5 (AES-256 keys from
// SHA-256).
#pragma once

#include <cstdint>

#include "pdf/security/cpdf_securityhandler.h"

class CPDF_Array;

// Bytes of a password that take part in the key of revisions 2 to 4.
constexpr int PDF_PASSWORD_PAD_LENGTH = 32;

// Results of CheckPassword.
enum : int {
  PDF_PASSWORD_REFUSED = 0,
  PDF_PASSWORD_USER = 1,
  PDF_PASSWORD_OWNER = 2,
};

class CPDF_StandardSecurityHandler final : public CPDF_SecurityHandler {
 public:
  CPDF_StandardSecurityHandler() = default;
  ~CPDF_StandardSecurityHandler() override;

  bool OnInit(CPDF_Parser* parser, CPDF_Dictionary* encrypt_dict) override;
  // 3 (password) for a wrong password, 4 for a revision not supported.
  int GetRefusalCode() const override { return refusal_code_; }
  uint32_t GetPermissions() const override { return static_cast<uint32_t>(permissions_); }
  bool IsOwner() const override { return owner_; }
  bool GetCryptInfo(int& cipher, const uint8_t*& key, int& key_length) const override;
  bool IsMetadataEncrypted() const override;

  bool LoadDict(CPDF_Dictionary* encrypt_dict);
  // PDF_PASSWORD_*; the file key is filled on success.
  int CheckPassword(const uint8_t* password, int length, uint8_t* key);
  bool CheckUserPassword(const uint8_t* password, int length, bool ignore_metadata, uint8_t* key);
  bool CheckOwnerPassword(const uint8_t* password, int length, uint8_t* key);
  // The padded user password that the owner password unlocks.
  void GetUserPassword(const uint8_t* owner_password, int length,
                       uint8_t user_password[PDF_PASSWORD_PAD_LENGTH]);
  // Revision 5; key may be null when only the password is tested.
  bool CheckAES256Password(const uint8_t* password, int length, bool owner, uint8_t* key);

 private:
  CPDF_Array* GetIDArray() const;

  int version_ = 0;
  int revision_ = 0;
  CPDF_Parser* parser_ = nullptr;
  CPDF_Dictionary* encrypt_dict_ = nullptr;
  bool owner_ = false;
  int32_t permissions_ = -1;
  int cipher_ = PDF_CIPHER_NONE;
  uint8_t key_[PDF_MAX_FILE_KEY_LENGTH] = {};
  int key_length_ = 0;
  int refusal_code_ = 3;
};

CPDF_SecurityHandler* PDF_CreateStandardSecurityHandler();

// The file key of revisions 2 to 4 from a password (algorithm 2 of the
// standard); ignore_metadata leaves out the bytes for unencrypted metadata.
void PDF_CalcEncryptKey(const CPDF_Dictionary* encrypt_dict, const uint8_t* password, int length,
                        uint8_t* key, int key_length, bool ignore_metadata,
                        const CPDF_Array* id_array);
