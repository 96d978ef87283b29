#include "pdfwrite/cpdf_contentgenerator.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "pdf/font/cpdf_font.h"
#include "pdf/object/cpdf_dictionary.h"
#include "pdf/object/cpdf_stream.h"
#include "pdf/page/cpdf_document.h"
#include "pdf/page/cpdf_form.h"
#include "pdf/page/cpdf_image.h"
#include "pdf/page/cpdf_page.h"
#include "pdf/page/cpdf_pattern.h"
#include "pdf/page/cpdf_textobject.h"
#include "pdf/parser/pdf_syntax.h"

namespace {

// The output's first reserve: a typical page's content.
constexpr int32_t kReservedOutput = 10240;

bool IsIdentity(const CQZ_AffineMatrix& m) {
  return m.a == 1 && m.b == 0 && m.c == 0 && m.d == 1 && m.e == 0 && m.f == 0;
}

bool IsIdentityLinear(const float* m) { return m[0] == 1 && m[1] == 0 && m[2] == 0 && m[3] == 1; }

}  // namespace

CPDF_ContentGenerator::CPDF_ContentGenerator(CPDF_Page* page) : CPDF_ContentGenerator(page, 0) {}

CPDF_ContentGenerator::CPDF_ContentGenerator(CPDF_Form* form) : CPDF_ContentGenerator(form, 1) {}

CPDF_ContentGenerator::CPDF_ContentGenerator(CPDF_PageObjectHolder* target, int32_t mode)
    : target_(target), mode_(mode), names_(target) {
  states_.graph.Renew();
  states_.color.Renew();
  states_.text.Renew();
  states_.general.Renew();
}

double CPDF_ContentGenerator::Written(double value) {
  CQZ_String8 text = CQZ_String8::FormatFloat(static_cast<float>(value));
  return std::strtod(text.c_str(), nullptr);
}

bool CPDF_ContentGenerator::GenerateContent() {
  if (!target_ || !target_->GetDocument() || !target_->GetDict()) return false;
  out_.EstimateSize(kReservedOutput);
  if (mode_ == 1) {
    // The form's objects were read with its Matrix applied; the stream is
    // read with it applied again.
    CQZ_AffineMatrix matrix = target_->GetDict()->GetMatrix("Matrix");
    CQZ_AffineMatrix inverse;
    if (!IsIdentity(matrix) && inverse.SetReverse(matrix)) {
      WriteMatrix(inverse);
      out_ << " cm\n";
    }
  }
  WriteObjects();
  if (failed_ || out_.HasFailed()) return false;
  // Only now is the destination asked for: giving a page its own stream
  // empties the other parts of its Contents.
  CPDF_Stream* destination =
      mode_ == 1 ? target_->GetStream()
                 : target_->GetDocument()->GetPageContentsStream(target_->GetDict());
  if (!destination) return false;
  destination->SetData(out_.GetBuffer(), static_cast<uint32_t>(out_.GetSize()), false, false);
  return true;
}

namespace {

bool IsClipOnlyText(const CPDF_PageObject* object) {
  return object && object->GetType() == PDF_PAGEOBJ_TEXT && object->text_state &&
         object->text_state->render_mode == 7;
}

bool SameShownText(const CPDF_TextObject& a, const CPDF_TextObject& b) {
  constexpr float kTolerance = 1e-3f;
  if (a.CountItems() != b.CountItems() || !a.text_state || !b.text_state ||
      a.text_state->font != b.text_state->font ||
      std::fabs(a.GetPosX() - b.GetPosX()) > kTolerance ||
      std::fabs(a.GetPosY() - b.GetPosY()) > kTolerance)
    return false;
  for (int32_t i = 0; i < a.CountItems(); ++i) {
    uint32_t code_a = 0, code_b = 0;
    float xa = 0, ya = 0, xb = 0, yb = 0;
    a.GetItemInfo(i, code_a, xa, ya);
    b.GetItemInfo(i, code_b, xb, yb);
    if (code_a != code_b || std::fabs(xa - xb) > kTolerance || std::fabs(ya - yb) > kTolerance)
      return false;
  }
  return true;
}

// Tells, for each clipping-only text, whether the clip of the objects after
// it shows that text again. Its copy joins the clip when its text block
// ends, so the first later object under another clip tells: a Q before it,
// or the end of the list, leaves the text with nothing to carry it. The work
// stays linear in the page: the first later object under another clip is
// found once per run of objects sharing a clip, and that clip's copies are
// searched from where the last one was found, since a text block adds them
// in its order. Past a page's budget of comparisons, a text is taken as not
// shown again and written invisible: read twice, never lost.
class LaterClipMatcher {
 public:
  // Called for every object in order, before ShowsAgain for it.
  void Pass(CQZ_PtrList::Node* node) {
    if (run_known_ && node == run_end_) run_known_ = false;
  }
  bool ShowsAgain(CQZ_PtrList::Node* node) {
    const CPDF_PageObject* text = CPDF_PageObjectHolder::GetObjectAt(node);
    if (!run_known_ || !(run_clip_ == text->clip_path)) FindRunEnd(node, text->clip_path);
    if (!run_end_) return false;
    return FindCopy(CPDF_PageObjectHolder::GetObjectAt(run_end_)->clip_path,
                    *static_cast<const CPDF_TextObject*>(text));
  }

