// Replays every input the fuzzer found crashing or hanging the decoder (see
// tools/fuzz): each must now decode or fail cleanly.
#include <gtest/gtest.h>

#include <dirent.h>

#include <fstream>
#include <iterator>
#include <string>

#include "tests/codec/jbig2/jbig2_fuzz_input.h"

namespace {

TEST(Jbig2FuzzCrashes, EveryFixtureDecodesOrFailsCleanly) {
  const char* source = getenv("PW_SOURCE_DIR");
  if (!source) GTEST_SKIP() << "PW_SOURCE_DIR not set";
  std::string folder = std::string(source) + "/tests/codec/jbig2/fuzz_crashes/jbig2";
  DIR* dir = opendir(folder.c_str());
  if (!dir) GTEST_SKIP() << "no fixtures";
  while (dirent* entry = readdir(dir)) {
    std::string name = entry->d_name;
    if (name[0] == '.') continue;
    SCOPED_TRACE(name);
    std::ifstream in(folder + "/" + name, std::ios::binary);
    std::vector<uint8_t> data((std::istreambuf_iterator<char>(in)), {});
    int result = DecodeFuzzInput(data.data(), data.size());
    EXPECT_LE(result, QZ_JBIG2_END_OF_FILE);
  }
  closedir(dir);
}

}  // namespace
