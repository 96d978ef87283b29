#include "font_test_support.h"

#include "support/python_oracle.h"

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
  return test_support::RunSystemPython(
      "import sys\nfrom fontTools.ttLib import TTFont\nFONT = sys.argv[1]\n" + snippet, font_path);
}
