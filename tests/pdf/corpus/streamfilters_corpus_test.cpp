// Streams of real files decoded by our filter chain against qpdf. qpdf
// writes each sampled file twice in its QDF form (no object streams, content
// left as it is): once with the stream data preserved, once with every
// stream it can decode uncompressed. Objects are matched by their original
// object ID; wherever qpdf removed the Filter, our decoding of the preserved
// bytes must give its bytes.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "codec/cqz_codecregistry.h"
#include "pdf/cpdf_modulemanager.h"
#include "pdf/object/cpdf_dictionary.h"
#include "pdf/object/cpdf_stream.h"
#include "pdf/object/cpdf_streamreader.h"
#include "tests/pdf/pdf_test_support.h"
#include "tests/support/engine_root.h"
#include "tests/support/corpus_manifest.h"

namespace {

// Files sampled from the corpus and streams compared per file: enough to
// meet every filter and predictor the corpus holds, small enough to run in
// seconds under the sanitizers.
constexpr size_t kSampledFiles = 64;
constexpr int kStreamsPerFile = 24;

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Runs qpdf without a shell; true when it wrote the output (0 or warnings).
bool RunQpdf(const std::vector<std::string>& arguments) {
  pid_t child = fork();
  if (child == 0) {
    std::vector<char*> argv;
    std::string program = "qpdf";
    argv.push_back(program.data());
    std::vector<std::string> copies = arguments;
    for (std::string& argument : copies) argv.push_back(argument.data());
    argv.push_back(nullptr);
    freopen("/dev/null", "w", stdout);
    freopen("/dev/null", "w", stderr);
    execvp("qpdf", argv.data());
    _exit(127);
  }
  int status = 0;
  if (child < 0 || waitpid(child, &status, 0) < 0 || !WIFEXITED(status)) return false;
  return WEXITSTATUS(status) == 0 || WEXITSTATUS(status) == 3;
}

// Original object ID -> object number in a QDF file.
std::map<std::string, uint32_t> OriginalIds(const std::string& text) {
  static const std::string kMarker = "%% Original object ID: ";
  std::map<std::string, uint32_t> ids;
  for (size_t at = text.find(kMarker); at != std::string::npos; at = text.find(kMarker, at + 1)) {
    size_t id_start = at + kMarker.size();
    size_t id_end = text.find('\n', id_start);
    if (id_end == std::string::npos) break;
    ids.emplace(text.substr(id_start, id_end - id_start),
                static_cast<uint32_t>(std::strtoul(text.c_str() + id_end + 1, nullptr, 10)));
  }
  return ids;
}

// Every clean, unencrypted file that names one of the rarer filters, then a
// stride through the rest (mostly flate, with and without predictors).
std::vector<std::string> SampledFiles(const std::string& corpus) {
  static const char* const kRareFilters[] = {
      "LZWDecode", "ASCII85Decode", "ASCIIHexDecode", "RunLengthDecode",
      "/A85",      "/AHx",          "/LZW",           "/RL"};
  std::vector<std::string> files;
  for (const test_support::CorpusEntry& entry : test_support::ReadCorpusManifest()) {
    if (entry.encryption == "no" && (entry.check == "0" || entry.check == "3"))
      files.push_back(entry.name);
  }
  std::sort(files.begin(), files.end());
  std::vector<std::string> sample;
  std::vector<std::string> rest;
  for (const std::string& file : files) {
    std::string bytes = ReadFile(corpus + "/pdf/" + file);
    bool rare =
        std::any_of(std::begin(kRareFilters), std::end(kRareFilters),
                    [&](const char* name) { return bytes.find(name) != std::string::npos; });
    (rare ? sample : rest).push_back(file);
  }
  if (sample.size() >= kSampledFiles) return sample;
  size_t step = std::max<size_t>(1, rest.size() / (kSampledFiles - sample.size()));
  for (size_t i = 0; i < rest.size() && sample.size() < kSampledFiles; i += step)
    sample.push_back(rest[i]);
  return sample;
}

class StreamFiltersCorpus : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { engine_.Start(); }
  static void TearDownTestSuite() { engine_.Stop(); }
  static test_support::EngineRoot engine_;
};

test_support::EngineRoot StreamFiltersCorpus::engine_;

TEST_F(StreamFiltersCorpus, DecodedStreamsMatchAnIndependentReader) {
  const char* corpus = std::getenv("PW_CORPUS_DIR");
  if (!corpus) GTEST_SKIP() << "PW_CORPUS_DIR is not set";
  char folder[] = "/tmp/pw_filters_XXXXXX";
  ASSERT_TRUE(mkdtemp(folder));
  std::string raw_path = std::string(folder) + "/raw.pdf";
  std::string decoded_path = std::string(folder) + "/decoded.pdf";
  int compared = 0;
  std::map<std::string, int> by_filter;
  for (const std::string& file : SampledFiles(corpus)) {
    std::string input = std::string(corpus) + "/pdf/" + file;
    const std::vector<std::string> common = {"--qdf", "--normalize-content=n",
                                             "--object-streams=disable", input};
    std::vector<std::string> raw_args = common;
    raw_args.insert(raw_args.begin(), "--stream-data=preserve");
    raw_args.push_back(raw_path);
    std::vector<std::string> decoded_args = common;
    decoded_args.insert(decoded_args.begin(), "--stream-data=uncompress");
    decoded_args.push_back(decoded_path);
    if (!RunQpdf(raw_args) || !RunQpdf(decoded_args)) continue;

    std::string raw_text = ReadFile(raw_path);
    std::string decoded_text = ReadFile(decoded_path);
    pdf_test::TextParser raw_parser(raw_text);
    pdf_test::TextParser decoded_parser(decoded_text);
    CPDF_ObjectStore raw_store(&raw_parser);
    CPDF_ObjectStore decoded_store(&decoded_parser);
    std::map<std::string, uint32_t> decoded_ids = OriginalIds(decoded_text);
    int in_file = 0;
    for (const auto& [id, raw_objnum] : OriginalIds(raw_text)) {
      if (in_file == kStreamsPerFile) break;
      CPDF_Object* raw = raw_store.GetIndirectObject(raw_objnum);
      auto found = decoded_ids.find(id);
      if (!raw || raw->GetType() != PDF_OBJECT_STREAM || found == decoded_ids.end()) continue;
      CPDF_Object* decoded = decoded_store.GetIndirectObject(found->second);
      if (!raw->GetDict()->KeyExist("Filter") || !decoded ||
          decoded->GetType() != PDF_OBJECT_STREAM || decoded->GetDict()->KeyExist("Filter"))
        continue;
      CPDF_StreamReader ours;
      ours.LoadStream(raw, false, 0, false);
      if (!ours.GetImageDecoder().IsEmpty()) continue;
      auto* expected = static_cast<CPDF_Stream*>(decoded);
      std::string got(reinterpret_cast<const char*>(ours.GetData()), ours.GetSize());
      std::string want(reinterpret_cast<const char*>(expected->GetData()), expected->GetSize());
      EXPECT_EQ(got.size(), want.size()) << file << " object " << id;
      EXPECT_TRUE(got == want) << file << " object " << id;
      ++in_file;
      ++compared;
      ++by_filter[pdf_test::Serialized(raw->GetDict()->GetElement("Filter"))];
    }
  }
  std::remove(raw_path.c_str());
  std::remove(decoded_path.c_str());
  rmdir(folder);
  EXPECT_GT(compared, 100);
  for (const auto& [filter, count] : by_filter) std::printf("%5d %s\n", count, filter.c_str());
}

}  // namespace
