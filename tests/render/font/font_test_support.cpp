#include "font_test_support.h"

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>

const char* const kTestFontFolders =
    "/usr/share/fonts/truetype/liberation:/usr/share/fonts/opentype/ipafont-gothic:"
    "/usr/share/fonts/opentype/ipafont-mincho:/usr/share/fonts/truetype/wqy:"
    "/usr/share/fonts/truetype/nanum";
const char* const kLiberationSans =
    "/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf";
const char* const kZenHeiCollection = "/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc";

std::vector<uint8_t> ReadFileBytes(const char* path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string RunFontTools(const char* font_path, const std::string& snippet) {
  const std::string script = "/tmp/pw_fonttools_oracle_" + std::to_string(getpid()) + ".py";
  {
    std::ofstream out(script);
    out << "import sys\nfrom fontTools.ttLib import TTFont\nFONT = sys.argv[1]\n"
        << snippet << "\n";
  }
  const std::string command = "/usr/bin/python3 " + script + " '" + font_path + "'";
  std::string output;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof(buffer), pipe)) > 0) output.append(buffer, n);
    pclose(pipe);
  }
  std::remove(script.c_str());
  return output;
}
