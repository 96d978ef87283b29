/*
 * Formats a colour and its alpha as one line of display text. KWE_FormatColor clears the output
 * and picks a writer by the family it is given, not by the colour's own space. The writers check
 * for a missing space themselves and then either print the stored components or convert them
 * through the colour space. DeviceN and Pattern colours follow the display setting and show zeros
 * for their components.
 */
#include "editor/objedit/kwe_colortext.h"

#include "base/qz_round.h"
#include "pdf/colour/cpdf_colorspace.h"
#include "pdf/page/cpdf_graphicstates.h"

namespace {

// The CMYK factor: 100.5 rather than 100 plus a half, as the rows always
// showed it.
constexpr double kCmykFactor = 100.5;

bool HasSpace(const CPDF_StateColor* color) { return color && color->space; }

// Reads the space without a check, so callers test HasSpace first.
bool IsUnconvertible(const CPDF_StateColor& color) {
  const int family = color.space->GetFamily();
  return family == PDF_CS_DEVICEN || family == PDF_CS_PATTERN;
}

}  // namespace

// Does not clamp: 1.5 shows as 150.
int KWE_PercentOf(float value) { return QZ_Truncate(value * 100.0 + 0.5); }

// The result can differ from KWE_PercentOf: 0.125 gives 12.5625 and shows 12, where KWE_PercentOf
// shows 13.
int KWE_CmykPercentOf(float value) { return QZ_Truncate(value * kCmykFactor); }

bool KWE_GetColorRGB(const CPDF_StateColor& color, int* r, int* g, int* b) {
  *r = *g = *b = 0;
  float fr = 0, fg = 0, fb = 0;
  // Pattern is ruled out before GetRGB is asked. The outputs were zeroed above, so each failure
  // leaves black.
  if (!color.space || color.space->GetFamily() == PDF_CS_PATTERN ||
      !color.space->GetRGB(color.values, fr, fg, fb))
    return false;
  *r = PDF_ChannelToByte(fr);
  *g = PDF_ChannelToByte(fg);
  *b = PDF_ChannelToByte(fb);
  return true;
}

int KWE_FormatRgbOrLabColor(const CPDF_StateColor* color, CQZ_String8* out, float alpha,
                            int ownSpace) {
  if (!HasSpace(color)) return 0;
  const int a = KWE_PercentOf(alpha);
  const float* c = color->values;
  // In its own space the colour's components are printed unconverted, so values must hold at least
  // three. Lab components are plain numbers, not fractions, and lose only their decimals.
  if (ownSpace) {
    if (color->space->GetFamily() == PDF_CS_LAB)
      out->Format("L :%d, a :%d, b :%d, a:%d%%", QZ_Truncate(c[0]), QZ_Truncate(c[1]),
                  QZ_Truncate(c[2]), a);
    else
      out->Format("R :%d%%, G :%d%%, B :%d%%, a:%d%%", KWE_PercentOf(c[0]), KWE_PercentOf(c[1]),
                  KWE_PercentOf(c[2]), a);
    return 1;
  }
  if (IsUnconvertible(*color)) {
    out->Format("R :0%%, G :0%%, B :0%%, a:%d%%", a);
    return 1;
  }
  int r = 0, g = 0, b = 0;
  // The result can be ignored because a failed conversion leaves zeros, which print as 0%.
  KWE_GetColorRGB(*color, &r, &g, &b);
  // The percentages come from the 8-bit channels, not the original floats: 128 / 255 is 0.502 and
  // shows 50%.
  out->Format("R :%d%%, G :%d%%, B :%d%%, a:%d%%", KWE_PercentOf(r / 255.0f),
              KWE_PercentOf(g / 255.0f), KWE_PercentOf(b / 255.0f), a);
  return 1;
}

