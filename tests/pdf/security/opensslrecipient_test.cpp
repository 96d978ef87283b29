// Recipient envelopes made by the openssl tool for a test certificate,
// opened by the OpenSSL-based decryptor and through a whole document.
#include "pdf/security/cpdf_opensslrecipientdecryptor.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "pdf/page/cpdf_document.h"
#include "tests/pdf/parser/parser_test_support.h"

namespace pdf_test {
namespace {

// A file that cannot be opened gives an empty string, not an error.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// A folder with two self-signed identities (PKCS#12 without password), the
// 24-byte record and envelopes of it for the first identity.
class Fixtures {
 public:
  // Any failing step leaves ok_ false, which the tests take as a reason to skip. mkdtemp writes
  // the final name over the X's, so the template has to be a writable array.
  Fixtures() {
    char folder[] = "/tmp/pw_recipient_XXXXXX";
    if (!mkdtemp(folder)) return;
    dir_ = folder;
    // Twenty seed bytes 0 to 19, then FF FF FF FC, the permissions -4 with the high byte first: 24
    // bytes in all.
    std::string record(20, '\0');
    for (int i = 0; i < 20; ++i) record[i] = static_cast<char>(i);
    record += "\xff\xff\xff\xfc";
    // The temporary stream is flushed and closed at the end of this statement, so the record is
    // complete on disk before the shell reads it.
    std::ofstream(dir_ + "/record.bin", std::ios::binary) << record;
    // The loop makes both identities, but the envelopes name one.pem alone, so the second identity
    // can serve as the stranger. The "|| exit 1" is needed because a shell loop would otherwise
    // carry on after a failed round. "-binary" keeps openssl from translating line ends in the
    // record, and RC2 comes from the legacy provider; once a provider is named, the default one
    // must be named too.
    std::string script = "cd " + dir_ +
                         " && for id in one two; do "
                         "openssl req -x509 -newkey rsa:2048 -nodes -keyout $id.key -out $id.pem "
                         "-subj /CN=$id -days 3650 && "
                         "openssl pkcs12 -export -inkey $id.key -in $id.pem -out $id.pfx "
                         "-passout pass: && openssl x509 -in $id.pem -outform DER -out $id.der && "
                         "openssl rsa -in $id.key -outform MSBLOB -out $id.blob || exit 1; done; "
                         "for alg in aes256 des3 rc2; do openssl cms -encrypt -binary -in "
                         "record.bin -outform DER -$alg -recip one.pem -out $alg.der "
                         "-provider legacy -provider default || exit 1; done";
    // The parentheses make one subshell of the script, so the redirection covers each command in
    // it and "exit 1" becomes the status tested here.
    ok_ = std::system(("(" + script + ") >/dev/null 2>&1").c_str()) == 0;
  }
  // dir_ is set as soon as the folder exists, so a folder whose script failed halfway is removed
  // too.
  ~Fixtures() {
    if (!dir_.empty()) std::system(("rm -rf " + dir_).c_str());
  }
  bool ok() const { return ok_; }
  std::string Get(const std::string& name) const { return ReadFile(dir_ + "/" + name); }

