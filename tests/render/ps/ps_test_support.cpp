/*
 * Gives the PostScript tests an output held in memory, a page wrapper and runs of gs.
 * RunGhostscript hands the text to a shell command through a temporary file; RenderWithGhostscript
 * builds on it and parses the PPM that gs leaves behind.
 */
#include "ps_test_support.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

namespace ps_test {

// The limit is checked before appending, so a write goes in whole or not at all: with fail_after
// 640 and 633 bytes held, 7 more fit and 8 are refused.
bool StringOutput::Write(const char* data, int length) {
  if (fail_after >= 0 && int64_t(text.size()) + length > fail_after) return false;
  text.append(data, size_t(length));
  return true;
}

std::string WrapPages(const std::vector<std::string>& bodies, int width, int height) {
  std::ostringstream out;
  out << "%!PS-Adobe-3.0\n%%Pages: " << bodies.size() << "\n%%EndComments\n";
  for (size_t i = 0; i < bodies.size(); ++i) {
    // setpagedevice resets the matrix, so the flip has to come after it; at height 150, y = 10
    // lands 140 points above the bottom edge.
    out << "%%Page: " << i + 1 << " " << i + 1 << "\n<</PageSize[" << width << " " << height
        << "]>>setpagedevice\n0 " << height << " translate 1 -1 scale\n"
        << bodies[i] << "\nshowpage\n";
  }
  out << "%%EOF\n";
  return out.str();
}

namespace {

std::string TempPath(const char* suffix) {
  static int counter = 0;
  return "/tmp/pw_ps_test_" + std::to_string(getpid()) + "_" + std::to_string(counter++) + suffix;
}

}  // namespace

GhostscriptRun RunGhostscript(const std::string& ps, const std::string& arguments) {
  const std::string input = TempPath(".ps");
  {
    // The block closes the stream, which flushes the file before gs opens it.
    std::ofstream out(input, std::ios::binary);
    out << ps;
  }
  GhostscriptRun run;
  const std::string command =
      "gs -q -dNOPAUSE -dBATCH -dSAFER " + arguments + " " + input + " 2>&1";
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof(buffer), pipe)) > 0) run.output.append(buffer, n);
    int status = pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  if (!getenv("PW_KEEP_PS")) std::remove(input.c_str());
  return run;
}

RgbImage RenderWithGhostscript(const std::string& ps, int dpi) {
  const std::string output = TempPath(".ppm");
  RgbImage image;
  GhostscriptRun run = RunGhostscript(
      ps, "-sDEVICE=ppmraw -r" + std::to_string(dpi) +
              " -dFirstPage=1 -dLastPage=1 -dGraphicsAlphaBits=4 -dTextAlphaBits=4 -sOutputFile=" +
              output);
  std::ifstream in(output, std::ios::binary);
  // The header's fields, skipping the comment line gs writes.
  auto field = [&in]() {
    std::string token;
    while (in >> token && token[0] == '#') std::getline(in, token);
    return token;
  };
  const std::string magic = field();
  image.width = std::atoi(field().c_str());
  image.height = std::atoi(field().c_str());
  const int max_value = std::atoi(field().c_str());
  // One whitespace byte ends the header; another >> would also swallow pixel bytes that look like
  // spaces.
  in.get();
  // A missing file gives an empty magic and ends here too; the width of 0 tells callers that there
  // are no pixels.
  if (run.status != 0 || magic != "P6" || max_value != 255) {
    std::remove(output.c_str());
    RgbImage failed;
    failed.log = run.output;
    return failed;
  }
  image.pixels.resize(size_t(image.width) * image.height * 3);
  in.read(reinterpret_cast<char*>(image.pixels.data()), std::streamsize(image.pixels.size()));
  std::remove(output.c_str());
  return image;
}

}  // namespace ps_test
