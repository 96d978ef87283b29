// Every file of the corpus through the file parser: it opens or fails with a
// result code (a crash, hang or runaway memory fails the run under the
// sanitizers); where two independent readers agree on the page count, ours
// equals it; encrypted files that they open without a password open; and a
// sample of streams per file decodes to the bytes qpdf gives. The files are
// split over several test entries by the GoogleTest shard variables.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <mutex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "codec/cqz_codecregistry.h"
#include "pdf/cpdf_modulemanager.h"
#include "pdf/object/cpdf_array.h"
#include "pdf/object/cpdf_dictionary.h"
#include "pdf/object/cpdf_stream.h"
#include "pdf/object/cpdf_streamreader.h"
#include "pdf/page/cpdf_document.h"
#include "pdf/parser/cpdf_parser.h"
#include "tests/support/corpus_manifest.h"
#include "tests/support/engine_root.h"

namespace {

// Streams compared with qpdf per clean file, and object numbers tried to find
// them: enough to meet content, fonts and object streams of most files.
constexpr int kStreamsPerFile = 3;
constexpr uint32_t kObjectsTried = 400;

// Files that do not open as the independent readers open them, with the
// reason; any other difference fails the test.
const std::map<std::string, std::string>& KnownMismatches() {
  static const char kRevision6[] = "revision 6 encryption is reported as unsupported";
  static const char kNoHeader[] = "no %PDF among the first 1025 bytes";
  static const char kTrailer[] = "the only trailer dictionary does not parse";
  static const char kCount[] = "a Pages node without pages below counts as one page";
  static const std::map<std::string, std::string> known = {
      {"pdfjs_secHandler.pdf", kRevision6},
      {"pdfjs_issue7665.pdf", kRevision6},
      {"qpdf_qtest_qpdf_copied-positive-P.pdf", kRevision6},
      {"qpdf_qtest_qpdf_encrypted-positive-P.pdf", kRevision6},
      {"qpdf_qtest_qpdf_enc-XI-R6,V5,O=master.pdf", kRevision6},
      {"qpdf_compare-for-test_qtest_compare_enc1.pdf", kRevision6},
      {"qpdf_compare-for-test_qtest_compare_enc2.pdf", kRevision6},
      {"qpdf_compare-for-test_qtest_compare_diff-data-enc.pdf", kRevision6},
      {"pdfjs_issue9105_other.pdf", kNoHeader},
      {"pdfjs_bug1606566.pdf", kNoHeader},
      {"qpdf_qtest_qpdf_bad-direct-root.pdf", kNoHeader},
      {"qpdf_qtest_qpdf_inspect.pdf", kNoHeader},
      {"qpdf_qtest_qpdf_issue-143.pdf", kNoHeader},
      {"qpdf_qtest_qpdf_bad17.pdf", kTrailer},
      {"qpdf_qtest_qpdf_bad36.pdf", kTrailer},
      {"qpdf_qtest_qpdf_issue-119.pdf",
       "the catalog's header follows a letter, so no scan finds it"},
      {"qpdf_qtest_qpdf_bad-encryption-length.pdf", "Length missing: a 40-bit key, wrong here"},
      {"qpdf_qtest_qpdf_pages-is-page.pdf", kCount},
      {"qpdf_qtest_qpdf_many-nulls.pdf", "Count 0 is recounted from the kids"},
      {"pdfjs_poppler-91414-0-53.pdf", "a Pages node without Count is counted from its kids"},
  };
  return known;
}

// Streams of clean files that the filter chain decodes differently from
// qpdf, by file and object number.
const std::set<std::string>& KnownStreamMismatches() {
  static const std::set<std::string> known = {
      "qpdf_qtest_qpdf_png-filters-1-column.pdf 4",      // 16-bit PNG predictor
      "qpdf_qtest_qpdf_issue-1688b.pdf 4",               // predictor with absurd Colors
      "qpdf_qtest_qpdf_damaged-inline-image-out.pdf 7",  // qpdf refuses the data
  };
  return known;
}

// Files whose pages qpdf lists under other numbers than the tree gives.
const std::map<std::string, std::string>& KnownPageListMismatches() {
  static const char kCopies[] = "qpdf copies pages that are direct or appear twice";
  static const std::map<std::string, std::string> known = {
      {"qpdf_qtest_qpdf_xref-compressed-in-compressed.pdf", kCopies},
      {"qpdf_qtest_qpdf_duplicate-page-inherited.pdf", kCopies},
      {"qpdf_qtest_qpdf_page_api_2.pdf", kCopies},
      {"qpdf_qtest_qpdf_direct-pages.pdf", kCopies},
      {"qpdf_qtest_qpdf_bad34.pdf", "a page at a wrong offset; only a missing catalog rebuilds"},
  };
  return known;
}

using test_support::CorpusDir;

// What qpdf writes for the arguments and the file; false when it fails.
bool QpdfOutput(const std::vector<std::string>& arguments, const std::string& path,
                std::string& output) {
  int pipe_fds[2];
  if (pipe(pipe_fds) != 0) return false;
  pid_t child = fork();
  if (child == 0) {
    dup2(pipe_fds[1], 1);
    close(pipe_fds[0]);
    close(pipe_fds[1]);
    freopen("/dev/null", "w", stderr);
    std::vector<std::string> words = {"qpdf"};
    words.insert(words.end(), arguments.begin(), arguments.end());
    words.push_back(path);
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    execvp("qpdf", argv.data());
    _exit(127);
  }
  close(pipe_fds[1]);
  output.clear();
  char buffer[65536];
  for (ssize_t got; (got = read(pipe_fds[0], buffer, sizeof(buffer))) > 0;)
    output.append(buffer, got);
  close(pipe_fds[0]);
  int status = 0;
  if (child < 0 || waitpid(child, &status, 0) < 0 || !WIFEXITED(status)) return false;
  return WEXITSTATUS(status) == 0 || WEXITSTATUS(status) == 3;
}

bool QpdfStreamData(const std::string& path, uint32_t objnum, std::string& data) {
  return QpdfOutput({"--show-object=" + std::to_string(objnum), "--filtered-stream-data"}, path,
                    data);
}

// The object numbers of the pages in order, as qpdf lists them.
std::vector<uint32_t> QpdfPageObjects(const std::string& path) {
  std::vector<uint32_t> pages;
  std::string output;
  if (!QpdfOutput({"--show-pages"}, path, output)) return pages;
  std::istringstream lines(output);
  for (std::string line; std::getline(lines, line);) {
    if (line.compare(0, 5, "page ") != 0) continue;
    size_t colon = line.find(": ");
    if (colon != std::string::npos)
      pages.push_back(std::strtoul(line.c_str() + colon + 2, nullptr, 10));
  }
  return pages;
}

// Streams whose every filter qpdf decodes by default.
bool HasGeneralFiltersOnly(const CPDF_Dictionary* dict) {
  static const std::set<std::string> kGeneral = {"FlateDecode",     "Fl",  "LZWDecode",      "LZW",
                                                 "ASCII85Decode",   "A85", "ASCIIHexDecode", "AHx",
                                                 "RunLengthDecode", "RL"};
  const CPDF_Object* filter = dict->GetElementValue("Filter");
  if (!filter) return true;
  if (filter->GetType() == PDF_OBJECT_NAME) return kGeneral.count(filter->GetString().c_str()) > 0;
  const CPDF_Array* filters = filter->AsArray();
  if (!filters) return false;
  for (int i = 0; i < filters->GetCount(); ++i) {
    if (!kGeneral.count(filters->GetString(i).c_str())) return false;
  }
  return true;
}

struct Summary {
  std::mutex lock;
  int files = 0;
  int opened = 0;
  std::map<int, int> results;
  int page_counts_compared = 0;
  int page_counts_matched = 0;
  std::vector<std::string> page_mismatches;
  int page_lists_compared = 0;
  std::vector<std::string> page_list_mismatches;
  int streams_compared = 0;
  std::vector<std::string> stream_mismatches;
};

Summary& GetSummary() {
  static Summary summary;
  return summary;
}

class SummaryPrinter : public ::testing::Environment {
 public:
  void SetUp() override { engine_.Start(); }
  void TearDown() override {
    engine_.Stop();
    Summary& s = GetSummary();
    std::printf("parser corpus: %d files, %d opened;", s.files, s.opened);
    for (const auto& [code, count] : s.results) std::printf(" result %d: %d;", code, count);
    std::printf(" page counts %d/%d matched; %d page lists compared; %d streams compared\n",
                s.page_counts_matched, s.page_counts_compared, s.page_lists_compared,
                s.streams_compared);
    for (const std::string& name : s.page_list_mismatches)
      std::printf("  page list: %s\n", name.c_str());
    for (const std::string& name : s.page_mismatches)
      std::printf("  page count: %s\n", name.c_str());
    for (const std::string& name : s.stream_mismatches) std::printf("  stream: %s\n", name.c_str());
  }

