// The user's certificate store as the source of the recipient decryptor's
// identities: a certificate and key made by openssl are imported into
// the store, read back through the system libraries and opens an envelope.
#include "pdf/security/win32/cpdf_systemstoreidentities.h"

#include <windows.h>
// wincrypt.h needs the types of windows.h.
#include <wincrypt.h>

#include <string>
#include <vector>

#include "pdf/security/cpdf_opensslrecipientdecryptor.h"
#include "support/win_gtest.h"

namespace {

// A fixture file of the folder the build made, read through its Z: path.
std::vector<BYTE> Fixture(const char* name) {
  char folder[MAX_PATH];
  DWORD length = GetEnvironmentVariableA("PW_RECIPIENT_FIXTURES", folder, MAX_PATH);
  std::vector<BYTE> data;
  if (length == 0 || length >= MAX_PATH) return data;
  std::string path = std::string("Z:") + folder + "/" + name;
  HANDLE file =
      CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return data;
  DWORD size = GetFileSize(file, nullptr);
  data.resize(size);
  DWORD read = 0;
  if (!ReadFile(file, data.data(), size, &read, nullptr) || read != size) data.clear();
  CloseHandle(file);
  return data;
}

// Imports the key blob into a key container of the default provider and
// adds the certificate, pointing at that container, to the personal store.
// (Wine's PKCS#12 import garbles keys whose parts are shorter than the
// modulus, so the test does not go through it.)
bool ImportIntoPersonalStore(const std::vector<BYTE>& certificate, const std::vector<BYTE>& key) {
  static WCHAR container[] = L"pagewright-recipient-test";
  HCRYPTPROV provider = 0;
  if (!CryptAcquireContextW(&provider, container, nullptr, PROV_RSA_FULL, 0) &&
      !CryptAcquireContextW(&provider, container, nullptr, PROV_RSA_FULL, CRYPT_NEWKEYSET))
    return false;
  HCRYPTKEY imported = 0;
  bool ok = CryptImportKey(provider, key.data(), static_cast<DWORD>(key.size()), 0,
                           CRYPT_EXPORTABLE, &imported);
  if (imported) CryptDestroyKey(imported);
  CryptReleaseContext(provider, 0);
  PCCERT_CONTEXT context = CertCreateCertificateContext(X509_ASN_ENCODING, certificate.data(),
                                                        static_cast<DWORD>(certificate.size()));
  CRYPT_KEY_PROV_INFO info = {container, nullptr, PROV_RSA_FULL, 0, 0, nullptr, AT_KEYEXCHANGE};
  ok = ok && context &&
       CertSetCertificateContextProperty(context, CERT_KEY_PROV_INFO_PROP_ID, 0, &info);
  HCERTSTORE personal = CertOpenSystemStoreW(0, L"MY");
  ok =
      ok && personal &&
      CertAddCertificateContextToStore(personal, context, CERT_STORE_ADD_REPLACE_EXISTING, nullptr);
  if (personal) CertCloseStore(personal, 0);
  if (context) CertFreeCertificateContext(context);
  return ok;
}

TEST(SystemStoreIdentities, OpenEnvelopesOfTheUsersCertificates) {
  std::vector<BYTE> certificate = Fixture("one.der");
  std::vector<BYTE> key = Fixture("one.blob");
  std::vector<BYTE> envelope = Fixture("aes256.der");
  std::vector<BYTE> record = Fixture("record.bin");
  ASSERT_FALSE(certificate.empty() || key.empty() || envelope.empty() || record.empty())
      << "fixtures missing";
  ASSERT_TRUE(ImportIntoPersonalStore(certificate, key));
  CPDF_OpenSSLRecipientDecryptor decryptor;
  ASSERT_GE(PDF_AddSystemStoreIdentities(&decryptor), 1);
  uint8_t content[PDF_RECIPIENT_RECORD_SIZE];
  uint32_t length = sizeof(content);
  ASSERT_TRUE(
      decryptor.Decrypt(envelope.data(), static_cast<uint32_t>(envelope.size()), content, length));
  EXPECT_EQ(std::vector<BYTE>(content, content + length), record);
}

}  // namespace
