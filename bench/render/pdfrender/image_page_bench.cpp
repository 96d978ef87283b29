// A page holding one 24-megapixel JPEG photograph, drawn at 50 % of the
// screen's 96 dpi and as a thumbnail, the first paint and a repaint at an
// unchanged size, each against the full decode of the same photograph in
// the same run (counter "x_full_decode": the paint's time over the decode's).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "bench/support/generated_pdf.h"
#include "pdf/object/cpdf_dictionary.h"
#include "pdf/object/cpdf_stream.h"
#include "pdf/page/cpdf_document.h"
#include "pdf/page/cpdf_page.h"
#include "pdf/parser/cpdf_parser.h"
#include "render/pdfrender/cpdf_imagesource.h"
#include "tests/render/pdfrender/harness/page_render.h"

namespace {

// Makes a synthetic photograph, encodes it as JPEG, wraps it in a one-page PDF and measures
// painting that page. The fixture does this once, on first use, and times one full decode as the
// yardstick. FirstPaint builds a new cached page for each iteration, Repaint keeps one that has
// already been painted, and both hand their summed seconds to AgainstFullDecode for the ratio.
constexpr int kPhotoWidth = 6000, kPhotoHeight = 4000;
// The page in points: the photograph fills it.
constexpr int kPageWidth = 1500, kPageHeight = 1000;
// The page becomes 1000 pixels wide, so six photograph pixels in each direction fall on one.
constexpr float kHalfScreenDpi = 48;
// The page becomes about 188 x 125 pixels, 32 photograph pixels to one in each direction.
constexpr float kThumbnailDpi = 9;
constexpr const char* kPath = "/tmp/pw_image_page_bench.pdf";

// Smooth colour fields with fine grain, as a photograph has.
std::vector<uint8_t> PhotoRows() {
  // Three bytes a pixel with no padding between rows, 72,000,000 bytes in all.
  std::vector<uint8_t> rows(size_t(kPhotoWidth) * kPhotoHeight * 3);
  uint32_t grain = 1;
  for (int y = 0; y < kPhotoHeight; ++y) {
    uint8_t* row = &rows[size_t(y) * kPhotoWidth * 3];
    for (int x = 0; x < kPhotoWidth; ++x) {
      // Unsigned arithmetic wraps around by definition, and the start value is fixed, so every run
      // makes the same photograph.
      grain = grain * 1103515245u + 12345u;
      // The top four bits give 0 to 15, shifted to a grain of -8 to 7.
      const int noise = int(grain >> 28) - 8;
      const double u = double(x) / kPhotoWidth, v = double(y) / kPhotoHeight;
      row[x * 3] = uint8_t(std::clamp(int(128 + 100 * std::sin(6 * u + 2 * v)) + noise, 0, 255));
      row[x * 3 + 1] = uint8_t(std::clamp(int(200 * v) + noise, 0, 255));
      // The clamp matters at the edges: at x = 0 the field is 0, and a grain of -8 would wrap to
      // 248 in a byte.
      row[x * 3 + 2] = uint8_t(std::clamp(int(255 * u * (1 - v)) + noise, 0, 255));
    }
  }
  return rows;
}

std::string PageFile(const std::string& jpeg) {
  // An image is painted into the unit square, which this matrix stretches over the whole page.
  const std::string content = "q " + std::to_string(kPageWidth) + " 0 0 " +
                              std::to_string(kPageHeight) + " 0 0 cm /Im1 Do Q";
  // Objects are numbered by their place in this list: /Contents 4 is the content stream and /Im1 5
  // the photograph, so the order must stay.
  return bench_support::PdfOfObjects(
      {"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
       "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + std::to_string(kPageWidth) + " " +
           std::to_string(kPageHeight) +
           "] /Resources << /XObject << /Im1 5 0 R >> >> /Contents 4 0 R >>",
       "<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "\nendstream",
       "<< /Type /XObject /Subtype /Image /Width " + std::to_string(kPhotoWidth) + " /Height " +
           std::to_string(kPhotoHeight) +
           " /ColorSpace /DeviceRGB /BitsPerComponent 8 /Filter /DCTDecode /Length " +
           std::to_string(jpeg.size()) + " >>\nstream\n" + jpeg + "\nendstream"});
}

// The engine, the document and the time of one full decode of the photograph.
class Fixture {
 public:
  // Built on the first call. The benchmarks call it before their loops, which keeps encoding and
  // parsing out of the measured time.
  static Fixture& Get() {
    static Fixture fixture;
    return fixture;
  }
  // The document is set only after the file has parsed and the image has been found, so this one
  // test covers every earlier failure.
  bool ok() const { return document_ != nullptr; }
  CPDF_Document* document() const { return document_; }
  double full_decode_seconds() const { return full_decode_seconds_; }

