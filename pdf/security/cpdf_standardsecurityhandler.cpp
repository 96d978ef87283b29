/*
 * Checks a password against the Encrypt dictionary and derives the file key from it. OnInit loads
 * the settings, then CheckPassword picks the path: revision 5 verifies salted SHA-256 records and
 * unwraps a stored key with AES, while earlier revisions build a key with MD5 and test it with
 * RC4. On that older path an owner password is turned into a user password by decrypting the O
 * entry, and the result goes through the user check. LoadDict must come first, since the checks
 * read the dictionary, revision and key length it stores.
 */
#include "pdf/security/cpdf_standardsecurityhandler.h"

#include <cstring>

#include "base/qz_crypto_aes.h"
#include "base/qz_crypto_md5.h"
#include "base/qz_crypto_rc4.h"
#include "base/qz_crypto_sha256.h"
#include "pdf/object/cpdf_array.h"
#include "pdf/object/cpdf_dictionary.h"
#include "pdf/parser/cpdf_parser.h"

namespace {

// The padding string the standard publishes for passwords.
constexpr uint8_t kPasswordPadding[PDF_PASSWORD_PAD_LENGTH] = {
    0x28, 0xBF, 0x4E, 0x5E, 0x4E, 0x75, 0x8A, 0x41, 0x64, 0x00, 0x4E, 0x56, 0xFF, 0xFA, 0x01, 0x08,
    0x2E, 0x2E, 0x00, 0xB6, 0xD0, 0x68, 0x3E, 0x80, 0x2F, 0x0C, 0xA9, 0xFE, 0x64, 0x53, 0x69, 0x7A};

// Rounds of the key hardening of revisions 3 and 4.
constexpr int kKeyHashRounds = 50;
constexpr int kRC4Rounds = 20;
// Revisions 2 to 4 take their key from one MD5 digest.
constexpr int kMD5KeyLimit = 16;
// Revision 5 records: 32-byte hash, 8-byte validation salt, 8-byte key salt.
constexpr int kAES256RecordLength = 48;
constexpr int kValidationSaltOffset = 32;
constexpr int kKeySaltOffset = 40;
constexpr int kSaltLength = 8;
// Revision 6 hashes passwords differently; no algorithm is built for it.
constexpr int kRevisionAES256 = 5;
constexpr int kUnsupportedRevision = 6;

// Fills exactly 32 bytes: a 5-byte password is followed by the first 27 padding bytes, an empty
// one gives the whole padding, and one of 32 bytes or more is cut and gets none.
void PadPassword(const uint8_t* password, int length, uint8_t padded[PDF_PASSWORD_PAD_LENGTH]) {
  if (length > PDF_PASSWORD_PAD_LENGTH) length = PDF_PASSWORD_PAD_LENGTH;
  if (length < 0) length = 0;
  if (length) std::memcpy(padded, password, length);
  std::memcpy(padded + length, kPasswordPadding, PDF_PASSWORD_PAD_LENGTH - length);
}

int32_t Length(const CQZ_String8& bytes) { return bytes.GetLength(); }

// RC4 with the key XOR-ed by each of the round numbers in the given order.
void RC4Rounds(uint8_t* data, int length, const uint8_t* key, int key_length, bool descending) {
  // Holds at most 32 bytes, so key_length must not exceed that; OnInit and GetUserPassword keep it
  // to 16 for the revisions that come here.
  uint8_t round_key[PDF_MAX_FILE_KEY_LENGTH];
  for (int i = 0; i < kRC4Rounds; ++i) {
    // Descending runs from 19 to 0, the reverse of a writer that encrypted from 0 to 19; round 0
    // uses the key unchanged.
    int round = descending ? kRC4Rounds - 1 - i : i;
    for (int k = 0; k < key_length; ++k) round_key[k] = key[k] ^ static_cast<uint8_t>(round);
    QZ_RC4CryptBlock(data, length, round_key, key_length);
  }
  PDF_WipeMemory(round_key, sizeof(round_key));
}

// Hashes password, salt and, for an owner check, the whole 48-byte user record, which ties the
// owner record to that user record. A null user means a user check.
void SHA256Of(const uint8_t* password, int length, const uint8_t* salt, const uint8_t* user,
              uint8_t digest[QZ_SHA256_DIGEST_SIZE]) {
  CQZ_SHA256Context sha;
  QZ_SHA256Start(&sha);
  QZ_SHA256Update(&sha, password, length);
  QZ_SHA256Update(&sha, salt, kSaltLength);
  if (user) QZ_SHA256Update(&sha, user, kAES256RecordLength);
  QZ_SHA256Finish(&sha, digest);
}

}  // namespace

