// The page frame, state, clips and paths of the PostScript generator.
#include "render/ps/cqz_psgenerator.h"

#include <cstring>

#include "base/cqz_affinematrix.h"
#include "base/cqz_string8view.h"
#include "base/cqz_textbuilder.h"
#include "render/ge/cqz_vectorpath.h"
#include "render/ge/iqz_devicedriver.h"
#include "render/ps/cqz_psoutput.h"

namespace {

// Operator aliases of the page, defined once inside its save.
constexpr const char kProcedureSet[] =
    "\nsave\n"
    "/im/initmatrix load def\n"
    "/n/newpath load def/m/moveto load def/l/lineto load def/c/curveto load def/h/closepath load "
    "def\n"
    "/f/fill load def/F/eofill load def/s/stroke load def/W/clip load def/W*/eoclip load def\n"
    "/rg/setrgbcolor load def/J/setlinecap load def/j/setlinejoin load def/w/setlinewidth load "
    "def/M/setmiterlimit load def/d/setdash load def\n"
    "/q/gsave load def/Q/grestore load def/iM/imagemask load def\n"
    "/Tj/show load def/Ff/findfont load def/Fs/scalefont load def/Sf/setfont load def\n"
    "/cm/concat load def/Cm/currentmatrix load def/mx/matrix load def/sm/setmatrix load def\n";
constexpr const char kPageEnd[] = "\nrestore\n";

// Bytes reserved per path point before the text is built.
constexpr int32_t kPathBytesPerPoint = 10;

void AppendMatrix(CQZ_TextBuilder& text, const CQZ_AffineMatrix& m) {
  text << "[" << m.a << " " << m.b << " " << m.c << " " << m.d << " " << m.e << " " << m.f
       << "]cm ";
}

bool SameDashes(const CQZ_StrokeStyle& a, const CQZ_StrokeStyle& b) {
  if (a.dash_count != b.dash_count || a.dash_phase != b.dash_phase) return false;
  for (int i = 0; i < a.dash_count; ++i) {
    if (a.dash_array[i] != b.dash_array[i]) return false;
  }
  return true;
}

CQZ_RectI OuterBox(CQZ_RectF box, const CQZ_AffineMatrix* matrix) {
  if (matrix) box.Transform(*matrix);
  return box.GetOuterRect();
}

}  // namespace

CQZ_PSGenerator::~CQZ_PSGenerator() {
  for (int32_t i = 0; i < fonts_.GetSize(); ++i) delete fonts_[i];
}

void CQZ_PSGenerator::Init(CQZ_PSOutput* output, int level, int width, int height) {
  output_ = output;
  level_ = level;
  clip_box_ = CQZ_RectI{0, 0, width, height};
  stroke_valid_ = false;
  color_valid_ = false;
  started_ = false;
  failed_ = false;
}

void CQZ_PSGenerator::Write(const char* text, int length) {
  if (failed_) return;
  if (length < 0) length = static_cast<int>(std::strlen(text));
  if (!output_ || !output_->Write(text, length)) failed_ = true;
}

void CQZ_PSGenerator::Write(const CQZ_ByteBuffer& text) {
  if (text.HasFailed()) {
    failed_ = true;  // a half-built operation would corrupt the page
    return;
  }
  Write(reinterpret_cast<const char*>(text.GetBuffer()), text.GetSize());
}

int CQZ_PSGenerator::EnsureStarted() {
  if (!started_ && !failed_) {
    Write(kProcedureSet, sizeof(kProcedureSet) - 1);
    started_ = true;
  }
  return failed_ ? 0 : 1;
}

void CQZ_PSGenerator::Finish() {
  if (!started_) return;
  Write(kPageEnd, sizeof(kPageEnd) - 1);
  started_ = false;
}

void CQZ_PSGenerator::SaveState() {
  Write("q\n");
  // Beyond the bound the box is not pushed; the matching restore then keeps
  // the current box, which only errs on the wide side.
  if (clip_stack_.GetSize() < QZ_PS_MAX_SAVED_CLIPS) clip_stack_.Add(clip_box_);
}

void CQZ_PSGenerator::RestoreState(bool keep_saved) {
  Write(keep_saved ? "Q\nq\n" : "Q\n");
  stroke_valid_ = false;
  color_valid_ = false;
  int32_t size = clip_stack_.GetSize();
  if (size == 0) return;
  clip_box_ = clip_stack_[size - 1];
  if (!keep_saved) clip_stack_.SetSize(size - 1);
}

int CQZ_PSGenerator::GetClipBox(CQZ_RectI* rect) const {
  *rect = clip_box_;
  return 1;
}

void CQZ_PSGenerator::IntersectClipBox(const CQZ_RectI& rect) { clip_box_.Intersect(rect); }

int CQZ_PSGenerator::SetClipPathFill(const CQZ_VectorPath* path, const CQZ_AffineMatrix* matrix,
                                     int fill_mode) {
  if (!EnsureStarted()) return 0;
  WritePath(path, matrix);
  IntersectClipBox(OuterBox(path->GetBoundingBox(), matrix));
  Write((fill_mode & QZ_FILL_RULE_MASK) == 2 ? "W n\n" : "W* n\n");
  return failed_ ? 0 : 1;
}

