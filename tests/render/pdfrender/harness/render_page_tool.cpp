// Renders one page of a PDF file through the render context and writes it
// as PPM, for comparing the renderer with other tools by eye or in tests.
//
// usage: pw_render_page FILE.pdf PAGE DPI OUT.ppm
//   PAGE counts from 1. Exit codes: 0 written, 2 usage, 3 the file does not
//   open, 4 no such page, 5 the bitmap cannot be made, 6 the PPM cannot be
//   written.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "tests/render/pdfrender/harness/page_render.h"

int main(int argc, char** argv) {
  const int page = argc == 5 ? std::atoi(argv[2]) : 0;
  const float dpi = argc == 5 ? float(std::atof(argv[3])) : 0;
  if (page < 1 || dpi <= 0 || dpi > 2400) {
    std::fprintf(stderr, "usage: %s FILE.pdf PAGE DPI OUT.ppm (PAGE from 1)\n", argv[0]);
    return 2;
  }
  render_harness::RenderEngine engine;
  if (!engine.IsReady()) return 5;
  int status;
  {
    CQZ_Bitmap bitmap;
    status = render_harness::RenderFilePage(argv[1], page - 1, dpi, &bitmap);
    if (status == render_harness::kRendered && !render_harness::WritePpm(bitmap, argv[4]))
      status = 6;
  }
  if (status != render_harness::kRendered)
    std::fprintf(stderr, "%s: page %d of %s not rendered (%d)\n", argv[0], page, argv[1], status);
  return status;
}