 private:
  std::string dir_;
  bool ok_ = false;
};

// The empty password matches the "-passout pass:" of the export.
bool AddIdentity(CPDF_OpenSSLRecipientDecryptor& decryptor, const std::string& pfx) {
  return decryptor.AddPKCS12(reinterpret_cast<const uint8_t*>(pfx.data()),
                             static_cast<uint32_t>(pfx.size()), "");
}

TEST(OpenSSLRecipientTest, EnvelopesOpenWithTheMatchingIdentityOnly) {
  Fixtures fixtures;
  if (!fixtures.ok()) GTEST_SKIP() << "openssl could not make the fixtures";
  CPDF_OpenSSLRecipientDecryptor first;
  CPDF_OpenSSLRecipientDecryptor from_blob;
  CPDF_OpenSSLRecipientDecryptor second;
  ASSERT_TRUE(AddIdentity(first, fixtures.Get("one.pfx")));
  std::string certificate = fixtures.Get("one.der");
  std::string blob = fixtures.Get("one.blob");
  ASSERT_TRUE(from_blob.AddCertificateAndKeyBlob(
      reinterpret_cast<const uint8_t*>(certificate.data()),
      static_cast<uint32_t>(certificate.size()), reinterpret_cast<const uint8_t*>(blob.data()),
      static_cast<uint32_t>(blob.size())));
  // A key blob of four junk bytes is refused even beside a good certificate. The identity added
  // before must survive this, as from_blob still has to open the envelopes below.
  EXPECT_FALSE(from_blob.AddCertificateAndKeyBlob(
      reinterpret_cast<const uint8_t*>(certificate.data()),
      static_cast<uint32_t>(certificate.size()), reinterpret_cast<const uint8_t*>("junk"), 4));
  ASSERT_TRUE(AddIdentity(second, fixtures.Get("two.pfx")));
  EXPECT_FALSE(AddIdentity(second, "not a PKCS#12 block"));
  for (const char* algorithm : {"aes256", "des3", "rc2"}) {
    std::string envelope = fixtures.Get(std::string(algorithm) + ".der");
    auto* bytes = reinterpret_cast<const uint8_t*>(envelope.data());
    uint8_t record[PDF_RECIPIENT_RECORD_SIZE];
    // The length goes in as the room in the buffer and comes back as the size of the content, so
    // it is set again before each call.
    uint32_t length = sizeof(record);
    ASSERT_TRUE(first.Decrypt(bytes, static_cast<uint32_t>(envelope.size()), record, length))
        << algorithm;
    EXPECT_EQ(std::string(reinterpret_cast<char*>(record), length), fixtures.Get("record.bin"))
        << algorithm;
    length = sizeof(record);
    EXPECT_TRUE(from_blob.Decrypt(bytes, static_cast<uint32_t>(envelope.size()), record, length))
        << algorithm;
    length = sizeof(record);
    // The second identity holds a usable key, but the envelope is not addressed to it.
    EXPECT_FALSE(second.Decrypt(bytes, static_cast<uint32_t>(envelope.size()), record, length));
    length = 8;  // the content does not fit
    EXPECT_FALSE(first.Decrypt(bytes, static_cast<uint32_t>(envelope.size()), record, length));
  }
  uint8_t record[PDF_RECIPIENT_RECORD_SIZE];
  uint32_t length = sizeof(record);
  // Here the identity is good and the buffer large enough, so only the malformed envelope can be
  // the cause of the refusal.
  EXPECT_FALSE(first.Decrypt(reinterpret_cast<const uint8_t*>("junk"), 4, record, length));
}

TEST_F(ParserTest, PublicKeyDocumentOpensWithTheUsersCertificate) {
  Fixtures fixtures;
  if (!fixtures.ok()) GTEST_SKIP() << "openssl could not make the fixtures";
  std::string envelope = fixtures.Get("aes256.der");
  std::string hex;
  // The unsigned type keeps bytes from 0x80 up from becoming negative indices: 0xFC gives "f" and
  // "c".
  for (unsigned char ch : envelope) {
    static const char kDigits[] = "0123456789abcdef";
    hex += kDigits[ch >> 4];
    hex += kDigits[ch & 15];
  }
  std::string file = MakePdf({PageTreeBodies(1),
                              "/Encrypt << /Filter /Adobe.PubSec /V 4 /CF << /DefaultCryptFilter "
                              "<< /CFM /None /Recipients [<" +
                                  hex + ">] >> >> /StmF /Identity /StrF /Identity /Length 128 >>",
                              ""});
  // Identity filters need no envelope; the same file with RC4 filters does.
  std::string sealed = file;
  for (const char* name : {"/StmF /Identity", "/StrF /Identity"}) {
    // The first six characters, "/StmF " or "/StrF " with the space, stay, and only the filter's
    // name after them changes.
    size_t at = sealed.find(name);
    sealed.replace(at, std::strlen(name), std::string(name, 6) + "/DefaultCryptFilter");
  }
  CPDF_OpenSSLRecipientDecryptor wrong;
  ASSERT_TRUE(AddIdentity(wrong, fixtures.Get("two.pfx")));
  // The decryptor is set for the process, not for one parser, so it serves each document opened
  // from here on until another is set.
  IPDF_RecipientDecryptor* previous = PDF_SetRecipientDecryptor(&wrong);
  EXPECT_EQ(OpenedPdf(file).result(), PDF_PARSE_SUCCESS);
  EXPECT_EQ(OpenedPdf(sealed).result(), PDF_PARSE_CERT_ERROR);
  CPDF_OpenSSLRecipientDecryptor right;
  ASSERT_TRUE(AddIdentity(right, fixtures.Get("one.pfx")));
  PDF_SetRecipientDecryptor(&right);
  OpenedPdf pdf(sealed);
  EXPECT_EQ(pdf.result(), PDF_PARSE_SUCCESS);
  // The last four bytes of the record, FF FF FF FC, read with the high byte first.
  EXPECT_EQ(pdf.parser().GetPermissions(), 0xFFFFFFFCu);
  // The decryptors are locals of this test, so the pointer to them must not stay installed after
  // it.
  PDF_SetRecipientDecryptor(previous);
}

}  // namespace
}  // namespace pdf_test
