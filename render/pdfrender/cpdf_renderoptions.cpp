#include "render/pdfrender/cpdf_renderoptions.h"

#include "pdf/page/cpdf_contentmark.h"
#include "pdf/page/cpdf_pageobject.h"
#include "render/ge/cqz_bitmapformat.h"

namespace {

// Nearly-gray colours of the two-colour mode: spread below this from their
// own gray level.
constexpr int kGraySpread = 20;
constexpr int kDarkLevel = 34;    // at most this gray becomes the fore colour
constexpr int kLightLevel = 222;  // at least this gray becomes the back colour

uint32_t WithAlpha(int alpha, uint32_t colorref) { return QZ_ColorRefToARGB(alpha, colorref); }

int Ramp(int fore, int back, int level) { return fore + (back - fore) * level / 255; }

}  // namespace

int32_t IPDF_OCChecker::CheckObjectVisible(const CPDF_PageObject* object) {
  const CPDF_ContentMarkData* marks = object->content_mark.GetObject();
  if (!marks) return 1;
  for (int32_t i = 0; i < marks->CountItems(); ++i) {
    const CPDF_ContentMarkItem* item = marks->GetItem(i);
    if (item->name.Equal("OC") && item->dict && !CheckOCG(item->dict)) return 0;
  }
  return 1;
}

uint32_t CPDF_RenderOptions::TranslateColor(uint32_t argb) const {
  if (color_mode == PDF_RENDER_COLOR_NORMAL) return argb;
  int a, r, g, b;
  QZ_SplitARGB(argb, a, r, g, b);
  // Everything becomes white, but translucent and invisible paint stays so.
  if (color_mode == PDF_RENDER_COLOR_WHITE) return QZ_ARGB(a, 255, 255, 255);
  int level = QZ_Gray(r, g, b);
  if (color_mode == PDF_RENDER_COLOR_TWOCOLOR) {
    int spread = (r - level) * (r - level) + (g - level) * (g - level) + (b - level) * (b - level);
    if (spread >= kGraySpread) return argb;
    if (level <= kDarkLevel) return WithAlpha(a, fore_color);
    if (level >= kLightLevel) return WithAlpha(a, back_color);
    return argb;
  }
  uint32_t fore = WithAlpha(a, fore_color), back = WithAlpha(a, back_color);
  return QZ_ARGB(a, Ramp(QZ_ARGBRed(fore), QZ_ARGBRed(back), level),
                 Ramp(QZ_ARGBGreen(fore), QZ_ARGBGreen(back), level),
                 Ramp(QZ_ARGBBlue(fore), QZ_ARGBBlue(back), level));
}