  // Every row of the photograph at its full size.
  void DecodeWhole() const {
    // A new source for each call, so no state of an earlier source object is reused.
    CPDF_ImageSource source;
    if (!source.Load(document_, image_, nullptr, nullptr)) return;
    // Asks for the rows from top to bottom; DoNotOptimize keeps the otherwise unused results
    // alive.
    for (int y = 0; y < source.GetHeight(); ++y) benchmark::DoNotOptimize(source.GetScanline(y));
  }

 private:
  Fixture() {
    if (!engine_.IsReady()) return;
    std::vector<uint8_t> rows = PhotoRows();
    const std::string jpeg = render_harness::EncodeJpeg(rows.data(), kPhotoWidth, kPhotoHeight);
    if (jpeg.empty()) return;
    const std::string text = PageFile(jpeg);
    FILE* file = std::fopen(kPath, "wb");
    if (!file) return;
    std::fwrite(text.data(), 1, text.size(), file);
    // Closing flushes the buffered bytes to disk, which must happen before the parser opens the
    // same path.
    std::fclose(file);
    if (parser_.StartParse(CQZ_String8(kPath)) != PDF_PARSE_SUCCESS) return;
    CPDF_Document* document = parser_.GetDocument();
    CPDF_Dictionary* page = document->GetPage(0);
    // Each step passes null on when an entry is absent, so a single test of image_ at the end is
    // enough.
    CPDF_Dictionary* resources = page ? page->GetDict("Resources") : nullptr;
    CPDF_Dictionary* images = resources ? resources->GetDict("XObject") : nullptr;
    image_ = images ? images->GetStream("Im1") : nullptr;
    if (!image_) return;
    // Must come before DecodeWhole, which loads the image through document_.
    document_ = document;
    const auto start = std::chrono::steady_clock::now();
    DecodeWhole();
    full_decode_seconds_ =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }

  // The engine is declared first, so it is ready before the parser is constructed and goes after
  // it. The two pointers below are borrowed from the parser's document and are not freed here.
  render_harness::RenderEngine engine_;
  CPDF_Parser parser_;
  CPDF_Document* document_ = nullptr;
  const CPDF_Stream* image_ = nullptr;
  double full_decode_seconds_ = 0;
};

// The bitmap is new for each paint, so its allocation is part of the time; anything kept between
// paints lives with the page.
void Paint(CPDF_Page& page, float dpi) {
  CQZ_Bitmap bitmap;
  render_harness::RenderPage(page, dpi, &bitmap);
  benchmark::DoNotOptimize(bitmap.GetBuffer());
}

void AgainstFullDecode(benchmark::State& state, double seconds) {
  const double decode = Fixture::Get().full_decode_seconds();
  if (decode > 0 && state.iterations() > 0)
    state.counters["x_full_decode"] = seconds / double(state.iterations()) / decode;
}

void BM_FullDecode(benchmark::State& state) {
  Fixture& fixture = Fixture::Get();
  if (!fixture.ok()) return state.SkipWithError("the photograph's page could not be made");
  for (auto _ : state) fixture.DecodeWhole();
}

// A fresh cache each time: what opening the page costs.
void FirstPaint(benchmark::State& state, float dpi) {
  Fixture& fixture = Fixture::Get();
  if (!fixture.ok()) return state.SkipWithError("the photograph's page could not be made");
  double seconds = 0;
  for (auto _ : state) {
    // Building the cached page, and destroying it below, stay outside the library's clock and the
    // local one.
    state.PauseTiming();
    auto cached = std::make_unique<render_harness::CachedPage>(fixture.document());
    state.ResumeTiming();
    // A clock of its own, because the ratio needs the seconds inside this function, where the
    // library's measured time is not at hand.
    const auto start = std::chrono::steady_clock::now();
    Paint(cached->page, dpi);
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.PauseTiming();
    cached.reset();
    state.ResumeTiming();
  }
  AgainstFullDecode(state, seconds);
}

// Painted once before: what scrolling and repainting cost.
void Repaint(benchmark::State& state, float dpi) {
  Fixture& fixture = Fixture::Get();
  if (!fixture.ok()) return state.SkipWithError("the photograph's page could not be made");
  render_harness::CachedPage cached(fixture.document());
  // This paint at the same dpi fills whatever the cached page keeps, before timing starts.
  Paint(cached.page, dpi);
  double seconds = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    Paint(cached.page, dpi);
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  AgainstFullDecode(state, seconds);
}

void BM_FirstPaintAtHalf(benchmark::State& state) { FirstPaint(state, kHalfScreenDpi); }
void BM_RepaintAtHalf(benchmark::State& state) { Repaint(state, kHalfScreenDpi); }
void BM_FirstPaintThumbnail(benchmark::State& state) { FirstPaint(state, kThumbnailDpi); }
void BM_RepaintThumbnail(benchmark::State& state) { Repaint(state, kThumbnailDpi); }

}  // namespace

// All five share one fixture, so the photograph is made once, by whichever benchmark runs first.
BENCHMARK(BM_FullDecode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FirstPaintAtHalf)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RepaintAtHalf)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FirstPaintThumbnail)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RepaintThumbnail)->Unit(benchmark::kMillisecond);