CPDF_SecurityHandler* PDF_CreateStandardSecurityHandler() {
  return new CPDF_StandardSecurityHandler;
}

CPDF_StandardSecurityHandler::~CPDF_StandardSecurityHandler() {
  PDF_WipeMemory(key_, sizeof(key_));
}

bool CPDF_StandardSecurityHandler::GetCryptInfo(int& cipher, const uint8_t*& key,
                                                int& key_length) const {
  cipher = cipher_;
  key = key_;
  key_length = key_length_;
  return true;
}

bool CPDF_StandardSecurityHandler::IsMetadataEncrypted() const {
  // Before OnInit there is no dictionary, and metadata counts as encrypted.
  return encrypt_dict_ ? encrypt_dict_->GetBoolean("EncryptMetadata", true) : true;
}

CPDF_Array* CPDF_StandardSecurityHandler::GetIDArray() const {
  return parser_ ? parser_->GetIDArray() : nullptr;
}

bool CPDF_StandardSecurityHandler::LoadDict(CPDF_Dictionary* encrypt_dict) {
  encrypt_dict_ = encrypt_dict;
  version_ = encrypt_dict->GetInteger("V");
  revision_ = encrypt_dict->GetInteger("R");
  permissions_ = encrypt_dict->GetInteger("P", -1);
  owner_ = false;
  return PDF_GetCryptFilterInfo(encrypt_dict, cipher_, key_length_);
}

bool CPDF_StandardSecurityHandler::OnInit(CPDF_Parser* parser, CPDF_Dictionary* encrypt_dict) {
  parser_ = parser;
  // Set before the first check, so each refusal below reports a password error unless it chooses
  // another code.
  refusal_code_ = PDF_PARSE_PASSWORD_ERROR;
  if (!LoadDict(encrypt_dict)) return false;
  // With Identity filters nothing is encrypted, so the password is not looked at and key_ stays
  // unset.
  if (cipher_ == PDF_CIPHER_NONE) return true;
  // Asking for a password could never open such a document: say so instead.
  if (revision_ >= kUnsupportedRevision ||
      (revision_ < kRevisionAES256 && key_length_ > kMD5KeyLimit)) {
    refusal_code_ = PDF_PARSE_HANDLER_ERROR;
    return false;
  }
  const CQZ_String8& password = parser->GetPassword();
  // Writes straight into key_. A refused password can leave a wrong candidate there, so the key
  // means something only after OnInit returned true.
  int result = CheckPassword(password.raw_str(), password.GetLength(), key_);
  if (result == PDF_PASSWORD_REFUSED) return false;
  owner_ = result == PDF_PASSWORD_OWNER;
  return true;
}

