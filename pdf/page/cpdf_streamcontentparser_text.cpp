// The text operators of the content interpreter.
#include <new>

#include "pdf/font/cpdf_font.h"
#include "pdf/object/cpdf_array.h"
#include "pdf/page/cpdf_fullstate.h"
#include "pdf/page/cpdf_streamcontentparser.h"
#include "pdf/page/cpdf_textobject.h"

namespace {

// Strings one TJ array may show as one object: a TJ operand is one array of
// the content, so this only bounds the segment arrays.
constexpr int32_t kMaxSegments = 1 << 16;

}  // namespace

// Combines horizontal scale, text matrix, current matrix and parent matrix, in that order, and
// stores the linear part in the text state. The translation is left out because AddTextObject
// places each object by its own origin. Must run after a change to any of these factors, or new
// text keeps the old scale and rotation.
void CPDF_StreamContentParser::OnChangeTextMatrix() {
  CQZ_AffineMatrix matrix;
  matrix.Set(cur_state_->text_horz_scale, 0, 0, 1, 0, 0);
  matrix.Concat(cur_state_->text_matrix);
  matrix.Concat(cur_state_->ctm);
  matrix.Concat(parent_matrix_);
  CPDF_TextStateData* text = cur_state_->text_state.GetWritable();
  if (!text) return;
  text->matrix[0] = matrix.a;
  text->matrix[1] = matrix.c;
  text->matrix[2] = matrix.b;
  text->matrix[3] = matrix.d;
}

void CPDF_StreamContentParser::MoveTextX(float kerning) {
  const CPDF_TextStateData* text = cur_state_->text_state.GetObject();
  float size = text ? text->font_size : 1;
  // Kerning counts in thousandths of the font size and is subtracted: 200 at size 10 and scale 1
  // moves the pen 2 units left, and a negative value moves it right.
  cur_state_->text_x -= kerning * size / 1000 * cur_state_->text_horz_scale;
}

void CPDF_StreamContentParser::AddTextObject(const CQZ_String8* strings, float initial_kerning,
                                             const float* kernings, int32_t n) {
  // Applied before the checks, so the pen moves even when there is nothing to show or no font is
  // set.
  if (initial_kerning != 0) MoveTextX(initial_kerning);
  CPDF_TextStateData* text = cur_state_->text_state.GetObject();
  if (n == 0 || !text || !text->font) return;
  // Render modes do not apply to Type 3 glyphs, which paint themselves, so they count as plain
  // fill and are neither stroked nor added to the clip.
  int32_t mode = text->font->IsType3Font() ? 0 : text->render_mode;
  CPDF_TextObject* object = new CPDF_TextObject;
  if (!object) return;
  last_text_object_ = object;
  SetGraphicStates(object, true, true, true);
  if (PDF_IsStrokingTextMode(mode)) {
    if (CPDF_TextStateData* own = object->text_state.GetWritable()) {
      const CQZ_AffineMatrix& ctm = cur_state_->ctm;
      own->ctm[0] = ctm.a;
      own->ctm[1] = ctm.c;
      own->ctm[2] = ctm.b;
      own->ctm[3] = ctm.d;
    }
  }
  if (!object->SetCodesFromSegments(strings, kernings, n)) {
    CPDF_PageObject::Destroy(object);
    last_text_object_ = nullptr;
    return;
  }
  float x = cur_state_->text_x;
  // The rise shifts this object's origin and is not added to text_y, so the baseline stays where
  // it was.
  float y = cur_state_->text_y + cur_state_->text_rise;
  ConvertTextSpace(x, y);
  object->SetOrigin(x, y);
  float advance_x = 0;
  float advance_y = 0;
  object->CalcPositionData(&advance_x, &advance_y, cur_state_->text_horz_scale);
  // The pen moves on by the width of the text, so the next string starts where this one ends.
  cur_state_->text_x += advance_x;
  cur_state_->text_y += advance_y;
  // Modes 4 to 7 add the text to the clip. The clip list needs a copy because the object goes to
  // the holder, and the copy is made before AddObject, which may delete the original.
  if (mode > 3 && clip_texts_.GetSize() < PDF_MAX_CLIP_ENTRIES) {
    CPDF_TextObject* copy = new CPDF_TextObject;
    if (copy) {
      copy->CopyFrom(object);
      if (!clip_texts_.Add(copy)) CPDF_PageObject::Destroy(copy);
    }
  }
  if (!AddObject(object)) last_text_object_ = nullptr;
  // The number after the last string has no further segment to shift, so it moves the pen for
  // whatever is shown next.
  if (kernings && kernings[n - 1] != 0) MoveTextX(kernings[n - 1]);
}

