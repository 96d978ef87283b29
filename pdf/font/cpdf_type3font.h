// Type 3 fonts: glyphs drawn by content procedures of the font itself.
#pragma once

#include <cstdint>

#include "base/cqz_affinematrix.h"
#include "base/cqz_growarray.h"
#include "pdf/font/cpdf_simplefont.h"
#include "pdf/font/cpdf_type3char.h"

class IPDF_ResourceLoader;

// Glyph procedures parsed inside one another on one thread: a procedure may
// show glyphs of another Type 3 font (or a new instance of its own) while it
// is parsed; real fonts nest one or two levels, and the limit stops
// procedures that lead back to themselves.
constexpr int32_t PDF_MAX_TYPE3_GLYPH_NESTING = 8;

class CPDF_Type3Font : public CPDF_SimpleFont {
 public:
  CPDF_Type3Font() : CPDF_SimpleFont(PDF_FONT_TYPE3) {}
  ~CPDF_Type3Font() override;

  // The glyph of the code, parsed on first request; null when the font has
  // no procedure for it, no loader yet, or the glyph is being parsed (a
  // glyph that shows itself).
  // The font owns it and keeps it while the font lives.
  CPDF_Type3Char* LoadChar(uint32_t code);
  // The resources of the page that uses the font, for fonts without their
  // own (borrowed; the document's).
  void SetPageResources(CPDF_Dictionary* resources);
  // The loader through which glyph procedures reach the document's
  // resources (borrowed); glyphs are parsed only once one is set.
  void SetResourceLoader(IPDF_ResourceLoader* loader);
  const CQZ_AffineMatrix& GetFontMatrix() const { return font_matrix_; }
  CPDF_Dictionary* GetFontResources() const { return font_resources_; }

  int32_t GetCharWidthF(uint32_t code) override;
  int32_t GetGlyphWidth(uint32_t code) override { return GetCharWidthF(code); }
  void GetCharBBox(uint32_t code, CQZ_RectI& box) override;
  bool IsGlyphAvailable(uint32_t) override { return false; }

 protected:
  bool v_Load() override;
  void LoadGlyphMap() override {}

 private:
  // A cached glyph that must be parsed again now that page resources are
  // known.
  bool NeedsReparse(uint32_t code) const;
  CPDF_Type3Char* ParseChar(uint32_t code, CPDF_Stream* procedure);
  void ConvertMetrics(CPDF_Type3Char* glyph) const;

  int32_t type3_widths_[256] = {};  // 1/1000 text space, 0 unset
  CPDF_Dictionary* char_procs_ = nullptr;
  CPDF_Dictionary* page_resources_ = nullptr;
  CPDF_Dictionary* font_resources_ = nullptr;
  IPDF_ResourceLoader* loader_ = nullptr;
  CPDF_Type3Char* chars_[256] = {};  // owned
  bool parsed_with_page_resources_[256] = {};
  bool in_progress_[256] = {};
  // Glyphs replaced by a new parse, kept alive because text objects and
  // the renderer may still hold them; at most one per code.
  CQZ_TypedArray<CPDF_Type3Char*> replaced_;
  CQZ_AffineMatrix font_matrix_;
  CQZ_RectI declared_bbox_;  // the FontBBox, before the metrics are checked
  bool metrics_from_glyphs_ = false;
};
