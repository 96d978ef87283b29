// Helpers of the font tests: installed font files, their bytes, and the
// independent font reader (fonttools through the system Python) as oracle.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The Debian font folders the tests rely on (installed by tools/setup).
extern const char* const kTestFontFolders;
extern const char* const kLiberationSans;    // LiberationSans-Regular.ttf
extern const char* const kZenHeiCollection;  // wqy-zenhei.ttc

std::vector<uint8_t> ReadFileBytes(const char* path);

// While alive, the built-in faces are read from a folder of their own that
// holds the regular sans face only, so that its italic substitutes are that
// face slanted; the default folder is set again on destruction.
class RegularBuiltinSansOnly {
 public:
  RegularBuiltinSansOnly();
  ~RegularBuiltinSansOnly();
  RegularBuiltinSansOnly(const RegularBuiltinSansOnly&) = delete;
  RegularBuiltinSansOnly& operator=(const RegularBuiltinSansOnly&) = delete;

 private:
  std::string folder_, default_folder_, link_;
};

// Runs a Python snippet with fonttools and returns what it printed; the
// snippet gets the font path as FONT.
std::string RunFontTools(const char* font_path, const std::string& snippet);
