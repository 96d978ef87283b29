// Helpers of the codec tests: fixtures from tests/codec/data, netpbm
// parsing for the oracles' outputs, and ownership of codec result buffers.
#pragma once

#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "base/cqz_memorymanager.h"

using Bytes = std::vector<uint8_t>;

inline Bytes ReadFixture(const std::string& name) {
  const char* root = std::getenv("PW_SOURCE_DIR");
  std::ifstream in(std::string(root ? root : ".") + "/tests/codec/data/" + name, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A binary netpbm image (P5/P6, 8 or 16 bits) as written by djpeg and
// opj_decompress; 16-bit samples are kept big-endian as in the file.
struct Pnm {
  int width = 0, height = 0, channels = 0, maxval = 0;
  Bytes pixels;
};

inline Pnm ParsePnm(const Bytes& file) {
  Pnm image;
  size_t pos = 0;
  // The next header token, skipping white space and comment lines.
  auto token = [&]() {
    std::string text;
    while (pos < file.size()) {
      const char c = char(file[pos]);
      if (c == '#') {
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
  const std::string magic = token();
  image.width = std::stoi(token());
  image.height = std::stoi(token());
  image.maxval = std::stoi(token());
  image.channels = magic == "P6" ? 3 : 1;
  image.pixels.assign(file.begin() + pos, file.end());
  return image;
}

struct QZFreeDeleter {
  void operator()(uint8_t* block) const { QZ_FreeEx(block, 0); }
};
using CodecBuffer = std::unique_ptr<uint8_t, QZFreeDeleter>;

inline Bytes ToBytes(const uint8_t* data, uint32_t size) { return Bytes(data, data + size); }
