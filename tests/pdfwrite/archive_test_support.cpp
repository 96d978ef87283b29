/*
 * Turns page objects and the PDF objects behind them into plain text, so that a test can compare
 * an original with its pasted copy by string. Describe writes the bounding box and the graphics
 * states, then the part particular to the kind of object, and calls itself for clip texts and for
 * the contents of forms. PDF dictionaries, arrays and streams met on the way go through Flat,
 * whose recursion is bounded in depth and in length. WriteArchive produces the bytes that such a
 * paste reads.
 */
#include "tests/pdfwrite/archive_test_support.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <utility>
#include <vector>

#include "pdf/font/cpdf_font.h"
#include "pdf/object/cpdf_array.h"
#include "pdf/object/cpdf_dictionary.h"
#include "pdf/object/cpdf_stream.h"
#include "pdf/page/cpdf_form.h"
#include "pdf/page/cpdf_image.h"
#include "pdf/page/cpdf_pattern.h"
#include "pdf/page/cpdf_textobject.h"

namespace archive_test {

namespace {

// Text a description may grow to: real objects reach far into their
// documents (resources of forms, page trees behind annotations).
constexpr size_t kFlatBudget = 1 << 16;

// Recursive worker of Flat that appends to one shared string. The skipped key applies to the
// outermost dictionary or stream dictionary only: references and streams hand it on, arrays and
// dictionaries pass null to their elements.
void AppendFlat(std::string& text, const CPDF_Object* object, int depth, const char* skip_key) {
  // Tested on entry only, so a text may run past 65536 characters. From then on nested values add
  // nothing, though loops already open still write their keys, separators and closing brackets.
  // Objects that differ only in values beyond that point give equal texts.
  if (text.size() > kFlatBudget) return;
  if (!object) {
    text += "none";
    return;
  }
  // Ends cycles such as a child that refers back to its parent. Each container adds one level, so
  // values at depths 0 to 12 are written and those at 13 become dots.
  if (depth > 12) {
    text += "...";
    return;
  }
  switch (object->GetType()) {
    case PDF_OBJECT_ARRAY: {
      text += "[";
      const auto* array = static_cast<const CPDF_Array*>(object);
      for (int i = 0; i < array->GetCount(); ++i) {
        AppendFlat(text, array->GetElementValue(i), depth + 1, nullptr);
        text += " ";
      }
      text += "]";
      return;
    }
    case PDF_OBJECT_DICTIONARY: {
      std::vector<std::pair<std::string, const CPDF_Object*>> entries;
      const auto* dict = static_cast<const CPDF_Dictionary*>(object);
      int32_t position = dict->GetStartPosition();
      while (position) {
        CQZ_String8 key;
        CPDF_Object* value = dict->GetNextElement(position, key);
        // The length is left out at every depth; for a stream the size of its data is written
        // below instead. The position has already moved on by now, so skipping an entry cannot
        // stall the loop.
        if (key == "Length" || (skip_key && key == skip_key)) continue;
        entries.emplace_back(key.c_str(), value);
      }
      // Two documents may hold the same entries in a different order; sorting by key makes their
      // texts equal.
      std::sort(entries.begin(), entries.end(),
                [](const auto& a, const auto& b) { return a.first < b.first; });
      text += "<<";
      for (const auto& entry : entries) {
        text += "/" + entry.first + " ";
        AppendFlat(text, entry.second, depth + 1, nullptr);
        text += " ";
      }
      text += ">>";
      return;
    }
    case PDF_OBJECT_STREAM: {
      const auto* stream = static_cast<const CPDF_Stream*>(object);
      AppendFlat(text, stream->GetStreamDict(), depth + 1, skip_key);
      const std::string data(reinterpret_cast<const char*>(stream->GetData()), stream->GetSize());
      // The hash stands in for the data to keep the text short. std::hash promises equal results
      // only within one run of the program, so these texts must not be stored as expected values.
      text += "stream(" + std::to_string(data.size()) + ":" +
              std::to_string(std::hash<std::string>()(data)) + ")";
      return;
    }
    case PDF_OBJECT_REFERENCE:  // only containers count: a paste may add references
      AppendFlat(text, PDF_FollowReferences(object), depth, skip_key);
      return;
    case PDF_OBJECT_NAME:
      text += std::string("/") + object->GetString().c_str();
      return;
    case PDF_OBJECT_STRING:
      // Built with an explicit length because a PDF string may contain zero bytes.
      text += "(" + std::string(object->GetString().c_str(), object->GetString().GetLength()) + ")";
      return;
  }
  // Types without a case above, such as numbers and booleans, are written as their bare string
  // form.
  text += object->GetString().c_str();
}

// Three decimals absorb small rounding differences: 0.12345 becomes 0.123. Values under 0.0001 in
// size are set to zero first, so -0.00005 gives 0.000 and not -0.000.
std::string Num(float value) {
  char text[32];
  std::snprintf(text, sizeof(text), "%.3f", std::fabs(value) < 1e-4 ? 0.0f : value);
  return text;
}

// An absent path gives a word of its own, while a path without points gives an empty text, so the
// two stay distinct.
std::string DescribePath(const CPDF_Path& path) {
  const CQZ_VectorPath* points = path.GetPath();
  if (!points) return "nopath";
  std::string text;
  for (int i = 0; i < points->GetPointCount(); ++i) {
    const QZ_PathPoint& p = points->GetPoints()[i];
    text += std::to_string(p.flag) + ":" + Num(p.x) + "," + Num(p.y) + " ";
  }
  return text;
}

std::string DescribeColor(const CPDF_StateColor& color) {
  if (!color.space) return "nocolor";
  std::string text =
      "cs" + std::to_string(color.space->GetFamily()) + Flat(color.space->GetArray());
  if (color.pattern) text += " pattern " + Flat(color.pattern->GetPatternObject());
  for (int i = 0; i < color.count; ++i) text += " " + Num(color.values[i]);
  return text;
}

std::string DescribeStates(const CPDF_PageObject* object) {
  std::string text;
  if (const CPDF_ClipPathData* clip = object->clip_path.GetObject()) {
    text += "clip{";
    for (int i = 0; i < clip->path_count; ++i)
      text += DescribePath(clip->PathAt(i)) + "/" + std::to_string(clip->FillTypeAt(i)) + ";";
    // A null entry is kept as a marker, so clips that differ only in where the nulls stand do not
    // compare equal.
    for (int i = 0; i < clip->text_count; ++i)
      text += clip->texts[i] ? Describe(clip->texts[i]) : std::string("end;");
    text += "}";
  }
  if (const CPDF_ColorStateData* color = object->color_state.GetObject())
    text += " fill " + DescribeColor(color->fill) + " stroke " + DescribeColor(color->stroke) +
            " rgb " + std::to_string(color->fill_rgb) + "/" + std::to_string(color->stroke_rgb);
  if (const CPDF_GeneralStateData* general = object->general_state.GetObject())
    text += std::string(" blend ") + general->blend_mode + " " + Num(general->stroke_alpha) + " " +
            Num(general->fill_alpha) + " smask " + Flat(general->soft_mask);
  // Only text and path records carry stroke parameters, only text records
  // text parameters.
  const bool is_text = object->GetType() == PDF_PAGEOBJ_TEXT;
  const CPDF_GraphStateData* graph =
      is_text || object->GetType() == PDF_PAGEOBJ_PATH ? object->graph_state.GetObject() : nullptr;
  if (graph) {
    const CQZ_StrokeStyle& s = graph->style;
    text += " line " + Num(s.line_width) + " " + std::to_string(s.line_cap) + " " +
            std::to_string(s.line_join) + " " + Num(s.miter_limit) + " " + Num(s.dash_phase);
    for (int i = 0; i < s.dash_count; ++i) text += " " + Num(s.dash_array[i]);
  }
  if (const CPDF_TextStateData* t = is_text ? object->text_state.GetObject() : nullptr) {
    text += " font " + (t->font ? Flat(t->font->GetFontDict()) : std::string("none")) + " " +
            Num(t->font_size) + " " + Num(t->char_space) + " " + Num(t->word_space) + " " +
            std::to_string(t->render_mode);
    for (float m : t->matrix) text += " " + Num(m);
  }
  return text;
}

}  // namespace

// Every call starts with an empty string and so has a budget of its own; a description made of
// several flattened objects can be longer than one budget.
std::string Flat(const CPDF_Object* object, const char* skip_key) {
  std::string text;
  AppendFlat(text, object, 0, skip_key);
  return text;
}

std::string Describe(const CPDF_PageObject* object) {
  const CQZ_RectF& box = object->bbox;
  std::string text = "kind " + std::to_string(object->GetType()) + " box " + Num(box.left) + " " +
                     Num(box.bottom) + " " + Num(box.right) + " " + Num(box.top) + " " +
                     DescribeStates(object);
  switch (object->GetType()) {
    case PDF_PAGEOBJ_TEXT: {
      const auto* t = static_cast<const CPDF_TextObject*>(object);
      text += " at " + Num(t->GetPosX()) + "," + Num(t->GetPosY()) + " items";
      for (int i = 0; i < t->CountItems(); ++i) {
        uint32_t code;
        float x, y;
        t->GetItemInfo(i, code, x, y);
        // The code is printed as signed, so 0xFFFFFFFF shows as -1. Only the x offset of an item
        // is compared; y is read because the call returns both.
        text += " " + std::to_string(int32_t(code)) + "@" + Num(x);
      }
      break;
    }
    case PDF_PAGEOBJ_PATH: {
      const auto* p = static_cast<const CPDF_PathObject*>(object);
      text += " path " + DescribePath(p->path) + " fill " + std::to_string(p->fill_type) +
              " stroke " + std::to_string(p->stroke);
      break;
    }
    case PDF_PAGEOBJ_IMAGE: {
      const auto* image = static_cast<const CPDF_ImageObject*>(object);
      // The layer of an image does not travel with it.
      text += " image " + Flat(image->image->GetStream(), "OC");
      break;
    }
    case PDF_PAGEOBJ_SHADING: {
      const auto* shading = static_cast<const CPDF_ShadingObject*>(object);
      text += " shading " +
              Flat(static_cast<const CPDF_ShadingPattern*>(shading->shading)->GetShadingObject());
      break;
    }
    case PDF_PAGEOBJ_FORM: {
      const CPDF_Form* form = static_cast<const CPDF_FormObject*>(object)->form;
      // Resources the form's objects need are named in the form's own
      // resources on paste; the objects below show what they are.
      text += " form " + Flat(form->GetStream(), "Resources") + " {";
      // Objects are described in list order, so a changed painting order shows up as a difference.
      // Nested forms recurse through Describe, which has no depth limit of its own.
      for (CQZ_PtrList::Node* node = form->GetObjectList().GetHead(); node; node = node->next)
        text += Describe(CPDF_PageObjectHolder::GetObjectAt(node)) + "; ";
      text += "}";
      break;
    }
  }
  return text;
}

// Records follow one another in the order given, and the caller must remember their number, since
// Target::Paste takes it as an argument. The bytes are copied by size, which keeps zero bytes,
// while the writer still exists.
std::string WriteArchive(const std::vector<CPDF_PageObject*>& objects) {
  CPDF_ObjectArchiveWriter writer;
  for (CPDF_PageObject* object : objects) writer.WritePageObject(object);
  return std::string(reinterpret_cast<const char*>(writer.GetArchive().GetBuffer()),
                     writer.GetArchive().GetSize());
}

}  // namespace archive_test
