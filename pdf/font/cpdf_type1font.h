// Type1 (and MMType1) fonts, the standard 14 among them.
#pragma once

#include <cstdint>

#include "pdf/font/cpdf_simplefont.h"

// Standard-font indices with an encoding of their own.
constexpr int32_t PDF_STANDARD_SYMBOL = 12;
constexpr int32_t PDF_STANDARD_ZAPFDINGBATS = 13;

class CPDF_Type1Font : public CPDF_SimpleFont {
 public:
  CPDF_Type1Font() : CPDF_SimpleFont(PDF_FONT_TYPE1) {}

  // The standard-font index (0 Courier ... 13 ZapfDingbats), -1 for others.
  int32_t GetStandardIndex() const { return standard_index_; }
  bool IsStandardFont() const override { return !IsEmbedded() && standard_index_ >= 0; }

 protected:
  bool v_Load() override;
  void LoadGlyphMap() override;

 private:
  bool IsSymbolOrDingbats() const {
    return standard_index_ == PDF_STANDARD_SYMBOL || standard_index_ == PDF_STANDARD_ZAPFDINGBATS;
  }
  void LoadProgramGlyphs(FT_Face face);
  void LoadSubstituteGlyphs(FT_Face face);

  int32_t standard_index_ = -1;
};
