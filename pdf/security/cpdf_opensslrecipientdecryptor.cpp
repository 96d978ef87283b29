/*
 * Keeps pairs of certificate and private key and tries them in turn on a CMS envelope until one
 * yields content that fits the caller's buffer. Both ways in, a PKCS#12 bundle or a certificate
 * with a separate key blob, end in AddIdentity, which takes over the OpenSSL objects; the
 * destructor frees them. OpenSSL's providers must be loaded before it parses or decrypts, and its
 * error queue is emptied afterwards, so a failed attempt leaves no stale errors on the thread.
 */
#include "pdf/security/cpdf_opensslrecipientdecryptor.h"

#include <openssl/bio.h>
#include <openssl/cms.h>
#include <openssl/decoder.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pkcs12.h>
#include <openssl/provider.h>
#include <openssl/x509.h>

#include <cstring>

namespace {

struct Identity : public CQZ_Allocated {
  X509* cert;
  EVP_PKEY* key;
};

// Writers seal envelopes with RC2 or RC4 too, which OpenSSL keeps in its
// legacy provider; loading it replaces the implicit default one, which is
// therefore loaded beside it. Both are unloaded at exit, before OpenSSL's
// own clean-up (which was registered while they loaded).
class LoadedProviders {
 public:
  LoadedProviders()
      : default_(OSSL_PROVIDER_load(nullptr, "default")),
        legacy_(OSSL_PROVIDER_load(nullptr, "legacy")) {}
  ~LoadedProviders() {
    // A handle is null when its provider did not load, and then there is nothing to unload.
    if (legacy_) OSSL_PROVIDER_unload(legacy_);
    if (default_) OSSL_PROVIDER_unload(default_);
  }
  LoadedProviders(const LoadedProviders&) = delete;
  LoadedProviders& operator=(const LoadedProviders&) = delete;

 private:
  OSSL_PROVIDER* default_;
  OSSL_PROVIDER* legacy_;
};

// The static is built on the first call and only once, even when several threads arrive together;
// later calls cost next to nothing.
void LoadProviders() { static LoadedProviders providers; }

class MemoryBio {
 public:
  // The BIO reads the caller's bytes in place, so data must outlive this object. Callers cap size
  // at PDF_MAX_RECIPIENT_ENVELOPE_SIZE, which keeps the cast to int in range.
  MemoryBio(const uint8_t* data, uint32_t size)
      : bio_(BIO_new_mem_buf(data, static_cast<int>(size))) {}
  MemoryBio() : bio_(BIO_new(BIO_s_mem())) {}
  ~MemoryBio() { BIO_free(bio_); }
  MemoryBio(const MemoryBio&) = delete;
  MemoryBio& operator=(const MemoryBio&) = delete;
  BIO* get() const { return bio_; }

 private:
  BIO* bio_;
};

}  // namespace

CPDF_OpenSSLRecipientDecryptor::~CPDF_OpenSSLRecipientDecryptor() {
  for (int32_t i = 0; i < identities_.GetSize(); ++i) {
    auto* identity = static_cast<Identity*>(identities_[i]);
    X509_free(identity->cert);
    EVP_PKEY_free(identity->key);
    delete identity;
  }
}

bool CPDF_OpenSSLRecipientDecryptor::AddPKCS12(const uint8_t* data, uint32_t size,
                                               const CQZ_String8& password) {
  if (!data || size == 0 || size > PDF_MAX_RECIPIENT_ENVELOPE_SIZE) return false;
  LoadProviders();
  MemoryBio input(data, size);
  PKCS12* bundle = input.get() ? d2i_PKCS12_bio(input.get(), nullptr) : nullptr;
  X509* cert = nullptr;
  EVP_PKEY* key = nullptr;
  bool parsed = bundle && PKCS12_parse(bundle, password.c_str(), &key, &cert, nullptr);
  PKCS12_free(bundle);
  ERR_clear_error();
  if (!parsed) {
    X509_free(cert);
    EVP_PKEY_free(key);
    return false;
  }
  // A bundle can parse and still lack a key or a certificate; AddIdentity refuses the null and
  // frees the other one.
  return AddIdentity(cert, key);
}

