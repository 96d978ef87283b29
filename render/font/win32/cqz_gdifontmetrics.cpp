/*
 * Measures fonts through GDI for callers that need numbers rather than font bytes. A description
 * is turned into a font with an em of 1000 units, selected into a device context by the shared
 * helper, and then queried for outline metrics or advance widths. Finding a TrueType font is a
 * separate step that replaces a wish with the description of an installed face, ready to be
 * measured.
 */
#include "render/font/win32/cqz_gdifontmetrics.h"

#include <windows.h>

#include <cstring>

#include "render/font/win32/qz_gdifontdata_internal.h"

namespace {

// Em height of a measured font: every metric comes in thousandths of the em.
constexpr LONG kMeasuredEmHeight = -1000;

class CQZ_GdiMeasuredFont : public CQZ_GdiSelectedFont<IQZ_MeasuredFont> {
 public:
  using CQZ_GdiSelectedFont<IQZ_MeasuredFont>::CQZ_GdiSelectedFont;

  // The structure has strings behind it and so varies in size: the first call asks for the size,
  // the second fills a buffer of that size. On failure metrics is left untouched.
  bool GetOutlineMetrics(QZ_OutlineFontMetrics* metrics) override {
    const UINT size = GetOutlineTextMetricsA(dc_, 0, nullptr);
    if (size < sizeof(OUTLINETEXTMETRICA)) return false;
    auto* outline = static_cast<OUTLINETEXTMETRICA*>(QZ_AllocEx(size, QZ_ALLOC_MAYFAIL));
    const bool read = outline && GetOutlineTextMetricsA(dc_, size, outline) != 0;
    if (read) {
      // GDI gives this angle in tenths of a degree, and it is passed on unconverted.
      metrics->italic_angle = outline->otmItalicAngle;
      metrics->cap_height = static_cast<int32_t>(outline->otmsCapEmHeight);
      metrics->box_left = outline->otmrcFontBox.left;
      metrics->box_top = outline->otmrcFontBox.top;
      metrics->box_right = outline->otmrcFontBox.right;
      metrics->box_bottom = outline->otmrcFontBox.bottom;
    }
    QZ_Free(outline);
    return read;
  }

  bool GetCharWidths(uint32_t first, uint32_t last, int32_t* widths) override {
    // Keeps the codes to single bytes, so that the advances fit the 256 entries below.
    if (first > last || last > 255) return false;
    INT advances[256];
    if (!GetCharWidthA(dc_, first, last, advances)) return false;
    // Both arrays count from first: for 32 to 126, widths[0] belongs to code 32 and the caller
    // needs room for 95 values.
    for (uint32_t code = first; code <= last; ++code) widths[code - first] = advances[code - first];
    return true;
  }
};

// Skips fonts that are not TrueType and the '@' faces, which are Windows' rotated variants for
// vertical text.
int CALLBACK OnTrueTypeFont(const LOGFONTA* font, const TEXTMETRICA*, DWORD type, LPARAM param) {
  if (!(type & TRUETYPE_FONTTYPE) || strchr(font->lfFaceName, '@')) return 1;
  *reinterpret_cast<LOGFONTA*>(param) = *font;
  return 0;  // the first one found ends the enumeration
}

}  // namespace

IQZ_MeasuredFont* CQZ_GdiFontMetrics::CreateMeasuredFont(const QZ_SystemFontRequest& description) {
  LOGFONTA logfont = {};
  // A negative height sets the em itself; a positive one would set the cell height, which includes
  // internal leading.
  logfont.lfHeight = kMeasuredEmHeight;
  logfont.lfWidth = 0;
  logfont.lfWeight = description.weight;
  logfont.lfItalic = description.italic ? 1 : 0;
  logfont.lfCharSet = description.charset;
  logfont.lfPitchAndFamily = description.pitch_family;
  // Copies at most 31 characters, leaving the last byte of the zeroed structure as terminator.
  strncpy(logfont.lfFaceName, description.face_name.c_str(), LF_FACESIZE - 1);
  return QZ_SelectGdiFont<CQZ_GdiMeasuredFont>(CreateFontIndirectA(&logfont));
}

bool CQZ_GdiFontMetrics::FindTrueTypeFont(QZ_SystemFontRequest* description) {
  LOGFONTA wanted = {};
  wanted.lfCharSet = description->charset;
  wanted.lfPitchAndFamily = description->pitch_family;
  strncpy(wanted.lfFaceName, description->face_name.c_str(), LF_FACESIZE - 1);
  LOGFONTA found = {};
  HDC dc = GetDC(nullptr);
  if (!dc) return false;
  EnumFontFamiliesExA(dc, &wanted, OnTrueTypeFont, reinterpret_cast<LPARAM>(&found), 0);
  ReleaseDC(nullptr, dc);
  // The name is still empty when the callback accepted no font; description then keeps its old
  // values.
  if (!found.lfFaceName[0]) return false;
  *description = QZ_SystemFontRequest{CQZ_String8(found.lfFaceName), found.lfWeight,
                                      found.lfItalic != 0, found.lfCharSet, found.lfPitchAndFamily};
  return true;
}

// The one instance is never deleted, so the installed pointer stays valid until the process ends.
void QZ_InstallGdiFontMetrics() {
  static CQZ_GdiFontMetrics* const metrics = new CQZ_GdiFontMetrics;
  QZ_SetFontMetricsSource(metrics);
}
