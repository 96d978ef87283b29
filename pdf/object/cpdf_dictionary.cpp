/*
 * Keeps PDF values under string keys, with the compact map holding plain pointers and this class
 * doing the ownership work around it. Lookups go through GetElement for the stored object or
 * GetElementValue for the object behind one reference step, and the typed getters turn a missing
 * or unsuitable value into a neutral result. The SetAt helpers build a new object and pass it to
 * SetAt, which releases the value it replaces. Changes to the map end in Changed, so the outermost
 * container learns of them.
 */
#include "pdf/object/cpdf_dictionary.h"

#include "pdf/object/cpdf_array.h"
#include "pdf/object/cpdf_stream.h"

namespace {

// Keys the compact map can hold: non-empty, with a 16-bit length.
bool IsStorableKey(CQZ_String8View key) {
  return key.GetLength() > 0 && key.GetLength() <= QZ_COMPACT_MAP_MAX_KEY;
}

}  // namespace

CPDF_Dictionary::~CPDF_Dictionary() {
  int32_t position = GetStartPosition();
  while (position) ReleaseIfAny(static_cast<CPDF_Object*>(map_.GetNextValue(position)));
}

void CPDF_Dictionary::MoveDirectContents(CQZ_PtrArray& pending) {
  int32_t position = GetStartPosition();
  while (position) {
    auto* value = static_cast<CPDF_Object*>(map_.GetNextValue(position));
    if (value && value->GetObjNum() == 0) pending.Add(value);
  }
  // The map is cleared before the record is deleted, so the destructor does not release the values
  // that were just handed to pending.
  map_.RemoveAll();
}

void CPDF_Dictionary::Changed() { SetModified(); }

void CPDF_Dictionary::GetKeys(CQZ_StringArray* keys) const {
  int32_t position = GetStartPosition();
  while (position) {
    CQZ_String8 key;
    GetNextElement(position, key);
    keys->Add(key);
  }
}

// Moves position on to the next entry, so a walk must test position and not the returned pointer
// to know when to stop.
CPDF_Object* CPDF_Dictionary::GetNextElement(int32_t& position, CQZ_String8& key) const {
  void* value = nullptr;
  map_.GetNextAssoc(position, key, value);
  return static_cast<CPDF_Object*>(value);
}

CPDF_Object* CPDF_Dictionary::GetElement(CQZ_String8View key) const {
  void* value = nullptr;
  return map_.Lookup(key, value) ? static_cast<CPDF_Object*>(value) : nullptr;
}

CPDF_Object* CPDF_Dictionary::GetElementValue(CQZ_String8View key) const {
  CPDF_Object* value = GetElement(key);
  return value ? value->GetDirect() : nullptr;
}

CQZ_String8 CPDF_Dictionary::GetString(CQZ_String8View key) const {
  CPDF_Object* value = GetElement(key);
  return value ? value->GetString() : CQZ_String8();
}

int CPDF_Dictionary::GetInteger(CQZ_String8View key) const {
  CPDF_Object* value = GetElement(key);
  return value ? value->GetInteger() : 0;
}

int CPDF_Dictionary::GetInteger(CQZ_String8View key, int default_value) const {
  CPDF_Object* value = GetElement(key);
  // The default stands in for a missing key alone. A value that is present but has no integer
  // form, such as a name, gives 0 even when the default is 5.
  return value ? value->GetInteger() : default_value;
}

float CPDF_Dictionary::GetNumber(CQZ_String8View key) const {
  CPDF_Object* value = GetElement(key);
  return value ? value->GetNumber() : 0;
}

bool CPDF_Dictionary::GetBoolean(CQZ_String8View key, bool default_value) const {
  CPDF_Object* value = GetElement(key);
  // The kind is tested on the stored object itself, so a reference to a boolean gives the default,
  // and so does the number 1.
  if (!value || value->GetType() != PDF_OBJECT_BOOLEAN) return default_value;
  return static_cast<CPDF_Boolean*>(value)->GetValue();
}

CPDF_Dictionary* CPDF_Dictionary::GetDict(CQZ_String8View key) const {
  // After the single reference step a stream answers with its own dictionary, so callers can read
  // stream and plain dictionary entries alike. A second reference in the chain gives null.
  CPDF_Object* value = GetElementValue(key);
  if (!value) return nullptr;
  if (value->GetType() == PDF_OBJECT_DICTIONARY) return static_cast<CPDF_Dictionary*>(value);
  if (value->GetType() == PDF_OBJECT_STREAM)
    return static_cast<CPDF_Stream*>(value)->GetStreamDict();
  return nullptr;
}

CPDF_Array* CPDF_Dictionary::GetArray(CQZ_String8View key) const {
  CPDF_Object* value = GetElementValue(key);
  return value ? value->AsArray() : nullptr;
}

CPDF_Stream* CPDF_Dictionary::GetStream(CQZ_String8View key) const {
  CPDF_Object* value = GetElementValue(key);
  return value && value->GetType() == PDF_OBJECT_STREAM ? static_cast<CPDF_Stream*>(value)
                                                        : nullptr;
}