int CQZ_PSGenerator::SetClipPathStroke(const CQZ_VectorPath* path, const CQZ_AffineMatrix* matrix,
                                       const CQZ_StrokeStyle* style) {
  if (!style || !EnsureStarted()) return 0;
  SetStrokeState(style);
  if (matrix) {
    CQZ_TextBuilder text;
    text << "mx Cm ";
    AppendMatrix(text, *matrix);
    Write(text);
  }
  WritePath(path, nullptr);
  IntersectClipBox(OuterBox(path->GetBoundingBoxEx(style->line_width, style->miter_limit), matrix));
  Write(matrix ? "strokepath W n sm\n" : "strokepath W n\n");
  return failed_ ? 0 : 1;
}

void CQZ_PSGenerator::SetStrokeState(const CQZ_StrokeStyle* style) {
  const CQZ_StrokeStyle& s = *style;
  CQZ_TextBuilder text;
  const bool all = !stroke_valid_;
  if (all || s.line_cap != cur_stroke_.line_cap) text << s.line_cap << " J\n";
  if (all || !SameDashes(s, cur_stroke_)) {
    text << "[";
    for (int i = 0; i < s.dash_count; ++i) text << s.dash_array[i] << " ";
    text << "]" << s.dash_phase << " d\n";
  }
  if (all || s.line_join != cur_stroke_.line_join) text << s.line_join << " j\n";
  if (all || s.line_width != cur_stroke_.line_width) text << s.line_width << " w\n";
  if (all || s.miter_limit != cur_stroke_.miter_limit) text << s.miter_limit << " M\n";
  if (text.GetSize()) Write(text);
  // A copy that cannot hold the dashes leaves the cache invalid, so the
  // next stroke writes everything again.
  stroke_valid_ = cur_stroke_.Copy(s);
}

void CQZ_PSGenerator::SetColor(uint32_t argb) {
  if (color_valid_ && cur_color_ == argb) return;
  CQZ_TextBuilder text;
  text << ((argb >> 16) & 0xFF) / 255.0 << " " << ((argb >> 8) & 0xFF) / 255.0 << " "
       << (argb & 0xFF) / 255.0 << " rg\n";
  Write(text);
  cur_color_ = argb;
  color_valid_ = true;
}

// A figure always begins with a moveto: a path whose first point is not a
// move gets one there, since a lineto without a current point is an error
// that ends the whole print job. A Bezier triple cut short by the end of
// the path is dropped.
void CQZ_PSGenerator::WritePath(const CQZ_VectorPath* path, const CQZ_AffineMatrix* matrix) {
  const int count = path->GetPointCount();
  const QZ_PathPoint* points = path->GetPoints();
  CQZ_TextBuilder text;
  text.EstimateSize(count > INT32_MAX / kPathBytesPerPoint ? INT32_MAX
                                                           : count * kPathBytesPerPoint);
  auto point = [&](int i) {
    float x = points[i].x;
    float y = points[i].y;
    if (matrix) matrix->TransformPoint(x, y);
    text << x << " " << y;
  };
  for (int i = 0; i < count; ++i) {
    const int type = points[i].flag & QZ_PT_TYPE;
    if (type == QZ_PT_MOVETO || i == 0) {
      point(i);
      text << " m ";
    } else if (type == QZ_PT_LINETO) {
      point(i);
      text << ((points[i].flag & QZ_PT_CLOSEFIGURE) ? " l h " : " l ");
    } else {
      if (i + 2 >= count) break;
      point(i);
      text << " ";
      point(i + 1);
      text << " ";
      point(i + 2);
      text << ((points[i + 2].flag & QZ_PT_CLOSEFIGURE) ? " c h\n" : " c\n");
      i += 2;
    }
  }
  Write(text);
}

// Paints nothing (and leaves no current path behind) when neither a fill
// nor a stroke would show: a colour of 0 paints nothing.
int CQZ_PSGenerator::DrawPath(const CQZ_VectorPath* path, const CQZ_AffineMatrix* matrix,
                              const CQZ_StrokeStyle* style, uint32_t fill_argb,
                              uint32_t stroke_argb, int fill_mode) {
  if (!EnsureStarted()) return 0;
  const int rule = fill_argb ? fill_mode & QZ_FILL_RULE_MASK : 0;
  const bool stroke = style && stroke_argb;
  if (rule && (fill_argb >> 24) < 255) return 0;
  if (stroke && (stroke_argb >> 24) < 255) return 0;
  if (!rule && !stroke) return 1;
  if (stroke) {
    SetStrokeState(style);
    if (matrix) {
      CQZ_TextBuilder text;
      text << "mx Cm ";
      AppendMatrix(text, *matrix);
      Write(text);
    }
  }
  WritePath(path, stroke ? nullptr : matrix);
  if (rule) {
    SetColor(fill_argb);
    if (rule == 2) {
      Write(stroke ? "q f Q " : "f");
    } else {
      Write(stroke ? "q F Q " : "F");
    }
  }
  if (stroke) {
    SetColor(stroke_argb);
    Write(matrix ? "s sm" : "s");
  }
  Write("\n");
  return failed_ ? 0 : 1;
}
