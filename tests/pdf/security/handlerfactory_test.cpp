// Security handlers for filters the parser does not know itself: the engine
// root's factories, and its callback for a missing handler, which may
// register one before the root is asked again.
#include <gtest/gtest.h>

#include <string>

#include "pdf/cpdf_modulemanager.h"
#include "pdf/page/cpdf_document.h"
#include "pdf/security/cpdf_securityhandler.h"
#include "tests/pdf/parser/parser_test_support.h"

namespace pdf_test {
namespace {

constexpr uint32_t kGranted = 0xFFFFF0C4u;

// Opens every document under the Identity crypt filter, or refuses it with
// the password code.
class TestHandler : public CPDF_SecurityHandler {
 public:
  explicit TestHandler(bool opens) : opens_(opens) {}
  bool OnInit(CPDF_Parser*, CPDF_Dictionary*) override { return opens_; }
  int GetRefusalCode() const override { return PDF_PARSE_PASSWORD_ERROR; }
  uint32_t GetPermissions() const override { return kGranted; }
  bool IsOwner() const override { return false; }
  bool GetCryptInfo(int& cipher, const uint8_t*& key, int& key_length) const override {
    cipher = PDF_CIPHER_NONE;
    key = nullptr;
    key_length = 0;
    return true;
  }

 private:
  bool opens_;
};

CPDF_SecurityHandler* MakeOpening(void*) { return new TestHandler(true); }
CPDF_SecurityHandler* MakeRefusing(void*) { return new TestHandler(false); }

std::string g_missing;
void RegisterWhenMissing(const char* filter) {
  g_missing += std::string(filter) + ";";
  CPDF_ModuleManager::Get()->RegisterSecurityHandler(filter, MakeOpening, nullptr);
}

std::string FileWithFilter(const char* filter) {
  return MakePdf({PageTreeBodies(1), std::string("/Encrypt << /Filter /") + filter + " >>", ""});
}

TEST_F(ParserTest, OtherFiltersAreServedByTheEngineRootsFactories) {
  CPDF_ModuleManager* root = CPDF_ModuleManager::Get();
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(OpenedPdf(FileWithFilter("Custom")).result(), PDF_PARSE_HANDLER_ERROR);

  g_missing.clear();
  root->SetMissingHandlerCallback(RegisterWhenMissing);
  {
    OpenedPdf pdf(FileWithFilter("Custom"));
    ASSERT_EQ(pdf.result(), PDF_PARSE_SUCCESS);
    EXPECT_EQ(pdf.document()->GetPageCount(), 1);
    EXPECT_EQ(pdf.parser().GetPermissions(), kGranted);
  }
  // Registered now: the callback is not asked again.
  EXPECT_EQ(OpenedPdf(FileWithFilter("Custom")).result(), PDF_PARSE_SUCCESS);
  EXPECT_EQ(g_missing, "Custom;");

  // A handler's refusal is its own code.
  ASSERT_TRUE(root->RegisterSecurityHandler("Refusing", MakeRefusing, nullptr));
  EXPECT_EQ(OpenedPdf(FileWithFilter("Refusing")).result(), PDF_PARSE_PASSWORD_ERROR);

  root->SetMissingHandlerCallback(nullptr);
  root->RegisterSecurityHandler("Custom", nullptr, nullptr);
  root->RegisterSecurityHandler("Refusing", nullptr, nullptr);
  EXPECT_EQ(OpenedPdf(FileWithFilter("Custom")).result(), PDF_PARSE_HANDLER_ERROR);
}

}  // namespace
}  // namespace pdf_test
