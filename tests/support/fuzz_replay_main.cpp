// Replays kept fuzzer findings through a fuzz target's entry point: every
// file of the folders (or the files) named on the command line runs once.
// A fault aborts under the sanitizers; a clean return is a pass. A missing
// folder counts as empty, since git keeps no empty folders.
#include <dirent.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

void Replay(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<uint8_t> data((std::istreambuf_iterator<char>(in)), {});
  std::printf("replaying %s (%zu bytes)\n", path.c_str(), data.size());
  std::fflush(stdout);
  LLVMFuzzerTestOneInput(data.data(), data.size());
}

int ReplayFolder(const std::string& folder) {
  DIR* dir = opendir(folder.c_str());
  if (!dir) {
    if (!std::ifstream(folder, std::ios::binary)) return 0;  // absent
    Replay(folder);
    return 1;
  }
  int count = 0;
  while (dirent* entry = readdir(dir)) {
    if (entry->d_name[0] == '.') continue;
    Replay(folder + "/" + entry->d_name);
    ++count;
  }
  closedir(dir);
  return count;
}

}  // namespace

int main(int argc, char** argv) {
  int count = 0;
  for (int i = 1; i < argc; ++i) count += ReplayFolder(argv[i]);
  std::printf("%d finding(s) replayed cleanly\n", count);
  return 0;
}
