// The graphic-state and marked-content operators of the content generator,
// with the ExtGState dictionaries that carry what has no operator.
#include <cstdio>
#include <cstring>

#include "pdf/font/cpdf_font.h"
#include "pdf/object/cpdf_array.h"
#include "pdf/object/cpdf_dictionary.h"
#include "pdf/object/cpdf_objectstore.h"
#include "pdf/object/cpdf_stream.h"
#include "pdf/page/cpdf_document.h"
#include "pdf/page/cpdf_pageobjectholder.h"
#include "pdf/page/cpdf_pattern.h"
#include "pdf/parser/pdf_syntax.h"
#include "pdfwrite/cpdf_contentgenerator.h"
#include "pdfwrite/pdf_holderresources.h"
#include "pdfwrite/pdf_resourcenaming.h"

namespace {

// Space and pattern are compared with ==, the components byte by byte over the first count floats,
// so a count of 3 compares 12 bytes. A 0 and a -0 count as different, which costs one repeated
// operator and nothing else.
bool SameColor(const CPDF_StateColor& a, const CPDF_StateColor& b) {
  if (a.space != b.space || a.pattern != b.pattern || a.count != b.count) return false;
  return std::memcmp(a.values, b.values, sizeof(float) * static_cast<size_t>(a.count)) == 0;
}

bool SameDashes(const CQZ_StrokeStyle& a, const CQZ_StrokeStyle& b) {
  if (a.dash_count != b.dash_count || a.dash_phase != b.dash_phase) return false;
  for (int i = 0; i < a.dash_count; ++i)
    if (a.dash_array[i] != b.dash_array[i]) return false;
  return true;
}

// The render mode a text object is shown with: the clipping modes show as
// their plain counterparts, their clip being written with the clip path.
int32_t ShownRenderMode(int32_t mode) { return mode > 3 ? mode - 4 : mode; }

// Indexed by render_intent, so the order is fixed; WriteGeneralState checks the range 0 to 3
// before it looks here.
const char* const kIntentNames[] = {"RelativeColorimetric", "AbsoluteColorimetric", "Saturation",
                                    "Perceptual"};

// The ExtGState keys the general state keeps, with how each is compared
// and written. Aliases (TR, BG, UCR) are only recognised in entries found.
struct ExtGStateKey {
  const char* name;
  // The kind decides which of the three member pointers below is read; the others are null in the
  // table and must not be followed. kBlend and kSoftMask use none of them and name their fields in
  // the switches.
  enum Kind { kBlend, kSoftMask, kReal, kFlag, kInteger, kObject } kind;
  float CPDF_GeneralStateData::*real;
  int32_t CPDF_GeneralStateData::*integer;
  CPDF_Object* CPDF_GeneralStateData::*object;
  // False for an alias: it is accepted in an entry already there but is never put into a new one.
  bool written;
};

using G = CPDF_GeneralStateData;
// The arrays differs and held run parallel to these rows, and an alias is tied to its main key by
// naming the same object member. A new row needs the right member for its kind, and a new kind
// needs a case in KeyDiffers, ValueMatches and SetEntry.
const ExtGStateKey kExtGStateKeys[] = {
    {"BM", ExtGStateKey::kBlend, nullptr, nullptr, nullptr, true},
    {"SMask", ExtGStateKey::kSoftMask, nullptr, nullptr, nullptr, true},
    {"CA", ExtGStateKey::kReal, &G::stroke_alpha, nullptr, nullptr, true},
    {"ca", ExtGStateKey::kReal, &G::fill_alpha, nullptr, nullptr, true},
    {"AIS", ExtGStateKey::kFlag, nullptr, &G::alpha_source, nullptr, true},
    {"SA", ExtGStateKey::kFlag, nullptr, &G::stroke_adjust, nullptr, true},
    {"TK", ExtGStateKey::kFlag, nullptr, &G::text_knockout, nullptr, true},
    {"OP", ExtGStateKey::kFlag, nullptr, &G::stroke_op, nullptr, true},
    {"op", ExtGStateKey::kFlag, nullptr, &G::fill_op, nullptr, true},
    {"OPM", ExtGStateKey::kInteger, nullptr, &G::op_mode, nullptr, true},
    {"SM", ExtGStateKey::kReal, &G::smoothness, nullptr, nullptr, true},
    {"HT", ExtGStateKey::kObject, nullptr, nullptr, &G::halftone, true},
    {"TR2", ExtGStateKey::kObject, nullptr, nullptr, &G::transfer, true},
    {"BG2", ExtGStateKey::kObject, nullptr, nullptr, &G::black_generation, true},
    {"UCR2", ExtGStateKey::kObject, nullptr, nullptr, &G::undercolor_removal, true},
    {"TR", ExtGStateKey::kObject, nullptr, nullptr, &G::transfer, false},
    {"BG", ExtGStateKey::kObject, nullptr, nullptr, &G::black_generation, false},
    {"UCR", ExtGStateKey::kObject, nullptr, nullptr, &G::undercolor_removal, false},
};

// The result points into the table, which lets EntryFits get the row number by subtraction. A key
// the table lacks, such as LW, gives null.
const ExtGStateKey* FindKey(const CQZ_String8& name) {
  for (const ExtGStateKey& key : kExtGStateKeys)
    if (name == key.name) return &key;
  return nullptr;
}

bool SameMatrix(const CQZ_AffineMatrix& a, const CQZ_AffineMatrix& b) {
  return a.a == b.a && a.b == b.b && a.c == b.c && a.d == b.d && a.e == b.e && a.f == b.f;
}

bool KeyDiffers(const ExtGStateKey& key, const G* last, const G* state) {
  if (!last) return true;
  switch (key.kind) {
    case ExtGStateKey::kBlend:
      return std::strcmp(last->blend_mode, state->blend_mode) != 0;
    case ExtGStateKey::kSoftMask:
      // The matrix counts only while a mask is set; two states without a mask agree whatever their
      // matrices hold.
      return last->soft_mask != state->soft_mask ||
             (state->soft_mask && !SameMatrix(last->smask_matrix, state->smask_matrix));
    case ExtGStateKey::kReal:
      return last->*key.real != state->*key.real;
    case ExtGStateKey::kFlag:
      return (last->*key.integer != 0) != (state->*key.integer != 0);
    case ExtGStateKey::kInteger:
      return last->*key.integer != state->*key.integer;
    case ExtGStateKey::kObject:
      // Two equal objects at different addresses count as changed here; EntryFits can then still
      // find an entry with identical content to reuse.
      return last->*key.object != state->*key.object;
  }
  return true;
}

// Whether a value found in an ExtGState entry sets what the state holds. A
// missing object matches the names that stand for the device's default.
bool ValueMatches(const ExtGStateKey& key, const CPDF_Object* value, const G* state) {
  const CPDF_Object* direct = value ? value->GetDirect() : nullptr;
  if (!direct) return false;
  bool is_name = direct->GetType() == PDF_OBJECT_NAME;
  switch (key.kind) {
    case ExtGStateKey::kBlend:
      return (is_name || direct->GetType() == PDF_OBJECT_STRING) &&
             direct->GetString() == state->blend_mode;
    case ExtGStateKey::kSoftMask:
      if (!state->soft_mask) return is_name && direct->GetString() == "None";
      return direct == state->soft_mask || direct->IsIdentical(state->soft_mask);
    case ExtGStateKey::kReal:
      return direct->GetType() == PDF_OBJECT_NUMBER && direct->GetNumber() == state->*key.real;
    case ExtGStateKey::kFlag:
      return direct->GetType() == PDF_OBJECT_BOOLEAN &&
             static_cast<const CPDF_Boolean*>(direct)->GetValue() == (state->*key.integer != 0);
    case ExtGStateKey::kInteger:
      return direct->GetType() == PDF_OBJECT_NUMBER && direct->GetInteger() == state->*key.integer;
    case ExtGStateKey::kObject: {
      const CPDF_Object* held = state->*key.object;
      if (!held)
        return is_name && (direct->GetString() == "Default" || direct->GetString() == "Identity");
      return direct == held || direct->IsIdentical(held);
    }
  }
  return false;
}

// An indirect object by reference, anything else as a copy.
void SetObjectEntry(CPDF_Dictionary* dict, const char* key, CPDF_Object* object,
                    CPDF_ObjectStore* store) {
  // A nonzero object number marks an indirect object. Referring to it keeps one shared instance,
  // while a direct object is cloned because the state goes on holding its own. A failed clone
  // leaves the key out.
  if (object->GetObjNum())
    dict->SetAtReference(key, store, object->GetObjNum());
  else if (CPDF_Object* copy = object->Clone())
    dict->SetAt(key, copy);
}

void SetEntry(CPDF_Dictionary* dict, const ExtGStateKey& key, const G* state,
              CPDF_ObjectStore* store) {
  switch (key.kind) {
    case ExtGStateKey::kBlend:
      dict->SetAtName(key.name, CQZ_String8(state->blend_mode));
      return;
    case ExtGStateKey::kSoftMask:
      // An ExtGState key that is absent leaves its parameter unchanged, so dropping a mask has to
      // be written out as None.
      if (state->soft_mask)
        SetObjectEntry(dict, key.name, state->soft_mask, store);
      else
        dict->SetAtName(key.name, CQZ_String8("None"));
      return;
    case ExtGStateKey::kReal:
      dict->SetAtNumber(key.name, state->*key.real);
      return;
    case ExtGStateKey::kFlag:
      dict->SetAt(key.name, new CPDF_Boolean(state->*key.integer != 0));
      return;
    case ExtGStateKey::kInteger:
      dict->SetAtInteger(key.name, state->*key.integer);
      return;
    case ExtGStateKey::kObject:
      // For the same reason a missing object is written as a name, Default, which ValueMatches
      // accepts for a null member.
      if (state->*key.object)
        SetObjectEntry(dict, key.name, state->*key.object, store);
      else
        dict->SetAtName(key.name, CQZ_String8("Default"));
      return;
  }
}

// An entry can stand for the change when it holds only keys of the table,
// each set to the new state's value, and every key that changed.
bool EntryFits(const CPDF_Dictionary* entry, const bool* differs, const G* state) {
  // Checks the entry's own keys first and the changed keys second. If CA went from 1 to 0.5, an
  // entry with CA 0.5 fits, one with CA 0.5 and ca 1 fits while fill_alpha is 1, and one with CA
  // 0.5 and LW 2 fails, because LW is not in the table and would change the line width unnoticed.
  int32_t position = entry->GetStartPosition();
  int present = 0;
  bool held[sizeof(kExtGStateKeys) / sizeof(kExtGStateKeys[0])] = {};
  while (position) {
    CQZ_String8 name;
    CPDF_Object* value = entry->GetNextElement(position, name);
    if (name == "Type") continue;
    const ExtGStateKey* key = FindKey(name);
    if (!key || !ValueMatches(*key, value, state)) return false;
    held[key - kExtGStateKeys] = true;
    ++present;
  }
  for (size_t i = 0; i < sizeof(held) / sizeof(held[0]); ++i) {
    if (!kExtGStateKeys[i].written || !differs[i]) continue;
    bool found = held[i];
    // TR, BG and UCR stand for their "2" keys.
    for (size_t j = 0; j < sizeof(held) / sizeof(held[0]) && !found; ++j)
      found = held[j] && !kExtGStateKeys[j].written &&
              kExtGStateKeys[j].object == kExtGStateKeys[i].object;
    if (!found) return false;
  }
  return present > 0;
}

}  // namespace

