// The common part of the fonts with one byte per char code: the code tables
// of Unicode values, glyph indices, widths and boxes, and the loading they
// share.
#pragma once

#include <cstdint>

#include "pdf/font/cpdf_font.h"
#include "pdf/font/cpdf_fontencoding.h"

class CPDF_SimpleFont : public CPDF_Font {
 public:
  ~CPDF_SimpleFont() override;

  int32_t GetBaseEncoding() const { return base_encoding_; }
  const CPDF_FontEncoding& GetEncoding() const { return encoding_; }

  bool IsUnicodeCompatible() const override;
  uint32_t GetNextChar(const uint8_t* bytes, int32_t size, int32_t& offset) const override;
  int32_t CountChars(const uint8_t*, int32_t size) const override { return size; }
  int32_t AppendCharBytes(CQZ_String8* out, uint32_t code) const override;
  int32_t GetCharSize(uint32_t) const override { return 1; }
  int32_t GlyphFromCharCode(uint32_t code) override;
  int32_t GetCharWidthF(uint32_t code) override;
  void GetCharBBox(uint32_t code, CQZ_RectI& box) override;

 protected:
  explicit CPDF_SimpleFont(int32_t type);

  char16_t v_UnicodeFromCharCode(uint32_t code) override { return encoding_.GetUnicode(code); }
  int32_t v_CharCodeFromUnicode(char16_t unicode) override {
    return encoding_.CharCodeFromUnicode(unicode);
  }
  // Fills the glyph and Unicode tables from the font program; called under
  // the font's lock with a face.
  virtual void LoadGlyphMap() = 0;

  // The load Type1 and TrueType fonts share; missing_flags are the flags
  // of a FontDescriptor without Flags.
  bool LoadCommon(uint32_t missing_flags);
  // The glyph name of a code through the base encoding and Differences.
  const char* GetGlyphName(uint32_t code) const;
  // Width and box of one code from the font program.
  void LoadCharMetrics(uint32_t code);
  bool IsWidthUnset(uint32_t code) const { return widths_[code] == kUnset; }
  void SetWidth(uint32_t code, int32_t width);

  static constexpr uint16_t kUnset = 0xFFFF;  // width or glyph not known

  CPDF_FontEncoding encoding_;
  uint16_t glyph_index_[256];
  CPDF_GlyphNames* differences_ = nullptr;  // owned; while loading (Type3: for good)
  int32_t base_encoding_ = 0;
  bool no_widths_ = true;

 private:
  struct CharBox {
    int16_t left, top, right, bottom;
  };

  void LoadWidths(const CPDF_Dictionary* descriptor);
  void LoadSubstFont();
  void LoadUnicodeFromNames();
  void ApplyAllCap();

  uint16_t widths_[256];
  CharBox boxes_[256] = {};
  bool box_known_[256] = {};
};
