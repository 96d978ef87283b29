// The engine font a PDF font owns: a FreeType face made from the program
// embedded in the document, or a substitute face the font manager found for
// the font's name and style.
#pragma once

#include <cstddef>
#include <cstdint>

#include <ft2build.h>
#include FT_FREETYPE_H

#include "base/cqz_memorymanager.h"
#include "base/cqz_string8.h"

struct CQZ_SubstFont;
class CQZ_VectorPath;

class CQZ_Font : public CQZ_Allocated {
 public:
  CQZ_Font() = default;
  ~CQZ_Font();
  CQZ_Font(const CQZ_Font&) = delete;
  CQZ_Font& operator=(const CQZ_Font&) = delete;

  // Opens an embedded program (face 0, 64 pixels per em) as this font's own
  // face. The bytes stay the caller's and must outlive the font. False, and
  // no face, when FreeType refuses them.
  bool LoadEmbedded(const uint8_t* data, size_t size);

  // Makes the substitute description and asks the font manager for a face
  // (there may be none). weight: the stem width x 5; code_page: 0 for simple
  // fonts, 932, 936, 949, 950 or 1200 for CID fonts. Always true.
  bool LoadSubstitute(const CQZ_String8& name, bool truetype, uint32_t pdf_flags, int32_t weight,
                      int32_t italic_angle, uint32_t code_page);

  // The glyph's advance in 1/1000 em (the raw advance when the face has no
  // units per em); 0 when it cannot be loaded.
  int32_t GetGlyphWidth(uint32_t glyph_index);

  // The outline of a glyph at unit size (1.0 = one em), owned by the caller;
  // null for a font without a face, a glyph FreeType cannot load or an
  // empty outline. dest_width: the PDF width in 1/1000 em that a built-in
  // substitute face is fitted to (0 for none); substitutes asked as italic
  // are slanted.
  CQZ_VectorPath* LoadGlyphPath(uint32_t glyph_index, int32_t dest_width);

  // Borrowed; valid while the font lives.
  FT_Face GetFace() const { return face_; }
  const CQZ_SubstFont* GetSubstFont() const { return subst_; }
  // A built-in substitute asked as italic whose face is upright: its glyphs
  // are slanted by the italic angle. An italic built-in face is not.
  bool SlantsGlyphs() const;
  bool OwnsFace() const { return owns_face_; }

 private:
  void ReleaseFace();
  FT_Matrix GlyphPathMatrix(uint32_t glyph_index, int32_t dest_width);

  FT_Face face_ = nullptr;
  CQZ_SubstFont* subst_ = nullptr;  // owned
  bool owns_face_ = false;          // made from embedded data, else the manager's
};
