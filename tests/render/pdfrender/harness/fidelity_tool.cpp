// Page 1 of each PDF file rendered by the render-page tool at 72 dpi beside
// the two oracle tools' renderings (cached in a folder), one table row a
// file: name, share differing from the closer reference and which one it
// is, share differing between the references, verdict. Our rendering of a
// clearly worse page is kept in the output folder as NAME.ours.ppm.
//
// usage: pw_fidelity REFERENCES_DIR OUTPUT_DIR RENDER_PAGE FILE.pdf...
#include <cstdio>
#include <string>

#include "tests/render/pdfrender/harness/fidelity.h"

namespace {

using render_harness::Oracle;

// Seconds a reference may take, and ours before it is tried again with the
// longer limit (a loaded machine slows slow pages).
constexpr double kReferenceSeconds = 10;
constexpr double kRenderSeconds = 20;
constexpr double kHangSeconds = 90;

std::string BaseName(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// What became of our rendering when it did not render: empty when it did.
std::string RenderOurs(const std::string& render_page, const std::string& pdf,
                       const std::string& ppm) {
  const std::vector<std::string> command = {render_page, pdf, "1", "72", ppm};
  render_harness::RunResult run = render_harness::RunProgram(command, kRenderSeconds);
  if (run.timed_out) run = render_harness::RunProgram(command, kHangSeconds);
  if (run.timed_out) return "ours timed out";
  if (run.signaled) return "ours crashed";
  if (run.exit_code == render_harness::kOpenFailed) return "ours did not open it";
  if (run.exit_code != render_harness::kRendered)
    return "ours failed (exit " + std::to_string(run.exit_code) + ")";
  return "";
}

void PrintRow(const std::string& name, const std::string& ours, const std::string& readers,
              const std::string& verdict) {
  std::printf("%s\t%s\t%s\t%s\n", name.c_str(), ours.c_str(), readers.c_str(), verdict.c_str());
  std::fflush(stdout);
}

void ViewFile(const std::string& folder, const std::string& output, const std::string& render_page,
              const std::string& pdf) {
  const std::string name = BaseName(pdf);
  const test_support::Pnm mutool_image =
      render_harness::CachedReference(Oracle::kMutool, pdf, name, 72, folder, kReferenceSeconds);
  const test_support::Pnm pdftoppm_image =
      render_harness::CachedReference(Oracle::kPdftoppm, pdf, name, 72, folder, kReferenceSeconds);
  if (render_harness::IsFailedRendering(mutool_image) ||
      render_harness::IsFailedRendering(pdftoppm_image)) {
    PrintRow(name, "-", "-", "not judged: a reader failed");
    return;
  }
  const std::string ours = output + "/" + name + ".ours.ppm";
  const std::string failure = RenderOurs(render_page, pdf, ours);
  if (!failure.empty()) {
    std::remove(ours.c_str());
    PrintRow(name, "-", "-", failure);
    return;
  }
  const render_harness::FidelityVerdict verdict =
      render_harness::JudgeFidelity(test_support::ReadPnm(ours), mutool_image, pdftoppm_image);
  if (!verdict.ClearlyWorse()) std::remove(ours.c_str());
  PrintRow(name, render_harness::DescribeCloser(verdict), render_harness::DescribeBetween(verdict),
           verdict.ClearlyWorse() ? "clearly worse" : "close");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 5) {
    std::fprintf(stderr, "usage: %s REFERENCES_DIR OUTPUT_DIR RENDER_PAGE FILE.pdf...\n", argv[0]);
    return 2;
  }
  for (int i = 4; i < argc; ++i) ViewFile(argv[1], argv[2], argv[3], argv[i]);
  return 0;
}
