// What the user waits for in the editor, beside the engine's own render of
// the same page at the same size: File > Open of a file in the running
// editor until its first page is painted, the zoom from 100 % to 200 %
// until the page is repainted, and the next-page button until the second
// page is painted; on a text page, a heavy vector page and an image page
// of the corpus, each made a file of two copies of that page (qpdf), with
// the document windows maximised and restored. The editor's waits come from
// the end-to-end driver, which reads the editor's paint clock (best of three
// runs); the engine's are wall times in this
// process (best of three): opening the file, parsing and rendering page 1 at
// the screen's 96 dpi; page 1 rendered again at 192 dpi; page 2 parsed and
// rendered at 96 dpi. Goal: each wait at most 1.2 times the engine's plus
// 30 ms.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>

#include "bench/support/editor_scenario.h"
#include "bench/support/generated_pdf.h"
#include "pdf/page/cpdf_document.h"
#include "pdf/page/cpdf_documentresourceloader.h"
#include "pdf/page/cpdf_page.h"
#include "pdf/parser/cpdf_parser.h"
#include "tests/render/pdfrender/harness/page_render.h"

namespace {

constexpr int kRuns = 3;
constexpr float kScreenDpi = 96;
constexpr const char* kClockFile = "/tmp/pw_user_waits_clock.txt";

struct Case {
  const char* kind;
  const char* file;  // in the corpus
};
constexpr Case kCases[] = {
    {"text page", "pdfjs_tracemonkey.pdf"},
    {"heavy vector page", "pdfjs_bug1978317.pdf"},
    {"image page", "qpdf_qtest_qpdf_pclm-in.pdf"},
};

// Milliseconds of one wait, in the order of the driver's line.
struct Waits {
  double open = 1e30, zoom = 1e30, next = 1e30;
  void KeepBest(const Waits& other) {
    open = std::min(open, other.open);
    zoom = std::min(zoom, other.zoom);
    next = std::min(next, other.next);
  }
};

double BestMs(const std::function<bool()>& work) {
  double best = 1e30;
  for (int run = 0; run < kRuns; ++run) {
    const auto start = std::chrono::steady_clock::now();
    if (!work()) return -1;
    best = std::min(best, std::chrono::duration<double, std::milli>(
                              std::chrono::steady_clock::now() - start)
                              .count());
  }
  return best;
}

bool RenderParsed(CPDF_Document* document, int index, float dpi, CPDF_Page* page) {
  CPDF_Dictionary* dict = document->GetPage(index);
  if (!dict) return false;
  CPDF_DocumentResourceLoader loader(document);
  page->Load(document, dict, true, &loader);
  page->ParseContent(nullptr);
  CQZ_Bitmap bitmap;
  return render_harness::RenderPage(*page, dpi, &bitmap);
}

Waits EngineWaits(const std::string& path) {
  Waits engine;
  engine.open = BestMs([&] {
    CQZ_Bitmap bitmap;
    return render_harness::RenderFilePage(path, 0, kScreenDpi, &bitmap) ==
           render_harness::kRendered;
  });
  CPDF_Parser parser;
  if (parser.StartParse(CQZ_String8(path.c_str())) != PDF_PARSE_SUCCESS) return engine;
  CPDF_Document* document = parser.GetDocument();
  CPDF_DocumentResourceLoader loader(document);
  CPDF_Page first;
  if (!RenderParsed(document, 0, kScreenDpi, &first)) return engine;
  engine.zoom = BestMs([&] {
    CQZ_Bitmap bitmap;
    return render_harness::RenderPage(first, 2 * kScreenDpi, &bitmap);
  });
  engine.next = BestMs([&] {
    CPDF_Page second;
    return RenderParsed(document, 1, kScreenDpi, &second);
  });
  return engine;
}

// The scenario of each window state: the first window maximised (the
// opened one joins it maximised) or restored.
constexpr const char* kWindowStates[][2] = {{"maximised", "waits"}, {"restored", "waits-restored"}};

Waits EditorWaits(const char* scenario, const std::string& opener, const std::string& path) {
  Waits best;
  const std::string command = bench_support::EditorScenarioCommand(scenario, opener, path);
  for (int run = 0; run < kRuns; ++run) {
    FILE* out = popen(command.c_str(), "r");
    if (!out) break;
    char line[256];
    while (std::fgets(line, sizeof line, out)) {
      Waits waits;
      if (std::sscanf(line, "waits: open %lf ms, zoom %lf ms, next %lf ms", &waits.open,
                      &waits.zoom, &waits.next) == 3)
        best.KeepBest(waits);
    }
    pclose(out);
  }
  return best;
}

void PrintWait(const char* kind, const char* wait, double editor, double engine) {
  const double goal = 1.2 * engine + 30;
  std::printf("%-18s %-22s %10.1f %10.1f %10.1f  %s\n", kind, wait, editor, engine, goal,
              editor <= goal ? "met" : "over");
}

}  // namespace

int main() {
  render_harness::RenderEngine engine;
  if (!engine.IsReady()) return 1;
  setenv("PAGEWRIGHT_OPEN_CLOCK", kClockFile, 1);
  const std::string opener =
      bench_support::GeneratePagesPdf("/tmp/pw_user_waits_opener.pdf", 1, 1);
  if (opener.empty()) return 1;
  std::system((std::string(PW_SESSION) + " start " + PW_PREFIX).c_str());
  std::printf("%-18s %-22s %10s %10s %10s\n", "page", "wait", "editor ms", "engine ms",
              "goal ms");
  for (const Case& c : kCases) {
    const std::string two_pages = std::string("/tmp/pw_user_waits_") + c.file;
    const std::string source = std::string(PW_CORPUS_DIR) + "/pdf/" + c.file;
    if (std::system(("qpdf --empty --pages '" + source + "' 1,1 -- '" + two_pages + "'").c_str()) !=
        0)
      continue;
    const Waits engine_waits = EngineWaits(two_pages);
    for (const auto& state : kWindowStates) {
      const Waits ours = EditorWaits(state[1], opener, two_pages);
      std::printf("%s (%s), windows %s\n", c.kind, c.file, state[0]);
      PrintWait(c.kind, "open to first paint", ours.open, engine_waits.open);
      PrintWait(c.kind, "zoom 100 to 200 %", ours.zoom, engine_waits.zoom);
      PrintWait(c.kind, "next page painted", ours.next, engine_waits.next);
    }
    std::remove(two_pages.c_str());
  }
  std::remove(opener.c_str());
  std::remove(kClockFile);
  return 0;
}
