// Documents encrypted by qpdf with every revision of the Standard security
// handler, opened with no, the user, the owner and a wrong password.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pdf/object/cpdf_dictionary.h"
#include "pdf/object/cpdf_stream.h"
#include "pdf/object/cpdf_streamreader.h"
#include "pdf/page/cpdf_document.h"
#include "pdf/parser/cpdf_parser.h"
#include "pdf/security/cpdf_securityhandler.h"
#include "tests/pdf/parser/parser_test_support.h"
#include "tests/pdf/pdf_test_support.h"

namespace pdf_test {
namespace {

// PlainDocument writes the lengths of the first two texts as fixed numbers, 16 and 12, so a change
// to either text needs a change there.
const char kContent[] = "BT (Hello) Tj ET";
const char kMetadata[] = "<x:xmpmeta/>";
const char kTitle[] = "Secret title";

// The objects are numbered by their place in the list, from 1, and refer to each other by these
// numbers. The document holds what ExpectReadable looks for: a content stream, a metadata stream
// and a string.
std::string PlainDocument() {
  std::vector<std::string> bodies = {
      "<< /Type /Catalog /Pages 2 0 R /Metadata 5 0 R >>",
      "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
      "<< /Type /Page /Parent 2 0 R /Contents 4 0 R >>",
      "<< /Length 16 >>\nstream\n" + std::string(kContent) + "\nendstream",
      "<< /Type /Metadata /Subtype /XML /Length 12 >>\nstream\n" + std::string(kMetadata) +
          "\nendstream",
      "<< /Title (" + std::string(kTitle) + ") >>"};
  return MakePdf({bodies, "/Info 6 0 R", ""});
}

// The options of the encryption must stand between the key length and "--", which ends them; the
// qdf options belong to the whole run and follow it. The result is empty when qpdf could not be
// run, which the tests take as a reason to skip.
std::string Encrypted(const std::string& user, const std::string& owner, const char* bits,
                      const std::vector<std::string>& options, bool qdf = false) {
  std::vector<std::string> arguments = {"--allow-weak-crypto", "--encrypt", user, owner, bits};
  arguments.insert(arguments.end(), options.begin(), options.end());
  arguments.push_back("--");
  // Keeps the objects and the cross-reference table as plain text, so that a test can find and
  // edit them by searching.
  if (qdf) arguments.insert(arguments.end(), {"--qdf", "--object-streams=disable"});
  return QpdfTransform(PlainDocument(), arguments);
}

// Compares what a reader gets after decryption and the stream's filters, since qpdf is free to
// compress the streams it writes.
std::string Decoded(CPDF_Object* stream) {
  CPDF_StreamReader reader;
  reader.LoadStream(stream, false, 0, false);
  return std::string(reinterpret_cast<const char*>(reader.GetData()), reader.GetSize());
}

// An ASSERT in here ends this helper only, not the test that called it.
void ExpectReadable(OpenedPdf& pdf, const std::string& name) {
  CPDF_Document* document = pdf.document();
  CPDF_Dictionary* page = document->GetPage(0);
  ASSERT_NE(page, nullptr) << name;
  EXPECT_EQ(Decoded(page->GetStream("Contents")), kContent) << name;
  EXPECT_EQ(Decoded(document->GetRoot()->GetStream("Metadata")), kMetadata) << name;
  ASSERT_NE(document->GetInfo(), nullptr) << name;
  EXPECT_EQ(ToStd(document->GetInfo()->GetString("Title")), kTitle) << name;
}

struct Revision {
  const char* name;
  const char* bits;
  std::vector<std::string> options;
  bool supported;
};

// The options steer qpdf to the revision in the name; 256 bits without options gives revision 6.
// With clear metadata the stream is stored unencrypted, so a handler that decrypted it anyway
// would spoil the text ExpectReadable compares.
const Revision kRevisions[] = {
    {"RC4 40-bit R2", "40", {}, true},
    {"RC4 128-bit R3", "128", {"--use-aes=n"}, true},
    {"RC4 128-bit R4", "128", {"--force-V4", "--use-aes=n"}, true},
    {"AES-128 R4", "128", {"--use-aes=y"}, true},
    {"AES-128 R4 clear metadata", "128", {"--use-aes=y", "--cleartext-metadata"}, true},
    {"AES-256 R5", "256", {"--force-R5"}, true},
    {"AES-256 R6", "256", {}, false},
};

TEST_F(ParserTest, StandardHandlerRevisionsAndPasswords) {
  for (const Revision& revision : kRevisions) {
    std::string open_file = Encrypted("", "own", revision.bits, revision.options);
    std::string locked_file = Encrypted("usr", "own", revision.bits, revision.options);
    if (open_file.empty() || locked_file.empty()) GTEST_SKIP() << "qpdf is not available";
    // The first file has an empty user password and so opens without one, as user; the second
    // needs "usr". The owner password opens both and is the only one that gives owner rights.
    const struct {
      const std::string* file;
      const char* password;
      int result;
      bool owner;
    } attempts[] = {
        {&open_file, "", PDF_PARSE_SUCCESS, false},
        {&open_file, "own", PDF_PARSE_SUCCESS, true},
        {&open_file, "wrong", PDF_PARSE_PASSWORD_ERROR, false},
        {&locked_file, "", PDF_PARSE_PASSWORD_ERROR, false},
        {&locked_file, "usr", PDF_PARSE_SUCCESS, false},
        {&locked_file, "own", PDF_PARSE_SUCCESS, true},
    };
    for (const auto& attempt : attempts) {
      std::string name = std::string(revision.name) + " with \"" + attempt.password + "\"";
      OpenedPdf pdf(*attempt.file, attempt.password);
      // Revision 6 is unsupported whatever the password: asking for one
      // again would never open it.
      int expected = revision.supported ? attempt.result : PDF_PARSE_HANDLER_ERROR;
      ASSERT_EQ(pdf.result(), expected) << name;
      if (expected != PDF_PARSE_SUCCESS) continue;
      EXPECT_EQ(pdf.parser().IsOwner(), attempt.owner) << name;
      // Checked for the owner too: these are the permissions stored for the user, which owner
      // access does not turn into all ones.
      EXPECT_NE(pdf.document()->GetUserPermissions(), 0xFFFFFFFFu) << name;
      ExpectReadable(pdf, name);
    }
  }
}

// Replaces "/Encrypt n 0 R" in the trailer by the dictionary of object n.
std::string WithDirectEncrypt(std::string text) {
  // Searching from the last "trailer" finds the reference in the trailer itself. For "/Encrypt 9 0
  // R" the number starts 9 characters on, and the object's text starts after "\n9 0 obj\n", that
  // is the digits plus 8 characters. The dictionary is put in behind the objects and the table, so
  // the offsets in the table stay right.
  size_t trailer = text.rfind("trailer");
  size_t reference = text.find("/Encrypt ", trailer);
  size_t number_end = text.find(' ', reference + 9);
  std::string objnum = text.substr(reference + 9, number_end - reference - 9);
  size_t object = text.find("\n" + objnum + " 0 obj\n");
  size_t body = object + objnum.size() + 8;
  std::string dict = text.substr(body, text.find("\nendobj", body) - body);
  text.replace(reference, text.find(" R", number_end) + 2 - reference, "/Encrypt " + dict);
  return text;
}

TEST_F(ParserTest, RebuildAfterDecryptionKeepsTheEncryptDictionaryAndTheID) {
  std::string text = Encrypted("", "own", "128", {"--use-aes=n"}, true);
  if (text.empty()) GTEST_SKIP() << "qpdf is not available";
  text = WithDirectEncrypt(text);
  // Object 1's entry points nowhere: the catalog is only found by the
  // rebuild that follows the set-up of the security handler.
  size_t entry = text.find("\n", text.find("\nxref\n") + 6) + 1;
  entry = text.find("\n", entry) + 1;
  // The offset is the first 10 digits of an entry. Writing exactly 10 keeps the entry's width and
  // the place of the entries after it.
  text.replace(entry, 10, "0000000001");
  // The 32 hex digits after "/ID [<" are the 16 bytes of the first ID, taken from the file's text
  // to compare with what the parser holds.
  std::string id = text.substr(text.find("/ID [<", text.rfind("trailer")) + 6, 32);
  OpenedPdf pdf(text);
  ASSERT_EQ(pdf.result(), PDF_PARSE_SUCCESS);
  // An offset still at 1 would mean that the damaged entry was used and the rebuild never ran.
  EXPECT_NE(pdf.parser().GetObjectOffset(1), 1u) << "not rebuilt";
  ExpectReadable(pdf, "rebuilt");
  std::string hex;
  for (unsigned char ch : ToStd(pdf.document()->GetID1())) {
    static const char kDigits[] = "0123456789abcdef";
    hex += kDigits[ch >> 4];
    hex += kDigits[ch & 15];
  }
  EXPECT_EQ(hex, id) << "the ID must not be decrypted";
  EXPECT_NE(pdf.parser().GetEncryptDict(), nullptr);
  EXPECT_TRUE(pdf.parser().GetSecurityHandler()->IsMetadataEncrypted());
}

}  // namespace
}  // namespace pdf_test
