// Helpers of the raster tests: paths from point lists, bitmaps and devices
// over them, pixel reads, and Ghostscript as an outside oracle.
#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "render/ge/cqz_bitmap.h"
#include "render/ge/cqz_outputdevice.h"
#include "render/ge/cqz_vectorpath.h"

namespace raster_test {

struct Pt {
  float x, y;
  int flag;
};

inline void Build(CQZ_VectorPath& path, std::initializer_list<Pt> points) {
  ASSERT_TRUE(path.SetPointCount(int(points.size())));
  int i = 0;
  for (const Pt& p : points) path.SetPoint(i++, p.x, p.y, p.flag);
}

constexpr int M = QZ_PT_MOVETO, L = QZ_PT_LINETO, B = QZ_PT_BEZIERTO, C = QZ_PT_CLOSEFIGURE;

struct Surface {
  CQZ_Bitmap bitmap;
  CQZ_BitmapDevice device;
  Surface(int width, int height, int format, uint32_t background) {
    EXPECT_TRUE(bitmap.Create(width, height, format));
    bitmap.Clear(background);
    EXPECT_TRUE(device.Attach(&bitmap));
  }
  // The first byte of a pixel: blue, or the gray level, or the mask value.
  int At(int x, int y) const { return bitmap.GetScanline(y)[x * (bitmap.GetBPP() / 8)]; }
  int Alpha(int x, int y) const { return bitmap.GetScanline(y)[x * 4 + 3]; }
  // Pixels whose first byte differs from value.
  int CountNot(int value) const {
    int n = 0;
    for (int y = 0; y < bitmap.GetHeight(); ++y)
      for (int x = 0; x < bitmap.GetWidth(); ++x) n += At(x, y) != value;
    return n;
  }
};

// The 8-bit gray rendering of a PostScript program by Ghostscript, with its
// own anti-aliasing, or an empty vector when Ghostscript is not installed.
inline std::vector<uint8_t> GhostscriptGray(const std::string& program, int width, int height) {
  const std::string base = ::testing::TempDir() + "pw_raster_oracle_" +
                           ::testing::UnitTest::GetInstance()->current_test_info()->name();
  const std::string ps = base + ".ps", pgm = base + ".pgm";
  FILE* f = std::fopen(ps.c_str(), "wb");
  if (!f) return {};
  std::fputs(program.c_str(), f);
  std::fclose(f);
  const std::string command = "gs -q -dNOPAUSE -dBATCH -dSAFER -sDEVICE=pgmraw -r72 -g" +
                              std::to_string(width) + "x" + std::to_string(height) +
                              " -dGraphicsAlphaBits=4 -sOutputFile=" + pgm + " " + ps +
                              " >/dev/null 2>&1";
  std::vector<uint8_t> pixels;
  if (std::system(command.c_str()) == 0 && (f = std::fopen(pgm.c_str(), "rb"))) {
    // Header: "P5", width, height, maximum, each after blanks or comment lines.
    auto number = [f]() {
      int c = std::fgetc(f);
      while (c == '#' || std::isspace(c)) {
        if (c == '#') {
          while (c != '\n' && c != EOF) c = std::fgetc(f);
        }
        c = std::fgetc(f);
      }
      int value = 0;
      for (; std::isdigit(c); c = std::fgetc(f)) value = value * 10 + (c - '0');
      return value;  // the blank after the number is consumed
    };
    const bool magic = std::fgetc(f) == 'P' && std::fgetc(f) == '5';
    const int w = number(), h = number(), max = number();
    if (magic && w == width && h == height && max == 255) {
      pixels.resize(size_t(w) * h);
      if (std::fread(pixels.data(), 1, pixels.size(), f) != pixels.size()) pixels.clear();
    }
    std::fclose(f);
  }
  std::remove(ps.c_str());
  std::remove(pgm.c_str());
  return pixels;
}

}  // namespace raster_test
