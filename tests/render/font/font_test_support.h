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

// Runs a Python snippet with fonttools and returns what it printed; the
// snippet gets the font path as FONT.
std::string RunFontTools(const char* font_path, const std::string& snippet);
