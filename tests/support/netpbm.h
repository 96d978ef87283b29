// Binary netpbm images (P5 gray, P6 RGB; 8 or 16 bits) as the oracle tools
// write them, read from bytes or a file; 16-bit samples stay big-endian.
#pragma once

#include <cctype>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace test_support {

struct Pnm {
  int width = 0, height = 0, channels = 0, maxval = 0;
  std::vector<uint8_t> pixels;
};

// An empty image (width 0) when the header is not a P5/P6 one.
inline Pnm ParsePnm(const std::vector<uint8_t>& file) {
  Pnm image;
  size_t pos = 0;
  // The next header token, skipping white space and comment lines; the
  // single white space after it is consumed.
  auto token = [&]() {
    std::string text;
    while (pos < file.size()) {
      const char c = char(file[pos]);
      if (c == '#' && text.empty()) {
        while (pos < file.size() && file[pos] != '\n') ++pos;
      } else if (std::isspace(static_cast<unsigned char>(c))) {
        ++pos;
        if (!text.empty()) break;
      } else {
        text += c;
        ++pos;
      }
    }
    return text;
  };
  auto number = [&]() {
    const std::string text = token();
    return !text.empty() && text.size() < 9 && std::isdigit(static_cast<unsigned char>(text[0]))
               ? std::stoi(text)
               : 0;
  };
  const std::string magic = token();
  if (magic != "P5" && magic != "P6") return image;
  image.width = number();
  image.height = number();
  image.maxval = number();
  image.channels = magic == "P6" ? 3 : 1;
  image.pixels.assign(file.begin() + pos, file.end());
  return image;
}

// The file read in one call of its size (a byte-by-byte read is slow under
// the sanitizers, and the corpus suites read thousands of pages); empty
// when it cannot be read whole.
inline std::vector<uint8_t> ReadFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  const std::streamoff size = in ? std::streamoff(in.tellg()) : 0;
  std::vector<uint8_t> bytes(size > 0 ? size_t(size) : 0);
  in.seekg(0);
  if (!bytes.empty() && !in.read(reinterpret_cast<char*>(bytes.data()), size)) bytes.clear();
  return bytes;
}

inline Pnm ReadPnm(const std::string& path) { return ParsePnm(ReadFileBytes(path)); }

// Whether the image has whole 8-bit RGB rows for its size.
inline bool IsWholeRgb(const Pnm& image) {
  return image.channels == 3 && image.maxval == 255 && image.width > 0 && image.height > 0 &&
         image.pixels.size() >= size_t(image.width) * size_t(image.height) * 3;
}

}  // namespace test_support