 private:
  void FindRunEnd(CQZ_PtrList::Node* node, const CPDF_ClipPath& clip) {
    run_clip_ = clip;
    run_known_ = true;
    cursor_ = 0;
    for (run_end_ = node->next; run_end_; run_end_ = run_end_->next) {
      const CPDF_PageObject* later = CPDF_PageObjectHolder::GetObjectAt(run_end_);
      if (later && !(later->clip_path == clip)) return;
    }
  }
  bool FindCopy(const CPDF_ClipPath& clip, const CPDF_TextObject& text) {
    const int32_t count = clip.GetTextCount();
    for (int32_t tried = 0; tried < count && comparisons_left_ > 0; ++tried) {
      --comparisons_left_;
      const int32_t index = (cursor_ + tried) % count;
      const CPDF_TextObject* held = clip.GetText(index);
      if (held && SameShownText(*held, text)) {
        cursor_ = index + 1;
        return true;
      }
    }
    return false;
  }

  bool run_known_ = false;
  CPDF_ClipPath run_clip_;
  CQZ_PtrList::Node* run_end_ = nullptr;  // first object under another clip
  int32_t cursor_ = 0;
  int64_t comparisons_left_ = PDF_CLIP_TEXT_COMPARISONS;
};

}  // namespace

namespace {

bool HasFont(const CPDF_TextState& state) { return state && state->font; }

bool IsFormWithoutFont(const CPDF_PageObject* object) {
  return object && object->GetType() == PDF_PAGEOBJ_FORM && !HasFont(object->text_state);
}

CQZ_PtrList::Node* LastFormWithoutFont(const CQZ_PtrList& objects) {
  CQZ_PtrList::Node* last = nullptr;
  for (CQZ_PtrList::Node* node = objects.GetHead(); node; node = node->next)
    if (IsFormWithoutFont(CPDF_PageObjectHolder::GetObjectAt(node))) last = node;
  return last;
}

}  // namespace

void CPDF_ContentGenerator::WriteObjects() {
  const CQZ_PtrList& objects = target_->GetObjectList();
  LaterClipMatcher later_clips;
  CQZ_PtrList::Node* last_form_without_font = LastFormWithoutFont(objects);
  fonts_scoped_ = last_form_without_font != nullptr;
  for (CQZ_PtrList::Node* node = objects.GetHead(); node && !failed_; node = node->next) {
    CPDF_PageObject* object = CPDF_PageObjectHolder::GetObjectAt(node);
    later_clips.Pass(node);
    if (node == last_form_without_font) fonts_scoped_ = false;
    // Text that only clips is written by the clip that shows it again; a
    // second copy would read as the text twice. Text that no later clip
    // shows is written as invisible text, so that it stays on the page.
    if (IsClipOnlyText(object) && later_clips.ShowsAgain(node)) continue;
    WriteObject(object);
  }
  EndText();
  CloseClip();
  CloseFontScope();
  CloseContentMarks();
}

