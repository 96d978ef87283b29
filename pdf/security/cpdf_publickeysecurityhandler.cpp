/*
 * Derives the file key of a document sealed for certificate holders. OnInit reads cipher and key
 * length, finds the recipients' envelopes, has the installed decryptor open one of them, and
 * hashes the seed it held together with all the envelopes into the key. The decryptor is a
 * process-wide atomic pointer that this code never frees; it must be installed before a document
 * is opened, or encrypted documents are refused.
 */
#include "pdf/security/cpdf_publickeysecurityhandler.h"

#include <algorithm>
#include <atomic>
#include <cstring>

#include "base/qz_crypto_sha1.h"
#include "base/qz_crypto_sha256.h"
#include "pdf/object/cpdf_array.h"
#include "pdf/object/cpdf_dictionary.h"
#include "pdf/parser/cpdf_parser.h"

namespace {

std::atomic<IPDF_RecipientDecryptor*> g_decryptor{nullptr};

constexpr uint32_t kSeedSize = 20;
constexpr uint8_t kNoMetadata[4] = {0xFF, 0xFF, 0xFF, 0xFF};

// The recipients' dictionary: the Encrypt dictionary, or from version 4 on
// the crypt filter its StrF names.
const CPDF_Dictionary* RecipientsDict(const CPDF_Dictionary* encrypt_dict) {
  // PDF_GetCryptFilterInfo has already required StmF and StrF to be equal, so the filter found
  // through StrF serves the streams too.
  if (encrypt_dict->GetInteger("V") <= 3) return encrypt_dict;
  CPDF_Dictionary* filters = encrypt_dict->GetDict("CF");
  return filters ? filters->GetDict(encrypt_dict->GetString("StrF").AsView()) : nullptr;
}

// One body for SHA-1 and SHA-256. It hashes the seed, then each envelope as stored and in array
// order, including those that were not opened or not tried; skipping or reordering one would give
// a different key.
template <typename Context, void (*Start)(Context*),
          void (*Update)(Context*, const uint8_t*, int32_t)>
void HashRecipients(Context* context, const uint8_t* seed, const CPDF_Array* recipients,
                    bool encrypt_metadata) {
  Start(context);
  Update(context, seed, kSeedSize);
  for (int i = 0; i < recipients->GetCount(); ++i) {
    CQZ_String8 envelope = recipients->GetString(i);
    Update(context, envelope.raw_str(), envelope.GetLength());
  }
  // The marker goes last, and only when metadata is left unencrypted.
  if (!encrypt_metadata) Update(context, kNoMetadata, 4);
}

}  // namespace

IPDF_RecipientDecryptor* PDF_SetRecipientDecryptor(IPDF_RecipientDecryptor* decryptor) {
  return g_decryptor.exchange(decryptor);
}

bool PDF_DecryptFirstRecipient(const CPDF_Array* recipients,
                               uint8_t record[PDF_RECIPIENT_RECORD_SIZE]) {
  // Loaded once, so that BeginDocument, Decrypt and EndDocument reach the same object even if
  // another one is installed meanwhile. A replaced decryptor must therefore stay alive until
  // running calls end.
  IPDF_RecipientDecryptor* decryptor = g_decryptor.load();
  if (!decryptor) return false;
  decryptor->BeginDocument();
  bool opened = false;
  const int count = std::min(recipients->GetCount(), PDF_MAX_RECIPIENTS);
  for (int i = 0; i < count && !opened; ++i) {
    CQZ_String8 envelope = recipients->GetString(i);
    // Decrypt overwrites length, so the capacity is set anew for each recipient.
    uint32_t length = PDF_RECIPIENT_RECORD_SIZE;
    // Content shorter than the seed and P would give a key that opens
    // nothing: such a recipient is not taken.
    opened = decryptor->Decrypt(envelope.raw_str(), static_cast<uint32_t>(envelope.GetLength()),
                                record, length) &&
             length == PDF_RECIPIENT_RECORD_SIZE;
  }
  decryptor->EndDocument();
  return opened;
}

CPDF_SecurityHandler* PDF_CreatePublicKeySecurityHandler() {
  return new CPDF_PublicKeySecurityHandler;
}

CPDF_PublicKeySecurityHandler::~CPDF_PublicKeySecurityHandler() {
  PDF_WipeMemory(key_, sizeof(key_));
}

bool CPDF_PublicKeySecurityHandler::GetCryptInfo(int& cipher, const uint8_t*& key,
                                                 int& key_length) const {
  cipher = cipher_;
  key = key_;
  // Can be shorter than the dictionary's length, because OnInit cuts it to the digest size.
  key_length = key_length_;
  return true;
}

int CPDF_PublicKeySecurityHandler::GetRefusalCode() const { return PDF_PARSE_CERT_ERROR; }

bool CPDF_PublicKeySecurityHandler::OnInit(CPDF_Parser*, CPDF_Dictionary* encrypt_dict) {
  permissions_ = -1;
  if (!PDF_GetCryptFilterInfo(encrypt_dict, cipher_, key_length_)) return false;
  // Identity filters need no key: the document opens with all permission bits set and no recipient
  // is tried.
  if (cipher_ == PDF_CIPHER_NONE) return true;
  const CPDF_Dictionary* dict = RecipientsDict(encrypt_dict);
  const CPDF_Array* recipients = dict ? dict->GetArray("Recipients") : nullptr;
  if (!recipients) return false;
  encrypt_metadata_ = dict->GetInteger("EncryptMetadata", 1) != 0;
  uint8_t record[PDF_RECIPIENT_RECORD_SIZE];
  if (!PDF_DecryptFirstRecipient(recipients, record)) return false;
  // The permissions follow the 20-byte seed, high byte first: FF FF FF FC gives -4.
  permissions_ = static_cast<int32_t>(static_cast<uint32_t>(record[20]) << 24 | record[21] << 16 |
                                      record[22] << 8 | record[23]);
  // A 32-byte key is the whole SHA-256 digest; other lengths take the front of a SHA-1 digest, so
  // 16 keeps its first 16 bytes and 24 is lowered to 20.
  if (key_length_ == QZ_SHA256_DIGEST_SIZE) {
    CQZ_SHA256Context sha;
    HashRecipients<CQZ_SHA256Context, QZ_SHA256Start, QZ_SHA256Update>(&sha, record, recipients,
                                                                       encrypt_metadata_);
    QZ_SHA256Finish(&sha, key_);
  } else {
    CQZ_SHA1Context sha;
    HashRecipients<CQZ_SHA1Context, QZ_SHA1Start, QZ_SHA1Update>(&sha, record, recipients,
                                                                 encrypt_metadata_);
    uint8_t digest[QZ_SHA1_DIGEST_SIZE];
    QZ_SHA1Finish(&sha, digest);
    if (key_length_ > QZ_SHA1_DIGEST_SIZE) key_length_ = QZ_SHA1_DIGEST_SIZE;
    std::memcpy(key_, digest, key_length_);
    PDF_WipeMemory(digest, sizeof(digest));
  }
  PDF_WipeMemory(record, sizeof(record));
  return true;
}