CQZ_String8 PDF_ColorToString(const CPDF_StateColor& color, bool stroke,
                              CPDF_HolderResourceNames& names, bool& ok) {
  ok = true;
  if (!color.space) return CQZ_String8();
  bool is_pattern = color.space->GetFamily() == PDF_CS_PATTERN;
  // Such a colour has nothing to write; ok stays true, so the callers do not take the empty text
  // for a failure.
  if (!is_pattern && color.count == 0) return CQZ_String8();
  CQZ_String8 space = names.ColorSpace(color.space);
  CQZ_String8 pattern;
  if (is_pattern && color.pattern)
    pattern =
        names.Resource(const_cast<CPDF_Object*>(color.pattern->GetPatternObject()), "Pattern");
  // Names are settled before any text is built, so a failure cannot leave half an operator behind.
  if (space.IsEmpty() || (color.pattern && pattern.IsEmpty())) {
    ok = false;
    return CQZ_String8();
  }
  CQZ_TextBuilder text;
  text << "/" << PDF_NameEncode(space).AsView() << (stroke ? " CS " : " cs ");
  // A Pattern space without a pattern is the space's initial colour, which
  // the space operator alone sets.
  if (!is_pattern || color.pattern) {
    // A pattern's components are those of its underlying space.
    bool has_components = !is_pattern || color.space->GetBaseCS();
    // A coloured pattern has no base space and gives just its name, "/P1 scn"; an uncoloured one
    // over DeviceGray gives "0.5 /P1 scn".
    for (int32_t i = 0; has_components && i < color.count; ++i) text << color.values[i] << " ";
    if (is_pattern) text << "/" << PDF_NameEncode(pattern).AsView() << " ";
    text << (stroke ? "SCN " : "scn ");
  }
  if (text.HasFailed()) {
    ok = false;
    return CQZ_String8();
  }
  return text.GetByteString();
}