// Marked content is the outermost structure: a change of marks closes the
// text block and the clip first, so that BDC/EMC, q/Q and BT/ET nest.
void CPDF_ContentGenerator::WriteObject(CPDF_PageObject* object) {
  if (!object) return;
  bool is_text = object->GetType() == PDF_PAGEOBJ_TEXT;
  if (object->content_mark != last_mark_) {
    EndText();
    CloseClip();
    CloseFontScope();
    WriteContentMarks(object->content_mark);
  }
  if (IsFormWithoutFont(object) && HasFont(states_.text)) {
    EndText();
    CloseClip();
    CloseFontScope();
  }
  WriteClipPath(object->clip_path);
  ScopeFont(object);
  if (is_text && !in_text_) BeginText();
  if (!is_text) EndText();
  WritePageObject(object);
}

void CPDF_ContentGenerator::BeginText() {
  out_ << "BT\n";
  in_text_ = true;
  text_matrix_[0] = text_matrix_[3] = 1;
  text_matrix_[1] = text_matrix_[2] = 0;
  line_shown_ = false;
  has_line_ = false;
}

void CPDF_ContentGenerator::EndText() {
  if (!in_text_) return;
  out_ << "ET\n";
  in_text_ = false;
}

void CPDF_ContentGenerator::CloseClip() {
  if (!last_clip_) return;
  out_ << "Q\n";
  last_clip_.Release();
  states_.graph = saved_.graph;
  states_.color = saved_.color;
  states_.text = saved_.text;
  states_.general = saved_.general;
}

// A font the object sets outside any clip, while a form that needs none is
// still to come, is set in a scope that closing the scope undoes.
void CPDF_ContentGenerator::ScopeFont(const CPDF_PageObject* object) {
  if (!fonts_scoped_ || font_scope_open_ || last_clip_ || in_text_) return;
  if (!HasFont(object->text_state) || HasFont(states_.text)) return;
  OpenFontScope();
}

void CPDF_ContentGenerator::OpenFontScope() {
  out_ << "q\n";
  font_scope_open_ = true;
  scope_saved_ = states_;
}

void CPDF_ContentGenerator::CloseFontScope() {
  if (!font_scope_open_) return;
  out_ << "Q\n";
  font_scope_open_ = false;
  states_ = scope_saved_;
}

void CPDF_ContentGenerator::WriteClipPath(const CPDF_ClipPath& clip) {
  if (clip == last_clip_) return;
  EndText();
  CloseClip();
  if (!clip) return;
  saved_.graph = states_.graph;
  saved_.color = states_.color;
  saved_.text = states_.text;
  saved_.general = states_.general;
  out_ << "q ";
  for (int32_t i = 0; i < clip.GetPathCount(); ++i) {
    CPDF_Path path = clip.GetPath(i);
    const CQZ_VectorPath* points = path.GetPath();
    if (!points || points->GetPointCount() == 0) {
      out_ << "0 0 m W n ";
      continue;
    }
    WritePath(path);
    out_ << (clip.GetFillType(i) == PDF_FILL_WINDING ? "W n\n" : "W* n\n");
  }
  WriteClipTexts(clip);
  last_clip_ = clip;
}

// Text clips: the texts of one group are shown in render mode 7 in one text
// block; the block's end adds them to the clip.
void CPDF_ContentGenerator::WriteClipTexts(const CPDF_ClipPath& clip) {
  int32_t count = clip.GetTextCount();
  if (count == 0) return;
  BeginText();
  out_ << "7 Tr ";
  for (int32_t i = 0; i < count; ++i) {
    CPDF_TextObject* text = clip.GetText(i);
    if (!text) {
      EndText();
      if (i + 1 < count) {
        BeginText();
        out_ << "7 Tr ";
      }
      continue;
    }
    WriteTextState(text->text_state, true);
    WriteTextObject(text);
  }
  EndText();
  if (CPDF_TextStateData* written = states_.text.GetWritable()) written->render_mode = 7;
}