void CPDF_StreamContentParser::Handle_BeginText() {
  cur_state_->text_matrix = CQZ_AffineMatrix();
  OnChangeTextMatrix();
  cur_state_->text_x = cur_state_->text_y = 0;
  cur_state_->text_line_x = cur_state_->text_line_y = 0;
}

// Text clips collect through the whole text object and take effect here together. The render mode
// in force at ET decides: above 3 the copies go to the clip path, otherwise they are destroyed.
// Both ways the list ends empty, so the next text object starts afresh.
void CPDF_StreamContentParser::Handle_EndText() {
  int32_t count = clip_texts_.GetSize();
  if (count == 0) return;
  const CPDF_TextStateData* text = cur_state_->text_state.GetObject();
  if (text && text->render_mode > 3) {
    cur_state_->clip_path.AppendTexts(clip_texts_.GetData(), count);
  } else {
    for (int32_t i = 0; i < count; ++i) CPDF_PageObject::Destroy(clip_texts_[i]);
  }
  clip_texts_.SetSize(0);
}

void CPDF_StreamContentParser::Handle_SetCharSpace() {
  if (CPDF_TextStateData* text = cur_state_->text_state.GetWritable())
    text->char_space = GetNumber(0);
}

void CPDF_StreamContentParser::Handle_SetWordSpace() {
  if (CPDF_TextStateData* text = cur_state_->text_state.GetWritable())
    text->word_space = GetNumber(0);
}

void CPDF_StreamContentParser::Handle_SetHorzScale() {
  // A missing operand would read as 0 and collapse the text to no width, so the count is checked.
  // The operand is a percentage: 50 becomes 0.5.
  if (param_count_ != 1) return;
  cur_state_->text_horz_scale = GetNumber(0) / 100;
  OnChangeTextMatrix();
}

void CPDF_StreamContentParser::Handle_SetTextLeading() { cur_state_->text_leading = GetNumber(0); }

void CPDF_StreamContentParser::Handle_SetFont() {
  CPDF_TextStateData* text = cur_state_->text_state.GetWritable();
  if (!text) return;
  text->font_size = GetNumber(0);
  // When no font is found the previous one stays, while the new size already applies.
  if (CPDF_Font* font = FindFont(GetString(1))) text->font = font;
}

void CPDF_StreamContentParser::Handle_SetTextRenderMode() {
  if (CPDF_TextStateData* text = cur_state_->text_state.GetWritable())
    text->render_mode = GetInteger(0);
}

void CPDF_StreamContentParser::Handle_SetTextRise() { cur_state_->text_rise = GetNumber(0); }

void CPDF_StreamContentParser::Handle_MoveTextPoint() {
  // The offset counts from the start of the line, not from the pen: with the line at (10, 700), 0
  // -12 Td goes to (10, 688) however much text was shown.
  cur_state_->text_line_x += GetNumber(1);
  cur_state_->text_line_y += GetNumber(0);
  cur_state_->text_x = cur_state_->text_line_x;
  cur_state_->text_y = cur_state_->text_line_y;
}

void CPDF_StreamContentParser::Handle_MoveTextPoint_SetLeading() {
  Handle_MoveTextPoint();
  // The leading is the offset with its sign turned: 0 -12 TD sets 12, so a following T* goes down
  // another 12.
  cur_state_->text_leading = -GetNumber(0);
}