// Tries the owner role before the user role, so a password valid for both gets owner rights. On
// success key holds the file key, whichever role matched.
int CPDF_StandardSecurityHandler::CheckPassword(const uint8_t* password, int length, uint8_t* key) {
  if (revision_ == kRevisionAES256) {
    if (CheckAES256Password(password, length, true, key)) return PDF_PASSWORD_OWNER;
    if (CheckAES256Password(password, length, false, key)) return PDF_PASSWORD_USER;
    return PDF_PASSWORD_REFUSED;
  }
  bool owner_password_empty = false;
  if (length > 0) {
    if (CheckOwnerPassword(password, length, key)) return PDF_PASSWORD_OWNER;
    uint8_t unused[PDF_MAX_FILE_KEY_LENGTH];
    // Tests whether the empty password passes as the owner's; if so, a correct user password also
    // counts as owner below. The key of this probe goes to a scratch buffer. An empty input skips
    // this block and can be reported only as user.
    owner_password_empty = CheckOwnerPassword(nullptr, 0, unused);
    PDF_WipeMemory(unused, sizeof(unused));
  }
  // The second attempt leaves the metadata marker out of the hash, which opens files whose key was
  // made without it.
  if (!CheckUserPassword(password, length, false, key) &&
      !CheckUserPassword(password, length, true, key))
    return PDF_PASSWORD_REFUSED;
  return owner_password_empty ? PDF_PASSWORD_OWNER : PDF_PASSWORD_USER;
}

// The order of the hashed parts is fixed: padded password, O entry, permissions, first ID string,
// metadata marker. key needs room for key_length bytes, of which at most 16 are written.
void PDF_CalcEncryptKey(const CPDF_Dictionary* encrypt_dict, const uint8_t* password, int length,
                        uint8_t* key, int key_length, bool ignore_metadata,
                        const CPDF_Array* id_array) {
  uint8_t padded[PDF_PASSWORD_PAD_LENGTH];
  PadPassword(password, length, padded);
  int revision = encrypt_dict->GetInteger("R");
  CQZ_String8 owner = encrypt_dict->GetString("O");
  uint32_t permissions = static_cast<uint32_t>(encrypt_dict->GetInteger("P"));
  // Low byte first whatever the machine's byte order: a P of -4 is hashed as FC FF FF FF.
  uint8_t p_bytes[4] = {static_cast<uint8_t>(permissions), static_cast<uint8_t>(permissions >> 8),
                        static_cast<uint8_t>(permissions >> 16),
                        static_cast<uint8_t>(permissions >> 24)};
  CQZ_MD5Context md5;
  QZ_MD5Start(&md5);
  QZ_MD5Update(&md5, padded, PDF_PASSWORD_PAD_LENGTH);
  QZ_MD5Update(&md5, owner.raw_str(), Length(owner));
  QZ_MD5Update(&md5, p_bytes, 4);
  if (id_array) {
    CQZ_String8 id = id_array->GetString(0);
    QZ_MD5Update(&md5, id.raw_str(), Length(id));
  }
  if (!ignore_metadata && revision >= 3 && encrypt_dict->GetInteger("EncryptMetadata", 1) == 0) {
    static const uint8_t kNoMetadata[4] = {0xFF, 0xFF, 0xFF, 0xFF};
    QZ_MD5Update(&md5, kNoMetadata, 4);
  }
  uint8_t digest[QZ_MD5_DIGEST_SIZE];
  QZ_MD5Finish(&md5, digest);
  // Must precede the rounds, which hash only key_length bytes of the digest.
  if (key_length > QZ_MD5_DIGEST_SIZE) key_length = QZ_MD5_DIGEST_SIZE;
  if (revision >= 3) {
    // Each round rehashes just the part that becomes the key: 5 bytes for a 40-bit key, 16 for a
    // 128-bit one.
    for (int i = 0; i < kKeyHashRounds; ++i) QZ_MD5Generate(digest, key_length, digest);
  }
  std::memcpy(key, digest, key_length);
  PDF_WipeMemory(padded, sizeof(padded));
  PDF_WipeMemory(digest, sizeof(digest));
}

