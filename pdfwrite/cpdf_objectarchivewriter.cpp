/*
 * Turns page objects, and the PDF objects they refer to, into one flat sequence of integers,
 * floats and strings with no index, so the order of the writes is the format. A page object goes
 * out as a common part followed by data for its kind, and a form repeats this for the objects
 * inside it. Two memories shorten the output: numbered PDF objects already written shrink to their
 * number, and a graphics state equal to the last full one of its sort shrinks to a tag. Both last
 * across calls on one writer, so records make sense only when read back in the order written.
 */
#include <cstring>

#include "base/cqz_stringmap.h"
#include "pdf/font/cpdf_font.h"
#include "pdf/object/cpdf_array.h"
#include "pdf/object/cpdf_dictionary.h"
#include "pdf/object/cpdf_stream.h"
#include "pdf/object/cpdf_streamreader.h"
#include "pdf/page/cpdf_form.h"
#include "pdf/page/cpdf_image.h"
#include "pdf/page/cpdf_pageobject.h"
#include "pdf/page/cpdf_pattern.h"
#include "pdf/page/cpdf_textobject.h"
#include "pdf/parser/cpdf_wordparser.h"
#include "pdf/parser/pdf_syntax.h"
#include "pdfwrite/cpdf_objectarchive.h"

namespace {

// Tag of a state record; the last full record is remembered.
template <class State>
int32_t StateTag(const State& state, State& last) {
  // A null state leaves the remembered one alone: the states A, null, A are tagged FULL, NONE,
  // SAME. Whoever reads the tags has to remember in the same way.
  if (state.IsNull()) return PDF_ARCHIVE_STATE_NONE;
  if (state == last) return PDF_ARCHIVE_STATE_SAME;
  last.Assign(state);
  return PDF_ARCHIVE_STATE_FULL;
}

// Every name the content stream's decoded data holds, without its slash.
void CollectContentNames(const CPDF_Stream* content, CQZ_StringMap& names) {
  CPDF_StreamReader reader;
  reader.LoadStream(content, false, 0, false);
  CPDF_WordParser parser(CQZ_String8View(reader.GetData(), static_cast<int32_t>(reader.GetSize())));
  for (CQZ_String8View word = parser.GetWord(); !word.IsEmpty(); word = parser.GetWord()) {
    // The map serves as a set, so the stored value is null and membership alone counts. Decoding
    // comes first, so that /A#42 is stored as AB.
    if (word.GetAt(0) == '/') names.SetAt(PDF_NameDecode(word).Mid(1).AsView(), nullptr);
  }
}

// The entries of the resources' categories that the content names; null
// when it names none of them.
CPDF_Dictionary* UsedResources(const CPDF_Stream* content, const CPDF_Dictionary* resources) {
  // The match goes by name alone, whatever the category: a content stream that says /F1 keeps an
  // F1 under Font and also one under XObject. This may keep too much, but it needs no knowledge of
  // the operators.
  CQZ_StringMap names;
  CollectContentNames(content, names);
  CPDF_Dictionary* used = nullptr;
  int32_t position = resources->GetStartPosition();
  while (position) {
    CQZ_String8 category;
    const CPDF_Object* entry = resources->GetNextElement(position, category);
    const CPDF_Dictionary* named = entry ? entry->GetDict() : nullptr;
    CPDF_Dictionary* kept = nullptr;
    // A category that yields no dictionary starts at position 0, which skips the inner loop.
    int32_t inner = named ? named->GetStartPosition() : 0;
    while (inner) {
      CQZ_String8 name;
      const CPDF_Object* value = named->GetNextElement(inner, name);
      void* unused = nullptr;
      if (!value || !names.Lookup(name.AsView(), unused)) continue;
      // Both dictionaries are made at the first match, so no empty category is stored and a null
      // result means that nothing matched.
      if (!used) used = new CPDF_Dictionary;
      if (!kept && used) {
        kept = new CPDF_Dictionary;
        if (kept) used->SetAt(category.AsView(), kept);
      }
      // The page's resources keep their own value; the new dictionary gets a clone.
      if (kept) kept->SetAt(name.AsView(), value->Clone());
    }
  }
  return used;
}

}  // namespace

void CPDF_ObjectArchiveWriter::WriteFloat(float value) {
  int32_t bits;
  // Copies the bit pattern, so the value survives exactly, with no rounding or text form: 1.0f is
  // written as 0x3F800000.
  std::memcpy(&bits, &value, sizeof(bits));
  archive_ << bits;
}

