// A page clipped by a text of 100,000 glyphs (render mode 7) and filled
// through the clip, rendered at 72 dpi: the clip gathers every glyph's
// outline into one path.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/support/generated_pdf.h"
#include "render/ge/cqz_bitmap.h"
#include "tests/render/pdfrender/harness/page_render.h"

namespace {

constexpr int kGlyphs = 100000;
constexpr const char* kPath = "/tmp/pw_clip_text_bench.pdf";

std::string ClipTextFile() {
  // 250 lines of 400 glyphs at 2 points over a 612 x 792 page.
  std::string content = "BT 7 Tr /F1 2 Tf 2 TL 6 786 Td ";
  const std::string line(kGlyphs / 250, 'a');
  for (int i = 0; i < 250; ++i) content += "(" + line + ") ' ";
  content += "ET 0 0 1 rg 0 0 612 792 re f";
  return bench_support::PdfOfObjects(
      {"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
       "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources << /Font << /F1 << "
       "/Type /Font /Subtype /Type1 /BaseFont /Helvetica >> >> >> /Contents 4 0 R >>",
       "<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content +
           "\nendstream"});
}

void BM_ClipByTextOfManyGlyphs(benchmark::State& state) {
  static render_harness::RenderEngine engine;
  static const std::string path = bench_support::WriteFile(kPath, ClipTextFile());
  if (!engine.IsReady() || path.empty()) {
    state.SkipWithError("the engine or the file is missing");
    return;
  }
  for (auto _ : state) {
    CQZ_Bitmap bitmap;
    if (render_harness::RenderFilePage(path, 0, 72, &bitmap) != render_harness::kRendered) {
      state.SkipWithError("the page did not render");
      return;
    }
  }
}
BENCHMARK(BM_ClipByTextOfManyGlyphs)->Unit(benchmark::kMillisecond);

}  // namespace
