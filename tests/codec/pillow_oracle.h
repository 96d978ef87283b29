// Python's Pillow as an independent decoder and fixture maker for the image
// file codecs: scripts run with /usr/bin/python3 in a per-process temporary
// folder, and decoded images come back as 8-bit RGBA.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/codec/codec_test_support.h"

struct RgbaImage {
  int width = 0, height = 0;
  Bytes rgba;  // width x height x 4
  bool empty() const { return rgba.empty(); }
};

// A temporary folder that lives as long as the test process.
struct OracleFolder {
  std::string path;
  OracleFolder() {
    char pattern[] = "/tmp/pw_oracle_XXXXXX";
    const char* made = mkdtemp(pattern);
    path = made ? made : "";
  }
  ~OracleFolder() {
    if (!path.empty()) std::filesystem::remove_all(path);
  }
};

inline const std::string& OracleDir() {
  static const OracleFolder folder;
  return folder.path;
}

inline std::string OraclePath(const std::string& name) { return OracleDir() + "/" + name; }

inline void WriteFileBytes(const std::string& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

inline Bytes ReadFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Runs a Python script with Pillow imported as Image and the oracle folder
// as the working folder; true when it exits with 0.
inline bool RunPillow(const std::string& body) {
  const std::string script = OraclePath("script.py");
  std::ofstream(script) << "import os, sys\nfrom PIL import Image, ImageSequence\nos.chdir('"
                        << OracleDir() << "')\n"
                        << body << "\n";
  return std::system(("/usr/bin/python3 " + script + " 2>/dev/null").c_str()) == 0;
}

// Frame number frame of an image file decoded by Pillow into RGBA.
inline RgbaImage PillowDecode(const std::string& path, int frame = 0) {
  const std::string out = OraclePath("decoded.rgba");
  std::remove(out.c_str());
  RgbaImage image;
  if (!RunPillow("im = Image.open('" + path + "')\nim.seek(" + std::to_string(frame) +
                 ")\nim = im.convert('RGBA')\nopen('" + out +
                 "', 'wb').write(b'%d %d\\n' % im.size + im.tobytes())")) {
    return image;
  }
  const Bytes data = ReadFileBytes(out);
  const auto newline = std::find(data.begin(), data.end(), '\n');
  if (newline == data.end()) return image;
  std::sscanf(std::string(data.begin(), newline).c_str(), "%d %d", &image.width, &image.height);
  image.rgba.assign(newline + 1, data.end());
  return image;
}

// Largest difference of any channel of the first `channels` of each pixel.
inline int MaxChannelDifference(const RgbaImage& a, const RgbaImage& b, int channels = 4) {
  if (a.width != b.width || a.height != b.height || a.rgba.size() != b.rgba.size()) return 256;
  int worst = 0;
  for (size_t i = 0; i < a.rgba.size(); ++i) {
    if (static_cast<int>(i % 4) >= channels) continue;
    worst = std::max(worst, std::abs(a.rgba[i] - b.rgba[i]));
  }
  return worst;
}
