// The font side of the variable-text engine, implemented by its caller: the
// engine knows no fonts and asks here for widths, metrics and font indexes.
#pragma once

#include <cstdint>

class IPDF_VariableTextProvider {
 public:
  // Advance in 1/1000 of the font size.
  virtual int32_t GetCharWidth(int32_t font_index, uint16_t character, int32_t word_style) = 0;
  // Ascent (positive) and descent (negative) in 1/1000 of the font size.
  virtual int32_t GetTypeAscent(int32_t font_index) = 0;
  virtual int32_t GetTypeDescent(int32_t font_index) = 0;
  // A font index that can show the character, -1 when none.
  virtual int32_t GetCharFontIndex(uint16_t character, int32_t charset,
                                   int32_t preferred_font_index) = 0;
  // Non-zero when the character belongs to a word that is not to be broken.
  virtual int32_t IsWordChar(uint16_t character) = 0;
  // Font index of empty lines and default properties.
  virtual int32_t GetDefaultFontIndex() = 0;
  virtual ~IPDF_VariableTextProvider() = default;
};