void CPDF_ContentGenerator::WriteColorState(const CPDF_ColorState& state) {
  // A null state leaves the colours in force as they are, and states_.color keeps describing them.
  if (!state || state == states_.color) return;
  const CPDF_ColorStateData* last = states_.color.GetObject();
  bool ok = true;
  if (!last || !SameColor(last->fill, state->fill)) {
    out_ << PDF_ColorToString(state->fill, false, names_, ok).AsView();
    if (!ok) Fail();
  }
  if (!last || !SameColor(last->stroke, state->stroke)) {
    out_ << PDF_ColorToString(state->stroke, true, names_, ok).AsView();
    if (!ok) Fail();
  }
  states_.color = state;
}

void CPDF_ContentGenerator::WriteGraphState(const CPDF_GraphState& state) {
  if (!state || state == states_.graph) return;
  const CQZ_StrokeStyle& style = state->style;
  const CQZ_StrokeStyle* last = states_.graph ? &states_.graph->style : nullptr;
  if (!last || last->line_cap != style.line_cap) out_ << style.line_cap << " J ";
  // The d operator sets array and phase together, so a change in either rewrites both. Dashes 3
  // and 2 with phase 0 give "[3 2 ] 0 d"; a dash_count of 0 gives "[] 0 d", a solid line.
  if (!last || !SameDashes(*last, style)) {
    out_ << "[";
    for (int i = 0; i < style.dash_count; ++i) out_ << style.dash_array[i] << " ";
    out_ << "] " << style.dash_phase << " d ";
  }
  if (!last || last->line_join != style.line_join) out_ << style.line_join << " j ";
  if (!last || last->line_width != style.line_width) out_ << style.line_width << " w ";
  if (!last || last->miter_limit != style.miter_limit) out_ << style.miter_limit << " M ";
  states_.graph = state;
}

