/*
 * Fills the property rows of a selected shading object from its dictionary and carries edits of
 * those rows back into it. Reading goes from the object's pattern to its dictionary and on to
 * Extend and Coords, with the points mapped to page space by the object's matrix. An edit enters
 * at KWE_ApplyShadingLayerRow, which calls a setter for each selected shading; the setter gives
 * the object its own dictionary, writes there and reloads the pattern. The row name constants are
 * also the keys: the same strings add a row, fill it and recognise its change.
 */
#include "editor/pathshade/kwe_shadingrows.h"

#include <cmath>
#include <cstring>

#include "editor/objedit/ckwe_selection.h"
#include "editor/objedit/kwe_propertylayers.h"
#include "editor/shell/widgets/ckwe_propertyrows.h"
#include "pdf/object/cpdf_array.h"
#include "pdf/object/cpdf_dictionary.h"
#include "pdf/page/cpdf_document.h"
#include "pdf/page/cpdf_pageobject.h"
#include "pdf/page/cpdf_pattern.h"

const char kKWE_RowShadingType[] = "Shading Type";
const char kKWE_RowExtend[] = "Extend";
const char kKWE_RowStartX[] = "Start X(points)";
const char kKWE_RowStartY[] = "Start Y(points)";
const char kKWE_RowEndX[] = "End X(points)";
const char kKWE_RowEndY[] = "End Y(points)";
// The order has to stay that of kExtendValues and kExtendTexts: ExtendOption returns an index into
// kExtendValues, and the filler passes it on as the choice in this list.
const char kKWE_ExtendOptions[] = "false false]%%[false true]%%[true true]%%[true false";

