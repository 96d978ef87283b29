#include "render/font/cqz_font.h"

#include "render/font/cqz_fontmgr.h"
#include "render/font/cqz_substfont.h"
#include "render/font/qz_fontenginelock.h"

CQZ_Font::~CQZ_Font() {
  ReleaseFace();
  delete subst_;
}

void CQZ_Font::ReleaseFace() {
  if (!face_) return;
  if (owns_face_) {
    CQZ_LockGuard engine(QZ_GetFontEngineLock());
    FT_Done_Face(face_);
  } else {
    QZ_GetFontMgr()->ReleaseFace(face_);
  }
  face_ = nullptr;
  owns_face_ = false;
}

bool CQZ_Font::LoadEmbedded(const uint8_t* data, size_t size) {
  ReleaseFace();
  face_ = QZ_NewMemoryFace(data, size);
  owns_face_ = face_ != nullptr;
  return owns_face_;
}

bool CQZ_Font::LoadSubstitute(const CQZ_String8& name, bool truetype, uint32_t pdf_flags,
                              int32_t weight, int32_t italic_angle, uint32_t code_page) {
  ReleaseFace();
  delete subst_;
  subst_ = new CQZ_SubstFont;
  if (!subst_) return true;
  face_ = QZ_GetFontMgr()->FindSubstFont(name, truetype, pdf_flags, weight, italic_angle, code_page,
                                         subst_);
  return true;
}

int32_t CQZ_Font::GetGlyphWidth(uint32_t glyph_index) {
  if (!face_) return 0;
  CQZ_LockGuard engine(QZ_GetFontEngineLock());
  if (FT_Load_Glyph(face_, glyph_index, FT_LOAD_NO_SCALE | FT_LOAD_IGNORE_GLOBAL_ADVANCE_WIDTH) !=
      0) {
    return 0;
  }
  const int64_t advance = face_->glyph->metrics.horiAdvance;
  if (face_->units_per_EM == 0) return static_cast<int32_t>(advance);
  return static_cast<int32_t>(advance * 1000 / face_->units_per_EM);
}
