// Lexing and object reading over the largest files of the corpus, beside
// `qpdf --check` of the same files: compare the times per file.
#include <benchmark/benchmark.h>

#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "pdf/object/cpdf_object.h"
#include "pdf/parser/cpdf_lexer.h"
#include "pdf/parser/ipdf_fileread.h"

namespace {

// The benchmark argument indexes this list, so the DenseRange bounds at the end must change with
// its length.
const char* const kFiles[] = {
    "pdfjs_PDFJS-9279-reduced.pdf",
    "pdfjs_xfa_filled_imm1344e.pdf",
    "qpdf_qtest_qpdf_image-streams.pdf",
};

// Binary mode keeps the bytes, and so the offsets, as they are on disk. A file that cannot be
// opened gives an empty string.
std::string FileText(int index) {
  std::ifstream in(std::string(PW_CORPUS_DIR) + "/pdf/" + kFiles[index], std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Positions of "n g obj" headers, found by the words themselves.
std::vector<uint32_t> ObjectStarts(CPDF_Lexer& lexer) {
  // A window of the last two words is kept. For "12 0 obj" with the words starting at 100, 103 and
  // 105, reaching "obj" records the position held for "12".
  std::vector<uint32_t> starts;
  uint32_t previous[2] = {0, 0};
  bool numbers[2] = {false, false};
  lexer.SetPosition(0);
  for (;;) {
    // Taken before the word is read, so it may point at white space ahead of the number.
    uint32_t start = lexer.GetPosition();
    lexer.ReadWord();
    CQZ_String8View word = lexer.GetWord();
    if (word.IsEmpty()) break;
    if (word == "obj" && numbers[0] && numbers[1]) starts.push_back(previous[0]);
    previous[0] = previous[1];
    numbers[0] = numbers[1];
    previous[1] = start;
    numbers[1] = lexer.IsNumberWord();
  }
  return starts;
}

void BM_LexWords(benchmark::State& state) {
  std::string text = FileText(static_cast<int>(state.range(0)));
  auto* file = new CPDF_MemoryFileRead(reinterpret_cast<const uint8_t*>(text.data()),
                                       static_cast<uint32_t>(text.size()));
  CPDF_Lexer lexer;
  lexer.Attach(file, 0);
  for (auto _ : state) {
    // Without the rewind, each iteration after the first would begin at the end of the file and
    // count nothing.
    lexer.SetPosition(0);
    size_t words = 0;
    for (lexer.ReadWord(); !lexer.GetWord().IsEmpty(); lexer.ReadWord()) ++words;
    benchmark::DoNotOptimize(words);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
  state.SetLabel(kFiles[state.range(0)]);
  file->Release();
}

void BM_ReadObjects(benchmark::State& state) {
  std::string text = FileText(static_cast<int>(state.range(0)));
  auto* file = new CPDF_MemoryFileRead(reinterpret_cast<const uint8_t*>(text.data()),
                                       static_cast<uint32_t>(text.size()));
  CPDF_Lexer lexer;
  lexer.Attach(file, 0);
  // The headers are located once, outside the timed loop, so only seeking and reading objects is
  // measured.
  std::vector<uint32_t> starts = ObjectStarts(lexer);
  for (auto _ : state) {
    for (uint32_t start : starts) {
      lexer.SetPosition(start);
      // These three reads step over the number, the generation and "obj", leaving the lexer at the
      // object's value.
      lexer.ReadWord();
      lexer.ReadWord();
      lexer.ReadWord();
      CPDF_Object* object = lexer.ReadObject(nullptr, 0, 0, nullptr);
      // Released at once, so objects do not pile up over the iterations; the time therefore
      // includes freeing them.
      if (object) object->Release();
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
  // Counts the headers found, whether or not ReadObject returned an object for each.
  state.counters["objects"] = static_cast<double>(starts.size());
  state.SetLabel(kFiles[state.range(0)]);
  file->Release();
}

// The reference: a full structural check by an independent reader, which
// reads every object (and decodes the streams) of the file.
void BM_QpdfCheck(benchmark::State& state) {
  std::string path = std::string(PW_CORPUS_DIR) + "/pdf/" + kFiles[state.range(0)];
  for (auto _ : state) {
    pid_t child = fork();
    if (child == 0) {
      // Only the child's output is silenced. It leaves through _exit on failure, so stdio buffers
      // inherited from the parent are not flushed twice.
      if (!freopen("/dev/null", "w", stdout) || !freopen("/dev/null", "w", stderr)) _exit(126);
      execlp("qpdf", "qpdf", "--check", path.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    int status = 0;
    // Waiting inside the loop makes the time cover the whole run of qpdf, process start included,
    // and reaps the child.
    waitpid(child, &status, 0);
  }
  state.SetLabel(kFiles[state.range(0)]);
}

BENCHMARK(BM_LexWords)->DenseRange(0, 2);
BENCHMARK(BM_ReadObjects)->DenseRange(0, 2);
// The work happens in a child process, which the parent's CPU time would miss, so wall time is
// used.
BENCHMARK(BM_QpdfCheck)->DenseRange(0, 2)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
