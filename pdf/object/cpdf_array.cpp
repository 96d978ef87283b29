/*
 * Reads and changes the elements of an array while keeping ownership in order. The typed readers
 * start from GetElement or GetElementValue, whose range check turns a bad index into null, so a
 * missing element ends up as an empty string, zero or null. The writers settle a refused or
 * replaced object first, adopt and store the new one, then call Changed, which passes the modified
 * mark up to the outermost container.
 */
#include "pdf/object/cpdf_array.h"

#include "pdf/object/cpdf_dictionary.h"
#include "pdf/object/cpdf_stream.h"

CPDF_Array::~CPDF_Array() {
  // When Destroy frees the array its elements have already been handed out, so this loop finds
  // nothing. Elements with an object number are left to their store by Release.
  for (int i = 0; i < GetCount(); ++i) ReleaseIfAny(GetElement(i));
}

void CPDF_Array::MoveDirectContents(CQZ_PtrArray& pending) {
  for (int i = 0; i < GetCount(); ++i) {
    CPDF_Object* element = GetElement(i);
    if (element && element->GetObjNum() == 0) pending.Add(element);
  }
  // Emptying the list is essential: the destructor would otherwise release objects that pending
  // now holds, and they would be freed twice.
  elements_.SetSize(0);
}

void CPDF_Array::Changed() { SetModified(); }

CPDF_Object* CPDF_Array::GetElement(int index) const {
  return InRange(index) ? static_cast<CPDF_Object*>(elements_[index]) : nullptr;
}

CPDF_Object* CPDF_Array::GetElementValue(int index) const {
  CPDF_Object* element = GetElement(index);
  return element ? element->GetDirect() : nullptr;
}

CQZ_String8 CPDF_Array::GetString(int index) const {
  CPDF_Object* element = GetElement(index);
  return element ? element->GetString() : CQZ_String8();
}

int CPDF_Array::GetInteger(int index) const {
  CPDF_Object* element = GetElement(index);
  return element ? element->GetInteger() : 0;
}

float CPDF_Array::GetNumber(int index) const {
  CPDF_Object* element = GetElement(index);
  return element ? element->GetNumber() : 0;
}

CPDF_Dictionary* CPDF_Array::GetDict(int index) const {
  // One reference step is taken, so a reference leading to another reference gives null here,
  // while GetNumber follows a chain up to the hop limit.
  CPDF_Object* value = GetElementValue(index);
  if (!value) return nullptr;
  if (value->GetType() == PDF_OBJECT_DICTIONARY) return static_cast<CPDF_Dictionary*>(value);
  if (value->GetType() == PDF_OBJECT_STREAM)
    return static_cast<CPDF_Stream*>(value)->GetStreamDict();
  return nullptr;
}

CPDF_Stream* CPDF_Array::GetStream(int index) const {
  CPDF_Object* value = GetElementValue(index);
  return value && value->GetType() == PDF_OBJECT_STREAM ? static_cast<CPDF_Stream*>(value)
                                                        : nullptr;
}

CPDF_Array* CPDF_Array::GetArray(int index) const {
  CPDF_Object* value = GetElementValue(index);
  return value ? value->AsArray() : nullptr;
}

CQZ_RectF CPDF_Array::GetRect() const {
  CQZ_RectF rect;
  if (GetCount() == 4) {
    rect.left = GetNumber(0);
    rect.bottom = GetNumber(1);
    rect.right = GetNumber(2);
    rect.top = GetNumber(3);
  }
  return rect;
}

CQZ_AffineMatrix CPDF_Array::GetMatrix() const {
  CQZ_AffineMatrix matrix;
  if (GetCount() == 6) {
    matrix.Set(GetNumber(0), GetNumber(1), GetNumber(2), GetNumber(3), GetNumber(4), GetNumber(5));
  }
  return matrix;
}

void CPDF_Array::Add(CPDF_Object* object) {
  AdoptChild(object);
  elements_.Add(object);
  Changed();
}

void CPDF_Array::InsertAt(int index, CPDF_Object* object) {
  if (index < 0) {
    ReleaseIfAny(object);
    return;
  }
  void** slot = elements_.InsertSpaceAt(index, 1);
  if (!slot) {
    ReleaseIfAny(object);  // the growth was refused: the array is as it was
    return;
  }
  AdoptChild(object);
  *slot = object;
  Changed();
}

void CPDF_Array::SetAt(int index, CPDF_Object* object) {
  // An index equal to the count is refused too: with 3 elements, SetAt(3, object) appends nothing.
  if (!InRange(index)) {
    ReleaseIfAny(object);  // the array took ownership, so nothing may leak
    return;
  }
  CPDF_Object* old = GetElement(index);
  // Storing the same object again must stop here, because releasing the old element would free the
  // very object about to be stored.
  if (old == object) return;
  ReleaseIfAny(old);
  AdoptChild(object);
  elements_[index] = object;
  Changed();
}

void CPDF_Array::RemoveAt(int index) {
  if (!InRange(index)) return;
  ReleaseIfAny(GetElement(index));
  elements_.RemoveAt(index, 1);
  Changed();
}

void CPDF_Array::AddName(const CQZ_String8& name) { Add(new CPDF_Name(name)); }

void CPDF_Array::AddString(const CQZ_String8& bytes) { Add(new CPDF_String(bytes, false)); }

void CPDF_Array::AddInteger(int value) { Add(new CPDF_Number(value)); }

void CPDF_Array::AddNumber(float value) { Add(new CPDF_Number(value)); }

void CPDF_Array::AddReference(CPDF_ObjectStore* store, uint32_t objnum) {
  Add(new CPDF_Reference(store, objnum));
}