namespace {

constexpr int kAxial = 2;
constexpr int kRadial = 3;
constexpr int kReadOnly = -1;
constexpr int kEditable = 1;
constexpr int kApplied = 1;

// The Extend options as (start, end), in option order.
constexpr bool kExtendValues[][2] = {{false, false}, {false, true}, {true, true}, {true, false}};
// The text of a changed Extend row is compared with these, and the matching index picks the pair
// in kExtendValues: "true false" is option 3, {true, false}.
const char* const kExtendTexts[] = {"false false", "false true", "true true", "true false"};
constexpr int kExtendCount = 4;

// A null string equals nothing, not even another null, so names and values of a change need no
// check before strcmp.
bool Is(const char* a, const char* b) { return a && b && std::strcmp(a, b) == 0; }

// The kind is checked before the downcast. No object, no pattern and a pattern of another kind all
// come out as null, so callers need a single test.
CPDF_ShadingPattern* PatternOf(const CPDF_ShadingObject* object) {
  CPDF_Pattern* pattern = object ? object->shading : nullptr;
  return pattern && pattern->GetKind() == PDF_PATTERN_SHADING
             ? static_cast<CPDF_ShadingPattern*>(pattern)
             : nullptr;
}

int ShadingTypeOf(const CPDF_ShadingObject* object) {
  CPDF_ShadingPattern* pattern = PatternOf(object);
  if (!pattern) return 0;
  // Type 0 is taken as not loaded yet, so the first question about the type loads the pattern.
  if (pattern->GetShadingType() == 0) pattern->Load();
  return pattern->GetShadingType();
}

// The Coords length of a shading type, 0 for types without one here.
int CoordsLength(int type) { return type == kAxial ? 4 : type == kRadial ? 6 : 0; }

// Null counts as no number, so a missing element can be passed straight in.
bool IsNumber(const CPDF_Object* object) {
  return object && object->GetType() == PDF_OBJECT_NUMBER;
}

bool IsBoolean(const CPDF_Object* object) {
  return object && object->GetType() == PDF_OBJECT_BOOLEAN;
}

// Coords as numbers: an element that is not a number (or missing) is 0.
float CoordAt(const CPDF_Array* coords, int index) {
  const CPDF_Object* element = coords ? coords->GetElementValue(index) : nullptr;
  return IsNumber(element) ? element->GetNumber() : 0;
}

// The option of an Extend array: both elements booleans in a known pair.
int ExtendOption(const CPDF_Array* extend) {
  // A missing, short or non-boolean array shows as option 0, "false false", which is also the PDF
  // default for Extend.
  if (!extend || extend->GetCount() < 2) return 0;
  const CPDF_Object* start = extend->GetElementValue(0);
  const CPDF_Object* end = extend->GetElementValue(1);
  if (!IsBoolean(start) || !IsBoolean(end)) return 0;
  const bool s = static_cast<const CPDF_Boolean*>(start)->GetValue();
  const bool e = static_cast<const CPDF_Boolean*>(end)->GetValue();
  for (int option = 0; option < kExtendCount; ++option) {
    if (kExtendValues[option][0] == s && kExtendValues[option][1] == e) return option;
  }
  return 0;
}

// A Coords array of exactly the type's numbers, rebuilt from what there
// was when it has the wrong length or kind.
CPDF_Array* WritableCoords(CPDF_Dictionary* dict, int length) {
  CPDF_Array* coords = dict->GetArray("Coords");
  // An array with an object number is an indirect object that other dictionaries may refer to, so
  // it is replaced by a direct one instead of being written.
  bool sound = coords && coords->GetObjNum() == 0 && coords->GetCount() == length;
  for (int i = 0; sound && i < length; ++i) sound = IsNumber(coords->GetElement(i));
  if (sound) return coords;
  auto* rebuilt = new CPDF_Array;
  // The old elements are read before SetAt replaces the entry they belong to. For an axial shading
  // [10 20 30] becomes [10 20 30 0], and a fifth element would be dropped.
  for (int i = 0; i < length; ++i) rebuilt->AddNumber(CoordAt(coords, i));
  dict->SetAt("Coords", rebuilt);
  return rebuilt;
}

// The row's present enabled state is read and passed back, so a refill changes the text only.
void SetValue(CKWE_PropertyRows* rows, const char* name, float value) {
  CQZ_String8 text;
  text.Format("%.2f", value);
  rows->SetEditItem(KWE_PROPERTY_TEXT, name, text.c_str(), rows->IsItemEnabled(name), nullptr,
                    kKWE_KeepButtons, nullptr, kKWE_KeepPane);
}

// The two points of the shading mapped to page space.
void FillPoints(CKWE_PropertyRows* rows, const CPDF_ShadingObject& object, const CPDF_Array* coords,
                int endIndex) {
  // Locals are needed because TransformPoint writes its result into its arguments; the array
  // itself stays in shading space.
  float x0 = CoordAt(coords, 0), y0 = CoordAt(coords, 1);
  float x1 = CoordAt(coords, endIndex), y1 = CoordAt(coords, endIndex + 1);
  object.matrix.TransformPoint(x0, y0);
  object.matrix.TransformPoint(x1, y1);
  SetValue(rows, kKWE_RowStartX, x0);
  SetValue(rows, kKWE_RowStartY, y0);
  SetValue(rows, kKWE_RowEndX, x1);
  SetValue(rows, kKWE_RowEndY, y1);
}

template <class Action>
void ForEachShading(CKWE_Selection* selection, Action action) {
  for (int i = 0; selection && i < selection->GetCount(); ++i) {
    CKWE_SelectionItem* item = selection->GetItem(i);
    // The type check makes the downcast below valid; selected objects of other kinds are passed
    // over.
    if (item && item->GetObjectType() == PDF_PAGEOBJ_SHADING)
      action(static_cast<CPDF_ShadingObject*>(item->m_pObject));
  }
}

// The dictionary an edit may write: the object's own copy.
CPDF_Dictionary* OwnDictForEdit(CPDF_ShadingObject* object) {
  // The dictionary is fetched only after this call, which swaps the object's pattern. A pointer
  // taken earlier would still be the old dictionary, which other objects may share.
  if (!KWE_GiveOwnShading(object)) return nullptr;
  return KWE_GetShadingDict(object);
}

// The pattern holds values it read from the dictionary, such as its type, so the setters end with
// this after writing. PatternOf is asked again because the object has a new pattern by then.
void ReloadPattern(CPDF_ShadingObject* object) {
  if (CPDF_ShadingPattern* pattern = PatternOf(object)) pattern->Reload();
}

}  // namespace

