/*
 * Reads font files, inspects them with fontTools through the system Python, and can replace the
 * built-in font folder with one that holds just the regular sans face. The replacement lasts as
 * long as a RegularBuiltinSansOnly object lives.
 */
#include "font_test_support.h"

#include "support/python_oracle.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>

#include "render/font/cqz_winfontmapper.h"

const char* const kTestFontFolders =
    "/usr/share/fonts/truetype/liberation:/usr/share/fonts/opentype/ipafont-gothic:"
    "/usr/share/fonts/opentype/ipafont-mincho:/usr/share/fonts/truetype/wqy:"
    "/usr/share/fonts/truetype/nanum:/usr/share/fonts/truetype/arphic";
const char* const kLiberationSans =
    "/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf";
const char* const kZenHeiCollection = "/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc";

std::vector<uint8_t> ReadFileBytes(const char* path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string RunFontTools(const char* font_path, const std::string& snippet) {
  // The snippet runs after these lines, so it can use sys, TTFont and FONT, the font's path.
  return test_support::RunSystemPython(
      "import sys\nfrom fontTools.ttLib import TTFont\nFONT = sys.argv[1]\n" + snippet, font_path);
}

RegularBuiltinSansOnly::RegularBuiltinSansOnly()
    : folder_("/tmp/pw_builtin_" + std::to_string(getpid()) + "/") {
  // Asked before the switch, while the path still leads to the default folder, which the
  // destructor needs.
  const std::string regular = QZ_GetBuiltinFontPath(QZ_BUILTIN_SANS).c_str();
  default_folder_ = regular.substr(0, regular.rfind('/') + 1);
  link_ = folder_ + regular.substr(default_folder_.size());
  mkdir(folder_.c_str(), 0700);
  // If the link cannot be made, the default folder stays in use.
  if (symlink(regular.c_str(), link_.c_str()) == 0)
    QZ_SetBuiltinFontFolder(CQZ_String8(folder_.c_str()));
}

RegularBuiltinSansOnly::~RegularBuiltinSansOnly() {
  QZ_SetBuiltinFontFolder(CQZ_String8(default_folder_.c_str()));
  // The link goes first, because rmdir removes only an empty folder.
  std::remove(link_.c_str());
  rmdir(folder_.c_str());
}
