// A PDF array: an ordered list of owned objects.
#pragma once

#include "base/cqz_affinematrix.h"
#include "base/cqz_growarray.h"
#include "base/cqz_rect.h"
#include "pdf/object/cpdf_object.h"

class CPDF_Array : public CPDF_Object {
 public:
  CPDF_Array() : CPDF_Object(PDF_OBJECT_ARRAY) {}
  ~CPDF_Array();

  int GetCount() const { return elements_.GetSize(); }
  // The element as stored (a reference stays a reference); null out of range.
  CPDF_Object* GetElement(int index) const;
  // The element after one reference step; null out of range.
  CPDF_Object* GetElementValue(int index) const;
  CQZ_String8 GetString(int index) const;
  int GetInteger(int index) const;
  float GetNumber(int index) const;
  CPDF_Dictionary* GetDict(int index) const;
  CPDF_Stream* GetStream(int index) const;
  CPDF_Array* GetArray(int index) const;
  // Elements 0..3 as left, bottom, right, top; all zero unless exactly 4.
  CQZ_RectF GetRect() const;
  // Elements 0..5 as a..f; the identity unless exactly 6.
  CQZ_AffineMatrix GetMatrix() const;

  // The array takes ownership of every object given to it.
  void Add(CPDF_Object* object);
  // An index past the end pads with null objects up to it.
  void InsertAt(int index, CPDF_Object* object);
  void SetAt(int index, CPDF_Object* object);
  void RemoveAt(int index);
  void AddName(const CQZ_String8& name);
  void AddString(const CQZ_String8& bytes);
  void AddInteger(int value);
  void AddNumber(float value);
  void AddReference(CPDF_ObjectStore* store, uint32_t objnum);

 private:
  friend class CPDF_Object;
  // Moves the direct objects held here onto the list and leaves the
  // container empty; indirect ones stay with their store.
  void MoveDirectContents(CQZ_PtrArray& pending);
  bool InRange(int index) const { return index >= 0 && index < GetCount(); }
  // Marks the outermost container after a change of this array.
  void Changed();

  CQZ_PtrArray elements_;
};
