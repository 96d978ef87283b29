// Small fixtures of the raster-core tests: 24-bit layers of one colour with
// pixel access, and selections over them.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "editor/image/ckwe_imagelayer.h"
#include "editor/image/ckwe_rasterselection.h"

using Bgr = std::array<int, 3>;

inline std::unique_ptr<CKWE_ImageLayer> MakeLayer(int w, int h, Bgr fill = {255, 255, 255},
                                                  int format = QZ_FMT_RGB) {
  std::unique_ptr<CKWE_ImageLayer> layer(new CKWE_ImageLayer);
  layer->bitmap = new CQZ_Bitmap;
  layer->bitmap->Create(w, h, format);
  const int bpp = format == QZ_FMT_ARGB ? 4 : 3;
  for (int y = 0; y < h; ++y) {
    uint8_t* p = layer->bitmap->GetWritableScanline(y);
    for (int x = 0; x < w; ++x, p += bpp) {
      for (int c = 0; c < 3; ++c) p[c] = uint8_t(fill[c]);
      if (bpp == 4) p[3] = 255;
    }
  }
  return layer;
}

inline uint8_t* PixelAt(const CKWE_ImageLayer& layer, int x, int y) {
  const int bpp = layer.bitmap->GetFormat() == QZ_FMT_ARGB ? 4 : 3;
  return layer.bitmap->GetWritableScanline(y) + size_t(x) * bpp;
}

inline Bgr Get(const CKWE_ImageLayer& layer, int x, int y) {
  const uint8_t* p = PixelAt(layer, x, y);
  return {p[0], p[1], p[2]};
}

inline void Put(CKWE_ImageLayer& layer, int x, int y, Bgr v) {
  uint8_t* p = PixelAt(layer, x, y);
  for (int c = 0; c < 3; ++c) p[c] = uint8_t(v[c]);
}

inline void PutGrey(CKWE_ImageLayer& layer, int x, int y, int v) { Put(layer, x, y, {v, v, v}); }

// A selection with its parts and an all-zero mask of w x h.
inline std::unique_ptr<CKWE_RasterSelection> MakeSelection(int w, int h) {
  std::unique_ptr<CKWE_RasterSelection> s(new CKWE_RasterSelection);
  s->CreateParts();
  s->CreateMask(w, h);
  return s;
}

// A rectangle selection of image pixels [left, right) x [top, bottom),
// unscrolled and unmagnified.
inline void SelectRect(CKWE_RasterSelection& s, int left, int top, int right, int bottom) {
  s.RectRegion()->SetFromWindowRect({left, right, bottom, top}, 0, 0, false);
  s.SetRectRegion(*s.RectRegion());
  s.BuildMask(true);
}

inline bool MaskSet(const CKWE_RasterSelection& s, int x, int y) { return s.IsSelected(x, y); }