// The text matrix is written by the text body, inside the text block.
void CPDF_ContentGenerator::WriteTextState(const CPDF_TextState& state, bool text_clip) {
  if (!state || state == states_.text) return;
  const CPDF_TextStateData* last = states_.text.GetObject();
  // Tf sets font and size together, so a new size alone names the font again. A state without a
  // font writes no Tf.
  if (state->font && (!last || last->font != state->font || last->font_size != state->font_size)) {
    CQZ_String8 name = names_.Font(state->font);
    if (name.IsEmpty()) {
      Fail();
      return;
    }
    out_ << "/" << PDF_NameEncode(name).AsView() << " " << state->font_size << " Tf ";
  }
  if (!last || last->char_space != state->char_space) out_ << state->char_space << " Tc ";
  if (!last || last->word_space != state->word_space) out_ << state->word_space << " Tw ";
  // Modes 4 to 7 are shown as 0 to 3, so mode 5 writes "1 Tr". With text_clip set no Tr is written
  // here at all.
  int32_t shown = ShownRenderMode(state->render_mode);
  bool write_mode = !text_clip && (!last || last->render_mode != shown);
  if (write_mode) out_ << shown << " Tr ";
  states_.text = state;
  // What is in force is the shown mode; remember that.
  if (write_mode && shown != state->render_mode) {
    // Remembering mode 6 while "2 Tr" is in force would make the next text of mode 6 compare 6
    // with 2 and write the same operator again.
    if (CPDF_TextStateData* written = states_.text.GetWritable()) written->render_mode = shown;
  }
}

