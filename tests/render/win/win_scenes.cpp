/*
 * Draws fixed scenes on whatever output device it is given, so that the same calls can be compared
 * between devices. Scenes keep no state of their own except the text scene, which reads a font
 * file once when constructed and then draws from it on each call. Shapes and images are built
 * afresh in each scene by the small builders, and device coordinates run down from the top left.
 */
#include "win_scenes.h"

#include <fstream>
#include <iterator>
#include <string>

#include "base/cqz_affinematrix.h"
#include "render/ge/cqz_outputdevice.h"
#include "render/ge/cqz_strokestyle.h"
#include "render/ge/qz_glyphposition.h"

namespace win_test {

std::unique_ptr<CQZ_VectorPath> Polygon(const std::vector<std::pair<float, float>>& points,
                                        bool close) {
  auto path = std::make_unique<CQZ_VectorPath>();
  // The count is set first because SetPoint then fills the points by index; an empty list gives a
  // path without points.
  path->SetPointCount(int(points.size()));
  for (size_t i = 0; i < points.size(); ++i) {
    int flag = i == 0 ? QZ_PT_MOVETO : QZ_PT_LINETO;
    if (close && i + 1 == points.size()) flag |= QZ_PT_CLOSEFIGURE;
    path->SetPoint(int(i), points[i].first, points[i].second, flag);
  }
  return path;
}

void PathScene(CQZ_OutputDevice& device) {
  auto ring = Polygon({{10, 10}, {70, 10}, {70, 70}, {10, 70}});
  auto hole = Polygon({{25, 25}, {55, 25}, {55, 55}, {25, 55}});
  // Both squares run the same way round, so inside the hole the winding count is 2: the alternate
  // rule leaves it open, the winding rule below fills it.
  ring->Append(*hole, nullptr);
  device.DrawPath(ring.get(), nullptr, nullptr, 0xFFD02020, 0, QZ_FILL_ALTERNATE);
  CQZ_AffineMatrix right;
  right.Set(1, 0, 0, 1, 70, 0);
  device.DrawPath(ring.get(), &right, nullptr, 0xFF2040C0, 0, QZ_FILL_WINDING);
  CQZ_StrokeStyle dashed;
  dashed.line_width = 3;
  dashed.SetDashCount(2);
  dashed.dash_array[0] = 8;
  dashed.dash_array[1] = 6;
  auto zigzag = Polygon({{10, 90}, {50, 130}, {90, 90}, {130, 130}}, false);
  device.DrawPath(zigzag.get(), nullptr, &dashed, 0, 0xFF008000, 0);
  auto triangle = Polygon({{0, 0}, {20, 0}, {10, 15}});
  CQZ_AffineMatrix twice;
  // Doubles, then moves: the corner (20, 0) lands on (190, 20).
  twice.Set(2, 0, 0, 2, 150, 20);
  CQZ_StrokeStyle thin;
  thin.line_width = 1.5f;
  device.DrawPath(triangle.get(), &twice, &thin, 0xFFFFC000, 0xFF000000, QZ_FILL_WINDING);
  device.SaveState();
  auto diamond = Polygon({{170, 80}, {195, 110}, {170, 140}, {145, 110}});
  device.SetClipPathFill(diamond.get(), nullptr, QZ_FILL_WINDING);
  auto all = Polygon({{0, 0}, {kSceneWidth, 0}, {kSceneWidth, kSceneHeight}, {0, kSceneHeight}});
  device.DrawPath(all.get(), nullptr, nullptr, 0xFF800080, 0, QZ_FILL_WINDING);
  device.RestoreState(false);
  // Lies outside the diamond, whose left tip is at x 145, so it shows only if RestoreState has
  // lifted the clip.
  auto dot = Polygon({{100, 60}, {110, 60}, {110, 70}, {100, 70}});
  device.DrawPath(dot.get(), nullptr, nullptr, 0xFF000000, 0, QZ_FILL_WINDING);
}

void ImageScene(CQZ_OutputDevice& device) {
  auto rgb = MakeBitmap(30, 20, QZ_FMT_RGB,
                        [](int x, int y) { return QZ_ARGB(255, (x / 6) * 60, (y / 5) * 60, 200); });
  device.SetBitmap(rgb.get(), 5, 5, 0);
  // Checkerboard of 5-pixel cells: (7, 2) gives 1 + 0, odd, so it is set; (7, 7) gives 2 and stays
  // clear.
  auto mask = MakeBitmap(40, 30, QZ_FMT_MASK1,
                         [](int x, int y) { return ((x / 5 + y / 5) & 1) ? 0xFF000000u : 0u; });
  device.SetBitMask(mask.get(), 50, 5, 0xFFC00000);
  auto gray = MakeBitmap(16, 8, QZ_FMT_8BPP, [](int x, int) {
    const int v = (x / 4) * 80;
    return QZ_ARGB(255, v, v, v);
  });
  device.StretchBitmap(gray.get(), 100, 5, 48, 24, 0);
  // The negative width mirrors the image: it runs leftwards from x 65 to x 5.
  device.StretchBitmap(rgb.get(), 65, 45, -60, 40, 0);
  device.StretchBitMask(mask.get(), 75, 45, 60, 45, 0xFF006000, 0);
  CQZ_AffineMatrix turned;
  // The image's unit square maps to x = 60v + 140, y = 40u + 90, which fills 140 to 200 across and
  // 90 to 130 down.
  turned.Set(0, 40, 60, 0, 140, 90);  // a quarter turn
  IQZ_DeviceBitmapJob* job = nullptr;
  if (device.StartBitmap(rgb.get(), 255, 0, turned, 0, &job)) {
    while (job && device.ContinueBitmap(job, nullptr)) {
    }
  }
  device.CancelBitmap(job);
}

TextScene::TextScene() {
  std::ifstream in("/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf",
                   std::ios::binary);
  data_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  loaded_ = !data_.empty() && font_.LoadEmbedded(data_.data(), data_.size());
}

// Needs Loaded() to be true; it is not tested here.
void TextScene::operator()(CQZ_OutputDevice& device) {
  const float size = 36;
  std::vector<QZ_GlyphPosition> glyphs;
  float pen = 0;
  for (char c : std::string("Hogs&Wax")) {
    QZ_GlyphPosition g;
    g.glyph_index = FT_Get_Char_Index(font_.GetFace(), FT_ULong(c));
    g.origin_x = pen;
    glyphs.push_back(g);
    // Widths are in thousandths of the font size: 500 advances the pen by 18 at size 36.
    pen += font_.GetGlyphWidth(g.glyph_index) * size / 1000;
  }
  CQZ_AffineMatrix matrix;
  matrix.Set(1, 0, 0, -1, 8, 60);
  device.DrawNormalText(int(glyphs.size()), glyphs.data(), &font_, nullptr, size, &matrix,
                        0xFF000000, 0);
  // The baseline climbs to the right: a pen position of 100 lands on (100, 100).
  matrix.Set(0.8f, -0.3f, -0.3f, -0.8f, 20, 130);
  device.DrawNormalText(int(glyphs.size()), glyphs.data(), &font_, nullptr, size, &matrix,
                        0xFF0000C0, 0);
}

}  // namespace win_test
