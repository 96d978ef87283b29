/*
 * Loads a font's face, from memory or through the font manager, and gives glyph advances and
 * outlines from it. The face is either this font's own or the manager's, and owns_face_ decides
 * how it is given back. For a path, GlyphPathMatrix works out the stretch and slant, FreeType
 * applies them while it loads the glyph, and the Outline callbacks feed a QZ_OutlineWriter twice:
 * once to count points, once to fill them in. Each load overwrites the face's single glyph slot,
 * so the font engine lock is held from the load until the slot has been read.
 */
#include "render/font/cqz_font.h"

#include FT_OUTLINE_H

#include "base/qz_stageclock.h"
#include "render/ge/cqz_vectorpath.h"

#include "render/font/cqz_fontmgr.h"
#include "render/font/cqz_substfont.h"
#include "render/font/qz_fontenginelock.h"

namespace {

// FreeType units of an outline at the face's pixel size: 64 pixels per em
// of 64 units each.
constexpr float kUnitsPerEm = 4096.0f;

// Collects an outline into a path; a first pass with no path only counts
// the points.
struct QZ_OutlineWriter {
  CQZ_VectorPath* path;  // null while counting
  int count;
  FT_Vector current;

  // Coordinates become fractions of an em here: 2048 gives 0.5. current stays in FreeType units,
  // because OutlineConicTo computes its control points from it.
  void Add(const FT_Vector* point, int flag) {
    if (path) path->SetPoint(count, point->x / kUnitsPerEm, point->y / kUnitsPerEm, flag);
    ++count;
    current = *point;
  }

  // Drops a figure that ends the path as a move and one point on it, or a
  // move and a Bezier that never leaves it.
  void TrimDegenerateFigure() {
    // The counting pass has no points to compare and trims nothing, so its count is an upper bound
    // for the second pass.
    if (!path) return;
    const QZ_PathPoint* p = path->GetPoints();
    const auto same = [](const QZ_PathPoint& a, const QZ_PathPoint& b) {
      return a.x == b.x && a.y == b.y;
    };
    // Exact comparison of floats works, as equal FreeType coordinates go through the same
    // division.
    if (count >= 2 && p[count - 2].flag == QZ_PT_MOVETO && same(p[count - 1], p[count - 2])) {
      count -= 2;
    } else if (count >= 4 && p[count - 4].flag == QZ_PT_MOVETO &&
               same(p[count - 3], p[count - 4]) && same(p[count - 2], p[count - 4]) &&
               same(p[count - 1], p[count - 4])) {
      count -= 4;
    }
  }

  void CloseLastFigure() {
    if (path && count > 0) path->GetPoints()[count - 1].flag |= QZ_PT_CLOSEFIGURE;
  }
};

int OutlineMoveTo(const FT_Vector* to, void* user) {
  QZ_OutlineWriter* writer = static_cast<QZ_OutlineWriter*>(user);
  // A new move ends the figure before it. When that figure is dropped, the last point left belongs
  // to an earlier one that already has its close flag, so setting the flag again changes nothing.
  // On the first move both calls do nothing.
  writer->TrimDegenerateFigure();
  writer->CloseLastFigure();
  writer->Add(to, QZ_PT_MOVETO);
  return 0;
}

int OutlineLineTo(const FT_Vector* to, void* user) {
  static_cast<QZ_OutlineWriter*>(user)->Add(to, QZ_PT_LINETO);
  return 0;
}

// A quadratic segment as the cubic with the same curve.
int OutlineConicTo(const FT_Vector* control, const FT_Vector* to, void* user) {
  QZ_OutlineWriter* writer = static_cast<QZ_OutlineWriter*>(user);
  const FT_Vector start = writer->current;
  // The cubic's control points lie two thirds of the way from each end to the quadratic's control
  // point. With start 0, control 300 and end 600 they are 200 and 400. Integer division loses less
  // than one unit, 1/4096 em.
  const FT_Vector first = {start.x + 2 * (control->x - start.x) / 3,
                           start.y + 2 * (control->y - start.y) / 3};
  const FT_Vector second = {control->x + (to->x - control->x) / 3,
                            control->y + (to->y - control->y) / 3};
  writer->Add(&first, QZ_PT_BEZIERTO);
  writer->Add(&second, QZ_PT_BEZIERTO);
  writer->Add(to, QZ_PT_BEZIERTO);
  return 0;
}

int OutlineCubicTo(const FT_Vector* control1, const FT_Vector* control2, const FT_Vector* to,
                   void* user) {
  QZ_OutlineWriter* writer = static_cast<QZ_OutlineWriter*>(user);
  writer->Add(control1, QZ_PT_BEZIERTO);
  writer->Add(control2, QZ_PT_BEZIERTO);
  writer->Add(to, QZ_PT_BEZIERTO);
  return 0;
}

// The two zeros are FreeType's shift and delta, so coordinates reach the callbacks unchanged. Each
// callback returns 0, since any other value would stop the decomposition.
const FT_Outline_Funcs kOutlineFuncs = {
    OutlineMoveTo, OutlineLineTo, OutlineConicTo, OutlineCubicTo, 0, 0};

// Without FT_LOAD_NO_BITMAP a face with embedded bitmaps could yield one, and LoadGlyphPath
// accepts only outlines. Hinting stays on for SFNT faces alone.
FT_Int32 GlyphLoadFlags(FT_Face face) {
  return FT_LOAD_NO_BITMAP | (FT_IS_SFNT(face) ? 0 : FT_LOAD_NO_HINTING);
}

}  // namespace

