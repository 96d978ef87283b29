/*
 * Collects the current user's certificates with exportable private keys into a recipient decryptor
 * and uses that decryptor to open PDF envelopes. The Windows entry points are bound at run time
 * from libraries held for one call, then each certificate's key is exported, offered to the
 * decryptor and wiped. BeginDocument stores a filled decryptor in a per-thread pointer, Decrypt
 * uses it, and EndDocument frees it, so the three calls for one document belong on the same
 * thread. Without BeginDocument, Decrypt gathers the identities for that single call.
 */
#include "pdf/security/win32/cpdf_systemstoreidentities.h"

#include <windows.h>
// wincrypt.h needs the types of windows.h.
#include <wincrypt.h>

#include <vector>

#include "pdf/security/cpdf_opensslrecipientdecryptor.h"

namespace {

// A system library loaded by full path, freed when the call is over.
class SystemLibrary {
 public:
  explicit SystemLibrary(const WCHAR* name) {
    WCHAR path[MAX_PATH];
    UINT length = GetSystemDirectoryW(path, MAX_PATH);
    size_t name_length = lstrlenW(name);
    // Room is needed for the folder, a backslash, the name and the terminating null. A folder of
    // 19 characters and "crypt32.dll" (11) give 31, well under MAX_PATH. The test also catches a
    // folder too long for the buffer, when the returned length is the size needed. On return
    // module_ stays null and Bind fails.
    if (length == 0 || length + 1 + name_length >= MAX_PATH) return;
    path[length] = L'\\';
    lstrcpyW(path + length + 1, name);
    module_ = LoadLibraryW(path);
  }
  ~SystemLibrary() {
    if (module_) FreeLibrary(module_);
  }
  SystemLibrary(const SystemLibrary&) = delete;
  SystemLibrary& operator=(const SystemLibrary&) = delete;

  template <typename Function>
  bool Bind(const char* name, Function& function) const {
    // Through void*: the entry point is cast to its real type.
    function =
        module_ ? reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(module_, name)))
                : nullptr;
    return function != nullptr;
  }

 private:
  HMODULE module_ = nullptr;
};

struct CryptoFunctions {
  decltype(&CertOpenSystemStoreW) open_store;
  decltype(&CertEnumCertificatesInStore) enum_certificates;
  decltype(&CertCloseStore) close_store;
  decltype(&CryptAcquireCertificatePrivateKey) acquire_key;
  decltype(&CryptGetUserKey) get_user_key;
  decltype(&CryptExportKey) export_key;
  decltype(&CryptDestroyKey) destroy_key;
  decltype(&CryptReleaseContext) release_context;
};

// The private key of the certificate as a private key blob; empty when the
// store has none or does not let it go.
std::vector<BYTE> ExportPrivateKey(const CryptoFunctions& crypto, PCCERT_CONTEXT certificate) {
  // A successful export needs two calls, the first asking only for the size. If the second fails,
  // size becomes 0 and the blob is cut back to empty, so callers need test only for emptiness.
  std::vector<BYTE> blob;
  HCRYPTPROV provider = 0;
  DWORD key_spec = 0;
  BOOL release = FALSE;
  if (!crypto.acquire_key(certificate, 0, nullptr, &provider, &key_spec, &release)) return blob;
  HCRYPTKEY key = 0;
  if (crypto.get_user_key(provider, AT_KEYEXCHANGE, &key) ||
      crypto.get_user_key(provider, AT_SIGNATURE, &key)) {
    DWORD size = 0;
    if (crypto.export_key(key, 0, PRIVATEKEYBLOB, 0, nullptr, &size) && size > 0) {
      blob.resize(size);
      if (!crypto.export_key(key, 0, PRIVATEKEYBLOB, 0, blob.data(), &size)) size = 0;
      blob.resize(size);
    }
    crypto.destroy_key(key);
  }
  // The system sets release when the caller has to give the provider back. The key handle belongs
  // to the provider, so it is destroyed first.
  if (release) crypto.release_context(provider, 0);
  return blob;
}

}  // namespace

int PDF_AddSystemStoreIdentities(CPDF_OpenSSLRecipientDecryptor* decryptor) {
  SystemLibrary crypt32(L"crypt32.dll");
  SystemLibrary advapi32(L"advapi32.dll");
  // The pointers start uninitialised and the chain below stops at the first failed Bind, so none
  // may be called until the whole condition has passed.
  CryptoFunctions crypto;
  if (!decryptor || !crypt32.Bind("CertOpenSystemStoreW", crypto.open_store) ||
      !crypt32.Bind("CertEnumCertificatesInStore", crypto.enum_certificates) ||
      !crypt32.Bind("CertCloseStore", crypto.close_store) ||
      !crypt32.Bind("CryptAcquireCertificatePrivateKey", crypto.acquire_key) ||
      !advapi32.Bind("CryptGetUserKey", crypto.get_user_key) ||
      !advapi32.Bind("CryptExportKey", crypto.export_key) ||
      !advapi32.Bind("CryptDestroyKey", crypto.destroy_key) ||
      !advapi32.Bind("CryptReleaseContext", crypto.release_context))
    return 0;
  HCERTSTORE store = crypto.open_store(0, L"MY");
  if (!store) return 0;
  int added = 0;
  // The enumeration frees the certificate passed in as the previous one, so the loop frees none
  // itself. An early exit would have to free the current one.
  for (PCCERT_CONTEXT certificate = crypto.enum_certificates(store, nullptr); certificate;
       certificate = crypto.enum_certificates(store, certificate)) {
    std::vector<BYTE> key = ExportPrivateKey(crypto, certificate);
    if (!key.empty() &&
        decryptor->AddCertificateAndKeyBlob(certificate->pbCertEncoded, certificate->cbCertEncoded,
                                            key.data(), static_cast<uint32_t>(key.size())))
      ++added;
    // Clears this copy of the key before the vector returns its memory. Unlike a plain memset,
    // this call is not optimised away.
    SecureZeroMemory(key.data(), key.size());
  }
  // The store must be closed while crypt32 is still loaded; the SystemLibrary destructors run only
  // on return.
  crypto.close_store(store, 0);
  return added;
}

namespace {

// The identities gathered for the document the thread is opening.
thread_local CPDF_OpenSSLRecipientDecryptor* t_document_identities = nullptr;

}  // namespace

void CPDF_SystemStoreDecryptor::BeginDocument() {
  // Frees the set of a document that was not ended, which would otherwise leak when the pointer is
  // overwritten.
  EndDocument();
  t_document_identities = new CPDF_OpenSSLRecipientDecryptor;
  if (t_document_identities) PDF_AddSystemStoreIdentities(t_document_identities);
}

void CPDF_SystemStoreDecryptor::EndDocument() {
  delete t_document_identities;
  t_document_identities = nullptr;
}

bool CPDF_SystemStoreDecryptor::Decrypt(const uint8_t* envelope, uint32_t envelope_size,
                                        uint8_t* record, uint32_t& length) {
  if (t_document_identities)
    return t_document_identities->Decrypt(envelope, envelope_size, record, length);
  CPDF_OpenSSLRecipientDecryptor identities;
  return PDF_AddSystemStoreIdentities(&identities) > 0 &&
         identities.Decrypt(envelope, envelope_size, record, length);
}
