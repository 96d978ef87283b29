// Helpers of the PostScript tests: a recording output, the page wrapper a
// printer puts around pass-through PostScript (device pixels, y down), and
// Ghostscript as the oracle that renders or checks it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "render/ps/cqz_psoutput.h"

namespace ps_test {

// Records everything; refuses every write after fail_after bytes when set.
class StringOutput : public CQZ_PSOutput {
 public:
  bool Write(const char* data, int length) override;
  std::string text;
  int64_t fail_after = -1;
};

// A DSC file of pages, each of width x height points with the pixel space
// of a printer at 72 dpi.
std::string WrapPages(const std::vector<std::string>& bodies, int width, int height);

struct GhostscriptRun {
  int status = -1;     // exit status
  std::string output;  // stdout and stderr
};
// Runs gs with the arguments over the file text.
GhostscriptRun RunGhostscript(const std::string& ps, const std::string& arguments);

// An RGB raster of the (first) page as gs renders it at the resolution,
// anti-aliased like the raster driver; empty (with gs's words in log) when
// gs fails.
struct RgbImage {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;  // R, G, B rows top-down
  std::string log;              // what gs said
};
RgbImage RenderWithGhostscript(const std::string& ps, int dpi = 72);

}  // namespace ps_test
