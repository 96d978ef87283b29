/*
 * These tests drive CKWE_PrintSource with small PDF files written to disk, and check page sizes,
 * page lookup, failure messages, password prompts and print permission. The fixture holds the
 * source, the scripted prompts and the list of files to delete. A test that expects messages or
 * password requests passes prompts_ to the source before OpenFile, then compares the recorded
 * events in order. Encrypted files come from the qpdf command, and tests that need them are
 * skipped when it fails.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "editor/services/print/ckwe_printsource.h"
#include "editor/services/print/kwe_printstrings.h"
#include "pdf/page/cpdf_page.h"
#include "tests/editor/services/print/print_test_support.h"

namespace {

// Records the messages and answers the password requests in turn.
class ScriptedPrompts : public IKWE_PrintPrompts {
 public:
  void ShowModuleMessage(int32_t id) override { events.push_back("message " + std::to_string(id)); }
  // An empty answer list stands for Cancel. The buffer is noted before that check, and snprintf
  // cuts a long answer to the capacity, terminator included.
  bool AskPassword(char* buffer, int32_t capacity) override {
    events.push_back("ask");
    buffer_seen = buffer;
    if (answers.empty()) return false;
    std::snprintf(buffer, capacity, "%s", answers.front().c_str());
    answers.erase(answers.begin());
    return true;
  }
  std::vector<std::string> answers;
  std::vector<std::string> events;
  // The pointer is kept, not a copy of the text, so a test can look at the same memory after
  // OpenFile has returned.
  const char* buffer_seen = nullptr;
};

class PrintSourceTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { print_test::StartEngine(); }
  // The source is closed before its files are removed, and while prompts_ still exists: members
  // are destroyed in reverse order, so prompts_ goes before source_.
  void TearDown() override {
    source_.Close();
    for (const std::string& path : paths_) std::remove(path.c_str());
  }
  std::string Keep(const std::string& path) {
    paths_.push_back(path);
    return path;
  }
  // A one-page file with the page dictionary's extra entries and the page
  // tree root's.
  std::string OnePage(const std::string& page, const std::string& root = "") {
    // The references count objects by their place in the list: 1 is the catalog, 2 the page tree
    // root, 3 the page.
    return Keep(print_test::WritePdf(
        {"<< /Type /Catalog /Pages 2 0 R >>",
         "<< /Type /Pages /Kids [3 0 R] /Count 1 " + root + " >>",
         "<< /Type /Page /Parent 2 0 R " + page + " >>"},
        "source"));
  }
  // The file encrypted by qpdf with the passwords and print permission.
  std::string Encrypted(const std::string& plain, const char* restrictions) {
    // Registered before qpdf runs, so that a partly written output is removed too.
    const std::string path = Keep(plain + ".enc.pdf");
    const std::string command = "qpdf --encrypt user owner 128 --use-aes=y " + std::string(restrictions) +
                                " -- '" + plain + "' '" + path + "' 2>/dev/null";
    // Any nonzero status, a missing qpdf included, gives an empty path, which the callers turn
    // into a skip.
    return std::system(command.c_str()) == 0 ? path : std::string();
  }

  CKWE_PrintSource source_;
  ScriptedPrompts prompts_;
  std::vector<std::string> paths_;
};

TEST_F(PrintSourceTest, PageSizes) {
  struct Case {
    const char* page;
    const char* root;
    float width, height;
  };
  // The crop box sets the size: 576 - 36 = 540 by 756 - 36 = 720. Quarter turns swap the sides,
  // also when negative, while 45 is ignored. A missing or empty media box gives 612 by 792, and
  // the root's entries are inherited.
  const Case cases[] = {
      {"/MediaBox [0 0 612 792] /CropBox [36 36 576 756]", "", 540, 720},
      {"/MediaBox [0 0 612 792] /CropBox [36 36 576 756] /Rotate 90", "", 720, 540},
      {"/MediaBox [0 0 500 300] /Rotate -90", "", 300, 500},
      {"/MediaBox [0 0 500 300] /Rotate 45", "", 500, 300},
      {"", "", 612, 792},
      {"/MediaBox [0 0 0 0]", "", 612, 792},
      {"", "/MediaBox [0 0 200 100] /Rotate 270", 100, 200},
      {"/CropBox [10 10 110 60]", "", 100, 50},
  };
  for (const Case& c : cases) {
    // The same source is opened again for each case without Close, so OpenFile must also replace a
    // document that is already open.
    ASSERT_EQ(source_.OpenFile(CQZ_String8(OnePage(c.page, c.root).c_str())), 1) << c.page;
    EXPECT_FLOAT_EQ(source_.GetPageWidth(0), c.width) << c.page << c.root;
    EXPECT_FLOAT_EQ(source_.GetPageHeight(0), c.height) << c.page << c.root;
  }
}

// A tree whose inner Count disagrees with its kids: the sizes must be those
// of the very pages the loop prints, index for index.
TEST_F(PrintSourceTest, SizesBelongToThePrintedPages) {
  // The inner node claims 2 pages but holds three, of widths 100, 200 and 300. Index 2 is
  // therefore the 300 page by the kids, or the 400 page by the count; the test accepts either if
  // size and page agree.
  const std::string path = Keep(print_test::WritePdf(
      {"<< /Type /Catalog /Pages 2 0 R >>",
       "<< /Type /Pages /Kids [3 0 R 7 0 R] /Count 4 >>",
       "<< /Type /Pages /Parent 2 0 R /Kids [4 0 R 5 0 R 6 0 R] /Count 2 >>",
       "<< /Type /Page /Parent 3 0 R /MediaBox [0 0 100 100] >>",
       "<< /Type /Page /Parent 3 0 R /MediaBox [0 0 200 100] >>",
       "<< /Type /Page /Parent 3 0 R /MediaBox [0 0 300 100] >>",
       "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 400 100] >>"},
      "tree"));
  ASSERT_EQ(source_.OpenFile(CQZ_String8(path.c_str())), 1);
  ASSERT_GT(source_.GetPageCount(), 0);
  for (int i = 0; i < source_.GetPageCount(); ++i) {
    CPDF_Page* page = source_.GetPage(i);
    // An index within the count may still have no page, and is then not compared.
    if (!page) continue;
    EXPECT_FLOAT_EQ(source_.GetPageWidth(i), page->GetPageWidth()) << i;
  }
  EXPECT_EQ(source_.GetPage(source_.GetPageCount()), nullptr);
  EXPECT_EQ(source_.GetPage(-1), nullptr);
}

TEST_F(PrintSourceTest, OpenFailuresShowTheirMessage) {
  source_.SetPrompts(&prompts_);
  const std::string junk = Keep(::testing::TempDir() + "junk.pdf");
  std::FILE* file = std::fopen(junk.c_str(), "wb");
  std::fputs("this is not a PDF file at all", file);
  std::fclose(file);
  EXPECT_EQ(source_.OpenFile(CQZ_String8("/nonexistent/file.pdf")), 0);
  EXPECT_EQ(source_.OpenFile(CQZ_String8(junk.c_str())), 0);
  EXPECT_EQ(source_.OpenFile(CQZ_String8()), 0);
  // Three opens fail but only two messages appear, so one of them fails silently.
  EXPECT_EQ(prompts_.events, (std::vector<std::string>{"message 18044", "message 18045"}));
  EXPECT_EQ(source_.GetDocument(), nullptr);
  EXPECT_EQ(source_.CanPrint(), 1);  // no document
}

TEST_F(PrintSourceTest, PasswordIsAskedAgainAndWiped) {
  const std::string path = Encrypted(OnePage("/MediaBox [0 0 100 100]"), "");
  if (path.empty()) GTEST_SKIP() << "qpdf is not installed";
  source_.SetPrompts(&prompts_);
  prompts_.answers = {"wrong", "user"};
  ASSERT_EQ(source_.OpenFile(CQZ_String8(path.c_str())), 1);
  EXPECT_EQ(prompts_.events, (std::vector<std::string>{"ask", "message 18046", "ask"}));
  // Without this match, the zero bytes checked below would say nothing about the memory the
  // password was written to.
  ASSERT_EQ(prompts_.buffer_seen, source_.GetPasswordBuffer());
  // The bound is inclusive, so the byte after the longest password is checked as well.
  for (int i = 0; i <= KWE_MAX_PRINT_PASSWORD; ++i)
    ASSERT_EQ(source_.GetPasswordBuffer()[i], 0) << "byte " << i << " kept";
  EXPECT_EQ(source_.CanPrint(), 1);
}

TEST_F(PrintSourceTest, CancelledPasswordAndForbiddenPrinting) {
  const std::string plain = OnePage("/MediaBox [0 0 100 100]");
  const std::string locked = Encrypted(plain, "--print=none");
  if (locked.empty()) GTEST_SKIP() << "qpdf is not installed";
  source_.SetPrompts(&prompts_);
  EXPECT_EQ(source_.OpenFile(CQZ_String8(locked.c_str())), 0);  // Cancel
  EXPECT_EQ(prompts_.events, (std::vector<std::string>{"ask"}));
  prompts_.answers = {"user"};
  // Opened with the user password, since the owner password would lift the print restriction.
  ASSERT_EQ(source_.OpenFile(CQZ_String8(locked.c_str())), 1);
  EXPECT_EQ(source_.CanPrint(), 0);
}

TEST_F(PrintSourceTest, DocumentWithoutPagesIsRefused) {
  const std::string path =
      Keep(print_test::WritePdf({"<< /Type /Catalog /Pages 2 0 R >>",
                                 "<< /Type /Pages /Kids [] /Count 0 >>"},
                                "empty"));
  source_.SetPrompts(&prompts_);
  EXPECT_EQ(source_.OpenFile(CQZ_String8(path.c_str())), 0);
  EXPECT_EQ(prompts_.events,
            (std::vector<std::string>{"message " + std::to_string(KWE_IDS_UNSUPPORTED_HANDLER)}));
}

}  // namespace
