// The public-key handler over a stand-in recipient decryptor: which envelope
// opens, the file key from the seed and the envelopes (known answers made
// with an independent SHA implementation), and the parser's result codes.
#include "pdf/security/cpdf_publickeysecurityhandler.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "pdf/object/cpdf_dictionary.h"
#include "pdf/page/cpdf_document.h"
#include "tests/pdf/parser/parser_test_support.h"
#include "tests/pdf/pdf_test_support.h"

namespace pdf_test {
namespace {

// Opens the envelope "envelope-two" only, with seed 0..19 and P -4.
class TwoOpener : public IPDF_RecipientDecryptor {
 public:
  // Fills the record as a real envelope would: 20 bytes of seed, then the four permission bytes
  // with the high byte first. Calls are counted before the envelope is looked at, so refused
  // envelopes count as well.
  bool Decrypt(const uint8_t* envelope, uint32_t size, uint8_t* record, uint32_t& length) override {
    ++calls;
    if (std::string(reinterpret_cast<const char*>(envelope), size) != "envelope-two" ||
        length < PDF_RECIPIENT_RECORD_SIZE)
      return false;
    for (int i = 0; i < 20; ++i) record[i] = static_cast<uint8_t>(i);
    const uint8_t p[4] = {0xFF, 0xFF, 0xFF, 0xFC};
    std::memcpy(record + 20, p, 4);
    length = PDF_RECIPIENT_RECORD_SIZE;
    return true;
  }
  // Counted apart from the calls, so that a test can tell one session with many envelopes from a
  // new session for each.
  void BeginDocument() override { ++documents; }
  int calls = 0;
  int documents = 0;
};

// Installs an opener for a scope and puts the previous one back at its end, also when a failed
// ASSERT leaves the test early. Declare the opener before this object: locals are destroyed in
// reverse order, so the opener then outlives its installation.
class InstalledOpener {
 public:
  explicit InstalledOpener(IPDF_RecipientDecryptor* opener)
      : previous_(PDF_SetRecipientDecryptor(opener)) {}
  ~InstalledOpener() { PDF_SetRecipientDecryptor(previous_); }

