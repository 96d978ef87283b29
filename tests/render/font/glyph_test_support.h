// Fonts for the glyph cache and text output tests: an embedded program, a
// substitute from the built-in faces, and a substitute without any face.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "font_test_support.h"
#include "render/font/cqz_font.h"
#include "render/font/cqz_fontmgr.h"
#include "render/font/cqz_substfont.h"

namespace glyph_test {

// A mapper that finds nothing: the font keeps its description and no face.
struct NoFaceMapper : IQZ_SystemFontMapper {
  FT_Face MapFont(const CQZ_String8&, bool, uint32_t, int32_t, int32_t, uint32_t,
                  CQZ_SubstFont*) override {
    return nullptr;
  }
};

inline std::unique_ptr<CQZ_Font> FacelessFont() {
  QZ_GetFontMgr()->SetSystemFontMapper(new NoFaceMapper);
  auto font = std::make_unique<CQZ_Font>();
  font->LoadSubstitute("Anything", false, 0, 0, 0, 0);
  QZ_GetFontMgr()->SetSystemFontMapper(nullptr);
  return font;
}

// Liberation Sans from its file; the bytes must outlive the font.
struct EmbeddedFont {
  std::vector<uint8_t> data = ReadFileBytes(kLiberationSans);
  CQZ_Font font;
  EmbeddedFont() { EXPECT_TRUE(font.LoadEmbedded(data.data(), data.size())); }
  uint32_t Glyph(char c) { return FT_Get_Char_Index(font.GetFace(), FT_ULong(c)); }
};

}  // namespace glyph_test
