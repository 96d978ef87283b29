// JBIG2 decoding of the corpus's JBIG2 images against the jbig2dec program on
// the same streams. jbig2dec runs as a process, so its start-up (timed on an
// empty run) is to be subtracted before taking the ratio:
//   ratio = Jbig2Decode / (Jbig2decProgram - Jbig2decStartup).
#include <benchmark/benchmark.h>

#include <dirent.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "codec/jbig2/cqz_jbig2module.h"

namespace {

// Collects JBIG2 images from the PDFs of a corpus folder and times decoding them in process and
// through an external program. Images() does the extraction on its first call and keeps both the
// bytes, which Jbig2Decode passes to the module, and the file names, which Jbig2decProgram puts on
// a command line. Jbig2decStartup launches as many processes as there are images, so its time can
// be subtracted from that of the program. The benchmarks call Images() before their loops, which
// keeps extraction out of the timing.
struct Image {
  std::string page_file, globals_file;
  std::vector<uint8_t> page, globals;
  int32_t width = 0, height = 0;
};

// Reads through stream iterators, so a file that cannot be opened gives an empty vector rather
// than an error.
std::vector<uint8_t> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// The corpus images, extracted once with the test suite's qpdf script.
const std::vector<Image>& Images() {
  static const std::vector<Image> images = [] {
    std::vector<Image> list;
    // The environment variable wins over the folder beside the source root; "/pdf" is appended in
    // both cases.
    const char* corpus = getenv("PW_CORPUS_DIR");
    std::string root = PW_SOURCE_ROOT;
    std::string folder = (corpus ? std::string(corpus) : root + "/../shared/corpus") + "/pdf";
    // mkdtemp writes the chosen name over the X's, so this has to be a writable array and not a
    // pointer to a literal.
    char scratch_template[] = "/tmp/pw_jbig2_bench_XXXXXX";
    std::string scratch = mkdtemp(scratch_template);
    DIR* dir = opendir(folder.c_str());
    // Without the folder the list is empty, and the benchmarks then loop over nothing.
    if (!dir) return list;
    int n = 0;
    while (dirent* entry = readdir(dir)) {
      std::string name = entry->d_name;
      // The length test must come first: for a name such as "a", size() - 4 wraps to a huge value
      // and substr would throw.
      if (name.size() < 4 || name.substr(name.size() - 4) != ".pdf") continue;
      std::vector<uint8_t> pdf = ReadFile(folder + "/" + name);
      std::string word = "JBIG2Decode";
      // A plain byte search is far cheaper than starting Python, so PDFs without the filter's name
      // are dropped here.
      if (std::search(pdf.begin(), pdf.end(), word.begin(), word.end()) == pdf.end()) continue;
      // A numbered folder for each PDF keeps files extracted from different documents from
      // overwriting one another.
      std::string work = scratch + "/" + std::to_string(n++);
      std::string command = "mkdir -p '" + work + "' && python3 '" + root +
                            "/tests/codec/jbig2/extract_jbig2.py' '" + folder + "/" + name + "' '" +
                            work + "'";
      FILE* pipe = popen(command.c_str(), "r");
      std::string manifest;
      char buffer[1024];
      size_t got;
      while ((got = fread(buffer, 1, sizeof(buffer), pipe)) > 0) manifest.append(buffer, got);
      pclose(pipe);
      std::istringstream lines(manifest);
      std::string object;
      Image image;
      // A record is five fields separated by white space: object, width, height, page file and
      // globals file. The loop ends at the first incomplete record, so empty output adds no image.
      while (lines >> object >> image.width >> image.height >> image.page_file >>
             image.globals_file) {
        image.page = ReadFile(image.page_file);
        if (image.globals_file != "-") image.globals = ReadFile(image.globals_file);
        list.push_back(image);
      }
    }
    closedir(dir);
    return list;
  }();
  return images;
}

void Jbig2Decode(benchmark::State& state) {
  CQZ_Jbig2Module module;
  const std::vector<Image>& images = Images();
  std::vector<uint8_t> buffer;
  for (auto _ : state) {
    for (const Image& image : images) {
      // Rows are padded to whole 32-bit words: a width of 33 gives 64 / 32 * 4 = 8 bytes.
      int32_t pitch = (image.width + 31) / 32 * 4;
      // The vector keeps its capacity when it shrinks, so after the first pass over the images
      // this no longer allocates.
      buffer.resize(size_t(pitch) * image.height);
      bool ok =
          module.Decode(image.width, image.height, image.page.data(), uint32_t(image.page.size()),
                        image.globals.empty() ? nullptr : image.globals.data(),
                        uint32_t(image.globals.size()), buffer.data(), pitch);
      benchmark::DoNotOptimize(ok);
    }
  }
  // A count of 0 shows that no image was found and the time means nothing.
  state.counters["images"] = double(images.size());
}
BENCHMARK(Jbig2Decode)->Unit(benchmark::kMillisecond);

// Decoding happens in child processes, so the wall-clock column holds its cost; the benchmark's
// CPU column covers just this process.
void Jbig2decProgram(benchmark::State& state) {
  const std::vector<Image>& images = Images();
  for (auto _ : state) {
    for (const Image& image : images) {
      std::string command = "jbig2dec -q -e -t pbm -o /dev/null " +
                            (image.globals.empty() ? "" : "'" + image.globals_file + "' ") + "'" +
                            image.page_file + "' >/dev/null 2>&1";
      benchmark::DoNotOptimize(system(command.c_str()));
    }
  }
}
BENCHMARK(Jbig2decProgram)->Unit(benchmark::kMillisecond);

void Jbig2decStartup(benchmark::State& state) {
  const size_t count = Images().size();
  for (auto _ : state)
    for (size_t i = 0; i < count; ++i)
      benchmark::DoNotOptimize(system("jbig2dec -V >/dev/null 2>&1"));
}
BENCHMARK(Jbig2decStartup)->Unit(benchmark::kMillisecond);

}  // namespace