 private:
  IPDF_RecipientDecryptor* previous_;
};

std::string Hex(const uint8_t* bytes, int length) {
  static const char kDigits[] = "0123456789abcdef";
  std::string hex;
  for (int i = 0; i < length; ++i) {
    hex += kDigits[bytes[i] >> 4];
    hex += kDigits[bytes[i] & 15];
  }
  return hex;
}

// The extra entries land inside the crypt filter's dictionary, not beside /Filter, which is where
// the tests put /EncryptMetadata. The length is written as given, without a unit.
std::string FilterDict(const char* method, int length, const char* extra) {
  return std::string("<< /Filter /Adobe.PubSec /V 4 /CF << /DefaultCryptFilter << /CFM /") +
         method + " /Length " + std::to_string(length) +
         " /Recipients [(envelope-one) (envelope-two)] " + extra +
         " >> >> /StmF /DefaultCryptFilter /StrF /DefaultCryptFilter >>";
}

TEST(PublicKeyHandlerTest, FileKeyFromTheEnvelopeThatOpens) {
  // The lengths show two units: 16 gives a key of 16 bytes, while 256 gives one of 32 bytes and so
  // counts bits. Clear metadata changes the key although seed and envelopes are the same. The
  // 40-bit key of the last row is the first five bytes of the first row's key, 7e3b174535, since
  // both start from the same input and differ in how much they keep.
  const struct {
    std::string dict;
    int cipher;
    std::string key;
    bool metadata;
  } cases[] = {
      {FilterDict("AESV2", 16, ""), PDF_CIPHER_AES, "7e3b174535e0029487df92a86c693a5b", true},
      {FilterDict("AESV2", 16, "/EncryptMetadata false"), PDF_CIPHER_AES,
       "7abcb0117455fb473e9013a6a54f1a3c", false},
      {FilterDict("AESV3", 256, ""), PDF_CIPHER_AES,
       "dad8526d77a6c1d9276f617dde8a7710a70afd5e0cc5472d5b95aa34b5637b40", true},
      {"<< /Filter /Adobe.PubSec /V 2 /Length 40 /Recipients [(envelope-one) (envelope-two)] >>",
       PDF_CIPHER_RC4, "7e3b174535", true},
  };
  TwoOpener opener;
  InstalledOpener installed(&opener);
  for (const auto& c : cases) {
    ObjectPtr dict = Parse(c.dict);
    CPDF_PublicKeySecurityHandler handler;
    // The handler is set up from the dictionary alone; no parser is passed.
    ASSERT_TRUE(handler.OnInit(nullptr, dict->GetDict())) << c.dict;
    int cipher = -1;
    const uint8_t* key = nullptr;
    int key_length = 0;
    ASSERT_TRUE(handler.GetCryptInfo(cipher, key, key_length));
    EXPECT_EQ(cipher, c.cipher) << c.dict;
    EXPECT_EQ(Hex(key, key_length), c.key) << c.dict;
    // The opener's FF FF FF FC, the same in each row because it comes from the envelope and not
    // from the dictionary.
    EXPECT_EQ(handler.GetPermissions(), 0xFFFFFFFCu);
    EXPECT_EQ(handler.IsMetadataEncrypted(), c.metadata);
    EXPECT_FALSE(handler.IsOwner());
  }
}

// The string that opens is number 100,001, beyond the limit, so the set-up has to fail although a
// matching envelope is there.
TEST(PublicKeyHandlerTest, RecipientsAreTriedUpToTheirLimitInOneDocumentSession) {
  // 100,000 recipient strings before the one that opens: the user's
  // certificates are gathered once and a bounded number of strings tried.
  std::string recipients;
  for (int i = 0; i < 100000; ++i) recipients += "(x) ";
  ObjectPtr dict = Parse("<< /Filter /Adobe.PubSec /V 2 /Length 40 /Recipients [" + recipients +
                         "(envelope-two)] >>");
  TwoOpener opener;
  InstalledOpener installed(&opener);
  CPDF_PublicKeySecurityHandler handler;
  EXPECT_FALSE(handler.OnInit(nullptr, dict->GetDict()));
  EXPECT_EQ(opener.calls, PDF_MAX_RECIPIENTS);
  // The session is begun once for the document, not once for each string tried.
  EXPECT_EQ(opener.documents, 1);
}

TEST_F(ParserTest, PublicKeyDocumentsNeedAnEnvelopeThatOpens) {
  std::string file = MakePdf({PageTreeBodies(1), "/Encrypt " + FilterDict("AESV2", 16, ""), ""});
  // No opener of this test is installed yet, so neither envelope can be opened.
  EXPECT_EQ(OpenedPdf(file).result(), PDF_PARSE_CERT_ERROR);
  TwoOpener opener;
  InstalledOpener installed(&opener);
  OpenedPdf pdf(file);
  ASSERT_EQ(pdf.result(), PDF_PARSE_SUCCESS);
  EXPECT_EQ(pdf.document()->GetPageCount(), 1);
  // One refused call for "envelope-one" and one for "envelope-two" that succeeds: opening the file
  // and counting its pages asks for no envelope a second time.
  EXPECT_EQ(opener.calls, 2);
  std::string unknown = MakePdf({PageTreeBodies(1), "/Encrypt << /Filter /Nobody >>", ""});
  // A filter name without a handler has a result of its own, distinct from a known handler that
  // finds no way in.
  EXPECT_EQ(OpenedPdf(unknown).result(), PDF_PARSE_HANDLER_ERROR);
  // Crypt-filter settings the handler cannot read are its refusal too.
  std::string unreadable = MakePdf(
      {PageTreeBodies(1),
       "/Encrypt << /Filter /Adobe.PubSec /V 4 /CF << /A << /CFM /AESV2 >> >> /StmF /A "
       "/StrF /Identity >>",
       ""});
  // The opener is still installed, so the refusal comes from the dictionary: filter /A names a
  // method but lists no recipients.
  EXPECT_EQ(OpenedPdf(unreadable).result(), PDF_PARSE_CERT_ERROR);
}

}  // namespace
}  // namespace pdf_test