namespace {

// The graph state stroked text is written with. Its line width belongs to
// the matrix the text was shown under, which the written text matrix takes
// in: the width is scaled by that matrix's scale (exact for a scale with or
// without a rotation, the mean of the two scales otherwise).
CPDF_GraphState StrokedTextGraphState(const CPDF_PageObject* object) {
  const CPDF_TextStateData* text =
      object->GetType() == PDF_PAGEOBJ_TEXT ? object->text_state.GetObject() : nullptr;
  if (!text || !object->graph_state || !PDF_IsStrokingTextMode(text->render_mode))
    return object->graph_state;
  const double scale = std::sqrt(std::fabs(double(text->ctm[0]) * text->ctm[3] -
                                           double(text->ctm[1]) * text->ctm[2]));
  if (scale == 1 || !std::isfinite(scale) || scale == 0) return object->graph_state;
  CPDF_GraphState scaled = object->graph_state;
  CPDF_GraphStateData* data = scaled.GetWritable();
  if (!data) return object->graph_state;
  data->style.line_width = float(data->style.line_width * scale);
  return scaled;
}

}  // namespace

void CPDF_ContentGenerator::WritePageObject(CPDF_PageObject* object) {
  WriteColorState(object->color_state);
  WriteGraphState(StrokedTextGraphState(object));
  WriteTextState(object->text_state, false);
  WriteGeneralState(object->general_state);
  switch (object->GetType()) {
    case PDF_PAGEOBJ_TEXT:
      WriteTextObject(static_cast<CPDF_TextObject*>(object));
      break;
    case PDF_PAGEOBJ_PATH:
      WritePathObject(object);
      break;
    case PDF_PAGEOBJ_IMAGE:
      WriteImageObject(object);
      break;
    case PDF_PAGEOBJ_SHADING:
      WriteShadingObject(object);
      break;
    case PDF_PAGEOBJ_FORM:
      WriteFormObject(object);
      break;
  }
}

void CPDF_ContentGenerator::WritePath(const CPDF_Path& path) {
  const CQZ_VectorPath* vector = path.GetPath();
  if (!vector) return;
  const QZ_PathPoint* points = vector->GetPoints();
  int32_t count = vector->GetPointCount();
  if (vector->IsRect()) {
    out_ << points[0].x << " " << points[0].y << " " << (points[2].x - points[0].x) << " "
         << (points[2].y - points[0].y) << " re\n";
    return;
  }
  for (int32_t i = 0; i < count; ++i) {
    int type = points[i].flag & QZ_PT_TYPE;
    // A curve needs three points; a run cut short ends in lines.
    if (type == QZ_PT_BEZIERTO && i + 2 < count) {
      out_ << points[i].x << " " << points[i].y << " " << points[i + 1].x << " " << points[i + 1].y
           << " " << points[i + 2].x << " " << points[i + 2].y;
      i += 2;
      out_ << ((points[i].flag & QZ_PT_CLOSEFIGURE) ? " c h\n" : " c\n");
      continue;
    }
    out_ << points[i].x << " " << points[i].y;
    if (type == QZ_PT_MOVETO) {
      out_ << " m\n";
    } else {
      out_ << ((points[i].flag & QZ_PT_CLOSEFIGURE) ? " l h\n" : " l\n");
    }
  }
}

void CPDF_ContentGenerator::WriteMatrix(const CQZ_AffineMatrix& m) {
  out_ << m.a << " " << m.b << " " << m.c << " " << m.d << " " << m.e << " " << m.f;
}

void CPDF_ContentGenerator::WriteTextObject(const CPDF_TextObject* text) {
  int32_t count = text->CountItems();
  const CPDF_TextStateData* state = text->text_state.GetObject();
  if (count == 0 || !state || !state->font) return;
  WriteTextPosition(text);
  line_shown_ = true;
  out_ << "[";
  CQZ_String8 run;
  bool after_number = false;
  for (int32_t i = 0; i < count; ++i) {
    uint32_t code = 0;
    float x = 0;
    float y = 0;
    text->GetItemInfo(i, code, x, y);
    if (code != PDF_KERNING_CODE) {
      state->font->AppendChar(&run, code);
      continue;
    }
    if (!run.IsEmpty()) {
      out_ << PDF_EncodeString(run, false).AsView();
      run = CQZ_String8();
      after_number = false;
    }
    // Two adjustments in a row stay two numbers.
    if (after_number) out_ << " ";
    out_ << x;
    after_number = true;
  }
  if (!run.IsEmpty()) out_ << PDF_EncodeString(run, false).AsView();
  out_ << "]TJ\n";
}

