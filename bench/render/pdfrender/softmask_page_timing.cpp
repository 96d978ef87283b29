// Two vector pages rendered at 150 dpi by our renderer, mutool and
// pdftoppm: the best processor time of five fresh processes each and ours /
// the faster reader. The first holds 40 axial shadings, each drawn in a
// transparency group under a luminosity soft mask (itself a group of a
// shading or of paths), among 80,000 path operators; on the second 500
// thin strokes share one soft mask, a group of a shading across the page.
// `softmask_page_timing [--write FILE.pdf [--strokes]]` writes a page for
// profiling instead.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench/support/generated_pdf.h"
#include "bench/support/process_timing.h"
#include "render/ge/cqz_bitmap.h"
#include "tests/render/pdfrender/harness/page_render.h"

namespace {

constexpr int kShadings = 40;
constexpr int kPathSegments = 20000;  // four operators each
// Strokes under the one mask: the readers render the whole mask for each
// (seconds per thousand), so a page of them all would take minutes.
constexpr int kMaskedSegments = 500;
constexpr int kRuns = 5;
constexpr const char* kDpi = "150";
constexpr const char* kPath = "/tmp/pw_softmask_page.pdf";
constexpr const char* kStrokesPath = "/tmp/pw_softmask_strokes.pdf";
constexpr const char* kOutput = "/tmp/pw_softmask_page.ppm";

std::string Stream(const std::string& dict, const std::string& content) {
  return "<< " + dict + " /Length " + std::to_string(content.size()) + " >>\nstream\n" + content +
         "\nendstream";
}

std::string Number(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", value);
  return text;
}

// Thin strokes over the whole page, a segment of four operators each.
std::string PathContent(int segments) {
  std::string content = "0.2 w 0.3 0.3 0.4 RG\n";
  for (int i = 0; i < segments; ++i) {
    const double x = (i * 37) % 600 + 6, y = (i * 53) % 780 + 6;
    content += Number(x) + " " + Number(y) + " m " + Number(x + 5) + " " + Number(y + 3) + " l " +
               Number(x + 2) + " " + Number(y + 7) + " l S\n";
  }
  return content;
}

// Objects from 5 on: per shading its form, its mask group, its graphic
// state and the shading's function. The groups span the whole page, as
// exported drawings make them; what they draw is clipped to a tile.
std::string SoftMaskFile() {
  std::vector<std::string> bodies = {"<< /Type /Catalog /Pages 2 0 R >>",
                                     "<< /Type /Pages /Kids [3 0 R] /Count 1 >>", "", ""};
  std::string xobjects, states, content = "q\n" + PathContent(kPathSegments) + "Q\n";
  const std::string group = "/Type /XObject /Subtype /Form /BBox [0 0 612 792] "
                            "/Group << /S /Transparency /CS /DeviceRGB >>";
  for (int i = 0; i < kShadings; ++i) {
    const int form = 5 + 4 * i;
    const double x = (i % 5) * 120 + 10, y = (i / 5) * 97 + 10, w = 150, h = 120;
    const std::string tile =
        Number(x) + " " + Number(y) + " " + Number(w) + " " + Number(h) + " re W n ";
    const std::string axis =
        "/Coords [" + Number(x) + " " + Number(y) + " " + Number(x + w) + " " + Number(y + h) + "]";
    const std::string shading = "<< /ShadingType 2 /ColorSpace /DeviceRGB " + axis +
                                " /Function " + std::to_string(form + 3) +
                                " 0 R /Extend [true true] >>";
    bodies.push_back(Stream(group + " /Resources << /Shading << /Sh " + shading + " >> >>",
                            tile + "/Sh sh"));
    const std::string mask_content =
        i % 2 ? tile + "/Sh sh"
              : "1 g " + Number(x + 20) + " " + Number(y + 20) + " 80 60 re f 0.5 g " +
                    Number(x + 60) + " " + Number(y + 40) + " 70 50 re f";
    const std::string mask_shading = "<< /ShadingType 2 /ColorSpace /DeviceGray " + axis +
                                     " /Function << /FunctionType 2 /Domain [0 1] /C0 [0] "
                                     "/C1 [1] /N 1 >> >>";
    bodies.push_back(Stream(group + " /Resources << /Shading << /Sh " + mask_shading + " >> >>",
                            mask_content));
    bodies.push_back("<< /Type /ExtGState /SMask << /S /Luminosity /G " + std::to_string(form + 1) +
                     " 0 R >> >>");
    bodies.push_back("<< /FunctionType 2 /Domain [0 1] /C0 [" + Number(0.1 * (i % 10)) +
                     " 0.3 0.9] /C1 [1 " + Number(0.02 * i) + " 0.1] /N 1 >>");
    xobjects += "/Fm" + std::to_string(i) + " " + std::to_string(form) + " 0 R ";
    states += "/Gs" + std::to_string(i) + " " + std::to_string(form + 2) + " 0 R ";
    content += "q /Gs" + std::to_string(i) + " gs /Fm" + std::to_string(i) + " Do Q\n";
  }
  bodies[2] = "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources << /XObject << " +
              xobjects + ">> /ExtGState << " + states + ">> >> /Contents 4 0 R >>";
  bodies[3] = Stream("", content);
  return bench_support::PdfOfObjects(bodies);
}

// The thin strokes under one luminosity mask, a group of a gray axial
// shading across the page: each stroke renders the mask over its own box.
std::string SharedMaskFile() {
  const std::string mask_group = Stream(
      "/Type /XObject /Subtype /Form /BBox [0 0 612 792] "
      "/Group << /S /Transparency /CS /DeviceGray >> /Resources << /Shading << /Sh << "
      "/ShadingType 2 /ColorSpace /DeviceGray /Coords [0 0 612 792] /Function << "
      "/FunctionType 2 /Domain [0 1] /C0 [0.2] /C1 [1] /N 1 >> /Extend [true true] >> >> >>",
      "/Sh sh");
  const std::vector<std::string> bodies = {
      "<< /Type /Catalog /Pages 2 0 R >>",
      "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources << /ExtGState << "
      "/Gs 5 0 R >> >> /Contents 4 0 R >>",
      Stream("", "/Gs gs\n" + PathContent(kMaskedSegments)),
      "<< /Type /ExtGState /SMask << /S /Luminosity /G 6 0 R >> >>",
      mask_group};
  return bench_support::PdfOfObjects(bodies);
}

int RenderPage(const char* path, const char* output) {
  render_harness::RenderEngine engine;
  if (!engine.IsReady()) return render_harness::kNoBitmap;
  CQZ_Bitmap bitmap;
  int status = render_harness::RenderFilePage(path, 0, float(std::atof(kDpi)), &bitmap);
  if (status == render_harness::kRendered && !render_harness::WritePpm(bitmap, output)) status = 6;
  return status;
}

void PrintMeasure(const char* name, const bench_support::Measure& measure) {
  std::printf("%-9s %8.3f s %9ld KB%s\n", name, measure.cpu_seconds, measure.peak_kb,
              measure.status == 0 ? "" : "  (failed)");
}

// Page 1 of the file by the three programs; false when ours fails.
bool MeasurePage(const char* what, const char* path) {
  const bench_support::Measure ours =
      bench_support::RunBest({"self", "--render", path, kOutput}, kRuns);
  const bench_support::Measure mutool = bench_support::RunBest(
      {"mutool", "draw", "-q", "-c", "rgb", "-r", kDpi, "-F", "pnm", "-o", kOutput, path, "1"},
      kRuns);
  const bench_support::Measure pdftoppm = bench_support::RunBest(
      {"pdftoppm", "-r", kDpi, "-singlefile", "-hide-annotations", path, "/tmp/pw_softmask_page"},
      kRuns);
  std::printf("%s, 150 dpi, best of %d:\n", what, kRuns);
  PrintMeasure("ours", ours);
  PrintMeasure("mutool", mutool);
  PrintMeasure("pdftoppm", pdftoppm);
  std::printf(
      "ours / faster reader: %.2f\n",
      ours.cpu_seconds / std::max(1e-6, std::min(mutool.cpu_seconds, pdftoppm.cpu_seconds)));
  std::remove(kOutput);
  return ours.status == 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::strcmp(argv[1], "--render") == 0) return RenderPage(argv[2], argv[3]);
  if ((argc == 3 || argc == 4) && std::strcmp(argv[1], "--write") == 0) {
    const bool strokes = argc == 4 && std::strcmp(argv[3], "--strokes") == 0;
    return bench_support::WriteFile(argv[2], strokes ? SharedMaskFile() : SoftMaskFile()).empty();
  }
  if (bench_support::WriteFile(kPath, SoftMaskFile()).empty() ||
      bench_support::WriteFile(kStrokesPath, SharedMaskFile()).empty())
    return 1;
  const std::string masked = "page of " + std::to_string(kShadings) + " soft-masked shadings and " +
                             std::to_string(4 * kPathSegments) + " path operators";
  const std::string shared =
      "page of " + std::to_string(kMaskedSegments) + " strokes under one soft mask";
  const bool ok = MeasurePage(masked.c_str(), kPath);
  return MeasurePage(shared.c_str(), kStrokesPath) && ok ? 0 : 1;
}
