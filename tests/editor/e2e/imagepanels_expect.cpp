// The pixels the image panels' scenarios expect, made by the raster core as
// the editor makes them, written as raw RGB rows from the top:
//   imagepanels_expect brush OUT.raw    a white 300 x 300 image with the
//       scenario's stroke of the brush at size 30 and hardness 50 in black
//   imagepanels_expect percent OUT.raw  the white image with red at 50 %
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "editor/image/ckwe_imageeditmodel.h"
#include "editor/image/ckwe_imagelayer.h"
#include "editor/image/kwe_imagesettings.h"
#include "editor/image/kwe_tooloptions.h"

namespace {

constexpr int kSize = 300;
// The scenario's stroke in image pixels (kwe_imagepanels_e2e.cpp).
constexpr int kStroke[][2] = {{60, 150},  {90, 150},  {120, 152}, {150, 150},
                              {180, 148}, {210, 150}, {240, 150}};

// The editor's stroke with a tip taller than ten pixels: a start at the
// press and the spaced walker from each point to the next.
void PaintStroke(CKWE_ImageEditModel* model) {
  KWE_ImageSettings settings;
  KWE_ToolOptions options(&settings);
  options.ChooseTool(KWE_ITOOL_BRUSH);
  options.SetDiameter(30);
  options.SetHardnessPercent(50);
  CKWE_ImageLayer* w = model->Working();
  w->BrushStart(model->StrokeBase(), model->StrokeBuffer(), &settings.brush, settings.foreground,
                kStroke[0][0], kStroke[0][1], nullptr);
  CKWE_StrokePoint at(kStroke[0][0], kStroke[0][1]);
  for (const auto& p : kStroke) {
    CKWE_StrokePoint from = at;
    const CKWE_StrokePoint to(p[0], p[1]);
    w->BrushSpacedLine(model->StrokeBase(), model->StrokeBuffer(), &settings.brush,
                       settings.foreground, &from, to, nullptr);
    at = to;
  }
  model->CommitStroke();
}

bool WriteRows(const CQZ_Bitmap& bitmap, const char* path) {
  FILE* out = std::fopen(path, "wb");
  if (!out) return false;
  std::vector<unsigned char> row(size_t(bitmap.GetWidth()) * 3);
  for (int y = 0; y < bitmap.GetHeight(); ++y) {
    const unsigned char* p = bitmap.GetScanline(y);
    for (int x = 0; x < bitmap.GetWidth(); ++x) {
      row[size_t(x) * 3] = p[x * 3 + 2];  // B, G, R to R, G, B
      row[size_t(x) * 3 + 1] = p[x * 3 + 1];
      row[size_t(x) * 3 + 2] = p[x * 3];
    }
    std::fwrite(row.data(), 1, row.size(), out);
  }
  return std::fclose(out) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 || (std::strcmp(argv[1], "brush") && std::strcmp(argv[1], "percent"))) {
    std::fprintf(stderr, "usage: imagepanels_expect brush|percent OUT.raw\n");
    return 2;
  }
  auto white = std::make_unique<CQZ_Bitmap>();
  if (!white->Create(kSize, kSize, QZ_FMT_RGB)) return 1;
  white->Clear(0xFFFFFFFF);
  CKWE_ImageEditModel model;
  if (model.LoadLayers(std::move(white)) != KWE_LOAD_OK) return 1;
  if (!std::strcmp(argv[1], "brush")) {
    PaintStroke(&model);
  } else {
    model.Working()->ScaleRed(50, nullptr);
  }
  return WriteRows(*model.Working()->bitmap, argv[2]) ? 0 : 1;
}