bool CPDF_OpenSSLRecipientDecryptor::AddCertificateAndKeyBlob(const uint8_t* certificate,
                                                              uint32_t certificate_size,
                                                              const uint8_t* key_blob,
                                                              uint32_t key_blob_size) {
  if (!certificate || !key_blob || certificate_size == 0 || key_blob_size == 0 ||
      certificate_size > PDF_MAX_RECIPIENT_ENVELOPE_SIZE ||
      key_blob_size > PDF_MAX_RECIPIENT_ENVELOPE_SIZE)
    return false;
  LoadProviders();
  // d2i_X509 advances the pointer it is given, so it gets a copy.
  const unsigned char* cursor = certificate;
  X509* cert = d2i_X509(nullptr, &cursor, static_cast<long>(certificate_size));
  EVP_PKEY* key = nullptr;
  OSSL_DECODER_CTX* decoder = OSSL_DECODER_CTX_new_for_pkey(&key, "MSBLOB", nullptr, "RSA",
                                                            EVP_PKEY_KEYPAIR, nullptr, nullptr);
  const unsigned char* data = key_blob;
  size_t remaining = key_blob_size;
  // The result need not be tested: key stays null when nothing decodes, and AddIdentity turns that
  // into false.
  if (decoder) OSSL_DECODER_from_data(decoder, &data, &remaining);
  OSSL_DECODER_CTX_free(decoder);
  ERR_clear_error();
  return AddIdentity(cert, key);
}

bool CPDF_OpenSSLRecipientDecryptor::AddIdentity(X509* cert, EVP_PKEY* key) {
  auto* identity = cert && key ? new Identity : nullptr;
  // The record is stored before it is filled, so when Add fails only the bare record is deleted
  // and the two OpenSSL objects are freed once, below. The free functions accept null.
  if (!identity || !identities_.Add(identity)) {
    delete identity;
    X509_free(cert);
    EVP_PKEY_free(key);
    return false;
  }
  identity->cert = cert;
  identity->key = key;
  return true;
}

bool CPDF_OpenSSLRecipientDecryptor::Decrypt(const uint8_t* envelope, uint32_t envelope_size,
                                             uint8_t* record, uint32_t& length) {
  if (!envelope || envelope_size == 0 || envelope_size > PDF_MAX_RECIPIENT_ENVELOPE_SIZE)
    return false;
  LoadProviders();
  MemoryBio input(envelope, envelope_size);
  CMS_ContentInfo* message = input.get() ? d2i_CMS_bio(input.get(), nullptr) : nullptr;
  bool opened = false;
  for (int32_t i = 0; message && i < identities_.GetSize() && !opened; ++i) {
    auto* identity = static_cast<Identity*>(identities_[i]);
    // A fresh buffer for each identity keeps partial output of a failed attempt out of the next
    // one.
    MemoryBio output;
    if (!output.get() ||
        !CMS_decrypt(message, identity->key, identity->cert, nullptr, output.get(), CMS_BINARY))
      continue;
    char* content = nullptr;
    long content_size = BIO_get_mem_data(output.get(), &content);
    // length still holds the caller's capacity here, since it changes only on success: with a
    // capacity of 24, content of 30 bytes is passed over and the next identity is tried against 24
    // again.
    if (content_size < 0 || static_cast<unsigned long>(content_size) > length) continue;
    // content points into the output BIO, which is freed at the end of this iteration, hence the
    // copy.
    std::memcpy(record, content, static_cast<size_t>(content_size));
    length = static_cast<uint32_t>(content_size);
    opened = true;
  }
  CMS_ContentInfo_free(message);
  ERR_clear_error();
  return opened;
}
