/*
 * Answers the mapper's font questions with GDI calls. Listing families uses a short-lived display
 * context and passes each result straight to the visitor, while matching creates a GDI font and
 * hands it to QZ_SelectGdiFont to be wrapped. The QZ_Gdi functions then read name, charset and
 * bytes from whatever font is selected in the context they receive.
 */
#include "render/font/win32/cqz_gdifontlookup.h"

#include <windows.h>

#include "render/font/win32/qz_gdifontdata_internal.h"

namespace {

// Em height of the fonts created to answer a request; the data read does
// not depend on it.
constexpr int kRequestFontHeight = -10;

// GetFontData takes a table tag with its first letter in the low byte.
DWORD GdiTableTag(uint32_t table) {
  // Reverses the four bytes: 'name', 0x6E616D65, becomes 0x656D616E. Table 0 stays 0, which
  // GetFontData takes as the font's own data.
  return (table >> 24) | ((table >> 8) & 0xFF00) | ((table << 8) & 0xFF0000) | (table << 24);
}

int CALLBACK OnFontFamily(const LOGFONTA* font, const TEXTMETRICA*, DWORD type, LPARAM param) {
  reinterpret_cast<IQZ_SystemFontFamilyVisitor*>(param)->OnFamily(font->lfFaceName, font->lfCharSet,
                                                                  (type & TRUETYPE_FONTTYPE) != 0);
  // Nonzero keeps the enumeration going.
  return 1;
}

}  // namespace

CQZ_String8 QZ_GdiFaceName(HDC dc) {
  char name[LF_FACESIZE] = {};
  const int length = GetTextFaceA(dc, LF_FACESIZE, name);
  return length > 0 ? CQZ_String8(name) : CQZ_String8();
}

uint8_t QZ_GdiCharset(HDC dc) {
  TEXTMETRICA metrics;
  return GetTextMetricsA(dc, &metrics) ? metrics.tmCharSet : 0;
}

int64_t QZ_GdiDataSize(HDC dc, uint32_t table) {
  // With no buffer GetFontData reports the size instead of copying.
  const DWORD size = GetFontData(dc, GdiTableTag(table), 0, nullptr, 0);
  return size == GDI_ERROR ? -1 : static_cast<int64_t>(size);
}

bool QZ_GdiReadData(HDC dc, uint32_t table, int64_t offset, void* buffer, size_t size) {
  // GDI takes 32-bit values, so larger ones are refused before the casts could cut them.
  if (offset < 0 || offset > 0xFFFFFFFF || size > 0xFFFFFFFF) return false;
  const DWORD read = GetFontData(dc, GdiTableTag(table), static_cast<DWORD>(offset), buffer,
                                 static_cast<DWORD>(size));
  return read != GDI_ERROR && read == size;
}

void CQZ_GdiFontLookup::EnumerateFamilies(IQZ_SystemFontFamilyVisitor* visitor) {
  HDC dc = CreateDCA("DISPLAY", nullptr, nullptr, nullptr);
  if (!dc) return;
  LOGFONTA all = {};
  // Asks for all charsets; a family can therefore reach the visitor once for each charset it
  // supports.
  all.lfCharSet = DEFAULT_CHARSET;
  EnumFontFamiliesExA(dc, &all, OnFontFamily, reinterpret_cast<LPARAM>(visitor), 0);
  DeleteDC(dc);
}

IQZ_SystemFont* CQZ_GdiFontLookup::MatchFont(const QZ_SystemFontRequest& request) {
  HFONT font = CreateFontA(kRequestFontHeight, 0, 0, 0, request.weight, request.italic, 0, 0,
                           request.charset, OUT_TT_ONLY_PRECIS, CLIP_DEFAULT_PRECIS,
                           DEFAULT_QUALITY, request.pitch_family, request.face_name.c_str());
  return QZ_SelectGdiFont<CQZ_GdiSelectedFont<IQZ_SystemFont>>(font);
}

void QZ_InstallGdiFontLookup() {
  static CQZ_GdiFontLookup* const lookup = new CQZ_GdiFontLookup;
  QZ_SetSystemFontLookup(lookup);
}
