// Every corpus file with the content of every page regenerated from its page
// objects and saved in full: another reader's text extraction reads the copy
// as the same words, in the same order, as the source. Files whose words a
// regenerated page cannot keep are listed in unkept_words.txt with the
// reason (the file's name, a tab, why); a listed file that keeps its words
// is reported, so that the list stays short.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "../writer_test_support.h"
#include "pdf/parser/cpdf_parser.h"
#include "pdfwrite/cpdf_filewriter.h"

namespace {

using writer_test::Quote;

// Seconds the reader may take over one file; a source it cannot read in
// that time is passed over.
constexpr int kReaderSeconds = 30;
// Words shown on either side of the first that differs.
constexpr size_t kContextWords = 6;

std::string Env(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

// The committed list: file name to reason.
const std::map<std::string, std::string>& UnkeptFiles() {
  static const std::map<std::string, std::string> files = [] {
    std::map<std::string, std::string> read;
    std::istringstream in(writer_test::ReadFile(
        Env("PW_SOURCE_DIR") + "/tests/pdfwrite/corpus/unkept_words.txt"));
    std::string line;
    while (std::getline(in, line)) {
      if (line.empty() || line[0] == '#') continue;
      const size_t tab = line.find('\t');
      read[line.substr(0, tab)] = tab == std::string::npos ? "" : line.substr(tab + 1);
    }
    return read;
  }();
  return files;
}

// The reader's words of the whole file in reading order; false when it
// fails on the file or takes too long.
bool WordsOf(const std::string& path, std::vector<std::string>* words) {
  std::string text;
  const int status = writer_test::Run("timeout " + std::to_string(kReaderSeconds) +
                                          " pdftotext -q " + Quote(path) + " - 2>/dev/null",
                                      &text);
  if (status != 0) return false;
  std::istringstream in(text);
  std::string word;
  while (in >> word) words->push_back(word);
  return true;
}

// "... a b [c] d e ..." around the first word that differs.
std::string Around(const std::vector<std::string>& words, size_t at) {
  std::string text;
  const size_t from = at > kContextWords ? at - kContextWords : 0;
  for (size_t i = from; i < words.size() && i <= at + kContextWords; ++i)
    text += (i == at ? "[" + words[i] + "]" : words[i]) + " ";
  return text;
}

std::string DescribeDifference(const std::vector<std::string>& source,
                               const std::vector<std::string>& copy) {
  size_t at = 0;
  while (at < source.size() && at < copy.size() && source[at] == copy[at]) ++at;
  return "word " + std::to_string(at) + " of " + std::to_string(source.size()) + ": the source reads " +
         Around(source, at) + "\n  the copy reads " + Around(copy, at);
}

class RegeneratedWords : public ::testing::TestWithParam<std::string> {};

TEST_P(RegeneratedWords, ReadAsTheSourceDoes) {
  const std::string& name = GetParam();
  if (name.empty() || !writer_test::HaveTool("pdftotext"))
    GTEST_SKIP() << "needs the corpus and pdftotext";
  const std::string source = writer_test::CorpusDir() + "/pdf/" + name;
  std::vector<std::string> source_words;
  if (!WordsOf(source, &source_words)) return;  // the reader cannot read the source
  CPDF_Parser parser;
  if (parser.StartParse(CQZ_String8(source.c_str())) != PDF_PARSE_SUCCESS) return;
  std::vector<int> failed;
  writer_test::RegenerateEveryPage(parser.GetDocument(), &failed);
  EXPECT_TRUE(failed.empty()) << name << ": page " << (failed.empty() ? 0 : failed[0] + 1)
                              << " was not regenerated";
  const std::string saved = writer_test::ScratchPath("words.pdf");
  CPDF_FileWriter writer(parser.GetDocument());
  ASSERT_TRUE(writer.WriteToFile(CQZ_String8(saved.c_str()), 0)) << name << " was not saved";
  std::vector<std::string> copy_words;
  const bool read = WordsOf(saved, &copy_words);
  std::remove(saved.c_str());
  const auto unkept = UnkeptFiles().find(name);
  const bool kept = read && copy_words == source_words;
  if (unkept != UnkeptFiles().end()) {
    if (kept) std::printf("%s keeps its words: take it off unkept_words.txt\n", name.c_str());
    return;
  }
  ASSERT_TRUE(read) << name << ": the reader cannot read the saved copy";
  EXPECT_TRUE(kept) << name << ", " << DescribeDifference(source_words, copy_words);
}

INSTANTIATE_TEST_SUITE_P(Files, RegeneratedWords,
                         ::testing::ValuesIn(test_support::ListCorpusFiles()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                           return std::to_string(info.index);
                         });

}  // namespace
