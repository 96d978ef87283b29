// A font selected into a DISPLAY device context of its own, as both GDI font
// seams create it: it answers with the face name, charset and table bytes
// of the selected font, and releases the font and the context when deleted.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>

#include "base/cqz_memorymanager.h"
#include "base/cqz_string8.h"

CQZ_String8 QZ_GdiFaceName(HDC dc);
uint8_t QZ_GdiCharset(HDC dc);
// As IQZ_SystemFont::GetDataSize and ReadData.
int64_t QZ_GdiDataSize(HDC dc, uint32_t table);
bool QZ_GdiReadData(HDC dc, uint32_t table, int64_t offset, void* buffer, size_t size);

// Interface: IQZ_SystemFont or an interface derived from it.
template <class Interface>
class CQZ_GdiSelectedFont : public Interface, public CQZ_Allocated {
 public:
  CQZ_GdiSelectedFont(HDC dc, HFONT font)
      : dc_(dc), font_(font), previous_(SelectObject(dc, font)) {}
  ~CQZ_GdiSelectedFont() override {
    SelectObject(dc_, previous_);
    DeleteObject(font_);
    DeleteDC(dc_);
  }
  CQZ_GdiSelectedFont(const CQZ_GdiSelectedFont&) = delete;
  CQZ_GdiSelectedFont& operator=(const CQZ_GdiSelectedFont&) = delete;

  CQZ_String8 GetFaceName() override { return QZ_GdiFaceName(dc_); }
  uint8_t GetCharset() override { return QZ_GdiCharset(dc_); }
  int64_t GetDataSize(uint32_t table) override { return QZ_GdiDataSize(dc_, table); }
  bool ReadData(uint32_t table, int64_t offset, void* buffer, size_t size) override {
    return QZ_GdiReadData(dc_, table, offset, buffer, size);
  }

 protected:
  HDC dc_;

 private:
  HFONT font_;
  HGDIOBJ previous_;
};

// The font selected into a new DISPLAY context; null, with the font
// deleted, when there is no context.
template <class Font>
Font* QZ_SelectGdiFont(HFONT font) {
  if (!font) return nullptr;
  HDC dc = CreateDCA("DISPLAY", nullptr, nullptr, nullptr);
  Font* selected = dc ? new Font(dc, font) : nullptr;
  if (!selected) {
    DeleteObject(font);
    if (dc) DeleteDC(dc);
  }
  return selected;
}