CQZ_RectF CPDF_Dictionary::GetRect(CQZ_String8View key) const {
  CPDF_Array* array = GetArray(key);
  return array ? array->GetRect() : CQZ_RectF();
}

CQZ_AffineMatrix CPDF_Dictionary::GetMatrix(CQZ_String8View key) const {
  CPDF_Array* array = GetArray(key);
  return array ? array->GetMatrix() : CQZ_AffineMatrix();
}

bool CPDF_Dictionary::KeyExist(CQZ_String8View key) const {
  void* value = nullptr;
  // Tests for the entry, not its value: a reference that resolves to nothing still counts as an
  // existing key.
  return map_.Lookup(key, value);
}

void CPDF_Dictionary::SetAt(CQZ_String8View key, CPDF_Object* object) {
  if (!IsStorableKey(key)) {
    ReleaseIfAny(object);  // the dictionary took ownership, so nothing may leak
    return;
  }
  void* stored = nullptr;
  bool present = map_.Lookup(key, stored);
  // The same pointer under the same key is left alone, since releasing the stored value below
  // would free the object being set.
  if (present && stored == object) return;
  if (present) ReleaseIfAny(static_cast<CPDF_Object*>(stored));
  if (object) {
    AdoptChild(object);
    map_.SetAt(key, object);
  } else if (present) {
    map_.RemoveKey(key);
  }
  Changed();
}

void CPDF_Dictionary::AddValue(CQZ_String8View key, CPDF_Object* object) {
  // Unlike in SetAt, a null object removes nothing here. An entry already stored under the key is
  // not released either, so callers must know that the key is new.
  if (!IsStorableKey(key) || !object) {
    ReleaseIfAny(object);
    return;
  }
  AdoptChild(object);
  map_.AddValue(key, object);
  Changed();
}

void CPDF_Dictionary::RemoveAt(CQZ_String8View key) {
  void* stored = nullptr;
  // A missing key returns before Changed, so a removal without effect leaves the modified mark as
  // it was.
  if (!map_.Lookup(key, stored)) return;
  ReleaseIfAny(static_cast<CPDF_Object*>(stored));
  map_.RemoveKey(key);
  Changed();
}

// The value that stood under the new key is released rather than dropped, so
// renaming a key never leaks.
void CPDF_Dictionary::ReplaceKey(CQZ_String8View old_key, CQZ_String8View new_key) {
  void* moving = nullptr;
  // Both conditions are checked before anything is touched: with an unusable new key the value
  // simply stays under its old one.
  if (!map_.Lookup(old_key, moving) || !IsStorableKey(new_key)) return;
  // Renaming a key to itself has nothing to do and must not mark the dictionary as changed.
  if (old_key.GetLength() == new_key.GetLength() && CQZ_String8(old_key).Equal(new_key)) return;
  map_.RemoveKey(old_key);
  void* replaced = nullptr;
  // If both keys held the same object, releasing it here would leave the new entry pointing at
  // freed memory.
  if (map_.Lookup(new_key, replaced) && replaced != moving)
    ReleaseIfAny(static_cast<CPDF_Object*>(replaced));
  // No AdoptChild is needed, because the value was already a child of this dictionary.
  map_.SetAt(new_key, moving);
  Changed();
}

void CPDF_Dictionary::SetAtInteger(CQZ_String8View key, int value) {
  SetAt(key, new CPDF_Number(value));
}

void CPDF_Dictionary::SetAtName(CQZ_String8View key, const CQZ_String8& name) {
  SetAt(key, new CPDF_Name(name));
}

void CPDF_Dictionary::SetAtString(CQZ_String8View key, const CQZ_String8& bytes) {
  SetAt(key, new CPDF_String(bytes, false));
}

void CPDF_Dictionary::SetAtNumber(CQZ_String8View key, float value) {
  SetAt(key, new CPDF_Number(value));
}

void CPDF_Dictionary::SetAtReference(CQZ_String8View key, CPDF_ObjectStore* store,
                                     uint32_t objnum) {
  SetAt(key, new CPDF_Reference(store, objnum));
}

void CPDF_Dictionary::SetAtRect(CQZ_String8View key, const CQZ_RectF& rect) {
  auto* array = new CPDF_Array;
  if (!array) return;
  // The order matches what CPDF_Array::GetRect reads back: left 10, bottom 20, right 110 and top
  // 220 are stored as 10 20 110 220.
  array->AddNumber(rect.left);
  array->AddNumber(rect.bottom);
  array->AddNumber(rect.right);
  array->AddNumber(rect.top);
  SetAt(key, array);
}

void CPDF_Dictionary::SetAtMatrix(CQZ_String8View key, const CQZ_AffineMatrix& matrix) {
  auto* array = new CPDF_Array;
  if (!array) return;
  // Six reals in the order a to f, the count and order that CPDF_Array::GetMatrix requires.
  for (float value : {matrix.a, matrix.b, matrix.c, matrix.d, matrix.e, matrix.f})
    array->AddNumber(value);
  SetAt(key, array);
}