// Derives the key first and then tests it against the U entry, so key is overwritten even when the
// answer is false.
bool CPDF_StandardSecurityHandler::CheckUserPassword(const uint8_t* password, int length,
                                                     bool ignore_metadata, uint8_t* key) {
  CPDF_Array* id_array = GetIDArray();
  PDF_CalcEncryptKey(encrypt_dict_, password, length, key, key_length_, ignore_metadata, id_array);
  CQZ_String8 user = encrypt_dict_->GetString("U");
  if (revision_ == 2) {
    if (Length(user) < 16) return false;
    uint8_t check[PDF_PASSWORD_PAD_LENGTH];
    std::memcpy(check, kPasswordPadding, sizeof(check));
    // Revision 2 stores the padding string encrypted with the file key, so encrypting it again
    // must reproduce U.
    QZ_RC4CryptBlock(check, sizeof(check), key, key_length_);
    return std::memcmp(check, user.raw_str(), 16) == 0;
  }
  if (Length(user) < 32) return false;
  uint8_t check[32];
  std::memcpy(check, user.raw_str(), 32);
  // From revision 3 on, U starts with an MD5 digest encrypted in 20 rounds; undoing them must give
  // the digest of the padding and the first ID string.
  RC4Rounds(check, 32, key, key_length_, true);
  CQZ_MD5Context md5;
  QZ_MD5Start(&md5);
  QZ_MD5Update(&md5, kPasswordPadding, PDF_PASSWORD_PAD_LENGTH);
  if (id_array) {
    CQZ_String8 id = id_array->GetString(0);
    QZ_MD5Update(&md5, id.raw_str(), Length(id));
  }
  uint8_t expected[QZ_MD5_DIGEST_SIZE];
  QZ_MD5Finish(&md5, expected);
  // Only 16 of the 32 bytes are compared, as the digest is no longer than that.
  return std::memcmp(check, expected, 16) == 0;
}

// Recovers the padded user password by decrypting O with a key made from the owner password. It
// cannot tell whether that password was right: a wrong one yields garbage, which the user check
// then rejects.
void CPDF_StandardSecurityHandler::GetUserPassword(const uint8_t* owner_password, int length,
                                                   uint8_t user_password[PDF_PASSWORD_PAD_LENGTH]) {
  uint8_t padded[PDF_PASSWORD_PAD_LENGTH];
  PadPassword(owner_password, length, padded);
  uint8_t digest[QZ_MD5_DIGEST_SIZE];
  QZ_MD5Generate(padded, PDF_PASSWORD_PAD_LENGTH, digest);
  if (revision_ >= 3) {
    // Unlike in PDF_CalcEncryptKey, each round hashes all 16 bytes, and the key length is applied
    // only afterwards.
    for (int i = 0; i < kKeyHashRounds; ++i) QZ_MD5Generate(digest, QZ_MD5_DIGEST_SIZE, digest);
  }
  int key_length = key_length_ < QZ_MD5_DIGEST_SIZE ? key_length_ : QZ_MD5_DIGEST_SIZE;
  CQZ_String8 owner = encrypt_dict_->GetString("O");
  // A longer O entry is cut to 32 bytes; a shorter one leaves zeros at the end of the result.
  int copied = Length(owner) < PDF_PASSWORD_PAD_LENGTH ? Length(owner) : PDF_PASSWORD_PAD_LENGTH;
  std::memset(user_password, 0, PDF_PASSWORD_PAD_LENGTH);
  std::memcpy(user_password, owner.raw_str(), copied);
  if (revision_ == 2)
    QZ_RC4CryptBlock(user_password, copied, digest, key_length);
  else
    RC4Rounds(user_password, copied, digest, key_length, true);
  PDF_WipeMemory(padded, sizeof(padded));
  PDF_WipeMemory(digest, sizeof(digest));
}