 private:
  test_support::EngineRoot engine_;
};

const ::testing::Environment* const kSummary =
    ::testing::AddGlobalTestEnvironment(new SummaryPrinter);

class ParserCorpus : public ::testing::TestWithParam<std::string> {};

void CompareStreams(CPDF_Parser& parser, const std::string& path, const std::string& name) {
  CPDF_ObjectStore* store = parser.GetDocument()->GetStore();
  int compared = 0;
  uint32_t last = std::min(parser.GetLastObjNum(), kObjectsTried);
  for (uint32_t objnum = 1; objnum <= last && compared < kStreamsPerFile; ++objnum) {
    CPDF_Object* object = store->GetIndirectObject(objnum);
    if (!object || object->GetType() != PDF_OBJECT_STREAM) continue;
    const CPDF_Dictionary* dict = static_cast<CPDF_Stream*>(object)->GetStreamDict();
    if (!dict || !HasGeneralFiltersOnly(dict) || dict->GetString("Type").Equal("XRef")) continue;
    std::string expected;
    if (!QpdfStreamData(path, objnum, expected)) continue;
    CPDF_StreamReader reader;
    reader.LoadStream(object, false, 0, false);
    std::string ours(reinterpret_cast<const char*>(reader.GetData()), reader.GetSize());
    ++compared;
    std::lock_guard<std::mutex> guard(GetSummary().lock);
    ++GetSummary().streams_compared;
    if (ours != expected && !KnownStreamMismatches().count(name + " " + std::to_string(objnum))) {
      GetSummary().stream_mismatches.push_back(name + " object " + std::to_string(objnum));
      ADD_FAILURE() << name << ": object " << objnum << " decodes to " << ours.size()
                    << " bytes, qpdf gives " << expected.size();
    }
  }
}

// Every page found through the tree is the page qpdf lists at that index.
void ComparePageLists(CPDF_Document* document, const std::string& path, const std::string& name) {
  std::vector<uint32_t> expected = QpdfPageObjects(path);
  if (static_cast<int>(expected.size()) != document->GetPageCount()) return;
  std::vector<uint32_t> ours;
  for (int i = 0; i < document->GetPageCount(); ++i) {
    CPDF_Dictionary* page = document->GetPage(i);
    ours.push_back(page ? page->GetObjNum() : 0);
  }
  std::lock_guard<std::mutex> guard(GetSummary().lock);
  ++GetSummary().page_lists_compared;
  if (ours == expected) return;
  bool known = KnownPageListMismatches().count(name) > 0;
  GetSummary().page_list_mismatches.push_back(name + (known ? " (known)" : ""));
  if (!known) ADD_FAILURE() << name << ": pages reached through the tree differ from qpdf's";
}

TEST_P(ParserCorpus, OpensWithTheAgreedPageCount) {
  const std::string& name = GetParam();
  if (name.empty()) GTEST_SKIP() << "PW_CORPUS_DIR holds no corpus";
  static const std::map<std::string, test_support::CorpusEntry> manifest =
      test_support::ReadCorpusManifestByName();
  std::string path = CorpusDir() + "/pdf/" + name;
  CPDF_Parser parser;
  int result = parser.StartParse(CQZ_String8(path.c_str()));
  EXPECT_GE(result, PDF_PARSE_SUCCESS);
  EXPECT_LE(result, PDF_PARSE_CERT_ERROR);
  int pages = result == PDF_PARSE_SUCCESS ? parser.GetDocument()->GetPageCount() : -1;
  auto entry = manifest.find(name);
  bool agreed = entry != manifest.end() && entry->second.qpdf_pages != "-" &&
                entry->second.qpdf_pages == entry->second.mutool_pages;
  bool known = KnownMismatches().count(name) > 0;
  {
    std::lock_guard<std::mutex> guard(GetSummary().lock);
    Summary& s = GetSummary();
    ++s.files;
    ++s.results[result];
    if (result == PDF_PARSE_SUCCESS) ++s.opened;
    if (agreed) {
      ++s.page_counts_compared;
      if (std::to_string(pages) == entry->second.qpdf_pages)
        ++s.page_counts_matched;
      else
        s.page_mismatches.push_back(name + " (ours " + std::to_string(pages) + ", theirs " +
                                    entry->second.qpdf_pages + ", result " +
                                    std::to_string(result) + (known ? ", known)" : ")"));
    }
  }
  if (agreed && !known) {
    EXPECT_EQ(std::to_string(pages), entry->second.qpdf_pages) << name;
    if (result == PDF_PARSE_SUCCESS) ComparePageLists(parser.GetDocument(), path, name);
  }
  // Encrypted files that qpdf opens without a password have an empty user
  // password; revision 6 is reported as unsupported.
  if (entry != manifest.end() && entry->second.qpdf_pages != "-" &&
      entry->second.encryption.size() == 2 && entry->second.encryption[0] == 'R' &&
      entry->second.encryption != "R6" && !known) {
    EXPECT_EQ(result, PDF_PARSE_SUCCESS) << name;
  }
  // Streams of damaged files are recovered differently by every reader: only
  // files qpdf finds clean are compared.
  if (result == PDF_PARSE_SUCCESS && entry != manifest.end() && entry->second.check == "0")
    CompareStreams(parser, path, name);
}

INSTANTIATE_TEST_SUITE_P(Files, ParserCorpus, ::testing::ValuesIn(test_support::ListCorpusFiles()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                           std::string id = std::to_string(info.index);
                           return id;
                         });

}  // namespace