int KWE_FormatCmykColor(const CPDF_StateColor* color, CQZ_String8* out, float alpha) {
  if (!HasSpace(color)) return 0;
  const int a = KWE_PercentOf(alpha);
  if (IsUnconvertible(*color)) {
    out->Format("C :0%%, M :0%%, Y :0%%, K :0%%, a:%d%%", a);
    return 1;
  }
  // Zeros to start with, so the text has defined values even if the conversion writes nothing.
  float c = 0, m = 0, y = 0, k = 0;
  color->space->GetCMYK(color->values, c, m, y, k);
  out->Format("C:%d%%, M:%d%%, Y:%d%%, K:%d%%, a:%d%%", KWE_CmykPercentOf(c),
              KWE_CmykPercentOf(m), KWE_CmykPercentOf(y), KWE_CmykPercentOf(k), a);
  return 1;
}

int KWE_FormatGrayOrSeparationColor(const CPDF_StateColor* color, CQZ_String8* out, float alpha,
                                    int separation) {
  if (!HasSpace(color)) return 0;
  // Only the first component is read: the gray level, or the tint of a separation.
  const int g = KWE_PercentOf(color->values[0]), a = KWE_PercentOf(alpha);
  if (separation)
    out->Format("Separation : %d%%, a:%d%%", g, a);
  else
    out->Format("Gray : %d%%, a:%d%% ", g, a);
  return 1;
}

int KWE_FormatIndexedColor(const CPDF_StateColor* color, CQZ_String8* out, float alpha) {
  if (!HasSpace(color)) return 0;
  out->Format("Index : %d , a: %d%%", QZ_Truncate(color->values[0]), KWE_PercentOf(alpha));
  return 1;
}

namespace {

// Another display setting, such as gray, writes nothing, and KWE_FormatColor then returns 1 with
// empty text.
int FormatByDisplaySpace(CQZ_String8* out, const CPDF_StateColor* color, float alpha,
                         int defColorCS) {
  if (defColorCS == PDF_CS_DEVICERGB) return KWE_FormatRgbOrLabColor(color, out, alpha, 0);
  if (defColorCS == PDF_CS_DEVICECMYK) return KWE_FormatCmykColor(color, out, alpha);
  return 1;
}

}  // namespace

int KWE_FormatColor(CQZ_String8* out, int family, const CPDF_StateColor* color, float alpha,
                    int ownSpace, int defColorCS) {
  *out = CQZ_String8();
  // Only these two cases return 0. A colour without a space gets 0 from its writer, but that
  // result is dropped, so the caller sees 1 and an empty text.
  if (family == -1 || !color) return 0;
  switch (family) {
    case PDF_CS_DEVICEGRAY:
    case PDF_CS_CALGRAY:
      KWE_FormatGrayOrSeparationColor(color, out, alpha, 0);
      break;
    case PDF_CS_DEVICERGB:
    case PDF_CS_CALRGB:
    case PDF_CS_LAB:
      KWE_FormatRgbOrLabColor(color, out, alpha, ownSpace);
      break;
    case PDF_CS_DEVICECMYK:
      KWE_FormatCmykColor(color, out, alpha);
      break;
    case PDF_CS_ICCBASED: {
      // Without a space the count is 0, so no writer runs; a count of 2 leaves the text empty as
      // well.
      const int n = color->space ? color->space->CountComponents() : 0;
      if (n == 1) KWE_FormatGrayOrSeparationColor(color, out, alpha, 0);
      if (n == 3) KWE_FormatRgbOrLabColor(color, out, alpha, ownSpace);
      if (n == 4) KWE_FormatCmykColor(color, out, alpha);
      break;
    }
    case PDF_CS_SEPARATION:
      KWE_FormatGrayOrSeparationColor(color, out, alpha, 1);
      break;
    case PDF_CS_DEVICEN:
    case PDF_CS_PATTERN:
      // The writers find these families unconvertible, so with an RGB display and alpha 1 the text
      // is "R :0%, G :0%, B :0%, a:100%".
      FormatByDisplaySpace(out, color, alpha, defColorCS);
      break;
    case PDF_CS_INDEXED:
      KWE_FormatIndexedColor(color, out, alpha);
      break;
    default:
      break;
  }
  return 1;
}
