#include "render/font/win32/cqz_gdifontlookup.h"

#include <windows.h>

#include "base/cqz_memorymanager.h"

namespace {

// Em height of the fonts created to answer a request; the data read does
// not depend on it.
constexpr int kRequestFontHeight = -10;

// GetFontData takes a table tag with its first letter in the low byte.
DWORD GdiTableTag(uint32_t table) {
  return (table >> 24) | ((table >> 8) & 0xFF00) | ((table << 8) & 0xFF0000) | (table << 24);
}

int CALLBACK OnFontFamily(const LOGFONTA* font, const TEXTMETRICA*, DWORD type, LPARAM param) {
  reinterpret_cast<IQZ_SystemFontFamilyVisitor*>(param)->OnFamily(font->lfFaceName, font->lfCharSet,
                                                                  (type & TRUETYPE_FONTTYPE) != 0);
  return 1;
}

// A font selected into a DISPLAY device context of its own.
class CQZ_GdiFont : public IQZ_SystemFont, public CQZ_Allocated {
 public:
  CQZ_GdiFont(HDC dc, HFONT font) : dc_(dc), font_(font), previous_(SelectObject(dc, font)) {}
  ~CQZ_GdiFont() override {
    SelectObject(dc_, previous_);
    DeleteObject(font_);
    DeleteDC(dc_);
  }

  CQZ_String8 GetFaceName() override {
    char name[LF_FACESIZE] = {};
    const int length = GetTextFaceA(dc_, LF_FACESIZE, name);
    return length > 0 ? CQZ_String8(name) : CQZ_String8();
  }

  uint8_t GetCharset() override {
    TEXTMETRICA metrics;
    return GetTextMetricsA(dc_, &metrics) ? metrics.tmCharSet : 0;
  }

  int64_t GetDataSize(uint32_t table) override {
    const DWORD size = GetFontData(dc_, GdiTableTag(table), 0, nullptr, 0);
    return size == GDI_ERROR ? -1 : static_cast<int64_t>(size);
  }

  bool ReadData(uint32_t table, int64_t offset, void* buffer, size_t size) override {
    if (offset < 0 || offset > 0xFFFFFFFF || size > 0xFFFFFFFF) return false;
    const DWORD read = GetFontData(dc_, GdiTableTag(table), static_cast<DWORD>(offset), buffer,
                                   static_cast<DWORD>(size));
    return read != GDI_ERROR && read == size;
  }

 private:
  HDC dc_;
  HFONT font_;
  HGDIOBJ previous_;
};

}  // namespace

void CQZ_GdiFontLookup::EnumerateFamilies(IQZ_SystemFontFamilyVisitor* visitor) {
  HDC dc = CreateDCA("DISPLAY", nullptr, nullptr, nullptr);
  if (!dc) return;
  LOGFONTA all = {};
  all.lfCharSet = DEFAULT_CHARSET;
  EnumFontFamiliesExA(dc, &all, OnFontFamily, reinterpret_cast<LPARAM>(visitor), 0);
  DeleteDC(dc);
}

IQZ_SystemFont* CQZ_GdiFontLookup::MatchFont(const QZ_SystemFontRequest& request) {
  HFONT font = CreateFontA(kRequestFontHeight, 0, 0, 0, request.weight, request.italic, 0, 0,
                           request.charset, OUT_TT_ONLY_PRECIS, CLIP_DEFAULT_PRECIS,
                           DEFAULT_QUALITY, request.pitch_family, request.face_name.c_str());
  if (!font) return nullptr;
  HDC dc = CreateDCA("DISPLAY", nullptr, nullptr, nullptr);
  if (!dc) {
    DeleteObject(font);
    return nullptr;
  }
  IQZ_SystemFont* created = new CQZ_GdiFont(dc, font);
  if (!created) {
    DeleteObject(font);
    DeleteDC(dc);
  }
  return created;
}

void QZ_InstallGdiFontLookup() {
  static CQZ_GdiFontLookup* const lookup = new CQZ_GdiFontLookup;
  QZ_SetSystemFontLookup(lookup);
}