namespace {

// Text positions beyond this many decimals, or this far out, are written
// with six significant digits, as other numbers are.
constexpr int kMaxPositionDecimals = 9;
constexpr float kMaxPosition = 2147483648.0f;

int DecimalsOf(const char* text, size_t length) {
  const char* point = static_cast<const char*>(std::memchr(text, '.', length));
  return point ? static_cast<int>(text + length - point - 1) : 0;
}

}  // namespace

CPDF_ContentGenerator::PositionNumber CPDF_ContentGenerator::ReadPosition(const char* text,
                                                                          size_t length) {
  return {std::strtod(std::string(text, length).c_str(), nullptr), DecimalsOf(text, length)};
}

// The shortest fixed-point text that reads back as the coordinate in single
// precision, the precision it was read with: six significant digits would
// move texts by up to half a thousandth of a point, enough for other
// readers to order lines and blocks differently.
CPDF_ContentGenerator::PositionNumber CPDF_ContentGenerator::Position(double value) {
  const float single = static_cast<float>(value);
  char text[64];
  if (std::fabs(single) < kMaxPosition) {
    const auto result = std::to_chars(text, text + sizeof(text), single, std::chars_format::fixed);
    const size_t length = result.ec == std::errc() ? static_cast<size_t>(result.ptr - text) : 0;
    if (length && DecimalsOf(text, length) <= kMaxPositionDecimals)
      return ReadPosition(text, length);
  }
  const CQZ_String8 plain = CQZ_String8::FormatFloat(single);
  return ReadPosition(plain.c_str(), static_cast<size_t>(plain.GetLength()));
}

// A number of at most so many decimals, written with those and no trailing
// zeros.
void CPDF_ContentGenerator::WriteDecimal(double value, int decimals) {
  char text[96];
  const auto result =
      std::to_chars(text, text + sizeof(text), value, std::chars_format::fixed, decimals);
  size_t length = result.ec == std::errc() ? static_cast<size_t>(result.ptr - text) : 0;
  if (length == 0) {
    out_ << value;
    return;
  }
  if (DecimalsOf(text, length) > 0) {
    while (text[length - 1] == '0') --length;
    if (text[length - 1] == '.') --length;
  }
  const char* start = text;
  if (length == 2 && text[0] == '-' && text[1] == '0') {  // no "-0"
    ++start;
    --length;
  }
  out_ << CQZ_String8View(start, static_cast<int32_t>(length));
}

// The text matrix is written, with the origin, when a text starts a line;
// the texts after it on that line move along it with TD from its start.
// Positions keep the precision they were read with and each offset is the
// exact difference of two written positions, so that other readers find
// every text where it was: lines and columns stay lines and columns, and
// are read in the same order.
void CPDF_ContentGenerator::WriteTextPosition(const CPDF_TextObject* text) {
  const float* m = text->text_state->matrix;  // a, c, b, d
  float wanted[4] = {float(Written(m[0])), float(Written(m[2])), float(Written(m[1])),
                     float(Written(m[3]))};
  float det = wanted[0] * wanted[3] - wanted[1] * wanted[2];
  if (det == 0 || !std::isfinite(det)) {
    // A singular matrix maps no offset back: the origin goes into Tm, and
    // the next text writes its matrix again.
    out_ << wanted[0] << " " << wanted[1] << " " << wanted[2] << " " << wanted[3] << " "
         << text->GetPosX() << " " << text->GetPosY() << " Tm\n";
    text_matrix_[0] = NAN;
    line_shown_ = false;
    has_line_ = false;
    return;
  }
  bool same = true;
  for (int i = 0; i < 4; ++i) same = same && wanted[i] == text_matrix_[i];
  const double x = text->GetPosX();
  const double y = text->GetPosY();
  const double tx = (x * wanted[3] - y * wanted[2]) / det;
  const double ty = (y * wanted[0] - x * wanted[1]) / det;
  const PositionNumber along = Position(tx);
  if (same && has_line_ && ty == line_y_) {
    // Shown text has moved the position on from the line start: only a
    // TD, if only "0 0 TD", brings it back.
    if (along.value == line_x_.value && !line_shown_) return;
    WriteDecimal(along.value - line_x_.value, std::max(along.decimals, line_x_.decimals));
    out_ << " 0 TD";
  } else {
    const PositionNumber at_x = Position(x);
    const PositionNumber at_y = Position(y);
    // From the start of a text block the identity needs no Tm: the offsets
    // from the origin are the positions themselves.
    const bool from_origin = !has_line_ && IsIdentityLinear(wanted) && same;
    if (!from_origin)
      out_ << wanted[0] << " " << wanted[1] << " " << wanted[2] << " " << wanted[3] << " ";
    if (!from_origin || at_x.value != 0 || at_y.value != 0) {
      WriteDecimal(at_x.value, at_x.decimals);
      out_ << " ";
      WriteDecimal(at_y.value, at_y.decimals);
      out_ << (from_origin ? " TD" : " Tm\n");
    }
    for (int i = 0; i < 4; ++i) text_matrix_[i] = wanted[i];
    has_line_ = true;
    line_y_ = ty;
  }
  line_x_ = along;
  line_shown_ = false;
}