void CPDF_ObjectArchiveWriter::WriteMatrix(const CQZ_AffineMatrix& m) {
  for (float value : {m.a, m.b, m.c, m.d, m.e, m.f}) WriteFloat(value);
}

// The depth starts afresh at each call, but the set of written numbers does not: an object met in
// an earlier call comes out as its number alone.
void CPDF_ObjectArchiveWriter::WriteObject(const CPDF_Object* object) { WriteObjectAt(object, 0); }

void CPDF_ObjectArchiveWriter::WriteStreamPayload(const CPDF_Stream* stream, int depth) {
  const CPDF_Dictionary* dict = stream->GetStreamDict();
  // A form that draws with its page's resources, which a paste leaves
  // behind, carries those its content names as resources of its own.
  CPDF_Object* carried = nullptr;
  // page_resources_ is set only while a form object's stream is being written, so this also
  // reaches forms nested in that stream's object tree. A form with resources of its own is left as
  // it is.
  if (page_resources_ && dict && dict->GetString("Subtype").Equal("Form") &&
      !dict->GetDict("Resources")) {
    CPDF_Dictionary* used = UsedResources(stream, page_resources_);
    // The addition goes into a clone because the source dictionary is const and belongs to the
    // document. The clone takes over the used resources, so releasing it later covers both; they
    // are released separately only when cloning gave nothing.
    carried = used ? dict->Clone() : nullptr;
    if (carried) {
      carried->GetDict()->SetAt("Resources", used);
    } else if (used) {
      used->Release();
    }
  }
  // The dictionary goes first, then the byte count, then the bytes. A stream without a dictionary
  // gets the no-object marker in its place.
  WriteObjectAt(carried ? carried : dict, depth + 1);
  if (carried) carried->Release();
  archive_ << static_cast<int32_t>(stream->GetSize());
  archive_.Write(stream->GetData(), static_cast<int32_t>(stream->GetSize()));
}

void CPDF_ObjectArchiveWriter::WriteObjectAt(const CPDF_Object* object, int depth) {
  // Deeper trees than the object model keeps cannot come from a parsed file.
  if (!object || depth > PDF_MAX_OBJECT_DEPTH) {
    archive_ << PDF_ARCHIVE_NO_OBJECT;
    return;
  }
  const uint32_t objnum = object->GetObjNum();
  archive_ << static_cast<int32_t>(objnum);
  // Number 0 marks a direct object, which has no identity to refer back to and is written in full
  // each time. A font dictionary numbered 12 and used twice gives 12, type and payload, then just
  // 12.
  if (objnum) {
    void* seen = nullptr;
    if (written_.Lookup(QZ_NumberKey(objnum), seen)) return;
    written_.SetAt(QZ_NumberKey(objnum), nullptr);  // before the payload: a cycle ends here
  }
  archive_ << static_cast<int32_t>(object->GetType());
  switch (object->GetType()) {
    case PDF_OBJECT_BOOLEAN:
      archive_ << static_cast<int32_t>(static_cast<const CPDF_Boolean*>(object)->GetValue());
      return;
    case PDF_OBJECT_NUMBER: {
      const auto* number = static_cast<const CPDF_Number*>(object);
      // The integer flag goes ahead of the value word, since the word alone does not tell an
      // integer from a real.
      archive_ << static_cast<int32_t>(number->IsInteger())
               << static_cast<int32_t>(number->GetValueWord());
      return;
    }
    case PDF_OBJECT_STRING:
      archive_ << static_cast<const CPDF_String*>(object)->GetBytes().AsView();
      return;
    case PDF_OBJECT_NAME:
      archive_ << static_cast<const CPDF_Name*>(object)->GetName().AsView();
      return;
    case PDF_OBJECT_ARRAY: {
      const auto* array = static_cast<const CPDF_Array*>(object);
      archive_ << static_cast<int32_t>(array->GetCount());
      // A null element still writes its marker, so the number of records matches the count above.
      for (int i = 0; i < array->GetCount(); ++i)
        WriteObjectAt(array->GetElementValue(i), depth + 1);
      return;
    }
    case PDF_OBJECT_DICTIONARY: {
      const auto* dict = static_cast<const CPDF_Dictionary*>(object);
      int32_t position = dict->GetStartPosition();
      while (position) {
        CQZ_String8 key;
        CPDF_Object* value = dict->GetNextElement(position, key);
        if (key.IsEmpty()) continue;  // the empty key ends the record
        archive_ << key.AsView();
        WriteObjectAt(value, depth + 1);
      }
      // No entry count is written, as entries may be skipped above; this empty string is what
      // closes the dictionary.
      archive_ << CQZ_String8View();
      return;
    }
    case PDF_OBJECT_STREAM: {
      WriteStreamPayload(static_cast<const CPDF_Stream*>(object), depth);
      return;
    }
    case PDF_OBJECT_REFERENCE:
      // The target follows as a complete record with its own number, or as the marker when there
      // is none. The added depth bounds chains of references too.
      WriteObjectAt(object->GetDirect(), depth + 1);
      return;
  }
}