void CPDF_StreamContentParser::Handle_SetTextMatrix() {
  cur_state_->text_matrix.Set(GetNumber(5), GetNumber(4), GetNumber(3), GetNumber(2), GetNumber(1),
                              GetNumber(0));
  OnChangeTextMatrix();
  // The new matrix already holds the position, so pen and line start go back to its origin.
  cur_state_->text_x = cur_state_->text_y = 0;
  cur_state_->text_line_x = cur_state_->text_line_y = 0;
}

void CPDF_StreamContentParser::Handle_MoveToNextLine() {
  cur_state_->text_line_y -= cur_state_->text_leading;
  cur_state_->text_x = cur_state_->text_line_x;
  cur_state_->text_y = cur_state_->text_line_y;
}

void CPDF_StreamContentParser::Handle_ShowText() {
  CQZ_String8 text = GetString(0);
  if (!text.IsEmpty()) AddTextObject(&text, 0, nullptr, 1);
}

void CPDF_StreamContentParser::Handle_NextLineShowText() {
  Handle_MoveToNextLine();
  Handle_ShowText();
}

void CPDF_StreamContentParser::Handle_NextLineShowText_Space() {
  if (CPDF_TextStateData* text = cur_state_->text_state.GetWritable()) {
    // The operands are word spacing, character spacing and string, oldest first. Both spacings are
    // set before the text is shown and stay in force afterwards.
    text->word_space = GetNumber(2);
    text->char_space = GetNumber(1);
  }
  Handle_NextLineShowText();
}

// Shows the strings of the array as one text object, with the numbers between them as kerning. A
// first pass counts the strings to size the two arrays; a second fills them.
void CPDF_StreamContentParser::Handle_ShowText_Positioning() {
  CPDF_Object* operand = GetObject(0);
  CPDF_Array* array = operand ? operand->AsArray() : nullptr;
  if (!array) return;
  int32_t strings = 0;
  for (int32_t i = 0; i < array->GetCount(); ++i) {
    CPDF_Object* element = array->GetElementValue(i);
    if (element && element->GetType() == PDF_OBJECT_STRING) ++strings;
  }
  // An array of numbers alone shows nothing but still moves the pen.
  if (strings == 0) {
    for (int32_t i = 0; i < array->GetCount(); ++i) MoveTextX(array->GetNumber(i));
    return;
  }
  if (strings > kMaxSegments) strings = kMaxSegments;
  CQZ_String8* segments =
      static_cast<CQZ_String8*>(QZ_AllocEx(sizeof(CQZ_String8) * strings, QZ_ALLOC_MAYFAIL));
  float* kernings = static_cast<float*>(QZ_AllocEx(sizeof(float) * strings, QZ_ALLOC_MAYFAIL));
  if (!segments || !kernings) {
    QZ_Free(segments);
    QZ_Free(kernings);
    return;
  }
  for (int32_t i = 0; i < strings; ++i) {
    // The memory is raw, so each string must be constructed before it can be assigned to.
    new (&segments[i]) CQZ_String8();
    kernings[i] = 0;
  }
  int32_t n = 0;
  float initial_kerning = 0;
  for (int32_t i = 0; i < array->GetCount(); ++i) {
    CPDF_Object* element = array->GetElementValue(i);
    if (!element) continue;
    if (element->GetType() == PDF_OBJECT_STRING) {
      CQZ_String8 bytes = element->GetString();
      // Empty strings and those beyond the limit take no segment; numbers after them add to the
      // kerning before. Thus [100 (A) -50 () 20 (B)] gives an initial kerning of 100, segments A
      // and B, and kernings -30 and 0.
      if (bytes.IsEmpty() || n == strings) continue;
      segments[n] = bytes;
      kernings[n++] = 0;
    } else if (n == 0) {
      initial_kerning += element->GetNumber();
    } else {
      kernings[n - 1] += element->GetNumber();
    }
  }
  AddTextObject(segments, initial_kerning, kernings, n);
  // Runs over all constructed strings, not just the n in use, because QZ_Free calls no
  // destructors.
  for (int32_t i = 0; i < strings; ++i) segments[i].~CQZ_String8();
  QZ_Free(segments);
  QZ_Free(kernings);
}