bool CPDF_StandardSecurityHandler::CheckOwnerPassword(const uint8_t* password, int length,
                                                      uint8_t* key) {
  uint8_t user_password[PDF_PASSWORD_PAD_LENGTH];
  GetUserPassword(password, length, user_password);
  // The recovered password is passed with its full 32 bytes, padding included, so PadPassword adds
  // nothing to it.
  bool ok = CheckUserPassword(user_password, PDF_PASSWORD_PAD_LENGTH, false, key) ||
            CheckUserPassword(user_password, PDF_PASSWORD_PAD_LENGTH, true, key);
  PDF_WipeMemory(user_password, sizeof(user_password));
  return ok;
}

// Verifies one role's record, unwraps the file key and then checks that key against the Perms
// entry. key must hold 32 bytes, and is already written when one of the Perms checks fails.
bool CPDF_StandardSecurityHandler::CheckAES256Password(const uint8_t* password, int length,
                                                       bool owner, uint8_t* key) {
  CQZ_String8 owner_record = encrypt_dict_->GetString("O");
  CQZ_String8 user_record = encrypt_dict_->GetString("U");
  // Both records are needed in full even for one role: the salts lie at offsets 32 and 40, and the
  // owner hash reads all 48 bytes of the user record.
  if (Length(owner_record) < kAES256RecordLength || Length(user_record) < kAES256RecordLength)
    return false;
  const uint8_t* record = owner ? owner_record.raw_str() : user_record.raw_str();
  const uint8_t* user = owner ? user_record.raw_str() : nullptr;
  // Passwords of revision 5 are used up to 127 bytes.
  if (length > 127) length = 127;
  uint8_t digest[QZ_SHA256_DIGEST_SIZE];
  SHA256Of(password, length, record + kValidationSaltOffset, user, digest);
  if (std::memcmp(digest, record, QZ_SHA256_DIGEST_SIZE) != 0) return false;
  if (!key) return true;
  // The second salt gives a different digest from the same password. This one is the AES key that
  // wraps the file key, so the stored validation hash does not reveal it.
  SHA256Of(password, length, record + kKeySaltOffset, user, digest);
  CQZ_String8 encrypted_key = encrypt_dict_->GetString(owner ? "OE" : "UE");
  CQZ_String8 perms = encrypt_dict_->GetString("Perms");
  if (Length(encrypted_key) < 32 || Length(perms) < 16) return false;
  CQZ_AESContext aes;
  static const uint8_t kZeroIV[QZ_AES_BLOCK_SIZE] = {};
  QZ_AESSetKey(&aes, QZ_AES_BLOCK_SIZE, digest, QZ_SHA256_DIGEST_SIZE);
  QZ_AESSetIV(&aes, kZeroIV);
  QZ_AESDecrypt(&aes, key, encrypted_key.raw_str(), 32);
  // The unwrapped file key now decrypts Perms. It is a single block, so CBC with a zero IV equals
  // plain block decryption.
  QZ_AESSetKey(&aes, QZ_AES_BLOCK_SIZE, key, 32);
  QZ_AESSetIV(&aes, kZeroIV);
  uint8_t plain[QZ_AES_BLOCK_SIZE];
  QZ_AESDecrypt(&aes, plain, perms.raw_str(), QZ_AES_BLOCK_SIZE);
  PDF_WipeMemory(&aes, sizeof(aes));
  PDF_WipeMemory(digest, sizeof(digest));
  // Bytes 9 to 11 are a fixed mark that shows the key decrypted the block properly.
  if (std::memcmp(plain + 9, "adb", 3) != 0) return false;
  // The first four bytes repeat P, low byte first, so FC FF FF FF must meet a P of -4; a P edited
  // in the dictionary alone is refused.
  if (static_cast<int32_t>(plain[0] | plain[1] << 8 | plain[2] << 16 |
                           static_cast<uint32_t>(plain[3]) << 24) != permissions_)
    return false;
  // Byte 8 repeats the EncryptMetadata setting as T or F and must agree with the dictionary.
  if (plain[8] == 'T' && !IsMetadataEncrypted()) return false;
  if (plain[8] == 'F' && IsMetadataEncrypted()) return false;
  return true;
}
