// A form of 2,000 text fields on one page whose form asks for appearances
// to be made: a repaint of the page's annotations, as the page editor makes
// it (the annotation list regenerates every widget, then draws them).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "bench/support/generated_pdf.h"
#include "pdf/page/cpdf_document.h"
#include "pdf/page/cpdf_documentresourceloader.h"
#include "pdf/page/cpdf_page.h"
#include "pdf/parser/cpdf_parser.h"
#include "pdfwrite/annot/cpdf_annotlist.h"
#include "render/ge/cqz_bitmap.h"
#include "render/ge/cqz_outputdevice.h"
#include "render/pdfrender/cpdf_documentocchecker.h"
#include "tests/render/pdfrender/harness/page_render.h"

namespace {

// Builds a PDF form in memory, writes it to a temporary file and parses it once into a fixture.
// The benchmark then times building an annotation list for the page and drawing it. Parser, page,
// bitmap and device are shared by all iterations; the list alone is made anew in each one.
constexpr int kWidgets = 2000;
constexpr int kPerRow = 20;  // fields of 28 x 10 points, 30 x 12 apart
// Five other objects come before the widgets in the list of bodies, so widget i is object 6 + i. A
// body added ahead of the widgets must raise this number, or /Annots points at the wrong objects.
constexpr int kFirstWidget = 6;
constexpr const char* kPath = "/tmp/pw_form_repaint_bench.pdf";

std::string FormFile() {
  std::string annots;
  for (int i = 0; i < kWidgets; ++i) annots += std::to_string(kFirstWidget + i) + " 0 R ";
  std::vector<std::string> bodies = {
      "<< /Type /Catalog /Pages 2 0 R /AcroForm 4 0 R >>",
      "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 1224] /Annots [" + annots + "] >>",
      "<< /DR << /Font << /Helv 5 0 R >> >> /DA (/Helv 8 Tf 0 g) /NeedAppearances true >>",
      "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>"};
  for (int i = 0; i < kWidgets; ++i) {
    // Fields fill the page row by row from the bottom: field 45 is in column 5 of row 2, at x =
    // 156, y = 30. The last, 1999, ends at 604 x 1204, inside the 612 x 1224 page.
    const int x = 6 + 30 * (i % kPerRow), y = 6 + 12 * (i / kPerRow);
    bodies.push_back("<< /Type /Annot /Subtype /Widget /FT /Tx /T (f" + std::to_string(i) +
                     ") /V (" + std::to_string(i) + ") /Rect [" + std::to_string(x) + " " +
                     std::to_string(y) + " " + std::to_string(x + 28) + " " +
                     std::to_string(y + 10) + "] /P 3 0 R >>");
  }
  return bench_support::PdfOfObjects(bodies);
}

struct FormPage {
  FormPage() {
    const std::string path = bench_support::WriteFile(kPath, FormFile());
    // Returning early leaves ready false, which the benchmark checks before it touches the page.
    if (path.empty() || parser.StartParse(CQZ_String8(path.c_str())) != PDF_PARSE_SUCCESS) return;
    CPDF_Document* document = parser.GetDocument();
    loader = std::make_unique<CPDF_DocumentResourceLoader>(document);
    page.Load(document, document->GetPage(0), true, loader.get());
    // The bitmap has the page's size in points, so the page is drawn at one pixel a point.
    ready = bitmap.Create(612, 1224, QZ_FMT_RGB) && device.Attach(&bitmap);
  }
  // Members are destroyed in reverse order: the page goes before the loader and the parser it was
  // loaded from, and the device before its bitmap.
  CPDF_Parser parser;
  std::unique_ptr<CPDF_DocumentResourceLoader> loader;
  CPDF_Page page;
  CQZ_Bitmap bitmap;
  CQZ_BitmapDevice device;
  bool ready = false;
};

void BM_RepaintAFormOfManyWidgets(benchmark::State& state) {
  // The library may call this function several times to settle the iteration count; statics make
  // the file and the parse happen once, outside the timed loop.
  static render_harness::RenderEngine engine;
  static FormPage form;
  if (!engine.IsReady() || !form.ready) {
    state.SkipWithError("the engine or the form is missing");
    return;
  }
  const CPDF_DocumentRenderOptions options(form.page.GetDocument(),
                                           CPDF_DocumentOCChecker::Usage::kView);
  const CQZ_AffineMatrix matrix = form.page.GetDisplayMatrix(0, 0, 612, 1224, 0);
  for (auto _ : state) {
    // Made inside the loop so that building the list counts in the time, not the drawing alone.
    CPDF_AnnotList annots(&form.page);
    annots.DisplayAnnots(&form.page, &form.device, &matrix, true, options.Get());
    benchmark::DoNotOptimize(annots.Count());
  }
}
BENCHMARK(BM_RepaintAFormOfManyWidgets)->Unit(benchmark::kMillisecond);

}  // namespace
