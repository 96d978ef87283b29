// A font resource of a document as page content sees it: the bytes of a shown
// string become char codes, and each code has a width and a glyph box in
// thousandths of an em.
#pragma once

#include <cstdint>

#include "base/cqz_memorymanager.h"
#include "base/cqz_rect.h"

// Font kinds.
enum : int32_t {
  PDF_FONT_TYPE1 = 1,
  PDF_FONT_TRUETYPE = 2,
  PDF_FONT_TYPE3 = 3,
  PDF_FONT_CIDFONT = 4,
};

class CPDF_Font : public CQZ_Allocated {
 public:
  virtual ~CPDF_Font() = default;

  int32_t GetFontType() const { return font_type_; }
  bool IsType3Font() const { return font_type_ == PDF_FONT_TYPE3; }
  bool IsCIDFont() const { return font_type_ == PDF_FONT_CIDFONT; }

  // The code that starts at offset; offset moves past its bytes.
  virtual uint32_t GetNextChar(const uint8_t* bytes, int32_t size, int32_t& offset) const = 0;
  virtual int32_t CountChars(const uint8_t* bytes, int32_t size) const = 0;
  // Bytes of the code in a string.
  virtual int32_t GetCharSize(uint32_t code) const = 0;
  virtual int32_t GetCharWidthF(uint32_t code) = 0;
  // Glyph box: left, top, right, bottom with top the larger y.
  virtual void GetCharBBox(uint32_t code, CQZ_RectI& box) = 0;

 protected:
  explicit CPDF_Font(int32_t font_type) : font_type_(font_type) {}

 private:
  int32_t font_type_;
};
