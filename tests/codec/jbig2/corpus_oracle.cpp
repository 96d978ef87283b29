// Decodes every JBIG2 image of the corpus PDFs and compares the pages bit for
// bit with the independent decoder jbig2dec where that one succeeds.
#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "tests/codec/jbig2/jbig2_test_support.h"

namespace {

std::vector<uint8_t> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

bool Mentions(const std::vector<uint8_t>& data, const std::string& word) {
  return std::search(data.begin(), data.end(), word.begin(), word.end()) != data.end();
}

std::string RunCommand(const std::string& command) {
  std::string out;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return out;
  char buffer[4096];
  size_t n;
  while ((n = fread(buffer, 1, sizeof(buffer), pipe)) > 0) out.append(buffer, n);
  pclose(pipe);
  return out;
}

// A binary PBM page (1 is black), or an empty page when it cannot be read.
TestPage ReadPbm(const std::string& path) {
  TestPage page;
  std::vector<uint8_t> data = ReadFile(path);
  std::string text(data.begin(), data.end());
  std::istringstream in(text);
  std::string magic;
  in >> magic >> page.width >> page.height;
  if (magic != "P4" || page.width <= 0 || page.height <= 0) return TestPage();
  in.get();
  page.pitch = (page.width + 7) / 8;
  size_t offset = size_t(in.tellg());
  size_t bytes = size_t(page.pitch) * page.height;
  if (offset + bytes > data.size()) return TestPage();
  page.pixels.assign(data.begin() + offset, data.begin() + offset + bytes);
  return page;
}

struct Image {
  std::string object, page_file, globals_file;
  int32_t width = 0, height = 0;
};

TEST(Jbig2Corpus, MatchesIndependentDecoder) {
  const char* corpus = getenv("PW_CORPUS_DIR");
  const char* source = getenv("PW_SOURCE_DIR");
  if (!corpus || !source || system("command -v jbig2dec >/dev/null && command -v qpdf >/dev/null"))
    GTEST_SKIP() << "corpus, jbig2dec or qpdf missing";
  std::string folder = std::string(corpus) + "/pdf";
  char scratch_template[] = "/tmp/pw_jbig2_XXXXXX";
  std::string scratch = mkdtemp(scratch_template);
  std::string extractor = std::string(source) + "/tests/codec/jbig2/extract_jbig2.py";
  DIR* dir = opendir(folder.c_str());
  ASSERT_NE(dir, nullptr);
  std::vector<std::string> names;
  while (dirent* entry = readdir(dir)) names.push_back(entry->d_name);
  closedir(dir);
  std::sort(names.begin(), names.end());
  int compared = 0, both_failed = 0, oracle_failed = 0;
  for (const std::string& name : names) {
    if (name.size() < 4 || name.substr(name.size() - 4) != ".pdf") continue;
    std::string pdf = folder + "/" + name;
    if (!Mentions(ReadFile(pdf), "JBIG2Decode")) continue;
    std::string work = scratch + "/" + std::to_string(compared + both_failed + oracle_failed);
    mkdir(work.c_str(), 0700);
    std::istringstream manifest(RunCommand("python3 '" + extractor + "' '" + pdf + "' '" + work + "'"));
    Image image;
    while (manifest >> image.object >> image.width >> image.height >> image.page_file >>
           image.globals_file) {
      SCOPED_TRACE(name + " " + image.object);
      std::vector<uint8_t> page_data = ReadFile(image.page_file);
      std::vector<uint8_t> globals;
      if (image.globals_file != "-") globals = ReadFile(image.globals_file);
      if (image.width <= 0 || image.height <= 0 || int64_t(image.width) * image.height > (1 << 28))
        continue;
      TestJbig2Allocator allocator;
      TestPage ours = DecodeTestPage(allocator, page_data, image.width, image.height, globals);
      std::string pbm = work + "/oracle.pbm";
      unlink(pbm.c_str());
      std::string command = "timeout 60 jbig2dec -q -e -t pbm -o '" + pbm + "' " +
                            (image.globals_file != "-" ? "'" + image.globals_file + "' " : "") +
                            "'" + image.page_file + "' >/dev/null 2>&1";
      int status = system(command.c_str());
      TestPage oracle = status == 0 ? ReadPbm(pbm) : TestPage();
      if (oracle.pixels.empty()) {
        ++(ours.result == 0 ? oracle_failed : both_failed);
        continue;
      }
      EXPECT_EQ(ours.result, 0) << (allocator.errors.empty() ? "" : allocator.errors.back());
      if (ours.result != 0) continue;
      int32_t width = std::min(ours.width, oracle.width);
      int32_t height = std::min(ours.height, oracle.height);
      int mismatches = 0;
      for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x) mismatches += ours.Pixel(x, y) != oracle.Pixel(x, y);
      EXPECT_EQ(mismatches, 0);
      ++compared;
    }
  }
  EXPECT_EQ(system(("rm -rf '" + scratch + "'").c_str()), 0);
  std::printf("compared %d images; %d failed in both decoders; %d only the oracle failed\n",
              compared, both_failed, oracle_failed);
  EXPECT_GT(compared, 0);
}

}  // namespace