const char* KWE_ShadingTypeName(int type) {
  return type == kAxial ? "Linear" : type == kRadial ? "Radial" : "Unknown";
}

void KWE_AddShadingRows(CKWE_PropertyRows* rows) {
  rows->AddEditItem(KWE_PROPERTY_TEXT, kKWE_RowShadingType, "", 0, "Shading Type", 0, nullptr,
                    nullptr);
  rows->AddListItem(KWE_PROPERTY_CHOICE, kKWE_RowExtend, kKWE_ExtendOptions, 0, kEditable,
                    "whether to extend the shading beyond the starting and ending points", 0,
                    nullptr);
  for (const char* name : {kKWE_RowStartX, kKWE_RowStartY, kKWE_RowEndX, kKWE_RowEndY})
    rows->AddEditItem(KWE_PROPERTY_TEXT, name, "0", kEditable, nullptr, 0, nullptr, nullptr);
  KWE_AddTransformRows(rows, false);
}

CPDF_Dictionary* KWE_GetShadingDict(const CPDF_ShadingObject* object) {
  CPDF_ShadingPattern* pattern = PatternOf(object);
  const CPDF_Object* shading = pattern ? pattern->GetShadingObject() : nullptr;
  return shading ? shading->GetDict() : nullptr;
}

bool KWE_GiveOwnShading(CPDF_ShadingObject* object) {
  CPDF_ShadingPattern* pattern = PatternOf(object);
  CPDF_Document* document = pattern ? pattern->GetDocument() : nullptr;
  CPDF_Dictionary* dict = KWE_GetShadingDict(object);
  if (!document || !dict) return false;
  CPDF_Object* copy = dict->Clone(true);
  if (!copy) return false;
  // The copy becomes an indirect object of the document before a pattern is loaded from it, so the
  // new pattern stands on an object with a number of its own.
  document->GetStore()->AddIndirectObject(copy);
  auto* own = static_cast<CPDF_ShadingPattern*>(document->LoadPattern(copy, true));
  if (!own) return false;
  own->Load();
  // The swap comes last: each failing return above leaves the object with the pattern it had.
  object->shading = own;
  return true;
}

void KWE_SetShadingExtend(CPDF_ShadingObject* object, bool start, bool end) {
  CPDF_Dictionary* dict = OwnDictForEdit(object);
  if (!dict) return;
  // Always two booleans, whatever length or kind the entry had.
  auto* extend = new CPDF_Array;
  extend->Add(new CPDF_Boolean(start));
  extend->Add(new CPDF_Boolean(end));
  dict->SetAt("Extend", extend);
  ReloadPattern(object);
}

void KWE_SetShadingCoord(CPDF_ShadingObject* object, float value, int index) {
  const int type = ShadingTypeOf(object);
  const int length = CoordsLength(type);
  // All refusals that need only the type, the index and the value come before the copy, so a NaN
  // or an index out of range leaves no new dictionary in the document.
  if (!length || index < 0 || index >= length || !std::isfinite(value)) return;
  // The point the coordinate belongs to starts at 0 or at the end point
  // (2 of [x0 y0 x1 y1], 3 of [x0 y0 r0 x1 y1 r1]).
  const int endIndex = type == kAxial ? 2 : 3;
  const int pointIndex = index < 2 ? 0 : endIndex;
  // Radial index 4 gives pointIndex 3 and component 1, the y of the end point; axial index 2 gives
  // pointIndex 2 and component 0, its x.
  const int component = index - pointIndex;
  if (component > 1) return;
  CPDF_Dictionary* dict = OwnDictForEdit(object);
  if (!dict) return;
  CPDF_Array* coords = WritableCoords(dict, length);
  float x = coords->GetNumber(pointIndex), y = coords->GetNumber(pointIndex + 1);
  // The value is a page coordinate, so the point is taken to page space, changed there and brought
  // back by the inverse. With a matrix that doubles x and adds 10, a stored x of 5 is 20 on the
  // page, and an entered 30 is stored as 10.
  object->matrix.TransformPoint(x, y);
  (component == 0 ? x : y) = value;
  CQZ_AffineMatrix inverse;
  inverse.SetReverse(object->matrix);
  inverse.TransformPoint(x, y);
  coords->SetAt(index, new CPDF_Number(component == 0 ? x : y));
  ReloadPattern(object);
}