CQZ_Font::~CQZ_Font() {
  ReleaseFace();
  delete subst_;
}

// Clearing both fields makes a second call harmless, so the loaders and the destructor can call
// this in any state.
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
  // The result is true here as well; the font then has no face, so widths are 0 and paths null.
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
  // Font units, as the glyph is loaded unscaled. An advance of 1229 at 2048 units per em gives
  // 600, the fraction being cut off.
  const int64_t advance = face_->glyph->metrics.horiAdvance;
  if (face_->units_per_EM == 0) return static_cast<int32_t>(advance);
  return static_cast<int32_t>(advance * 1000 / face_->units_per_EM);
}

bool CQZ_Font::SlantsGlyphs() const {
  return subst_ && (subst_->flags & QZ_SUBST_MULTIPLEMASTER) && (subst_->flags & QZ_SUBST_ITALIC) &&
         face_ && !(face_->style_flags & FT_STYLE_FLAG_ITALIC);
}

// The transform of a glyph outline: a built-in substitute is stretched to
// the PDF width (its faces have no width axis) and slanted when italic.
// Called under the font engine lock.
FT_Matrix CQZ_Font::GlyphPathMatrix(uint32_t glyph_index, int32_t dest_width) {
  // Identity in 16.16 fixed point, where 0x10000 is 1.0. The code below reads face_ unchecked, so
  // the caller must have made sure there is one.
  FT_Matrix matrix = {0x10000, 0, 0, 0x10000};
  if (!subst_ || !(subst_->flags & QZ_SUBST_MULTIPLEMASTER)) return matrix;
  if (dest_width > 0 && face_->units_per_EM != 0 &&
      FT_Load_Glyph(face_, glyph_index, FT_LOAD_NO_SCALE | FT_LOAD_IGNORE_GLOBAL_ADVANCE_WIDTH) ==
          0) {
    const int64_t advance = face_->glyph->metrics.horiAdvance * 1000 / face_->units_per_EM;
    // A PDF width of 500 against an advance of 600 gives 54613, a horizontal scale of about 0.83.
    // A zero advance leaves the scale at 1.
    if (advance > 0) matrix.xx = static_cast<FT_Fixed>(int64_t{dest_width} * 0x10000 / advance);
  }
  if (SlantsGlyphs()) {
    // An angle of -12 gives 7864, so x moves right by 0.12 for each unit of y: a negative angle
    // leans the glyph to the right.
    matrix.xy = static_cast<FT_Fixed>(-int64_t{subst_->italic_angle} * 0x10000 / 100);
  }
  return matrix;
}

CQZ_VectorPath* CQZ_Font::LoadGlyphPath(uint32_t glyph_index, int32_t dest_width) {
  CQZ_StageScope stage(QZ_STAGE_FONTS);
  if (!face_) return nullptr;
  CQZ_LockGuard engine(QZ_GetFontEngineLock());
  // Must come before the load below, since it may load the same glyph unscaled into the slot.
  FT_Matrix matrix = GlyphPathMatrix(glyph_index, dest_width);
  FT_Set_Transform(face_, &matrix, nullptr);
  const FT_Error error = FT_Load_Glyph(face_, glyph_index, GlyphLoadFlags(face_));
  // The transform stays on the face until reset, and the face may belong to the manager. It is
  // cleared before the error check so that no return leaves it behind.
  FT_Set_Transform(face_, nullptr, nullptr);
  if (error != 0 || face_->glyph->format != FT_GLYPH_FORMAT_OUTLINE) return nullptr;

  QZ_OutlineWriter writer = {nullptr, 0, {0, 0}};
  if (FT_Outline_Decompose(&face_->glyph->outline, &kOutlineFuncs, &writer) != 0 ||
      writer.count == 0) {
    return nullptr;
  }
  CQZ_VectorPath* path = new CQZ_VectorPath;
  if (!path || !path->SetPointCount(writer.count)) {
    delete path;
    return nullptr;
  }
  // Count and current start again from zero for the filling pass, which walks the same outline.
  writer = {path, 0, {0, 0}};
  FT_Outline_Decompose(&face_->glyph->outline, &kOutlineFuncs, &writer);
  // No move follows the last figure, so its trimming and closing are done here. A glyph made of
  // one degenerate figure ends up with no points and gives null.
  writer.TrimDegenerateFigure();
  if (writer.count == 0) {
    delete path;
    return nullptr;
  }
  // Cuts off the points that were counted but then dropped as degenerate.
  path->TrimPoints(writer.count);
  writer.CloseLastFigure();
  return path;
}
