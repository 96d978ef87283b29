// A letter page holding one 300-dpi colour scan (JPEG, 2550 x 3300) on a
// 1600 x 1000 screen: painted and repainted ten times at 100 %, scrolled
// ten steps of 100 pixels, and zoomed 50 -> 100 -> 200 %. Each iteration
// starts from a freshly loaded page; counters give the processor
// milliseconds of a paint after the first ("ms_per_repaint": the machine
// may be shared) and the scan's decoding passes in all ("decodes").
#include <benchmark/benchmark.h>

#include <cstdio>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "bench/support/generated_pdf.h"
#include "codec/cqz_scanlinedecoder.h"
#include "pdf/page/cpdf_document.h"
#include "pdf/page/cpdf_documentresourceloader.h"
#include "pdf/page/cpdf_page.h"
#include "pdf/parser/cpdf_parser.h"
#include "render/ge/cqz_bitmap.h"
#include "render/ge/cqz_outputdevice.h"
#include "render/pdfrender/cpdf_rendercontext.h"
#include "tests/render/pdfrender/harness/page_render.h"

namespace {

constexpr int kScanWidth = 2550, kScanHeight = 3300;  // letter at 300 dpi
constexpr int kScreenWidth = 1600, kScreenHeight = 1000;
constexpr float kScreenDpi = 96;
constexpr int kSteps = 10;
constexpr int kScrollStep = 100;  // pixels
constexpr const char* kPath = "/tmp/pw_scan_page_bench.pdf";

// Text-like dark strokes on paper with a colour band, as a scan has.
std::vector<uint8_t> ScanRows() {
  std::vector<uint8_t> rows(size_t(kScanWidth) * kScanHeight * 3, 0xF0);
  for (int y = 0; y < kScanHeight; ++y) {
    uint8_t* row = &rows[size_t(y) * kScanWidth * 3];
    for (int x = 0; x < kScanWidth; ++x) {
      uint8_t* pixel = row + x * 3;
      if ((y / 12) % 3 == 0 && (x * 7 + y) % 23 < 9) pixel[0] = pixel[1] = pixel[2] = 0x20;
      if (y > 2400 && y < 2800) pixel[0] = uint8_t(x * 255 / kScanWidth);
    }
  }
  return rows;
}

bool WritePage() {
  std::vector<uint8_t> rows = ScanRows();
  const std::string data = render_harness::EncodeJpeg(rows.data(), kScanWidth, kScanHeight);
  if (data.empty()) return false;
  const std::string content = "q 612 0 0 792 0 0 cm /Im1 Do Q";
  const std::string text = bench_support::PdfOfObjects(
      {"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
       "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] "
       "/Resources << /XObject << /Im1 5 0 R >> >> /Contents 4 0 R >>",
       "<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "\nendstream",
       "<< /Type /XObject /Subtype /Image /Width " + std::to_string(kScanWidth) + " /Height " +
           std::to_string(kScanHeight) +
           " /ColorSpace /DeviceRGB /BitsPerComponent 8 /Filter /DCTDecode /Length " +
           std::to_string(data.size()) + " >>\nstream\n" + data + "\nendstream"});
  FILE* file = std::fopen(kPath, "wb");
  if (!file) return false;
  const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
  return std::fclose(file) == 0 && written;
}

class Fixture {
 public:
  static Fixture& Get() {
    static Fixture fixture;
    return fixture;
  }
  CPDF_Document* document() const { return document_; }

 private:
  Fixture() {
    if (!engine_.IsReady() || !WritePage()) return;
    if (parser_.StartParse(CQZ_String8(kPath)) != PDF_PARSE_SUCCESS) return;
    document_ = parser_.GetDocument();
  }
  render_harness::RenderEngine engine_;
  CPDF_Parser parser_;
  CPDF_Document* document_ = nullptr;
};

// The page as a viewer holds it, and the screen it is shown on.
class View {
 public:
  explicit View(CPDF_Document* document) : loader_(document) {
    page_.Load(document, document->GetPage(0), true, &loader_);
    page_.ParseContent(nullptr);
    screen_.Create(kScreenWidth, kScreenHeight, QZ_FMT_RGB);
  }
  // The part of the page at that zoom whose top edge is scrolled by that
  // many pixels.
  void Paint(float zoom, int scrolled) {
    screen_.Clear(0xFFFFFFFF);
    CQZ_BitmapDevice device;
    if (!device.Attach(&screen_)) return;
    const int width = render_harness::PixelsAt(page_.GetPageWidth(), kScreenDpi * zoom);
    const int height = render_harness::PixelsAt(page_.GetPageHeight(), kScreenDpi * zoom);
    const CQZ_AffineMatrix matrix = page_.GetDisplayMatrix(0, -scrolled, width, height, 0);
    CPDF_RenderContext context;
    context.CreateForPage(&page_);
    if (!context.AppendLayer(&page_, &matrix)) return;
    context.Render(&device, nullptr, nullptr);
    benchmark::DoNotOptimize(screen_.GetBuffer());
  }

 private:
  CPDF_DocumentResourceLoader loader_;
  CPDF_Page page_;
  CQZ_Bitmap screen_;
};

// Runs the paints of a scenario on a fresh view each iteration, timing the
// paints after the first in processor time.
void Scenario(benchmark::State& state, const std::vector<std::pair<float, int>>& paints) {
  CPDF_Document* document = Fixture::Get().document();
  if (!document) return state.SkipWithError("the scan's page could not be made");
  double seconds = 0;
  int64_t decodes = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto view = std::make_unique<View>(document);
    state.ResumeTiming();
    const int64_t passes = CQZ_ScanlineDecoder::CountDecodePasses();
    view->Paint(paints.front().first, paints.front().second);
    const std::clock_t start = std::clock();
    for (size_t i = 1; i < paints.size(); ++i) view->Paint(paints[i].first, paints[i].second);
    seconds += double(std::clock() - start) / CLOCKS_PER_SEC;
    decodes += CQZ_ScanlineDecoder::CountDecodePasses() - passes;
    state.PauseTiming();
    view.reset();
    state.ResumeTiming();
  }
  const double runs = double(state.iterations());
  state.counters["ms_per_repaint"] = 1000 * seconds / runs / double(paints.size() - 1);
  state.counters["decodes"] = double(decodes) / runs;
}

void BM_Repaint(benchmark::State& state) {
  Scenario(state, std::vector<std::pair<float, int>>(kSteps + 1, {1.0f, 0}));
}

void BM_Scroll(benchmark::State& state) {
  std::vector<std::pair<float, int>> paints;
  for (int step = 0; step <= kSteps; ++step) paints.push_back({1.0f, step * kScrollStep});
  Scenario(state, paints);
}

void BM_Zoom(benchmark::State& state) { Scenario(state, {{0.5f, 0}, {1.0f, 0}, {2.0f, 0}}); }

}  // namespace

BENCHMARK(BM_Repaint)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_Scroll)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_Zoom)->Unit(benchmark::kMillisecond)->Iterations(5);
