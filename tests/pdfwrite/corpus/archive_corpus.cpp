// Page objects of real files copied through the object archive into a new
// document: every object must paste, and carry over everything the archive
// holds (states, fonts, colour spaces, images, shadings, forms).
#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

#include "../archive_test_support.h"
#include "../writer_test_support.h"
#include "pdf/parser/cpdf_parser.h"
#include "tests/support/engine_root.h"

namespace {

// One file in kSampleStep, its first kPages pages and at most kObjects
// objects of each: well under a minute under the sanitizers.
constexpr int kSampleStep = 3;
constexpr int kPages = 3;
constexpr size_t kObjects = 300;

std::vector<std::string> Sample() {
  std::vector<std::string> files;
  const std::vector<writer_test::ManifestEntry> entries = writer_test::ReadManifest();
  // Takes entries 0, 3, 6 and so on, so a manifest of ten gives four files.
  for (size_t index = 0; index < entries.size(); index += kSampleStep)
    files.push_back(entries[index].name);
  // Leaves one instance to run when the manifest is empty; the test body skips it by its empty
  // name.
  if (files.empty()) files.push_back("");
  return files;
}

// The two descriptions around the first place where they differ.
std::string Difference(const std::string& copy, const std::string& original) {
  size_t at = 0;
  while (at < copy.size() && at < original.size() && copy[at] == original[at]) ++at;
  // The window opens up to 80 characters before the difference: at 100 it covers 20 to 259, at 50
  // it starts at 0. As from never exceeds at, it stays within both strings and substr cannot
  // throw.
  const size_t from = at > 80 ? at - 80 : 0;
  return "pasted:   ..." + copy.substr(from, 240) + "\ncopied:   ..." + original.substr(from, 240);
}

struct Summary {
  std::mutex lock;
  int files = 0;
  int objects = 0;
};

Summary& GetSummary() {
  static Summary summary;
  return summary;
}

class Environment : public ::testing::Environment {
 public:
  void SetUp() override { engine_.Start(true); }
  void TearDown() override {
    engine_.Stop();
    std::printf("archive corpus: %d files, %d objects pasted\n", GetSummary().files,
                GetSummary().objects);
  }

 private:
  test_support::EngineRoot engine_;
};

// Registered during static initialization, before the tests run; googletest owns the environment
// and deletes it.
const ::testing::Environment* const kEnvironment =
    ::testing::AddGlobalTestEnvironment(new Environment);

class ArchiveCorpus : public ::testing::TestWithParam<std::string> {};

TEST_P(ArchiveCorpus, PagesPasteIntoANewDocument) {
  const std::string& name = GetParam();
  if (name.empty()) GTEST_SKIP() << "PW_CORPUS_DIR holds no corpus";
  const std::string path = writer_test::CorpusDir() + "/pdf/" + name;
  CPDF_Parser parser;
  // A file the parser refuses passes without being counted in the summary.
  if (parser.StartParse(CQZ_String8(path.c_str())) != PDF_PARSE_SUCCESS) return;
  CPDF_Document* document = parser.GetDocument();
  int pasted = 0;
  for (int index = 0; index < std::min(document->GetPageCount(), kPages); ++index) {
    CPDF_Dictionary* dict = document->GetPage(index);
    if (!dict) continue;
    archive_test::LoadedPage source(document, dict);
    source.page().ParseContent(nullptr);
    std::vector<CPDF_PageObject*> objects = source.Objects();
    // Drops only pointers from the list; the copies are later compared with this same shortened
    // list.
    if (objects.size() > kObjects) objects.resize(kObjects);
    // A new target for each page, so that its objects are those of this paste alone.
    archive_test::Target target;
    ASSERT_TRUE(target.Paste(archive_test::WriteArchive(objects), int(objects.size())))
        << name << " page " << index;
    std::vector<CPDF_PageObject*> copies = archive_test::LoadedPage::ObjectsOf(target.page());
    // Must hold before the loop below, which pairs copies and originals by index.
    ASSERT_EQ(copies.size(), objects.size());
    for (size_t i = 0; i < objects.size(); ++i) {
      const std::string copy = archive_test::Describe(copies[i]);
      const std::string original = archive_test::Describe(objects[i]);
      // Compared as a bool so that a failure prints the short window and not both whole
      // descriptions.
      ASSERT_TRUE(copy == original) << name << " page " << index << " object " << i << "\n"
                                    << Difference(copy, original);
    }
    pasted += int(objects.size());
  }
  // Reached only when every page passed, so a failed file adds nothing to the totals.
  std::lock_guard<std::mutex> guard(GetSummary().lock);
  ++GetSummary().files;
  GetSummary().objects += pasted;
}

INSTANTIATE_TEST_SUITE_P(Files, ArchiveCorpus, ::testing::ValuesIn(Sample()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                           // File names may hold dots or dashes, which test names do not allow.
                           // The index counts within the sample: test 2 is manifest entry 6.
                           return std::to_string(info.index);
                         });

}  // namespace