void CPDF_ContentGenerator::WriteGeneralState(const CPDF_GeneralState& state) {
  if (!state || state == states_.general) return;
  const CPDF_GeneralStateData* last = states_.general.GetObject();
  int32_t intent = state->render_intent;
  if ((!last || last->render_intent != intent) && intent >= 0 && intent < 4)
    out_ << "/" << kIntentNames[intent] << " ri ";
  if (!last || last->flatness != state->flatness) out_ << state->flatness << " i ";
  CPDF_Dictionary* entry = nullptr;
  CQZ_String8 name = RealizeExtGState(last, state.GetObject(), &entry);
  if (!name.IsEmpty()) {
    // A soft mask takes the transformation in force when it is set: the
    // one it was read with is put in force around the operator.
    const CQZ_AffineMatrix& m = state->smask_matrix;
    CQZ_AffineMatrix inverse;
    // The entry itself is asked for SMask, not the list of changes, because a reused entry may set
    // the mask again although it did not change. SetReverse stands last, so that a matrix for
    // which it returns false leaves the gs without any cm.
    bool place = state->soft_mask && entry && entry->KeyExist("SMask") &&
                 !(m.a == 1 && m.b == 0 && m.c == 0 && m.d == 1 && m.e == 0 && m.f == 0) &&
                 inverse.SetReverse(m);
    if (place) {
      WriteMatrix(m);
      out_ << " cm ";
    }
    out_ << "/" << PDF_NameEncode(name).AsView() << " gs ";
    // The matrix is undone by its inverse because a q and Q around the gs would also drop the
    // mask. With 2 0 0 2 10 20 before the gs, 0.5 0 0 0.5 -5 -10 follows it.
    if (place) {
      WriteMatrix(inverse);
      out_ << " cm ";
    }
  }
  states_.general = state;
}

CPDF_Dictionary* CPDF_ContentGenerator::GetExtGStateCategory() {
  CPDF_Dictionary* resources = PDF_GetHolderResources(target_, true);
  if (!resources) return nullptr;
  CPDF_Dictionary* category = resources->GetDict("ExtGState");
  if (category) return category;
  category = new CPDF_Dictionary;
  if (category) resources->SetAt("ExtGState", category);
  return category;
}

