/*
 * Works out what the colour panes show and which entry or object kind a user's choice means, as
 * plain arithmetic on the arguments. A panel first picks the family with KWE_PanelFamily and
 * passes it to KWE_PaneForFamily to get the pane. The palette functions share one cell size, and
 * the column count from KWE_PaletteColumns is meant for the scroll and hit tests.
 */
#include "editor/objedit/kwe_colorpanes.h"

#include <cstring>

#include "base/qz_round.h"
#include "pdf/colour/cpdf_colorspace.h"

namespace {

constexpr int kPercentMax = 100;

int Clamp(int value, int low, int high) { return value < low ? low : value > high ? high : value; }

bool Is(const char* a, const char* b) { return a && std::strcmp(a, b) == 0; }

}  // namespace

int KWE_PanelFamily(int colorFamily, int ownSpace, int bound, int commonObjectType,
                    int displayFamily) {
  return ownSpace && bound && commonObjectType != 0 ? colorFamily : displayFamily;
}

int KWE_PaneForFamily(int family, int components, int displayFamily) {
  switch (family) {
    // Lab shares the RGB pane because it too has three components; Separation below shares the
    // gray pane for its single one.
    case PDF_CS_DEVICERGB:
    case PDF_CS_CALRGB:
    case PDF_CS_LAB:
      return KWE_PANE_RGB;
    case PDF_CS_DEVICECMYK:
      return KWE_PANE_CMYK;
    case PDF_CS_ICCBASED:
      return components == 1   ? KWE_PANE_GRAY
             : components == 3 ? KWE_PANE_RGB
             : components == 4 ? KWE_PANE_CMYK
                               : KWE_PANE_NONE;
    case PDF_CS_DEVICEN:
    case PDF_CS_PATTERN:
      return displayFamily == PDF_CS_DEVICERGB    ? KWE_PANE_RGB
             : displayFamily == PDF_CS_DEVICECMYK ? KWE_PANE_CMYK
                                                  : KWE_PANE_NONE;
    case PDF_CS_INDEXED:
      return KWE_PANE_INDEXED;
    case PDF_CS_DEVICEGRAY:
    case PDF_CS_CALGRAY:
    case PDF_CS_SEPARATION:
      return KWE_PANE_GRAY;
    default:
      return KWE_PANE_NONE;
  }
}

int KWE_PaneAlphaPercent(float alpha) {
  // Must come before the clamp, which would turn -1 into 0 percent instead of fully opaque.
  if (alpha == -1.0f) return kPercentMax;
  // 0.125 becomes 12.5 + 0.5 = 13.
  return Clamp(QZ_Truncate(alpha * 100.0 + 0.5), 0, kPercentMax);
}

int KWE_PaneComponentPercent(float value) {
  return Clamp(QZ_Truncate(value * 100.0 + 0.5), 0, kPercentMax);
}

int KWE_BlendSwatchChannel(int c, int face, int alphaPercent, bool rounded) {
  const double a = Clamp(alphaPercent, 0, kPercentMax) / 100.0;
  const double channel = c * a + face * (1 - a);
  // For c 255 over face 0 at 50 percent the channel is 127.5, which gives 128 when rounded and 127
  // when not.
  return static_cast<int>(rounded ? channel + 0.5 : channel);
}

int KWE_PaletteColumns(int clientWidth) {
  return clientWidth > 0 ? clientWidth / kKWE_PaletteCell : 0;
}

int KWE_PaletteScrollMax(int hival, int columns, int visibleRows) {
  if (columns <= 0) return 0;
  const int last = (hival - 1) / columns - visibleRows;
  return last > 0 ? last : 0;
}

int KWE_PaletteIndexAt(int x, int y, int scrollRows, int columns, int hival) {
  // A point right of the last full column is refused, or it would count as a cell of the next row.
  if (columns <= 0 || x < 0 || y < 0 || x / kKWE_PaletteCell >= columns) return -1;
  // With 10 columns and 2 rows scrolled off, the point (35, 20) lies in column 2 of visible row 1,
  // so the index is 10 * (2 + 1) + 2 = 32.
  const int index = columns * (scrollRows + y / kKWE_PaletteCell) + x / kKWE_PaletteCell;
  // hival is itself a valid index, the palette's highest.
  return index <= hival ? index : -1;
}

int KWE_PaneApplyType(const char* layerName) {
  if (Is(layerName, "Image")) return 3;
  if (Is(layerName, "Path")) return 2;
  if (Is(layerName, "Text")) return 1;
  return 0;
}