void KWE_FillShadingLayerRows(CKWE_PropertyRows* rows, CKWE_SelectionItem* item, CKWE_Selection*,
                              IKWE_PropertyLayers*) {
  if (!rows || !item || item->GetObjectType() != PDF_PAGEOBJ_SHADING) return;
  // Showing the rows changes nothing: an inline dictionary (its
  // container's) is copied only by an edit, which records its step.
  auto* object = static_cast<CPDF_ShadingObject*>(item->m_pObject);
  const int type = ShadingTypeOf(object);
  rows->SetEditItem(KWE_PROPERTY_TEXT, kKWE_RowShadingType, KWE_ShadingTypeName(type), kReadOnly,
                    nullptr, kKWE_KeepButtons, nullptr, nullptr);
  CPDF_Dictionary* dict = KWE_GetShadingDict(object);
  // Other shading types show only their name; the Extend and point rows keep what they held.
  if (!dict || (type != kAxial && type != kRadial)) return;
  rows->SetListItem(KWE_PROPERTY_CHOICE, kKWE_RowExtend, kKWE_ExtendOptions,
                    ExtendOption(dict->GetArray("Extend")), rows->IsItemEnabled(kKWE_RowExtend),
                    nullptr, kKWE_KeepButtons, kKWE_KeepPane);
  FillPoints(rows, *object, dict->GetArray("Coords"), type == kAxial ? 2 : 3);
}

int KWE_ApplyShadingLayerRow(const KWE_PropertyChange& change, int type, CKWE_Selection* selection,
                             IKWE_PropertyLayers* layers) {
  // Returns 0 when the change is not taken here. Extend and the four point rows are handled in
  // this function, and other row names fall through to KWE_ApplyShadingRow at the end.
  if (type != KWE_LAYER_SHADING) return 0;
  if (Is(change.name, kKWE_RowExtend)) {
    // Text that is no option changes nothing and makes no undo step.
    for (int option = 0; option < kExtendCount; ++option) {
      if (!Is(change.value, kExtendTexts[option])) continue;
      ForEachShading(selection, [option](CPDF_ShadingObject* object) {
        KWE_SetShadingExtend(object, kExtendValues[option][0], kExtendValues[option][1]);
      });
      return kApplied;
    }
    return 0;
  }
  const char* const points[] = {kKWE_RowStartX, kKWE_RowStartY, kKWE_RowEndX, kKWE_RowEndY};
  for (int which = 0; which < 4; ++which) {
    if (!Is(change.name, points[which])) continue;
    const float value = KWE_RowNumber(change.value);
    // The index is worked out for each object, since a selection can mix both types: End X (which
    // 2) is Coords[2] of an axial shading and Coords[3] of a radial one.
    ForEachShading(selection, [which, value](CPDF_ShadingObject* object) {
      // Axial [x0 y0 x1 y1] and radial [x0 y0 r0 x1 y1 r1]: the end point
      // starts at 2 or at 3.
      const int index = which < 2 ? which : which + (ShadingTypeOf(object) == kRadial ? 1 : 0);
      KWE_SetShadingCoord(object, value, index);
    });
    return kApplied;
  }
  return KWE_ApplyShadingRow(change, type, selection, layers);
}