// Collects the changed keys, looks through the holder's ExtGState entries for one that already
// says the same, and otherwise builds a new entry under a free name. Reuse keeps a page with many
// alternating states from gaining an entry for each change.
CQZ_String8 CPDF_ContentGenerator::RealizeExtGState(const CPDF_GeneralStateData* last,
                                                    const CPDF_GeneralStateData* state,
                                                    CPDF_Dictionary** dict) {
  *dict = nullptr;
  constexpr size_t kKeys = sizeof(kExtGStateKeys) / sizeof(kExtGStateKeys[0]);
  bool differs[kKeys] = {};
  bool any = false;
  for (size_t i = 0; i < kKeys; ++i) {
    // Aliases never count as changed: they share their member with a "2" key, which reports the
    // change.
    differs[i] = kExtGStateKeys[i].written && KeyDiffers(kExtGStateKeys[i], last, state);
    any = any || differs[i];
  }
  // An empty name without Fail tells WriteGeneralState that no gs is needed.
  if (!any) return CQZ_String8();
  CPDF_Dictionary* category = GetExtGStateCategory();
  if (!category) {
    Fail();
    return CQZ_String8();
  }
  int32_t position = category->GetStartPosition();
  while (position) {
    CQZ_String8 key;
    CPDF_Object* value = category->GetNextElement(position, key);
    CPDF_Dictionary* entry = value ? value->GetDict() : nullptr;
    if (entry && EntryFits(entry, differs, state)) {
      *dict = entry;
      return key;
    }
  }
  CQZ_String8 name;
  // Of the names QZ1 to QZ(n+1), n entries can hold at most n, so one is free within the loop.
  // With entries QZ1 and GS0 the loop stops at QZ2.
  for (int counter = 1; counter <= category->GetCount() + 1; ++counter) {
    char text[32];
    std::snprintf(text, sizeof(text), "QZ%d", counter);
    if (!category->KeyExist(text)) {
      name = CQZ_String8(text);
      break;
    }
  }
  CPDF_Document* document = target_->GetDocument();
  CPDF_ObjectStore* store = document->GetStore();
  auto* entry = new CPDF_Dictionary;
  uint32_t objnum = entry ? store->AddIndirectObject(entry) : 0;
  if (!objnum || name.IsEmpty()) {
    // The store takes the entry over when it gives a number; with number 0 the entry still belongs
    // to this method and has to be released.
    if (entry && !objnum) entry->Release();
    Fail();
    return CQZ_String8();
  }
  // Only changed keys are stored, so that the entry stays usable after other states. For the first
  // state that means all 15 rows marked as written.
  for (size_t i = 0; i < kKeys; ++i)
    if (differs[i]) SetEntry(entry, kExtGStateKeys[i], state, store);
  PDF_MakeNestedIndirect(document, entry, true, false);
  category->SetAtReference(name.AsView(), store, objnum);
  *dict = entry;
  return name;
}

// Writes one EMC for each mark still open and forgets them, so a following WriteContentMarks
// starts from no marks.
void CPDF_ContentGenerator::CloseContentMarks() {
  int32_t count = last_mark_ ? last_mark_->CountItems() : 0;
  for (int32_t i = 0; i < count; ++i) out_ << "EMC ";
  if (count) out_ << "\n";
  last_mark_.Release();
}

namespace {

// Dictionaries are compared by address: two marks with equal but separate dictionaries are
// distinct and get sequences of their own.
bool SameMarkItem(const CPDF_ContentMarkItem* a, const CPDF_ContentMarkItem* b) {
  if (a->name != b->name || a->param_type != b->param_type) return false;
  if (a->param_type == PDF_MARK_MCID) return a->mcid == b->mcid;
  return a->dict == b->dict;
}

}  // namespace

// Marks nest, so the ones both lists share from the start stay open, while the old ones after them
// are closed and the new ones opened. Going from P, Span to P, Link keeps P, writes one EMC and
// opens Link.
void CPDF_ContentGenerator::WriteContentMarks(const CPDF_ContentMark& mark) {
  if (mark == last_mark_) return;
  int32_t last_count = last_mark_ ? last_mark_->CountItems() : 0;
  int32_t count = mark ? mark->CountItems() : 0;
  int32_t common = 0;
  while (common < last_count && common < count &&
         SameMarkItem(last_mark_->GetItem(common), mark->GetItem(common)))
    ++common;
  for (int32_t i = common; i < last_count; ++i) out_ << "EMC ";
  for (int32_t i = common; i < count; ++i) {
    const CPDF_ContentMarkItem* item = mark->GetItem(i);
    out_ << "/" << PDF_NameEncode(item->name).AsView() << " ";
    switch (item->param_type) {
      case PDF_MARK_PROPERTIES: {
        CQZ_String8 name = item->dict ? Realize(item->dict, "Properties") : CQZ_String8();
        if (name.IsEmpty()) {
          Fail();
          return;
        }
        out_ << "/" << PDF_NameEncode(name).AsView() << " BDC ";
        break;
      }
      case PDF_MARK_DIRECT_PROPERTIES:
        // BDC takes two operands, so a missing dictionary is written as an empty one.
        if (item->dict)
          PDF_SerializeObject(out_, item->dict);
        else
          out_ << "<<>>";
        out_ << " BDC ";
        break;
      case PDF_MARK_MCID:
        out_ << "<</MCID " << item->mcid << ">> BDC ";
        break;
      default:
        out_ << "BMC ";
        break;
    }
  }
  out_ << "\n";
  last_mark_ = mark;
}
