// Pages the Windows output tests draw on every kind of device, and the
// small builders they are made of.
#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "render/font/cqz_font.h"
#include "render/ge/cqz_bitmap.h"
#include "render/ge/cqz_vectorpath.h"

class CQZ_OutputDevice;

namespace win_test {

// The points joined by lines, closed unless asked otherwise.
std::unique_ptr<CQZ_VectorPath> Polygon(const std::vector<std::pair<float, float>>& points,
                                        bool close = true);

template <typename Fill>
std::unique_ptr<CQZ_Bitmap> MakeBitmap(int width, int height, int format, Fill fill) {
  auto bitmap = std::make_unique<CQZ_Bitmap>();
  if (!bitmap->Create(width, height, format)) return nullptr;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) bitmap->SetPixel(x, y, fill(x, y));
  }
  return bitmap;
}

// 200 x 150 pixel pages of opaque content: fills by both rules, dashed and
// scaled strokes, a clip; images put, stretched, mirrored, masked and
// rotated; text in two directions.
constexpr int kSceneWidth = 200, kSceneHeight = 150;
void PathScene(CQZ_OutputDevice& device);
void ImageScene(CQZ_OutputDevice& device);
class TextScene {
 public:
  TextScene();
  bool Loaded() const { return loaded_; }
  void operator()(CQZ_OutputDevice& device);

 private:
  std::vector<uint8_t> data_;
  CQZ_Font font_;
  bool loaded_ = false;
};

}  // namespace win_test