void CPDF_ObjectArchiveWriter::WritePath(const CPDF_Path& path) {
  const CQZ_VectorPath* points = path.GetPath();
  // Here 1 means that there is no path, the reverse of the presence flags written for clip texts
  // and colour space arrays.
  archive_ << static_cast<int32_t>(points == nullptr);
  if (!points) return;
  archive_ << static_cast<int32_t>(points->GetPointCount());
  for (int i = 0; i < points->GetPointCount(); ++i) {
    const QZ_PathPoint& point = points->GetPoints()[i];
    archive_ << static_cast<int32_t>(point.flag);
    WriteFloat(point.x);
    WriteFloat(point.y);
  }
}

void CPDF_ObjectArchiveWriter::WriteClip(const CPDF_ClipPath& clip) {
  // The clip is remembered before its texts are written. Those texts pass through WritePageObject
  // and so through this method again, which may replace last_clip_ and the other remembered states
  // before the outer call ends.
  const int32_t tag = StateTag(clip, last_clip_);
  archive_ << tag;
  if (tag != PDF_ARCHIVE_STATE_FULL) return;
  archive_ << clip.GetPathCount() << clip.GetTextCount();
  for (int32_t i = 0; i < clip.GetPathCount(); ++i) {
    WritePath(clip.GetPath(i));
    archive_ << static_cast<int32_t>(clip.GetFillType(i));
  }
  for (int32_t i = 0; i < clip.GetTextCount(); ++i) {
    const CPDF_TextObject* text = clip.GetText(i);
    // A missing text leaves a 0, so the entries still add up to the text count.
    archive_ << static_cast<int32_t>(text != nullptr);
    if (text) WritePageObject(text);
  }
}

void CPDF_ObjectArchiveWriter::WriteGraphState(const CPDF_GraphState& state) {
  const int32_t tag = StateTag(state, last_graph_);
  archive_ << tag;
  if (tag != PDF_ARCHIVE_STATE_FULL) return;
  const CQZ_StrokeStyle& style = state->style;
  archive_ << static_cast<int32_t>(style.line_cap);
  WriteFloat(style.dash_phase);
  archive_ << static_cast<int32_t>(style.line_join);
  WriteFloat(style.line_width);
  WriteFloat(style.miter_limit);
  // The count precedes the dashes and tells how many floats follow; a solid line writes 0 and
  // none.
  archive_ << static_cast<int32_t>(style.dash_count);
  for (int i = 0; i < style.dash_count; ++i) WriteFloat(style.dash_array[i]);
}

void CPDF_ObjectArchiveWriter::WriteColor(const CPDF_StateColor& color) {
  if (!color.space) {
    // A lone 0 in the place of the family stands for a colour without a space, and nothing else
    // follows it.
    archive_ << int32_t{0};
    return;
  }
  const int32_t family = color.space->GetFamily();
  const CPDF_Array* space_object = color.space->GetArray();
  archive_ << family << static_cast<int32_t>(space_object != nullptr);
  if (space_object) WriteObject(space_object);
  // The pattern record exists for this family alone, so the family has to be known before the rest
  // can be read. A missing pattern is still written, as the marker.
  if (family == PDF_CS_PATTERN)
    WriteObject(color.pattern ? color.pattern->GetPatternObject() : nullptr);
  archive_ << color.count;
  for (int32_t i = 0; i < color.count; ++i) WriteFloat(color.values[i]);
}

void CPDF_ObjectArchiveWriter::WriteColorState(const CPDF_ColorState& state) {
  const int32_t tag = StateTag(state, last_color_);
  archive_ << tag;
  if (tag != PDF_ARCHIVE_STATE_FULL) return;
  archive_ << state->fill_rgb << state->stroke_rgb;
  WriteColor(state->fill);
  WriteColor(state->stroke);
}

void CPDF_ObjectArchiveWriter::WriteTextState(const CPDF_TextState& state) {
  const int32_t tag = StateTag(state, last_text_);
  archive_ << tag;
  if (tag != PDF_ARCHIVE_STATE_FULL) return;
  WriteFloat(state->char_space);
  WriteFloat(state->font_size);
  for (float value : state->matrix) WriteFloat(value);
  archive_ << state->render_mode;
  WriteFloat(state->word_space);
  // The font goes out as its dictionary, so text states that share a numbered font dictionary
  // carry its payload once.
  WriteObject(state->font ? state->font->GetFontDict() : nullptr);
}