void CPDF_ContentGenerator::WritePathObject(CPDF_PageObject* object) {
  auto* path = static_cast<CPDF_PathObject*>(object);
  bool wrapped = !IsIdentity(path->matrix);
  if (wrapped) {
    out_ << "q ";
    WriteMatrix(path->matrix);
    out_ << " cm ";
  }
  WritePath(path->path);
  if (path->stroke) {
    out_ << (path->fill_type == PDF_FILL_ALTERNATE ? "B*\n"
             : path->fill_type == PDF_FILL_WINDING ? "B\n"
                                                   : "S\n");
  } else {
    out_ << (path->fill_type == PDF_FILL_ALTERNATE ? "f*\n"
             : path->fill_type == PDF_FILL_WINDING ? "f\n"
                                                   : "n\n");
  }
  if (wrapped) out_ << "Q ";
}

CQZ_String8 CPDF_ContentGenerator::Realize(CPDF_Object* object, const char* category) {
  CQZ_String8 name = names_.Resource(object, category);
  if (name.IsEmpty()) Fail();
  return name;
}

void CPDF_ContentGenerator::WriteResourceUse(CPDF_Object* object, const char* category,
                                             const char* op) {
  if (!object) {
    Fail();
    return;
  }
  CQZ_String8 name = Realize(object, category);
  if (name.IsEmpty()) return;
  out_ << "/" << PDF_NameEncode(name).AsView() << " " << op << " Q\n";
}

void CPDF_ContentGenerator::WriteImageObject(CPDF_PageObject* object) {
  auto* image = static_cast<CPDF_ImageObject*>(object);
  const CQZ_AffineMatrix& m = image->matrix;
  if ((m.a == 0 && m.b == 0) || (m.c == 0 && m.d == 0)) return;
  CPDF_Stream* stream = image->image ? image->image->GetStream() : nullptr;
  if (!stream) return;
  // An inline image's stream stays its record's own: a copy of it becomes
  // the XObject (an equal XObject already named is used instead).
  out_ << "q ";
  WriteMatrix(m);
  out_ << " cm ";
  WriteResourceUse(stream, "XObject", "Do");
}

void CPDF_ContentGenerator::WriteShadingObject(CPDF_PageObject* object) {
  auto* shading = static_cast<CPDF_ShadingObject*>(object);
  if (!shading->shading || shading->shading->GetKind() != PDF_PATTERN_SHADING) return;
  const CPDF_Object* dict = static_cast<CPDF_ShadingPattern*>(shading->shading)->GetShadingObject();
  out_ << "q ";
  WriteMatrix(shading->matrix);
  out_ << " cm ";
  WriteResourceUse(const_cast<CPDF_Object*>(dict), "Shading", "sh");
}

void CPDF_ContentGenerator::WriteFormObject(CPDF_PageObject* object) {
  auto* form = static_cast<CPDF_FormObject*>(object);
  if (!form->form || !form->form->GetStream()) return;
  out_ << "q ";
  WriteMatrix(form->matrix);
  out_ << " cm ";
  WriteResourceUse(form->form->GetStream(), "XObject", "Do");
}