void CPDF_ObjectArchiveWriter::WriteGeneralState(const CPDF_GeneralState& state) {
  const int32_t tag = StateTag(state, last_general_);
  archive_ << tag;
  if (tag != PDF_ARCHIVE_STATE_FULL) return;
  archive_ << CQZ_String8View(state->blend_mode);
  WriteObject(state->soft_mask);
  WriteMatrix(state->smask_matrix);
  WriteFloat(state->stroke_alpha);
  WriteFloat(state->fill_alpha);
}

void CPDF_ObjectArchiveWriter::WriteTextData(const CPDF_TextObject* text) {
  WriteGraphState(text->graph_state);
  WriteTextState(text->text_state);
  WriteFloat(text->GetPosX());
  WriteFloat(text->GetPosY());
  const int32_t count = text->CountItems();
  archive_ << count;
  // All codes come before any position: three items give the count 3, three codes and then two
  // floats.
  for (int32_t i = 0; i < count; ++i) {
    uint32_t code;
    float x, y;
    text->GetItemInfo(i, code, x, y);
    archive_ << static_cast<int32_t>(code);
  }
  // The position of every item after the first: a kerning item's number,
  // a code's offset (recomputed by the reader).
  for (int32_t i = 1; i < count; ++i) {
    uint32_t code;
    float x, y;
    text->GetItemInfo(i, code, x, y);
    WriteFloat(x);
  }
}

void CPDF_ObjectArchiveWriter::WriteKindData(const CPDF_PageObject* object) {
  switch (object->GetType()) {
    case PDF_PAGEOBJ_TEXT:
      WriteTextData(static_cast<const CPDF_TextObject*>(object));
      return;
    case PDF_PAGEOBJ_PATH: {
      const auto* path = static_cast<const CPDF_PathObject*>(object);
      archive_ << path->stroke << path->fill_type;
      WriteGraphState(path->graph_state);
      WritePath(path->path);
      WriteMatrix(path->matrix);
      return;
    }
    case PDF_PAGEOBJ_IMAGE: {
      const auto* image = static_cast<const CPDF_ImageObject*>(object);
      WriteMatrix(image->matrix);
      WriteObject(image->image ? image->image->GetStream() : nullptr);
      return;
    }
    case PDF_PAGEOBJ_SHADING: {
      const auto* shading = static_cast<const CPDF_ShadingObject*>(object);
      WriteMatrix(shading->matrix);
      const CPDF_Object* shading_object = nullptr;
      // Other pattern kinds have no shading object to cast to; they leave the pointer null, and
      // the marker is written in its place.
      if (shading->shading && shading->shading->GetKind() == PDF_PATTERN_SHADING)
        shading_object =
            static_cast<const CPDF_ShadingPattern*>(shading->shading)->GetShadingObject();
      WriteObject(shading_object);
      return;
    }
    case PDF_PAGEOBJ_FORM: {
      const auto* form = static_cast<const CPDF_FormObject*>(object);
      WriteMatrix(form->matrix);
      // Set around this one call, so that the stream's forms can borrow these resources. Clearing
      // it afterwards keeps them from forms reached through later objects, which may belong to
      // other resources.
      page_resources_ = form->form ? form->form->GetPageResources() : nullptr;
      WriteObject(form->form ? form->form->GetStream() : nullptr);
      page_resources_ = nullptr;
      // A form object without a form writes 0 here, after a matrix and a no-object marker.
      archive_ << (form->form ? form->form->CountObjects() : 0);
      if (!form->form) return;
      // The inner objects share the remembered states with the outer ones, so the first of them
      // may be tagged SAME against an object outside the form.
      for (CQZ_PtrList::Node* node = form->form->GetObjectList().GetHead(); node; node = node->next)
        WritePageObject(CPDF_PageObjectHolder::GetObjectAt(node));
      return;
    }
  }
}

void CPDF_ObjectArchiveWriter::WritePageObject(const CPDF_PageObject* object) {
  // The type goes first because it decides the layout of the kind data at the end. Graph and text
  // states are not part of the common section; the kinds that use them write them there.
  archive_ << object->GetType();
  for (float value : {object->bbox.left, object->bbox.right, object->bbox.top, object->bbox.bottom})
    WriteFloat(value);
  WriteClip(object->clip_path);
  WriteColorState(object->color_state);
  WriteGeneralState(object->general_state);
  WriteKindData(object);
}
